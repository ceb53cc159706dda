// Fixing the sizes of a band of rows ("표 가로선 고정"): the rows from the last complete row at or
// above the caret's cell down to the row before the next complete row, so that a tall cell and
// every row it covers are fixed or released together. One undo step (8321).
#include <memory>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVUndoTableLooks.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"

using namespace table_commands;

namespace {
// The width a row's cells cover; with the flag only whole cells and first pieces count (the
// later pieces of cut cells continue rows of an earlier part).
LONG RowWidth(const CTableRow* row, bool wholeOrFirstOnly)
{
    // A null or empty row gives 0, so it never counts as complete in a frame of positive width.
    // With the flag, a row made only of later pieces also gives 0, which keeps it from opening or
    // closing a band.
    LONG width = 0;
    for (const CTableCell* cell = row ? row->m_pFirstCell : nullptr; cell; cell = cell->m_pNext)
        if (!wholeOrFirstOnly || cell->GetPieceState() <= cell_piece::kFirst)
            width += cell->GetWidth();
    return width;
}

// A null or empty row counts as even. Bottoms of 40 and 80 in one row give false: the second cell
// reaches over rows further down, so the band cannot end with this row.
bool SameBottoms(const CTableRow* row)
{
    const CTableCell* first = row ? row->m_pFirstCell : nullptr;
    for (const CTableCell* cell = first; cell; cell = cell->m_pNext)
        if (cell->GetBottom() != first->GetBottom())
            return false;
    return true;
}

// The vector owns its sets. It is emptied after the deletes, so no dangling pointers stay behind
// and a second call does nothing.
void DeleteSets(std::vector<KVSelectionSet*>& sets)
{
    for (KVSelectionSet* set : sets)
        delete set;
    sets.clear();
}
}  // namespace

// Adds the frames of all cells from the start row to the end row, both included. Nothing is added
// when the cell has no row or table frame, or when no complete row is found at or above it.
void KVTableEditor::CollectLineBand(KVSelectionSet* set, CTableCell* cell)
{
    const KVFrame* frame = cell ? cell->GetTableFrame() : nullptr;
    if (!set || !frame || !cell->m_pRow)
        return;
    const LONG width = frame->GetWidth();
    CTableRow* row = cell->m_pRow;
    // All pieces count for the cell's own row, while the searches up and down count only whole
    // cells and first pieces. In a frame 300 wide, a row with cells of 100 and 200 is complete. A
    // row with only the 100 is not: a tall cell from above fills the rest, so the start has to be
    // looked for higher up.
    const bool complete = RowWidth(row, false) >= width;
    CTableRow* start = row;
    if (!complete) {
        start = nullptr;
        for (CTableRow* r = GetPrevRowAcrossParts(row); r; r = GetPrevRowAcrossParts(r))
            if (RowWidth(r, true) >= width) {
                start = r;
                break;
            }
        if (!start)
            return;
    }
    CTableRow* end = row;
    // A complete row with even bottoms is a band by itself. Otherwise some cell reaches further
    // down, and the band runs on until the next complete row; previous trails the walk by one row,
    // so that next row stays out.
    if (!complete || !SameBottoms(row)) {
        end = nullptr;
        CTableRow* previous = row;
        for (CTableRow* r = GetNextRowAcrossParts(row); r; previous = r, r = GetNextRowAcrossParts(r))
            if (RowWidth(r, true) >= width) {
                end = previous;
                break;
            }
        // The walk ran out of rows without meeting a complete one, so the band ends with the last
        // row it passed, or with the cell's own row if none follows.
        if (!end)
            end = previous;
    }
    for (CTableRow* r = start; r; r = GetNextRowAcrossParts(r)) {
        for (CTableCell* c = r->m_pFirstCell; c; c = c->m_pNext)
            set->AddTail(c->m_pFrame);
        if (r == end)
            break;
    }
}

