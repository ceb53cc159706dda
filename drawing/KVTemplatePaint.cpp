// Painting an autoshape: its shadow, the fill of outline 2, the hatched faces of outline 3 and
// the stroke of outline 1, with the conversion of the whole shape to device pixels around it;
// and outline 2 in device pixels for the frame that owns the shape.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "docmodel/KVDrawContext.h"
#include "drawing/DashPattern.h"
#include "drawing/DrawPaintSupport.h"
#include "drawing/KVPathData.h"
#include "drawing/KVTemplate.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/CDC.h"

using drawpaint::MapLength;

namespace {
// Set while DrawAt paints: a nested DrawAt returns at once.
bool g_drawingAt = false;

// Moves the points in place. Callers undo it with the negated offsets, which is exact in whole
// numbers.
void Shift(KVPointArray& points, LONG dx, LONG dy)
{
    for (INT_PTR i = 0; i < points.GetSize(); ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
}

// The shorter array sets the limit, so no point is read without its kind or the other way round.
int KindCount(const KVPointArray& points, const CByteArray& kinds)
{
    return static_cast<int>(std::min(points.GetSize(), kinds.GetSize()));
}
}  // namespace

// First brings the outlines to the size of the target, then turns the shape itself into device
// pixels, lets Draw paint it, and puts the document values back. Draw therefore works on members
// that hold pixels for the length of the call.
int KVTemplate::DrawAt(CDC* dc, LONG l, LONG t, LONG r, LONG b, const KVDrawContext& ctx,
                       LONG mode)
{
    // During Draw the members hold pixels, and a nested call would convert them a second time.
    if (g_drawingAt || !dc)
        return 0;
    const LONG w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
    const LONG code = m_shapeType;
    // A class that builds no outline for its code (the plain base, a family whose builders are
    // not there) would lose the stored outlines to a rebuild: they are kept and scaled instead.
    KVTemplate before;
    before.KVTemplate::CopyFrom(*this);
    const bool hadOutlines = m_outline.GetSize() > 0 || m_fillOutline.GetSize() > 0;
    auto keepIfNothingBuilt = [&](const RECT& target) {
        if (!hadOutlines || m_outline.GetSize() > 0 || m_fillOutline.GetSize() > 0)
            return;
        const RECT built = m_rect;
        // The old outlines belong to the old rectangle, so that must be back in m_rect for
        // ScaleToRect to find the right ratio. The new rectangle is set again at the end.
        m_rect = before.m_rect;
        CopyOutlinesFrom(before);
        ScaleToRect(target);
        m_rect = built;
    };
    // Builds afresh when width or height is off by more than 10, or for the codes 1 to 241 except
    // 129 at any size. A shape of code 300 that is 200 wide and drawn 205 wide keeps its outlines.
    if (std::labs(w - (r - l)) > 10 || std::labs(h - (b - t)) > 10 ||
        (code >= 1 && code <= 241 && code != 129)) {
        m_rect = {0, 0, r - l, b - t};
        KVGrapAtt saved;
        GetAttributes(&saved);
        // Leaves a code unlike the wanted one in place, so that SetShapeType is called with a
        // change of type.
        m_shapeType = code - 1;
        SetShapeType(code, FALSE);
        SetAttributes(saved);
        keepIfNothingBuilt(RECT{0, 0, r - l, b - t});
    } else if (m_outline.GetSize() == 0 || m_fillOutline.GetSize() == 0) {
        m_shapeType = code - 1;
        SetShapeType(code, TRUE);
        keepIfNothingBuilt(before.m_rect);
    }
    const LONG savedMode = m_drawMode;
    m_drawMode = mode;
    int result = 0;
    // The generic device path serves only metafile contexts with a thin solid pen.
    if (drawpaint::IsMetafileDC(dc) && m_pen.style == 1 && (m_pen.pattern == 1 || m_pen.pattern == 2) &&
        MulDiv(m_pen.GetEffectiveWidth(FALSE) * 10, 254, 14400) < 6) {
        // The width test lets a pen of 20 through, as 200 * 254 / 14400 is about 3.5, but not one
        // of 40, which gives about 7. Only this path can return something other than 0.
        result = KVDrawObj::DrawInContext(dc, l, t, r, b, ctx);
        m_drawMode = savedMode;
        return result;
    }
    // A copy of the geometry is already held. SaveGeometry would keep that one, and the restore at
    // the end would close the other user's tracking, so nothing is painted.
    if (IsTracking()) {
        m_drawMode = savedMode;
        return 0;
    }
    SaveGeometry();
    KVGrapAtt saved;
    GetAttributes(&saved);
    const RECT savedRect = m_rect;
    const LONG zoom = m_zoom, dpiX = m_dpiX, dpiY = m_dpiY;
    const BOOL scaleSet = m_deviceScaleSet;
    const POINT origin = m_deviceOrigin;
    // Has to precede the extent conversions below: they take no context and work from the scale
    // kept in the object.
    SetDeviceScale(ctx.m_dpiX, ctx.m_dpiY, ctx.m_zoom);
    m_deviceOrigin = {l, t};

    LONG ew = m_pen.GetEffectiveWidth(drawpaint::IsPrintingDC(dc)), eh = ew;
    DocToDeviceExtent(&ew, &eh);
    // Uses the larger of the two axes and at least 1, so that a thin pen does not shrink to
    // nothing at a small zoom. UpdateWidthMetrics follows because the width was written directly.
    m_pen.width = std::max({LONG{1}, ew, eh});
    m_pen.UpdateWidthMetrics();
    LONG rx = m_roundness, ry = m_roundness;
    DocToDeviceExtent(&rx, &ry);
    m_roundness = std::max(rx, ry);
    LONG sx = m_shade.offsetX, sy = m_shade.offsetY;
    DocToDeviceExtent(&sx, &sy);
    m_shade.offsetX = static_cast<SHORT>(sx);
    m_shade.offsetY = static_cast<SHORT>(sy);

    // Adds the shape's position in the document before scaling and the context's origin after it.
    // Scaling the sum rounds the final place of the point, not its offset within the shape.
    auto map = [&](POINT& p) {
        p = {MapLength(l + p.x, ctx.m_zoom, ctx.m_dpiX) + ctx.m_originX,
             MapLength(t + p.y, ctx.m_zoom, ctx.m_dpiY) + ctx.m_originY};
    };
    for (KVPointArray* a : {&m_outline, &m_fillOutline, &m_shadingOutline})
        for (INT_PTR i = 0; i < a->GetSize(); ++i)
            map((*a)[i]);
    for (LONG i = 0; i < m_connectionCount; ++i)
        map(m_connectionPoints[i]);
    for (POINT& p : m_corners)
        map(p);
    // The rectangle goes through the same mapping by its corners, so its edges round in the same
    // way as the outline points.
    POINT topLeft = {m_rect.left, m_rect.top}, bottomRight = {m_rect.right, m_rect.bottom};
    map(topLeft);
    map(bottomRight);
    m_rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};

