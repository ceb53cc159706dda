// An autoshape's connection points, the connectors glued to them, and the feedback while a
// connector end is dragged over them.
#include <cstdlib>

#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/MessageBoxes.h"
#include "drawing/DrawFrameSupport.h"
#include "drawing/KVLinker.h"
#include "drawing/KVTemplate.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/CDC.h"

namespace {
// Half the side of the square around a connection point within which a dropped connector end
// attaches. The limit itself counts: an end 30 units off in both x and y still attaches, one 31
// off in x does not.
constexpr LONG kAttachTolerance = 30;

// Measures each axis on its own, so the catch area is a square and not a circle. The differences
// are taken in 64 bits because subtracting two far-apart LONG values could overflow.
bool Near(POINT p, LONG x, LONG y, LONG tol)
{
    return std::llabs(static_cast<long long>(p.x) - x) <= tol &&
           std::llabs(static_cast<long long>(p.y) - y) <= tol;
}

// Checks both the frame's kind and the real type of its content, so callers may pass null or a
// frame of another kind and just test the result.
KVLinker* ConnectorOf(KVFrame* frame)
{
    return frame && frame->m_kind == frame_kind::kConnector
               ? dynamic_cast<KVLinker*>(frame->m_pContent)
               : nullptr;
}

// A frame point in the view's device pixels; without a view context the page point.
POINT FramePointToDevice(const KVKivOp* view, const KVFrame& frame, POINT p)
{
    // Without a positive zoom there is no device scale to apply, so the caller gets page
    // coordinates instead of pixels.
    if (!view || view->m_zoom <= 0)
        return drawframe::FrameToPage(frame, p);
    LONG x = p.x;
    LONG y = p.y;
    ::FramePointToDevice(*view, frame, x, y);
    return {x, y};
}
}  // namespace

BOOL KVTemplate::GetConnectionPoint(POINT* out, int n) const
{
    // Wraps any index into 0 to 3, negative ones too: -1 gives (-1 + 4) % 4 = 3, and 5 gives 1.
    const int i = ((n % 4) + 4) % 4;
    // A shape may have fewer than four points. With three, a wrapped index of 3 fails here and
    // *out stays as it was.
    if (i >= m_connectionCount || !m_connectionPoints)
        return FALSE;
    *out = m_connectionPoints[i];
    return TRUE;
}

LONG KVTemplate::GetConnectionSide(int n) const
{
    return m_connectionSides[((n % 4) + 4) % 4];
}

// Takes x and y in the same frame-relative units as m_connectionPoints. Where the squares of two
// points overlap, the one with the lower index wins; -1 means that no point was hit.
int KVTemplate::HitTestConnectionPoint(LONG x, LONG y, LONG tol) const
{
    for (LONG i = 0; i < m_connectionCount; ++i)
        if (Near(m_connectionPoints[i], x, y, tol))
            return static_cast<int>(i);
    return -1;
}

BOOL KVTemplate::SnapToConnectionPoint(POINT* point, LONG tol) const
{
    // point is both the position to test and the result; on a miss it is left unchanged.
    const int i = HitTestConnectionPoint(point->x, point->y, tol);
    if (i < 0)
        return FALSE;
    *point = m_connectionPoints[i];
    return TRUE;
}

void KVTemplate::AttachConnector(LONG number, LONG side)
{
    if (side >= kSideTop && side <= kSideLeft)
        m_attachments.Add({number, side});
}

// Returns the side of the point that was hit, or 0 for a miss. The side comes back even when
// connector is null and no pair is stored, so a null connector turns the call into a plain query.
LONG KVTemplate::AttachConnectorAt(const KVFrame* connector, LONG x, LONG y)
{
    const int i = HitTestConnectionPoint(x, y, kAttachTolerance);
    if (i < 0)
        return 0;
    const LONG side = m_connectionSides[i];
    if (side >= kSideTop && side <= kSideLeft && connector)
        m_attachments.Add({static_cast<LONG>(connector->m_frameNumber), side});
    return side;
}

