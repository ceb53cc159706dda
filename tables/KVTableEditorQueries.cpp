/*
 * Decides from cell geometry whether whole rows or columns can be inserted or deleted at a block
 * of cells. Selection kinds that settle the question are answered at once; otherwise the edges of
 * the block are tested against the cells of the table's stacked parts. An edge passes quickly when
 * the cells along it add up to the full width or height, and failing that the cells are searched
 * for one that crosses it. Both tests read the editor's m_selectedRows, so when the caret's cell
 * stands in for a block it is collected there first and cleared after both have run.
 */
#include "tables/KVTableEditorQueries.h"

#include <algorithm>
#include <vector>

#include "docmodel/KVFrame.h"
#include "docmodel/KVSelectionSet.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorGrid.h"
#include "tables/TableParts.h"

BOOL IsSelectionRectangular(KVTableEditor* editor) { return editor && editor->IsSelectionRectangular(); }
BOOL IsSelectionOneSplitCell(KVTableEditor* editor) { return editor && editor->IsSelectionOneSplitCell(); }

namespace {
const CTableCell* CellOf(const KVFrame* frame) { return frame ? frame->m_pCell : nullptr; }

// Flattens the row sets into one list, in selection order. Null sets and frames without a cell
// drop out, so the result can be shorter than the selection or empty. The pointers are borrowed
// from the table.
std::vector<const CTableCell*> SelectedCells(const KVTableEditor& editor)
{
    std::vector<const CTableCell*> cells;
    for (INT_PTR i = 0; i < editor.m_selectedRows.GetSize(); ++i) {
        const auto* set = static_cast<const KVSelectionSet*>(editor.m_selectedRows[i]);
        for (KVSelectionNode* n = set ? set->GetHeadNode() : nullptr; n; n = set->GetNextNode(n))
            if (const CTableCell* cell = CellOf(n->m_object))
                cells.push_back(cell);
    }
    return cells;
}

// Pairing kWhole with kFirst or kLast makes a cell that is cut into pieces count once along an
// edge, at its first or its last piece.
bool IsPieceState(const CTableCell* cell, int a, int b)
{
    const int s = cell->GetPieceState();
    return s == a || s == b;
}

LONG PartWidth(const CTable* part)
{
    const KVFrame* f = part ? part->m_pOwnerFrame : nullptr;
    return f ? f->m_rect.right - f->m_rect.left : 0;
}

// Whether rows may be inserted at or deleted from the block: 1 yes, 0 no, -1 a span not found.
int RowsAllowed(KVTableEditor& editor, const std::vector<KVStackedPart>& parts)
{
    CKivDoc* doc = editor.GetDocument();
    // ClassifyCellBlock has already turned away an empty m_selectedRows, so both the first and the
    // last index exist here.
    const auto* firstSet = static_cast<const KVSelectionSet*>(editor.m_selectedRows[0]);
    const auto* lastSet =
        static_cast<const KVSelectionSet*>(editor.m_selectedRows[editor.m_selectedRows.GetSize() - 1]);
    const CTableCell* first = CellOf(firstSet->GetHeadObject());
    const CTableCell* lastRowFirst = CellOf(lastSet->GetHeadObject());
    const CTable* lastPart = editor.m_lastSelectedPart;
    if (!first || !lastRowFirst || !lastPart || !lastPart->m_pOwnerFrame)
        return 0;
    const std::vector<const CTableCell*> cells = SelectedCells(editor);
    LONG lowest = 0;
    for (const CTableCell* c : cells)
        lowest = std::max(lowest, c->GetBottom());
    const KVFrame* firstFrame = first->GetTableFrame();
    const KVFrame* lastFrame = lastPart->m_pOwnerFrame;
    const bool fromTop = firstFrame && first->GetTop() == firstFrame->m_rect.top &&
                         !GetPrevTablePart(doc, const_cast<KVFrame*>(firstFrame));
    const bool toBottom = lowest == lastFrame->m_rect.bottom && !GetNextTablePart(doc, const_cast<KVFrame*>(lastFrame));
    // A block reaching from the top of the first part to the bottom of the last takes in the full
    // height of the table, which rules out the row operations before any edge is measured.
    if (fromTop && toBottom)
        return 0;
    // Quick test for two unbroken edges. In a part 9000 wide, top cells of 4000 and 5000 add up to
    // the width and pass; if the row's matching cells give only 5000, the slower grid comparison
    // below has to decide.
    LONG topWidths = 0, bottomWidths = 0;
    for (const CTableCell* c = first->m_pRow ? first->m_pRow->m_pFirstCell : nullptr; c; c = c->m_pNext)
        if (IsPieceState(c, cell_piece::kWhole, cell_piece::kFirst))
            topWidths += c->GetWidth();
    for (const CTableRow* row = lastPart->m_pFirstRow; row; row = row->m_pNext)
        for (const CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext)
            if (c->GetBottom() == lowest && IsPieceState(c, cell_piece::kWhole, cell_piece::kLast))
                bottomWidths += c->GetWidth();
    const LONG width = PartWidth(first->GetTable());
    if (topWidths == width && bottomWidths == PartWidth(lastPart))
        return 1;
    // From here heights are grid positions, so that cells lying in different parts can be
    // compared. A failed lookup gives -1, which the caller turns into 0 without asking about
    // columns.
    LONG y0 = 0, y1 = 0;
    if (!CellGridCorner(doc, first, nullptr, &y0) || !CellGridBottom(doc, lastRowFirst, &y1))
        return -1;
    // A selected cell in the last part that reaches below the first cell of the last row gives the
    // block an uneven lower edge.
    for (const CTableCell* c : cells)
        if (c->GetTable() == lastPart && c->GetBottom() > lastRowFirst->GetBottom())
            return 0;
    bool inRange = false;
    for (const KVStackedPart& part : parts) {
        if (part.table == first->GetTable())
            inRange = true;
        if (!inRange)
            continue;
        for (const CTableRow* row = part.table->m_pFirstRow; row; row = row->m_pNext)
            for (const CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext) {
                LONG t = 0, b = 0;
                if (!CellGridCorner(doc, c, nullptr, &t) || !CellGridBottom(doc, c, &b))
                    return -1;
                // Refuses a cell that enters the block from above and ends inside it, or starts
                // inside and ends below. With y0 = 400 and y1 = 1000, cells at 200 to 600 and 700
                // to 1200 are refused, while 400 to 1000 passes. A cell at 200 to 1200 covers both
                // edges and matches neither condition.
                if ((t < y0 && y0 < b && b < y1) || (y0 < t && t < y1 && y1 < b))
                    return 0;
            }
        if (part.table == lastPart)
            break;
    }
    return 1;
}

// Takes the outermost left and right edges of the selected rows, then looks for cells those two
// lines would cut. The whole table is searched, not just the selected rows, because a column runs
// through all the parts.
bool ColumnsAllowed(KVTableEditor& editor, const std::vector<KVStackedPart>& parts, bool byUser)
{
    LONG left = 0, right = 0;
    bool any = false;
    for (INT_PTR i = 0; i < editor.m_selectedRows.GetSize(); ++i) {
        const auto* set = static_cast<const KVSelectionSet*>(editor.m_selectedRows[i]);
        const CTableCell* a = CellOf(set->GetHeadObject());
        const CTableCell* b = CellOf(set->GetTailObject());
        const KVFrame* fa = a ? a->GetTableFrame() : nullptr;
        const KVFrame* fb = b ? b->GetTableFrame() : nullptr;
        if (!fa || !fb)
            continue;
        // Measured from the part's own frame, so rows in parts at different page positions share
        // one scale.
        const LONG l = a->GetLeft() - fa->m_rect.left;
        const LONG r = b->GetRight() - fb->m_rect.left;
        // The first usable row seeds both limits; starting the minimum from 0 would hide any
        // positive left edge.
        left = any ? std::min(left, l) : l;
        right = any ? std::max(right, r) : r;
        any = true;
    }
    if (!any)
        return false;
    // If the cells touching an edge have heights that add up to the stacked height, that edge is
    // unbroken from top to bottom. With a total of 1200, three cells of 400 pass, but two of them
    // give 800 and lead to the cell search below.
    LONG leftHeights = 0, rightHeights = 0;
    for (const KVStackedPart& part : parts)
        for (const CTableRow* row = part.table->m_pFirstRow; row; row = row->m_pNext)
            for (const CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext) {
                if (part.GridX(c->GetLeft()) == left)
                    leftHeights += c->GetHeight();
                if (part.GridX(c->GetRight()) == right)
                    rightHeights += c->GetHeight();
            }
    const LONG total = StackedHeight(parts);
    if (leftHeights == total && rightHeights == total)
        return true;
    // The rectangle test applies to a block the user selected; one built from the caret's cell
    // skips it.
    if (byUser && !editor.IsSelectionRectangular())
        return false;
    for (const KVStackedPart& part : parts) {
        if (left == 0 && right == part.frame->m_rect.right - part.frame->m_rect.left)
            return true;
        for (const CTableRow* row = part.table->m_pFirstRow; row; row = row->m_pNext)
            for (const CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext) {
                const LONG l = part.GridX(c->GetLeft());
                const LONG r = part.GridX(c->GetRight());
                // Unlike the row test, this also refuses a cell covering both edges. With left =
                // 1000 and right = 3000, cells at 500 to 1500 and 0 to 4000 are refused, while
                // 1000 to 2000 passes.
                if ((l < left && left < r) || (l < right && right < r))
                    return false;
            }
    }
    return true;
}
}  // namespace

