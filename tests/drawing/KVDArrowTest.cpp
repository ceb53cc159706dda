/*
 * Checks how an arrowhead gets its size from the line width, turns it into points around a tip,
 * and paints, measures or stores itself. Most expected coordinates come from line width 1, which
 * gives a head 6 wide and 9 long. Kind and size have to be set before the points are built or the
 * line is shortened, whereas the bounds call works out the size itself. Painting also moves the
 * stored tip to where the line should now end, so the tests read it back afterwards.
 */
#include "drawing/KVDArrow.h"

#include <gtest/gtest.h>

#include <vector>

#include "docmodel/KVDPen.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/TextModelTestSupport.h"
#include "tests/drawing/DrawingTestSupport.h"

using namespace textmodel_test;

namespace {
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

std::vector<BYTE> Store(KVDArrow& arrow)
{
    return Stored([&](CArchive& ar) { arrow.Serialize(ar); });
}

// Head and bar are kept apart because BuildHead returns them in one buffer; lineEnd is where the
// line must stop so that it does not show through the head.
struct Built {
    std::vector<POINT> head, bar;
    POINT lineEnd;
};
// The head of the arrow sized for a device line width, at the tip pointing away from dir.
Built Build(LONG kind, int lineWidth, POINT tip, POINT dir)
{
    KVDArrow arrow;
    arrow.m_kind = kind;
    // Without a DC the size comes out as on a screen: line width 1 gives 6 by 9, as in the table
    // below.
    arrow.SizeFromLineWidth(nullptr, lineWidth, 96);
    arrow.m_tip = tip;
    arrow.m_direction = dir;
    int count = -1;
    Built b;
    // The count covers the head alone. When there is a bar, its two end points follow directly
    // after the head's points, even when the count is 0.
    PointBuffer points = arrow.BuildHead(&count, &b.lineEnd);
    b.head.assign(points.get(), points.get() + count);
    if (arrow.HasBar())
        b.bar.assign(points.get() + count, points.get() + count + 2);
    return b;
}

// POINT has no equality operator of its own, so the points become pairs, which gtest can compare
// and print.
std::vector<std::pair<LONG, LONG>> Pairs(const std::vector<POINT>& points)
{
    std::vector<std::pair<LONG, LONG>> v;
    for (const POINT& p : points)
        v.emplace_back(p.x, p.y);
    return v;
}
using PairList = std::vector<std::pair<LONG, LONG>>;
}  // namespace

TEST(KVDArrow, SizedFromTheLineWidth)
{
    struct Case {
        int lineWidth;
        BOOL printing;
        int scale;
        LONG width, length;
    };
    // Thin lines get a minimum width of 6 or 9; from 4 on the width is twice the line width plus
    // 1, so 10 gives 21. Each length is about 1.618 times the width with the fraction dropped: 21
    // gives 33. When printing at 200, line width 2 counts as 1, giving 6, doubled to 12. The
    // length follows from that 12, hence 19 and not twice 9. A scale of 0 gives the unscaled size.
    for (auto [lineWidth, printing, scale, width, length] : std::initializer_list<Case>{
             {0, FALSE, 96, 6, 9},     {1, FALSE, 96, 6, 9},     {2, FALSE, 96, 9, 14},
             {3, FALSE, 96, 9, 14},    {5, FALSE, 96, 11, 17},   {10, FALSE, 96, 21, 33},
             // printing: sized at 100 per cent, then scaled
             {2, TRUE, 200, 12, 19},   {10, TRUE, 200, 22, 35},  {4, TRUE, 0, 9, 14}}) {
        Canvas canvas(4, 4);
        CanvasDC cdc(canvas, printing);
        KVDArrow arrow;
        arrow.SizeFromLineWidth(&cdc.dc, lineWidth, scale);
        EXPECT_EQ(arrow.m_width, width) << lineWidth << " " << printing;
        EXPECT_EQ(arrow.m_length, length) << lineWidth << " " << printing;
    }
}

