// The table tool in the view: taking the tool, and a table drawn as a rectangle on the page
// (with what the view and the document were before, for its undo).
#include <algorithm>
#include <cstdlib>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/KVViewPort.h"
#include "drawing/EditTools.h"
#include "drawing/ObjectEditing.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/PointerTracking.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVCellDiagonalInfo.h"
#include "tables/KVPageNavigation.h"
#include "docmodel/KVTableEditor.h"
#include "docmodel/SelectionDisplayHooks.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"
#include "tables/TablePenStroke.h"

void KVTableEditor::NoteDrawStart()
{
    m_drawStart = DrawStart{};
    KVKivOp* op = m_viewContext;
    CKivDoc* document = GetDocument();
    if (!op || !document)
        return;
    m_drawStart.noted = true;
    m_drawStart.tool = op->m_tool;
    m_drawStart.mode = op->m_mode;
    m_drawStart.idCounter = m_tableIdCounter;
    m_drawStart.frameCounter = document->m_frameCounter;
    if (KVCaret* caret = op->m_caret; caret && caret->m_line && caret->m_line->m_pOwner)
        if (m_drawStart.caret.Set(document, caret->m_line->m_pOwner->m_pOwnerFrame, caret->m_line, caret->m_offset))
            m_drawStart.caretMode = caret->m_mode;
}

KVFrame* KVKivOp::CreateTableByTool(KVPage* page, const RECT& rect, LONG order)
{
    KVTableEditor* editor = m_document ? ::GetTableEditor(this) : nullptr;
    if (!page || !editor)
        return nullptr;
    editor->SetViewContext(this);
    // The pen notes the start itself, before it takes the id.
    if (!editor->m_drawStart.noted || editor->m_drawStart.frameNumber)
        editor->NoteDrawStart();
    // Each drawn table takes an id of its own, also when the tool draws several: an id that
    // the counter has not given out yet, or that a table has, is drawn anew.
    if (editor->m_newTableId < 0 || editor->m_newTableId >= editor->m_tableIdCounter ||
        TableFindFrameByIdOfKinds(m_document, editor->m_newTableId, KVTableEditor::kAllLists))
        editor->NewTableId();
    KVFrame* frame = editor->CreateTableFrame(m_document, page, editor->m_newTableId, rect,
                                              std::max(1, editor->m_newTableRows), std::max(1, editor->m_newTableColumns));
    if (!frame) {
        editor->m_drawStart = KVTableEditor::DrawStart{};
        return nullptr;
    }
    editor->m_drawStart.frameNumber = frame->m_frameNumber;
    InsertFloatingObject(TRUE, frame, page, 0, 2, order);
    frame->PrepareContent();
    SetTextTool(*this, m_view, FALSE);
    CTable* table = GetFrameTable(frame);
    if (table && editor->SetCurrentTable(table->m_tableId, frame))
        if (CTableCell* first = table->GetFirstCell())
            table_commands::PutCaretInCell(*editor, first);
    m_document->SetModifiedFlag(TRUE);
    return frame;
}

void KVKivOp::SetCellSelectTool()
{
    if (m_tool == tool::kText)
        ResetCaretDisplayOf(*this);
    KVCursorChoice cursor;
    cursor.tool = tool::kTable;
    ChooseCursorForHit(cursor);
    m_tool = tool::kTable;
    if (m_selection && !m_selection->IsEmpty()) {
        if (m_document)
            m_document->InvalidateSelectionSet(m_selection);
        m_selection->RemoveAll(FALSE);
        if (m_caret)
            m_caret->m_mode = caret_mode::kNone;
    }
    SetEditMode(*this, edit_mode::kSelect);
}
