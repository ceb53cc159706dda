// The caret's movement from cell to cell, over the parts of a split table and the pieces of a
// cut cell.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableParts.h"

namespace {
// No table has this many rows; a damaged chain of rows ends the walk here.
constexpr int kMaxSteps = 1 << 20;

// These helpers accept a null cell, so the moves below can test or pass on a target without
// checking it first; PlaceCaret then refuses the missing line.
KVLine* FirstLine(const CTableCell* cell) { return cell && cell->m_pFrame ? cell->m_pFrame->GetFirstLine() : nullptr; }
KVLine* LastLine(const CTableCell* cell) { return cell && cell->m_pFrame ? cell->m_pFrame->GetLastLine() : nullptr; }
bool HasLines(const CTableCell* cell) { return FirstLine(cell) != nullptr; }
bool IsVertical(const CTableCell* cell) { return cell && cell->m_pFrame && cell->m_pFrame->m_direction != 0; }

// The end of a line: before its closing line feed, if it has one.
int EndOffset(const KVLine* line)
{
    // A line of five nodes that ends in a line feed gives 4, the same line without one gives 5,
    // and a null line gives 0.
    const int count = line ? line->GetNodeCount() : 0;
    const KVCharNode* last = line ? line->GetLastNode() : nullptr;
    return last && last->IsLineFeed() ? count - 1 : count;
}

// Goes from the line to its list and on to the frame that owns the list; null when that frame does
// not hold a cell's text.
CTableCell* CellOfLine(const KVLine* line)
{
    const KVFrame* frame = line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    return frame && frame->m_kind == frame_kind::kCellText ? frame->m_pCell : nullptr;
}

// For a table whose frame is not placed in text the steps out of the table are skipped, so the
// caret stays in its cell.
bool InTextFlow(const CTableCell* cell)
{
    const KVFrame* frame = cell ? cell->GetTableFrame() : nullptr;
    return frame && frame->IsPlacedInText();
}
}  // namespace

CTableCell* KVTableEditor::PrevPiece(const CTableCell* cell) const
{
    return GetPrevCellPiece(GetDocument(), cell);
}

CTableCell* KVTableEditor::NextPiece(const CTableCell* cell) const
{
    return GetNextCellPiece(GetDocument(), cell);
}

// The last line over every piece of a cut cell: the last line of the last piece that has lines.
KVLine* KVTableEditor::ChainLastLine(const CTableCell* cell) const
{
    // Starting with the cell's own last line keeps a result when later pieces are empty: with
    // lines in pieces one and two and none in three, the answer is the last line of piece two.
    KVLine* last = LastLine(cell);
    int steps = 0;
    for (const CTableCell* piece = NextPiece(cell); piece && steps < kMaxSteps; piece = NextPiece(piece), ++steps)
        if (KVLine* line = LastLine(piece))
            last = line;
    return last;
}

// The common end of the moves. With no cell, line or caret it returns null before changing
// anything, so callers hand over a failed search unchecked. A non-null result means that the caret
// and the active cell were both set.
CTableCell* KVTableEditor::PlaceCaret(CTableCell* cell, KVLine* line, int offset)
{
    KVCaret* caret = GetCaret();
    if (!cell || !line || !caret)
        return nullptr;
    TableSetCaretPos(caret, line, offset, 1, TRUE, FALSE);
    SetActiveCell(cell);
    ShowCaretForMode();
    return cell;
}

int KVTableEditor::OffsetUnderCaretX(KVLine* line)
{
    KVCaret* caret = GetCaret();
    // A reference, so the x worked out below is stored for the next move too. Stepping up or down
    // through short lines then keeps aiming at the x the caret started from; -1 means that none is
    // remembered yet.
    int& x = RememberedCaretX();
    if (x == -1 && caret && TableCaretMode(caret) != 0)
        x = static_cast<int>(TableCharX(GetDocument(), TableCaretLine(caret), TableCaretOffset(caret)));
    return TableOffsetAtX(caret, line, x);
}