TEST(KVDArrow, HeadPolygons)
{
    struct Case {
        LONG kind;
        PairList head, bar;
        POINT lineEnd;
    };
    // Line width 1: width 6, length 9. The tip (100, 0) points right, away from (0, 0).
    for (const auto& [kind, head, bar, lineEnd] : std::initializer_list<Case>{
             {1, {{100, 0}, {91, 3}, {91, 0}, {91, -3}}, {}, {91, 0}},
             {3, {{100, 0}, {91, 3}, {95, 0}, {91, -3}}, {}, {95, 0}},
             {7, {{103, 3}, {103, -3}, {97, -3}, {97, 3}}, {}, {97, 0}},
             {5, {{97, -3}, {103, 3}}, {}, {97, 0}},
             {9, {}, {{100, 3}, {100, -3}}, {100, 0}},
             {10, {{100, 0}, {91, 3}, {91, 0}, {91, -3}}, {{100, 3}, {100, -3}}, {91, 0}},
             {14, {{97, -3}, {103, 3}}, {{100, 4}, {100, -4}}, {97, 0}},
             {0, {}, {}, {100, 0}},
             {18, {}, {}, {100, 0}},
             {0xFFFF, {}, {}, {100, 0}}}) {
        // The 6 by 9 head puts the back corners at x 91, 3 either side of the line. Kind 3 has its
        // middle back point at 95, which makes a notch. Kinds 5 and 14 return two opposite corners
        // of a circle's box instead of a polygon. The bar of kind 14 reaches 4 each way, 6 * 1.4 /
        // 2 with the fraction dropped. Kinds without a head leave the line end at the tip.
        const Built b = Build(kind, 1, {100, 0}, {0, 0});
        EXPECT_EQ(Pairs(b.head), head) << kind;
        EXPECT_EQ(Pairs(b.bar), bar) << kind;
        EXPECT_EQ(b.lineEnd.x, lineEnd.x) << kind;
        EXPECT_EQ(b.lineEnd.y, lineEnd.y) << kind;
    }
}

TEST(KVDArrow, HeadTurnsWithTheLine)
{
    // Pointing up: the back corners lie below the tip, the template's first side now right.
    const Built b = Build(1, 1, {50, 50}, {50, 500});
    // The back edge is 9 below the tip although the other point is 450 away: that point gives a
    // direction and has no effect on the size.
    EXPECT_EQ(Pairs(b.head), (PairList{{50, 50}, {53, 59}, {50, 59}, {47, 59}}));
}

TEST(KVDArrow, ShortenLineStopsAtTheHeadsBase)
{
    struct Case {
        LONG kind;
        POINT expected;
    };
    // Width 6, length 9, the line's end at (100, 0) coming from (0, 0).
    for (auto [kind, expected] : std::initializer_list<Case>{
             {0, {100, 0}}, {1, {91, 0}}, {11, {91, 0}}, {3, {95, 0}}, {5, {100, 0}},
             {7, {97, 0}}, {9, {100, 0}}, {40, {100, 0}}}) {
        KVDArrow arrow;
        arrow.m_kind = kind;
        arrow.SizeFromLineWidth(nullptr, 1, 96);
        POINT end{100, 0};
        // The result can differ from the line end BuildHead reports: for the round kind 5 the end
        // stays at 100 here, while BuildHead gives 97. Kind 40, which is not a known head, also
        // leaves the point alone.
        arrow.ShortenLine(&end, POINT{0, 0});
        EXPECT_EQ(end.x, expected.x) << kind;
        EXPECT_EQ(end.y, expected.y) << kind;
    }
}

TEST(KVDArrow, HeadBoundsInTwips)
{
    // An inch-wide line: base 201, sized as (201 + 1) hundredths of an inch.
    KVDArrow arrow;
    arrow.m_kind = 1;
    RECT rc;
    // No sizing call comes first, because the bounds call sets width and length from the line
    // width it is given. 202 hundredths of 1440 is 2908.8, rounded to 2909, and half of that
    // rounds up to 1455.
    arrow.GetHeadBounds(&rc, 10000, 5000, 0, 5000, 1440);
    EXPECT_EQ(arrow.m_width, 2909);
    EXPECT_EQ(arrow.m_length, 4706);
    EXPECT_EQ(rc.left, 10000 - 4706);
    EXPECT_EQ(rc.top, 5000 - 1455);
    EXPECT_EQ(rc.right, 10000);
    EXPECT_EQ(rc.bottom, 5000 + 1455);

    // A thin line: base 6, so 7 hundredths of an inch. The long bar of the square kind 16
    // reaches 1.4 widths across the upward line, the square one width along it.
    arrow.m_kind = 16;
    // 7 hundredths of 1440 is 100.8, so the width is 101. Half the bar is 101 * 0.7 = 70.7,
    // rounded to 71, and half the square is 50.5, rounded to 51.
    arrow.GetHeadBounds(&rc, 0, 0, 0, 1000, 20);
    EXPECT_EQ(arrow.m_width, 101);
    EXPECT_EQ(rc.left, -71);
    EXPECT_EQ(rc.right, 71);
    EXPECT_EQ(rc.top, -51);
    EXPECT_EQ(rc.bottom, 51);
}

