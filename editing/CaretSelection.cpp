// The caret's block and selection helpers: clearing the selection mode, checking the caret
// again after an edit, the block's order and contents, and the selections made by commands.
#include "docmodel/KVCaret.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/TextFlow.h"
#include "layout/KVSelectionMarks.h"
#include "layout/MarkText.h"
#include "docmodel/KVTableEditor.h"

namespace {
// The view's document comes first and the line's own document is the fallback. The result is null
// when there is neither a context with a document nor a line, so callers test it before use.
CKivDoc* DocumentOf(const KVCaret& caret)
{
    if (caret.m_context && caret.m_context->m_document)
        return caret.m_context->m_document;
    return caret.m_line ? GetLineDocument(caret.m_line) : nullptr;
}

// Tells whether two positions are the same gap in the text even if they are written differently.
// With line A holding 5 nodes, no line feed and B next in the flow, (A, 5) and (B, 0) match. If A
// ends with a line feed they stay apart, since the feed lies between them. The block functions use
// this to keep an empty block from counting as one.
bool SamePlace(KVLine* lineA, int offsetA, KVLine* lineB, int offsetB)
{
    if (lineA == lineB)
        return offsetA == offsetB;
    // The end of a line and offset 0 of the next are one place.
    if (GetNextLineInFlow(lineA) == lineB && offsetB == 0 && offsetA >= lineA->GetNodeCount() &&
        !lineA->EndsWithLineFeed())
        return true;
    // The same test with the roles exchanged, because callers may pass the later position first.
    if (GetNextLineInFlow(lineB) == lineA && offsetA == 0 && offsetB >= lineB->GetNodeCount() &&
        !lineB->EndsWithLineFeed())
        return true;
    return false;
}
}  // namespace

// Ends whatever the caret is showing and returns the mode it had. The drawing is handled according
// to the old mode before m_mode changes; m_line, m_offset and the anchor keep their values, so
// Revalidate can bring the caret back from them.
BYTE KVCaret::ClearSelectionMode()
{
    const BYTE old = m_mode;
    if (old == caret_mode::kCaret)
        Hide();
    else if (old == caret_mode::kBlock)
        RedrawBlock();
    else if (old == caret_mode::kObjects && m_context) {
        // The marks are drawn while the set still holds its objects; once it is emptied nothing
        // here would name them.
        if (m_context->m_selection) {
            DrawSelectionMarks(*m_context, nullptr, 0);
            m_context->m_selection->RemoveAll(FALSE);
        }
    }
    // Besides the line pointer, the place is noted as frame kind, frame number and line index. A
    // line without an owner list or holder frame leaves all three as they were, and a line its
    // list does not find gets index 0.
    if (m_line) {
        if (KVFrame* holder = m_line->m_pOwner ? m_line->m_pOwner->m_pOwnerFrame : nullptr) {
            m_frameKind = holder->m_kind;
            m_frameNumber = static_cast<LONG>(holder->m_frameNumber);
        }
        int index = -1;
        m_lineIndex = m_line->m_pOwner && m_line->m_pOwner->GetIndexOf(m_line, &index) ? index : 0;
    }
    m_mode = caret_mode::kNone;
    m_columnBlock = 0;
    return old;
}