// Looks only for a neighbouring cell or row, not for lines in it, so 1 does not promise that the
// matching move will succeed.
int KVTableEditor::CanMoveFromCell(const CTableCell* cell, int direction) const
{
    if (!cell)
        return 0;
    const CTableRow* row = cell->m_pRow;
    switch (direction) {
    case cell_move::kLeft:
        return cell->m_pPrev || GetPrevRowAcrossParts(row) ? 1 : 0;
    case cell_move::kRight:
        return cell->m_pNext || GetNextRowAcrossParts(row) ? 1 : 0;
    case cell_move::kUp:
    case cell_move::kTableTop:
        return GetPrevRowAcrossParts(row) ? 1 : 0;
    case cell_move::kDown:
    case cell_move::kTableBottom:
        return GetNextRowAcrossParts(row) ? 1 : 0;
    case cell_move::kRowStart:
        return cell->m_pPrev ? 1 : 0;
    case cell_move::kRowEnd:
        return cell->m_pNext ? 1 : 0;
    default:
        return 0;
    }
}

// Walks back through the row and then from the last cell of each earlier row until a cell with
// lines turns up: in a row A, B, C with B empty, the move from C lands in A. Null means that no
// cell was entered, even if leave has taken the caret out of the table.
CTableCell* KVTableEditor::GoToPrevCell(CTableCell* cell, int leave)
{
    if (!cell)
        return nullptr;
    CTableCell* target = cell;
    for (int steps = 0; steps < kMaxSteps; ++steps) {
        if (target->m_pPrev) {
            target = target->m_pPrev;
        } else {
            const CTableRow* prev = GetPrevRowAcrossParts(target->m_pRow);
            target = prev ? prev->GetLastCell() : nullptr;
            // A row without cells is passed over too.
            for (; prev && !target && steps < kMaxSteps; ++steps) {
                prev = GetPrevRowAcrossParts(prev);
                target = prev ? prev->GetLastCell() : nullptr;
            }
        }
        if (!target || HasLines(target))
            break;
    }
    if (!target) {
        // Leaving tries the step backward from the cell's first line first. Only when that returns
        // 0 is the caret put at the table's anchor, and only if the anchor stands in the first
        // line of a body text frame on a page.
        if (leave && InTextFlow(cell) && !TableStepIntoPartBackward(m_viewContext, FirstLine(cell), 0)) {
            int offset = 0;
            KVFrame* tableFrame = cell->GetTableFrame();
            KVLine* anchor = TableFindAnchorOfFrame(GetDocument(), tableFrame, &offset);
            const KVFrame* holder = anchor && anchor->m_pOwner ? anchor->m_pOwner->m_pOwnerFrame : nullptr;
            if (holder && holder->m_kind == frame_kind::kBodyText && holder->m_pPage && holder->GetFirstLine() == anchor)
                TableSetCaretPos(GetCaret(), anchor, offset, 1, TRUE, FALSE);
        }
        return nullptr;
    }
    if (IsVertical(target))
        return PlaceCaret(target, FirstLine(target), OffsetUnderCaretX(FirstLine(target)));
    KVLine* line = LastLine(target);
    const int state = target->GetPieceState();
    // The text of a cut cell ends in a later piece, so the caret goes to the end of the whole
    // chain. The target changes to the piece that holds that line, because PlaceCaret makes the
    // target the active cell and the two must agree.
    if (state == cell_piece::kFirst || state == cell_piece::kMiddle) {
        line = ChainLastLine(target);
        if (CTableCell* holder = CellOfLine(line))
            target = holder;
    }
    return PlaceCaret(target, line, EndOffset(line));
}

void KVTableEditor::LeaveForward(CTableCell* cell, KVLine* from)
{
    if (!InTextFlow(cell))
        return;
    if (from) {
        // The node count is the offset behind the last node, past a closing line feed too, unlike
        // EndOffset.
        TableStepIntoPartForward(m_viewContext, from, from->GetNodeCount());
        return;
    }
    if (cell->GetPieceState() != cell_piece::kLast)
        return;
    // A last piece without text: just after the table's anchor.
    int offset = 0;
    KVLine* anchor = TableFindAnchorOfFrame(GetDocument(), cell->GetTableFrame(), &offset);
    if (!anchor)
        return;
    // An anchor at offset 4 puts the caret at 5. If the anchor itself lies in a cell, the table is
    // nested and the editor is attached to that outer cell's frame below.
    TableSetCaretPos(GetCaret(), anchor, offset + 1, 1, TRUE, FALSE);
    const KVFrame* holder = anchor->m_pOwner ? anchor->m_pOwner->m_pOwnerFrame : nullptr;
    if (holder && holder->m_kind == frame_kind::kCellText)
        AttachToCellFrame(const_cast<KVFrame*>(holder));
}