LONG KVTemplate::AttachConnectorBySide(LONG number, LONG value)
{
    m_attachments.Add({number, value % 4});
    return 1;
}

// The first pair with the number decides, and 0 doubles as the answer for a connector that is not
// attached. The methods that follow or release connectors rely on that 0 to skip a frame.
LONG KVTemplate::FindAttachment(LONG number) const
{
    for (INT_PTR i = 0; i < m_attachments.GetSize(); ++i)
        if (m_attachments[i].frameNumber == number)
            return m_attachments[i].side;
    return 0;
}

BOOL KVTemplate::DetachConnector(const KVFrame* connector)
{
    if (!connector)
        return FALSE;
    for (INT_PTR i = 0; i < m_attachments.GetSize(); ++i)
        if (m_attachments[i].frameNumber == static_cast<LONG>(connector->m_frameNumber)) {
            // Takes off one pair and returns at once, since the removal shifts the later entries
            // down. A second pair with the same number would stay.
            m_attachments.RemoveAt(i);
            return TRUE;
        }
    return FALSE;
}

// Goes from the connector's number to its stored side, then to the first point that bears this
// side. The result is relative to the shape's frame; on FALSE *out is not written.
BOOL KVTemplate::GetConnectorAnchor(LONG number, POINT* out) const
{
    const LONG side = FindAttachment(number);
    if (side == 0)
        return FALSE;
    for (LONG i = 0; i < m_connectionCount; ++i)
        if (m_connectionSides[i] == side) {
            *out = m_connectionPoints[i];
            return TRUE;
        }
    return FALSE;
}

void KVTemplate::DetachAllConnectors(KVFrame* self)
{
    if (!self)
        return;
    // Walks the page's frames and not m_attachments, so no index into the pairs is held across
    // ReleaseFrame. The pairs themselves are not removed here.
    drawframe::ForEachFrameOnPage(self->m_pPage, [&](KVFrame* frame) {
        if (KVLinker* connector = ConnectorOf(frame))
            if (FindAttachment(static_cast<LONG>(frame->m_frameNumber)) != 0)
                connector->ReleaseFrame(self);
        return true;
    });
}

void KVTemplate::FollowConnectors(KVKivOp* view, KVFrame* self, LONG exceptId)
{
    if (!self)
        return;
    const LONG selfNumber = static_cast<LONG>(self->m_frameNumber);
    drawframe::ForEachFrameOnPage(self->m_pPage, [&](KVFrame* frame) {
        KVLinker* connector = ConnectorOf(frame);
        const LONG number = static_cast<LONG>(frame->m_frameNumber);
        // exceptId lets a caller leave out one connector, which then keeps its present course.
        if (!connector || number == exceptId)
            return true;
        const LONG side = FindAttachment(number);
        if (side == 0 || connector->IsFrozen())
            return true;
        // The loop does not stop at the first match: a side borne by two points is passed on
        // twice, with the later point last.
        for (LONG i = 0; i < m_connectionCount; ++i)
            if (m_connectionSides[i] == side) {
                // Connection points are stored relative to the shape's frame, while the connector
                // is given page coordinates.
                const POINT p = drawframe::FrameToPage(*self, m_connectionPoints[i]);
                connector->FollowSiteRedraw(view, frame, selfNumber, p.x, p.y, side);
            }
        return true;
    });
}

