// Lines, figures, rectangle fills and region painting, with the GDI pixel rules: a line leaves
// out its end pixel, and a figure of (left, top, right, bottom) covers left..right-1 and
// top..bottom-1.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <QPainter>
#include <QPainterPath>

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/KeptFigures.h"

using namespace gdi;

namespace {

constexpr int kMaxBresenhamSteps = 1 << 16;

enum class ArcKind { Arc, Pie, Chord };
// The kinds of kept figures; the arc's three follow its own.
enum class FigureKind { RoundRect = 1, Ellipse, Arc, Pie, Chord, Polygon, Polyline };

QRect MaskBounds(DCObj* dc, const QRectF& shape, int margin)
{
    QRect r = shape.toAlignedRect().adjusted(-margin, -margin, margin + 1, margin + 1);
    return r & TargetImage(dc)->rect();
}

int PenWidth(const PenObj* pen) { return std::max(1, static_cast<int>(pen->pen.lopnWidth.x)); }

bool IsStyledPen(const PenObj* pen)
{
    const UINT style = pen->pen.lopnStyle;
    return style == PS_DASH || style == PS_DOT || style == PS_DASHDOT || style == PS_DASHDOTDOT;
}

// A one-pixel solid pen copied onto axis-aligned lines sets whole runs of pixels to its colour,
// the end point of each line left out as the mask would leave it: the runs are written straight
// into the target instead of through a mask of the figure's box (a page's outline would need a
// mask of the whole page). False, with nothing drawn, for any other stroke.
bool StrokeAxisRuns(DCObj* dc, const PenObj* pen, const std::vector<std::vector<QPoint>>& lines, bool closed)
{
    if (PenWidth(pen) > 1 || IsStyledPen(pen) || dc->st.rop2 != R2_COPYPEN)
        return false;
    std::vector<QRect> runs;
    for (const auto& l : lines) {
        const size_t n = l.size();
        const size_t segments = n < 2 ? 0 : closed ? n : n - 1;
        int64_t steps = 0;
        for (size_t i = 0; i < segments; ++i) {
            const QPoint a = l[i], b = l[(i + 1) % n];
            if (a.x() != b.x() && a.y() != b.y())
                return false;
            if (i < n - 1)
                steps += std::abs(int64_t(b.x()) - a.x()) + std::abs(int64_t(b.y()) - a.y());
            if (a == b)
                continue;
            if (a.y() == b.y())
                runs.push_back(a.x() < b.x() ? QRect(QPoint(a.x(), a.y()), QPoint(b.x() - 1, a.y()))
                                             : QRect(QPoint(b.x() + 1, a.y()), QPoint(a.x(), a.y())));
            else
                runs.push_back(a.y() < b.y() ? QRect(QPoint(a.x(), a.y()), QPoint(a.x(), b.y() - 1))
                                             : QRect(QPoint(a.x(), b.y() + 1), QPoint(a.x(), a.y())));
        }
        // Longer lines are stroked by the path, as StrokePolylines does.
        if (steps > kMaxBresenhamSteps)
            return false;
    }
    QImage* img = TargetImage(dc);
    const QRgb fore = ColorRefToRgb(pen->pen.lopnColor);
    const QRgb colour = 0xFF000000u | (TargetIsMono(dc) ? SnapMono(fore) : fore);
    for (const QRect& run : runs)
        ForDrawableRects(dc, img, run, [&](const QRect& r) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(img->scanLine(y));
                std::fill(line + r.left(), line + r.right() + 1, colour);
            }
        });
    return true;
}

int64_t LineSteps(const std::vector<QPoint>& l)
{
    int64_t steps = 0;
    for (size_t i = 1; i < l.size(); ++i)
        steps += std::max(std::abs(int64_t(l[i].x()) - l[i - 1].x()),
                          std::abs(int64_t(l[i].y()) - l[i - 1].y()));
    return steps;
}

