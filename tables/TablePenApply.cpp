// A finished stroke of the table pen applied to its table: a line drawn along an edge restyles
// it, across a cell divides the cell, along a diagonal adds it; erased, an edge joins the two
// cells it separated (an outer edge only loses its line) and a diagonal goes.
#include <algorithm>
#include <memory>
#include <vector>

#include "app/KVSystemEnv.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableCommandSupport.h"
#include "tables/TablePenStroke.h"
#include "undo/KVUndoManager.h"
#include "undo/KVUndoTablePen.h"

using namespace pen_stroke;
using namespace table_commands;

namespace {
constexpr LONG kEdgeReach = 60;

const KVBorderLineInfo& PenLine() { return g_systemEnv.m_tableLine; }

bool SameRows(const CRect& a, const CRect& b) { return a.top == b.top && a.bottom == b.bottom; }

// The cell of the table whose right edge (toRight false) or left edge meets the cell's, with
// the same top and bottom.
CTableCell* SideNeighbour(CTable* table, const CTableCell* cell, bool toRight)
{
    const CRect r = cell->GetRect();
    for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext) {
            const CRect o = c->GetRect();
            if (c != cell && SameRows(o, r) && (toRight ? o.left == r.right : o.right == r.left))
                return c;
        }
    return nullptr;
}

// The cell with the same left and right whose bottom (below false) or top meets the cell's.
CTableCell* StackNeighbour(CTable* table, const CTableCell* cell, bool below)
{
    const CRect r = cell->GetRect();
    for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext) {
            const CRect o = c->GetRect();
            if (c != cell && o.left == r.left && o.right == r.right && (below ? o.top == r.bottom : o.bottom == r.top))
                return c;
        }
    return nullptr;
}

std::vector<CTableCell*> CellsOf(CTable* table)
{
    std::vector<CTableCell*> cells;
    for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext)
            cells.push_back(c);
    return cells;
}

bool Absorbed(const KVTablePenStroke* stroke, const CTableCell* cell)
{
    for (INT_PTR i = 0; i < stroke->m_absorbedCells.GetSize(); ++i)
        if (stroke->m_absorbedCells[i] == cell)
            return true;
    return false;
}

int ApplyDiagonal(KVTableEditor& editor, KVTablePenStroke* stroke)
{
    CKivDoc* document = editor.GetDocument();
    CTableCell* cell = stroke->m_pStartCell;
    std::unique_ptr<KVUndoPenStroke> record;
    if (UndoRecording(document)) {
        record.reset(CreatePenStrokeUndo(document->GetUndoManager(), &editor, stroke));
        PushOrClear(document, record, kUndoPenStrokeCode);
    }
    KVCellDiagonalInfo diagonals;
    InitCellDiagonals(&diagonals);
    if (cell->m_pDiagonals)
        diagonals = *cell->m_pDiagonals;
    const bool forward = stroke->m_kind == kForwardDiagonal;
    const LONG old = diagonals.kind;
    if (stroke->m_mode != kErase) {
        if (old == diagonal_kind::kNone)
            diagonals.kind = forward ? diagonal_kind::kForward : diagonal_kind::kReverse;
        else if (old != (forward ? diagonal_kind::kForward : diagonal_kind::kReverse))
            diagonals.kind = diagonal_kind::kBoth;
        (forward ? diagonals.forward : diagonals.reverse) = PenLine();
    } else if (old == diagonal_kind::kBoth) {
        diagonals.kind = forward ? diagonal_kind::kReverse : diagonal_kind::kForward;
    } else {
        diagonals.kind = diagonal_kind::kNone;
    }
    cell->SetDiagonals(&diagonals);
    cell->Invalidate(editor.GetViewContext());
    return 1;
}