    g_drawingAt = true;
    Draw(dc);
    g_drawingAt = false;

    // SaveGeometry's copy does not hold the rectangle or the scale fields, so these go back by
    // hand. RestoreGeometry then returns the outlines, and SetAttributes the attributes read
    // before the conversion.
    m_rect = savedRect;
    m_zoom = zoom;
    m_dpiX = dpiX;
    m_dpiY = dpiY;
    m_deviceScaleSet = scaleSet;
    m_deviceOrigin = origin;
    RestoreGeometry();
    SetAttributes(saved);
    m_drawMode = savedMode;
    return result;
}

// Paints from back to front, so that each layer may cover the one before. m_drawMode 1 leaves out
// the shadow and 2 paints nothing else.
void KVTemplate::Draw(CDC* dc)
{
    const BOOL printing = drawpaint::IsPrintingDC(dc);
    const LONG effective = m_pen.GetEffectiveWidth(printing);
    const LONG paint = ClampPaintWidth(effective);
    m_pen.dashStep = paint;
    m_shade.dashStep = paint;
    COLORREF color;
    int8_t pattern;
    SHORT dx, dy;
    DWORD on;
    GetShadowAttributes(&color, &pattern, &dx, &dy, &on);
    const LONG fillKind = m_brush.fillKind;
    // Kinds 0 and 21 get no ordinary fill; FillPath makes the same test for itself.
    const bool filled = fillKind != 0 && fillKind != 21;
    if (on && m_drawMode != 1) {
        // For this kind the shadow is painted figure by figure from the flattened points, with the
        // closed flag of each figure, instead of through a shifted fill.
        if (fillKind == 21) {
            const int n = KindCount(m_fillOutline, m_fillOutlineKinds);
            int index = 0;
            while (index < n) {
                m_scratch.RemoveAll();
                SetClosed(FALSE);
                const int before = index;
                NextFigure(m_fillOutline.GetData(), m_fillOutlineKinds.GetData(), n, &index);
                // Forces progress when NextFigure has not moved the index; otherwise the loop
                // would not end.
                if (index == before)
                    ++index;
                m_shade.PaintOutlineShadow(dc, m_scratch.GetData(), static_cast<int>(m_scratch.GetSize()),
                                           m_pen.style, effective, IsClosed(), FALSE);
            }
            m_scratch.RemoveAll();
        } else {
            // The shadow is the shape itself, shifted and repainted with the shadow's colour and
            // pattern. Pen and brush are lent for this and must be back before the real fill and
            // stroke below.
            const LONG penStyle = m_pen.style;
            const COLORREF penFore = m_pen.foreColor, penBack = m_pen.backColor;
            const int8_t penPattern = m_pen.pattern;
            const BYTE brushFlags = m_brush.flags;
            const COLORREF brushFore = m_brush.foreColor, brushBack = m_brush.backColor;
            const int8_t brushMode = m_brush.fillMode;
            // Styles from 6 up cast the shadow of a plain style 1 line; style 0 stays 0 and gives
            // no line shadow.
            m_pen.style = penStyle >= 6 ? 1 : penStyle;
            m_pen.foreColor = color;
            m_pen.backColor = 0xFFFFFF;
            m_pen.pattern = pattern;
            m_brush.fillKind = fillKind != 0 ? 1 : 0;
            m_brush.foreColor = color;
            m_brush.backColor = 0xFFFFFF;
            m_brush.fillMode = pattern;
            if (m_fillOutline.GetSize() > 0 && filled) {
                Shift(m_fillOutline, dx, dy);
                FillPath(dc, m_fillOutline.GetData(), m_fillOutlineKinds.GetData(),
                         KindCount(m_fillOutline, m_fillOutlineKinds));
                Shift(m_fillOutline, -dx, -dy);
            }
            if (m_outline.GetSize() > 0 && m_pen.style != 0) {
                Shift(m_outline, dx, dy);
                if (m_pen.GetEffectiveWidth(printing) != 0 && m_pen.pattern != 0)
                    StrokePath(dc, m_outline.GetData(), m_outlineKinds.GetData(),
                               KindCount(m_outline, m_outlineKinds));
                Shift(m_outline, -dx, -dy);
            }
            m_pen.style = penStyle;
            m_pen.foreColor = penFore;
            m_pen.backColor = penBack;
            m_pen.pattern = penPattern;
            m_brush.fillKind = fillKind;
            m_brush.flags = brushFlags;
            m_brush.foreColor = brushFore;
            m_brush.backColor = brushBack;
            m_brush.fillMode = brushMode;
        }
    }
    if (m_drawMode == 2)
        return;
    if (m_fillOutline.GetSize() > 0 && filled)
        FillPath(dc, m_fillOutline.GetData(), m_fillOutlineKinds.GetData(),
                 KindCount(m_fillOutline, m_fillOutlineKinds));
    // Comes after the fill, so that the faces lie on top of it, and before the stroke, so that the
    // line stays visible. Without a fill the gaps of the hatching are white.
    FillShading(dc, m_shadingOutline.GetData(), m_shadingOutlineKinds.GetData(),
                KindCount(m_shadingOutline, m_shadingOutlineKinds), 4, m_pen.foreColor,
                fillKind != 0 ? m_brush.foreColor : 0xFFFFFF, m_shadingMode);
    if (m_outline.GetSize() > 0 && PenPaints(m_pen))
        StrokePath(dc, m_outline.GetData(), m_outlineKinds.GetData(),
                   KindCount(m_outline, m_outlineKinds));
}

