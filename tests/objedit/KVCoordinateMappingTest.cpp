/*
 * Checks the conversions between device pixels and twips against hand-computed values; at 96 dpi
 * and 100 % one pixel is 15 twips. Context supplies the zoom, the resolution and a table of page
 * origins in which pages are looked up by number. The tests build up from plain lengths to
 * document positions (scroll origin), page positions (page origin too) and frame positions (frame
 * corner on top), with clamping, missing pages and extreme values besides. Several set the scroll
 * origin to 57 so that it cancels the origin of page 1.
 */
#include "docmodel/KVCoordinateMapping.h"

#include <gtest/gtest.h>

#include <climits>

#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPaperSize.h"

namespace {

// An edit context at the zoom and resolution with two laid-out pages.
struct Context {
    KVKivOp op;
    KVPage page1, page2, notLaidOut;

    Context(SHORT zoom, int dpiX, int dpiY)
    {
        op.m_zoom = zoom;
        op.m_dpiX = dpiX;
        op.m_dpiY = dpiY;
        // The origin table is addressed by page number, starting at 1, and is sized before its
        // entries are written. Page 3 has no entry, so it plays a page that has not been placed.
        op.m_pageOrigins->SetCount(2);
        op.m_pageOrigins->SetAt(1, POINT{57, 57});
        op.m_pageOrigins->SetAt(2, POINT{57, 16955});
        page1.m_pageNumber = 1;
        page2.m_pageNumber = 2;
        notLaidOut.m_pageNumber = 3;
    }
};

TEST(CoordinateMapping, LengthsScaleByZoomAndResolution)
{
    struct Case {
        SHORT zoom;
        int dpi;
        LONG pixels, twips;  // device->doc of pixels, and doc->device of twips
        LONG toDoc, toDevice;
    };
    // A pixel is 1440 * 100 / (dpi * zoom) twips: at 25 % and 96 dpi that is 60, so 3 pixels give
    // 180, and 100 twips give 1.67 pixels, rounded to 2.
    for (auto [zoom, dpi, pixels, twips, toDoc, toDevice] : std::initializer_list<Case>{
             {100, 96, 1, 1440, 15, 96},
             {100, 96, -1, -1440, -15, -96},
             {200, 96, 1, 7, 8, 1},      // 7.5 twips and 0.93 pixels round to the nearest
             {200, 96, -1, -7, -8, -1},  // halves away from zero
             {50, 192, 10, 150, 150, 10},
             {25, 96, 3, 100, 180, 2},
         }) {
        Context c(zoom, dpi, dpi);
        EXPECT_EQ(DeviceToDocX(c.op, pixels), toDoc) << zoom << " " << dpi;
        EXPECT_EQ(DeviceToDocY(c.op, pixels), toDoc) << zoom << " " << dpi;
        EXPECT_EQ(DocToDeviceX(c.op, twips), toDevice) << zoom << " " << dpi;
        EXPECT_EQ(DocToDeviceY(c.op, twips), toDevice) << zoom << " " << dpi;
    }
}

TEST(CoordinateMapping, EachAxisHasItsOwnResolution)
{
    Context c(100, 96, 192);
    POINT p{96, 96};
    DevicePointToDoc(c.op, p);
    EXPECT_EQ(p.x, 1440);
    EXPECT_EQ(p.y, 720);
    DocPointToDevice(c.op, p);
    EXPECT_EQ(p.x, 96);
    EXPECT_EQ(p.y, 96);
    LONG x = 10, y = 10;
    DeviceToDocXYSize(c.op, x, y);
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 75);
}

TEST(CoordinateMapping, DocumentPositionsCountFromTheScrollOrigin)
{
    Context c(100, 96, 96);
    // The origin is in twips and is added after scaling: 10 pixels are 150, so x is 1000 + 150 and
    // y is -300 + 150. The way back subtracts it before scaling.
    c.op.m_originX = 1000;
    c.op.m_originY = -300;
    EXPECT_EQ(DeviceXToDoc(c.op, 10), 1150);
    EXPECT_EQ(DeviceYToDoc(c.op, 10), -150);
    EXPECT_EQ(DocXToDevice(c.op, 1150), 10);
    EXPECT_EQ(DocYToDevice(c.op, -150), 10);
    LONG x = 0, y = 0;
    DeviceToDocXY(c.op, x, y);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(y, -300);
}

