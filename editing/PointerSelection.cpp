// Selecting text with the pointer: a tap places the caret, a drag extends a block from there, a
// tap with Shift extends the block to the tapped place, a double tap selects a word or a
// paragraph, and with the column option a drag selects a column block.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/TextFlow.h"
#include "editing/PointerSelection.h"

// Turns pointer positions into a caret or a block by moving the caret's two ends, the anchor and
// the current position. BeginPointerSelection sets both ends, and ExtendBlockWhileDragging then
// moves one of them with each pointer move. A single state object shared by all callers carries
// the column option, the last point and whether the block was turned round between those calls.
// ExtendBlockToPoint and the word and paragraph selections work from where the caret already
// stands, so it must have been placed first. The remaining functions answer questions about an
// existing block, such as whether a drop lands outside it.
KVPointerSelectionState& PointerSelection()
{
    static KVPointerSelectionState state;
    return state;
}

namespace {
LONG ColumnCoordinate(const KVKivOp& op, const KVFrame& frame, POINT point)
{
    LONG x = point.x;
    LONG y = point.y;
    DevicePointToFrame(op, frame, x, y);
    // A column block is bounded across the lines, so frames with a nonzero direction use y instead
    // of x. The conversion works on copies, leaving the caller's point in device coordinates.
    return frame.m_direction ? y : x;
}

bool SamePlace(const KVCaret& c) { return c.m_anchorLine == c.m_line && c.m_anchorOffset == c.m_offset; }

void ShowBlockChange(KVKivOp& op)
{
    if (op.m_document)
        op.m_document->InvalidateView();
}
}  // namespace

void KVKivOp::BeginPointerSelection(CDC*, POINT point)
{
    KVCaret* caret = m_caret;
    KVPointerSelectionState& state = PointerSelection();
    if (!caret || !caret->m_frame)
        return;
    KVFrame* frame = caret->m_frame;
    // The caret is placed twice: first at m_dragPoint, where the drag started, to fix the anchor,
    // then at the current point for the moving end. The first column edge must be taken between
    // the two, while the caret still has the frame of the starting point.
    caret->SetFromPoint(frame, m_dragPoint, FALSE);
    caret->SetAnchor(caret->m_line, caret->m_offset);
    if (state.column)
        caret->m_columnX1 = ColumnCoordinate(*this, *frame, m_dragPoint);
    caret->SetFromPoint(caret->m_frame ? caret->m_frame.Get() : frame, point, FALSE);
    state.lastPoint = point;
    if (state.column && caret->m_frame)
        caret->m_columnX2 = ColumnCoordinate(*this, *caret->m_frame, point);
    caret->m_mode = caret_mode::kBlock;
    caret->m_secondHighlight = 0;
    caret->m_columnBlock = state.column;
    caret->ClampBlockToNoteItem();
    state.dragLine = caret->m_line;
    state.dragOffset = caret->m_offset;
    ShowBlockChange(*this);
}

void KVKivOp::ExtendBlockWhileDragging(CDC*, POINT point)
{
    KVCaret* caret = m_caret;
    KVPointerSelectionState& state = PointerSelection();
    if (!caret || !caret->m_frame)
        return;
    // The moving end is the caret: a block ordered at the last move is turned back first.
    if (state.ordered) {
        // Example: with the anchor at 10 and the pointer at 4, the block is stored as 4 to 10 and
        // marked as ordered. On a move to 12 the ends are swapped back, so 10 is the anchor again
        // and the block becomes 10 to 12. Without this the anchor would jump to 4.
        std::swap(caret->m_line, caret->m_anchorLine);
        std::swap(caret->m_offset, caret->m_anchorOffset);
        state.ordered = 0;
    }
    caret->SetFromPoint(caret->m_frame, point, FALSE);
    state.lastPoint = point;
    if (caret->m_columnBlock)
        caret->m_columnX2 = ColumnCoordinate(*this, *caret->m_frame, point);
    caret->ClampBlockToNoteItem();
    // Recorded before the ends are ordered, so these fields hold the end that follows the pointer,
    // even when it comes first in the text.
    state.dragLine = caret->m_line;
    state.dragOffset = caret->m_offset;
    ShowBlockChange(*this);
    // Back at the anchor the block is empty, so it collapses to a plain caret. The ordered flag
    // was already cleared above, and the next move starts from there.
    if (SamePlace(*caret)) {
        caret->SetPos(caret->m_line, caret->m_offset, caret_mode::kCaret, TRUE);
        caret->Update();
        return;
    }
    caret->m_mode = caret_mode::kBlock;
    KVLine* a = caret->m_anchorLine;
    int ao = caret->m_anchorOffset;
    KVLine* b = caret->m_line;
    int bo = caret->m_offset;
    state.ordered = OrderTextPositions(a, ao, b, bo) ? 1 : 0;
    caret->SetAnchor(a, ao);
    caret->SetPos(b, bo, caret_mode::kBlock, TRUE);
    if (caret->m_columnBlock && caret->m_columnX1 > caret->m_columnX2)
        std::swap(caret->m_columnX1, caret->m_columnX2);
}

