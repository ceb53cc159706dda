// The arrow keys and Delete on the selected objects while the text tool is not active: an arrow
// moves the selection by one device pixel (a run of presses is one undo step), Delete deletes it;
// with nothing selected the arrows scroll the view.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/ProcessFlags.h"
#include "objedit/KVMoveSelection.h"
#include "objedit/ObjectEditing.h"
#include "tables/KVPointerHitTest.h"
#include "undo/KVUndoFramePlacement.h"

namespace {
constexpr UINT kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kDelete = 46;
constexpr UINT kMoveUndo = 8293;

// The running totals (twips) of the current run of nudges.
LONG g_nudgeX = 0;
LONG g_nudgeY = 0;
}  // namespace

void KVKivOp::NudgeSelection(UINT key, UINT keyData)
{
    if (!m_selection)
        return;
    KVUndoManager* manager = m_document ? m_document->GetUndoManager() : nullptr;
    if (!manager || !manager->IsReplaceable())
        g_nudgeX = g_nudgeY = 0;
    if (m_selection->IsEmpty()) {
        ScrollByArrowKey(key);
        return;
    }
    KVSelectionNode* firstNode = m_selection->GetHeadNode();
    KVFrame* first = firstNode ? firstNode->m_object : nullptr;
    if (!first || !first->m_pPage)
        return;
    if (key == kDelete) {
        if (!g_pointerOperation)
            DeleteSelection(TRUE, static_cast<int>(keyData & 0xFFFF));
        return;
    }
    if (IsAnchoredInText(first))
        return;
    LONG dx = 0, dy = 0;
    switch (key) {
    case kLeft: dx = -1; break;
    case kUp: dy = -1; break;
    case kRight: dx = 1; break;
    case kDown: dy = 1; break;
    default: return;
    }
    if (!GetSelectionDeviceBounds(*this, m_selection, firstNode))
        return;
    ClampDragOffsetToPage(*this, first->m_pPage, dx, dy, TrackState().selectionBounds);
    if (dx == 0 && dy == 0)
        return;
    if (m_document)
        m_document->InvalidateSelectionSet(m_selection);
    if (UndoRecords(*this)) {
        LONG tx = dx, ty = dy;
        DeviceToDocXYSize(*this, tx, ty);
        g_nudgeX += tx;
        g_nudgeY += ty;
        const SHORT page = static_cast<SHORT>(first->m_pPage->m_pageNumber);
        if (KVUndoFrameList* record = CreateFrameMoveUndo(manager, m_selection, page, page, g_nudgeX, g_nudgeY)) {
            const KVUndoNode* top = manager->GetUndoStack().top;
            if (manager->IsReplaceable() && top && top->code == kMoveUndo)
                if (const auto* runSoFar = dynamic_cast<const KVUndoFrameList*>(top->record))
                    KeepRunStartAnchors(*record, *runSoFar);
            if (!manager->PushTyping(kMoveUndo, record))
                delete record;
        }
    }
    DropSelection(*this, nullptr, first->m_pPage, m_selection, POINT{dx, dy});
    if (m_view)
        m_view->Invalidate(FALSE);
    if (m_document)
        m_document->InvalidateSelectionSet(m_selection);
}