TEST(KVDArrow, RecordRoundTripsWithKindAndFlag)
{
    KVDArrow arrow;
    arrow.m_tip = POINT{-7, 1234567};
    arrow.m_direction = POINT{8, -9};
    arrow.m_length = 55;
    arrow.m_width = 44;
    arrow.m_kind = 17;
    arrow.m_sizeSet = 1;
    const std::vector<BYTE> bytes = Store(arrow);
    ByteWriter body;
    // The length is stored ahead of the width. All six values differ, so two swapped fields would
    // change the bytes.
    for (LONG v : {-7, 1234567, 8, -9, 55, 44})
        body.I32(v);
    // The kind is a LONG in memory but takes 16 bits in the record, followed by the flag and a
    // zero byte.
    body.U16(17);
    body.U8(1);
    body.U8(0);
    EXPECT_EQ(bytes, Record(0x11010800, body.Data()));
    EXPECT_EQ(arrow.GetRecordSize(), 52u);

    KVDArrow loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.m_kind, 17);
    EXPECT_EQ(loaded.m_sizeSet, 1);
    EXPECT_EQ(loaded.m_tip.y, 1234567);
    EXPECT_EQ(Store(loaded), bytes);

    KVDArrow copy;
    copy.CopyFrom(loaded);
    EXPECT_EQ(Store(copy), bytes);
}

TEST(KVDArrow, DamagedRecordShowsItsMessage)
{
    KVDArrow arrow;
    std::vector<BYTE> bytes = Store(arrow);
    bytes[20] ^= 0x10;  // checksum no longer matches
    // The presenter has to exist before the load, since the message is shown before the exception
    // reaches the test.
    RecordingMessageBoxPresenter boxes;
    KVDArrow loaded;
    EXPECT_THROW(Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), CUserException);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, CString(u"화살표를 읽는 중 오류가 발생하였습니다."));
}

TEST(KVDArrow, HollowTriangleIsFilledWithTheSecondColour)
{
    Canvas canvas(80, 100);
    CanvasDC cdc(canvas);
    const DCState before = DCState::Of(canvas.dc);
    KVDPen pen;
    pen.foreColor = kRed;
    pen.backColor = kBlue;
    KVDArrow arrow;
    arrow.m_kind = 2;
    // With the tip at x 60, length 33 puts the back edge at 27, and width 21 reaches about 10.5
    // pixels above and below y 50.
    arrow.SizeFromLineWidth(&cdc.dc, 10, 96);  // width 21, length 33
    arrow.DrawHead(&cdc.dc, 60, 50, 0, 50, pen, 100);
    EXPECT_EQ(canvas.At(40, 50), kBlue);   // inside
    EXPECT_EQ(canvas.At(27, 50), kRed);    // the back edge at 60 - 33
    EXPECT_EQ(canvas.At(20, 50), kWhite);  // behind the head
    const QRect ink = canvas.Ink();
    EXPECT_EQ(ink.left(), 27);
    EXPECT_NEAR(ink.top(), 39, 1);
    EXPECT_NEAR(ink.bottom(), 61, 1);
    EXPECT_EQ(arrow.m_tip.x, 27);  // the line now ends at the head's base
    EXPECT_EQ(arrow.m_tip.y, 50);
    EXPECT_TRUE(DCState::Of(canvas.dc) == before);
}

