/*
 * Checks the drawing helpers mostly by their result: a helper paints through a device context onto
 * a small white image in memory, and the test then reads single pixels or counts those that are no
 * longer white. Where the coordinates handed to the platform matter more than the pixels, a
 * recording context keeps the calls instead. The conversions between widths, styles and list
 * indexes need no context and are compared as plain numbers. Each test builds its own images, so
 * no paint carries over from one test to another.
 */
#include "layout/DrawingHelpers.h"

#include <string>

#include <QImage>
#include <gtest/gtest.h>

#include "docmodel/KVFrame.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiQt.h"
#include "platform/gdi/RecordingDC.h"

namespace {
// A white picture and the device context that paints on it. The context is made from the image's
// address, so the image is declared first, and the destructor deletes the context while the image
// still exists.
struct Canvas {
    QImage image{60, 40, QImage::Format_RGB32};
    HDC dc;
    Canvas()
    {
        // A QImage made from a size holds undefined pixels; Marked() counts correctly only from a
        // white start.
        image.fill(Qt::white);
        dc = CreateImageDC(&image);
    }
    ~Canvas() { DeleteDC(dc); }
    // Counts pixels that differ from pure white, so anything painted in white goes unnoticed.
    int Marked() const
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    }
};
}  // namespace

TEST(DrawingHelpers, StandardLineWidthsMapBothWays)
{
    EXPECT_EQ(LineWidthIndexToTwips(1), 6);
    EXPECT_EQ(LineWidthIndexToTwips(10), 284);
    EXPECT_EQ(LineWidthIndexToTwips(0), 0);
    EXPECT_EQ(LineWidthIndexToTwips(11), 0);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(TwipsToLineWidthIndex(LineWidthIndexToTwips(i)), i) << i;
    // The way back is not limited to exact table values: 1 twip answers index 1, whose own width
    // is 6. A width that fits no entry answers 12, which lies outside the indexes 1 to 10.
    EXPECT_EQ(TwipsToLineWidthIndex(1), 1);
    EXPECT_EQ(TwipsToLineWidthIndex(100), 12);
    // Widths far beyond the table, up to the largest a file can give, are no standard width.
    for (LONG huge : {LONG{300000000}, LONG{0x7FFFFFFF}, LONG{-0x7FFFFFFF}})
        EXPECT_EQ(TwipsToLineWidthIndex(huge), 12) << huge;
    EXPECT_EQ(TwipsToLineWidthIndex(0), 0);
}

TEST(DrawingHelpers, LineKindListsAndPenStylesMapBothWays)
{
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(ListIndexFromLineStyle(LineStyleFromListIndex(i)), i) << i;
    // Styles 1 and 42 both answer list index 0, so the mapping back is not one to one and the loop
    // above can only start from the list side.
    EXPECT_EQ(ListIndexFromLineStyle(1), 0);
    EXPECT_EQ(ListIndexFromLineStyle(42), 0);
    EXPECT_EQ(LineStyleFromListIndex(1), 3);
    EXPECT_EQ(GetMultiStrokeLineWidth(6), 72);
    EXPECT_EQ(GetMultiStrokeLineWidth(8), 87);
    EXPECT_EQ(GetMultiStrokeLineWidth(9), 130);
    EXPECT_EQ(GetMultiStrokeLineWidth(1), 0);
}

