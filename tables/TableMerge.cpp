// Merging a rectangular block of selected cells into its first cell.
#include <algorithm>
#include <memory>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/KVViewPort.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorQueries.h"
#include "tables/KVUndoTableCells.h"
#include "tables/TableCommandSupport.h"

using namespace table_commands;

namespace {
CTableCell* CellOf(const KVFrame* frame) { return frame ? frame->m_pCell : nullptr; }

// The entry may be null, which the measuring and counting helpers allow for.
const KVSelectionSet* SelectedRow(const KVTableEditor& editor, INT_PTR i)
{
    return static_cast<const KVSelectionSet*>(editor.m_selectedRows[i]);
}

// True when the cell holds more than an empty paragraph: several lines, or a first line with
// more than its paragraph mark.
bool HasText(const KVLineList* lines)
{
    if (!lines || lines->IsEmpty())
        return false;
    return lines->GetCount() > 1 || lines->GetHead()->GetNodeCount() > 1;
}

// Not the opposite of HasText: a null list or one without lines is neither text nor an empty
// paragraph.
bool IsEmptyParagraph(const KVLineList* lines)
{
    return lines && lines->GetCount() == 1 && lines->GetHead()->GetNodeCount() == 1;
}

int SelectedCellCount(const KVTableEditor& editor)
{
    int count = 0;
    for (INT_PTR i = 0; i < editor.m_selectedRows.GetSize(); ++i)
        count += SelectedRow(editor, i) ? SelectedRow(editor, i)->GetCount() : 0;
    return count;
}
}  // namespace

// Gives the full block height when the block is as wide as the table or fills its last row.
// Otherwise it adds up the minimum heights of the first cell in each selected row, capped at the
// block height: 300 and 400 in a block 1000 high give 700.
LONG KVTableEditor::GetMergedMinHeight() const
{
    if (m_selectionState != 1 || m_selectedRows.GetSize() == 0 || !m_currentTable || !m_currentTable->m_pOwnerFrame)
        return 0;
    const KVFrame* frame = m_currentTable->m_pOwnerFrame;
    const LONG blockHeight = m_selectionBounds.bottom - m_selectionBounds.top;
    const auto* last = SelectedRow(*this, m_selectedRows.GetSize() - 1);
    bool lastRowWhole = false;
    if (last && last->GetHeadObject() && last->GetHeadObject()->m_pCell) {
        const CTableRow* row = last->GetHeadObject()->m_pCell->m_pRow;
        LONG selected = 0;
        for (KVSelectionNode* n = last->GetHeadNode(); n; n = last->GetNextNode(n))
            selected += n->m_object ? n->m_object->GetWidth() : 0;
        // The last row counts as whole when its selected cells add up to its total width: 2000 +
        // 3000 in a row 5000 wide.
        lastRowWhole = row && selected == row->GetTotalWidth();
    }
    LONG result = blockHeight;
    if (m_selectionBounds.right - m_selectionBounds.left != frame->GetWidth() && !lastRowWhole) {
        LONG sum = 0;
        for (INT_PTR i = 0; i < m_selectedRows.GetSize(); ++i)
            if (const CTableCell* cell = SelectedRow(*this, i) ? CellOf(SelectedRow(*this, i)->GetHeadObject()) : nullptr)
                sum += cell->m_minHeight;
        result = std::min(sum, blockHeight);
    }
    // A table in the text flow is never taller than the frame that holds its anchor line.
    if (frame->IsPlacedInText() && frame->m_pAnchorLine && frame->m_pAnchorLine->m_pOwner)
        if (const KVFrame* holder = frame->m_pAnchorLine->m_pOwner->m_pOwnerFrame)
            result = std::min(result, holder->GetHeight());
    return result;
}