TEST(CoordinateMapping, PagePositionsAddTheOriginsBeforeScalingToDevice)
{
    Context c(100, 96, 96);
    // Page 1 lies at x 57; scrolled so that its left edge is the window's.
    c.op.m_originX = 57;
    c.op.m_originY = 0;
    EXPECT_EQ(DeviceXToPage(c.op, &c.page1, 0), 0);
    EXPECT_EQ(PageXToDevice(c.op, &c.page1, 0), 0);
    // To device: (100 + 57 - 57) twips = 6.67 pixels -> 7; back: 7 pixels = 105 twips, the
    // page value of the nearest whole pixel.
    EXPECT_EQ(PageXToDevice(c.op, &c.page1, 100), 7);
    EXPECT_EQ(DeviceXToPage(c.op, &c.page1, 7), 105);
    // y: 57 twips of page origin lie above; (0 + 57) -> 3.8 -> 4 pixels, 4 pixels -> 60 - 57.
    EXPECT_EQ(PageYToDevice(c.op, &c.page1, 0), 4);
    EXPECT_EQ(DeviceYToPage(c.op, &c.page1, 4), 3);
    // The second page sits lower on the surface.
    EXPECT_EQ(PageYToDevice(c.op, &c.page2, 0), 1130);
    // The page top at 16955 twips is 1130.33 pixels, rounded to 1130; going back, 1130 * 15 =
    // 16950 falls 5 short of the origin. A round trip through pixels need not return the same
    // twips.
    EXPECT_EQ(DeviceYToPage(c.op, &c.page2, 1130), -5);
}

TEST(CoordinateMapping, APageOutsideTheOriginTableLiesAtTheDocumentOrigin)
{
    Context c(100, 96, 96);
    KVPage numberZero;
    numberZero.m_pageNumber = 0;
    // Number 3 lies past the two entries and 0 before the first; both fall back to an origin of 0.
    // With the 57 of page 1 added, 1440 twips would give 100 pixels, not 96.
    for (const KVPage* page : {static_cast<const KVPage*>(&c.notLaidOut), static_cast<const KVPage*>(&numberZero)}) {
        EXPECT_EQ(GetPageOrigin(c.op, page->m_pageNumber).x, 0);
        EXPECT_EQ(PageXToDevice(c.op, page, 1440), 96);
        EXPECT_EQ(DeviceYToPage(c.op, page, 96), 1440);
    }
    EXPECT_EQ(GetPageOrigin(c.op, 2).y, 16955);
}

TEST(CoordinateMapping, RectanglesConvertCornerByCornerWithoutReordering)
{
    Context c(100, 96, 96);
    c.op.m_originX = c.op.m_originY = 57;
    RECT r{1440, 2880, 0, 1440};  // right < left, bottom < top
    PageRectToDevice(c.op, &c.page1, r);
    EXPECT_EQ(r.left, 96);
    EXPECT_EQ(r.top, 192);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(r.bottom, 96);
    DeviceRectToPage(c.op, &c.page1, r);
    EXPECT_EQ(r.left, 1440);
    EXPECT_EQ(r.top, 2880);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(r.bottom, 1440);
}

TEST(CoordinateMapping, WithoutAPageValuesStayAsTheyAre)
{
    Context c(200, 96, 96);
    c.op.m_originX = 500;
    RECT r{1, 2, 3, 4};
    PageRectToDevice(c.op, nullptr, r);
    DeviceRectToPage(c.op, nullptr, r);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.bottom, 4);
    POINT p{5, 6};
    PagePointToDevice(c.op, nullptr, p);
    DevicePointToPage(c.op, nullptr, p);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 6);
    LONG x = 7, y = 8;
    PageXYToDevice(c.op, nullptr, x, y);
    DeviceXYToPage(c.op, nullptr, x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    // A conversion would give -65 for x and 68 for y here, so getting 9 back shows that a null
    // page skips zoom and scroll origin too, not just the page origin.
    EXPECT_EQ(PageXToDevice(c.op, nullptr, 9), 9);
    EXPECT_EQ(DeviceYToPage(c.op, nullptr, 9), 9);
}

