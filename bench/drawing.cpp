// Painting a page of 500 drawing objects (boxes, rounded boxes, ellipses, polygons, curves,
// lines with arrowheads, arcs and pies) from frame twips into a bitmap, against Qt's painter
// drawing the same outlines straight from device coordinates: once with its default pen, the
// rows' peer, and once with the objects' own pens (round caps and joins, dashes, arrowheads),
// which shows what Qt's own stroker costs for the same work.
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <memory>
#include <thread>
#include <vector>

#include "docmodel/KVDrawContext.h"
#include "drawing/KVDArrow.h"
#include "drawing/KVSimpleShapes.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiQt.h"

namespace {
constexpr int kObjects = 500;
constexpr int kWidth = 800, kHeight = 1130;  // an A4 page at 96 dpi

struct Placed {
    std::unique_ptr<KVDrawObj> object;
    RECT rect;
};

std::vector<Placed> MakePage()
{
    std::vector<Placed> page;
    for (int i = 0; i < kObjects; ++i) {
        const LONG left = 150 + (i % 20) * 570, top = 150 + (i / 20) * 650;
        const RECT r = {left, top, left + 500, top + 560};
        std::unique_ptr<KVDrawObj> obj;
        switch (i % 7) {
        case 0: obj = std::make_unique<KVDrawRoundRect>(); obj->MakeRoundRect({0, 0}, {500, 560}, 0); break;
        case 1: obj = std::make_unique<KVDrawRoundRect>(); obj->MakeRoundRect({0, 0}, {500, 560}, 120); break;
        case 2: obj = std::make_unique<KVDrawEllipse>(); obj->MakeEllipse({0, 0, 500, 560}); break;
        case 3: {
            obj = std::make_unique<KVDrawPoly>();
            const POINT p[5] = {{0, 280}, {250, 0}, {500, 280}, {380, 560}, {120, 560}};
            obj->SetClosed(TRUE);
            obj->SetCurved(i % 2);
            obj->MakePoly(p, 5);
            break;
        }
        case 4: obj = std::make_unique<KVDrawLine>(); obj->MakeLine({0, 0}, {500, 560}); obj->SetArrowKinds(1, 3); break;
        case 5: obj = std::make_unique<KVDrawArc>(); obj->MakeArc({0, 560}, {500, 0}); break;
        default: obj = std::make_unique<KVDrawPie>(); obj->MakePie({500, 280}, {250, 0}, {250, 280}); break;
        }
        obj->SetLineAttributes(1 + (i % 3 == 0 ? 1 : 0), 15 * (1 + i % 3), RGB(200, 0, 0), RGB(255, 255, 255), 2, 0);
        obj->SetFillAttributes(1, RGB(0, 0, 200), RGB(0, 0, 200), 2);
        page.push_back({std::move(obj), r});
    }
    return page;
}

struct Bitmap {
    Bitmap()
    {
        dc = CreateCompatibleDC(nullptr);
        HDC screen = GetDC(nullptr);
        bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        cdc.Attach(dc);
    }
    ~Bitmap()
    {
        cdc.Detach();
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    CDC cdc;
};

void BM_PaintPageOfDrawingObjects(benchmark::State& state)
{
    std::vector<Placed> page = MakePage();
    Bitmap target;
    KVDrawContext ctx;
    ctx.m_dpiX = ctx.m_dpiY = 96;
    ctx.m_zoom = 100;
    for (auto _ : state) {
        GdiBitmapImage(target.bitmap)->fill(Qt::white);
        for (Placed& p : page)
            p.object->DrawWithMode(&target.cdc, p.rect.left, p.rect.top, p.rect.right,
                                   p.rect.bottom, ctx, 0);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PaintPageOfDrawingObjects)->Unit(benchmark::kMillisecond);

// The first paint of the page: each painting by a thread of its own, which has kept nothing from
// an earlier paint (the loop above measures the repaint).
void BM_FirstPaintOfDrawingObjects(benchmark::State& state)
{
    std::vector<Placed> page = MakePage();
    Bitmap target;
    KVDrawContext ctx;
    ctx.m_dpiX = ctx.m_dpiY = 96;
    ctx.m_zoom = 100;
    for (auto _ : state) {
        std::thread painter([&] {
            GdiBitmapImage(target.bitmap)->fill(Qt::white);
            for (Placed& p : page)
                p.object->DrawWithMode(&target.cdc, p.rect.left, p.rect.top, p.rect.right,
                                       p.rect.bottom, ctx, 0);
        });
        painter.join();
    }
}
// Timed by the wall clock: the calling thread only waits, and its processor time would ask for
// thousands of paints.
BENCHMARK(BM_FirstPaintOfDrawingObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

// The flattened outline of a placed object in device pixels (15 twips a pixel at 96 dpi).
QPainterPath DeviceOutline(Placed& p)
{
    int n = 0;
    const POINT* pts = p.object->GetPointBuffer(&n);
    QPainterPath path;
    for (int i = 0; i < n; ++i) {
        const QPointF q((p.rect.left + pts[i].x) / 15.0, (p.rect.top + pts[i].y) / 15.0);
        i == 0 ? path.moveTo(q) : path.lineTo(q);
    }
    if (p.object->IsClosed())
        path.closeSubpath();
    return path;
}

// The peer: the same outlines in device pixels, filled and stroked by QPainter.
void BM_QtPainterSameOutlines(benchmark::State& state)
{
    std::vector<Placed> page = MakePage();
    std::vector<QPainterPath> paths;
    std::vector<bool> open;
    for (Placed& p : page) {
        paths.push_back(DeviceOutline(p));
        open.push_back(!p.object->IsClosed());
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (size_t i = 0; i < paths.size(); ++i) {
            painter.setPen(QPen(QColor(200, 0, 0), 1 + static_cast<int>(i % 3)));
            painter.setBrush(open[i] ? Qt::NoBrush : QBrush(QColor(0, 0, 200)));
            painter.drawPath(paths[i]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_QtPainterSameOutlines)->Unit(benchmark::kMillisecond);

// The arrowhead of a kind at a tip, pointing away from the direction point, as a path: the head's
// own polygon, or the circle in the box its two corners give.
QPainterPath HeadPath(LONG kind, POINT tip, POINT direction, int lineWidth)
{
    KVDArrow head;
    head.m_kind = kind;
    head.SizeFromLineWidth(nullptr, lineWidth, 96);
    head.m_tip = tip;
    head.m_direction = direction;
    int count = 0;
    POINT lineEnd;
    PointBuffer points = head.BuildHead(&count, &lineEnd);
    QPainterPath path;
    if (!points || count < 2)
        return path;
    if (head.GetHeadShape() == KVDArrow::HeadShape::Circle) {
        path.addEllipse(QRectF(QPointF(points[0].x, points[0].y), QPointF(points[1].x, points[1].y)).normalized());
        return path;
    }
    QPolygonF polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPointF(points[i].x, points[i].y);
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

// The outline the object itself fills, in device pixels: its curves and rounded corners flattened
// as painting flattens them (the row's peer draws the stored points, a rounded box as a plain one
// and a curve as its polygon). An open arc's last point is its centre, which only its fill takes.
QPainterPath PaintedOutline(Placed& p, const KVDrawContext& ctx, bool stroke)
{
    KVPointArray points;
    CArray<INT, INT> counts;
    int figures = 0;
    p.object->GetWrapOutline(points, counts, &figures, ctx, p.rect.left, p.rect.top, p.rect.right,
                             p.rect.bottom, TRUE);
    QPainterPath path;
    const bool arcLine = stroke && p.object->m_kind == KVDrawObj::kArc;
    int at = 0;
    for (int f = 0; f < figures && f < counts.GetSize(); ++f) {
        const int n = counts[f];
        for (int i = 0; i < n - (arcLine ? 1 : 0); ++i) {
            const QPointF q(points[at + i].x, points[at + i].y);
            i == 0 ? path.moveTo(q) : path.lineTo(q);
        }
        if (p.object->IsClosed() && !arcLine)
            path.closeSubpath();
        at += n;
    }
    return path;
}

// The same work as the objects' own painting, by QPainter: the outlines they paint filled and
// stroked with their pens (their widths, round caps and joins, the dashed style as two pixels on
// and two off), and the lines' arrowheads filled as paths. Not the rows' peer: its ratio to the
// default pen's row shows what Qt itself costs for the work the objects do.
void BM_QtPainterSamePens(benchmark::State& state)
{
    std::vector<Placed> page = MakePage();
    KVDrawContext ctx;
    ctx.m_dpiX = ctx.m_dpiY = 96;
    ctx.m_zoom = 100;
    std::vector<QPainterPath> fills, paths, heads;
    std::vector<QPen> pens;
    std::vector<bool> open;
    for (size_t i = 0; i < page.size(); ++i) {
        Placed& p = page[i];
        fills.push_back(PaintedOutline(p, ctx, false));
        paths.push_back(PaintedOutline(p, ctx, true));
        open.push_back(p.object->m_kind == KVDrawObj::kLine);
        const int width = 1 + static_cast<int>(i % 3);
        QPen pen(QColor(200, 0, 0), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        // A dash of one pixel with round caps covers two pixels, as the objects' dashed style
        // does, and leaves two off.
        if (i % 3 == 0)
            pen.setDashPattern({1, 3});
        pens.push_back(pen);
        QPainterPath head;
        int n = 0;
        const POINT* pts = p.object->GetPointBuffer(&n);
        if (i % 7 == 4 && n >= 2) {
            auto device = [&](POINT q) {
                return POINT{(p.rect.left + q.x) / 15, (p.rect.top + q.y) / 15};
            };
            head.addPath(HeadPath(1, device(pts[0]), device(pts[n - 1]), width));
            head.addPath(HeadPath(3, device(pts[n - 1]), device(pts[0]), width));
        }
        heads.push_back(head);
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (size_t i = 0; i < paths.size(); ++i) {
            if (!open[i])
                painter.fillPath(fills[i], QColor(0, 0, 200));
            painter.strokePath(paths[i], pens[i]);
            if (!heads[i].isEmpty())
                painter.fillPath(heads[i], QColor(200, 0, 0));
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_QtPainterSamePens)->Unit(benchmark::kMillisecond);
MELVAR_PEER(BM_PaintPageOfDrawingObjects, BM_QtPainterSameOutlines);
MELVAR_PEER(BM_FirstPaintOfDrawingObjects, BM_QtPainterSameOutlines);
// Qt's own cost for the objects' pens, against its default pen.
MELVAR_PEER(BM_QtPainterSamePens, BM_QtPainterSameOutlines);

}  // namespace
