/*
 * Supplies the steps that the bullet and outline commands are built from. A command collects the
 * paragraph starts under the caret or block, records undo, and then writes or removes generated
 * characters at each paragraph's text start. Character attributes for a new mark can come from the
 * paragraph's own text, from its present mark or from a matching mark just before it. Caret and
 * anchor offsets are shared state that has to follow each insertion. The helpers that take a
 * KVKivOp use its document without testing it, so the caller must have one.
 */
#include "editing/OutlineNumberingSupport.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVBullet.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/TextFlow.h"
#include "editing/OutlineNumbering.h"
#include "editing/OutlineNumberingScope.h"
#include "editing/KVUndoMarkOutline.h"

namespace {
// Longer marks are cut here; the separator comes on top, so one call inserts at most 257
// characters.
constexpr int kMaxMarkChars = 256;

bool HoldsOnlyItsEnd(const KVLine* first)
{
    // The mark text is skipped first, so a numbered paragraph with nothing behind its number still
    // counts as empty.
    const int start = GetLineTextStart(first) + CountMarkText(first);
    const KVCharNode* node = first->GetNode(start);
    return !node || (node->kind == node_kind::kText && node->Code() == 10);
}
}  // namespace

KVLine* ParagraphEnd(KVLine* first)
{
    KVLine* last = first ? GetParagraphLastLine(first) : nullptr;
    return last ? last : first;
}

std::vector<KVLine*> CollectMarkParagraphs(KVKivOp* op, bool skipEmpty)
{
    std::vector<KVLine*> paragraphs;
    KVCaret* caret = op ? op->m_caret : nullptr;
    if (!caret || !caret->m_line)
        return paragraphs;
    // A block without an anchor is treated like a plain caret. The single paragraph is returned
    // even when it is empty, whatever skipEmpty says.
    if (caret->m_mode == caret_mode::kCaret || (caret->m_mode == caret_mode::kBlock && !caret->m_anchorLine)) {
        paragraphs.push_back(GetParagraphFirstLine(caret->m_line));
        return paragraphs;
    }
    if (caret->m_mode != caret_mode::kBlock)
        return paragraphs;
    KVLine* a = caret->m_anchorLine;
    KVLine* b = caret->m_line;
    // The caret may stand before the anchor, and the walk below only goes forward, so the two
    // lines are put in order first.
    OrderLines(a, b);
    for (KVLine* p = GetParagraphFirstLine(a); p;) {
        bool holdsEnd = false;
        KVLine* l = p;
        for (; l; l = GetNextLineInFlow(l)) {
            // The block's last line can lie in the middle of a paragraph, so the flag is kept
            // while the walk goes on to the paragraph's end.
            holdsEnd = holdsEnd || l == b;
            if (l->IsParagraphEnd())
                break;
        }
        if (!skipEmpty || !HoldsOnlyItsEnd(p))
            paragraphs.push_back(p);
        if (holdsEnd || !l)
            break;
        p = GetNextLineInFlow(l);
    }
    return paragraphs;
}

KVTextAtt ParagraphTextAttr(KVKivOp* op, KVLine* first)
{
    CKivDoc* doc = op->m_document;
    for (KVLine* l = first; l; l = GetNextLineInFlow(l)) {
        for (int i = 0; i < l->GetNodeCount(); ++i) {
            const KVCharNode* node = l->GetNode(i);
            // Generated characters are passed over so that an existing mark's look is not taken
            // for that of the text.
            if (node->kind == node_kind::kText && !(node->flags & node_flag::kGenerated))
                if (const KVTextAtt* att = doc->GetNodeTextAtt(*node))
                    return *att;
        }
        if (l->IsParagraphEnd())
            break;
    }
    return doc->GetDefaultTextAtt();
}

const KVTextAtt* MarkTextAttr(KVKivOp* op, KVLine* first)
{
    const KVCharNode* node = first ? first->GetNode(GetLineTextStart(first)) : nullptr;
    return IsMarkNode(node) ? op->m_document->GetNodeTextAtt(*node) : nullptr;
}

KVLine* PreviousMatchingMark(KVKivOp* op, KVLine* first, const KVBullet& bullet)
{
    KVLine* prev = GetPrevParagraphStart(first);
    // The paragraph before may belong to another master page's text, whose list must not be
    // continued here.
    if (prev && !InOneNumberedText(prev, first))
        return nullptr;
    KVBullet* other = prev ? op->m_document->GetParagraphBullet(prev, FALSE) : nullptr;
    if (!other || !other->GetLevel(0) || !bullet.GetLevel(0))
        return nullptr;
    return KVBulletLevel::IsEqual(*other->GetLevel(0), *bullet.GetLevel(0)) ? prev : nullptr;
}

void FollowMarkSize(KVTextAtt& att, const KVTextAtt& other)
{
    // The larger size wins for both scripts: sizes 10 and 12 in other make att 12 and 12.
    const WORD size = std::max(other.sizeWide, other.sizeLatin);
    if (att.sizeWide != size || att.sizeLatin != size)
        att.sizeWide = att.sizeLatin = size;
}

int InsertMarkText(KVKivOp* op, KVLine* first, const std::vector<MarkChar>& chars, bool space, WORD separatorAtt)
{
    CKivDoc* doc = op->m_document;
    const int start = GetLineTextStart(first);
    int count = 0;
    for (const MarkChar& c : chars) {
        if (count >= kMaxMarkChars)
            break;
        doc->InsertNode(first, start + count, KVCharNode{node_kind::kText, node_flag::kGenerated, c.attIndex, c.code}, 2);
        ++count;
    }
    // The separator carries the generated flag too, so it belongs to the run that the outline undo
    // savers store and replace.
    doc->InsertNode(first, start + count,
                    KVCharNode{node_kind::kText, node_flag::kGenerated, separatorAtt, static_cast<DWORD>(space ? 32 : 9)},
                    2);
    ++count;
    if (KVCaret* caret = op->m_caret) {
        // An offset equal to the start moves as well, which keeps the caret in front of the text
        // and not before the mark: two characters and a tab take offset 0 to 3.
        if (caret->m_line == first && caret->m_offset >= start)
            caret->m_offset = static_cast<WORD>(caret->m_offset + count);
        if (caret->m_anchorLine == first && caret->m_anchorOffset >= start)
            caret->m_anchorOffset = static_cast<WORD>(caret->m_anchorOffset + count);
    }
    // This has to follow the insertion, because the position measured is that of the first
    // character behind the mark.
    if (space)
        op->AlignTextAfterMark(first, start + count);
    first->MarkForLayout();
    doc->SetModifiedFlag(TRUE);
    return count;
}

void PushCaretOrBlockUndo(KVKivOp* op)
{
    KVCaret* caret = op->m_caret;
    if (caret->m_mode == caret_mode::kBlock && caret->m_anchorLine)
        PushMarkOutlineUndo(op, caret->m_anchorLine, caret->m_anchorOffset, caret->m_line, caret->m_offset);
    else
        PushMarkOutlineUndo(op, caret->m_line, 0, caret->m_line, caret->m_offset);
}

void RemoveParagraphMark(KVKivOp* op, KVLine* first, bool block)
{
    // The level is read before the calls below, as SetParagraphLevel rewrites the paragraph's
    // level. Four bits can hold up to 15, hence the range test.
    const int raw = first->m_flags[2] >> 4;
    op->RemoveMarkText(first, 2);
    op->SetParagraphLevel(first, raw <= outline_line::kMaxLevel ? raw : (block ? 1 : 0));
}
