/*
 * Lets the user drag one point of a drawing object and applies the result to the document.
 * TrackPointHandle runs the drag: GetPointNeighbours tells it which points the dragged one is
 * joined to, DrawPointFeedback shows rubber lines while messages arrive, and ApplyPointMove takes
 * the last position. The type number from GetPointNeighbours ties these together, since it picks
 * both the lines to draw and the index used for a pie move.
 */
#include "objedit/KVPointEditing.h"

#include <algorithm>
#include <cstdlib>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/KVViewPort.h"
#include "drawing/DrawFrameSupport.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVLinker.h"
#include "drawing/KVTemplate.h"
#include "objedit/KVPressPoint.h"
#include "objedit/KVSnapping.h"
#include "objedit/KVToolDrag.h"
#include "objedit/ObjectEditing.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Messages.h"
#include "tables/KVPageNavigation.h"
#include "undo/KVUndoPointEdit.h"

namespace {
constexpr UINT kPointEditUndo = 8487;

// The area held in before, measured ahead of the edit, is repainted as well as the frame's present
// one, or the old outline would stay on screen.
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
    auto* connector = frame->m_kind == frame_kind::kConnector ? dynamic_cast<KVLinker*>(obj) : nullptr;
    auto pts = connector ? connector->GetHandlePoints(&n) : obj->GetPoints(&n);
    const int i = event.handle;
    if (n <= 0 || i < 0 || i >= n)
        return -1;
    // Wraps the index round the point list, also below zero: with n = 4, at(-1) gives (-1 + 4) % 4
    // = 3 and at(4) gives 0.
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
        // The ends of an open polygon have one real neighbour each, so index 0 draws only towards
        // n2 and index n - 1 only from n1; the wrapped point is not joined.
        return i == 0 ? 1 : i == n - 1 ? 2 : 0;
    case frame_kind::kArc:
        // Indexes 0 and n - 2 are the arc's ends. With n = 3, dragging 0 draws to point 1,
        // dragging 1 draws from point 0, and dragging 2 draws to both.
        n1 = at(i == 0 ? n - 1 : i - 1);
        n2 = i == n - 2 ? at(0) : at(i + 1);
        return i == 0 ? 1 : i == n - 2 ? 2 : 0;
    case frame_kind::kPie:
        if (i == 0) {
            // Both pie ends get a line to the last point, which type 3 finds in n1 and type 4 in
            // n2. The types also tell ApplyPointMove which end was dragged.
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
        // An end's line starts at the opposite end; an inner handle's line starts at its own old
        // position and so shows the shift.
        n1 = i == 0 ? at(n - 1) : i == n - 1 ? at(0) : at(i);
        return 2;
    default:
        return 0;
    }
}

// The tracker draws in an inverting mode, so a second call with the same points and pen erases the
// first. A type outside 0 to 4, such as -1 for a bad handle, draws nothing.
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

void SnapConnectorEnd(KVKivOp& op, KVFrame* connector, int handle, KVFrame* target, int site)
{
    KVDrawObj* obj = DrawObjectOf(connector);
    KVTemplate* shape = target ? drawframe::OutlineShapeOf(target) : nullptr;
    POINT at{};
    if (!obj || !shape || !shape->GetConnectionPoint(&at, site))
        return;
    // Connection points are relative to the target frame, while MovePoint is given page
    // coordinates.
    at.x += target->m_rect.left;
    at.y += target->m_rect.top;
    obj->MovePoint(&op, connector, at, handle);
}

