// The cells waiting to be fitted to their text, and the repair of tables after a load.
#include <algorithm>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableParts.h"

// Replaces the list with the cells of this one part; other parts of a split table are not
// followed. A null table just empties the list. The entries are plain pointers, so the cells must
// outlive the list's use.
void KVTableEditor::AddTableToRelayoutList(const CTable* table)
{
    m_relayoutCells.RemoveAll();
    for (const CTableRow* row = table ? table->m_pFirstRow : nullptr; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            m_relayoutCells.Add(cell);
}

// Appends without looking for duplicates; a cell added twice is fitted twice.
void KVTableEditor::AddCellToRelayoutList(CTableCell* cell)
{
    if (cell)
        m_relayoutCells.Add(cell);
}

// Fits each listed cell in list order by growing it, shrinking it or only placing its text again.
// Without a document or caret nothing happens and the list is kept for a later call.
void KVTableEditor::RelayoutTouchedCells(int relayoutParts)
{
    CKivDoc* document = GetDocument();
    if (m_relayoutCells.GetSize() == 0 || !document || !GetCaret())
        return;
    for (INT_PTR i = 0; i < m_relayoutCells.GetSize(); ++i) {
        auto* cell = static_cast<CTableCell*>(m_relayoutCells[i]);
        CTable* table = cell ? cell->GetTable() : nullptr;
        if (!cell || !cell->m_pFrame || !table)
            return;  // the list stays for whoever can tell what went wrong
        KVFrame* frame = cell->m_pFrame;
        // A cell that cannot be resized still needs its text laid out, but its edges stay put.
        if (!table->IsCellResizable(cell)) {
            TableReflowFrame(document, frame);
            continue;
        }
        const LONG height = frame->GetHeight();
        const LONG needed = TableGetCellTextHeight(document, frame->m_pPage, table->m_pOwnerFrame, frame, TRUE);
        // The bottom edge moves by the shortfall: a cell 600 high whose text needs 840 is moved by
        // 240.
        if (needed > height) {
            TableMoveCellEdge(cell, cell->GetBottom(), needed - height, 0);
            continue;
        }
        // A negative text height never leads to shrinking. With a shrink of 100 and a total of
        // 250, the edge moves by -100 and the remaining 150 is passed on; with a shrink of 0, the
        // edge stays and all 250 is passed on.
        if (needed >= 0 && needed < height) {
            LONG total = 0;
            const LONG shrink = TableGetCellShrink(cell, &total);
            if (shrink > 0) {
                TableMoveCellEdge(cell, cell->GetBottom(), -shrink, std::max<LONG>(total - shrink, 0));
                continue;
            }
            if (total > 0) {
                TableMoveCellEdge(cell, cell->GetBottom(), 0, total);
                continue;
            }
        }
        // The size stays: the text is only placed again.
        if (frame->m_direction != 0)
            TableReflowFrame(document, frame);
        else if (frame->m_flags[0] & 0x0C)
            if (document)
                document->ApplyVerticalAlignment(frame, 0);
    }
    // Runs once, after the cells have their final heights, and must come before the list is
    // emptied because the first entry leads to the table.
    if (relayoutParts) {
        const auto* first = static_cast<CTableCell*>(m_relayoutCells[0]);
        TableRelayoutParts(document, first->GetTableFrame(), 0);
    }
    m_relayoutCells.RemoveAll();
}

// Works in two passes: cells are laid out and fitted first, then the text frames that hold the
// tables are reflowed around the resulting sizes.
void KVTableEditor::RepairTablesAfterLoad()
{
    CKivDoc* document = GetDocument();
    const KVFrameList* list = document ? document->GetAnchoredFrameList() : nullptr;
    if (!list)
        return;
    // Tables are gathered up front so that the later layout work does not run while the document's
    // frame list is being walked.
    std::vector<KVFrame*> tables;
    for (KVFrame* frame = list->GetHead(); frame; frame = list->GetNext(frame))
        if (frame->m_kind == frame_kind::kTable)
            tables.push_back(frame);
    for (KVFrame* frame : tables) {
        frame->PrepareContent();
        CTable* table = GetFrameTable(frame);
        for (CTableRow* row = table ? table->m_pFirstRow : nullptr; row;) {
            // The next row is saved first because this one may be deleted below.
            CTableRow* next = row->m_pNext;
            if (row->m_pFirstCell) {
                for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
                    m_relayoutCells.Add(cell);
                    TableReflowFrame(document, cell->m_pFrame);
                }
            } else {
                // A row without cells is taken out of the table before it is deleted, so the table
                // keeps no link to freed memory.
                table->RemoveRow(row);
                delete row;
            }
            row = next;
        }
    }
    RelayoutTouchedCells(0);
    for (KVFrame* frame : tables) {
        // The anchor is located before m_pAnchorLine is read, and a table whose anchor cannot be
        // found is passed over.
        if (!frame->IsPlacedInText() || !TableLocateSplitFrameAnchor(document, frame) || !frame->m_pAnchorLine)
            continue;
        const KVLineList* lines = frame->m_pAnchorLine->m_pOwner;
        KVFrame* holder = lines ? lines->m_pOwnerFrame : nullptr;
        // Only a text frame is reflowed here. One that holds several tables is reflowed once for
        // each of them.
        if (holder && holder->m_kind == frame_kind::kTextFrame)
            TableReflowFrame(document, holder);
    }
}
