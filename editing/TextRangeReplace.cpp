// A text range's characters replaced in place (keeping the attributes of the characters they
// replace) and the range shown as the caret's block: both lay the changed paragraphs out again,
// so they live with the editing that asks for them.
#include "docmodel/KVTextRange.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTextPosInfo.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/TextFlow.h"

namespace {
KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }
}  // namespace

// Passes skip counted characters from the range's start, overwrites old characters with text, then
// inserts the surplus new ones or deletes the surplus old ones. Replacing "abc" by "xy" (oldCount
// 3, newCount 2) rewrites two characters and deletes the third. With countAll, nodes without text
// attributes use up skip and oldCount too, but they are stepped over, never replaced. On success
// the range ends collapsed at its start.
BOOL KVTextRange::ReplaceText(const WCHAR* text, int skip, int oldCount, int newCount, BOOL countAll,
                              BOOL crossHolders)
{
    CKivDoc* doc = GetDocument();
    if (!doc || !text || GetState() == kInvalid)
        return FALSE;
    KVTextPosInfo info;
    const bool remembered = info.Set(doc, HolderOf(m_start.m_line), m_start.m_line, m_start.m_offset) != 0;
    KVTextPos walker = m_start;
    auto counts = [&](const KVCharNode& node) { return countAll || CharNodeHasTextAtt(node); };
    for (int passed = 0; passed < skip;) {
        const KVCharNode* node = walker.GetAdjacentNode(KVTextPos::kAfter);
        if (!node || !walker.Next(crossHolders))
            return FALSE;
        if (counts(*node))
            ++passed;
    }
    // Inserted characters take their attributes from the character at the first replaced place, or
    // at the end of the text from the one before it.
    const KVCharNode* templ = walker.GetAdjacentNode(KVTextPos::kAfter);
    if (!templ)
        templ = walker.GetAdjacentNode(KVTextPos::kBefore);
    if (!templ)
        return FALSE;
    // Copied by value, because the edits below delete and insert nodes while the model is still
    // needed.
    const KVCharNode model = *templ;
    // An end-of-line walker names the next line's start before a node there changes.
    auto toLineStart = [&walker] {
        if (walker.m_offset >= walker.m_line->GetNodeCount())
            if (KVLine* next = GetNextLineInFlow(walker.m_line))
                walker.Set(next, 0);
    };
    int oldLeft = oldCount;
    for (int i = 0; i < newCount; ++i) {
        const WCHAR c = text[i];
        toLineStart();
        bool placed = false;
        while (oldLeft > 0 && !placed) {
            toLineStart();
            const KVCharNode* node = walker.GetNode();
            if (!node)
                break;
            if (!CharNodeHasTextAtt(*node)) {
                if (countAll)
                    --oldLeft;
                if (!walker.Next(crossHolders))
                    return FALSE;
                continue;
            }
            --oldLeft;
            // An equal character stays untouched. Otherwise the node is copied before the
            // deletion, so that its flags and attributes carry over to the new character.
            if (node->Code() != c) {
                KVCharNode replacement = *node;
                replacement.value = c;
                doc->DeleteNodes(walker.m_line, walker.m_offset, 1, 1, 1);
                doc->InsertNode(walker.m_line, walker.m_offset, replacement, 1);
            }
            walker.Next(crossHolders);
            placed = true;
        }
        // The old characters are used up, so the rest of the text is inserted at the walker, which
        // steps past each new character to keep them in order.
        if (!placed) {
            KVCharNode fresh = model;
            fresh.value = c;
            doc->InsertNode(walker.m_line, walker.m_offset, fresh, 1);
            walker.Next(crossHolders);
        }
    }
    while (oldLeft > 0) {
        toLineStart();
        const KVCharNode* node = walker.GetNode();
        if (!node)
            break;
        if (!CharNodeHasTextAtt(*node)) {
            if (countAll)
                --oldLeft;
            if (!walker.Next(crossHolders))
                break;
            continue;
        }
        // The walker does not advance after a deletion: the following node moves into the same
        // offset.
        --oldLeft;
        doc->DeleteNodes(walker.m_line, walker.m_offset, 1, 1, 1);
    }
    // The edits may have taken the start's line away; the remembered place names it again,
    // before the reflow and after it (which rebuilds lines too).
    auto resolve = [&] {
        KVTextPos again;
        if (remembered && info.Resolve(doc, &again, 0))
            m_start = again;
    };
    resolve();
    if (m_start.IsValid())
        doc->ReflowParagraphsFrom(m_start.m_line);
    resolve();
    CollapseToStart();
    return TRUE;
}

// The caret carries the range across the reflow: it is set from the range first, and the range is
// read back from it afterwards, since the reflow can replace the lines the range names.
BOOL KVTextRange::ShowInView(KVKivOp* context, BOOL caretOnly)
{
    CKivDoc* doc = GetDocument();
    KVCaret* caret = doc ? doc->GetCaret() : nullptr;
    if (!context || !caret) {
        ShowUnexpectedError(7005);
        return FALSE;
    }
    SetCaretToRange(caret);
    if (doc && m_start.m_line)
        doc->ReflowParagraphsFrom(m_start.m_line);
    SetFromCaret(caret);
    // Setting the caret from a range can leave it in block mode; a caller that began with a plain
    // caret gets that mode back.
    if (caretOnly && caret->m_mode == caret_mode::kBlock)
        caret->m_mode = caret_mode::kCaret;
    return TRUE;
}