// Turns the remembered line and offset back into a shown caret after an edit. It reads through
// m_line, so that line must still exist. On FALSE nothing in the caret has been changed.
BOOL KVCaret::Revalidate()
{
    CKivDoc* doc = DocumentOf(*this);
    if (!m_line || !m_context || !doc || !m_line->m_pOwner)
        return FALSE;
    // Switching page sets (the master pages and the body) leaves the caret hidden on the line it
    // stood on: that text is not the one the view edits, and the caret stays hidden.
    if (const KVPage* page = GetHolderPage(m_line->m_pOwner->m_pOwnerFrame); page && page->m_owner != doc->GetPageArray())
        return FALSE;
    // The caret may stand before a paragraph's last node but not after it. On a paragraph's last
    // line of 6 nodes the limit is 5, so a remembered offset of 9 becomes 5; on a line inside the
    // paragraph the limit would be 6.
    int limit = m_line->GetNodeCount();
    if (m_line->IsParagraphEnd() && limit > 0)
        --limit;
    m_offset = static_cast<WORD>(std::min<int>(m_offset, limit));
    // Frame and line index are worked out again from the line, since the edit may have moved it to
    // another frame or another place in its list.
    SetFrame(m_line->m_pOwner->m_pOwnerFrame);
    int index = -1;
    m_lineIndex = m_line->m_pOwner->GetIndexOf(m_line, &index) ? index : 0;
    if (m_frame && m_frame->m_kind == frame_kind::kCellText)
        doc->m_tableEditor.AttachToCellFrame(m_frame);
    // Whatever mode was left behind, the result is a plain caret; the anchor is not touched.
    m_mode = caret_mode::kCaret;
    Update();
    return TRUE;
}

// ---- Block helpers ----

BOOL KVCaret::HasBlock() const
{
    if (m_mode != caret_mode::kBlock)
        return FALSE;
    // With either line missing the two ends cannot be compared, so the mode alone decides.
    if (!m_line || !m_anchorLine)
        return TRUE;
    return !SamePlace(m_anchorLine, m_anchorOffset, m_line, m_offset);
}

// Works on copies because OrderTextPositions exchanges the values it is given. A result of 0 means
// it had nothing to exchange, so the anchor already comes first.
BOOL KVCaret::IsBlockForward() const
{
    KVLine* a = m_anchorLine;
    int ao = m_anchorOffset;
    KVLine* b = m_line;
    int bo = m_offset;
    return OrderTextPositions(a, ao, b, bo) == 0;
}

// Makes the anchor the earlier end and the caret the later one, so that code after it can read the
// block from front to back. A block already in order is left untouched.
void KVCaret::OrderBlock()
{
    if (m_mode != caret_mode::kBlock || !m_anchorLine || !m_line)
        return;
    KVLine* a = m_anchorLine;
    int ao = m_anchorOffset;
    KVLine* b = m_line;
    int bo = m_offset;
    if (OrderTextPositions(a, ao, b, bo)) {
        m_anchorLine = a;
        m_anchorOffset = static_cast<WORD>(ao);
        m_line = b;
        m_offset = static_cast<WORD>(bo);
        // The caret now stands where the anchor was, which may be in another frame. A line without
        // an owner list keeps the present frame.
        SetFrame(b->m_pOwner ? b->m_pOwner->m_pOwnerFrame : m_frame.Get());
    }
}

// Counts nodes from the start of fromLine to the caret or, for a block, to its anchor whichever
// way the block runs. With lines of 10 and 8 nodes before the target and an offset of 3 the result
// is 21.
int KVCaret::GetTextOffset(KVLine* fromLine) const
{
    KVLine* target = m_mode == caret_mode::kBlock ? m_anchorLine : m_line;
    const int offset = m_mode == caret_mode::kBlock ? m_anchorOffset : m_offset;
    int total = 0;
    for (KVLine* l = fromLine; l; l = GetNextLineInFlow(l)) {
        if (l == target)
            return total + offset;
        total += l->GetNodeCount();
    }
    // The target was not met going forward from fromLine, so the answer is the node count of
    // everything walked.
    return total;
}

// Looks for a node whose kind and flags both equal the given values; flags are compared whole, not
// bit by bit. In caret mode only the node just after the caret is examined.
BOOL KVCaret::BlockHasFieldKind(BYTE kind, BYTE flags) const
{
    if (m_mode == caret_mode::kCaret) {
        const KVCharNode* node = m_line ? m_line->GetNode(m_offset) : nullptr;
        return node && node->kind == kind && node->flags == flags;
    }
    if (m_mode != caret_mode::kBlock || !m_anchorLine || !m_line)
        return FALSE;
    KVLine* a = m_anchorLine;
    int ao = m_anchorOffset;
    KVLine* b = m_line;
    int bo = m_offset;
    OrderTextPositions(a, ao, b, bo);
    for (KVLine* l = a; l; l = GetNextLineInFlow(l)) {
        const int from = l == a ? ao : 0;
        // The end offset is exclusive. When the block lies in one line both limits apply: offsets
        // 2 and 5 visit nodes 2, 3 and 4.
        const int to = l == b ? bo : l->GetNodeCount();
        for (int i = from; i < to; ++i) {
            const KVCharNode* node = l->GetNode(i);
            if (node && node->kind == kind && node->flags == flags)
                return TRUE;
        }
        if (l == b)
            break;
    }
    return FALSE;
}

