#include "objedit/KVPointEditing.h"

#include <cstdlib>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVTemplate.h"
#include "objedit/KVCoordinateMapping.h"
#include "objedit/KVPageNavigation.h"
#include "objedit/KVSnapping.h"
#include "objedit/ObjectEditing.h"
#include "app/CKivView.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Messages.h"
#include "undo/KVUndoManager.h"
#include "undo/KVUndoPointEdit.h"
#include "undo/KVUndoShapeRecords.h"

namespace {
constexpr UINT kPointEditUndo = 8487;
constexpr UINT kAdjustUndo = 8489;
constexpr COLORREF kAdjustColour = 0xFF00FF;

void InvalidateAfterEdit(KVKivOp& op, KVFrame* frame, const RECT& before)
{
    CKivDoc* doc = op.m_document;
    if (!doc)
        return;
    if (frame->m_pPage) {
        RECT r = before;
        PageRectToDevice(op, frame->m_pPage, r);
        if (op.m_view)
            op.m_view->InvalidateDocRect(&r, FALSE);
    }
    doc->InvalidateFrame(frame);
}
}  // namespace

int GetPointNeighbours(const KVPointerEvent& event, POINT& n1, POINT& n2)
{
    n1 = n2 = POINT{};
    KVFrame* frame = event.object;
    KVDrawObj* obj = DrawObjectOf(frame);
    if (!obj)
        return 0;
    int n = 0;
    auto pts = obj->GetPoints(&n);
    const int i = event.handle;
    if (n <= 0 || i < 0 || i >= n)
        return -1;
    auto at = [&](int k) { return pts[(k % n + n) % n]; };
    switch (frame->m_kind) {
    case frame_kind::kLine:
        n1 = at(i == 0 ? 1 : 0);
        return 2;
    case frame_kind::kRectangle: case frame_kind::kRoundRect: case frame_kind::kEllipse: case frame_kind::kTextArt:
        n1 = at(i - 1);
        n2 = at(i + 1);
        return 0;
    case frame_kind::kPolygon:
        n1 = at(i - 1);
        n2 = at(i + 1);
        if (obj->IsClosed())
            return 0;
        return i == 0 ? 1 : i == n - 1 ? 2 : 0;
    case frame_kind::kArc:
        n1 = at(i == 0 ? n - 1 : i - 1);
        n2 = i == n - 2 ? at(0) : at(i + 1);
        return i == 0 ? 1 : i == n - 2 ? 2 : 0;
    case frame_kind::kPie:
        if (i == 0) {
            n1 = at(n - 1);
            n2 = at(n - 2);
            return 3;
        }
        if (i == n - 2) {
            n1 = at(0);
            n2 = at(n - 1);
            return 4;
        }
        return 0;
    case frame_kind::kConnector:
        n1 = i == 0 ? at(n - 1) : i == n - 1 ? at(0) : at(i);
        return 2;
    default:
        return 0;
    }
}

void DrawPointFeedback(CDC* dc, POINT n1, POINT p, POINT n2, int type)
{
    HDC h = TrackingHdc(dc);
    if (!h)
        return;
    auto line = [h](POINT a, POINT b) {
        MoveToEx(h, a.x, a.y, nullptr);
        LineTo(h, b.x, b.y);
    };
    switch (type) {
    case 0: line(n1, p); line(p, n2); break;
    case 1: line(p, n2); break;
    case 2: case 3: line(n1, p); break;
    case 4: line(n2, p); break;
    default: break;
    }
}

void ApplyPointMove(KVKivOp& op, CDC* /*dc*/, KVPointerEvent& event, POINT release, int /*type*/)
{
    KVFrame* frame = event.object;
    KVDrawObj* obj = DrawObjectOf(frame);
    if (!obj)
        return;
    DeviceXYToPage(op, frame->m_pPage, release.x, release.y);
    int index = event.handle;
    if (frame->m_kind == frame_kind::kArc && index == 0)
        index = 0;
    obj->MovePoint(&op, frame, release, index);
    if (!IsAnchoredInText(frame)) {
        frame->DetachFromText();
        frame->AttachToText();
        frame->UpdateAnchorOffset();
    } else if (op.m_document) {
        op.m_document->RelayoutObjectAnchor(frame);
    }
    if (op.m_document)
        op.m_document->SetModifiedFlag(TRUE);
}

