// The line object's own painting: its shadow and itself in every draw mode, with arrowheads.
#include <algorithm>
#include <vector>

#include "docmodel/KVDrawContext.h"
#include "drawing/DrawPaintSupport.h"
#include "drawing/KVSimpleShapes.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/CDC.h"

using drawpaint::MapLength;

// Hands over the stored points themselves, which the painting below shifts and shortens for a
// while; each step has to put them back.
void KVDrawLine::Draw(CDC* dc)
{
    DrawPoints(dc, m_points.get(), m_pointCount, m_pen, m_shade);
}

// The dash unit follows the clamped line width, the same for line and shadow, so their dashes
// match. The shadow goes first and the line covers it.
void KVDrawLine::DrawPoints(CDC* dc, POINT* points, int count, KVDPen& pen, KVDShade& shade)
{
    const LONG paint = ClampPaintWidth(pen.GetEffectiveWidth(drawpaint::IsPrintingDC(dc)));
    pen.dashStep = paint;
    shade.dashStep = paint;
    DrawShadowLine(dc, points, count, pen, shade);
    StrokeWithArrows(dc, points, count, pen);
}

// Shifts the points in place, strokes them with a recoloured copy of the pen, then takes the same
// whole offsets off again.
void KVDrawLine::DrawShadowLine(CDC* dc, POINT* points, int count, KVDPen& pen, KVDShade& shade)
{
    if (!shade.shadowOn || !points)
        return;
    for (int i = 0; i < count; ++i) {
        points[i].x += shade.offsetX;
        points[i].y += shade.offsetY;
    }
    KVDPen copy;
    copy.CopyFrom(pen);
    copy.dashStep = pen.dashStep;
    // The pen draws with either colour depending on its pattern, so both become the shade's; a
    // two-colour pattern thus comes out as one even colour.
    copy.foreColor = shade.foreColor;
    copy.backColor = shade.foreColor;
    copy.pattern = shade.pattern;
    if (copy.style > 5)
        copy.style = 1;
    StrokeWithArrows(dc, points, count, copy);
    for (int i = 0; i < count; ++i) {
        points[i].x -= shade.offsetX;
        points[i].y -= shade.offsetY;
    }
}

void KVDrawLine::StrokeWithArrows(CDC* dc, POINT* points, int count, KVDPen& pen)
{
    if (!PenPaints(m_pen) || !points || count < 2)
        return;
    // The original ends are kept because shortening moves the points: each head is aimed and drawn
    // from them, with its tip where the line really ends.
    const POINT p0 = points[0], p1 = points[1];
    const BOOL printing = drawpaint::IsPrintingDC(dc);
    // The resolution at the current zoom: 96 dpi at 150 percent gives 144.
    const int scale = MulDiv(m_dpiX, m_zoom, 100);
    const bool start = GetStartArrowKind() != 0;
    const bool end = GetEndArrowKind() != 0;
    if (start) {
        m_startHead.SizeFromLineWidth(dc, pen.GetEffectiveWidth(printing), scale);
        m_startHead.ShortenLine(&points[0], p1);
    }
    if (end) {
        m_endHead.SizeFromLineWidth(dc, pen.GetEffectiveWidth(printing), scale);
        m_endHead.ShortenLine(&points[1], p0);
    }
    drawpaint::StrokeOpen(dc, pen, points, 2);
    if (start)
        m_startHead.DrawHead(dc, p0.x, p0.y, p1.x, p1.y, pen, 0);
    if (end)
        m_endHead.DrawHead(dc, p1.x, p1.y, p0.x, p0.y, pen, 0);
    // DrawShadowLine subtracts its offset from these points next, and Draw passes the stored ones,
    // so the shortening must not remain.
    points[0] = p0;
    points[1] = p1;
}

// Returns 0 without a context and 1 otherwise. Members are changed to suit the context for the
// length of the call, and the saved values are put back at the end.
int KVDrawLine::DrawWithMode(CDC* dc, LONG left, LONG top, LONG right, LONG bottom,
                             const KVDrawContext& ctx, LONG /*mode*/)
{
    if (!dc)
        return 0;
    KVGrapAtt saved;
    GetAttributes(&saved);
    // Painting sizes the heads and moves their tips; what is stored stays as it was.
    KVDArrow startHead, endHead;
    startHead.CopyFrom(m_startHead);
    endHead.CopyFrom(m_endHead);
    m_startHead.m_kind = m_startArrow;
    m_endHead.m_kind = m_endArrow;
    RECT target = {left, top, right, bottom};
    ctx.TwipsToDeviceRect(&target, TRUE);
    SetDeviceOrigin(target.left, target.top);
    // The arrowheads and paint widths are sized at the context's scale for this call.
    const LONG zoom = m_zoom, dpiX = m_dpiX, dpiY = m_dpiY;
    // The flag is saved with the three values, so an object that had no scale set does not seem to
    // have one afterwards.
    const BOOL scaleSet = m_deviceScaleSet;
    SetDeviceScale(ctx.m_dpiX, ctx.m_dpiY, ctx.m_zoom);
    // A negative count gives an empty array, for which nothing is stroked.
    std::vector<POINT> device(static_cast<size_t>(std::max(m_pointCount, LONG{0})));
    for (LONG i = 0; i < m_pointCount; ++i)
        device[static_cast<size_t>(i)] = {
            target.left + MapLength(m_points[i].x, ctx.m_zoom, ctx.m_dpiX),
            target.top + MapLength(m_points[i].y, ctx.m_zoom, ctx.m_dpiY)};
    KVDPen pen;
    pen.CopyFrom(m_pen);
    const LONG w = m_pen.GetEffectiveWidth(drawpaint::IsPrintingDC(dc));
    if (w != 0) {
        // The larger of the two axis results is used, and at least 1, so a thin line does not
        // vanish at a small zoom. A width of 0 stays 0.
        pen.width = std::max({MapLength(w, ctx.m_zoom, ctx.m_dpiX),
                              MapLength(w, ctx.m_zoom, ctx.m_dpiY), LONG{1}});
        // The stroke routines work from halfWidth and oddWidth, which must follow the new width.
        pen.UpdateWidthMetrics();
    } else {
        pen.width = 0;
    }
    KVDShade shade;
    shade.foreColor = m_shade.foreColor;
    shade.pattern = m_shade.pattern;
    shade.shadowOn = m_shade.shadowOn;
    shade.offsetX = static_cast<SHORT>(
        m_shade.offsetX ? MapLength(m_shade.offsetX, ctx.m_zoom, ctx.m_dpiX) : 0);
    shade.offsetY = static_cast<SHORT>(
        m_shade.offsetY ? MapLength(m_shade.offsetY, ctx.m_zoom, ctx.m_dpiY) : 0);
    DrawPoints(dc, device.data(), static_cast<int>(device.size()), pen, shade);
    m_zoom = zoom;
    m_dpiX = dpiX;
    m_dpiY = dpiY;
    m_deviceScaleSet = scaleSet;
    SetAttributes(saved);
    m_startHead.CopyFrom(startHead);
    m_endHead.CopyFrom(endHead);
    return 1;
}
