/*
 * Creates the records for inserting, splitting and joining tables, adding a row and changing the
 * title rows. Each factory checks what it needs, allocates the record and notes the table's id
 * together with a position, caret cell or cell block; it returns null when a precondition or the
 * allocation fails. They read the present state, so they must run while the values to be saved are
 * still in place. Two of the records also own frames or a row and delete them on destruction.
 */
#include "tables/KVUndoTableStructure.h"

#include <algorithm>
#include <new>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVUndoManager.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVTableEditorServices.h"
#include "tables/KVUndoTableSnapshot.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"

namespace {
KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }
}  // namespace

KVUndoNewTable::~KVUndoNewTable()
{
    // Frames put back into the document must leave this list first, or they would be deleted here
    // while still in use.
    for (KVFrame* frame : m_frames)
        delete frame;
}

KVUndoTabAddRow::~KVUndoTabAddRow() { delete m_row; }

KVUndoNewTable* CreateNewTableUndo(KVUndoManager* /*manager*/, CKivDoc* document, KVFrame* tableFrame, KVLine* line,
                                   int offset)
{
    CTable* table = GetFrameTable(tableFrame);
    if (!document || !tableFrame || !line || !table)
        return nullptr;
    auto* record = new (std::nothrow) KVUndoNewTable;
    if (!record)
        return nullptr;
    // The text position is worked out at once from the line, its holding frame and the offset; if
    // that fails, the half-built record is deleted.
    if (!record->m_position.Set(document, HolderOf(line), line, offset)) {
        delete record;
        return nullptr;
    }
    record->m_tableId = table->m_tableId;
    // Both counters start equal, so the record shows no numbers drawn until the later value is
    // updated.
    record->m_frameCounterBefore = record->m_frameCounterAfter = document->m_frameCounter;
    return record;
}

KVUndoTabAddRow* CreateTabAddRowUndo(KVUndoManager* /*manager*/, KVKivOp* op, CTableCell* cell)
{
    KVTableEditor* editor = op ? GetTableEditor(op) : nullptr;
    if (!editor || !editor->GetCurrentTable() || !cell)
        return nullptr;
    auto* record = new (std::nothrow) KVUndoTabAddRow;
    if (!record)
        return nullptr;
    record->m_tableId = editor->GetCurrentTableId();
    if (!editor->GetCellCoord(&record->m_caretCell, cell)) {
        delete record;
        return nullptr;
    }
    if (CKivDoc* doc = editor->GetDocument())
        record->m_frameCounterBefore = record->m_frameCounterAfter = doc->m_frameCounter;
    return record;
}

KVUndoTitleRows* CreateTitleRowsUndo(KVUndoManager* /*manager*/, KVKivOp* op)
{
    KVTableEditor* editor = op ? GetTableEditor(op) : nullptr;
    CTable* first = editor ? table_commands::FirstPartOfCurrent(*editor) : nullptr;
    if (!editor || !first)
        return nullptr;
    auto* record = new (std::nothrow) KVUndoTitleRows;
    if (!record)
        return nullptr;
    record->m_tableId = editor->GetCurrentTableId();
    record->m_titleRows = first->m_titleRowCount;
    // A cell block takes precedence over the caret, and at most one flag is set here. If building
    // the block fails, the caret cell is not tried instead.
    if (editor->m_selectionState == 1) {
        record->m_blockFlag = record->m_block.BuildFromSelection(editor->m_selectedRows) ? 1 : 0;
    } else if (CTableCell* cell = editor->GetCaretCell()) {
        record->m_caretFlag = editor->GetCellCoord(&record->m_caretCell, cell) ? 1 : 0;
    }
    return record;
}

KVUndoTableSplit* CreateTableSplitUndo(KVUndoManager* /*manager*/, KVKivOp* op)
{
    KVTableEditor* editor = op ? GetTableEditor(op) : nullptr;
    CTableCell* cell = editor ? editor->GetCaretCell() : nullptr;
    if (!cell || !cell->GetTable())
        return nullptr;
    auto* record = new (std::nothrow) KVUndoTableSplit;
    if (!record)
        return nullptr;
    record->m_tableId = cell->GetTable()->m_tableId;
    editor->GetCellPosition(cell, &record->m_caretCell);
    return record;
}

KVUndoTableJoin* CreateTableJoinUndo(KVUndoManager* /*manager*/, KVKivOp* op)
{
    KVTableEditor* editor = op ? GetTableEditor(op) : nullptr;
    CTableCell* cell = editor ? editor->GetCaretCell() : nullptr;
    if (!cell || !cell->GetTable())
        return nullptr;
    auto* record = new (std::nothrow) KVUndoTableJoin;
    if (!record)
        return nullptr;
    record->m_tableId = cell->GetTable()->m_tableId;
    editor->GetCellPosition(cell, &record->m_caretCell);
    editor->BuildGridLines(0);
    // The upper table's row count is also the index of the first row joined to it: with 3 rows,
    // numbered 0 to 2, the joined rows begin at 3.
    record->m_firstJoinedRow = editor->GetTotalRowCount(cell->GetTable());
    // The lower table's frame number, for the undo to give back.
    CKivDoc* doc = editor->GetDocument();
    KVFrame* last = doc ? GetLastTablePart(doc, cell->GetTableFrame()) : nullptr;
    // The body runs at most once. It looks from the line anchoring the table's last part to the
    // next line, passing over a single empty paragraph, and takes the number from an anchor at the
    // start of the line found. With two empty paragraphs between, or text first, no number is
    // recorded.
    for (KVLine* line = last ? last->m_pAnchorLine : nullptr; line && doc; line = nullptr) {
        KVLine* next = GetNextLineInFlow(line);
        if (next && next->GetNodeCount() == 1 && next->GetNode(0)->IsLineFeed())
            next = GetNextLineInFlow(next);
        if (next && next->GetNodeCount() > 0 && next->GetNode(0)->kind == node_kind::kAnchor)
            record->m_joinedFrameNumber = next->GetNode(0)->value;
    }
    if (doc)
        record->m_frameCounter = doc->m_frameCounter;
    return record;
}