int TrackPointHandle(KVKivOp& op, CDC* dc, KVPointerEvent& event)
{
    KVFrame* frame = event.object;
    if (op.m_tool != tool::kSelect || op.m_mode != edit_mode::kShapeEdit || event.handle == -1 || !frame || !event.page)
        return 0;
    if (frame->m_kind == frame_kind::kTextFrame)
        return TrackAdjustHandle(op, dc, event);
    HDC h = TrackingHdc(dc);
    const int saved = h ? SaveDC(h) : 0;
    if (h) {
        SetROP2(h, R2_NOTXORPEN);
        SelectObject(h, GetStockObject(NULL_BRUSH));
    }
    RECT before{};
    frame->GetBounds(&before, 0);
    POINT n1{}, n2{};
    const int type = GetPointNeighbours(event, n1, n2);
    FramePointToDevice(op, *frame, n1.x, n1.y);
    FramePointToDevice(op, *frame, n2.x, n2.y);
    const POINT pressed = event.devicePoint;
    POINT last = pressed;
    bool drawn = false;
    HPEN pen = nullptr;
    while (WaitForPointerMessage(event)) {
        if (event.message == kPointerKeyMessage)
            continue;
        POINT p = event.rawPoint;
        if (frame->m_kind != frame_kind::kConnector) {
            POINT pp = p;
            DevicePointToPage(op, event.page, pp);
            if (SnapPoint(op, event.page, pp, FALSE)) {
                PagePointToDevice(op, event.page, pp);
                p = pp;
            }
        }
        if (frame->m_kind == frame_kind::kLine && (event.keyFlags & kPointerShift)) {
            const LONG dx = std::labs(p.x - n1.x), dy = std::labs(p.y - n1.y);
            if (dx + dy >= 3 * std::labs(dx - dy)) {
                if (dy < dx)
                    p.x = p.x < n1.x ? n1.x - dy : n1.x + dy;
                else
                    p.y = p.y < n1.y ? n1.y - dx : n1.y + dx;
            } else if (dy < dx) {
                p.y = n1.y;
            } else {
                p.x = n1.x;
            }
        }
        if (p.x != last.x || p.y != last.y) {
            ClampDevicePointToPage(op, event.page, p.x, p.y);
            if (drawn)
                DrawPointFeedback(dc, n1, last, n2, type);
            event.moved = 1;
            RECT client{};
            if (op.m_view && op.m_view->GetViewClientRect(&client) && !PtInRect(&client, p)) {
                AutoScrollAt(op, dc, p, 48, 48, TRUE);
                RefreshPointer();
            }
            pen = SwapFeedbackPen(h, pen, (p.x == n1.x || p.y == n1.y));
            DrawPointFeedback(dc, n1, p, n2, type);
            drawn = true;
            last = p;
        }
        if (event.message == WM_LBUTTONUP)
            break;
    }
    if (drawn)
        DrawPointFeedback(dc, n1, last, n2, type);
    if (h) {
        RestoreDC(h, saved);
        if (pen)
            DeleteObject(pen);
    }
    if (!drawn)
        return 1;
    KVUndoManager* manager = op.m_document ? op.m_document->GetUndoManager() : nullptr;
    KVUndoPointEdit* record = UndoRecords(op) ? CreatePointEditUndo(manager, frame) : nullptr;
    ApplyPointMove(op, dc, event, last, type);
    if (record && !manager->Push(kPointEditUndo, record))
        delete record;
    InvalidateAfterEdit(op, frame, before);
    return 1;
}

int TrackAdjustHandle(KVKivOp& op, CDC* dc, KVPointerEvent& event)
{
    KVFrame* frame = event.object;
    auto* shape = frame ? dynamic_cast<KVTemplate*>(frame->m_kind == frame_kind::kTextFrame ? frame->m_pOutlineShape
                                                                                             : frame->m_pContent)
                        : nullptr;
    if (!shape || op.m_mode != edit_mode::kShapeEdit)
        return 0;
    HDC h = TrackingHdc(dc);
    const int saved = h ? SaveDC(h) : 0;
    HPEN pen = h ? CreatePen(PS_SOLID, 1, kAdjustColour) : nullptr;
    if (h) {
        SetROP2(h, R2_NOTXORPEN);
        SelectObject(h, pen);
        SelectObject(h, GetStockObject(NULL_BRUSH));
    }
    RECT device = frame->m_rect;
    PageRectToDevice(op, frame->m_pPage, device);
    shape->SetDeviceScale(op.m_dpiX, op.m_dpiY, op.m_zoom);
    auto constrain = [&](POINT p) {
        DevicePointToFrame(op, *frame, p.x, p.y);
        shape->ConstrainHandle(&p, event.handle);
        FramePointToDevice(op, *frame, p.x, p.y);
        return p;
    };
    POINT last = constrain(event.devicePoint);
    bool drawn = false;
    while (WaitForPointerMessage(event)) {
        if (event.message == kPointerKeyMessage)
            continue;
        POINT p = event.rawPoint;
        POINT pp = p;
        DevicePointToPage(op, event.page, pp);
        if (SnapPoint(op, event.page, pp, FALSE)) {
            PagePointToDevice(op, event.page, pp);
            p = pp;
        }
        p = constrain(p);
        if (p.x != last.x || p.y != last.y) {
            ClampDevicePointToPage(op, event.page, p.x, p.y);
            if (drawn)
                shape->DrawHandleFeedback(dc, device, last, event.handle);
            event.moved = 1;
            shape->DrawHandleFeedback(dc, device, p, event.handle);
            drawn = true;
            last = p;
        }
        if (event.message == WM_LBUTTONUP)
            break;
    }
    if (drawn)
        shape->DrawHandleFeedback(dc, device, last, event.handle);
    shape->ResetDeviceScale();
    if (h) {
        RestoreDC(h, saved);
        DeleteObject(pen);
    }
    if (!drawn)
        return 1;
    CKivDoc* doc = op.m_document;
    KVUndoManager* manager = doc ? doc->GetUndoManager() : nullptr;
    KVUndoShapeEdit* record = UndoRecords(op) ? CreateShapeEditUndo(manager, frame) : nullptr;
    POINT framePoint = last;
    DevicePointToFrame(op, *frame, framePoint.x, framePoint.y);
    if (doc)
        doc->InvalidateFrame(frame);
    shape->ApplyHandle(framePoint, event.handle);
    frame->SetRect(frame->m_rect, TRUE);
    if (frame->m_kind == frame_kind::kTextFrame) {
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
