// Dividing every selected cell (or the caret's cell) into equal rows and columns. A cell that
// covers several grid rows is divided along the grid; a cell too narrow or too low for the
// pieces widens or heightens the table first. A division cannot be undone: it empties the
// history.
#include <algorithm>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableCommandChoosers.h"
#include "tables/TableCommandSupport.h"

namespace {
// OnDivideCells divides the cell height by this value too, so it also limits the number of rows
// for a cell that covers one grid row.
constexpr LONG kNarrowestColumn = 120;
// Starting value of both minima in MeasureDivideLimits, so no reported width or height exceeds it.
// With 120 per column, that allows at most 7560 / 120 = 63 columns.
constexpr LONG kMeasureCap = 7560;

void SetRect(CTableCell* cell, LONG left, LONG top, LONG right, LONG bottom)
{
    table_commands::SetCellRect(cell, RECT{left, top, right, bottom});
}

// The height one line of the cell's text needs: its first line with the frame's margins and
// the line's gap. 0 for a cell without lines (a picture cell never makes the table grow).
LONG LineNeed(CKivDoc* doc, const CTableCell* cell)
{
    const KVFrame* frame = cell->m_pFrame;
    const KVLine* line = frame ? frame->GetFirstLine() : nullptr;
    if (!line)
        return 0;
    // The const reference keeps a temporary KVParaAtt alive to the end of the function, which the
    // case without an attribute array depends on.
    const KVParaAtt& para = doc->m_paraAtts ? doc->m_paraAtts->GetAttOrDefault(line->m_paraAtt) : KVParaAtt();
    return line->m_height + line->m_extra + frame->m_textMargins.top + frame->m_textMargins.bottom +
           para.GetLineGap(line, FALSE);
}

// Puts a new cell into the row starting at its top (searched from row down, before the first
// cell at or right of `right`), or into a new row after the last row starting above it.
void PlaceInRow(CTable* part, CTableRow* from, CTableCell* cell, LONG right)
{
    // The cell's rectangle must be set before the call, because its top alone decides which row it
    // joins.
    const LONG top = cell->GetTop();
    for (CTableRow* row = from; row; row = row->m_pNext) {
        if (!row->m_pFirstCell || row->m_pFirstCell->GetTop() != top)
            continue;
        CTableCell* at = row->m_pFirstCell;
        while (at && at->GetLeft() < right)
            at = at->m_pNext;
        cell->m_pRow = row;
        if (at)
            at->InsertBefore(cell);
        else
            row->AppendCell(cell);
        return;
    }
    auto* row = new CTableRow(part, 0);
    row->AppendCell(cell);
    CTableRow* after = nullptr;
    // The scan runs through the whole list without stopping at the first match, so `after` ends as
    // the last row that starts higher. It stays null when the new cell is the topmost one.
    for (CTableRow* r = part->m_pFirstRow; r; r = r->m_pNext)
        if (r->m_pFirstCell && r->m_pFirstCell->GetTop() < top)
            after = r;
    if (after)
        after->InsertAfter(row);
    else if (part->m_pFirstRow)
        part->m_pFirstRow->InsertBefore(row);
    else
        part->SetFirstRow(row);
}
}  // namespace

// Takes the selected cells, or the caret's cell without a block, and reports the smallest width
// and height, the smallest grid row span above 1, and the grid rows covered from the highest top
// to the lowest bottom. The grid lines must be up to date. On a 0 return the outputs are left
// untouched.
int KVTableEditor::MeasureDivideLimits(LONG* width, LONG* height, int* span, int* rowsCovered)
{
    std::vector<CTableCell*> cells = m_selectionState == 1 ? table_commands::SelectedCells(*this) : std::vector<CTableCell*>{};
    if (cells.empty())
        if (CTableCell* cell = GetCaretCell())
            cells.push_back(cell);
    if (cells.empty())
        return 0;
    LONG w = kMeasureCap, h = kMeasureCap;
    int smallest = 0, top = -1, bottom = -1;
    for (CTableCell* cell : cells) {
        table_commands::GridSpan g;
        if (!table_commands::GetCellGridSpan(*this, cell, &g))
            return 0;
        w = std::min(w, cell->GetWidth());
        h = std::min(h, cell->GetHeight());
        const int s = g.bottom - g.top;
        // Cells covering one grid row do not count here: spans of 1, 3 and 2 give 2, and if no
        // cell covers more than one row the caller gets 1.
        if (s > 1 && (smallest == 0 || s < smallest))
            smallest = s;
        top = top < 0 ? g.top : std::min(top, g.top);
        bottom = std::max(bottom, g.bottom);
    }
    if (cells.size() == 1 && m_selectionState != 1) {
        table_commands::GridSpan g;
        table_commands::GetCellGridSpan(*this, cells[0], &g);
        smallest = g.bottom - g.top;
    }
    *width = w;
    *height = h;
    *span = smallest > 1 ? smallest : 1;
    *rowsCovered = bottom - top;
    return 1;
}

