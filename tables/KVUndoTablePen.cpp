/*
 * Builds and frees the records that let a pen stroke on a table be undone and redone. A division's
 * record starts with the table's geometry and borders as they stand at the call, and the cells and
 * rows it created are appended later. A stroke record holds either such a snapshot or, for a
 * diagonal, a copy of one cell's diagonal record. Destroying a record destroys whatever it still
 * holds.
 */
#include "tables/KVUndoTablePen.h"

#include <algorithm>
#include <new>
#include <utility>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableCommandSupport.h"
#include "tables/TablePenStroke.h"

using namespace table_commands;

KVUndoPenDivide::~KVUndoPenDivide()
{
    // Whatever is still listed gets deleted, so cells and rows given back to the table must leave
    // these lists first.
    for (CTableCell* cell : m_removedCells)
        delete cell;
    for (CTableRow* row : m_removedRows)
        delete row;
    FreeTableSnapshot(m_snapshot);
}

KVUndoPenSplitItem::~KVUndoPenSplitItem()
{
    delete droppedLine;
    delete cell;
}

KVUndoPenStroke::~KVUndoPenStroke()
{
    // Clearing here deletes the merged cells and dropped lines before the rows; left to the member
    // destructors, that would happen after them.
    m_mergedCells.clear();
    for (CTableRow* row : m_removedRows)
        delete row;
    FreeTableSnapshot(m_snapshot);
    delete m_diagonals;
}

KVUndoPenDivide* CreatePenDivideUndo(KVUndoManager* manager, KVTableEditor* editor, CTableCell* firstCell)
{
    if (!editor || !firstCell)
        return nullptr;
    auto* record = new (std::nothrow) KVUndoPenDivide;
    if (!record)
        return nullptr;
    record->m_tableId = editor->GetCurrentTableId();
    editor->GetCellPosition(firstCell, &record->m_firstCell);
    record->m_snapshot = CaptureTableGeometryAndBorders(manager, editor);
    return record;
}

void AddPenDivideCellsToUndo(KVUndoPenDivide* record, KVTableEditor* editor, const std::vector<CTableCell*>& cells,
                             const std::vector<CTableRow*>& rows)
{
    if (!record || !editor)
        return;
    for (CTableCell* cell : cells) {
        // Coordinates and indexes are read from the table as it stands, so the new cells and rows
        // must already be linked in. Repeated calls append.
        KVCellCoord coord;
        editor->GetCellCoord(&coord, cell);
        record->m_createdCells.push_back(coord);
    }
    for (CTableRow* row : rows)
        record->m_createdRows.push_back(editor->GetRowIndex(row));
}

KVUndoPenStroke* CreatePenStrokeUndo(KVUndoManager* manager, KVTableEditor* editor, KVTablePenStroke* stroke)
{
    CTableCell* cell = stroke ? stroke->m_pStartCell : nullptr;
    if (!editor || !cell || !cell->GetTable())
        return nullptr;
    auto* record = new (std::nothrow) KVUndoPenStroke;
    if (!record)
        return nullptr;
    editor->GetCellPosition(cell, &record->m_strokeCell);
    // A diagonal concerns one cell, so its record is copied by value and outlives changes to the
    // cell's own. The other kinds save the whole table.
    if (stroke->m_kind == pen_stroke::kForwardDiagonal || stroke->m_kind == pen_stroke::kReverseDiagonal) {
        if (cell->m_pDiagonals) {
            record->m_diagonals = new KVCellDiagonalInfo;
            *record->m_diagonals = *cell->m_pDiagonals;
        }
    } else {
        record->m_snapshot = CaptureTableGeometryAndBorders(manager, editor);
    }
    record->m_strokeKind = stroke->m_kind;
    const KVPage* page = cell->GetTable()->GetFramePage();
    record->m_pageNumber = page ? page->m_pageNumber : 0;
    record->m_tableId = cell->GetTable()->m_tableId;
    return record;
}