// The mask bounds of polylines stroked width pixels wide.
QRect PolylineBounds(DCObj* dc, const std::vector<std::vector<QPoint>>& lines, int width)
{
    QRectF box;
    for (const auto& l : lines)
        for (const QPoint& p : l)
            box |= QRectF(p, QSizeF(1, 1));
    return MaskBounds(dc, box, width);
}

// A one-pixel solid pen copied onto the pixels sets every pixel its lines pass to its colour,
// whatever the order: the lines are walked straight into the target, within the clip's one
// rectangle, instead of through a mask of their box (a dashed outline is hundreds of short lines
// of one or two pixels each). False, with nothing drawn, for any other stroke or clip.
bool StrokeThinSolidDirect(DCObj* dc, const PenObj* pen, const std::vector<std::vector<QPoint>>& lines,
                           bool closed)
{
    if (PenWidth(pen) > 1 || IsStyledPen(pen) || dc->st.rop2 != R2_COPYPEN ||
        (dc->st.clip && dc->st.clip->rectCount() != 1))
        return false;
    for (const auto& l : lines)
        if (LineSteps(l) > kMaxBresenhamSteps)
            return false;
    QRect area = PolylineBounds(dc, lines, 1);
    if (dc->st.clip)
        area &= dc->st.clip->boundingRect();
    if (area.isEmpty())
        return true;
    QImage* img = TargetImage(dc);
    const QRgb fore = ColorRefToRgb(pen->pen.lopnColor);
    const QRgb colour = 0xFF000000u | (TargetIsMono(dc) ? SnapMono(fore) : fore);
    uchar* bits = img->bits();
    const qsizetype stride = img->bytesPerLine();
    auto plot = [&](int x, int y) {
        if (area.contains(x, y))
            reinterpret_cast<QRgb*>(bits + y * stride)[x] = colour;
    };
    for (const auto& l : lines) {
        for (size_t i = 1; i < l.size(); ++i)
            ForLinePixels(l[i - 1], l[i], false, plot);
        if (closed && l.size() > 1)
            ForLinePixels(l.back(), l.front(), false, plot);
    }
    return true;
}

// One line of a one-pixel solid pen copied onto the pixels, drawn as StrokeThinSolidDirect draws
// it without building polylines for it: a thin dashed outline is drawn as hundreds of lines of one
// pixel step each. False, with nothing drawn, for any other stroke or clip.
bool StrokeThinSegmentDirect(DCObj* dc, QPoint a, QPoint b)
{
    const PenObj* pen = CurrentPen(dc);
    if (!pen || PenWidth(pen) > 1 || IsStyledPen(pen) || dc->st.rop2 != R2_COPYPEN ||
        (dc->st.clip && dc->st.clip->rectCount() != 1))
        return false;
    if (std::max(std::abs(int64_t(b.x()) - a.x()), std::abs(int64_t(b.y()) - a.y())) > kMaxBresenhamSteps)
        return false;
    QImage* img = TargetImage(dc);
    // Every pixel of the line lies in the box of its ends, which the polylines' bounds hold.
    QRect area = img->rect();
    if (dc->st.clip)
        area &= dc->st.clip->boundingRect();
    if (area.isEmpty())
        return true;
    const QRgb fore = ColorRefToRgb(pen->pen.lopnColor);
    const QRgb colour = 0xFF000000u | (TargetIsMono(dc) ? SnapMono(fore) : fore);
    uchar* bits = img->bits();
    const qsizetype stride = img->bytesPerLine();
    ForLinePixels(a, b, false, [&](int x, int y) {
        if (area.contains(x, y))
            reinterpret_cast<QRgb*>(bits + y * stride)[x] = colour;
    });
    return true;
}