// Handles one figure at a time, because whether a line is joined at its end is decided for each
// figure. Null arrays keep the loop from starting.
void KVTemplate::StrokePath(CDC* dc, const POINT* points, const BYTE* kinds, int count)
{
    int index = 0;
    while (points && kinds && index < count) {
        m_scratch.RemoveAll();
        // NextFigure sets the closed flag but does not clear it, so without this an open figure
        // after a closed one would be joined up.
        SetClosed(FALSE);
        const int before = index;
        NextFigure(points, kinds, count, &index);
        if (index == before)
            ++index;
        const POINT* p = m_scratch.GetData();
        const int n = static_cast<int>(m_scratch.GetSize());
        if (IsClosed())
            drawpaint::StrokeClosed(dc, m_pen, p, n);
        else
            drawpaint::StrokeOpen(dc, m_pen, p, n);
    }
    m_scratch.RemoveAll();
}

// Collects all figures in m_scratch and hands them over in one call, so that they are filled
// together and not painted one over the other.
void KVTemplate::FillPath(CDC* dc, const POINT* points, const BYTE* kinds, int count)
{
    if (m_brush.fillKind == 0 || m_brush.fillKind == 21 || !points || !kinds)
        return;
    m_scratch.RemoveAll();
    std::vector<INT> counts;
    int index = 0;
    while (index < count) {
        const INT_PTR before = m_scratch.GetSize();
        const int from = index;
        NextFigure(points, kinds, count, &index);
        if (index == from)
            ++index;
        // Records how many flattened points this figure added. Figures of 4 and 30 points give the
        // counts 4 and 30 over 34 points.
        counts.push_back(static_cast<INT>(m_scratch.GetSize() - before));
    }
    if (!counts.empty() && m_scratch.GetSize() > 0)
        m_brush.FillPolyPolygon(dc, m_scratch.GetData(), counts.data(),
                                static_cast<int>(counts.size()));
    m_scratch.RemoveAll();
}