void KVCaret::SelectAllText()
{
    if (!m_line)
        return;
    // The old caret or block is dealt with first, while the anchor and position still describe
    // what is on the screen.
    if (m_mode == caret_mode::kCaret)
        Hide();
    else if (m_mode == caret_mode::kBlock)
        RedrawBlock();
    KVLine* first = GetChainFirstLine(m_line);
    KVLine* last = GetChainLastLine(m_line);
    if (!first || !last)
        return;
    KVFrame* holder = last->m_pOwner ? last->m_pOwner->m_pOwnerFrame : nullptr;
    if (holder && holder->m_kind == frame_kind::kBodyText && m_line->m_noteNumber != 0) {
        // Inside the endnote items: the items after the last line of ordinary text.
        for (KVLine* l = last; l; l = GetPrevLineInFlow(l))
            if (l->m_noteNumber == 0) {
                // The items begin on the line after the last ordinary one. If no ordinary line is
                // found, or none follows it, the chain's first line stays the start.
                first = GetNextLineInFlow(l) ? GetNextLineInFlow(l) : first;
                break;
            }
    }
    int end = last->GetNodeCount();
    const KVCharNode* lastNode = last->GetLastNode();
    // The closing node is left out of the block, except in a cell whose last node is not a line
    // feed. A last line of 4 nodes ends at 3, but at 4 in such a cell.
    if (end > 0 && ((lastNode && lastNode->IsLineFeed()) || !holder || holder->m_kind != frame_kind::kCellText))
        --end;
    SetAnchor(first, 0);
    // The mode is kept for now, because whether this becomes a block or a caret depends on the
    // test that follows.
    SetPos(last, end, kKeepMode);
    if (SamePlace(first, 0, last, end)) {
        m_mode = caret_mode::kCaret;
        Update();
        return;
    }
    m_mode = caret_mode::kBlock;
    m_columnBlock = 0;
    // The ends are clamped before the redraw so that what is drawn is the final block.
    ClampBlockToNoteItem();
    RedrawBlock();
    LoadCharAttr();
}

// Selects the text of the caret's frame only, while SelectAllText takes the whole chain. The start
// is moved past leading mark text, and the end stops before the last node, or at 0 on an empty
// line.
void KVCaret::SelectFrameText()
{
    KVFrame* frame = GetFrame();
    KVLine* first = frame ? frame->GetFirstLine() : nullptr;
    KVLine* last = frame ? frame->GetLastLine() : nullptr;
    if (!first || !last)
        return;
    KVTextPos start(first, 0);
    SkipMarkTextForward(start);
    const int end = std::max(last->GetNodeCount() - 1, 0);
    SetAnchor(start.m_line, start.m_offset);
    SetPos(last, end, kKeepMode);
    if (SamePlace(start.m_line, start.m_offset, last, end)) {
        m_mode = caret_mode::kCaret;
        Update();
        return;
    }
    m_mode = caret_mode::kBlock;
    RedrawBlock();
}