void KVKivOp::ExtendBlockToPoint(CDC*, POINT point)
{
    KVCaret* caret = m_caret;
    KVPointerSelectionState& state = PointerSelection();
    if (!caret || !caret->m_line || !caret->m_frame)
        return;
    // Without a block, the present caret position becomes the anchor. A column block is first
    // reduced to ordinary text selection, anchored at its caret end. A normal block keeps its
    // anchor: 3 to 8 extended to 12 becomes 3 to 12.
    if (caret->m_mode != caret_mode::kBlock) {
        caret->Hide();
        caret->SetAnchor(caret->m_line, caret->m_offset);
    } else if (caret->m_columnBlock) {
        caret->m_columnBlock = 0;
        caret->SetAnchor(caret->m_line, caret->m_offset);
    }
    state.dragLine = caret->m_line;
    state.dragOffset = caret->m_offset;
    caret->SetFromPoint(caret->m_frame, point, FALSE);
    state.lastPoint = point;
    caret->m_mode = caret_mode::kBlock;
    caret->m_secondHighlight = 0;
    caret->ClampBlockToNoteItem();
    if (SamePlace(*caret)) {
        caret->SetPos(caret->m_line, caret->m_offset, caret_mode::kCaret, TRUE);
        caret->Update();
    } else {
        caret->OrderBlock();
        caret->LoadCharAttr();
    }
    state.dragLine = caret->m_line;
    state.dragOffset = caret->m_offset;
    ShowBlockChange(*this);
}

void KVKivOp::SelectUnitAtPointer(CDC* dc, POINT point, BOOL paragraph)
{
    KVCaret* caret = m_caret;
    if (!caret || caret->m_mode == caret_mode::kNone)
        return;
    if (caret->m_mode == caret_mode::kCaret && m_document && caret->m_line &&
        m_document->IsInsideCharGroup(caret->m_line, caret->m_offset)) {
        caret->SelectCharGroup();
        return;
    }
    PointerSelection().column = 0;
    // A double tap beside a note's mark goes between the note's anchor and its text.
    if (!paragraph && caret->m_mode == caret_mode::kCaret && caret->m_line) {
        // The caret stands behind the node that was tapped, so offset 5 examines node 4; at offset
        // 0 the first node is taken.
        const int index = caret->m_offset > 0 ? caret->m_offset - 1 : 0;
        const KVCharNode* node = caret->m_line->GetNode(index);
        if (node && node->kind == node_kind::kNote &&
            (node->flags == node_flag::kFootnoteAnchor || node->flags == node_flag::kFootnoteMark ||
             node->flags == node_flag::kEndnoteAnchor || node->flags == node_flag::kEndnoteMark)) {
            JumpBetweenNoteAndAnchor(caret->m_line, index);
            return;
        }
    }
    if (caret->m_mode == caret_mode::kBlock)
        ShowBlockChange(*this);
    else
        caret->Hide();
    if (m_document && m_document->m_tableEditor.m_selectionState == 1) {
        m_document->m_tableEditor.ClearCellSelection();
        m_document->m_tableEditor.SetSelectionState(0);
    }
    // Clears the mode before the new selection is made; the helpers set it again through SetPos
    // when they find something to select.
    caret->m_mode = caret_mode::kNone;
    if (paragraph)
        SelectParagraphAtPointer(dc, point);
    else
        SelectWordAtPointer(dc, point);
    ApplyFrameSelectRule();
}

void KVKivOp::SelectWordAtPointer(CDC*, POINT point)
{
    KVCaret* caret = m_caret;
    if (!caret || !caret->m_line)
        return;
    KVLine* line = caret->m_line;
    // A word ends at a separator, at a missing node and at ruby text, so a reading is not selected
    // along with its base. The attribute table is consulted only for nodes that carry text.
    auto separates = [&](int i) {
        const KVCharNode* n = line->GetNode(i);
        return !n || n->IsWordSeparator(FALSE) || (m_document && m_document->m_textAtts && n->IsTextCarrying() &&
                                                        m_document->m_textAtts->GetAttOrDefault(n->attIndex).IsRubyPart());
    };
    // The search starts from the caret, not from the point, and stays within one line. With nodes
    // "ab cd" and the caret at 4, it goes back to 3 and forward to 5, selecting "cd". Equal ends
    // mean there is no word on either side, and only then is the point used.
    int start = caret->m_offset;
    while (start > 0 && !separates(start - 1))
        --start;
    int end = caret->m_offset;
    while (end < line->GetNodeCount() && !separates(end))
        ++end;
    if (start == end) {
        if (caret->m_frame)
            caret->SetFromPoint(caret->m_frame, point, TRUE);
        return;
    }
    caret->SetAnchor(line, start);
    caret->SetPos(line, end, caret_mode::kBlock, TRUE);
    ShowBlockChange(*this);
}

