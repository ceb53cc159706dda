// A finished stroke of the table pen applied to its table: a line drawn along an edge restyles
// it, across a cell divides the cell, along a diagonal adds it; erased, an edge joins the two
// cells it separated (an outer edge only loses its line) and a diagonal goes.
#include <algorithm>
#include <memory>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSystemEnv.h"
#include "docmodel/KVUndoManager.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/KVUndoTablePen.h"
#include "tables/TableCommandSupport.h"
#include "tables/TablePenStroke.h"

using namespace pen_stroke;
using namespace table_commands;

namespace {
// Distance, inclusive, at which a drawn line counts as lying on an edge. With a wide cell starting
// at 1000, a line at 1060 restyles the left edge and one at 1061 divides the cell. Joining and
// erasing compare exact coordinates instead.
constexpr LONG kEdgeReach = 60;

const KVBorderLineInfo& PenLine() { return g_systemEnv.m_tableLine; }

bool SameRows(const CRect& a, const CRect& b) { return a.top == b.top && a.bottom == b.bottom; }

// The cell of the table whose right edge (toRight false) or left edge meets the cell's, with
// the same top and bottom.
CTableCell* SideNeighbour(CTable* table, const CTableCell* cell, bool toRight)
{
    // The shared edge, top and bottom must all match exactly. A cell spanning 0 to 1000 is no
    // neighbour of one spanning 0 to 500, and null then tells the caller to treat one side only.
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

// A copy of the cell pointers, taken before a loop starts. The divide loops link new pieces into
// the rows as they run, and the copy keeps those pieces from being visited in turn.
std::vector<CTableCell*> CellsOf(CTable* table)
{
    std::vector<CTableCell*> cells;
    for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext)
            cells.push_back(c);
    return cells;
}

// Absorbed cells stay linked in their rows with their old rectangles until TakeOutAbsorbed runs,
// so the erase loops and neighbour searches still meet them.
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
        // The record is made and pushed while the cell still has its old diagonals.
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
        // Drawing adds a direction to what is there: none plus forward gives forward, reverse plus
        // forward gives both, forward plus forward stays forward. The drawn direction takes the
        // pen's line and the other keeps its own.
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
        // A cell takes part only if the stroke covers its full height: a stroke from 0 to 900
        // passes by a cell of 0 to 1000.
        if (r.top < stroke->m_startY || r.bottom > stroke->m_endY)
            continue;
        // The edge tests come before the division, so a line close to an edge cannot cut off a
        // strip of 60 or less.
        if (std::abs(x - r.left) <= kEdgeReach) {
            cell->m_borders.Line(KVCellBorders::kLeft) = PenLine();
            // Each neighbour stores its own line for the shared edge, so both must be set to
            // agree.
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
            // The new cell starts as a copy and becomes the right part: 1000 to 3000 cut at 1800
            // leaves 1000 to 1800 in the old cell and gives 1800 to 3000 to the piece.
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
    // Restyling alone counts as a change; zero makes ApplyPenStroke stop before it pushes an undo
    // entry.
    return changed ? 1 : 0;
}

// The absorbed cell's text goes to the end of the kept cell's; the kept cell's lone empty
// paragraph goes first.
void MergeTwoCells(KVTableEditor& editor, CTableCell* kept, CTableCell* absorbed, KVUndoPenStroke* record)
{
    // Callers pass the left or upper cell as kept. Equal tops mean the two stand side by side and
    // the kept cell grows to the right; otherwise it grows downwards.
    const CRect k = kept->GetRect(), a = absorbed->GetRect();
    CRect merged = k;
    if (a.top == k.top) {
        merged.right = a.right;
        // The kept cell's own right border was the erased edge, so it takes over the absorbed
        // cell's outer one.
        kept->m_borders.Line(KVCellBorders::kRight) = absorbed->m_borders.Line(KVCellBorders::kRight);
    } else {
        merged.bottom = a.bottom;
        // The minimum must span both cells: 0 to 500 joined with 500 to 1200 gives 1200.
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
        // Both cells must have a frame. Empty line lists are filled first, because the tests below
        // read the head line.
        cell->m_pFrame->PrepareContent();
        if (cell->m_pFrame->GetLineList() && cell->m_pFrame->GetLineList()->IsEmpty())
            document->InitFrameLines(cell->m_pFrame, FALSE);
    }
    KVLineList* from = absorbed->m_pFrame->GetLineList();
    KVLineList* to = kept->m_pFrame->GetLineList();
    // A single line with at most one node counts as no text: it stays with the absorbed cell and
    // the kept cell's lines are left alone.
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
        // Counted after the drop and before the append, so it is the index of the first line that
        // came over: 3 for a kept cell of three lines, 0 when its lone empty line was dropped.
        if (item)
            item->firstLine = to->GetCount();
        to->AppendList(*from);
    }
    if (item)
        record->m_mergedCells.push_back(std::move(item));
}