// A figure in one solid colour copied onto the pixels, within a clip of at most one rectangle,
// is drawn by Qt straight into the target, clipped to its mask's bounds: the pixels are those the
// mask would have set, without making, keeping and laying down a mask of the figure's box (the
// first paint of a page of figures made a mask for every fill and wide stroke). Only a copy
// through no clip or a one-rectangle clip can be drawn so.
bool CanPaintSolidDirect(DCObj* dc)
{
    return dc->st.rop2 == R2_COPYPEN && (!dc->st.clip || dc->st.clip->rectCount() == 1);
}

template <typename Draw>
void PaintSolidDirect(DCObj* dc, const QRect& bounds, QRgb rgb, Draw draw)
{
    QRect box = bounds;
    if (dc->st.clip)
        box &= dc->st.clip->boundingRect();
    if (box.isEmpty())
        return;
    QImage* img = TargetImage(dc);
    const QColor colour = QColor::fromRgb(TargetIsMono(dc) ? SnapMono(rgb) : rgb);
    QPainter painter(img);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(box);
    draw(painter, colour);
}

// A wide pen's stroke as its mask draws it (round caps and joins), in the colour given.
QPen WidePen(const QColor& colour, int width)
{
    QPen pen(colour);
    pen.setWidth(width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Strokes paths with a pen wider than one pixel straight into the target (see PaintSolidDirect),
// unless one of them was stroked there before. False, with nothing drawn, when a mask is to be
// made.
bool StrokeWideDirect(DCObj* dc, const PenObj* pen, const QRect& bounds, const QPainterPath* paths, size_t count,
                      const KeptFigure* figure = nullptr)
{
    const int width = PenWidth(pen);
    if (width <= 1 || !CanPaintSolidDirect(dc))
        return false;
    bool drawnBefore = false;
    for (size_t i = 0; i < count; ++i)
        drawnBefore |= MaskWorthKeeping(paths[i], bounds, width, figure);
    if (drawnBefore)
        return false;
    PaintSolidDirect(dc, bounds, ColorRefToRgb(pen->pen.lopnColor), [&](QPainter& p, const QColor& c) {
        p.setPen(WidePen(c, width));
        p.setBrush(Qt::NoBrush);
        for (size_t i = 0; i < count; ++i)
            p.drawPath(paths[i]);
    });
    return true;
}

// A polyline through the centres of its pixels, as a path to stroke.
QPainterPath CentrePath(const std::vector<QPoint>& l, bool closed)
{
    QPainterPath path(QPointF(l[0]) + QPointF(0.5, 0.5));
    for (size_t i = 1; i < l.size(); ++i)
        path.lineTo(QPointF(l[i]) + QPointF(0.5, 0.5));
    if (closed)
        path.closeSubpath();
    return path;
}

// Strokes device polylines with the DC's pen. Each polyline's last point is left out unless the
// polyline is closed.
void StrokePolylines(DCObj* dc, const std::vector<std::vector<QPoint>>& lines, bool closed)
{
    PenObj* pen = CurrentPen(dc);
    if (!pen)
        return;
    if (StrokeAxisRuns(dc, pen, lines, closed) || StrokeThinSolidDirect(dc, pen, lines, closed))
        return;
    const int width = PenWidth(pen);
    QRect bounds = PolylineBounds(dc, lines, width);
    if (bounds.isEmpty())
        return;
    if (width > 1 && lines.size() == 1 && !lines[0].empty()) {
        // One wide polyline, the outline of a figure or a line, is kept under its points as the
        // figures are: a page strokes the same outlines at every repaint.
        const std::vector<QPoint>& l = lines[0];
        FigureKey key{static_cast<int>(FigureKind::Polyline), {closed ? 1 : 0}, {}};
        key.points.reserve(2 * l.size());
        for (const QPoint& p : l) {
            key.points.push_back(p.x());
            key.points.push_back(p.y());
        }
        const auto figure = ThreadKeptFigures().GetPolygon(key, [&] { return CentrePath(l, closed); });
        if (StrokeWideDirect(dc, pen, bounds, &figure->path, 1, figure.get()))
            return;
        Mask m(bounds);
        RasterPathStroke(m, figure->path, width, false, figure.get());
        CompositePen(dc, m, pen);
        return;
    }
    if (width > 1) {
        std::vector<QPainterPath> paths;
        paths.reserve(lines.size());
        for (const auto& l : lines)
            if (!l.empty())
                paths.push_back(CentrePath(l, closed));
        if (StrokeWideDirect(dc, pen, bounds, paths.data(), paths.size()))
            return;
    }
    Mask m(bounds);
    for (const auto& l : lines) {
        if (l.empty())
            continue;
        bool thin = width <= 1;
        if (thin && LineSteps(l) <= kMaxBresenhamSteps) {
            int phase = 0;
            for (size_t i = 1; i < l.size(); ++i)
                RasterLine(m, l[i - 1], l[i], static_cast<int>(pen->pen.lopnStyle), phase);
            if (closed && l.size() > 1)
                RasterLine(m, l.back(), l.front(), static_cast<int>(pen->pen.lopnStyle), phase);
        } else {
            RasterPathStroke(m, CentrePath(l, closed), width, thin);
        }
    }
    CompositePen(dc, m, pen);
}

// Strokes a curved outline given through pixel centres, lines being its flattened polylines:
// one-pixel pens follow them pixel by pixel so that styles and ROP2 behave as on lines.
void StrokeCurveLines(DCObj* dc, const QPainterPath& path, const std::vector<std::vector<QPoint>>& lines,
                      bool closed, const KeptFigure* figure = nullptr)
{
    PenObj* pen = CurrentPen(dc);
    if (!pen)
        return;
    if (PenWidth(pen) > 1) {
        QRect bounds = MaskBounds(dc, path.boundingRect(), PenWidth(pen));
        if (bounds.isEmpty())
            return;
        if (StrokeWideDirect(dc, pen, bounds, &path, 1, figure))
            return;
        Mask m(bounds);
        RasterPathStroke(m, path, PenWidth(pen), false, figure);
        CompositePen(dc, m, pen);
        return;
    }
    StrokePolylines(dc, lines, closed);
}

void StrokeCurve(DCObj* dc, const QPainterPath& path, bool closed)
{
    if (CurrentPen(dc))
        StrokeCurveLines(dc, path, KeptFigures::FlattenedLines(path), closed);
}

void FillPath(DCObj* dc, const QPainterPath& path, const KeptFigure* figure = nullptr)
{
    BrushObj* brush = CurrentBrush(dc);
    if (!brush)
        return;
    QRect bounds = MaskBounds(dc, path.boundingRect(), 1);
    if (bounds.isEmpty())
        return;
    if (brush->style == BS_SOLID && CanPaintSolidDirect(dc) && !MaskWorthKeeping(path, bounds, 0, figure)) {
        PaintSolidDirect(dc, bounds, ColorRefToRgb(brush->color),
                         [&](QPainter& p, const QColor& c) { p.fillPath(path, c); });
        return;
    }
    Mask m(bounds);
    RasterPathFill(m, path, figure);
    CompositeBrush(dc, m, brush);
}

// The device box of a figure, normalised; right and bottom exclusive.
QRect FigureBox(DCObj* dc, int left, int top, int right, int bottom)
{
    return ToDeviceRect(dc, RECT{left, top, right, bottom});
}

// The ellipse through the pixel centres of the figure box.
QRectF CentreBox(const QRect& r)
{
    return QRectF(r.x() + 0.5, r.y() + 0.5, r.width() - 1, r.height() - 1);
}

// The parametric angle, in degrees, at which the ray through p leaves the centre of box.
double RayAngle(const QRectF& box, QPointF p)
{
    QPointF c = box.center();
    double rx = std::max(box.width() / 2, 1e-9), ry = std::max(box.height() / 2, 1e-9);
    double theta = std::atan2(-(p.y() - c.y()), p.x() - c.x());
    return std::atan2(std::sin(theta) / ry, std::cos(theta) / rx) * 180.0 / M_PI;
}


BOOL DrawArcFigure(HDC hdc, ArcKind kind, const char* name, int left, int top, int right, int bottom,
                   int xs, int ys, int xe, int ye)
{
    DCObj* dc = ToDC(hdc);
    if (!dc)
        return FALSE;
    Record(dc, name, {left, top, right, bottom, xs, ys, xe, ye});
    QRect r = FigureBox(dc, left, top, right, bottom);
    if (r.width() < 2 || r.height() < 2)
        return TRUE;
    const QPoint start = ToDevice(dc, xs, ys), end = ToDevice(dc, xe, ye);
    const FigureKey key{static_cast<int>(FigureKind::Arc) + static_cast<int>(kind),
                        {r.x(), r.y(), r.width(), r.height(), start.x(), start.y(), end.x(), end.y()}, {}};
    const auto figure = ThreadKeptFigures().Get(key, [&] {
        QRectF box = CentreBox(r);
        QPointF s = QPointF(start) + QPointF(0.5, 0.5);
        QPointF e = QPointF(end) + QPointF(0.5, 0.5);
        double a0 = RayAngle(box, s), a1 = RayAngle(box, e);
        double sweep = std::fmod(a1 - a0 + 720.0, 360.0);
        if (sweep <= 1e-9)
            sweep = 360.0;
        QPainterPath path;
        if (kind == ArcKind::Pie) {
            path.moveTo(box.center());
            path.arcTo(box, a0, sweep);
            path.closeSubpath();
        } else {
            path.arcMoveTo(box, a0);
            path.arcTo(box, a0, sweep);
            if (kind == ArcKind::Chord)
                path.closeSubpath();
        }
        return path;
    });
    if (kind != ArcKind::Arc)
        FillPath(dc, figure->path, figure.get());
    StrokeCurveLines(dc, figure->path, figure->lines, kind != ArcKind::Arc, figure.get());
    return TRUE;
}

std::vector<QPoint> DevicePoints(DCObj* dc, const POINT* points, int count)
{
    std::vector<QPoint> v;
    v.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        v.push_back(ToDevice(dc, points[i].x, points[i].y));
    return v;
}

BrushObj* BrushOrSysColor(HBRUSH brush)
{
    // (HBRUSH)(COLOR_xxx + 1) names a system colour.
    auto value = reinterpret_cast<uintptr_t>(brush);
    if (value > 0 && value <= 32)
        return As<BrushObj>(GetSysColorBrush(static_cast<int>(value - 1)), OBJ_BRUSH);
    return As<BrushObj>(brush, OBJ_BRUSH);
}

}  // namespace

BOOL LineTo(HDC hdc, int x, int y)
{
    DCObj* dc = ToDC(hdc);
    if (!dc)
        return FALSE;
    Record(dc, "LineTo", {x, y});
    QPoint a = ToDevice(dc, dc->st.pos.x, dc->st.pos.y), b = ToDevice(dc, x, y);
    if (!StrokeThinSegmentDirect(dc, a, b))
        StrokePolylines(dc, {{a, b}}, false);
    dc->st.pos = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count)
{
    DCObj* dc = ToDC(hdc);
    if (!dc || !points || count < 2)
        return FALSE;
    Record(dc, "Polyline", {count, points[0].x, points[0].y, points[count - 1].x, points[count - 1].y});
    StrokePolylines(dc, {DevicePoints(dc, points, count)}, false);
    return TRUE;
}

BOOL PolylineTo(HDC hdc, const POINT* points, int count)
{
    DCObj* dc = ToDC(hdc);
    if (!dc || !points || count < 1)
        return FALSE;
    std::vector<QPoint> v{ToDevice(dc, dc->st.pos.x, dc->st.pos.y)};
    for (const QPoint& p : DevicePoints(dc, points, count))
        v.push_back(p);
    StrokePolylines(dc, {v}, false);
    dc->st.pos = points[count - 1];
    return TRUE;
}

BOOL PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD polylines)
{
    DCObj* dc = ToDC(hdc);
    if (!dc || !points || !counts)
        return FALSE;
    std::vector<std::vector<QPoint>> lines;
    size_t at = 0;
    for (DWORD i = 0; i < polylines; ++i) {
        if (counts[i] < 2)
            return FALSE;
        lines.push_back(DevicePoints(dc, points + at, static_cast<int>(counts[i])));
        at += counts[i];
    }
    StrokePolylines(dc, lines, false);
    return TRUE;
}

BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons)
{
    DCObj* dc = ToDC(hdc);
    if (!dc || !points || !counts || polygons <= 0)
        return FALSE;
    size_t total = 0;
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 2)
            return FALSE;
        total += static_cast<size_t>(counts[i]);
    }
    const bool winding = dc->st.polyFillMode == WINDING;
    // The figure is kept under its device points: a page paints the same polygons at every
    // repaint (a thick stroke is one for each of its segments and corners).
    FigureKey key{static_cast<int>(FigureKind::Polygon), {winding ? 1 : 0, polygons}, {}};
    key.points.reserve(2 * total + static_cast<size_t>(polygons));
    for (int i = 0; i < polygons; ++i)
        key.points.push_back(counts[i]);
    for (size_t i = 0; i < total; ++i) {
        const QPoint p = ToDevice(dc, points[i].x, points[i].y);
        key.points.push_back(p.x());
        key.points.push_back(p.y());
    }
    const int* device = key.points.data() + polygons;
    const auto figure = ThreadKeptFigures().GetPolygon(key, [&] {
        QPainterPath path;
        path.setFillRule(winding ? Qt::WindingFill : Qt::OddEvenFill);
        size_t at = 0;
        for (int i = 0; i < polygons; ++i) {
            QPolygonF poly;
            for (int k = 0; k < counts[i]; ++k, ++at)
                poly << QPointF(device[2 * at], device[2 * at + 1]);
            poly << poly.first();
            path.addPolygon(poly);
        }
        return path;
    });
    FillPath(dc, figure->path, figure.get());
    if (!CurrentPen(dc))
        return TRUE;
    std::vector<std::vector<QPoint>> rings;
    size_t at = 0;
    for (int i = 0; i < polygons; ++i) {
        std::vector<QPoint> ring;
        ring.reserve(static_cast<size_t>(counts[i]));
        for (int k = 0; k < counts[i]; ++k, ++at)
            ring.emplace_back(device[2 * at], device[2 * at + 1]);
        rings.push_back(std::move(ring));
    }
    StrokePolylines(dc, rings, true);
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count)
{
    DCObj* dc = ToDC(hdc);
    if (!dc || !points || count < 2)
        return FALSE;
    Record(dc, "Polygon", {count, points[0].x, points[0].y, points[count - 1].x, points[count - 1].y});
    INT counts[1] = {count};
    auto rec = std::move(dc->recorder);  // one call, recorded once
    BOOL ok = PolyPolygon(hdc, points, counts, 1);
    dc->recorder = std::move(rec);
    return ok;
}

