// The delete-cells command: the rows or the columns a block of cells covers, or the whole table
// (as text or as the selected object), each one undo step.
#include <algorithm>
#include <memory>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorQueries.h"
#include "tables/KVTableEditorServices.h"
#include "tables/KVUndoTableCells.h"
#include "tables/TableCommandChoosers.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"
#include "undo/KVUndoFrameRecords.h"
#include "undo/KVUndoTextRecords.h"

using namespace table_commands;

int KVTableEditor::OnDeleteCells(int kind)
{
    CKivDoc* document = GetDocument();
    if (!document || !m_currentTable)
        return 0;
    // Whole rows or whole columns say what goes, the whole table goes as a whole; any other
    // block, or the caret's cell, is asked about (the dialog offers only what the block's shape
    // allows).
    if (kind != cell_delete::kRows && kind != cell_delete::kColumns) {
        const int selection = GetCellSelectionKind();
        if (selection == 4)
            kind = cell_delete::kRows;
        else if (selection == 5)
            kind = cell_delete::kColumns;
        else if (selection == 6)
            return DeleteWholeTable();
    }
    const bool block = m_selectionState == 1 && m_selectedRows.GetSize() > 0;
    if (!block && !GetCaretCellAnyMode())
        return 0;
    if (!block && m_rowBoundaries.GetSize() == 0)
        BuildGridLines(0);
    if (!block && m_rowBoundaries.GetSize() == 2 && m_columnBoundaries.GetSize() == 2) {
        // The caret's cell is the only cell: the table goes.
        SelectCurrentCell(nullptr);
        return DeleteWholeTable();
    }
    // Asked while the caret still stands in its cell: Cancel leaves it there.
    if (kind != cell_delete::kRows && kind != cell_delete::kColumns) {
        const int asked = ChooseCellDeletion(this);
        if (asked != cell_delete::kRows && asked != cell_delete::kColumns)
            return 0;
        kind = asked;
    }
    CTableCell* caretCell = block ? nullptr : TakeCaretCell();
    if (!block && !caretCell)
        return 0;
    if (!JoinTableParts(FirstPartOfCurrent(*this), nullptr))
        return 0;
    CTable* part = FirstPartOfCurrent(*this);
    KVFrame* tableFrame = part ? part->m_pOwnerFrame : nullptr;
    // A table held in a cell of a table cut across pages: that table's text is laid out again.
    CTable* outer = GetOuterSplitTable(part, 0);
    if (caretCell) {
        // The caret's cell is the block, without entering the cell-selection state.
        ClearCellSelection();
        auto* set = new KVSelectionSet;
        set->AddTail(caretCell->m_pFrame);
        m_selectedRows.Add(set);
        m_firstSelectedPart = m_lastSelectedPart = caretCell->GetTable();
        m_anchorCell = m_cursorCell = caretCell;
    }
    // Where the caret goes afterwards, chosen before anything changes.
    CTableCell* after = CellAfterDeletion(kind);
    std::unique_ptr<KVUndoCellDelete> record;
    if (UndoRecording(document)) {
        record.reset(CreateCellDeleteUndo(document->GetUndoManager(), m_viewContext, kind));
        if (!record)
            document->GetUndoManager()->Clear();
    }
    m_relayoutCells.RemoveAll();
    CPtrArray* removed = kind == cell_delete::kRows ? DeleteRows(record.get()) : DeleteColumns(record.get());
    if (!removed) {
        ClearCellSelection();
        SetSelectionState(0);
        return 0;
    }
    // The bookmarks and objects of the removed cells' text leave the document with the cells:
    // into the record, or deleted with them.
    bool controlsTaken = true;
    if (record) {
        record->m_removedRows = removed;
        KVUndoCellDelete* kept = record.get();
        if (document->GetUndoManager()->Push(kUndoCellDeleteCode, record.get()))
            record.release();
        else
            document->GetUndoManager()->Clear();
        // Pushed or not, the record holds the cells until the controls are taken.
        controlsTaken = TakeRemovedCellControls(document, *kept);
    } else {
        KVUndoCellDelete doomed;
        doomed.m_mode = kind;
        doomed.m_removedRows = removed;  // freed with it
        controlsTaken = TakeRemovedCellControls(document, doomed);
    }
    if (!controlsTaken) {
        ClearCellSelection();
        SetSelectionState(0);
        document->InvalidateView();
        return 0;
    }
    SetSelectionState(0);
    RelayoutTouchedCells(1);
    // The text around the table follows its new height: a table in the text is laid out again at
    // its anchor, whose line kept the height of the rows that went (the text after the table
    // stayed where it was), another one with its parts.
    const bool rowsLeft = part && part->m_pFirstRow;
    if (rowsLeft && tableFrame && tableFrame->IsPlacedInText()) {
        document->RelayoutObjectAnchor(tableFrame);
        if (outer && part && outer->m_tableId != part->m_tableId)
            ReflowSplitTableRange(outer);
    } else if (rowsLeft && tableFrame) {
        TableRelayoutParts(document, tableFrame, 1);
    }
    BuildGridLines(1);
    ClearCellSelection();
    document->SetModifiedFlag(TRUE);
    document->InvalidateView();
    if (after)
        PutCaretInCell(*this, after);
    return 1;
}

int KVTableEditor::DeleteWholeTable()
{
    CKivDoc* document = GetDocument();
    KVKivOp* op = m_viewContext;
    KVFrame* frame = m_currentTable ? m_currentTable->m_pOwnerFrame : nullptr;
    if (!document || !op || !frame || m_selectionState != 1 || m_selectedRows.GetSize() == 0)
        return 0;
    KVFrame* first = GetFirstTablePart(document, frame);
    KVFrame* last = GetLastTablePart(document, frame);
    if (!first || !last)
        return 0;
    const bool inText = frame->IsPlacedInText();
    KVCaret* caret = GetCaret();
    if (inText ? !caret || !first->m_pAnchorLine || !last->m_pAnchorLine : !op->m_selection)
        return 0;
    EndCellMode(nullptr);
    if (inText) {
        // The table as text: a block from the first part's anchor to just after the last's.
        caret->SetPos(first->m_pAnchorLine, first->m_anchorIndex, caret_mode::kCaret);
        caret->SetAnchor(first->m_pAnchorLine, first->m_anchorIndex);
        caret->SetPos(last->m_pAnchorLine, last->m_anchorIndex + 1, caret_mode::kBlock);
    } else {
        op->m_selection->RemoveAll(FALSE);
        op->m_selection->AddTail(frame);
    }
    KVUndoManager* undo = document->GetUndoManager();
    const KVUndoNode* before = undo ? undo->GetUndoStack().top : nullptr;
    op->DeleteSelection(TRUE, 1);
    // Its undo brings the table back whole and selected.
    if (KVUndoNode* node = undo ? undo->GetUndoStack().top : nullptr; node && node != before) {
        if (auto* objects = dynamic_cast<KVUndoPasteFrameItem*>(node->record))
            objects->m_wholeTable = 1;
        else if (auto* text = dynamic_cast<KVUndoTextBlock*>(node->record))
            text->m_endsAtTable = 1;
    }
    return 1;
}