// Joins the block into the head cell of its first selected row and returns that cell, or null if
// the block does not qualify. A record passed in is filled but not pushed, so it stays with the
// caller; without one, a record is made here and pushed when undo is recording.
CTableCell* KVTableEditor::MergeCells(CKivDoc* document, KVUndoCellMerge* given)
{
    if (!document || m_selectionState != 1 || m_selectedRows.GetSize() == 0 || !m_currentTable ||
        !m_currentTable->m_pOwnerFrame)
        return nullptr;
    const auto* firstSet = SelectedRow(*this, 0);
    const auto* lastSet = SelectedRow(*this, m_selectedRows.GetSize() - 1);
    CTableCell* kept = firstSet ? CellOf(firstSet->GetHeadObject()) : nullptr;
    if (!kept || !lastSet || !CellOf(firstSet->GetTailObject()) || !CellOf(lastSet->GetHeadObject()))
        return nullptr;
    // Each selected object must have a cell before anything is changed, because the loops below
    // use the cells without testing them.
    for (INT_PTR i = 0; i < m_selectedRows.GetSize(); ++i)
        for (KVSelectionNode* n = SelectedRow(*this, i)->GetHeadNode(); n; n = SelectedRow(*this, i)->GetNextNode(n))
            if (!CellOf(n->m_object))
                return nullptr;
    KVFrame* tableFrame = m_currentTable->m_pOwnerFrame;
    // The selection bounds are relative to the table frame while cell rectangles are on the page,
    // so the frame's origin is added: left 100 in a frame at 1440 becomes 1540.
    const RECT block = {m_selectionBounds.left + tableFrame->m_rect.left, m_selectionBounds.top + tableFrame->m_rect.top,
                        m_selectionBounds.right + tableFrame->m_rect.left,
                        m_selectionBounds.bottom + tableFrame->m_rect.top};

    std::unique_ptr<KVUndoCellMerge> created;
    KVUndoCellMerge* record = given;
    if (!record && UndoRecording(document)) {
        created.reset(CreateCellMergeUndo(document->GetUndoManager(), m_viewContext));
        record = created.get();
        if (!record)
            document->GetUndoManager()->Clear();
    }
    // The record has to be filled here, before the kept cell's lines, lock flag and minimum height
    // are overwritten and cells leave their rows.
    if (record) {
        record->m_block.BuildFromSelection(m_selectedRows);
        FreeTableSnapshot(record->m_geometry);
        record->m_geometry = CaptureTableGeometry(m_viewContext, this);
        const KVPage* page = tableFrame->m_pPage;
        record->m_pageNumber = static_cast<WORD>(page ? page->m_pageNumber : 0);
        record->m_keptRight = kept->m_borders.Line(KVCellBorders::kRight);
        record->m_keptBottom = kept->m_borders.Line(KVCellBorders::kBottom);
        // A count already in the record is kept, so a record that is filled again does not lose
        // it.
        if (record->m_titleRows == 0)
            record->m_titleRows = m_currentTable->m_titleRowCount;
        record->m_keptFixed = kept->IsSizeLocked() ? 1 : 0;
        record->m_mergedCells.clear();
        record->m_removedRows.clear();
        record->m_removedRowIndexes.clear();
    }

    // The kept cell takes the outer lines of the block's right and bottom side.
    const LONG minHeight = GetMergedMinHeight();
    const CTableCell* rightmost = CellOf(firstSet->GetTailObject());
    const CTableCell* lowest = CellOf(lastSet->GetHeadObject());
    kept->m_borders.Line(KVCellBorders::kRight) = rightmost->m_borders.Line(KVCellBorders::kRight);
    kept->m_borders.Line(KVCellBorders::kBottom) = lowest->m_borders.Line(KVCellBorders::kBottom);
    // The size lock comes from the first cell of the last selected row alone; a lock on the kept
    // cell does not survive if that cell has none.
    kept->m_flags = static_cast<WORD>((kept->m_flags & ~cell_flags::kSizeLocked) | (lowest->m_flags & cell_flags::kSizeLocked));
    // The height was measured before this assignment because the kept cell's own old minimum is
    // part of the sum.
    kept->m_minHeight = minHeight;

    // The rows after the block, for the re-layout list.
    const CTableCell* lastCell = CellOf(lastSet->GetHeadObject());
    // Remembered now, while the last row is still linked; the merge may take that row out of the
    // table. Null means the block reaches the last row of this part.
    const CTableRow* afterBlock = lastCell->m_pRow ? lastCell->m_pRow->m_pNext : nullptr;

    // Text: every other cell's lines go to the end of the kept cell's lines.
    kept->m_pFrame->PrepareContent();
    KVLineList* keptLines = kept->m_pFrame->GetLineList();
    // The kept cell's empty paragraph is looked for once, when the first cell with text arrives.
    // Merging an empty cell with "a" and "b" therefore gives two paragraphs and no blank one in
    // front.
    bool droppedChecked = false;
    for (INT_PTR i = 0; i < m_selectedRows.GetSize(); ++i) {
        const auto* set = SelectedRow(*this, i);
        if (record)
            record->m_mergedCells.emplace_back();
        bool firstInRow = true;
        for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n), firstInRow = false) {
            CTableCell* cell = CellOf(n->m_object);
            // A row's first cell that starts away from the block's left edge is moved out to it,
            // so the row's union below begins at the block's side.
            if (firstInRow && cell->GetLeft() != block.left) {
                CRect r = cell->GetRect();
                r.left = block.left;
                SetCellRect(cell, r);
            }
            // The kept cell gets an item too, left blank, so that the items of a row match its
            // selected cells one to one.
            auto item = std::make_unique<KVUndoMergeItem>();
            if (cell != kept) {
                item->cell = cell;
                cell->m_pFrame->PrepareContent();
                KVLineList* lines = cell->m_pFrame->GetLineList();
                if (lines && lines->IsEmpty() && !cell->IsSplitPiece())
                    document->InitFrameLines(cell->m_pFrame, FALSE);
                if (HasText(lines) && keptLines) {
                    if (!droppedChecked) {
                        droppedChecked = true;
                        if (IsEmptyParagraph(keptLines)) {
                            KVLine* empty = keptLines->GetHead();
                            keptLines->Unlink(empty);
                            // The record takes over the unlinked line when there is one; otherwise
                            // nothing else would refer to it and it is deleted.
                            if (record)
                                record->m_droppedLine = empty;
                            else
                                delete empty;
                        }
                    }
                    // The count before appending is the index of the first line that moves in:
                    // with 3 lines already there, this cell's text starts at 3. It is read after
                    // the empty paragraph was dropped, which would shift it by one.
                    item->firstLine = keptLines->GetCount();
                    keptLines->AppendList(*lines);
                }
            }
            if (record)
                record->m_mergedCells.back().push_back(std::move(item));
        }
    }

    // The cells after the first of each row join it; then the first cells of the later rows
    // join the kept cell. Rows left empty go out of the table.
    std::vector<CTableCell*> taken;
    for (INT_PTR i = 0; i < m_selectedRows.GetSize(); ++i) {
        const auto* set = SelectedRow(*this, i);
        CTableCell* head = CellOf(set->GetHeadObject());
        CRect r = head->GetRect();
        // The walk follows the selection's nodes, not the row's links, so taking a cell out of its
        // row does not break it.
        for (KVSelectionNode* n = set->GetNextNode(set->GetHeadNode()); n; n = set->GetNextNode(n)) {
            CTableCell* cell = CellOf(n->m_object);
            // Rectangles from 0 to 100 and 100 to 250 make a head cell from 0 to 250.
            r.UnionRect(r, cell->GetRect());
            cell->m_pRow->RemoveCell(cell);
            taken.push_back(cell);
        }
        SetCellRect(head, r);
    }
    // The kept cell's rectangle becomes the block's once every cell is out.
    std::vector<CTableRow*> emptied;
    // Starts at 1 because the head of row 0 is the kept cell, which must stay in its row.
    for (INT_PTR i = 1; i < m_selectedRows.GetSize(); ++i) {
        CTableCell* head = CellOf(SelectedRow(*this, i)->GetHeadObject());
        CTableRow* row = head->m_pRow;
        row->RemoveCell(head);
        taken.push_back(head);
        // A row that still has cells outside the block stays in the table.
        if (!row->m_pFirstCell)
            emptied.push_back(row);
    }
    for (CTableRow* row : emptied) {
        if (record) {
            // The index is taken while the row is still in its table, and pushed together with the
            // row so that both lists run in step.
            record->m_removedRowIndexes.push_back(GetRowIndex(row));
            record->m_removedRows.push_back(row);
        }
        row->m_pTable->RemoveRow(row);
    }
    // With a record, the removed cells and rows stay alive, as it holds pointers to them. Without
    // one, this is the last place that knows them.
    if (!record) {
        for (CTableCell* cell : taken)
            delete cell;
        for (CTableRow* row : emptied)
            delete row;
    }

    // Ownership passes to the undo manager just when Push succeeds. On failure the history is
    // cleared, since older steps would no longer fit the merged table, and the record is freed on
    // return.
    if (created && document->GetUndoManager()->Push(kUndoCellMergeCode, created.get()))
        created.release();
    else if (created)
        document->GetUndoManager()->Clear();

    // Lists what is left in the block's rows, from the kept cell's row up to afterBlock.
    // Neighbours outside the block are included, because they share rows with the grown cell.
    m_relayoutCells.RemoveAll();
    for (const CTableRow* row = kept->m_pRow; row && row != afterBlock; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            m_relayoutCells.Add(cell);
    SetCellRect(kept, block);
    BuildGridLines(0);
    return kept;
}

