#pragma once
// What the copy command asks of the table editor before the editor copies cell blocks itself.
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVTableEditor.h"
#include "tables/TableParts.h"

class KVClipData;

// provisional: KVTableEditor::CopyCellsToFrameList wraps a copy of the selected cells in a new
// table frame and adds it to the list (order -99999). Until the editor copies blocks (with the
// filler cells that make the copy a proper table and the joined parts of a split table), the
// copy is the current table part with every cell that is not selected taken out, so that the
// copied text and the cells a paste lays over a block are the selected ones. 1 when a frame was
// added.
inline int CopyCellsToFrameList(KVTableEditor& editor, CKivDoc* document, KVFrameList* list, KVClipData* clip)
{
    CTable* current = editor.GetCurrentTable();
    KVFrame* source = current ? current->m_pOwnerFrame : nullptr;
    if (!document || !list || !source || editor.m_selectionState != 1)
        return 0;
    KVFrame* copy = document->CloneFrameForCopy(source, clip);
    CTable* copied = copy ? GetFrameTable(copy) : nullptr;
    if (!copied) {
        delete copy;
        return 0;
    }
    std::vector<CTableCell*> dropped;
    std::vector<CTableRow*> emptied;
    CTableRow* copiedRow = copied->m_pFirstRow;
    for (const CTableRow* row = current->m_pFirstRow; row && copiedRow; row = row->m_pNext, copiedRow = copiedRow->m_pNext) {
        CTableCell* copiedCell = copiedRow->m_pFirstCell;
        int kept = 0;
        for (const CTableCell* cell = row->m_pFirstCell; cell && copiedCell;
             cell = cell->m_pNext, copiedCell = copiedCell->m_pNext) {
            if (cell->m_pFrame && editor.IsCellFrameSelected(cell->m_pFrame))
                ++kept;
            else
                dropped.push_back(copiedCell);
        }
        if (kept == 0)
            emptied.push_back(copiedRow);
    }
    for (CTableCell* cell : dropped)
        if (cell->m_pRow) {
            cell->m_pRow->RemoveCell(cell);
            delete cell;
        }
    for (CTableRow* row : emptied) {
        copied->RemoveRow(row);
        delete row;
    }
    list->AddFrame(copy, KVFrame::kNoOrder);
    return 1;
}