BOOL PolyBezier(HDC hdc, const POINT* points, DWORD count)
{
    DCObj* dc = ToDC(hdc);
    if (!dc || !points || count < 4 || (count - 1) % 3 != 0)
        return FALSE;
    std::vector<QPoint> v = DevicePoints(dc, points, static_cast<int>(count));
    QPainterPath path(QPointF(v[0]) + QPointF(0.5, 0.5));
    for (size_t i = 1; i + 2 < v.size(); i += 3)
        path.cubicTo(QPointF(v[i]) + QPointF(0.5, 0.5), QPointF(v[i + 1]) + QPointF(0.5, 0.5),
                     QPointF(v[i + 2]) + QPointF(0.5, 0.5));
    StrokeCurve(dc, path, false);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    DCObj* dc = ToDC(hdc);
    if (!dc)
        return FALSE;
    Record(dc, "Rectangle", {left, top, right, bottom});
    QRect r = FigureBox(dc, left, top, right, bottom);
    if (r.width() < 1 || r.height() < 1)
        return TRUE;
    PenObj* pen = CurrentPen(dc);
    if (pen && pen->pen.lopnStyle == PS_INSIDEFRAME && PenWidth(pen) > 1) {
        int w = PenWidth(pen);
        r.adjust(w / 2, w / 2, -(w - 1) / 2, -(w - 1) / 2);
    }
    // The brush covers the box less its right column and bottom row, which the pen draws.
    if (BrushObj* brush = CurrentBrush(dc))
        CompositeBrushRect(dc, QRect(r.x(), r.y(), r.width() - 1, r.height() - 1), brush);
    int l = r.left(), t = r.top(), rr = r.left() + r.width() - 1, b = r.top() + r.height() - 1;
    StrokePolylines(dc, {{QPoint(l, t), QPoint(rr, t), QPoint(rr, b), QPoint(l, b)}}, true);
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height)
{
    DCObj* dc = ToDC(hdc);
    if (!dc)
        return FALSE;
    Record(dc, "RoundRect", {left, top, right, bottom, width, height});
    QRect r = FigureBox(dc, left, top, right, bottom);
    if (r.width() < 2 || r.height() < 2)
        return TRUE;
    const FigureKey key{static_cast<int>(FigureKind::RoundRect),
                        {r.x(), r.y(), r.width(), r.height(), width, height}, {}};
    const auto figure = ThreadKeptFigures().Get(key, [&] {
        QPainterPath path;
        QRectF box = CentreBox(r);
        path.addRoundedRect(box, std::min(std::abs(width) / 2.0, box.width() / 2),
                            std::min(std::abs(height) / 2.0, box.height() / 2));
        return path;
    });
    FillPath(dc, figure->path, figure.get());
    StrokeCurveLines(dc, figure->path, figure->lines, true, figure.get());
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    DCObj* dc = ToDC(hdc);
    if (!dc)
        return FALSE;
    Record(dc, "Ellipse", {left, top, right, bottom});
    QRect r = FigureBox(dc, left, top, right, bottom);
    if (r.width() < 2 || r.height() < 2)
        return TRUE;
    const FigureKey key{static_cast<int>(FigureKind::Ellipse), {r.x(), r.y(), r.width(), r.height()}, {}};
    const auto figure = ThreadKeptFigures().Get(key, [&] {
        QPainterPath path;
        path.addEllipse(CentreBox(r));
        return path;
    });
    FillPath(dc, figure->path, figure.get());
    StrokeCurveLines(dc, figure->path, figure->lines, true, figure.get());
    return TRUE;
}

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye)
{
    return DrawArcFigure(dc, ArcKind::Arc, "Arc", left, top, right, bottom, xs, ys, xe, ye);
}
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye)
{
    return DrawArcFigure(dc, ArcKind::Pie, "Pie", left, top, right, bottom, xs, ys, xe, ye);
}
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye)
{
    return DrawArcFigure(dc, ArcKind::Chord, "Chord", left, top, right, bottom, xs, ys, xe, ye);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    DCObj* dc = ToDC(hdc);
    if (!dc)
        return CLR_INVALID;
    QPoint p = ToDevice(dc, x, y);
    if (!DrawableRegion(dc).contains(p))
        return CLR_INVALID;
    QRgb c = ColorRefToRgb(color);
    if (TargetIsMono(dc))
        c = SnapMono(c);
    TargetImage(dc)->setPixel(p, c);
    return RgbToColorRef(c);
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    DCObj* dc = ToDC(hdc);
    if (!dc)
        return CLR_INVALID;
    QPoint p = ToDevice(dc, x, y);
    QImage* img = TargetImage(dc);
    if (!img->rect().contains(p))
        return CLR_INVALID;
    return RgbToColorRef(img->pixel(p));
}

