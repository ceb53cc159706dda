// Dragging an adjust handle of an autoshape in shape-edit mode: the shape's family keeps the
// pointer where the handle may go, draws its own XOR preview and applies the released position;
// the frame then follows what the shape became.
#include <algorithm>

#include "autoshapes/BlockArrow.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/KVViewPort.h"
#include "drawing/KVTemplate.h"
#include "objedit/KVPointEditing.h"
#include "objedit/KVPressPoint.h"
#include "objedit/KVSnapping.h"
#include "objedit/ObjectEditing.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Messages.h"
#include "tables/KVPageNavigation.h"
#include "undo/KVUndoShapeRecords.h"

namespace {
constexpr UINT kAdjustUndo = 8489;
constexpr COLORREF kAdjustColour = 0xFF00FF;

bool In(LONG c, LONG lo, LONG hi) { return c >= lo && c <= hi; }

}  // namespace

AdjustFamily AdjustFamilyOf(LONG code)
{
    if (In(code, 100, 128) || In(code, 200, 241) || code == 313 || code == 318)
        return AdjustFamily::kBasic;
    if (code == 129 || In(code, 300, 302) || In(code, 305, 307) || In(code, 310, 312) || code == 315 || code == 316)
        return AdjustFamily::kPlacard;
    if (code == 303 || code == 304 || code == 308 || code == 309 || code == 314 || code == 317 || code == 319)
        return AdjustFamily::kStar;
    if (In(code, 400, 436))
        return AdjustFamily::kCallout;
    if (In(code, 500, 571) || In(code, 600, 621))
        return AdjustFamily::kBlockArrow;
    return AdjustFamily::kNone;
}

KVTemplate* AdjustableShapeOf(KVFrame* frame)
{
    if (!frame)
        return nullptr;
    if (frame->HoldsLines())
        return dynamic_cast<KVTemplate*>(frame->m_pOutlineShape);
    if (!frame->IsGraphicFrame())
        return nullptr;
    frame->PrepareContent();
    return dynamic_cast<KVTemplate*>(frame->m_pContent);
}