void KVTemplate::FillShading(CDC* dc, const POINT* points, const BYTE* kinds, int count,
                             int pattern, COLORREF fore, COLORREF back, int mode)
{
    if (count < 1 || !points || !kinds || !dc)
        return;
    const BOOL printing = drawpaint::IsPrintingDC(dc);
    auto makeBrush = [&](CBitmap& bitmap, CBrush& brush, int row) {
        PatternRows rows = GetDashPattern(row, printing);
        CreatePatternBitmap(&bitmap, rows.get());
        brush.CreatePatternBrush(&bitmap);
    };
    auto bitmap = std::make_unique<CBitmap>();
    auto brush = std::make_unique<CBrush>();
    makeBrush(*bitmap, *brush, pattern);
    // Polygon would otherwise outline each face with the current pen.
    HGDIOBJ oldPen = dc->SelectObject(GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = dc->SelectObject(static_cast<HGDIOBJ>(brush->m_hObject));
    // A monochrome pattern brush takes its two colours from the text and background colour of the
    // device context, so fore and back are set there.
    const COLORREF oldText = dc->SetTextColor(fore);
    const COLORREF oldBack = dc->SetBkColor(back);
    int index = 0;
    while (index < count) {
        m_scratch.RemoveAll();
        const int from = index;
        NextFigure(points, kinds, count, &index);
        if (index == from)
            ++index;
        if (m_scratch.GetSize() > 0)
            dc->Polygon(m_scratch.GetData(), static_cast<int>(m_scratch.GetSize()));
        if (mode == 1) {
            // Steps through the patterns 2 to 6 in a ring, giving each face the next one. From 4
            // the order is 5, 6, 2, 3 and 4 again.
            pattern = (pattern - 1) % 5 + 2;
            auto nextBitmap = std::make_unique<CBitmap>();
            auto nextBrush = std::make_unique<CBrush>();
            makeBrush(*nextBitmap, *nextBrush, pattern);
            // The new brush is selected before the moves below destroy the old one, which must not
            // be deleted while the device context holds it.
            dc->SelectObject(static_cast<HGDIOBJ>(nextBrush->m_hObject));
            bitmap = std::move(nextBitmap);
            brush = std::move(nextBrush);
        }
    }
    m_scratch.RemoveAll();
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
    // The old brush goes back in before the last pattern brush is destroyed at the end of the
    // method.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void KVTemplate::DrawSilhouette(CDC* dc, const RECT& r, COLORREF color)
{
    KVPointArray outline, fill;
    outline.Copy(m_outline);
    fill.Copy(m_fillOutline);
    PointBuffer connections = CopyPoints(m_connectionPoints.get(), m_connectionCount);
    // Uses only the size of r; the outlines stay relative to 0, 0, so its position has no effect
    // on where the silhouette lands.
    ScaleToRect(r);
    const LONG style = m_pen.style, kind = m_brush.fillKind;
    const COLORREF penColor = m_pen.foreColor, fore = m_brush.foreColor, back = m_brush.backColor;
    // Forces a plain line and a plain fill, so that a shape without pen or brush shows as well.
    // One colour for pen and both brush colours gives a flat figure.
    m_pen.style = 1;
    m_brush.fillKind = 1;
    m_brush.flags &= static_cast<BYTE>(~KVDBrush::kColorListFlag);
    m_pen.foreColor = m_brush.foreColor = m_brush.backColor = color;
    FillPath(dc, m_fillOutline.GetData(), m_fillOutlineKinds.GetData(),
             KindCount(m_fillOutline, m_fillOutlineKinds));
    StrokePath(dc, m_outline.GetData(), m_outlineKinds.GetData(), KindCount(m_outline, m_outlineKinds));
    m_outline.Copy(outline);
    m_fillOutline.Copy(fill);
    // The copy is null when the shape has no connection points.
    if (connections)
        std::copy(connections.get(), connections.get() + m_connectionCount, m_connectionPoints.get());
    m_pen.style = style;
    m_pen.foreColor = penColor;
    m_brush.foreColor = fore;
    m_brush.backColor = back;
    m_brush.SetFillKind(kind);
}

// ---- Outline 2 in device pixels -------------------------------------------------------------

PointBuffer KVTemplate::GetDeviceFillOutline(int* count, const KVDrawContext& ctx, const RECT& rect)
{
    *count = 0;
    // Remembers whether a caller already holds a copy of the geometry; in that case the copy is
    // left for that caller to restore.
    const BOOL wasSaved = IsTracking();
    SaveGeometry();
    RECT device = rect;
    ctx.TwipsToDeviceRect(&device, TRUE);
    m_deviceOrigin = {device.left, device.top};
    const bool built = m_fillOutline.GetSize() == 0;
    if (built)
        BuildFillOutline();
    // Converts before flattening, so that the curves are divided into pieces at device size.
    for (INT_PTR i = 0; i < m_fillOutline.GetSize(); ++i)
        DocToDevicePoint(&m_fillOutline[i]);
    PointBuffer flat = GetFlatFillOutline(count);
    // An outline built just for this call is removed before the restore, so its size again matches
    // the empty copy that was saved.
    if (built) {
        m_fillOutline.RemoveAll();
        m_fillOutlineKinds.RemoveAll();
    }
    if (!wasSaved)
        RestoreGeometry();
    for (int i = 0; flat && i < *count; ++i) {
        flat[i].x += 1;
        flat[i].y += 1;
    }
    return flat;
}

// Appends to points and counts without emptying them; *n covers only the polygons added by this
// call. A nonzero mode yields one polygon per figure from a local copy, while mode 0 yields a
// single polygon.
void KVTemplate::GetDevicePolygons(KVPointArray& points, CArray<INT, INT>& counts, int* n,
                                   const KVDrawContext& ctx, LONG x, LONG y, const RECT& rect,
                                   int mode)
{
    *n = 0;
    if (mode != 0) {
        // Only the low byte counts here: a mode of 0x100 returns with *n at 0, while 0x101 goes
        // on.
        if ((mode & 0xFF) == 0)
            return;
        const int m = KindCount(m_fillOutline, m_fillOutlineKinds);
        std::vector<POINT> device(static_cast<size_t>(m));
        for (int i = 0; i < m; ++i)
            device[static_cast<size_t>(i)] = {
                MapLength(x + m_fillOutline[i].x, ctx.m_zoom, ctx.m_dpiX) + ctx.m_originX,
                MapLength(y + m_fillOutline[i].y, ctx.m_zoom, ctx.m_dpiY) + ctx.m_originY};
        KVPathData path;
        path.SetFromKindsFlattened(device.data(), m_fillOutlineKinds.GetData(), m);
        const POINT* p = path.GetPointData();
        // Start of the current figure in the flat point list. After a figure of 4 points the next
        // one starts at 4.
        int at = 0;
        for (int f = 0; f < path.m_figureCount; ++f) {
            const int size = path.GetFigureSize(f);
            counts.Add(size);
            for (int i = 0; i < size && p; ++i)
                points.Add(p[at + i]);
            at += size;
        }
        *n = path.m_figureCount;
        return;
    }
    // GetDeviceFillOutline does not set the scale itself, so it must be set here first. The shape
    // keeps this scale afterwards.
    SetDeviceScale(ctx.m_dpiX, ctx.m_dpiY, ctx.m_zoom);
    int count = 0;
    PointBuffer polygon = GetDeviceFillOutline(&count, ctx, rect);
    // The entry is added even when there is no outline, so the one polygon reported may have 0
    // points.
    counts.Add(count);
    for (int i = 0; polygon && i < count; ++i)
        points.Add(polygon[i]);
    *n = 1;
}
