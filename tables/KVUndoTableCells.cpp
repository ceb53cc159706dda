/*
 * Creates and frees the records of merged and deleted cells. The two create functions fill in only
 * what is known before the edit, such as the table id and, for a deletion, the mode and block. The
 * rows and cells the edit takes out are then owned by the record, and its destructor deletes
 * whatever is still there.
 */
#include "tables/KVUndoTableCells.h"

#include <algorithm>
#include <memory>
#include <new>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVBookmark.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/TextControls.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableCommandSupport.h"

using namespace table_commands;

KVUndoMergeItem::~KVUndoMergeItem() { delete cell; }

KVUndoCellMerge::~KVUndoCellMerge() { FreeMerged(); }

// Pointers are nulled and lists cleared after freeing, so a second call, such as the destructor's
// after an explicit one, finds nothing to delete.
void KVUndoCellMerge::FreeMerged()
{
    m_mergedCells.clear();
    for (CTableRow* row : m_removedRows)
        delete row;
    m_removedRows.clear();
    m_removedRowIndexes.clear();
    FreeTableSnapshot(m_geometry);
    m_geometry = nullptr;
    delete m_droppedLine;
    m_droppedLine = nullptr;
}

KVUndoCellDelete::~KVUndoCellDelete()
{
    FreeRemoved();
    FreeTableSnapshot(m_geometry);
    delete m_bookmarks;
    delete m_objects;
}

bool TakeRemovedCellControls(CKivDoc* document, KVUndoCellDelete& record)
{
    if (!record.m_removedRows)
        return true;
    auto bookmarks = std::make_unique<KVBkMkArray>();
    auto objects = std::make_unique<KVFrameList>();
    std::vector<int> places;
    // One failure does not stop the walk: the remaining cells are still processed and the result
    // only reports that something failed.
    bool ok = true;
    auto take = [&](CTableCell* cell) {
        KVLineList* lines = cell && cell->m_pFrame ? cell->m_pFrame->GetLineList() : nullptr;
        if (lines && !TakeTextControls(document, lines, bookmarks.get(), objects.get(), &places))
            ok = false;
    };
    // The mode tells what an entry is: in mode 2 a row whose cells are linked by m_pNext,
    // otherwise a pointer array of cells.
    for (INT_PTR i = 0; i < record.m_removedRows->GetSize(); ++i) {
        if (record.m_mode == cell_delete::kRows) {
            if (auto* row = static_cast<CTableRow*>((*record.m_removedRows)[i]))
                for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
                    take(cell);
            continue;
        }
        auto* cells = static_cast<CPtrArray*>((*record.m_removedRows)[i]);
        for (INT_PTR j = 0; cells && j < cells->GetSize(); ++j)
            take(static_cast<CTableCell*>((*cells)[j]));
    }
    // Lists from an earlier call are freed before being replaced. An empty new list is not handed
    // over, so the record holds null and the local pointer deletes the list.
    delete record.m_bookmarks;
    delete record.m_objects;
    record.m_bookmarks = bookmarks->GetSize() > 0 ? bookmarks.release() : nullptr;
    record.m_objects = objects->IsEmpty() ? nullptr : objects.release();
    record.m_objectPlaces = record.m_objects ? std::move(places) : std::vector<int>{};
    return ok;
}

// The entries are untyped, so m_mode chooses the cast. It must not change while m_removedRows is
// filled, or entries would be deleted as the wrong type.
void KVUndoCellDelete::FreeRemoved()
{
    if (!m_removedRows)
        return;
    for (INT_PTR i = 0; i < m_removedRows->GetSize(); ++i) {
        if (m_mode == cell_delete::kRows) {
            delete static_cast<CTableRow*>((*m_removedRows)[i]);
            continue;
        }
        auto* cells = static_cast<CPtrArray*>((*m_removedRows)[i]);
        for (INT_PTR j = 0; cells && j < cells->GetSize(); ++j)
            delete static_cast<CTableCell*>((*cells)[j]);
        delete cells;
    }
    delete m_removedRows;
    m_removedRows = nullptr;
}

KVUndoCellMerge* CreateCellMergeUndo(KVUndoManager*, KVKivOp* op)
{
    KVTableEditor* editor = op ? GetTableEditor(op) : nullptr;
    if (!editor || editor->m_selectionState != 1 || !editor->GetCurrentTable())
        return nullptr;
    auto* record = new (std::nothrow) KVUndoCellMerge;
    if (record)
        record->m_tableId = editor->GetCurrentTableId();
    return record;
}

KVUndoCellDelete* CreateCellDeleteUndo(KVUndoManager*, KVKivOp* op, int mode)
{
    KVTableEditor* editor = op ? GetTableEditor(op) : nullptr;
    // Unlike a merge, a deletion does not insist on selection state 1; any non-empty list of
    // selected rows will do.
    if (!editor || !editor->GetCurrentTable() || editor->m_selectedRows.GetSize() == 0)
        return nullptr;
    auto* record = new (std::nothrow) KVUndoCellDelete;
    if (!record)
        return nullptr;
    record->m_tableId = editor->GetCurrentTableId();
    record->m_mode = mode;
    // State 1 is stored as kind 3, any other state as kind 2.
    record->m_selectionKind = editor->m_selectionState == 1 ? 3 : 2;
    record->m_block.BuildFromSelection(editor->m_selectedRows);
    return record;
}
