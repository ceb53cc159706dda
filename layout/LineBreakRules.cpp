// Where a line may break once it is known where it overflows: marks that may hang past the
// edge, nodes that may stay at a line end, characters that travel with the text after them,
// characters kept off a line start or end, and whole words that stay together.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/LineBreakLists.h"
#include "docmodel/WordBreak.h"
#include "layout/KVLineComposer.h"

namespace {
// A bit of the character attribute's options. MeasureChars gives text with this bit an advance of
// 0.
constexpr BYTE kZeroWidthBit = 0x04;
constexpr WORD kProtectedSpaceBit = 0x20;  // character attribute shape word
// These two are paragraph option bits. Together they make 0xC0, the mask PullFromNext tests when
// it chooses word mode.
constexpr BYTE kLatinProtection = 0x40;
constexpr BYTE kKoreanProtection = 0x80;

// Kinds 0 and 7, and fields that show text.
bool IsTextCharNode(const KVCharNode& node) { return node.IsTextLike() || node.kind == node_kind::kOldHangul; }

// Hangul syllables and compatibility jamo, and CJK ideographs. Kana lie outside these ranges, so a
// kana character ends the walk back through a protected wide word.
bool IsWideWordChar(WORD c)
{
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x3130 && c <= 0x318F) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FAF) || (c >= 0xF900 && c <= 0xFAFF);
}

bool IsOutlineChar(const KVCharNode& node) { return node.kind == node_kind::kText && (node.flags & node_flag::kGenerated); }
}  // namespace

bool KVLineComposer::IsHangingCharAt(int index) const
{
    const KVCharNode* node = Node(index);
    if (!node || !IsTextCharNode(*node))
        return false;
    const KVAppEnv* env = GetAppEnv();
    if (!env || !IsInCharacterList(env->wordEndPunctuation, KVAppEnv::kPunctuationUnits, node->Code()))
        return false;
    if (AttOf(*node) && AttOf(*node)->IsStackedRuby())
        return false;
    // Of a run of equal marks only the first may hang; a second one that overflows goes through
    // the other rules.
    const KVCharNode* before = Node(index - 1);
    return !(before && IsTextCharNode(*before) && before->Code() == node->Code());
}

// Reads the measured advances, so it must run after MeasureChars. Stopping at 1 leaves the line at
// least one node.
int KVLineComposer::SkipZeroWidthBeforeBreak(int index) const
{
    while (index > 1) {
        const KVCharNode* before = Node(index - 1);
        const KVTextAtt* att = before ? AttOf(*before) : nullptr;
        if (!before || !before->IsTextCarrying() || !att || !(att->options & kZeroWidthBit) || advances[index - 1] != 0)
            break;
        --index;
    }
    return index;
}

int KVLineComposer::ApplyLineStartEndRules(int index) const
{
    const KVAppEnv* env = GetAppEnv();
    auto stacked = [&](int i) {
        const KVCharNode* node = Node(i);
        const KVTextAtt* att = node ? AttOf(*node) : nullptr;
        return att && att->IsStackedRuby();
    };
    auto noStart = [&](int i) {
        const KVCharNode* node = Node(i);
        return node && IsTextCharNode(*node) && IsNoLineStartChar(env, node->Code());
    };
    auto noEnd = [&](int i) {
        const KVCharNode* node = Node(i);
        return node && IsTextCharNode(*node) && IsInLineBreakList(env, node->Code());
    };
    int i = index;
    if (noStart(i)) {
        // The run of such characters takes the character before it down with it.
        int k = i;
        // With "ab)" overflowing at 2, the bracket may not start a line, so k drops to 1 and "b)"
        // goes down together. A stacked ruby node before the run stops the walk.
        while (k > 0 && noStart(k) && !stacked(k - 1))
            --k;
        if (k == 0)
            return index;
        i = k;
    }
    // Tested after the first rule, since stepping back may expose a new last character. In "ab((c"
    // broken at 4, both brackets go down and 2 is returned.
    if (i > 0 && noEnd(i - 1)) {
        int k = i - 1;
        while (k > 0 && noEnd(k - 1) && !stacked(k - 1))
            --k;
        // The whole line would go down, so the overflow position is kept and any step back made
        // above is dropped too.
        if (k == 0)
            return index;
        return k;
    }
    return i;
}