// A vertical line drawn at x from y0 to y1: cells it crosses are divided, edges it lies on
// take the pen's line.
int DivideVertical(KVTableEditor& editor, CTable* table, KVTablePenStroke* stroke, std::vector<CTableCell*>& created)
{
    const LONG x = stroke->m_startX;
    bool changed = false;
    for (CTableCell* cell : CellsOf(table)) {
        const CRect r = cell->GetRect();
        if (r.top < stroke->m_startY || r.bottom > stroke->m_endY)
            continue;
        if (std::abs(x - r.left) <= kEdgeReach) {
            cell->m_borders.Line(KVCellBorders::kLeft) = PenLine();
            if (CTableCell* left = SideNeighbour(table, cell, false))
                left->m_borders.Line(KVCellBorders::kRight) = PenLine();
            cell->Invalidate(editor.GetViewContext());
            changed = true;
        } else if (std::abs(r.right - x) <= kEdgeReach) {
            cell->m_borders.Line(KVCellBorders::kRight) = PenLine();
            if (CTableCell* right = SideNeighbour(table, cell, true))
                right->m_borders.Line(KVCellBorders::kLeft) = PenLine();
            cell->Invalidate(editor.GetViewContext());
            changed = true;
        } else if (x > r.left && x < r.right) {
            auto* piece = new CTableCell(cell->m_pRow);
            piece->CopyFrom(editor.GetDocument(), cell, TRUE);
            CRect right = r;
            right.left = x;
            SetCellRect(piece, right);
            CRect left = r;
            left.right = x;
            SetCellRect(cell, left);
            cell->InsertAfter(piece);
            if (piece->m_pFrame)
                piece->m_pFrame->m_pCell = piece;
            editor.AddCellToRelayoutList(cell);
            editor.AddCellToRelayoutList(piece);
            created.push_back(piece);
            changed = true;
        }
    }
    return changed ? 1 : 0;
}

// The absorbed cell's text goes to the end of the kept cell's; the kept cell's lone empty
// paragraph goes first.
void MergeTwoCells(KVTableEditor& editor, CTableCell* kept, CTableCell* absorbed, KVUndoPenStroke* record)
{
    const CRect k = kept->GetRect(), a = absorbed->GetRect();
    CRect merged = k;
    if (a.top == k.top) {
        merged.right = a.right;
        kept->m_borders.Line(KVCellBorders::kRight) = absorbed->m_borders.Line(KVCellBorders::kRight);
    } else {
        merged.bottom = a.bottom;
        kept->m_minHeight = a.bottom - k.top;
        kept->m_borders.Line(KVCellBorders::kBottom) = absorbed->m_borders.Line(KVCellBorders::kBottom);
    }
    SetCellRect(kept, merged);
    std::unique_ptr<KVUndoPenSplitItem> item;
    if (record) {
        item = std::make_unique<KVUndoPenSplitItem>();
        editor.GetCellCoord(&item->keptCell, kept);
        editor.GetCellCoord(&item->mergedCell, absorbed);
        item->cell = absorbed;
    }
    CKivDoc* document = editor.GetDocument();
    for (CTableCell* cell : {kept, absorbed}) {
        cell->m_pFrame->PrepareContent();
        if (cell->m_pFrame->GetLineList() && cell->m_pFrame->GetLineList()->IsEmpty())
            document->InitFrameLines(cell->m_pFrame, FALSE);
    }
    KVLineList* from = absorbed->m_pFrame->GetLineList();
    KVLineList* to = kept->m_pFrame->GetLineList();
    const bool moves = from && to && !(from->GetCount() == 1 && from->GetHead()->GetNodeCount() <= 1);
    if (moves) {
        if (to->GetCount() == 1 && to->GetHead()->GetNodeCount() == 1) {
            KVLine* empty = to->GetHead();
            to->Unlink(empty);
            if (item) {
                item->droppedLine = empty;
                item->dropFlag = 1;
            } else {
                delete empty;
            }
        }
        if (item)
            item->firstLine = to->GetCount();
        to->AppendList(*from);
    }
    if (item)
        record->m_mergedCells.push_back(std::move(item));
}

