/*
 * Builds the undo records for cell diagonals, for the fixed size of a whole table and for the size
 * locks of a range of grid rows, and captures and reapplies those locks. The lock flags are stored
 * as a flat list in grid order, so capture and reapply must walk the same rows and columns in the
 * same order.
 */
#include "tables/KVUndoTableLooks.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "docmodel/KVFrame.h"
#include "docmodel/KVSelectionSet.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/CellBlockWalk.h"
#include "tables/KVUndoTableSnapshot.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"

using namespace table_commands;

namespace {
// Replaces the selection with one set holding only this cell's frame, so code that reads selected
// rows can also serve the caret's cell.
void SelectCaretCell(KVTableEditor& editor, CTableCell* cell)
{
    editor.ClearCellSelection();
    auto* set = new KVSelectionSet;
    set->AddTail(cell->m_pFrame);
    editor.m_selectedRows.Add(set);
}

// The bottom of a span is exclusive, hence the minus 1. Cells spanning 1 to 3 and 2 to 5 give
// first 1 and last 4. When no node yields a span, both results are -1 and the function returns
// false.
bool GridRowRange(KVTableEditor& editor, const std::vector<KVSelectionSet*>& sets, LONG* first, LONG* last)
{
    int low = -1, high = -1;
    for (const KVSelectionSet* set : sets)
        for (KVSelectionNode* n = set ? set->GetHeadNode() : nullptr; n; n = set->GetNextNode(n)) {
            int top = 0, bottom = 0;
            if (!n->m_object || !editor.GetCellRowSpan(n->m_object->m_pCell, &top, &bottom))
                continue;
            low = low < 0 ? top : std::min(low, top);
            high = std::max(high, bottom - 1);
        }
    *first = low;
    *last = high;
    return low >= 0 && high >= low;
}
}  // namespace

KVUndoCellDiagonal::~KVUndoCellDiagonal()
{
    for (auto& row : m_diagonals)
        for (KVCellDiagonalInfo* diagonals : row)
            delete diagonals;
}

// The record takes the diagonals themselves from the cells and deletes them in its destructor. A
// block selection is used if there is one, else the caret's cell, which is selected just for the
// capture.
KVUndoCellDiagonal* CreateDiagonalUndo(KVUndoManager*, KVKivOp* op)
{
    KVTableEditor* editor = op ? GetTableEditor(op) : nullptr;
    if (!editor || !editor->GetCurrentTable())
        return nullptr;
    const bool block = editor->m_selectionState == 1 && editor->m_selectedRows.GetSize() > 0;
    CTableCell* caretCell = block ? nullptr : editor->GetCaretCell();
    if (!block && !caretCell)
        return nullptr;
    auto* record = new (std::nothrow) KVUndoCellDiagonal;
    if (!record)
        return nullptr;
    record->m_caretFlag = block ? 0 : 1;
    if (caretCell)
        SelectCaretCell(*editor, caretCell);
    record->m_block.BuildFromSelection(editor->m_selectedRows);
    for (INT_PTR i = 0; i < editor->m_selectedRows.GetSize(); ++i) {
        auto& row = record->m_diagonals.emplace_back();
        const auto* set = static_cast<KVSelectionSet*>(editor->m_selectedRows[i]);
        // A node without a cell adds null, so each entry keeps its node's place in the row.
        for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n))
            row.push_back(n->m_object && n->m_object->m_pCell ? n->m_object->m_pCell->DetachDiagonals() : nullptr);
    }
    record->m_tableId = editor->GetCurrentTableId();
    // The temporary selection can go only now, because the loop above reads its sets.
    if (caretCell)
        editor->ClearCellSelection();
    return record;
}