// The text of a divided cell split at y (page twips): the lines below y move to the new cell,
// the last line that stays ends its paragraph. The entry says whether a mark was added and how
// many lines stayed (0: nothing moved).
KVUndoPenTextMove SplitTextAt(CKivDoc* document, CTableCell* cell, CTableCell* piece, LONG y)
{
    KVUndoPenTextMove move;
    KVFrame* frame = cell->m_pFrame;
    KVLineList* lines = frame ? frame->GetLineList() : nullptr;
    KVLineList* to = piece->m_pFrame ? piece->m_pFrame->GetLineList() : nullptr;
    if (!lines || lines->IsEmpty() || !to)
        return move;
    // The cell still has its undivided rectangle here; DivideHorizontal resizes it after this
    // call.
    TableReflowFrame(document, frame);
    // Page y 5000 in a frame whose top is 4500 becomes 500, comparable with the line positions.
    const LONG at = y - frame->m_rect.top;
    int index = 0, split = -1;
    LONG previous = -1;
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line), ++index) {
        if (line->m_position < 0)
            return move;
        KVLine* next = lines->GetNext(line);
        // A line's reach includes three fifths of the next line's gap. With three lines at 0, 240
        // and 480 and gaps of 240, the first reaches 240 + 144 = 384 and the second 624, so a cut
        // at 500 picks index 1.
        LONG reach = line->m_position + document->GetLineGap(line, FALSE);
        if (next)
            reach += document->GetLineGap(next, FALSE) * 3 / 5;
        if (reach >= at && previous < at) {
            split = index;
            break;
        }
        previous = reach;
    }
    // Either no line reaches the cut or the one found is the list's last, so no text moves.
    if (split < 0 || split + 1 >= lines->GetCount())
        return move;
    int passed = 0;
    KVLine* last = lines->GetAt(split + 1, &passed);
    if (!last || !lines->GetNext(last))
        return move;
    const KVCharNode* end = last->GetLastNode();
    // The text above the cut must end its own paragraph. If there is no line feed, one is added
    // with the last node's attributes, and markFlag tells it from one that was already there.
    if (!end || !end->IsLineFeed()) {
        KVCharNode mark;
        mark.kind = node_kind::kText;
        mark.attIndex = end ? end->attIndex : 0;
        mark.value = 10;
        last->InsertNode(last->GetNodeCount(), mark);
        move.markFlag = 1;
    }
    move.keptLines = split + 1;
    // The piece's own lines go first, so that its list holds nothing but the text from below the
    // cut.
    to->DeleteAll();
    for (KVLine* line = lines->GetNext(last); line;) {
        KVLine* next = lines->GetNext(line);
        lines->Unlink(line);
        to->AddTail(line);
        line = next;
    }
    return move;
}