void KVKivOp::SelectParagraphAtPointer(CDC*, POINT point)
{
    KVCaret* caret = m_caret;
    if (!caret || !caret->m_frame)
        return;
    caret->SetFromPoint(caret->m_frame, point, FALSE);
    KVLine* line = caret->m_line;
    if (!line)
        return;
    KVLine* first = line;
    // The walk stays in the list that owns the line and stops at its ends if no paragraph boundary
    // is found.
    while (!first->IsParagraphStart() && first->m_pOwner && first->m_pOwner->GetPrev(first))
        first = first->m_pOwner->GetPrev(first);
    KVLine* last = line;
    while (!last->IsParagraphEnd() && last->m_pOwner && last->m_pOwner->GetNext(last))
        last = last->m_pOwner->GetNext(last);
    // On the last line of its list the final node is left out of the block: 6 nodes give an end of
    // 5 there, but 6 elsewhere. A one-line paragraph with nothing else to select gets a caret
    // instead of an empty block.
    int end = last->GetNodeCount();
    if (!last->m_pOwner || !last->m_pOwner->GetNext(last))
        end = std::max(end - 1, 0);
    if (first == last && end == 0) {
        caret->SetPos(line, caret->m_offset, caret_mode::kCaret, TRUE);
        caret->Update();
        return;
    }
    caret->SetAnchor(first, 0);
    caret->SetPos(last, end, caret_mode::kBlock, TRUE);
    ShowBlockChange(*this);
}

int KVKivOp::IsPointInBlock(KVFrame*, POINT point)
{
    KVCaret* caret = m_caret;
    if (!caret || caret->m_mode != caret_mode::kBlock || !m_document || (m_document->m_flags & 0x800) || m_tool != 1)
        return 0;
    return BlockContainsPoint(point, caret->m_anchorLine, caret->m_anchorOffset, caret->m_line, caret->m_offset) ? 1 : 0;
}

int KVKivOp::IsDropOutsideBlock(KVLine* firstLine, KVLine* lastLine, int firstOffset, int lastOffset, KVLine* target,
                                int targetOffset, BOOL edgesAllowed)
{
    if (!firstLine || !lastLine || (firstLine == lastLine && firstOffset == lastOffset))
        return 0;
    // The range test below counts both ends as inside, so an edge must be accepted here first. For
    // a block from 3 to 8, a drop at 8 returns 1 with edgesAllowed and 0 without it.
    if (edgesAllowed && ((target == firstLine && targetOffset == firstOffset) ||
                         (target == lastLine && targetOffset == lastOffset)))
        return 1;
    // firstLine must come before lastLine in the flow, or the walk runs on to the end of the text.
    // A column block has its own span on each line, so the limits are fetched again per line.
    for (KVLine* l = firstLine; l; l = GetNextLineInFlow(l)) {
        int from = l == firstLine ? firstOffset : 0;
        int to = l == lastLine ? lastOffset : l->GetNodeCount();
        if (m_caret && m_caret->m_columnBlock)
            m_caret->GetColumnBlockSpan(l, &from, &to);
        if (l == target && targetOffset >= from && targetOffset <= to)
            return 0;
        // A target inside an object anchored in the block is also refused, because the object
        // would have to be moved into itself.
        for (int i = from; i < to && m_document; ++i) {
            const KVCharNode* n = l->GetNode(i);
            if (n && n->IsObjectAnchor())
                if (KVFrame* object = m_document->FindFrameById(n->value, nullptr))
                    if (ObjectContainsLine(m_document, object, target))
                        return 0;
        }
        if (l == lastLine)
            break;
    }
    return 1;
}

int KVKivOp::IsSameTextFlow(KVFrame* a, KVFrame* b)
{
    if (!a || !b)
        return 0;
    if (a == b)
        return 1;
    // Body text frames count as one flow, and so do note areas, whichever pages they are on. Cells
    // must belong to the same table; any other kind matches only itself.
    if (a->m_kind == frame_kind::kBodyText && b->m_kind == frame_kind::kBodyText)
        return 1;
    if (a->m_kind == frame_kind::kNoteArea && b->m_kind == frame_kind::kNoteArea)
        return 1;
    return m_document && a->m_kind == frame_kind::kCellText && b->m_kind == frame_kind::kCellText &&
                   m_document->m_tableEditor.CellsShareTable(a, b)
               ? 1
               : 0;
}