// The counterpart of GoToPrevCell, from first cell to first cell of the following rows. Unlike it,
// this move enters the start of the target's text, except in a vertical cell, where it takes the
// last line at the remembered x.
CTableCell* KVTableEditor::GoToNextCell(CTableCell* cell, int leave)
{
    if (!cell)
        return nullptr;
    CTableCell* target = cell;
    for (int steps = 0; steps < kMaxSteps; ++steps) {
        if (target->m_pNext) {
            target = target->m_pNext;
        } else {
            const CTableRow* next = GetNextRowAcrossParts(target->m_pRow);
            target = next ? next->m_pFirstCell : nullptr;
            for (; next && !target && steps < kMaxSteps; ++steps) {
                next = GetNextRowAcrossParts(next);
                target = next ? next->m_pFirstCell : nullptr;
            }
        }
        if (!target)
            break;
        // Middle and last pieces continue a cell whose text begins in its first piece, so they are
        // no new cell to enter. Cells without lines are passed over as well.
        const int state = target->GetPieceState();
        if (state != cell_piece::kMiddle && state != cell_piece::kLast && HasLines(target))
            break;
    }
    if (!target) {
        if (leave)
            LeaveForward(cell, LastLine(cell));
        return nullptr;
    }
    if (IsVertical(target))
        return PlaceCaret(target, LastLine(target), OffsetUnderCaretX(LastLine(target)));
    return PlaceCaret(target, FirstLine(target), 0);
}

// Starts with the given row itself and goes up until a row has a cell at the x of the given cell;
// rows without one there are passed over.
CTableCell* KVTableEditor::FindCellAbove(const CTableRow* row, const CTableCell* cell) const
{
    for (int steps = 0; row && cell && steps < kMaxSteps; row = GetPrevRowAcrossParts(row), ++steps)
        if (CTableCell* found = row->FindCellAtX(cell))
            return found;
    return nullptr;
}

CTableCell* KVTableEditor::FindCellBelow(const CTableRow* row, const CTableCell* cell) const
{
    for (int steps = 0; row && cell && steps < kMaxSteps; row = GetNextRowAcrossParts(row), ++steps)
        if (CTableCell* found = row->FindCellAtX(cell))
            return found;
    return nullptr;
}

// Takes the last line of the cell above, at the remembered x or, in a vertical cell, at its end.
CTableCell* KVTableEditor::GoToCellAbove(CTableCell* cell, int leave)
{
    if (!cell || !cell->m_pRow)
        return nullptr;
    CTableCell* target = FindCellAbove(GetPrevRowAcrossParts(cell->m_pRow), cell);
    int steps = 0;
    // An empty piece of a cut cell hands over to its earlier pieces until one has lines. An empty
    // cell that is not cut ends the move instead; rows further up are not tried.
    while (target && !HasLines(target) && target->IsSplitPiece() && steps++ < kMaxSteps) {
        CTableCell* earlier = PrevPiece(target);
        if (!earlier)
            break;
        target = earlier;
    }
    if (target && !HasLines(target))
        target = nullptr;
    if (!target) {
        if (leave && InTextFlow(cell))
            TableStepIntoPartBackward(m_viewContext, FirstLine(cell->m_pRow->m_pFirstCell), 0);
        return nullptr;
    }
    KVLine* line = LastLine(target);
    if (IsVertical(target))
        return PlaceCaret(target, line, EndOffset(line));
    return PlaceCaret(target, line, OffsetUnderCaretX(line));
}