// A horizontal line drawn at y from x0 to x1: cells it crosses are divided (their text split
// at the line), edges it lies on take the pen's line. A new cell joins the row that starts at y
// or a new row.
int DivideHorizontal(KVTableEditor& editor, CTable* table, KVTablePenStroke* stroke, std::vector<CTableCell*>& created,
                     std::vector<CTableRow*>& rows, std::vector<KVUndoPenTextMove>& moves)
{
    const LONG y = stroke->m_startY;
    CKivDoc* document = editor.GetDocument();
    bool changed = false;
    for (CTableCell* cell : CellsOf(table)) {
        const CRect r = cell->GetRect();
        if (r.left < stroke->m_startX || r.right > stroke->m_endX)
            continue;
        if (std::abs(y - r.top) <= kEdgeReach) {
            cell->m_borders.Line(KVCellBorders::kTop) = PenLine();
            if (CTableCell* above = StackNeighbour(table, cell, false))
                above->m_borders.Line(KVCellBorders::kBottom) = PenLine();
            cell->Invalidate(editor.GetViewContext());
            changed = true;
        } else if (std::abs(r.bottom - y) <= kEdgeReach) {
            cell->m_borders.Line(KVCellBorders::kBottom) = PenLine();
            if (CTableCell* below = StackNeighbour(table, cell, true))
                below->m_borders.Line(KVCellBorders::kTop) = PenLine();
            cell->Invalidate(editor.GetViewContext());
            changed = true;
        } else if (y > r.top && y < r.bottom) {
            auto* piece = new CTableCell(cell->m_pRow);
            piece->CopyFrom(document, cell, TRUE);
            if (piece->m_pFrame) {
                piece->m_pFrame->m_pCell = piece;
                // The piece needs a line list before the text is split, because SplitTextAt moves
                // nothing into a cell without one. Its final rectangle is set afterwards.
                piece->m_pFrame->SetRect(r, TRUE);
                piece->m_pFrame->PrepareContent();
                if (!piece->m_pFrame->GetFirstLine())
                    document->InitFrameLines(piece->m_pFrame, FALSE);
            }
            // One entry per divided cell, even when no text moved, so moves and created stay in
            // step by index; ApplyPenStroke relies on that when it reorders them.
            moves.push_back(SplitTextAt(document, cell, piece, y));
            SetCellRect(piece, CRect(r.left, y, r.right, r.bottom));
            SetCellRect(cell, CRect(r.left, r.top, r.right, y));
            cell->m_minHeight = y - r.top;
            piece->m_minHeight = r.bottom - y;
            // The upper half keeps the link to earlier parts and the lower half the one to later
            // parts. A first piece becomes a whole cell above a new first piece; a last piece
            // stays last above a whole cell.
            switch (cell->GetPieceState()) {
            case cell_piece::kFirst: cell->SetPieceState(cell_piece::kWhole); piece->SetPieceState(cell_piece::kFirst); break;
            case cell_piece::kMiddle: cell->SetPieceState(cell_piece::kLast); piece->SetPieceState(cell_piece::kFirst); break;
            case cell_piece::kLast: piece->SetPieceState(cell_piece::kWhole); break;
            default: piece->SetPieceState(cell_piece::kWhole); break;
            }
            editor.AddCellToRelayoutList(cell);
            editor.AddCellToRelayoutList(piece);
            // The row that starts at y takes the new cell by its left edge, else a new row.
            CTableRow* target = nullptr;
            // Ends as the last row that starts above y, after which a new row is placed. Rows
            // without cells have no top to compare and are passed over.
            CTableRow* lastAbove = nullptr;
            for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext) {
                if (!row->m_pFirstCell)
                    continue;
                if (row->m_pFirstCell->GetTop() == y)
                    target = row;
                else if (row->m_pFirstCell->GetTop() < y)
                    lastAbove = row;
            }
            if (target) {
                CTableCell* at = target->m_pFirstCell;
                // Stops at the first cell not left of the piece, which keeps the row ordered by
                // left edge.
                while (at && at->GetLeft() < r.left)
                    at = at->m_pNext;
                piece->m_pRow = target;
                if (at)
                    at->InsertBefore(piece);
                else
                    target->AppendCell(piece);
            } else {
                // The row's first cell starts at y, so the next cells divided by this stroke find
                // it as their target and join it.
                auto* row = new CTableRow(table, 0);
                piece->m_pRow = row;
                row->AppendCell(piece);
                if (lastAbove)
                    lastAbove->InsertAfter(row);
                else
                    table->SetFirstRow(row);
                rows.push_back(row);
            }
            created.push_back(piece);
            changed = true;
        }
    }
    return changed ? 1 : 0;
}

// Joins the cells on both sides of x, or removes the line where there is no partner. The left cell
// survives whichever of the two the loop meets first; the absorbed one is merely noted in the
// stroke until the loop is over.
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
                // At the table's outer edge, or without a partner still available, the edge stays
                // in place and only its line goes.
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
            // The stroke lies within the height of a taller cell, such as 200 to 800 beside 0 to
            // 1000. Nothing is joined, and the cell's whole right line goes.
            cell->m_borders.Line(KVCellBorders::kRight).width = 0;
            changed = true;
        }
    }
    return changed;
}

// The upper cell of a pair survives here. A cell must be covered across its full width to take
// part.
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
            // At the frame's top a whole cell has nothing above it and no search is made; a piece
            // of a cut cell is searched for a neighbour even there.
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
            // A first or middle piece continues further down, so the frame's bottom is no outer
            // edge for it.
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
        // With a record, its item still points to the cell, so the cell must live on; without one
        // it is freed here.
        if (!record)
            delete cell;
    }
    stroke->m_absorbedCells.RemoveAll();
    for (CTableRow* row : emptied) {
        if (record) {
            // The index must be read while the row is still in the table. Rows removed earlier in
            // this loop are already gone by then, so it describes the table at this removal.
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
    // The last boundary is left out, as no row starts there. For 0, 500 and 1200, an exact 500
    // gives 1 and an exact 1200 gives -1; without exact, 700 gives 1.
    for (INT_PTR i = 0; i + 1 < rows.GetSize(); ++i)
        if (exact ? rows[i] == y : rows[i] < y && y < rows[i + 1])
            return static_cast<int>(i);
    return -1;
}
}  // namespace