void KVTemplate::SetBoundsFollowing(KVFrame* self, const RECT& r, BOOL rebuild)
{
    if (!self)
        return;
    // Compares sizes only. A rectangle 100, 50, 300, 150 against m_rect 0, 0, 200, 100 is 200 by
    // 100 in both, so a pure move ends here without touching the outlines or the connectors.
    if (r.right - r.left == m_rect.right - m_rect.left &&
        r.bottom - r.top == m_rect.bottom - m_rect.top && !rebuild &&
        m_outline.GetSize() > 0 && m_fillOutline.GetSize() > 0)
        return;
    // Has to come before the walk, which reads the connection points that belong to the new
    // rectangle.
    SetBounds(r, rebuild);
    const LONG selfNumber = static_cast<LONG>(self->m_frameNumber);
    drawframe::ForEachFrameOnPage(self->m_pPage, [&](KVFrame* frame) {
        KVLinker* connector = ConnectorOf(frame);
        // A frame that is no connector gets side 0, so the single test below also guarantees that
        // connector is not null further down.
        const LONG side = connector ? FindAttachment(static_cast<LONG>(frame->m_frameNumber)) : 0;
        if (side == 0)
            return true;
        for (LONG i = 0; i < m_connectionCount; ++i)
            if (m_connectionSides[i] == side) {
                const POINT p = drawframe::FrameToPage(*self, m_connectionPoints[i]);
                connector->FollowSite(frame, selfNumber, p.x, p.y, side);
            }
        return true;
    });
}

// Does the same size test as SetBoundsFollowing but hands the connectors on to FollowConnectors,
// so frozen connectors are left alone and the others are told through the view.
void KVTemplate::SetBoundsFollowingMoved(KVKivOp* view, KVFrame* self, const RECT& r,
                                         BOOL rebuild)
{
    if (!view || !self)
        return;
    if (r.right - r.left == m_rect.right - m_rect.left &&
        r.bottom - r.top == m_rect.bottom - m_rect.top && !rebuild &&
        m_outline.GetSize() > 0 && m_fillOutline.GetSize() > 0)
        return;
    SetBounds(r, rebuild);
    FollowConnectors(view, self, 0);
}

BOOL KVTemplate::ReleaseAttachments(CKivDoc* doc, KVFrame* frame)
{
    KVTemplate* shape = drawframe::OutlineShapeOf(frame);
    if (!shape || !doc)
        return FALSE;
    // Takes the first pair on each pass until none is left, so each pass has to shorten the array.
    while (shape->m_attachments.GetSize() > 0) {
        const LONG number = shape->m_attachments[0].frameNumber;
        KVFrame* connectorFrame = doc->FindFrameById(static_cast<DWORD>(number));
        KVLinker* connector = ConnectorOf(connectorFrame);
        // A pair whose number leads to no connector ends the whole release: the error is shown,
        // and this pair and those behind it stay stored.
        if (!connector) {
            ShowUnexpectedError(6005);
            return FALSE;
        }
        connector->ReleaseFrame(frame);
        if (!shape->DetachConnector(connectorFrame))
            shape->m_attachments.RemoveAt(0);  // never loop on a pair that will not go
    }
    return TRUE;
}

// ---- Feedback ---------------------------------------------------------------------------------

namespace {
// The far edges get + 1 because GDI leaves out the right and bottom edge of a rectangle. With s =
// 3 the box is 7 pixels across and p is its centre.
void XorSquare(CDC* dc, POINT p, int s)
{
    dc->Rectangle(p.x - s, p.y - s, p.x + s + 1, p.y + s + 1);
}
}  // namespace

// Uses the points as they stand, without mapping them through a view, so the device context must
// share their coordinates.
void KVTemplate::DrawConnectionPoints(CDC* dc)
{
    if (!dc)
        return;
    CBrush brush;
    brush.CreateSolidBrush(0xFFFF00);
    // In XOR mode a second identical drawing brings the old pixels back. Over white, 0xFFFFFF, the
    // brush 0xFFFF00 shows as 0x0000FF, which is red.
    const int rop = dc->SetROP2(R2_XORPEN);
    HGDIOBJ oldBrush = dc->SelectObject(static_cast<HGDIOBJ>(brush.m_hObject));
    HGDIOBJ oldPen = dc->SelectObject(GetStockObject(NULL_PEN));
    for (LONG i = 0; i < m_connectionCount; ++i)
        dc->Rectangle(m_connectionPoints[i].x - 3, m_connectionPoints[i].y - 3,
                      m_connectionPoints[i].x + 4, m_connectionPoints[i].y + 4);
    // The old pen and brush go back before the local brush is destroyed, since a GDI object must
    // not be deleted while it is selected.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    dc->SetROP2(rop);
}