// Widens a caret to the character group it touches and returns 1, or returns 0 and leaves the
// caret as it was. It works from caret mode only.
int KVCaret::SelectCharGroup()
{
    CKivDoc* doc = DocumentOf(*this);
    if (m_mode != caret_mode::kCaret || !m_line || !doc)
        return 0;
    int at = m_offset;
    // The caret stands between two nodes, and the remembered hit tells which one is meant. With
    // the caret at 5 and a hit at 4 on the same line, `at` becomes 4, the node before the caret.
    if (at > 0 && m_groupHitLine &&
        ((m_groupHitLine == m_line && m_groupHitOffset < at) ||
         (m_groupHitLine != m_line && !TextObjectContainsLine(doc, nullptr, m_groupHitLine))))
        --at;
    // Both edges of the node are tried, so a group touching either one is enough.
    if (!doc->IsInsideCharGroup(m_line, at) && !doc->IsInsideCharGroup(m_line, at + 1))
        return 0;
    KVTextPos start(m_line, at);
    KVTextPos end(m_line, at + 1);
    doc->FindCharGroupStart(start);
    doc->FindCharGroupEnd(end);
    if (!start.m_line || !end.m_line)
        return 0;
    Hide();
    SetAnchor(start.m_line, start.m_offset);
    SetPos(end.m_line, end.m_offset, caret_mode::kBlock);
    RedrawBlock();
    return 1;
}

// Selects an anchor node as a block of one node, provided its value names a frame the document can
// find.
int KVCaret::SelectObjectAtCaret(const KVCharNode* node)
{
    CKivDoc* doc = DocumentOf(*this);
    if (!node || node->kind != node_kind::kAnchor || !doc || !m_line)
        return 0;
    KVFrame* frame = doc->FindFrameById(node->value, nullptr);
    if (!frame)
        return 0;
    // A caret between the parts of a table is left alone, with the place on either side of the
    // anchor node checked.
    if (frame->m_kind == frame_kind::kTable &&
        (doc->IsBetweenTableParts(m_line, m_offset) || doc->IsBetweenTableParts(m_line, m_offset + 1)))
        return 0;
    Hide();
    SelectNodeAtCaret();
    return 0;
}

// Makes a block of the one node after the caret, from offset 4 to 5 for example. The caller must
// know that a node stands there.
void KVCaret::SelectNodeAtCaret()
{
    if (!m_line)
        return;
    SetAnchor(m_line, m_offset);
    SetPos(m_line, m_offset + 1, caret_mode::kBlock);
    RedrawBlock();
}

void KVCaret::SelectToLineText(KVLine* line)
{
    if (!line || !m_line)
        return;
    KVTextPos start(line, 0);
    int at = 0;
    // Stops at the first node that is not generated text. Two generated nodes before the text give
    // 2; a line with nothing else gives its node count.
    while (at < line->GetNodeCount()) {
        const KVCharNode* n = line->GetNode(at);
        if (!(n->kind == node_kind::kText && (n->flags & node_flag::kGenerated)))
            break;
        ++at;
    }
    SetAnchor(m_line, m_offset);
    SetPos(line, at, caret_mode::kBlock);
    RedrawBlock();
}