// Passing -1 for both counts asks the user; otherwise both must lie within the measured limits.
// Rows are cut first and columns second, so the column step works on the finished row pieces. The
// original cell remains as the top left piece and keeps its text.
int KVTableEditor::OnDivideCells(int rows, int columns)
{
    CKivDoc* doc = GetDocument();
    if (!doc || !m_currentTable)
        return 0;
    BuildGridLines(0);
    LONG w = 0, h = 0;
    int span = 1, covered = 1;
    if (!MeasureDivideLimits(&w, &h, &span, &covered))
        return 0;
    KVDivideChoice choice;
    choice.maxColumns = std::max<LONG>(1, w / kNarrowestColumn);
    // A cell covering several grid rows can only be cut along them, so the smallest span is the
    // limit. Otherwise height decides: 300 gives 300 / 120 = 2 rows.
    choice.maxRows = span > 1 ? span : std::max<LONG>(1, h / kNarrowestColumn);
    choice.maxRowsMerged = std::max(1, covered);
    choice.columns = choice.maxColumns == 1 ? 1 : 2;
    choice.rows = 1;
    choice.mergeAllowed = m_selectionState == 1 && IsSelectionRectangular() && !IsSelectionOneSplitCell();
    // One count given without the other is refused: rows 3 with columns -1 fails the test for
    // columns below 1.
    if (rows != -1 || columns != -1) {
        if (rows < 1 || columns < 1 || rows > choice.maxRows || columns > choice.maxColumns)
            return 0;
        choice.rows = rows;
        choice.columns = columns;
    } else if (!ChooseCellDivision(this, &choice)) {
        return 0;
    }
    // After a merge the single cell covers all the grid rows of the block, so the larger limit
    // applies.
    const int maxRows = choice.merge ? choice.maxRowsMerged : choice.maxRows;
    const int R = std::clamp(choice.rows, 1, std::max(1, maxRows));
    const int C = std::clamp(choice.columns, 1, static_cast<int>(choice.maxColumns));
    if (choice.merge && choice.mergeAllowed)
        OnMergeCells();
    // A division cannot be taken back, and nothing before it either.
    if (KVUndoManager* undo = doc->GetUndoManager())
        undo->Clear();
    // The steps below walk the rows of one CTable only, so the parts of the table have to be
    // joined first.
    if (!JoinTableParts(table_commands::FirstPartOfCurrent(*this), nullptr))
        return 0;
    // A lone caret cell is turned into a block of one cell, so that the rest handles both cases
    // through SelectedCells.
    if (m_selectionState != 1 || m_selectedRows.GetSize() == 0) {
        KVCaret* caret = GetCaret();
        CTableCell* cell = caret && TableCaretMode(caret) == caret_mode::kCaret ? GetCaretCell() : nullptr;
        if (!cell)
            return 0;
        table_commands::SelectCaretCellAlone(*this);
        TableHideCaret(caret);
        caret->m_mode = caret_mode::kNone;
        caret->m_secondHighlight = 0;
        SetSelectionState(1);
    }
    // Collected only after the merge, the join and the caret's conversion, since each of them can
    // change what is selected.
    std::vector<CTableCell*> cells = table_commands::SelectedCells(*this);
    CTable* part = cells.empty() ? nullptr : cells.front()->GetTable();
    if (!part || !part->m_pOwnerFrame)
        return 0;
    KVFrame* frame = part->m_pOwnerFrame;

    // Room: the pieces are at least 120 wide and one line high.
    for (CTableCell* cell : cells) {
        if (C > 1 && cell->GetWidth() / C < kNarrowestColumn) {
            // The old right edge is saved because the loop below resizes this cell as well. For
            // width 200 and C = 2, e is 240 - 200 = 40.
            const LONG e = kNarrowestColumn * C - cell->GetWidth(), x = cell->GetRight();
            for (CTableRow* r = part->m_pFirstRow; r; r = r->m_pNext)
                for (CTableCell* c = r->m_pFirstCell; c; c = c->m_pNext) {
                    // Cells reaching up to or across the old edge grow and those starting at it or
                    // beyond move, so the columns stay aligned. Another selected cell with the
                    // same right edge is thereby widened too, and its own check sees the new
                    // width.
                    if (c->GetLeft() < x && x <= c->GetRight())
                        SetRect(c, c->GetLeft(), c->GetTop(), c->GetRight() + e, c->GetBottom());
                    else if (c->GetLeft() >= x)
                        SetRect(c, c->GetLeft() + e, c->GetTop(), c->GetRight() + e, c->GetBottom());
                }
            RECT fr = frame->m_rect;
            fr.right += e;
            frame->SetRect(fr, TRUE);
        }
        const LONG need = LineNeed(doc, cell);
        if (R > 1 && need > 0 && cell->GetHeight() / R < need) {
            // The same scheme downwards: height 500, R = 3 and a need of 200 give 500 / 3 = 166,
            // too low, so everything from y down shifts by 600 - 500 = 100.
            const LONG e = need * R - cell->GetHeight(), y = cell->GetBottom();
            for (CTableRow* r = part->m_pFirstRow; r; r = r->m_pNext)
                for (CTableCell* c = r->m_pFirstCell; c; c = c->m_pNext) {
                    if (c->GetTop() < y && y <= c->GetBottom())
                        SetRect(c, c->GetLeft(), c->GetTop(), c->GetRight(), c->GetBottom() + e);
                    else if (c->GetTop() >= y)
                        SetRect(c, c->GetLeft(), c->GetTop() + e, c->GetRight(), c->GetBottom() + e);
                }
            RECT fr = frame->m_rect;
            fr.bottom += e;
            frame->SetRect(fr, TRUE);
        }
    }
    // The growth above moved cell edges, and the spans and row boundaries read next must match
    // them.
    BuildGridLines(0);

    // Rows: each cell and the row pieces below it.
    std::vector<CTableCell*> work;
    for (CTableCell* cell : cells) {
        table_commands::GridSpan g;
        if (!table_commands::GetCellGridSpan(*this, cell, &g))
            continue;
        // Fetched anew for each cell because the grid is rebuilt at the end of every pass. The
        // boundaries are relative to the top of the table frame, hence partTop.
        const auto& bounds = GetRowBoundaries();
        const LONG partTop = frame->m_rect.top;
        const LONG oldBottom = cell->GetBottom();
        const int s = g.bottom - g.top;
        std::vector<LONG> edges = {cell->GetTop()};
        if (s > 1) {
            // Whole grid rows per piece, the last piece taking the remainder: a span of 5 with R =
            // 2 gives step 2, so pieces of 2 and 3 grid rows. The min below keeps the index from
            // passing the cell's own bottom.
            const int step = std::max(1, s / R);
            for (int k = 1; k < R; ++k)
                edges.push_back(partTop + bounds[std::min<int>(g.top + k * step, g.bottom)]);
        } else {
            // Rounded down, with the remainder going to the last piece: height 500 and R = 3 give
            // 166, 166 and 168.
            const LONG q = cell->GetHeight() / R;
            for (int k = 1; k < R; ++k)
                edges.push_back(cell->GetTop() + k * q);
            for (CTableCell* c = cell->m_pRow->m_pFirstCell; c; c = c->m_pNext)
                if (c != cell)
                    c->m_minHeight = c->GetHeight();
        }
        // The list now has R + 1 entries, so edges[k + 1] exists for every piece. The bottom was
        // saved earlier because the next line shortens the cell.
        edges.push_back(oldBottom);
        SetRect(cell, cell->GetLeft(), edges[0], cell->GetRight(), edges[1]);
        cell->m_minHeight = cell->GetHeight();
        work.push_back(cell);
        for (int k = 1; k < R; ++k) {
            CTableCell* piece = table_commands::NewEmptyCellCopy(doc, cell->m_pRow, cell,
                                       RECT{cell->GetLeft(), edges[k], cell->GetRight(), edges[k + 1]});
            piece->m_minHeight = edges[k + 1] - edges[k];
            PlaceInRow(part, cell->m_pRow, piece, cell->GetRight());
            // The cursor cell moves to the lowest piece here and to the rightmost one in the
            // column step, while the anchor stays on the original cell, so the two still mark
            // opposite corners.
            if (cell == m_cursorCell && k == R - 1)
                m_cursorCell = piece;
            work.push_back(piece);
        }
        // The new edges become grid lines, so a selected neighbour in the same row can now span R
        // grid rows and is then cut along the same lines instead of by its own height.
        BuildGridLines(0);
    }

    // Columns: each piece cut into C equal columns, the last ones a twip wider for the rest.
    ClearCellSelection();
    std::sort(work.begin(), work.end(), [](const CTableCell* a, const CTableCell* b) {
        return a->GetTop() != b->GetTop() ? a->GetTop() < b->GetTop() : a->GetLeft() < b->GetLeft();
    });
    std::vector<CTableCell*> made;
    for (CTableCell* cell : work) {
        made.push_back(cell);
        if (C <= 1)
            continue;
        const LONG left = cell->GetLeft(), right = cell->GetRight(), width = right - left;
        // For width 500 and C = 3, step is 166 and rest is 2, giving 166, 167 and 167. As rest is
        // less than C, the first piece never gets an extra unit.
        const LONG step = width / C, rest = width - C * step;
        LONG x = left + step;
        SetRect(cell, left, cell->GetTop(), x, cell->GetBottom());
        CTableCell* previous = cell;
        for (int k = 1; k < C; ++k) {
            const LONG wk = step + (k >= C - rest ? 1 : 0);
            const LONG end = k == C - 1 ? right : x + wk;
            CTableCell* piece = table_commands::NewEmptyCellCopy(doc, cell->m_pRow, cell, RECT{x, cell->GetTop(), end, cell->GetBottom()});
            piece->m_minHeight = cell->m_minHeight;
            // Linking each piece after the previous one keeps the row's cells in order from left
            // to right.
            previous->InsertAfter(piece);
            piece->m_pRow = cell->m_pRow;
            previous = piece;
            made.push_back(piece);
            x = end;
        }
        if (cell == m_cursorCell)
            m_cursorCell = previous;
    }
    // One row per top: rows the division left starting at the same y become one.
    CompactRows(part);
    // The divided cells are the new block, a selected row per top.
    std::sort(made.begin(), made.end(), [](const CTableCell* a, const CTableCell* b) {
        return a->GetTop() != b->GetTop() ? a->GetTop() < b->GetTop() : a->GetLeft() < b->GetLeft();
    });
    KVSelectionSet* set = nullptr;
    LONG setTop = 0;
    for (CTableCell* c : made) {
        if (!set || c->GetTop() != setTop) {
            set = new KVSelectionSet;
            m_selectedRows.Add(set);
            setTop = c->GetTop();
        }
        set->AddTail(c->m_pFrame);
    }
    SetSelectionState(1);
    // Lines are composed for the new widths before RelayoutTouchedCells runs on the queued cells.
    for (CTableCell* c : made) {
        if (c->m_pFrame)
            doc->ComposeFrameLines(c->m_pFrame);
        AddCellToRelayoutList(c);
    }
    RelayoutTouchedCells(1);
    // The relayout can change cell heights, so the grid is built once more before the selection is
    // normalized against it.
    BuildGridLines(1);
    NormalizeCellSelection(1);
    doc->SetModifiedFlag(TRUE);
    return 1;
}
