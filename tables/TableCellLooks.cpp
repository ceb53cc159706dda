// Commands that change how the selected cells look or behave: their diagonals, and the fixed
// sizes of the whole table.
#include <memory>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVUndoTableLooks.h"
#include "tables/TableCommandSupport.h"

using namespace table_commands;

// Works on the selected block or, when there is none, on the caret's cell alone. The undo record
// is made before the first cell changes and handed over after the last one; with recording off the
// cells change all the same.
int KVTableEditor::SetDiagonals(int kind)
{
    CKivDoc* document = GetDocument();
    if (!document || !m_currentTable)
        return 0;
    const bool block = m_selectionState == 1 && m_selectedRows.GetSize() > 0;
    CTableCell* caretCell = block ? nullptr : GetCaretCell();
    if (!block && !caretCell)
        return 0;
    std::unique_ptr<KVUndoCellDiagonal> record;
    const bool recording = UndoRecording(document);
    if (recording)
        record.reset(CreateDiagonalUndo(document->GetUndoManager(), m_viewContext));
    KVCellDiagonalInfo diagonals;
    InitCellDiagonals(&diagonals);
    diagonals.kind = kind;
    auto apply = [&](CTableCell* cell) {
        // Kind none hands the cell a null pointer, not a bundle whose kind is none.
        cell->SetDiagonals(kind != diagonal_kind::kNone ? &diagonals : nullptr);
        cell->Invalidate(m_viewContext);
    };
    if (block) {
        for (INT_PTR i = 0; i < m_selectedRows.GetSize(); ++i) {
            const auto* set = static_cast<KVSelectionSet*>(m_selectedRows[i]);
            for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n))
                if (n->m_object && n->m_object->m_pCell)
                    apply(n->m_object->m_pCell);
        }
    } else {
        apply(caretCell);
    }
    if (recording)
        PushOrClear(document, record, kUndoCellDiagonalCode);
    document->SetModifiedFlag(TRUE);
    return 1;
}

// Sets or clears the lock in every part of the table, starting from the first. Locking leaves the
// layout as it stands; unlocking lays every cell out again. No undo step is made here, that is the
// caller's work.
void KVTableEditor::SetFixedSizes(int fixed)
{
    CTable* first = FirstPartOfCurrent(*this);
    if (!first)
        return;
    for (CTableRow* row = first->m_pFirstRow; row;) {
        CTable* part = row->m_pTable;
        if (fixed)
            part->m_flags |= table_flags::kSizesLocked;
        else
            part->m_flags &= ~table_flags::kSizesLocked;
        // Jumping to the part's last row makes the next step land in the following part, so parts
        // of 3 and 2 rows take two passes, not five.
        CTableRow* last = part->GetLastRow();
        row = last ? GetNextRowAcrossParts(last) : nullptr;
    }
    if (!fixed) {
        // Cells left from earlier work are dropped, so the list holds just this table's cells.
        m_relayoutCells.RemoveAll();
        for (CTableRow* row = first->m_pFirstRow; row; row = GetNextRowAcrossParts(row))
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
                m_relayoutCells.Add(cell);
        RelayoutTouchedCells(1);
        BuildGridLines(1);
    }
}

// A toggle: the flag of the current part decides, and all parts then take the opposite value.
int KVTableEditor::OnFixAllSizes()
{
    CKivDoc* document = GetDocument();
    if (!document || !m_currentTable)
        return 0;
    std::unique_ptr<KVUndoTableFix> record;
    const bool recording = UndoRecording(document);
    if (recording)
        record.reset(CreateTableFixUndo(document->GetUndoManager(), this));
    SetFixedSizes((m_currentTable->m_flags & table_flags::kSizesLocked) ? 0 : 1);
    if (recording)
        PushOrClear(document, record, kUndoTableFixCode);
    document->SetModifiedFlag(TRUE);
    return 1;
}
