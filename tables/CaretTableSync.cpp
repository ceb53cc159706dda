// The table editor follows the caret into a cell: its current table becomes the cell's table.
#include "docmodel/CKivDoc.h"
#include "docmodel/CaretTableSyncHook.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/TextFlow.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/TableFrameContent.h"
#include "docmodel/KVTableEditor.h"

namespace {
CKivDoc* DocumentOf(const KVCaret& caret)
{
    if (caret.m_context && caret.m_context->m_document)
        return caret.m_context->m_document;
    return caret.m_line ? GetLineDocument(caret.m_line) : nullptr;
}

int SyncTableEditorToCaret(KVCaret& caret)
{
    CKivDoc* doc = DocumentOf(caret);
    if (!doc || caret.m_mode == caret_mode::kNone || !caret.m_frame ||
        caret.m_frame->m_kind != frame_kind::kCellText)
        return 0;
    CTableCell* cell = caret.m_frame->m_pCell;
    KVFrame* tableFrame = cell ? cell->GetTableFrame() : nullptr;
    CTable* table = cell ? cell->GetTable() : nullptr;
    if (!tableFrame || !table)
        return 0;
    const int error = doc->m_tableEditor.SetCurrentTable(table->m_tableId, tableFrame);
    if (error)
        return error;
    // The cell mode ends: the caret is in the text of one cell.
    doc->m_tableEditor.SetSelectionState(0);
    return 0;
}
}  // namespace

void InstallCaretTableSync() { CaretTableSyncHook() = &SyncTableEditorToCaret; }