int ClassifyCellBlock(KVTableEditor* editor)
{
    if (!editor)
        return 0;
    const int kind = editor->GetCellSelectionKind();
    if (kind == 4 || kind == 5)
        return 1;
    if (kind == 6)
        return 4;
    const bool temporary = kind == 1 || kind == 2;
    if (temporary) {
        // A block of the caret's cell alone, for the question only.
        CTableCell* cell = editor->GetCaretCellAnyMode();
        if (!cell || !editor->GetCurrentTable())
            return 0;
        editor->m_anchorCell = editor->m_cursorCell = cell;
        editor->ClearCellSelection();
        // A failed collection may leave rows behind, so the selection is cleared before giving up.
        if (!editor->CollectSelectedCells(editor->m_selectedRows, 5)) {
            editor->ClearCellSelection();
            return 0;
        }
    }
    if (editor->m_selectedRows.GetSize() == 0)
        return 0;
    const CTable* current = editor->GetCurrentTable();
    const std::vector<KVStackedPart> parts =
        StackTableParts(editor->GetDocument(), current ? current->m_pOwnerFrame : nullptr);
    const int rows = RowsAllowed(*editor, parts);
    const bool columns = rows >= 0 && ColumnsAllowed(*editor, parts, !temporary);
    // The temporary block can go only now, since both tests above read m_selectedRows.
    if (temporary)
        editor->ClearCellSelection();
    if (rows < 0)
        return 0;
    if (rows && columns)
        return 1;
    if (rows)
        return 2;
    return columns ? 3 : 0;
}