TEST(KVDArrow, FilledHeadsInSolidAndPattern)
{
    for (int8_t pattern : {int8_t{2}, int8_t{5}}) {
        Canvas canvas(80, 100);
        CanvasDC cdc(canvas);
        const DCState before = DCState::Of(canvas.dc);
        KVDPen pen;
        pen.foreColor = kRed;
        pen.backColor = kBlue;
        pen.pattern = pattern;
        KVDArrow arrow;
        arrow.m_kind = 1;
        arrow.SizeFromLineWidth(&cdc.dc, 10, 96);
        arrow.DrawHead(&cdc.dc, 60, 50, 0, 50, pen, 100);
        int red = 0, blue = 0;
        // The 8 by 8 block lies wholly inside the triangle. A pattern that repeats every 8 pixels
        // shows all its cells in such a block wherever it starts, so the checker must give 32 of
        // each colour.
        for (int y = 46; y < 54; ++y)
            for (int x = 36; x < 44; ++x) {
                red += canvas.At(x, y) == kRed;
                blue += canvas.At(x, y) == kBlue;
            }
        if (pattern == 2) {
            EXPECT_EQ(red, 64);
        } else {
            EXPECT_EQ(red, 32);  // the checker of pattern 5
            EXPECT_EQ(blue, 32);
        }
        EXPECT_TRUE(DCState::Of(canvas.dc) == before) << int{pattern};
    }
}

TEST(KVDArrow, RoundHeadWithItsLongBar)
{
    Canvas canvas(60, 60);
    CanvasDC cdc(canvas);
    KVDPen pen;
    pen.foreColor = kRed;
    KVDArrow arrow;
    arrow.m_kind = 14;
    // Half of 11 rounds to a radius of 6, and 11 * 0.7 = 7.7 rounds to 8. The pixel 7 above the
    // centre can therefore belong to the bar but not to the circle.
    arrow.SizeFromLineWidth(&cdc.dc, 5, 96);  // width 11: radius 6, bar 8 each side
    arrow.DrawHead(&cdc.dc, 30, 30, 0, 30, pen, 100);
    EXPECT_EQ(canvas.At(30, 30), kRed);
    EXPECT_EQ(canvas.At(27, 27), kRed);
    EXPECT_EQ(canvas.At(30, 23), kRed);  // the bar beyond the circle
    EXPECT_EQ(canvas.At(28, 23), kWhite);
    const QRect ink = canvas.Ink();
    EXPECT_NEAR(ink.width(), 12, 1);
    EXPECT_NEAR(ink.height(), 16, 1);
    EXPECT_NEAR(ink.center().x(), 30, 1);
}

TEST(KVDArrow, BarOnlyDrawsTheBarAndKeepsTheTip)
{
    Canvas canvas(40, 40);
    CanvasDC cdc(canvas);
    KVDPen pen;
    pen.foreColor = kRed;
    KVDArrow arrow;
    arrow.m_kind = 9;
    arrow.SizeFromLineWidth(&cdc.dc, 1, 96);  // width 6
    arrow.DrawHead(&cdc.dc, 20, 20, 0, 20, pen, 100);
    const QRect ink = canvas.Ink();
    EXPECT_EQ(ink.left(), 20);
    EXPECT_EQ(ink.width(), 1);
    EXPECT_NEAR(ink.height(), 6, 1);
    // A bar covers none of the line, so unlike the triangle it does not pull the tip back.
    EXPECT_EQ(arrow.m_tip.x, 20);
    EXPECT_EQ(arrow.m_tip.y, 20);
}

TEST(KVDArrow, NoHeadPaintsNothing)
{
    for (LONG kind : {0, 18, 0xFFFF}) {
        Canvas canvas(40, 40);
        CanvasDC cdc(canvas);
        KVDPen pen;
        KVDArrow arrow;
        arrow.m_kind = kind;
        // The arrow is deliberately left unsized: a kind without a head must paint nothing
        // whatever its size.
        arrow.DrawHead(&cdc.dc, 20, 20, 0, 20, pen, 100);
        EXPECT_EQ(canvas.CountNot(), 0) << kind;
    }
}

TEST(KVDArrow, RimsWidenAtHighZoom)
{
    auto inkWidth = [](int zoom) {
        Canvas canvas(40, 40);
        CanvasDC cdc(canvas);
        KVDPen pen;
        pen.foreColor = kRed;
        KVDArrow arrow;
        arrow.m_kind = 9;
        arrow.SizeFromLineWidth(&cdc.dc, 1, 96);
        // The zoom reaches DrawHead and not the sizing, so the wider ink at 600 comes from the
        // rim's pen and not from a larger head.
        arrow.DrawHead(&cdc.dc, 20, 20, 0, 20, pen, zoom);
        return canvas.Ink().width();
    };
    EXPECT_EQ(inkWidth(599), 1);
    EXPECT_EQ(inkWidth(600), 2);
}