int FillRect(HDC hdc, const RECT* rc, HBRUSH brush)
{
    DCObj* dc = ToDC(hdc);
    BrushObj* b = BrushOrSysColor(brush);
    if (!dc || !rc || !b)
        return 0;
    Record(dc, "FillRect", {rc->left, rc->top, rc->right, rc->bottom});
    if (b->style != BS_NULL)
        FillDeviceRect(dc, ToDeviceRect(dc, *rc), b, PATCOPY);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rc, HBRUSH brush)
{
    DCObj* dc = ToDC(hdc);
    BrushObj* b = BrushOrSysColor(brush);
    if (!dc || !rc || !b)
        return 0;
    Record(dc, "FrameRect", {rc->left, rc->top, rc->right, rc->bottom});
    QRect r = ToDeviceRect(dc, *rc);
    if (r.isEmpty() || b->style == BS_NULL)
        return 1;
    FillDeviceRect(dc, QRect(r.left(), r.top(), r.width(), 1), b, PATCOPY);
    FillDeviceRect(dc, QRect(r.left(), r.bottom(), r.width(), 1), b, PATCOPY);
    FillDeviceRect(dc, QRect(r.left(), r.top() + 1, 1, r.height() - 2), b, PATCOPY);
    FillDeviceRect(dc, QRect(r.right(), r.top() + 1, 1, r.height() - 2), b, PATCOPY);
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rc)
{
    DCObj* dc = ToDC(hdc);
    if (!dc || !rc)
        return FALSE;
    Record(dc, "InvertRect", {rc->left, rc->top, rc->right, rc->bottom});
    FillDeviceRect(dc, ToDeviceRect(dc, *rc), nullptr, DSTINVERT);
    return TRUE;
}