int TrackAdjustHandle(KVKivOp& op, CDC* dc, KVPointerEvent& event)
{
    KVFrame* frame = event.object;
    KVTemplate* shape = AdjustableShapeOf(frame);
    if (!shape || op.m_mode != edit_mode::kShapeEdit || op.m_tool != tool::kSelect || !event.page)
        return 0;
    // A resize handle's number, or the index of a handle a damaged shape does not hold, never
    // reaches the family's operations.
    if (!shape->CanDragHandle(event.handle))
        return 0;
    const int handle = event.handle;
    HDC h = TrackingHdc(dc);
    const int saved = h ? SaveDC(h) : 0;
    HPEN pen = h ? CreatePen(PS_SOLID, 1, kAdjustColour) : nullptr;
    if (h) {
        SetROP2(h, R2_NOTXORPEN);
        SelectObject(h, pen);
        SelectObject(h, GetStockObject(NULL_BRUSH));
    }
    const RECT oldRect = frame->m_rect;
    RECT device = oldRect;
    PageRectToDevice(op, frame->m_pPage, device);
    shape->SetDeviceScale(op.m_dpiX, op.m_dpiY, op.m_zoom);
    RECT textRect{};
    shape->GetTextRect(&textRect);
    auto constrain = [&](POINT p) {
        DevicePointToFrame(op, *frame, p.x, p.y);
        shape->ConstrainHandle(&p, handle);
        FramePointToDevice(op, *frame, p.x, p.y);
        return p;
    };
    const POINT start = constrain(event.devicePoint);
    const POINT pressed = event.rawPoint;
    POINT last = start;
    bool drawn = false;
    while (WaitForPointerMessage(event)) {
        if (event.message == kPointerKeyMessage)
            continue;
        POINT p = event.rawPoint;
        if (StillAtPressPoint(p, pressed)) {
            p = start;
        } else {
            POINT pp = p;
            DevicePointToPage(op, event.page, pp);
            if (SnapPoint(op, event.page, pp, FALSE)) {
                PagePointToDevice(op, event.page, pp);
                p = pp;
            }
            p = constrain(p);
        }
        if (p.x != last.x || p.y != last.y) {
            ClampDevicePointToPage(op, event.page, p.x, p.y);
            if (drawn)
                shape->DrawHandleFeedback(dc, device, last, handle);
            event.moved = 1;
            RECT client{};
            if (op.m_view && op.m_view->GetViewClientRect(&client) && !PtInRect(&client, p)) {
                AutoScrollAt(op, dc, p, 48, 48, TRUE);
                RefreshPointer();
            }
            shape->DrawHandleFeedback(dc, device, p, handle);
            drawn = true;
            last = p;
        }
        if (event.message == WM_LBUTTONUP)
            break;
    }
    if (drawn)
        shape->DrawHandleFeedback(dc, device, last, handle);
    shape->ResetDeviceScale();
    if (h) {
        RestoreDC(h, saved);
        DeleteObject(pen);
    }
    // Back where it started, the handle has not moved.
    if (!drawn || StillAtPressPoint(last, start))
        return 1;
    const AdjustFamily family = AdjustFamilyOf(shape->GetShapeType());
    if (family == AdjustFamily::kNone)
        return 0;
    CKivDoc* doc = op.m_document;
    KVUndoManager* manager = doc ? doc->GetUndoManager() : nullptr;
    KVUndoShapeEdit* record = UndoRecords(op) ? CreateShapeEditUndo(manager, frame) : nullptr;
    POINT framePoint = last;
    DevicePointToFrame(op, *frame, framePoint.x, framePoint.y);
    POINT pagePoint = last;
    DevicePointToPage(op, frame->m_pPage, pagePoint);
    if (family != AdjustFamily::kBasic && family != AdjustFamily::kStar && doc)
        doc->InvalidateFrame(frame);
    switch (family) {
    case AdjustFamily::kBasic: case AdjustFamily::kPlacard: case AdjustFamily::kStar:
        shape->ApplyHandle(framePoint, handle);
        frame->SetRect(oldRect, TRUE);
        break;
    case AdjustFamily::kCallout: {
        shape->ApplyHandle(framePoint, handle);
        // The frame grows round the text box and the tip where it was released.
        const LONG left = std::min(textRect.left + oldRect.left, pagePoint.x);
        const LONG top = std::min(textRect.top + oldRect.top, pagePoint.y);
        RECT r = shape->GetRect();
        OffsetRect(&r, left, top);
        frame->SetRect(r, TRUE);
        break;
    }
    case AdjustFamily::kBlockArrow: {
        auto* arrow = dynamic_cast<KVBlockArrow*>(shape);
        POINT shift{};
        if (arrow)
            arrow->MoveHandle(framePoint, handle, shift);
        else
            shape->ApplyHandle(framePoint, handle);
        // The arrow moved its handles so that its rectangle starts at the origin again; the
        // frame moves back by that offset.
        RECT r = shape->GetRect();
        OffsetRect(&r, oldRect.left - shift.x, oldRect.top - shift.y);
        frame->SetRect(r, TRUE);
        break;
    }
    case AdjustFamily::kNone:
        break;
    }
    if (!IsAnchoredInText(frame)) {
        // A floating frame keeps its place from its anchor: the anchor learns the new rectangle,
        // or the next layout of the page would put the frame back where it was.
        frame->DetachFromText();
        frame->AttachToText();
        frame->UpdateAnchorOffset();
    }
    if (frame->HoldsLines()) {
        RECT insets{};
        shape->GetTextInsets(&insets);
        frame->m_textMargins = insets;
        if (doc)
            doc->ReflowFrame(frame);
    }
    if (IsAnchoredInText(frame)) {
        if (doc) {
            doc->RelayoutObjectAnchor(frame);
            doc->InvalidateFrame(frame);
        }
    } else {
        if (frame->m_pPage)
            frame->m_pPage->ReflowText();
        if (op.m_view)
            op.m_view->InvalidateDocRect(nullptr, FALSE);
    }
    if (record && !manager->Push(kAdjustUndo, record))
        delete record;
    if (doc)
        doc->SetModifiedFlag(TRUE);
    return 1;
}