int KVLineComposer::ProtectWordAtBreak(int index) const
{
    const KVCharNode* node = Node(index);
    if (!node || !node->IsTextCarrying())
        return index;
    // The overflowing character alone decides which option applies and which characters count as
    // its word.
    const bool latin = node->Code() <= 255;
    const BYTE protection = latin ? kLatinProtection : kKoreanProtection;
    if (!(paraAtt.options & protection))
        return index;
    auto belongs = [&](const KVCharNode& n) {
        const KVTextAtt* att = AttOf(n);
        // Tested before the word break check, so that a no-break or protected space joins the
        // words on both sides.
        if (n.IsTextCarrying() && (n.Code() == 160 || (n.Code() == 32 && att && (att->shape & kProtectedSpaceBit))))
            return true;
        if (!n.IsTextCarrying() || IsWordBreakChar(n.Code(), n.flags, TRUE))
            return false;
        // A hyphen ends a Latin word: "re-enter" overflowing at 5 breaks at 3, after the hyphen.
        return latin ? n.Code() <= 255 && n.Code() != u'-' : IsWideWordChar(n.Code());
    };
    int k = index;
    while (k > 0) {
        const KVCharNode& before = *Node(k - 1);
        // A word reaching back to generated text is not moved; it is split where it overflows.
        if (IsOutlineChar(before))
            return index;
        const KVTextAtt* att = AttOf(before);
        if (!belongs(before) || (att && att->IsStackedRuby()))
            break;
        --k;
    }
    // A word that fills the line from its start has to be split, as a break at 0 would keep
    // nothing.
    return k == 0 ? index : k;
}

// Returns how many nodes the line keeps, and BreakLines splits there. Hanging nodes are settled
// first because they end the search; the later rules each start from the result of the one before
// and only move the break back.
int KVLineComposer::ApplyBreakRules(int m, int segStart, int segLength)
{
    (void)segStart;
    (void)segLength;
    const int n = NodeCount();
    // Positions from the overflowing node on follow one another.
    auto placeFrom = [&](int from, int to) {
        for (int j = std::max(from, 1); j <= to && j <= n; ++j)
            positions[j] = positions[j - 1] + advances[j - 1] + spacings[j - 1];
    };
    // The first hanging node keeps its width and the others collapse onto its far edge. With from
    // 10 and k 3, nodes 11 and 12 get no width and 13 is returned.
    auto keepHanging = [&](int from) {
        const int k = doc->CountHangingNodes(frame, nodes, from, TRUE);
        if (k <= 0)
            return from;
        placeFrom(m, from);
        for (int j = from + 1; j < from + k; ++j) {
            advances[j] = spacings[j] = 0;
            positions[j] = positions[from] + advances[from] + spacings[from];
        }
        return from + k;
    };
    // Keeping one node even when it is too wide ensures that each split leaves something on the
    // line.
    if (m == 0) {
        // Nothing fits: the first node stays, with only what may trail it.
        m = 1;
        placeFrom(1, 1);
        const int k = keepHanging(1);
        return k;
    }
    if ((doc->m_flags & layout_flags::kHangingMarks) && m < n && IsHangingCharAt(m)) {
        placeFrom(m, m + 1);
        ++m;
    }
    if (m < n) {
        const int kept = keepHanging(m);
        if (kept != m)
            return kept;
    }
    if (m > 1)
        m = SkipZeroWidthBeforeBreak(m);
    // Both this rule and the next look at the node at m, so they need m below n.
    if (m > 1 && m < n && (doc->m_flags & layout_flags::kLineStartEndRules))
        m = ApplyLineStartEndRules(m);
    if (m > 1 && m < n && (paraAtt.options & (kLatinProtection | kKoreanProtection)))
        m = ProtectWordAtBreak(m);
    return m;
}