void ApplyPointMove(KVKivOp& op, CDC* dc, KVPointerEvent& event, POINT release, int type)
{
    KVFrame* frame = event.object;
    if (!frame || !frame->IsGraphicFrame())
        return;
    KVDrawObj* obj = DrawObjectOf(frame);
    if (!obj)
        return;
    DeviceXYToPage(op, frame->m_pPage, release.x, release.y);
    KVFrame* target = event.connectionTarget;
    KVTemplate* targetShape = target ? drawframe::OutlineShapeOf(target) : nullptr;
    bool moved = false;
    if (frame->m_kind == frame_kind::kConnector && targetShape) {
        const LONG tolerance = std::max<LONG>(DeviceToDocX(op, 3), 1);
        const int site = targetShape->HitTestConnectionPoint(release.x - target->m_rect.left,
                                                             release.y - target->m_rect.top, tolerance);
        if (site >= 0) {
            SnapConnectorEnd(op, frame, event.handle, target, site);
            moved = true;
        }
    }
    if (!moved) {
        // A pie's two arc ends: the object's point move names the end that stays.
        const int index = type == 3 ? 1 : type == 4 ? 0 : event.handle;
        obj->MovePoint(&op, frame, release, index);
    }
    if (targetShape)
        targetShape->HideConnectionPoints(dc, &op, target);
    // The anchor is dealt with after the point has moved, and the offset is updated only once the
    // frame is attached again. A frame anchored in the text goes through the document's relayout
    // instead.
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

// Returns 0 when the press is not a point drag and 1 once it has been used, even if the pointer
// never moved. The document changes only when feedback was drawn.
int TrackPointHandle(KVKivOp& op, CDC* dc, KVPointerEvent& event)
{
    KVFrame* frame = event.object;
    if (op.m_tool != tool::kSelect || op.m_mode != edit_mode::kShapeEdit || event.handle == -1 || !frame || !event.page)
        return 0;
    if (frame->m_kind == frame_kind::kTextFrame)
        return TrackAdjustHandle(op, dc, event);
    int constraint = 0;
    if (frame->m_kind == frame_kind::kConnector) {
        auto* connector = dynamic_cast<KVLinker*>(DrawObjectOf(frame));
        if (!connector)
            return 0;
        constraint = connector->GetSegmentDirection(event.handle);
    }
    // Only an unconstrained connector end sets this below, so a target left from an earlier drag
    // could otherwise be glued to.
    event.connectionTarget = nullptr;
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
    const POINT pressedRaw = event.rawPoint;
    POINT last = pressed;
    bool drawn = false;
    HPEN pen = nullptr;
    while (WaitForPointerMessage(event)) {
        if (event.message == kPointerKeyMessage)
            continue;
        POINT p = event.rawPoint;
        if (StillAtPressPoint(p, pressedRaw)) {
            p = pressed;
        } else if (frame->m_kind != frame_kind::kConnector) {
            POINT pp = p;
            DevicePointToPage(op, event.page, pp);
            if (SnapPoint(op, event.page, pp, FALSE)) {
                PagePointToDevice(op, event.page, pp);
                p = pp;
            }
        }
        if (frame->m_kind == frame_kind::kConnector) {
            // An inner segment slides across its own direction only; an end may be glued.
            if (constraint == 1 || constraint == 3)
                p.y = pressed.y;
            if (constraint == 2 || constraint == 3)
                p.x = pressed.x;
            if (constraint == 0)
                event.connectionTarget = TrackConnectionPoints(op, dc, event.page, p, TRUE);
        }
        if (frame->m_kind == frame_kind::kLine && (event.keyFlags & kPointerShift) &&
            !StillAtPressPoint(event.rawPoint, pressedRaw)) {
            const LONG dx = std::labs(p.x - n1.x), dy = std::labs(p.y - n1.y);
            // The line goes to 45 degrees when the shorter distance is at least half the longer,
            // else to horizontal or vertical. With dx 100 and dy 60, 160 >= 120, so dx is cut to
            // 60; with dy 40, 140 < 180, so p.y becomes n1.y.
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
            // The old lines are erased before any scrolling and before the pen is swapped, since
            // only the same pen in the same place inverts them back.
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
        // Restoring the device context deselects the feedback pen, which must happen before the
        // pen is deleted.
        RestoreDC(h, saved);
        if (pen)
            DeleteObject(pen);
    }
    if (!drawn)
        return 1;
    // The result is dropped here, so event.connectionTarget still holds the frame found during the
    // drag, which ApplyPointMove reads.
    TrackConnectionPoints(op, dc, event.page, POINT{}, FALSE);
    KVUndoManager* manager = op.m_document ? op.m_document->GetUndoManager() : nullptr;
    // The record is created before the move, while the frame still has its old state, and pushed
    // here after it. If Push refuses it, it is still owned here and is deleted.
    KVUndoPointEdit* record = UndoRecords(op) ? CreatePointEditUndo(manager, frame) : nullptr;
    ApplyPointMove(op, dc, event, last, type);
    if (record && !manager->Push(kPointEditUndo, record))
        delete record;
    InvalidateAfterEdit(op, frame, before);
    return 1;
}
