#include "drawing/DiscChain.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/drawing/DrawingTestSupport.h"

namespace {
constexpr COLORREF kInk = RGB(10, 20, 200);

enum class PenKind { None, SameColour, OtherColour, Wide };
enum class BrushKind { Solid, Hatched, Null };

struct Case {
    LONG lead, trail;
    PenKind pen;
    BrushKind brush;
    int rop2;
    bool clip;
};

// A background that tells every raster operation apart.
void Paint(Canvas& canvas)
{
    QImage& image = *GdiBitmapImage(canvas.bitmap);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255));
}

// The chain's centres: a curve with repeated centres, doubling back and running off the canvas.
std::vector<POINT> Centres()
{
    std::vector<POINT> centres;
    for (int i = 0; i < 40; ++i)
        centres.push_back({-3 + i, 20 + (i * i) / 60});
    for (int i = 0; i < 20; ++i)
        centres.push_back({36 - i / 2, 46 - i});
    centres.push_back(centres.back());
    centres.push_back({59, 2});
    return centres;
}

// Selects the case's pen, brush, raster operation and clip into the canvas; the objects are
// deleted by the returned cleanup.
struct DiscTools {
    DiscTools(Canvas& canvas, const Case& c) : dc(canvas.dc)
    {
        switch (c.pen) {
        case PenKind::None: pen = nullptr; break;
        case PenKind::SameColour: pen = CreatePen(PS_SOLID, 1, kInk); break;
        case PenKind::OtherColour: pen = CreatePen(PS_SOLID, 1, RGB(200, 0, 0)); break;
        case PenKind::Wide: pen = CreatePen(PS_SOLID, 3, kInk); break;
        }
        switch (c.brush) {
        case BrushKind::Solid: brush = CreateSolidBrush(kInk); break;
        case BrushKind::Hatched: brush = CreateHatchBrush(HS_DIAGCROSS, kInk); break;
        case BrushKind::Null: brush = nullptr; break;
        }
        oldPen = SelectObject(dc, pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
        oldBrush = SelectObject(dc, brush ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
        SetROP2(dc, c.rop2);
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, RGB(250, 240, 0));
        if (c.clip) {
            HRGN region = CreateRectRgn(5, 8, 41, 37);
            SelectClipRgn(dc, region);
            DeleteObject(region);
        }
    }
    ~DiscTools()
    {
        SelectClipRgn(dc, nullptr);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        if (pen)
            DeleteObject(pen);
        if (brush)
            DeleteObject(brush);
    }
    HDC dc;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HGDIOBJ oldPen = nullptr, oldBrush = nullptr;
};

TEST(KVDiscChain, PaintsWhatOneEllipsePerDiscPaints)
{
    const std::vector<Case> cases = {
        {2, 3, PenKind::SameColour, BrushKind::Solid, R2_COPYPEN, false},
        {1, 2, PenKind::SameColour, BrushKind::Solid, R2_COPYPEN, false},
        {0, 1, PenKind::SameColour, BrushKind::Solid, R2_COPYPEN, false},  // too small to paint
        {4, 6, PenKind::SameColour, BrushKind::Solid, R2_COPYPEN, true},
        {7, 8, PenKind::None, BrushKind::Solid, R2_COPYPEN, false},
        {3, 4, PenKind::None, BrushKind::Hatched, R2_COPYPEN, false},
        {3, 3, PenKind::None, BrushKind::Hatched, R2_COPYPEN, true},
        // Cases painted disc by disc.
        {3, 4, PenKind::OtherColour, BrushKind::Solid, R2_COPYPEN, false},
        {3, 4, PenKind::Wide, BrushKind::Solid, R2_COPYPEN, false},
        {3, 4, PenKind::SameColour, BrushKind::Null, R2_COPYPEN, false},
        {3, 4, PenKind::SameColour, BrushKind::Solid, R2_XORPEN, false},
        {3, 4, PenKind::None, BrushKind::Null, R2_COPYPEN, false},
    };
    for (const Case& c : cases) {
        Canvas expected(64, 64), actual(64, 64);
        Paint(expected);
        Paint(actual);
        CanvasDC one(expected), chained(actual);
        {
            DiscTools a(expected, c), b(actual, c);
            KVDiscChain discs(c.lead, c.trail);
            for (const POINT& p : Centres()) {
                one.dc.Ellipse(p.x - c.lead, p.y - c.lead, p.x + c.trail, p.y + c.trail);
                discs.Add(p);
            }
            discs.Paint(&chained.dc);
            EXPECT_TRUE(discs.IsEmpty());
        }
        EXPECT_TRUE(expected.Image() == actual.Image())
            << c.lead << " " << c.trail << " pen " << static_cast<int>(c.pen) << " brush "
            << static_cast<int>(c.brush) << " rop " << c.rop2 << " clip " << c.clip;
    }
}

// A stroke far larger than the device lays discs all along it; those outside the clip box are
// dropped (before painting, or as they come once the chain keeps within the DC), which leaves what
// the visible ones paint, in both painting ways.
TEST(KVDiscChain, DiscsFarOutsideTheClipBoxChangeNothing)
{
    for (const bool bounded : {false, true})
    for (const Case& c : {Case{3, 4, PenKind::SameColour, BrushKind::Solid, R2_COPYPEN, true},
                          Case{3, 4, PenKind::Wide, BrushKind::Solid, R2_XORPEN, false}}) {
        Canvas expected(64, 64), actual(64, 64);
        Paint(expected);
        Paint(actual);
        CanvasDC one(expected), chained(actual);
        {
            DiscTools a(expected, c), b(actual, c);
            KVDiscChain discs(c.lead, c.trail);
            if (bounded)
                discs.KeepWithin(&chained.dc);
            EXPECT_EQ(discs.Reaches({100, -50}, {900, -300}), !bounded);
            for (const POINT& p : Centres()) {
                one.dc.Ellipse(p.x - c.lead, p.y - c.lead, p.x + c.trail, p.y + c.trail);
                discs.Add(p);
            }
            for (LONG i = 0; i < 500000; ++i) {
                discs.Add({100 + i, -50 - i / 3});
                discs.Add({-250000 + i, 5000});
            }
            discs.Paint(&chained.dc);
            EXPECT_TRUE(discs.IsEmpty());
        }
        EXPECT_TRUE(expected.Image() == actual.Image()) << "pen " << static_cast<int>(c.pen) << " bounded " << bounded;
    }
}

// Discs wider than the stamp are drawn one by one, those closer than 2 * sqrt(radius) to the last
// one drawn left out: the union differs from every disc drawn only at its edge.
TEST(KVDiscChain, DiscsWiderThanTheStampPaintAlmostWhatEveryDiscPaints)
{
    const Case c = {150, 150, PenKind::None, BrushKind::Solid, R2_COPYPEN, false};
    Canvas expected(400, 400), actual(400, 400);
    Paint(expected);
    Paint(actual);
    CanvasDC one(expected), chained(actual);
    {
        DiscTools a(expected, c), b(actual, c);
        KVDiscChain discs(c.lead, c.trail);
        for (LONG i = 0; i < 300; ++i) {
            const POINT p{20 + i, 150 + i / 4};
            one.dc.Ellipse(p.x - c.lead, p.y - c.lead, p.x + c.trail, p.y + c.trail);
            discs.Add(p);
        }
        discs.Paint(&chained.dc);
    }
    const QImage& e = expected.Image();
    const QImage& a = actual.Image();
    int differing = 0, inked = 0;
    for (int y = 0; y < e.height(); ++y)
        for (int x = 0; x < e.width(); ++x) {
            differing += e.pixel(x, y) != a.pixel(x, y);
            inked += e.pixel(x, y) == qRgb(10, 20, 200);
        }
    EXPECT_GT(inked, 50000);
    EXPECT_LT(differing, inked / 200);
}

// Once the chain keeps within the DC, wide discs under a plain copy are left out as they come
// (the same ones painting would leave out), so what it paints is what the chain that keeps them
// all paints, and it holds no more than it draws; of discs that each cover the whole clip box,
// only the first and last are kept.
TEST(KVDiscChain, WideDiscsLeftOutAsTheyComePaintWhatPaintingLeavesOut)
{
    struct Run {
        LONG lead, trail;
        POINT from;
        LONG dx, dy, steps;
        size_t maxCalls;  // the discs kept, and the drawing calls
    };
    const Run runs[] = {
        {150, 150, {20, 150}, 1, 0, 300, 60},             // crosses the canvas: its edge shows
        {150, 151, {-300, 380}, 1, -1, 700, 120},         // a diagonal past the corner
        {5000000, 5000000, {-4000000, 0}, 1, 0, 8000000, 2},  // each disc covers it all
    };
    for (const Run& run : runs) {
        const Case c = {run.lead, run.trail, PenKind::None, BrushKind::Solid, R2_COPYPEN, false};
        Canvas expected(400, 400), actual(400, 400);
        Paint(expected);
        Paint(actual);
        CanvasDC all(expected), kept(actual);
        size_t calls = 0;
        {
            DiscTools a(expected, c), b(actual, c);
            KVDiscChain every(c.lead, c.trail), within(c.lead, c.trail);
            within.KeepWithin(&kept.dc);
            if (run.steps <= 1000)
                for (LONG i = 0; i < run.steps; ++i)
                    every.Add({run.from.x + run.dx * i, run.from.y + run.dy * i});
            else
                every.Add(run.from), every.Add({run.from.x + run.dx * (run.steps - 1), run.from.y});
            for (LONG i = 0; i < run.steps; ++i)
                within.Add({run.from.x + run.dx * i, run.from.y + run.dy * i});
            EXPECT_LE(within.Count(), run.maxCalls) << run.lead;
            every.Paint(&all.dc);
            StartRecording(actual.dc);
            within.Paint(&kept.dc);
            calls = GetRecordedCalls(actual.dc).size();
        }
        EXPECT_TRUE(expected.Image() == actual.Image()) << run.lead;
        EXPECT_LE(calls, run.maxCalls) << run.lead;
    }
}

// A run of wide discs steps a part of sqrt(radius) at a time, narrow ones a pixel.
TEST(KVDiscChain, WideDiscsUnderAPlainCopyStepFartherThanAPixel)
{
    Canvas canvas(64, 64);
    CanvasDC target(canvas);
    const Case c = {40000, 40000, PenKind::None, BrushKind::Solid, R2_COPYPEN, false};
    DiscTools tools(canvas, c);
    KVDiscChain narrow(3, 4), wide(c.lead, c.trail), xorWide(c.lead, c.trail);
    narrow.KeepWithin(&target.dc);
    wide.KeepWithin(&target.dc);
    EXPECT_TRUE(narrow.IsFar({0, 0}, {2, 0}));
    EXPECT_FALSE(narrow.IsFar({0, 0}, {1, 1}));
    EXPECT_FALSE(wide.IsFar({0, 0}, {25, -25}));  // sqrt(40000) / 8 = 25
    EXPECT_TRUE(wide.IsFar({0, 0}, {0, 26}));
    SetROP2(canvas.dc, R2_XORPEN);
    xorWide.KeepWithin(&target.dc);
    EXPECT_TRUE(xorWide.IsFar({0, 0}, {2, 0}));
}

TEST(KVDiscChain, AShiftedWindowOriginMovesTheDiscsAlike)
{
    Canvas expected(64, 64), actual(64, 64);
    CanvasDC one(expected), chained(actual);
    const Case c = {3, 4, PenKind::SameColour, BrushKind::Solid, R2_COPYPEN, false};
    DiscTools a(expected, c), b(actual, c);
    SetWindowOrgEx(expected.dc, 7, -3, nullptr);
    SetWindowOrgEx(actual.dc, 7, -3, nullptr);
    KVDiscChain discs(c.lead, c.trail);
    for (const POINT& p : Centres()) {
        one.dc.Ellipse(p.x - c.lead, p.y - c.lead, p.x + c.trail, p.y + c.trail);
        discs.Add(p);
    }
    discs.Paint(&chained.dc);
    EXPECT_TRUE(expected.Image() == actual.Image());
    EXPECT_GT(actual.CountNot(), 100);
}
}  // namespace
