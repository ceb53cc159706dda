// Painting a page of 500 drawing objects (boxes, rounded boxes, ellipses, polygons, curves,
// lines with arrowheads, arcs and pies) from frame twips into a bitmap, against Qt's painter
// drawing the same outlines straight from device coordinates.
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <memory>
#include <thread>
#include <vector>

#include "drawing/KVSimpleShapes.h"
#include "layout/KVDrawContext.h"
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
BENCHMARK(BM_FirstPaintOfDrawingObjects)->Unit(benchmark::kMillisecond);

// The peer: the same outlines in device pixels, filled and stroked by QPainter.
void BM_QtPainterSameOutlines(benchmark::State& state)
{
    std::vector<Placed> page = MakePage();
    std::vector<QPainterPath> paths;
    std::vector<bool> open;
    for (Placed& p : page) {
        int n = 0;
        const POINT* pts = p.object->GetPointBuffer(&n);
        QPainterPath path;
        for (int i = 0; i < n; ++i) {
            const QPointF q((p.rect.left + pts[i].x) / 15.0, (p.rect.top + pts[i].y) / 15.0);
            i == 0 ? path.moveTo(q) : path.lineTo(q);
        }
        if (p.object->IsClosed())
            path.closeSubpath();
        paths.push_back(path);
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
MELVAR_PEER(BM_PaintPageOfDrawingObjects, BM_QtPainterSameOutlines);
MELVAR_PEER(BM_FirstPaintOfDrawingObjects, BM_QtPainterSameOutlines);

}  // namespace