TEST(DrawingHelpers, PatternRectanglesLeaveTheirRightColumnAndBottomRow)
{
    Canvas c;
    // Pattern -1 paints nothing; the colour 0 is black and would have been counted.
    FillPatternRect(c.dc, 10, 10, 20, 15, -1, 0);
    EXPECT_EQ(c.Marked(), 0);
    // The platform's rectangle without pen fills (right - left - 1) x (bottom - top - 1).
    FillPatternRect(c.dc, 20, 15, 10, 10, 1, 0x0000FF);  // corners swapped
    // The swapped corners are put in order first, giving 10 to 20 by 10 to 15. Columns 10 to 18
    // and rows 10 to 13 are filled, 36 pixels.
    EXPECT_EQ(c.Marked(), 9 * 4);
    // The colour carries red in its low byte, the reverse of qRgb's order.
    EXPECT_EQ(c.image.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(c.image.pixel(18, 13), qRgb(255, 0, 0));
    EXPECT_EQ(c.image.pixel(19, 13), qRgb(255, 255, 255));
    EXPECT_EQ(c.image.pixel(18, 14), qRgb(255, 255, 255));
    // The checkerboard paints every other pixel, the rest white.
    Canvas d;
    FillPatternRect(d.dc, 0, 0, 9, 9, 4, 0);
    // The 9 by 9 rectangle fills 8 by 8 pixels, and half of those 64 are painted.
    EXPECT_EQ(d.Marked(), 32);
    EXPECT_NE(d.image.pixel(0, 0), d.image.pixel(1, 0));
    EXPECT_EQ(d.image.pixel(0, 0), d.image.pixel(1, 1));
}

TEST(DrawingHelpers, ThickLinesAreShortenedByHalfTheirWidth)
{
    HDC dc = CreateRecordingDC(60, 40);
    DrawThickLine(dc, 10, 5, 30, 5, 4, 0);
    DrawThickLine(dc, 7, 7, 7, 7, 3, 0);
    std::vector<GdiCall> lines;
    for (const GdiCall& call : GetRecordedCalls(dc))
        if (call.name == "MoveToEx" || call.name == "LineTo")
            lines.push_back(call);
    // With width 4 each end moves in by 2, from 10 to 12 and from 30 to 28. The second line has no
    // length and must add no call, so just one move and one line remain.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].args[0], 12);
    EXPECT_EQ(lines[0].args[1], 5);
    EXPECT_EQ(lines[1].args[0], 28);
    EXPECT_EQ(lines[1].args[1], 5);
    DeleteDC(dc);
}

TEST(DrawingHelpers, ThickRectangleFramesCoverTheirEdgesByWidth)
{
    // The top bar spans rows t - g to t + g + e - 2 (g = (w + 1) / 2, e = 1 for an even w).
    struct Case {
        int width, firstRow, lastRow;
    };
    // With the top edge t at 10, width 1 has g = 1 and e = 0, which gives row 9 alone; width 2 has
    // g = 1 and e = 1, rows 9 to 10; width 3 has g = 2 and e = 0, rows 8 to 10. The white rows
    // checked on either side prove the bar is no thicker.
    for (auto [width, firstRow, lastRow] : std::initializer_list<Case>{{1, 9, 9}, {2, 9, 10}, {3, 8, 10}}) {
        Canvas c;
        DrawThickRectFrame(c.dc, RECT{10, 10, 30, 30}, width, 1, 0);
        EXPECT_EQ(c.image.pixel(20, firstRow), qRgb(0, 0, 0)) << width;
        EXPECT_EQ(c.image.pixel(20, lastRow), qRgb(0, 0, 0)) << width;
        EXPECT_EQ(c.image.pixel(20, firstRow - 1), qRgb(255, 255, 255)) << width;
        EXPECT_EQ(c.image.pixel(20, lastRow + 1), qRgb(255, 255, 255)) << width;
        EXPECT_EQ(c.image.pixel(20, 20), qRgb(255, 255, 255)) << width;
    }
}

// The sparse dots of a frame guide lie on every other row and column of the pattern: each edge
// of a one-pixel frame shows dots wherever the frame lies, at even or odd rows and columns.
TEST(DrawingHelpers, ADottedFrameShowsEveryEdgeWhereverItLies)
{
    constexpr QRgb kGrey = qRgb(128, 128, 128);
    // Across the four rectangles each edge lies at both an even and an odd coordinate, so a
    // pattern fixed to the picture would miss some edge.
    for (RECT r : {RECT{10, 10, 40, 30}, RECT{11, 11, 41, 31}, RECT{10, 11, 41, 30}, RECT{11, 10, 40, 31}}) {
        Canvas c;
        DrawThickRectFrame(c.dc, r, 1, 2, 0x808080);
        auto dotsOnRow = [&](int y) {
            int n = 0;
            for (int x = r.left; x < r.right; ++x)
                n += c.image.pixel(x, y) == kGrey;
            return n;
        };
        auto dotsInColumn = [&](int x) {
            int n = 0;
            for (int y = r.top; y < r.bottom; ++y)
                n += c.image.pixel(x, y) == kGrey;
            return n;
        };
        const std::string at = std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom);
        // A one-pixel bar lies just before its coordinate, hence the - 1 on all four edges.
        EXPECT_GT(dotsOnRow(r.top - 1), 0) << "top " << at;
        EXPECT_GT(dotsOnRow(r.bottom - 1), 0) << "bottom " << at;
        EXPECT_GT(dotsInColumn(r.left - 1), 0) << "left " << at;
        EXPECT_GT(dotsInColumn(r.right - 1), 0) << "right " << at;
        // Pattern brushes are aligned to this origin, so a shift left behind would displace later
        // patterns on the same context.
        POINT origin{};
        GetBrushOrgEx(c.dc, &origin);
        EXPECT_EQ(origin.x, 0) << "the brush origin is restored";
        EXPECT_EQ(origin.y, 0);
    }
}