bool EraseVertical(KVTableEditor& editor, CTable* table, KVTablePenStroke* stroke, KVUndoPenStroke* record)
{
    const LONG x = stroke->m_startX;
    const LONG frameLeft = table->GetFrameRect().left, frameRight = table->GetFrameRect().right;
    bool changed = false;
    for (CTableCell* cell : CellsOf(table)) {
        if (Absorbed(stroke, cell))
            continue;
        const CRect r = cell->GetRect();
        const bool within = r.top >= stroke->m_startY && r.bottom <= stroke->m_endY;
        if (within && r.left == x) {
            CTableCell* left = x != frameLeft ? SideNeighbour(table, cell, false) : nullptr;
            if (left && !Absorbed(stroke, left)) {
                MergeTwoCells(editor, left, cell, record);
                editor.AddCellToRelayoutList(left);
                stroke->m_absorbedCells.Add(cell);
            } else {
                cell->m_borders.Line(KVCellBorders::kLeft).width = 0;
            }
            changed = true;
        } else if (within && r.right == x) {
            CTableCell* right = x != frameRight ? SideNeighbour(table, cell, true) : nullptr;
            if (right && !Absorbed(stroke, right)) {
                MergeTwoCells(editor, cell, right, record);
                editor.AddCellToRelayoutList(cell);
                stroke->m_absorbedCells.Add(right);
            } else {
                cell->m_borders.Line(KVCellBorders::kRight).width = 0;
            }
            changed = true;
        } else if (!within && r.top <= stroke->m_startY && r.bottom >= stroke->m_endY && r.right == x) {
            cell->m_borders.Line(KVCellBorders::kRight).width = 0;
            changed = true;
        }
    }
    return changed;
}

bool EraseHorizontal(KVTableEditor& editor, CTable* table, KVTablePenStroke* stroke, KVUndoPenStroke* record)
{
    const LONG y = stroke->m_startY;
    const LONG frameTop = table->GetFrameRect().top, frameBottom = table->GetFrameRect().bottom;
    bool changed = false;
    for (CTableCell* cell : CellsOf(table)) {
        if (Absorbed(stroke, cell))
            continue;
        const CRect r = cell->GetRect();
        if (r.left < stroke->m_startX || r.right > stroke->m_endX)
            continue;
        const int piece = cell->GetPieceState();
        if (r.top == y) {
            CTableCell* above = y != frameTop || piece != cell_piece::kWhole ? StackNeighbour(table, cell, false) : nullptr;
            if (above && !Absorbed(stroke, above)) {
                MergeTwoCells(editor, above, cell, record);
                editor.AddCellToRelayoutList(above);
                stroke->m_absorbedCells.Add(cell);
            } else {
                cell->m_borders.Line(KVCellBorders::kTop).width = 0;
            }
            changed = true;
        } else if (r.bottom == y) {
            const bool continues = piece == cell_piece::kFirst || piece == cell_piece::kMiddle;
            CTableCell* below = y != frameBottom || continues ? StackNeighbour(table, cell, true) : nullptr;
            if (below && !Absorbed(stroke, below)) {
                MergeTwoCells(editor, cell, below, record);
                editor.AddCellToRelayoutList(cell);
                stroke->m_absorbedCells.Add(below);
            } else {
                cell->m_borders.Line(KVCellBorders::kBottom).width = 0;
            }
            changed = true;
        }
    }
    return changed;
}

// The absorbed cells leave their rows; rows left empty leave the table (the record keeps both).
void TakeOutAbsorbed(KVTableEditor& editor, CTable* table, KVTablePenStroke* stroke, KVUndoPenStroke* record)
{
    std::vector<CTableRow*> emptied;
    for (INT_PTR i = 0; i < stroke->m_absorbedCells.GetSize(); ++i) {
        auto* cell = static_cast<CTableCell*>(stroke->m_absorbedCells[i]);
        CTableRow* row = cell->m_pRow;
        row->RemoveCell(cell);
        if (!row->m_pFirstCell && std::find(emptied.begin(), emptied.end(), row) == emptied.end())
            emptied.push_back(row);
        if (!record)
            delete cell;
    }
    stroke->m_absorbedCells.RemoveAll();
    for (CTableRow* row : emptied) {
        if (record) {
            record->m_removedRowIndexes.push_back(editor.GetRowIndex(row));
            record->m_removedRows.push_back(row);
        }
        table->RemoveRow(row);
        if (!record)
            delete row;
    }
}