KVUndoTableFix* CreateTableFixUndo(KVUndoManager*, KVTableEditor* editor)
{
    if (!editor || !editor->GetCurrentTable())
        return nullptr;
    auto* record = new (std::nothrow) KVUndoTableFix;
    if (!record)
        return nullptr;
    record->m_tableId = editor->GetCurrentTableId();
    record->m_fixed = (editor->GetCurrentTable()->m_flags & table_flags::kSizesLocked) ? 1 : 0;
    RecordCaretOrBlock(*editor, *record);
    return record;
}

// Null comes back when there is neither caret nor block, when the sets cover no grid row, or when
// the flags cannot be captured. The smart pointer frees the record on each of these exits.
KVUndoTableLineFix* CreateTableLineFixUndo(KVUndoManager* manager, KVTableEditor* editor,
                                           const std::vector<KVSelectionSet*>& sets)
{
    if (!editor || !editor->GetCurrentTable())
        return nullptr;
    auto record = std::unique_ptr<KVUndoTableLineFix>(new (std::nothrow) KVUndoTableLineFix);
    if (!record)
        return nullptr;
    record->m_tableId = editor->GetCurrentTableId();
    RecordCaretOrBlock(*editor, *record);
    if (!record->m_caretFlag && !record->m_blockFlag)
        return nullptr;
    editor->BuildGridLines(0);
    if (!GridRowRange(*editor, sets, &record->m_firstGridRow, &record->m_lastGridRow))
        return nullptr;
    // Boundaries enclose the columns, so 5 boundaries make 4 columns; with none, the result is
    // held at 0 instead of -1.
    record->m_columnCount = std::max<LONG>(0, static_cast<LONG>(editor->GetColumnBoundaries().GetSize()) - 1);
    if (!CaptureRowFixedFlags(manager, editor, record.get(), &record->m_rowFlags))
        return nullptr;
    return record.release();
}

// Stores one byte per grid square, row by row: 1 locked, 0 not locked, kNoCell where no cell lies.
// Rows 1 to 2 with 3 columns give 6 bytes, and row 2, column 1 is at index 4. On failure the
// output is left as it was.
bool CaptureRowFixedFlags(KVUndoManager*, KVTableEditor* editor, const KVUndoTableLineFix* record,
                          std::vector<BYTE>* out)
{
    if (!editor || !record || !out || record->m_lastGridRow < record->m_firstGridRow)
        return false;
    std::vector<BYTE> bits;
    for (LONG j = record->m_firstGridRow; j <= record->m_lastGridRow; ++j)
        for (LONG k = 0; k < record->m_columnCount; ++k) {
            const CTableCell* cell = editor->GetCellAtGrid(j, k);
            bits.push_back(cell ? (cell->IsSizeLocked() ? 1 : 0) : KVUndoTableLineFix::kNoCell);
        }
    *out = std::move(bits);
    return true;
}

void ApplyRowFixedFlags(KVUndoManager*, KVTableEditor* editor, const KVUndoTableLineFix* record)
{
    if (!editor || !record)
        return;
    size_t at = 0;
    // The index advances for squares without a cell too, which keeps it in step with the capture.
    // If the list is shorter than the range, the remaining squares are left alone.
    for (LONG j = record->m_firstGridRow; j <= record->m_lastGridRow; ++j)
        for (LONG k = 0; k < record->m_columnCount; ++k, ++at) {
            if (at >= record->m_rowFlags.size())
                return;
            const BYTE bit = record->m_rowFlags[at];
            CTableCell* cell = bit == KVUndoTableLineFix::kNoCell ? nullptr : editor->GetCellAtGrid(j, k);
            // A split cell carries the flag on each piece, so the walk goes on to the next piece
            // until there is none. The guard ends it after 10000 steps even if the chain never
            // does.
            for (int guard = 0; cell && guard < 10000; ++guard) {
                cell->m_flags = static_cast<WORD>(bit ? cell->m_flags | cell_flags::kSizeLocked
                                                      : cell->m_flags & ~cell_flags::kSizeLocked);
                cell = cell->IsSplitPiece() ? GetNextCellPiece(editor->GetDocument(), cell) : nullptr;
            }
        }
}