TEST(DrawingHelpers, AnXorFrameDrawnTwiceRestoresThePicture)
{
    Canvas c;
    FillPatternRect(c.dc, 5, 5, 50, 30, 1, 0x336699);
    // copy() takes the pixels themselves, where a plain QImage copy would share them.
    const QImage before = c.image.copy();
    DrawXorFrame(c.dc, RECT{10, 8, 40, 25});
    // Without this check a helper that draws nothing would pass as well.
    EXPECT_NE(c.image, before);
    DrawXorFrame(c.dc, RECT{10, 8, 40, 25});
    EXPECT_EQ(c.image, before);
}

TEST(DrawingHelpers, BookmarkBracketsOpenAndCloseInTeal)
{
    Canvas open, close;
    // The fourth argument chooses the bracket: 1 opens and 0 closes. Each is also checked for
    // white on the side it must not reach.
    DrawControlMark(open.dc, 20, 10, 12, 1, FALSE);
    DrawControlMark(close.dc, 20, 10, 12, 0, FALSE);
    const QRgb teal = qRgb(0, 128, 128);
    EXPECT_EQ(open.image.pixel(24, 11), teal);    // the opening bracket's bars reach right
    EXPECT_EQ(open.image.pixel(17, 11), qRgb(255, 255, 255));
    EXPECT_EQ(close.image.pixel(17, 11), teal);   // the closing one's reach left
    EXPECT_EQ(close.image.pixel(24, 11), qRgb(255, 255, 255));
}

TEST(DrawingHelpers, TextInAFaceIsMeasuredAndEmptyTextIsNothing)
{
    EXPECT_EQ(MeasureTextInFont(u"", 12, 0, 0, nullptr), 0);
    EXPECT_EQ(MeasureTextInFont(nullptr, 12, 0, 0, nullptr), 0);
    const int one = MeasureTextInFont(u"12", 16, 0, 0, nullptr);
    EXPECT_GT(one, 0);
    // Widths depend on the font found on the machine, so they are compared with each other and not
    // with fixed numbers.
    EXPECT_GT(MeasureTextInFont(u"1234", 16, 0, 0, nullptr), one);
    Canvas c;
    // The rectangle starts without width, so the width found below comes from the call.
    RECT r = {5, 5, 5, 5};
    KVTextInFontParams params;
    DrawEffectText(c.dc, &r, u"- 12 -", 16, params);
    EXPECT_GT(r.right, r.left);
    EXPECT_GT(c.Marked(), 0);
}

