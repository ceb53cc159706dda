#pragma once
// Services of the table model that cloning frames calls before the table model offers them.
#include <utility>
#include <vector>

#include "docmodel/KVFrame.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableFrameContent.h"
#include "tables/TableParts.h"

class CKivDoc;
class KVClipData;
class KVPage;

// provisional: CKivDoc::CopyTable gives the clone of a table frame a copy of the source's table:
// its rows and cells with their frames, borders and text (each cell copied by
// CTableCell::CopyParts, which numbers cell frames for a paste and records the pairs in the clip
// data). The table keeps the source's table id and title rows; giving a pasted table a new id
// from the document's table counter, and the pairs of the caller's list, come with the table
// model's own copy.
inline void CopyTable(CKivDoc* document, const KVFrame* source, KVFrame* clone, KVPage* /*page*/,
                      KVClipData* clip, std::vector<std::pair<DWORD, DWORD>>* /*pairs*/)
{
    const CTable* from = GetFrameTable(source);
    if (!from || !clone)
        return;
    CTable* table = CreateTableContent(clone);
    table->m_tableId = from->m_tableId;
    table->m_titleRowCount = from->m_titleRowCount;
    table->m_flags = from->m_flags;
    clone->m_pContent = table;
    CTableRow* last = nullptr;
    for (const CTableRow* row = from->m_pFirstRow; row; row = row->m_pNext) {
        auto* copy = new CTableRow;
        copy->m_pTable = table;
        for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            auto* cellCopy = new CTableCell;
            // CopyParts unlinks the copy, so it joins the row afterwards.
            cellCopy->CopyParts(document, cell, TRUE, TRUE, FALSE, TRUE, TRUE, nullptr, clip, 0);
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
