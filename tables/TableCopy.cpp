#include "tables/TableCopy.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "tables/Cloning.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableFrameContent.h"
#include "tables/TableParts.h"

void CopyTable(CKivDoc* document, const KVFrame* source, KVFrame* clone, KVPage* /*page*/, KVClipData* clip,
               std::vector<std::pair<DWORD, DWORD>>* /*pairs*/, BOOL newId)
{
    const CTable* from = GetFrameTable(source);
    if (!from || !clone)
        return;
    CTable* table = CreateTableContent(clone);
    table->m_tableId = document && newId ? document->m_tableEditor.NewTableId() : from->m_tableId;
    table->m_titleRowCount = from->m_titleRowCount;
    table->m_flags = from->m_flags;
    table->m_redrawRect = from->m_redrawRect;
    clone->m_pContent = table;
    // A copy made with neither document nor clip data is the table as it stands (a frame kept
    // for undo, say): each cell keeps its whole frame, number and all, so that the copy put back
    // is the table again.
    const bool asItStands = !document && !clip;
    CTableRow* last = nullptr;
    for (const CTableRow* row = from->m_pFirstRow; row; row = row->m_pNext) {
        auto* copy = new CTableRow;
        copy->m_pTable = table;
        for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            auto* cellCopy = new CTableCell;
            if (asItStands)
                cellCopy->m_pFrame = CloneFramePlain(cell->m_pFrame);
            // CopyParts unlinks the copy, so it joins the row afterwards.
            const BOOL parts = asItStands ? FALSE : TRUE;
            cellCopy->CopyParts(document, cell, TRUE, parts, FALSE, parts, parts, nullptr, clip, 0);
            copy->AppendCell(cellCopy);
            cellCopy->m_pRow = copy;
            if (cellCopy->m_pFrame)
                cellCopy->m_pFrame->m_pCell = cellCopy;
        }
        if (last)
            last->InsertAfter(copy);
        else
            table->SetFirstRow(copy);
        last = copy;
    }
}