// Runs the command: check the selection, join the parts, merge, extend the title rows, then lay
// out and place the caret. The order matters, as each later step works on what the earlier one
// left.
int KVTableEditor::OnMergeCells()
{
    CKivDoc* document = GetDocument();
    if (!document || !m_currentTable || m_selectionState != 1 || m_selectedRows.GetSize() == 0)
        return 0;
    // Fewer than two cells, the pieces of one split cell, or a block that is not a rectangle are
    // refused before anything changes.
    if (SelectedCellCount(*this) < 2 || ::IsSelectionOneSplitCell(this) || !::IsSelectionRectangular(this))
        return 0;
    // The objects in the cells' text move with the merged text: where they stood is repainted.
    std::vector<RECT> objectRects;
    // Collected before the merge, because afterwards the objects' old places can no longer be read
    // from the text.
    AddAnchoredObjectRects(&objectRects);
    if (!JoinTableParts(m_firstSelectedPart ? m_firstSelectedPart : m_currentTable, m_lastSelectedPart))
        return 0;
    KVCellCoord grid;
    // Read before the merge too, which may delete the anchor cell.
    GetCellGridPos(m_anchorCell, &grid);
    RECT repaint = {0, 0, 0, 0};
    GetSelectionUnionRect(*this, &repaint);
    ::InflateRect(&repaint, 240, 240);
    CTableCell* merged = MergeCells(document, nullptr);
    if (!merged)
        return 0;
    // A merged cell that starts among the title rows carries them down to the end of its rows.
    CTable* first = FirstPartOfCurrent(*this);
    const LONG titles = first ? first->m_titleRowCount : 0;
    if (titles > 0 && grid.m_row < titles) {
        const LONG width = first->GetFrameRect().Width();
        CTableRow* last = merged->m_pRow;
        for (CTableRow* row = merged->m_pRow->m_pNext; row; row = row->m_pNext) {
            // A row whose cells fill the table's full width has no room for a cell reaching in
            // from above, so the merged cell ends before it. With one title row and width 9000, a
            // next row of 6000 followed by one of 9000 makes the second row the last, and the
            // title count becomes 2.
            if (row->GetTotalWidth() == width)
                break;
            last = row;
        }
        const int index = GetRowIndex(last);
        // The count is raised here but never lowered.
        if (index + 1 > titles)
            first->m_titleRowCount = index + 1;
    }
    // The selection still lists cells that have left the table, so it is dropped before layout and
    // the grid are redone.
    SetSelectionState(0);
    ClearCellSelection();
    RelayoutTouchedCells(1);
    BuildGridLines(1);
    // The caret goes in last, once the merged cell has its final layout and grid lines.
    PutCaretInCell(*this, merged);
    document->SetModifiedFlag(TRUE);
    document->InvalidateView();
    if (KVKivOp* op = GetViewContext(); op && op->m_view)
        for (const RECT& r : objectRects)
            op->m_view->InvalidateDocRect(&r, FALSE);
    return 1;
}
