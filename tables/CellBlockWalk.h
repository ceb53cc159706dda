#pragma once
// The cells of a recorded cell block, row by row and left to right, as the table records keep
// their per-cell values.
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVCellBlockList.h"
#include "docmodel/KVTableEditor.h"
#include "tables/TableCommandSupport.h"

// visit(row entry index, cell index in the row, cell); false when a row's first cell is gone.
template <class Visit>
bool ForEachBlockCell(KVTableEditor& editor, const KVCellBlockList& block, Visit visit)
{
    for (int i = 0; i < block.GetCount(); ++i) {
        const KVCellBlockEntry* entry = block.GetAt(i);
        CTableCell* cell = editor.GetCellAt(entry->rowIndex, entry->firstCell);
        if (!cell)
            return false;
        for (LONG n = 0; cell && n < entry->cellCount; ++n, cell = cell->m_pNext)
            visit(i, static_cast<int>(n), cell);
    }
    return true;
}

// Where the user was working, for a record to put back: the caret's cell (caret flag and
// coordinate) or else, in cell-selection state, the block (block flag).
template <class Record>
void RecordCaretOrBlock(KVTableEditor& editor, Record& record)
{
    if (CTableCell* cell = editor.GetCaretCell()) {
        record.m_caretFlag = 1;
        editor.GetCellCoord(&record.m_caretCell, cell);
    } else if (editor.m_selectionState == 1) {
        record.m_blockFlag = record.m_block.BuildFromSelection(editor.m_selectedRows) ? 1 : 0;
    }
}

// visit(row index, row) for every row of the current table over all its parts, first part first.
template <class Visit>
void ForEachRowAcrossParts(KVTableEditor& editor, Visit visit)
{
    CTable* first = table_commands::FirstPartOfCurrent(editor);
    CTableRow* row = first ? first->m_pFirstRow : nullptr;
    for (int index = 0; row; row = editor.GetNextRowAcrossParts(row), ++index)
        visit(index, row);
}