// Unlike the move up, this one goes on to lower rows while the cell found has no lines.
CTableCell* KVTableEditor::GoToCellBelow(CTableCell* cell, int leave)
{
    if (!cell || !cell->m_pRow)
        return nullptr;
    CTableCell* target = FindCellBelow(GetNextRowAcrossParts(cell->m_pRow), cell);
    for (int steps = 0; target && !HasLines(target) && steps < kMaxSteps; ++steps)
        target = FindCellBelow(GetNextRowAcrossParts(target->m_pRow), cell);
    if (!target) {
        // Leaving starts from the last cell of the row, since the text behind the table follows
        // the end of the row and not the caret's column.
        if (leave)
            LeaveForward(cell->m_pRow->GetLastCell(), LastLine(cell->m_pRow->GetLastCell()));
        return nullptr;
    }
    KVLine* line = FirstLine(target);
    if (IsVertical(target))
        return PlaceCaret(target, line, 0);
    return PlaceCaret(target, line, OffsetUnderCaretX(line));
}

// A missing row or first cell gives a null target, which PlaceCaret turns down.
CTableCell* KVTableEditor::GoToFirstCellInRow(CTableCell* cell)
{
    CTableCell* target = cell && cell->m_pRow ? cell->m_pRow->m_pFirstCell : nullptr;
    return PlaceCaret(target, FirstLine(target), 0);
}

CTableCell* KVTableEditor::GoToLastCellInRow(CTableCell* cell)
{
    CTableCell* target = cell && cell->m_pRow ? cell->m_pRow->GetLastCell() : nullptr;
    return PlaceCaret(target, FirstLine(target), 0);
}

// Searches the first row of the table's first part only, at the x of the cell; if no cell with
// lines is there, the caret stays.
CTableCell* KVTableEditor::GoToCellInFirstRow(CTableCell* cell)
{
    KVFrame* part = cell ? cell->GetTableFrame() : nullptr;
    const CTable* first = part ? GetFrameTable(GetFirstTablePart(GetDocument(), part)) : nullptr;
    CTableCell* target = first && first->m_pFirstRow ? first->m_pFirstRow->FindCellAtX(cell) : nullptr;
    KVLine* line = FirstLine(target);
    // A caret already in that line counts as no move, and null tells the caller so.
    if (!line || line == TableCaretLine(GetCaret()))
        return nullptr;
    return PlaceCaret(target, line, 0);
}

// As GoToCellInFirstRow, but in the last row of the last part; the caret still goes to the start
// of the cell's first line.
CTableCell* KVTableEditor::GoToCellInLastRow(CTableCell* cell)
{
    KVFrame* part = cell ? cell->GetTableFrame() : nullptr;
    const CTable* last = part ? GetFrameTable(GetLastTablePart(GetDocument(), part)) : nullptr;
    const CTableRow* row = last ? last->GetLastRow() : nullptr;
    CTableCell* target = row ? row->FindCellAtX(cell) : nullptr;
    KVLine* line = FirstLine(target);
    if (!line || line == TableCaretLine(GetCaret()))
        return nullptr;
    return PlaceCaret(target, line, 0);
}

// Enters the earlier piece at its end, so moving back through a cut cell continues where the text
// breaks.
CTableCell* KVTableEditor::GoToPrevCellPiece(CTableCell* cell)
{
    CTableCell* target = PrevPiece(cell);
    KVLine* line = LastLine(target);
    return PlaceCaret(target, line, EndOffset(line));
}

CTableCell* KVTableEditor::GoToNextCellPiece(CTableCell* cell)
{
    if (!cell)
        return nullptr;
    CTableCell* target = nullptr;
    if (cell->GetPieceState() == cell_piece::kLast) {
        // After the whole cut cell: the cell after its first piece.
        const CTableCell* first = cell;
        int steps = 0;
        // The cell to the right is taken from the first piece's row, so the walk goes back to that
        // piece. If the first piece closes its row, the target is null and the caret stays.
        for (const CTableCell* prev = PrevPiece(first); prev && steps < kMaxSteps; prev = PrevPiece(prev), ++steps)
            first = prev;
        target = first->m_pNext;
    } else {
        target = NextPiece(cell);
    }
    return PlaceCaret(target, FirstLine(target), 0);
}