// Sets or clears the lock bit in the cells of all sets and leaves their other flags alone. A cell
// that stands in two sets is no problem, as setting or clearing the bit twice gives the same
// result.
void KVTableEditor::SetCellsFixed(const std::vector<KVSelectionSet*>& sets, int fixed)
{
    for (const KVSelectionSet* set : sets)
        for (KVSelectionNode* n = set ? set->GetHeadNode() : nullptr; n; n = set->GetNextNode(n))
            if (CTableCell* cell = n->m_object ? n->m_object->m_pCell : nullptr)
                cell->m_flags = static_cast<WORD>(fixed ? cell->m_flags | cell_flags::kSizeLocked
                                                        : cell->m_flags & ~cell_flags::kSizeLocked);
    // Locking changes no size, so no layout is needed. Only a release goes on to the part below.
    if (fixed)
        return;
    // Released cells fit their text again, over the whole table.
    const KVSelectionSet* first = sets.empty() ? nullptr : sets.front();
    const KVFrame* head = first ? first->GetHeadObject() : nullptr;
    CTable* table = head && head->m_pCell ? head->m_pCell->GetTable() : nullptr;
    KVFrame* firstFrame = table && table->m_pOwnerFrame ? GetFirstTablePart(GetDocument(), table->m_pOwnerFrame) : nullptr;
    CTable* firstPart = firstFrame ? GetFrameTable(firstFrame) : table;
    if (!firstPart)
        return;
    // The list is emptied first so that it holds just this table's cells, then filled from the
    // first part through all following ones. RelayoutTouchedCells works from this list.
    m_relayoutCells.RemoveAll();
    for (CTableRow* row = firstPart->m_pFirstRow; row; row = GetNextRowAcrossParts(row))
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            m_relayoutCells.Add(cell);
    RelayoutTouchedCells(1);
    // table cannot be null here, as firstPart is either table itself or was found through it. The
    // grid lines are rebuilt only if the table is the editor's current one.
    if (table->m_tableId == m_currentTableId)
        BuildGridLines(1);
}

// Toggles the lock of one or more bands. The bands come from the caret's cell or, without one,
// from the selected rows; a single reference cell decides the direction for all of them.
int KVTableEditor::OnFixRowSizes()
{
    CKivDoc* document = GetDocument();
    if (!document || !m_currentTable)
        return 0;
    std::vector<KVSelectionSet*> sets;
    const CTableCell* reference = nullptr;
    if (CTableCell* cell = GetCaretCell()) {
        // A cut cell: one band for each of its pieces, from the first.
        for (int guard = 0; cell->GetPieceState() >= cell_piece::kMiddle && guard < 10000; ++guard) {
            // Steps back from a later piece until the first piece or a missing link. The guard
            // ends the walk after 10000 steps even if the links should run in a circle.
            CTableCell* previous = GetPrevCellPiece(document, cell);
            if (!previous)
                break;
            cell = previous;
        }
        // The caret's own piece stays the reference, although the bands are collected from the
        // first piece onwards.
        reference = GetCaretCell();
        for (CTableCell* piece = cell; piece; piece = piece->IsSplitPiece() ? GetNextCellPiece(document, piece) : nullptr) {
            auto* set = new KVSelectionSet;
            CollectLineBand(set, piece);
            sets.push_back(set);
        }
    } else if (m_selectionState == 1 && m_selectedRows.GetSize() > 0) {
        for (INT_PTR i = 0; i < m_selectedRows.GetSize(); ++i) {
            auto* set = new KVSelectionSet;
            // The selected rows are copied into new sets, because DeleteSets frees whatever is in
            // sets and must not free those held by m_selectedRows.
            set->Append(*static_cast<KVSelectionSet*>(m_selectedRows[i]));
            sets.push_back(set);
        }
        const KVFrame* head = sets.front()->GetHeadObject();
        reference = head ? head->m_pCell : nullptr;
    }
    if (!reference) {
        DeleteSets(sets);
        return 0;
    }
    // The reference cell's state is turned over and given to all cells. If it is locked and the
    // others are not, all end up released.
    const int fixed = reference->IsSizeLocked() ? 0 : 1;
    std::unique_ptr<KVUndoTableLineFix> record;
    const bool recording = UndoRecording(document);
    // The record is created while the cells still have their old flags and is pushed only after
    // the change. The sets must live until both steps are done.
    if (recording)
        record.reset(CreateTableLineFixUndo(document->GetUndoManager(), this, sets));
    SetCellsFixed(sets, fixed);
    if (recording)
        PushOrClear(document, record, kUndoTableLineFixCode);
    document->SetModifiedFlag(TRUE);
    DeleteSets(sets);
    return 1;
}