// Appends a new line to targetList for each piece of the block and returns how many were added.
// The ends are ordered in copies, so the caret and the document's lines stay as they are.
int KVCaret::CopyBlockLines(KVLineList* targetList)
{
    if (!targetList || m_mode != caret_mode::kBlock || !m_anchorLine || !m_line)
        return 0;
    KVLine* a = m_anchorLine;
    int ao = m_anchorOffset;
    KVLine* b = m_line;
    int bo = m_offset;
    OrderTextPositions(a, ao, b, bo);
    int copied = 0;
    for (KVLine* l = a; l; l = GetNextLineInFlow(l)) {
        int from = l == a ? ao : 0;
        int to = l == b ? bo : l->GetNodeCount();
        if (m_columnBlock)
            GetColumnBlockSpan(l, &from, &to);
        if (l == b && bo == 0 && !m_columnBlock)
            break;
        // A column block keeps a line even when its span is empty, so three rows with one short
        // row still give three lines.
        if (to > from || m_columnBlock) {
            auto* copy = new KVLine(*l);
            // The copied line brings the source's settings, but its nodes are replaced by just the
            // span. The array deleted here must belong to the copy and not be shared with the
            // source line.
            delete copy->m_pNodes;
            copy->m_pNodes = new KVCharNodeArray;
            for (int i = from; i < to; ++i)
                copy->m_pNodes->Add(*l->GetNode(i));
            if (m_columnBlock) {
                const KVCharNode* lastNode = copy->GetLastNode();
                // Each row of a column block must end by itself, so a node of value 10 is added
                // unless the row already ends with code 10 or 11. It takes the look of the last
                // copied node, else of the line's first node, else index 0.
                if (!lastNode || !(lastNode->IsTextLike() && (lastNode->Code() == 10 || lastNode->Code() == 11))) {
                    KVCharNode mark;
                    mark.value = 10;
                    const KVCharNode* source = lastNode ? lastNode : l->GetNode(0);
                    mark.attIndex = source ? source->attIndex : 0;
                    copy->m_pNodes->Add(mark);
                }
            }
            const KVCharNode* lastNode = copy->GetLastNode();
            // A piece may have lost the end of its paragraph, so the source's flags cannot be
            // kept. The end flag is set again only if a line feed was really copied.
            copy->m_flags[0] &= static_cast<BYTE>(~(line_flag::kParaStart | line_flag::kParaEnd));
            if (lastNode && lastNode->IsLineFeed())
                copy->m_flags[0] |= line_flag::kParaEnd;
            targetList->AddTail(copy);
            ++copied;
        }
        if (l == b)
            break;
    }
    return copied;
}

// Moves the caret to offset 0 when the nodes before it take no width. With x positions 0, 0, 0, 12
// an offset of 2 becomes 0 while 3 stays. The positions are read only when the line marks them
// valid and the offset is within the array.
void KVCaret::SnapToLineStart()
{
    if (m_mode != caret_mode::kCaret || m_offset == 0 || !m_line)
        return;
    if ((m_line->m_flags[2] & line_flag::kXPositionsValid) && m_offset < static_cast<int>(m_line->m_xPositions.size()) &&
        m_line->m_xPositions[m_offset] == 0)
        m_offset = 0;
}

BOOL KVCaret::IsColumnBlockBalanced() const
{
    // Only a block is a column block: a caret placed where one stood (by an undo, for one) may
    // keep the flag, and its old anchor, which no edit follows in caret mode, may name a line
    // gone since.
    if (!m_columnBlock || m_mode != caret_mode::kBlock || !m_anchorLine || !m_line)
        return TRUE;
    // Every line of the column block: its span must not start or end between a field's markers.
    KVLine* a = m_anchorLine;
    KVLine* b = m_line;
    // Ordering the lines is enough, as the offsets on each line come from GetColumnBlockSpan.
    OrderLines(a, b);
    for (KVLine* l = a; l; l = GetNextLineInFlow(l)) {
        int from = 0;
        int to = 0;
        if (const_cast<KVCaret*>(this)->GetColumnBlockSpan(l, &from, &to)) {
            int depth = 0;
            for (int i = from; i < to; ++i) {
                const KVCharNode* n = l->GetNode(i);
                if (!IsFieldMarkerNode(n))
                    continue;
                // Bit 1 opens a field and bit 2 closes it. An opening and a closing marker go 1, 0
                // and pass; a closing marker first gives -1 and fails at once.
                if (n->flags & 1)
                    ++depth;
                else if ((n->flags & 2) && --depth < 0)
                    return FALSE;
            }
            // The count starts anew on each line, so a field opened in one row and closed in the
            // next fails too.
            if (depth != 0)
                return FALSE;
        }
        if (l == b)
            break;
    }
    return TRUE;
}

// Hands out a reference to one value shared by all carets, so an assignment through it is seen
// everywhere. It starts at -1.
LONG& CaretGoalColumn()
{
    static LONG column = -1;
    return column;
}

// Shared in the same way as the goal column; it starts at 0.
BYTE& BlockReversed()
{
    static BYTE reversed = 0;
    return reversed;
}

BYTE g_moreDeletionsFollow = 0;