namespace {
template <typename Each>
BOOL ForRegionRects(HDC hdc, HRGN rgn, Each each)
{
    DCObj* dc = ToDC(hdc);
    auto* r = As<RegionObj>(rgn, OBJ_REGION);
    if (!dc || !r)
        return FALSE;
    QPoint origin = ToDevice(dc, 0, 0);
    for (const QRect& rect : r->region.translated(origin))
        each(dc, rect);
    return TRUE;
}
}  // namespace

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush)
{
    BrushObj* b = BrushOrSysColor(brush);
    if (!b)
        return FALSE;
    return ForRegionRects(hdc, rgn, [&](DCObj* dc, const QRect& r) { FillDeviceRect(dc, r, b, PATCOPY); });
}

BOOL PaintRgn(HDC hdc, HRGN rgn)
{
    return ForRegionRects(hdc, rgn, [&](DCObj* dc, const QRect& r) {
        if (BrushObj* b = CurrentBrush(dc))
            FillDeviceRect(dc, r, b, PATCOPY);
    });
}

BOOL InvertRgn(HDC hdc, HRGN rgn)
{
    return ForRegionRects(hdc, rgn, [&](DCObj* dc, const QRect& r) { FillDeviceRect(dc, r, nullptr, DSTINVERT); });
}

BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int w, int h)
{
    DCObj* dc = ToDC(hdc);
    auto* r = As<RegionObj>(rgn, OBJ_REGION);
    BrushObj* b = BrushOrSysColor(brush);
    if (!dc || !r || !b || w < 1 || h < 1)
        return FALSE;
    // The frame is the region less the region shrunk by (w, h) in every direction.
    QRegion inner = r->region;
    for (int dx = -w; dx <= w; dx += w)
        for (int dy = -h; dy <= h; dy += h)
            inner &= r->region.translated(dx, dy);
    QRegion frame = (r->region - inner).translated(ToDevice(dc, 0, 0));
    for (const QRect& rect : frame)
        FillDeviceRect(dc, rect, b, PATCOPY);
    return TRUE;
}
