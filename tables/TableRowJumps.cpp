// The jumps of the caret to the start or end of its row and to the top or bottom of its table
// (Alt+Home, Alt+End, Alt+Page Up, Alt+Page Down in a table).
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableParts.h"

namespace {
// The lower end is left out: a cell from 100 to 200 spans 100 and 199 but not 200. A y on the line
// between two cells therefore belongs to the lower one only. SpansX treats the right edge the same
// way.
bool SpansY(const CTableCell* cell, LONG y) { return cell->GetTop() <= y && y < cell->GetBottom(); }
bool SpansX(const CTableCell* cell, LONG x) { return cell->GetLeft() <= x && x < cell->GetRight(); }

// The first cell of the part's rows that ends on the given side of the part frame (left edge,
// or with the flag right edge) and reaches over y.
CTableCell* FindCellOnSide(const CTable* part, LONG side, LONG y, bool right)
{
    // Edges are compared exactly, and the rows are searched in list order. Tall cells that start
    // in an earlier row and still reach over y are found too.
    for (CTableRow* row = part->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext)
            if ((right ? c->GetRight() : c->GetLeft()) == side && SpansY(c, y))
                return c;
    return nullptr;
}

// Gives the table of the first or last part of a divided table, or null if the part or its frame
// is missing.
CTable* PartOf(CKivDoc* document, KVFrame* part, bool last)
{
    KVFrame* frame = part ? (last ? GetLastTablePart(document, part) : GetFirstTablePart(document, part)) : nullptr;
    return frame ? GetFrameTable(frame) : nullptr;
}
}  // namespace

// Ends a cell selection, then puts the caret at position 0 of the cell's first line. Returns 0
// without moving the caret if the cell has no frame or no line.
int KVTableEditor::SetCaretToCell(CTableCell* cell)
{
    if (m_selectionState == 1)
        CancelCellSelection(nullptr);
    KVLine* line = cell && cell->m_pFrame ? cell->m_pFrame->GetFirstLine() : nullptr;
    if (!line)
        return 0;
    // The editor is attached to the cell's frame before the caret gets a line inside that frame;
    // the active cell and the caret's look follow.
    AttachToCellFrame(cell->m_pFrame);
    TableSetCaretPos(GetCaret(), line, 0, caret_mode::kCaret, TRUE, FALSE);
    SetActiveCell(cell);
    ShowCaretForMode();
    return 1;
}

// The jumps end here. A target that is a later piece of a cut cell is followed back to its first
// piece, so the caret may land in an earlier part. A null target gives 0.
int KVTableEditor::JumpToCell(CTableCell* target)
{
    CKivDoc* document = GetDocument();
    for (int guard = 0; target && target->GetPieceState() >= cell_piece::kMiddle && guard < 10000; ++guard) {
        CTableCell* previous = GetPrevCellPiece(document, target);
        if (!previous)
            break;
        target = previous;
    }
    return target ? SetCaretToCell(target) : 0;
}

int KVTableEditor::MoveToRowStart(CTableCell* cell)
{
    const KVFrame* frame = cell ? cell->GetTableFrame() : nullptr;
    if (!frame || !cell->m_pRow || cell->GetLeft() == frame->m_rect.left)
        return 0;
    CTableCell* first = cell->m_pRow->m_pFirstCell;
    // The row's own first cell need not touch the frame. With the frame's left at 0 and a tall
    // cell from the row above covering 0 to 100, this row starts at 100; the search at the row's
    // top then finds the tall cell.
    CTableCell* target = first && first->GetLeft() == frame->m_rect.left
                             ? first
                             : FindCellOnSide(cell->GetTable(), frame->m_rect.left, first ? first->GetTop() : cell->GetTop(), false);
    return JumpToCell(target);
}

int KVTableEditor::MoveToRowEnd(CTableCell* cell)
{
    const KVFrame* frame = cell ? cell->GetTableFrame() : nullptr;
    if (!frame || !cell->m_pRow || cell->GetRight() == frame->m_rect.right)
        return 0;
    CTableCell* first = cell->m_pRow->m_pFirstCell;
    CTableCell* last = cell->m_pRow->GetLastCell();
    // Mirrors MoveToRowStart on the right side. The height searched at is still the top of the
    // row's first cell, which stands for the top of the row.
    CTableCell* target = last && last->GetRight() == frame->m_rect.right
                             ? last
                             : FindCellOnSide(cell->GetTable(), frame->m_rect.right, first ? first->GetTop() : cell->GetTop(), true);
    return JumpToCell(target);
}

int KVTableEditor::MoveToTableTop(CTableCell* cell)
{
    KVFrame* frame = cell ? cell->GetTableFrame() : nullptr;
    CTable* first = frame ? PartOf(GetDocument(), frame, false) : nullptr;
    if (!first || !first->m_pFirstRow || !first->m_pOwnerFrame || cell->m_pRow == first->m_pFirstRow)
        return 0;
    // Parts may lie at different places, so x is carried over relative to the frames. A cell at
    // 350 in a frame starting at 300, with the first part starting at 100, gives 350 - 300 + 100 =
    // 150.
    const LONG x = cell->GetLeft() - frame->m_rect.left + first->m_pOwnerFrame->m_rect.left;
    for (CTableCell* c = first->m_pFirstRow->m_pFirstCell; c; c = c->m_pNext)
        if (SpansX(c, x))
            return JumpToCell(c);
    return 0;
}

int KVTableEditor::MoveToTableBottom(CTableCell* cell)
{
    KVFrame* frame = cell ? cell->GetTableFrame() : nullptr;
    CTable* last = frame ? PartOf(GetDocument(), frame, true) : nullptr;
    const KVFrame* lastFrame = last ? last->m_pOwnerFrame : nullptr;
    // Nothing to do if the cell already ends at the bottom of the last part. The same bottom value
    // in another part does not count, hence the check of the table.
    if (!lastFrame || (cell->GetTable() == last && cell->GetBottom() == lastFrame->m_rect.bottom))
        return 0;
    const LONG x = cell->GetLeft() - frame->m_rect.left + lastFrame->m_rect.left;
    // The search climbs from the last row because the cell that touches the bottom over x may be a
    // tall one belonging to an earlier row.
    for (CTableRow* row = last->GetLastRow(); row; row = row->m_pPrev)
        for (CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext)
            if (c->GetBottom() == lastFrame->m_rect.bottom && SpansX(c, x))
                return JumpToCell(c);
    return 0;
}