// The row boundary strictly below y (relative to the table's top) and its index; -1 when none.
int BoundaryAbove(const KVTableEditor& editor, LONG y, bool exact)
{
    const auto& rows = editor.GetRowBoundaries();
    for (INT_PTR i = 0; i + 1 < rows.GetSize(); ++i)
        if (exact ? rows[i] == y : rows[i] < y && y < rows[i + 1])
            return static_cast<int>(i);
    return -1;
}
}  // namespace

void KVTableEditor::ApplyPenStroke(KVTablePenStroke* stroke, CDC* dc)
{
    if (!stroke || !dc || !stroke->m_pStartCell)
        return;
    CKivDoc* document = GetDocument();
    CTable* table = stroke->m_pStartCell->GetTable();
    if (!document || !table || !table->m_pOwnerFrame || !SetCurrentTable(table->m_tableId, table->m_pOwnerFrame))
        return;
    if (stroke->m_kind == kNothing)
        return;
    m_relayoutCells.RemoveAll();
    if (stroke->m_kind == kForwardDiagonal || stroke->m_kind == kReverseDiagonal) {
        ApplyDiagonal(*this, stroke);
    } else {
        if (!table->CheckNoFixedCells(stroke))
            return;
        if (stroke->m_kind == kHorizontal)
            for (CTableCell* c = stroke->m_pStartCell; c; c = c->m_pNext) {
                if (c->GetPieceState() == cell_piece::kMiddle || c->GetPieceState() == cell_piece::kLast)
                    return;
                if (c == stroke->m_pEndCell)
                    break;
            }
        if (!JoinTableParts(table, nullptr))
            return;
        const LONG tableTop = table->GetFrameRect().top;
        if (stroke->m_mode != kErase) {
            if (stroke->m_kind != kVertical)
                return;  // a horizontal division with its text split is not offered yet
            std::unique_ptr<KVUndoPenDivide> record;
            if (UndoRecording(document)) {
                record.reset(CreatePenDivideUndo(document->GetUndoManager(), this, table->GetFirstCell()));
                if (record)
                    record->m_counterBefore = document->m_frameCounter;
                else
                    document->GetUndoManager()->Clear();
            }
            std::vector<CTableCell*> created;
            if (!DivideVertical(*this, table, stroke, created))
                return;
            if (record) {
                AddPenDivideCellsToUndo(record.get(), this, created, {});
                record->m_counterAfter = document->m_frameCounter;
                PushOrClear(document, record, kUndoPenDivideCode);
            }
        } else {
            stroke->m_pStartCell = stroke->m_pStartCell->m_pRow ? stroke->m_pStartCell->m_pRow->m_pFirstCell
                                                                : stroke->m_pStartCell;
            std::unique_ptr<KVUndoPenStroke> record;
            if (UndoRecording(document)) {
                record.reset(CreatePenStrokeUndo(document->GetUndoManager(), this, stroke));
                if (!record)
                    document->GetUndoManager()->Clear();
            }
            const bool changed = stroke->m_kind == kVertical ? EraseVertical(*this, table, stroke, record.get())
                                                             : EraseHorizontal(*this, table, stroke, record.get());
            if (!changed)
                return;
            TakeOutAbsorbed(*this, table, stroke, record.get());
            // An erased boundary inside the title rows takes one title row away.
            if (stroke->m_kind == kHorizontal && table->m_titleRowCount > 0) {
                const int boundary = BoundaryAbove(*this, stroke->m_startY - tableTop, true);
                if (boundary >= 0 && boundary < table->m_titleRowCount) {
                    if (record)
                        record->m_titleRows = table->m_titleRowCount;
                    --table->m_titleRowCount;
                }
            }
            if (record)
                PushOrClear(document, record, kUndoPenStrokeCode);
        }
    }
    if (m_relayoutCells.GetSize() == 0)
        TableRelayoutParts(document, table->m_pOwnerFrame, 0);
    else
        RelayoutTouchedCells(1);
    BuildGridLines(1);
    document->SetModifiedFlag(TRUE);
}
