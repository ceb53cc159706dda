/*
 * Holds the process-wide pointer event and tracking state, and the small helpers that trackers
 * share. The event and state are function-local statics handed out by reference, so a change made
 * by one caller is seen by the next. Feedback drawing takes a context from GetTrackingDC, swaps
 * pens in it and gives it back through ReleaseTrackingDC.
 */
#include "drawing/ObjectEditing.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/ProcessFlags.h"
#include "drawing/KVDrawObj.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/WindowDC.h"

KVTrackState& TrackState()
{
    static KVTrackState state;
    return state;
}

KVPointerEvent& PointerEvent()
{
    static KVPointerEvent event;
    return event;
}

void ClearPointerEvent(KVPointerEvent& event)
{
    // The list is moved out and back so that its allocated memory survives the reset and can be
    // reused.
    std::vector<POINT> points = std::move(event.points);
    points.clear();
    event = KVPointerEvent{};
    // The default is -1, so the zero must be set after the reset.
    event.handle = 0;
    event.points = std::move(points);
}

void SetEditMode(KVKivOp& op, SHORT mode)
{
    op.m_previousMode = op.m_mode;
    op.m_mode = mode;
}

BOOL IsAnchoredInText(const KVFrame* frame) { return frame && (frame->m_flags[1] & 3) != 0; }

BOOL IsPositionLocked(const KVFrame* frame) { return frame && (frame->m_flags[0] & 1) != 0; }

BOOL UndoRecords(const KVKivOp& op)
{
    return op.m_document && op.m_document->GetUndoManager() && !g_undoSuspended;
}

CDC* GetTrackingDC(KVKivOp& op)
{
    if (!op.m_view || !op.m_view->m_hWnd)
        return nullptr;
    op.m_view->PrepareViewDC();
    // The caller owns this context and must pass it to ReleaseTrackingDC, which deletes it.
    return new CClientDC(op.m_view);
}

void ReleaseTrackingDC(KVKivOp& /*op*/, CDC* dc) { delete dc; }

void SetCursorForEvent(const KVKivOp& op, const KVPointerEvent& event)
{
    KVCursorChoice choice;
    choice.hitKind = event.hitKind;
    choice.pointerState = op.m_mode;
    choice.tool = op.m_tool;
    choice.objectKind = event.object ? event.object->m_kind : 0;
    choice.pointsEditable = event.object && event.object->IsGraphicFrame();
    choice.ctrlHeld = (event.keyFlags & kPointerCtrl) != 0;
    ChooseCursorForHit(choice);
}

KVDrawObj* DrawObjectOf(KVFrame* frame)
{
    if (!frame || !frame->IsGraphicFrame())
        return nullptr;
    // Must run before m_pContent is read, as it makes the content current.
    frame->PrepareContent();
    return dynamic_cast<KVDrawObj*>(frame->m_pContent);
}

HDC TrackingHdc(CDC* dc) { return dc && dc->m_hDC ? dc->m_hDC : nullptr; }

HPEN SwapFeedbackPen(HDC dc, HPEN previous, bool level)
{
    if (!dc)
        return previous;
    HPEN pen = level ? CreatePen(PS_SOLID, 1, 0xFFFF00) : CreatePen(PS_DOT, 1, 0);
    // The new pen goes in first, because a pen should not be deleted while it is selected.
    SelectObject(dc, pen);
    if (previous)
        DeleteObject(previous);
    return pen;
}