void KVTemplate::DrawConnectionPointsAt(CDC* dc, KVKivOp* view, KVFrame* frame)
{
    if (!dc || !frame)
        return;
    CBrush brush;
    brush.CreateSolidBrush(0xFF00FF);
    const int rop = dc->SetROP2(R2_XORPEN);
    HGDIOBJ oldBrush = dc->SelectObject(static_cast<HGDIOBJ>(brush.m_hObject));
    // Under XOR a white pen inverts what is below it, which gives the square a visible border on
    // light and dark ground alike.
    HGDIOBJ oldPen = dc->SelectObject(GetStockObject(WHITE_PEN));
    for (LONG i = 0; i < m_connectionCount; ++i) {
        const POINT p = FramePointToDevice(view, *frame, m_connectionPoints[i]);
        dc->Rectangle(p.x - 3, p.y - 3, p.x + 4, p.y + 4);
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    dc->SetROP2(rop);
}

void KVTemplate::ShowConnectionPoints(CDC* dc, KVKivOp* view, KVFrame* frame)
{
    // Drawing again would erase the marks, so the flag turns a repeated call into nothing.
    if (m_pointsShown)
        return;
    DrawConnectionPointsAt(dc, view, frame);
    m_pointsShown = 1;
}

void KVTemplate::HideConnectionPoints(CDC* dc, KVKivOp* view, KVFrame* frame)
{
    if (!m_pointsShown)
        return;
    // Erases by repeating the XOR drawing. That works only while the view's zoom and the points
    // are what they were when the marks were shown.
    DrawConnectionPointsAt(dc, view, frame);
    m_pointsShown = 0;
}

int KVTemplate::TrackConnectionPoint(CDC* dc, KVKivOp* view, KVFrame* frame, LONG x, LONG y,
                                     LONG tol)
{
    const int i = HitTestConnectionPoint(x, y, tol);
    auto highlight = [&](int index) {
        // The range test also covers a remembered index that no longer fits the current number of
        // points.
        if (!dc || !frame || index < 0 || index >= m_connectionCount)
            return;
        const int saved = dc->SaveDC();
        CPen pen(PS_SOLID, 2, 0x00FFFF);
        HGDIOBJ oldPen = dc->SelectObject(static_cast<HGDIOBJ>(pen.m_hObject));
        HGDIOBJ oldBrush = dc->SelectObject(GetStockObject(NULL_BRUSH));
        const int rop = dc->SetROP2(R2_XORPEN);
        // Turns the tolerance into pixels and adds 2. A tol of 30 at zoom 100 and 96 dpi gives 30
        // * 9600 / 144000 = 2, so the square reaches 4 pixels to each side.
        const int s = (view && view->m_zoom > 0 ? MulDiv(tol, view->m_zoom * view->m_dpiY, 144000)
                                                : tol) + 2;
        XorSquare(dc, FramePointToDevice(view, *frame, m_connectionPoints[index]), s);
        dc->SetROP2(rop);
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
        dc->RestoreDC(saved);
    };
    // Still over the same point: another XOR drawing would wipe the highlight out.
    if (i >= 0 && i == m_highlightedPoint)
        return 1;
    if (i >= 0) {
        // The old highlight is drawn a second time to erase it before the new one appears; tol and
        // zoom must match those of the first drawing.
        if (m_highlightedPoint >= 0)
            highlight(m_highlightedPoint);
        highlight(i);
        m_highlightedPoint = i;
        return 1;
    }
    // The pointer has left all points, so the last highlight is erased and forgotten.
    if (m_highlightedPoint >= 0) {
        highlight(m_highlightedPoint);
        m_highlightedPoint = -1;
    }
    return 0;
}
