#include "undo/KVUndoTableLooks.h"

#include <new>
#include <utility>

#include "docmodel/KVFrame.h"
#include "docmodel/KVSelectionSet.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableCommandSupport.h"
#include "undo/CellBlockWalk.h"
#include "undo/KVUndoTableSnapshot.h"

using namespace table_commands;

KVUndoCellDiagonal::~KVUndoCellDiagonal()
{
    for (auto& row : m_diagonals)
        for (KVCellDiagonalInfo* diagonals : row)
            delete diagonals;
}

namespace {
void SelectCaretCell(KVTableEditor& editor, CTableCell* cell)
{
    editor.ClearCellSelection();
    auto* set = new KVSelectionSet;
    set->AddTail(cell->m_pFrame);
    editor.m_selectedRows.Add(set);
}
}  // namespace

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
        for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n))
            row.push_back(n->m_object && n->m_object->m_pCell ? n->m_object->m_pCell->DetachDiagonals() : nullptr);
    }
    record->m_tableId = editor->GetCurrentTableId();
    if (caretCell)
        editor->ClearCellSelection();
    return record;
}

int UndoCellDiagonal(KVUndoManager*, KVKivOp* op, CObject* object, int)
{
    auto* record = dynamic_cast<KVUndoCellDiagonal*>(object);
    KVTableEditor* editor = record ? TableEditorForRecord(op, record->m_tableId) : nullptr;
    if (!editor)
        return 0;
    // The records change places with the cells' own, their absence included.
    const bool found = ForEachBlockCell(*editor, record->m_block, [&](int i, int n, CTableCell* cell) {
        if (static_cast<size_t>(i) < record->m_diagonals.size() && static_cast<size_t>(n) < record->m_diagonals[i].size()) {
            std::swap(cell->m_pDiagonals, record->m_diagonals[i][n]);
            cell->Invalidate(op);
        }
    });
    if (!found)
        return 0;
    if (!record->m_caretFlag)
        editor->SelectCellBlock(&record->m_block);
    return 1;
}

int RedoCellDiagonal(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag)
{
    return UndoCellDiagonal(manager, op, record, flag);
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
    if (CTableCell* cell = editor->GetCaretCell()) {
        record->m_caretFlag = 1;
        editor->GetCellCoord(&record->m_caretCell, cell);
    } else if (editor->m_selectionState == 1) {
        record->m_blockFlag = record->m_block.BuildFromSelection(editor->m_selectedRows) ? 1 : 0;
    }
    return record;
}

int UndoTableFix(KVUndoManager*, KVKivOp* op, CObject* object, int)
{
    auto* record = dynamic_cast<KVUndoTableFix*>(object);
    if (!record || (!record->m_caretFlag && !record->m_blockFlag))
        return 0;
    KVTableEditor* editor = TableEditorForRecord(op, record->m_tableId);
    if (!editor)
        return 0;
    if (record->m_caretFlag)
        PutCaretInCell(*editor, editor->GetCellAt(record->m_caretCell.m_row, record->m_caretCell.m_column));
    else if (record->m_blockFlag)
        editor->SelectCellBlock(&record->m_block);
    const LONG kept = (editor->GetCurrentTable()->m_flags & table_flags::kSizesLocked) ? 1 : 0;
    editor->SetFixedSizes(record->m_fixed);
    record->m_fixed = kept;
    return 1;
}

int RedoTableFix(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag)
{
    return UndoTableFix(manager, op, record, flag);
}