TEST(CoordinateMapping, FramePositionsAreOffsetsFromTheFrameOnItsPage)
{
    Context c(100, 96, 96);
    c.op.m_originX = c.op.m_originY = 57;
    KVFrame frame;
    frame.m_rect = RECT{1440, 2880, 4320, 5760};
    frame.m_pPage = &c.page1;

    RECT r{1500, 3000, 1600, 3100};
    PageToFrameRect(frame, r);
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.top, 120);
    EXPECT_EQ(r.right, 160);
    EXPECT_EQ(r.bottom, 220);
    FrameToPageRect(frame, r);
    EXPECT_EQ(r.left, 1500);
    EXPECT_EQ(r.bottom, 3100);

    // The frame's corner is added first: (0, 0) is page (1440, 2880), or pixel (96, 192). The same
    // variables are later fed to DevicePointToFrame, so its expected 0 depends on this result.
    LONG x = 0, y = 0;
    FramePointToDevice(c.op, frame, x, y);
    EXPECT_EQ(x, 96);
    EXPECT_EQ(y, 192);
    EXPECT_EQ(FrameXToDevice(c.op, frame, 1440), 192);
    EXPECT_EQ(FrameYToDevice(c.op, frame, 0), 192);
    DevicePointToFrame(c.op, frame, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(DeviceXToFrame(c.op, frame, 192), 1440);
    // Pixel 96 is page position 1440, above the frame's top at 2880, so the offset is negative;
    // positions outside the frame are not clamped.
    EXPECT_EQ(DeviceYToFrame(c.op, frame, 96), -1440);
    POINT p{1440, 2880};
    PageToFramePt(frame, p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

TEST(CoordinateMapping, ExtremeValuesWrapInsteadOfOverflowing)
{
    Context c(100, 96, 96);
    c.op.m_originX = INT_MIN;
    c.op.m_pageOrigins->SetAt(1, POINT{INT_MAX, INT_MAX});
    // The sums wrap as 32-bit arithmetic does; the result is only required to be defined.
    (void)PageXToDevice(c.op, &c.page1, INT_MAX);
    (void)DeviceXToPage(c.op, &c.page1, INT_MAX);
    // A zoom of 0 divides by zero inside MulDiv, which answers -1.
    c.op.m_zoom = 0;
    EXPECT_EQ(DeviceToDocX(c.op, 10), -1);
}

TEST(CoordinateMapping, ClampsKeepPointsOnThePaper)
{
    KVPage page;
    page.m_paper->m_width = 11906;
    page.m_paper->m_height = 16838;
    struct Case {
        POINT first, second, firstClamped, secondClamped;
    };
    // Each coordinate is limited separately, so (-100, 500) keeps its 500, and the far edge still
    // belongs to the paper. The bindings are copies because the clamp writes to the points in
    // place.
    for (auto [first, second, firstClamped, secondClamped] : std::initializer_list<Case>{
             {{-5, -1}, {20000, 30000}, {0, 0}, {11906, 16838}},
             {{100, 200}, {11906, 16838}, {100, 200}, {11906, 16838}},
             {{-100, 500}, {500, -100}, {0, 500}, {500, 0}},
         }) {
        ClampPointToPage(&page, first, second);
        EXPECT_EQ(first.x, firstClamped.x);
        EXPECT_EQ(first.y, firstClamped.y);
        EXPECT_EQ(second.x, secondClamped.x);
        EXPECT_EQ(second.y, secondClamped.y);
    }
    LONG x = 12000, y = -1;
    ClampXYToPage(&page, x, y);
    EXPECT_EQ(x, 11906);
    EXPECT_EQ(y, 0);
    ClampXYToPage(nullptr, x, y);
    EXPECT_EQ(x, 11906);
}

TEST(CoordinateMapping, DevicePointsArePulledIntoThePageOnScreen)
{
    Context c(100, 96, 96);
    c.op.m_originX = c.op.m_originY = 57;
    // This paper is 96 by 192 pixels, and its corner lies at pixel (0, 0) because the two origins
    // cancel; (500, 500) is therefore pulled to (96, 192).
    c.page1.m_paper->m_width = 1440;
    c.page1.m_paper->m_height = 2880;
    struct Case {
        LONG x, y, clampedX, clampedY;
    };
    for (auto [x, y, clampedX, clampedY] : std::initializer_list<Case>{
             {-10, -10, 0, 0}, {50, 100, 50, 100}, {500, 500, 96, 192}, {96, 192, 96, 192}}) {
        ClampDevicePointToPage(c.op, &c.page1, x, y);
        EXPECT_EQ(x, clampedX);
        EXPECT_EQ(y, clampedY);
    }
}

}  // namespace
