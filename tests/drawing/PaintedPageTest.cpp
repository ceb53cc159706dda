// Whole pages of drawing objects painted with nothing kept from earlier paints, and painted again
// with everything kept: what is kept between paints must never show.
#include <gtest/gtest.h>

#include <thread>

#include <QImage>

#include "platform/base/Geometry.h"
#include "tests/drawing/DrawingTestSupport.h"
#include "tests/drawing/ManyKindsPage.h"

namespace {
constexpr int kObjects = 240, kColumns = 20;
constexpr int kWidth = 820, kHeight = 560;

QImage Paint(std::vector<PlacedDrawObject>& page, const KVDrawContext& ctx)
{
    Canvas canvas(kWidth, kHeight);
    CanvasDC dc(canvas);
    PaintManyKindsPage(&dc.dc, page, ctx);
    return canvas.Image().copy();
}

// Each object painted by a thread of its own: whatever a painting thread keeps, that one has
// nothing yet, not even what another object of the page left.
QImage PaintFresh(std::vector<PlacedDrawObject>& page, const KVDrawContext& ctx)
{
    Canvas canvas(kWidth, kHeight);
    CanvasDC dc(canvas);
    for (PlacedDrawObject& p : page) {
        std::thread painter([&] {
            p.object->DrawWithMode(&dc.dc, p.rect.left, p.rect.top, p.rect.right, p.rect.bottom, ctx, 0);
        });
        painter.join();
    }
    return canvas.Image().copy();
}

// The number of pixels where a and b differ, and the first of them.
struct Difference {
    int count = 0;
    QPoint first;
};
Difference Compare(const QImage& a, const QImage& b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && d.count++ == 0)
                d.first = QPoint(x, y);
    return d;
}
}  // namespace

TEST(PaintedPage, ARepaintShowsWhatTheFirstPaintShowed)
{
    for (LONG zoom : {100, 150}) {
        std::vector<PlacedDrawObject> page = MakeManyKindsPage(kObjects, kColumns);
        const KVDrawContext ctx = ManyKindsContext(zoom);
        const QImage first = PaintFresh(page, ctx);
        Canvas blank(kWidth, kHeight);
        ASSERT_NE(Compare(first, blank.Image()).count, 0) << zoom;
        for (int repaint = 0; repaint < 2; ++repaint) {
            const Difference d = Compare(first, Paint(page, ctx));
            EXPECT_EQ(d.count, 0) << "zoom " << zoom << " repaint " << repaint << " first at "
                                  << d.first.x() << ", " << d.first.y();
        }
    }
}

TEST(PaintedPage, ObjectsChangedSinceTheLastPaintShowTheirNewLook)
{
    std::vector<PlacedDrawObject> page = MakeManyKindsPage(kObjects, kColumns);
    const KVDrawContext ctx = ManyKindsContext(100);
    const QImage before = Paint(page, ctx);
    // Each change on its own share of the objects: the line, the fill, the shadow, the place.
    for (size_t i = 0; i < page.size(); ++i) {
        KVDrawObj& obj = *page[i].object;
        switch (i % 4) {
        case 0: obj.SetLineAttributes(1 + i % 9, 30 + 15 * (i % 3), RGB(0, 160, 0), RGB(0, 0, 0), 2, 0); break;
        case 1: obj.SetFillAttributes(1, RGB(250, 120, 0), RGB(0, 0, 0), static_cast<int8_t>(2 + i % 4)); break;
        case 2: obj.SetShadowAttributes(RGB(0, 0, 0), 2, 30, 30, i % 3 != 0); break;
        default: OffsetRect(&page[i].rect, 15 * (1 + i % 3), 15); break;
        }
    }
    const QImage after = Paint(page, ctx);
    EXPECT_NE(Compare(before, after).count, 0);
    const Difference d = Compare(PaintFresh(page, ctx), after);
    EXPECT_EQ(d.count, 0) << "first at " << d.first.x() << ", " << d.first.y();
}

// What painting keeps of an outline is kept under what the outline is made from: objects given
// new corners, points or curves since the last paint, or flipped, show their new outlines.
TEST(PaintedPage, ObjectsReshapedSinceTheLastPaintShowTheirNewOutlines)
{
    std::vector<PlacedDrawObject> page = MakeManyKindsPage(kObjects, kColumns);
    const KVDrawContext ctx = ManyKindsContext(100);
    const QImage before = Paint(page, ctx);
    for (size_t i = 0; i < page.size(); ++i) {
        KVDrawObj& obj = *page[i].object;
        const LONG w = page[i].rect.right - page[i].rect.left, h = page[i].rect.bottom - page[i].rect.top;
        if (i % 3 == 2) {
            obj.FlipHorizontal();
            continue;
        }
        switch (obj.m_kind) {
        case KVDrawObj::kRectangle:
        case KVDrawObj::kRoundRect: obj.MakeRoundRect({0, 0}, {w, h}, i % 3 == 0 ? 150 : 0); break;
        case KVDrawObj::kEllipse: obj.MakeEllipse({0, 0, w, h * 2 / 3}); break;
        case KVDrawObj::kArc: obj.MakeArc({0, h}, {w * 2 / 3, 0}); break;
        case KVDrawObj::kPie: obj.MakePie({w, h / 3}, {w / 2, 0}, {w / 2, h / 2}); break;
        case KVDrawObj::kPoly:
            if (i % 3 == 0)
                obj.SetCurved(!obj.IsCurved());
            else
                obj.SetClosed(!obj.IsClosed());
            break;
        default: obj.MakeLine({0, h}, {w, 0}); break;
        }
    }
    const QImage after = Paint(page, ctx);
    EXPECT_NE(Compare(before, after).count, 0);
    const Difference d = Compare(PaintFresh(page, ctx), after);
    EXPECT_EQ(d.count, 0) << "first at " << d.first.x() << ", " << d.first.y();
}
