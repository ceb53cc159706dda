/*
 * Creates the record of a cell size change from the current table's geometry plus the caret or
 * cell block, and frees the geometry and any row it still holds.
 */
#include "tables/KVUndoTableSize.h"

#include <algorithm>
#include <map>
#include <new>
#include <vector>

#include "docmodel/KVFrame.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/CellBlockWalk.h"
#include "tables/TableCommandSupport.h"

using namespace table_commands;

KVUndoCellSize::~KVUndoCellSize()
{
    FreeTableSnapshot(m_geometry);
    delete m_movedRow;
}

KVUndoCellSize* CreateCellSizeUndo(KVUndoManager*, KVKivOp* op)
{
    KVTableEditor* editor = op ? GetTableEditor(op) : nullptr;
    if (!editor || !editor->GetDocument() || !editor->GetCurrentTable())
        return nullptr;
    // The parts are joined before the geometry is captured, so the snapshot describes the joined
    // table; a failed join gives no record.
    if (!editor->JoinTableParts(FirstPartOfCurrent(*editor), nullptr))
        return nullptr;
    auto* record = new (std::nothrow) KVUndoCellSize;
    if (!record)
        return nullptr;
    record->m_geometry = CaptureTableGeometry(op, editor);
    if (!record->m_geometry) {
        delete record;
        return nullptr;
    }
    record->m_tableId = editor->GetCurrentTableId();
    RecordCaretOrBlock(*editor, *record);
    return record;
}