// The order matters: the table becomes current, its parts are joined, the undo record is made, the
// cells change, and layout and grid follow. Diagonals need no joining and skip the checks that
// guard it.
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
    // Entries left from an earlier action would otherwise be laid out along with this one's.
    m_relayoutCells.RemoveAll();
    if (stroke->m_kind == kForwardDiagonal || stroke->m_kind == kReverseDiagonal) {
        ApplyDiagonal(*this, stroke);
    } else {
        if (!table->CheckNoFixedCells(stroke))
            return;
        if (stroke->m_kind == kHorizontal)
            for (CTableCell* c = stroke->m_pStartCell; c; c = c->m_pNext) {
                // Refused when a cell from the start to the end cell continues from an earlier
                // part. If the end cell is not in this row, the walk runs to the row's end.
                if (c->GetPieceState() == cell_piece::kMiddle || c->GetPieceState() == cell_piece::kLast)
                    return;
                if (c == stroke->m_pEndCell)
                    break;
            }
        if (!JoinTableParts(table, nullptr))
            return;
        const LONG tableTop = table->GetFrameRect().top;
        if (stroke->m_mode != kErase) {
            std::unique_ptr<KVUndoPenDivide> record;
            if (UndoRecording(document)) {
                record.reset(CreatePenDivideUndo(document->GetUndoManager(), this, table->GetFirstCell()));
                // Without a record the division cannot be undone and older entries would no longer
                // fit the table, so the history is cleared.
                if (record)
                    record->m_counterBefore = document->m_frameCounter;
                else
                    document->GetUndoManager()->Clear();
            }
            std::vector<CTableCell*> created;
            std::vector<CTableRow*> rows;
            std::vector<KVUndoPenTextMove> moves;
            if (stroke->m_kind == kVertical ? !DivideVertical(*this, table, stroke, created)
                                            : !DivideHorizontal(*this, table, stroke, created, rows, moves))
                return;
            // A division inside the title rows makes one title row more.
            if (!rows.empty() && table->m_titleRowCount > 0 && GetRowIndex(rows.front()) <= table->m_titleRowCount) {
                if (record)
                    record->m_titleRows = table->m_titleRowCount;
                // With rows counted from 0 and two title rows, dividing the second puts the new
                // row at 2 and gives three title rows; a new row at 3 leaves the count alone.
                ++table->m_titleRowCount;
            }
            if (record) {
                // The created cells in their order on the grid, each with its text move.
                std::vector<std::pair<KVCellCoord, size_t>> order;
                // The index into created travels with each coordinate, because sorting would
                // otherwise lose the pairing with moves.
                for (size_t i = 0; i < created.size(); ++i) {
                    KVCellCoord c;
                    GetCellCoord(&c, created[i]);
                    order.push_back({c, i});
                }
                std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
                    return a.first.m_row != b.first.m_row ? a.first.m_row < b.first.m_row
                                                          : a.first.m_column < b.first.m_column;
                });
                std::vector<CTableCell*> sorted;
                for (const auto& [coord, i] : order) {
                    sorted.push_back(created[i]);
                    if (i < moves.size())
                        record->m_textMoves.push_back(moves[i]);
                }
                std::sort(rows.begin(), rows.end(),
                          [&](const CTableRow* a, const CTableRow* b) { return GetRowIndex(a) < GetRowIndex(b); });
                AddPenDivideCellsToUndo(record.get(), this, sorted, rows);
                record->m_counterAfter = document->m_frameCounter;
                PushOrClear(document, record, kUndoPenDivideCode);
            }
        } else {
            // The start cell moves to the head of its row before the undo record is built from the
            // stroke.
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
            // The erase loops hold plain cell pointers, so cells may be unlinked and deleted only
            // once they have ended.
            TakeOutAbsorbed(*this, table, stroke, record.get());
            // An erased boundary inside the title rows takes one title row away.
            if (stroke->m_kind == kHorizontal && table->m_titleRowCount > 0) {
                // Row boundaries count from the table's top, hence the subtraction. With two title
                // rows, erasing boundary 1 between them leaves one; boundary 2 below them fails
                // the next test and the count stays.
                const int boundary = BoundaryAbove(*this, stroke->m_startY - tableTop, true);
                if (boundary >= 0 && boundary < table->m_titleRowCount) {
                    if (record)
                        record->m_titleRows = table->m_titleRowCount;
                    --table->m_titleRowCount;
                }
            }
            // Pushed last, when the joined cells, removed rows and old title count are in it.
            if (record)
                PushOrClear(document, record, kUndoPenStrokeCode);
        }
    }
    // Restyled edges, removed lines and diagonals put nothing on the list, and then the layout
    // goes by the table's frame. Divided and joined cells are listed and drive the layout
    // themselves.
    if (m_relayoutCells.GetSize() == 0)
        TableRelayoutParts(document, table->m_pOwnerFrame, 0);
    else
        RelayoutTouchedCells(1);
    BuildGridLines(1);
    document->SetModifiedFlag(TRUE);
}
