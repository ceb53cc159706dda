/*
 * Keeps the table editor's own state in order: start values, the reset when a document's contents
 * go, the stored table-id counter and the ownership of the selected rows. A caller reaches the
 * editor through its view context, which binds itself on the way, and the document and caret are
 * then looked up through that binding. The selected rows can be dropped in two ways, depending on
 * whether the frames they name still exist. Reading keeps the record's raw bytes beside the
 * counter, so that writing can put back what the file held.
 */
#include "docmodel/KVTableEditor.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVRecordScope.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTablePenStroke.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"

KVTableEditor::KVTableEditor() { InitState(); }

KVTableEditor::~KVTableEditor()
{
    m_penStroke.reset();
    // The document's frames may be gone already.
    ForgetSelectedRows();
}

void KVTableEditor::InitState()
{
    m_inversionGuard = 0;
    m_viewContext = nullptr;
    m_currentTable = nullptr;
    m_currentTableId = -1;
    m_selectionState = 0;
    m_tableIdCounter = 0;
    m_anchorCell = m_cursorCell = nullptr;
    m_firstSelectedPart = m_lastSelectedPart = nullptr;
    m_relayoutCells.RemoveAll();
    ClearCellSelection();
    m_newTableRows = m_newTableColumns = m_newTableId = 0;
    m_newTableWidthMode = m_newTableHeightMode = m_newTableWidth = m_newTableHeight = 0;
    m_penStroke.reset();
    m_drawStart = DrawStart{};
    m_dragKind = m_trackPhase = m_dragVariant = m_dragMode = 0;
    m_dragStart = m_dragCurrent = m_dragLowerLimit = m_dragUpperLimit = 0;
    m_dragPage = nullptr;
    m_dragCell = m_dragStartCell = nullptr;
    m_pendingExtension = 0;
    m_selectionBounds = RECT{0, 0, 0, 0};
    m_unevenBlock = 0;
    m_activeCell.Set(0, 0);
    m_lastCell.Set(0, 0);
    m_savedFirstGridPos.Set(0, 0);
    m_savedLastGridPos.Set(0, 0);
    m_firstGridPos.Set(0, 0);
    m_lastGridPos.Set(0, 0);
    m_rowBoundaries.RemoveAll();
    m_columnBoundaries.RemoveAll();
    m_storedBody.clear();
    m_storedExtra.clear();
    m_loadedCounter = 0;
}

// The selected rows go through ForgetSelectedRows, which leaves the frames alone. The table-id
// counter is not reset, so later tables continue the numbering.
void KVTableEditor::OnContentsDiscarded()
{
    ForgetSelectedRows();
    m_selectionState = 0;
    m_pendingExtension = 0;
    // The tables, cells and pages these point to are about to be deleted, and the document's
    // edit context is replaced with them.
    m_viewContext = nullptr;
    m_currentTable = nullptr;
    m_currentTableId = -1;
    m_anchorCell = m_cursorCell = nullptr;
    m_firstSelectedPart = m_lastSelectedPart = nullptr;
    m_dragPage = nullptr;
    m_dragCell = m_dragStartCell = nullptr;
    m_relayoutCells.RemoveAll();
    m_rowBoundaries.RemoveAll();
    m_columnBoundaries.RemoveAll();
    m_statusText = CString();
    m_drawStart = DrawStart{};
    m_storedBody.clear();
    m_storedExtra.clear();
    m_loadedCounter = m_tableIdCounter;
}

void KVTableEditor::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The body as the file brought it, with the counter in its first four bytes; a short
        // body that still holds the counter stays short.
        std::vector<BYTE> body = m_storedBody;
        // A two-byte body read with counter 5 is written back as two bytes while the counter is
        // still 5; once a new table makes it 6, the body grows to four. An empty body always
        // grows.
        if (body.size() < kBodySize && (body.empty() || m_tableIdCounter != m_loadedCounter))
            body.resize(kBodySize, 0);
        const DWORD counter = static_cast<DWORD>(m_tableIdCounter);
        // Lowest byte first: counter 0x0102 is stored as 02 01 00 00. Bytes from the fifth on stay
        // as they were read.
        for (size_t i = 0; i < std::min<size_t>(body.size(), kBodySize); ++i)
            body[i] = static_cast<BYTE>(counter >> (8 * i));
        WriteRecordBytes(ar, kRecordTag, body, m_storedExtra);
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kReadError);
    ByteReader body = RecordBody(*record, kBodySize);
    const int counter = static_cast<int>(body.U32());
    m_storedBody.assign(record->body, record->body + record->bodySize);
    m_storedExtra.clear();
    if (record->extra && record->extraSize)
        m_storedExtra.assign(record->extra, record->extra + record->extraSize);
    // Both get the same value, so a difference at saving means that ids were handed out since.
    m_tableIdCounter = m_loadedCounter = counter;
}

int KVTableEditor::NewTableId()
{
    // With the counter at 7 the table gets id 7 and the counter moves on to 8.
    const int id = m_tableIdCounter++;
    m_newTableId = id;
    return id;
}

CKivDoc* KVTableEditor::GetDocument() const { return m_viewContext ? m_viewContext->m_document : nullptr; }

KVCaret* KVTableEditor::GetCaret() const { return m_viewContext ? m_viewContext->m_caret : nullptr; }

// Made at the first request and owned by the editor; callers must not delete it.
KVTablePenStroke* KVTableEditor::GetPenStroke()
{
    if (!m_penStroke)
        m_penStroke = std::make_unique<KVTablePenStroke>();
    return m_penStroke.get();
}

void KVTableEditor::ClearCellSelection()
{
    // The array holds untyped pointers, so the cast is needed for the set's destructor to run. The
    // frames in the sets must still exist here, unlike in ForgetSelectedRows.
    for (INT_PTR i = 0; i < m_selectedRows.GetSize(); ++i)
        delete static_cast<KVSelectionSet*>(m_selectedRows[i]);
    m_selectedRows.RemoveAll();
}

void KVTableEditor::ForgetSelectedRows()
{
    for (INT_PTR i = 0; i < m_selectedRows.GetSize(); ++i) {
        auto* set = static_cast<KVSelectionSet*>(m_selectedRows[i]);
        // Emptying a set clears its frames' selected marks; these frames may have been deleted.
        while (KVSelectionNode* node = set->GetHeadNode()) {
            // Unlinking first moves the head on, which ends the loop and leaves the set empty when
            // it is deleted.
            set->UnlinkNode(node);
            delete node;
        }
        delete set;
    }
    m_selectedRows.RemoveAll();
}

// State 0 also drops a pending extension; the selected rows are not touched.
void KVTableEditor::SetSelectionState(int state)
{
    m_selectionState = state;
    if (state == 0)
        m_pendingExtension = 0;
}

KVTableEditor* GetTableEditor(KVKivOp* op) { return op ? op->GetTableEditor() : nullptr; }

// More than a getter: each successful call makes this object the editor's view context, replacing
// the one before.
KVTableEditor* KVKivOp::GetTableEditor()
{
    if (!m_document)
        return nullptr;
    KVTableEditor* editor = &m_document->m_tableEditor;
    editor->SetViewContext(this);
    return editor;
}