TEST(DrawingHelpers, TheOverflowMarkIsBitmap281CopiedUnscaled)
{
    Canvas c;
    ASSERT_TRUE(BlitMarkBitmap(c.dc, 10, 5));
    // A framed downward arrow: the frame's corners and the arrow's stem are black, the inside
    // white, nothing outside the 12 x 12 cell.
    EXPECT_EQ(c.image.pixel(10, 5), qRgb(0, 0, 0));
    EXPECT_EQ(c.image.pixel(21, 16), qRgb(0, 0, 0));
    EXPECT_EQ(c.image.pixel(15, 8), qRgb(0, 0, 0));
    EXPECT_EQ(c.image.pixel(12, 7), qRgb(255, 255, 255));
    EXPECT_EQ(c.image.pixel(22, 5), qRgb(255, 255, 255));
    EXPECT_EQ(c.image.pixel(10, 17), qRgb(255, 255, 255));
    int inside = 0;
    for (int y = 5; y < 17; ++y)
        for (int x = 10; x < 22; ++x)
            inside += c.image.pixel(x, y) != qRgb(255, 255, 255);
    // Equal counts mean that no pixel outside the cell was touched.
    EXPECT_EQ(inside, c.Marked());
}

TEST(DrawingHelpers, BitmapResourcesStretchIntoTheirRectangleAndUnknownOnesDrawNothing)
{
    Canvas c;
    // The 12 by 12 bitmap doubles in each direction here.
    ASSERT_TRUE(DrawBitmapResource(c.dc, 281, RECT{0, 0, 24, 24}));
    EXPECT_EQ(c.image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(c.image.pixel(23, 23), qRgb(0, 0, 0));
    EXPECT_EQ(c.image.pixel(1, 1), qRgb(0, 0, 0)) << "each pixel of the frame became two";
    EXPECT_EQ(c.image.pixel(24, 24), qRgb(255, 255, 255));
    Canvas empty;
    EXPECT_FALSE(DrawBitmapResource(empty.dc, 99999, RECT{0, 0, 24, 24}));
    EXPECT_FALSE(BlitMarkBitmap(nullptr, 0, 0));
    EXPECT_EQ(empty.Marked(), 0);
    EXPECT_EQ(LoadBitmapResource(99999), nullptr);
}

TEST(DrawingHelpers, APlaceholderShowsGreyEdgesThePictureIconAndItsText)
{
    struct Big {
        QImage image{200, 60, QImage::Format_RGB32};
        HDC dc;
        Big()
        {
            image.fill(Qt::white);
            dc = CreateImageDC(&image);
        }
        ~Big() { DeleteDC(dc); }
    };
    KVFrame frame;
    for (const bool withText : {false, true}) {
        Big b;
        CDC dc;
        dc.Attach(b.dc);
        frame.DrawPlaceholder(&dc, RECT{10, 10, 190, 50}, withText ? u"OLE" : u"");
        // Detaching hands the context back before the CDC ends, since Big deletes it.
        dc.Detach();
        EXPECT_EQ(b.image.pixel(10, 10), qRgb(192, 192, 192));
        EXPECT_EQ(b.image.pixel(189, 49), qRgb(192, 192, 192));
        EXPECT_EQ(b.image.pixel(100, 30), qRgb(255, 255, 255)) << "the inside is left alone";
        // The icon's grey frame starts one pixel into its 16 x 15 cell at (13, 13).
        EXPECT_EQ(b.image.pixel(14, 14), qRgb(128, 128, 128));
        // The counted area starts at column 32, past the icon's cell, which ends at 13 + 16 = 29,
        // and stays 3 pixels inside the rectangle, so neither icon nor edges count as text.
        int text = 0;
        for (int y = 13; y < 47; ++y)
            for (int x = 32; x < 187; ++x)
                text += b.image.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_EQ(text > 0, withText) << "the text stands right of the icon";
    }
    // A rectangle smaller than the icon is not painted beyond.
    Big small;
    CDC dc;
    dc.Attach(small.dc);
    frame.DrawPlaceholder(&dc, RECT{0, 0, 10, 8}, u"");
    dc.Detach();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (x >= 10 || y >= 8) {
                // ASSERT stops at the first stray pixel, where EXPECT could report thousands.
                ASSERT_EQ(small.image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
            }
}
