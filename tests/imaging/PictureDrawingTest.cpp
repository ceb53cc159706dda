// The picture drawing layer on the pixels of a device context: the visible stretch against the
// platform's own stretch, the box filter of shrunk 24-bit pictures, crops, masks, tiles and the
// effects that need a changed copy.
#include <gtest/gtest.h>

#include <QImage>

#include "imaging/PictureDrawing.h"
#include "imaging/dib/PackedDib.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DibTypes.h"
#include "platform/gdi/GdiQt.h"
#include "tests/imaging/PixelTestDibs.h"

namespace {

// A 24-bit picture whose pixel (x, y from the top) has red x, green y, blue x ^ y (each mod 256).
PackedDib Gradient(int width, int height)
{
    PackedDib dib = CreateDirectDib(width, height, 24);
    const uint64_t stride = DibStride(width, 24);
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up, so y = 0 goes to the last row in memory.
        BYTE* row = DibRows(dib) + stride * uint64_t(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            row[3 * x + 0] = static_cast<BYTE>((x ^ y) & 0xFF);
            row[3 * x + 1] = static_cast<BYTE>(y & 0xFF);
            row[3 * x + 2] = static_cast<BYTE>(x & 0xFF);
        }
    }
    return dib;
}

// Reads one pixel of a 24-bit DIB with y counted from the top, undoing the bottom-up row order and
// the blue-first byte order. Depth and coordinates are not checked, so the caller must stay within
// a 24-bit picture.
QRgb Source(const BYTE* dib, int x, int y)
{
    const DibInfoHeader h = DibHeader(dib);
    const BYTE* p = DibRows(dib) + DibStride(h.biWidth, 24) * uint64_t(h.biHeight - 1 - y) + 3 * x;
    return qRgb(p[2], p[1], p[0]);
}

// Ties a device context to an image so that a test can draw through the one and read pixels from
// the other. The destructor takes the handle out of the CDC and deletes it in its body, which runs
// before the members are destroyed, so the image is still alive when its context goes.
struct Canvas {
    QImage image;
    CDC dc;
    Canvas(int w, int h) : image(w, h, QImage::Format_RGB32)
    {
        // White marks the pixels that a drawing call left untouched.
        image.fill(Qt::white);
        dc.Attach(CreateImageDC(&image));
    }
    ~Canvas() { DeleteDC(dc.Detach()); }
    HDC hdc() { return dc.GetSafeHdc(); }
};

int PlainStretch(HDC dc, int x, int y, int w, int h, const BYTE* dib, int sx, int sy, int sw, int sh)
{
    // With a picture 23 rows high, a part starting at row 3 and 11 rows tall begins 23 - 3 - 11 =
    // 9 rows from the bottom.
    const DibInfoHeader hd = DibHeader(dib);
    // StretchDIBits counts the source rows of a bottom-up picture from its bottom.
    return StretchDIBits(dc, x, y, w, h, sx, hd.biHeight - sy - sh, sw, sh, DibRows(dib),
                         reinterpret_cast<const BITMAPINFO*>(dib), DIB_RGB_COLORS, SRCCOPY);
}

// Sends a single picture through the drawing layer. The request holds pointers to the settings,
// the context and this function's own copy of the rectangle, so it is valid just for the length of
// the call.
int Draw(CDC& dc, const BYTE* picture, RECT dest, KVPictureParams* settings, const BYTE* mask = nullptr)
{
    KVPictureDrawRequest request;
    request.settings = settings;
    request.dc = &dc;
    request.picture = picture;
    request.mask = mask;
    request.destination = &dest;
    return DrawPictureRequest(&theDibPalette, &request);
}

// Settings that the tests start from and then change one field at a time. RGB() leaves the top
// byte zero, so a transparent colour of -1 cannot equal a real colour.
KVPictureParams Full()
{
    KVPictureParams s;
    s.drawFlags = kPictureFullPath;
    s.transparentColor = static_cast<DWORD>(-1);
    return s;
}

}  // namespace

struct StretchCase {
    const char* name;
    int x, y, w, h;      // destination (negative extents mirror)
    int sx, sy, sw, sh;  // source, rows from the top
};

TEST(PictureDrawing, VisibleStretchSamplesAsThePlatformStretch)
{
    PixelDib picture(Gradient(37, 23));
    // A negative extent runs back from the starting point: x = 80 with width -60 covers the
    // columns to the left of 80. The last case starts above and to the left of the device and
    // extends past its far edges, so clipping must not shift which source pixel is sampled.
    for (const StretchCase& c : std::initializer_list<StretchCase>{
             {"enlarged", 3, 4, 111, 69, 0, 0, 37, 23},
             {"shrunk", 0, 0, 20, 9, 0, 0, 37, 23},
             {"part of the source", 5, 5, 50, 50, 10, 3, 17, 11},
             {"mirrored left-right", 80, 2, -60, 40, 0, 0, 37, 23},
             {"mirrored top-bottom", 2, 70, 60, -45, 0, 0, 37, 23},
             {"partly off the device", -30, -20, 150, 120, 0, 0, 37, 23}}) {
        Canvas expected(100, 80), actual(100, 80);
        PlainStretch(expected.hdc(), c.x, c.y, c.w, c.h, picture, c.sx, c.sy, c.sw, c.sh);
        StretchPictureVisible(actual.hdc(), c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, picture, SRCCOPY);
        // The whole images are compared, so a pixel drawn outside the destination fails the test
        // as well as a wrongly sampled one.
        EXPECT_EQ(actual.image, expected.image) << c.name;
    }
}

TEST(PictureDrawing, AShrunkTrueColourPictureIsAveragedOverBoxes)
{
    PixelDib picture(Gradient(640, 480));
    Canvas canvas(200, 150);
    KVPictureParams s = Full();
    ASSERT_EQ(Draw(canvas.dc, picture, RECT{0, 0, 160, 120}, &s), 1);
    // 640 x 480 onto 160 x 120 is a scale of 4 both ways, so one destination pixel stands for a 4
    // x 4 source box. Pixel (159, 119) takes the last box, source columns 636 to 639 and rows 476
    // to 479.
    for (auto [x, y] : std::initializer_list<std::pair<int, int>>{{0, 0}, {7, 3}, {159, 119}, {80, 60}}) {
        int sum[3] = {0, 0, 0};
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                const QRgb c = Source(picture, 4 * x + i, 4 * y + j);
                sum[0] += qRed(c);
                sum[1] += qGreen(c);
                sum[2] += qBlue(c);
            }
        // The average is truncated, not rounded. At (7, 3) the reds are 28 to 31 in four rows,
        // which sum to 472; divided by 16 that is 29.5, and 29 is expected.
        EXPECT_EQ(canvas.image.pixel(x, y), qRgb(sum[0] / 16, sum[1] / 16, sum[2] / 16)) << x << "," << y;
    }
    // Nothing is drawn beyond the destination.
    EXPECT_EQ(canvas.image.pixel(160, 50), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.image.pixel(50, 120), qRgb(255, 255, 255));
}

TEST(PictureDrawing, ShrinkingOneWayOnlyTakesTheSingleStretch)
{
    // Horizontally 1:1, vertically 1:4: the horizontal scale is not below 1.
    PixelDib picture(Gradient(640, 480));
    Canvas expected(650, 130), actual(650, 130);
    KVPictureParams s = Full();
    // Shrinking in one direction alone must give the same pixels as the platform stretch, so
    // averaging is expected just when both scales are below 1.
    Draw(actual.dc, picture, RECT{0, 0, 640, 120}, &s);
    PlainStretch(expected.hdc(), 0, 0, 640, 120, picture, 0, 0, 640, 480);
    EXPECT_EQ(actual.image, expected.image);
}

TEST(PictureDrawing, TheBoxFilterSkipsTheSourceLeftOfTheDevice)
{
    PixelDib picture(Gradient(640, 480));
    Canvas canvas(100, 130);
    KVPictureParams s = Full();
    // The destination is still 160 x 120, so the scale stays 4, but its first 100 columns lie off
    // the device.
    Draw(canvas.dc, picture, RECT{-100, 0, 60, 120}, &s);
    // Device column 0 is destination column 100: source columns 400..403.
    int red = 0;
    for (int i = 0; i < 4; ++i)
        red += qRed(Source(picture, 400 + i, 0)) + qRed(Source(picture, 400 + i, 1)) + qRed(Source(picture, 400 + i, 2)) +
               qRed(Source(picture, 400 + i, 3));
    // The gradient wraps at 256, so columns 400 to 403 have reds 144 to 147 and the truncated mean
    // is 145. Starting wrongly at source column 0 would give 1.
    EXPECT_EQ(qRed(canvas.image.pixel(0, 0)), red / 16);
}

TEST(PictureDrawing, ACropShowsThePartItSelects)
{
    PixelDib picture(Gradient(40, 40));
    Canvas expected(50, 50), actual(50, 50);
    KVPictureParams s = Full();
    // Crop edges are fractions of the picture in units of 1/100000. A top of 50000 on 40 rows is
    // row 20, which selects the lower half.
    s.crop = RECT{0, 50000, 100000, 100000};
    Draw(actual.dc, picture, RECT{0, 0, 40, 20}, &s);
    PlainStretch(expected.hdc(), 0, 0, 40, 20, picture, 0, 20, 40, 20);
    EXPECT_EQ(actual.image, expected.image);
    EXPECT_EQ(actual.image.pixel(0, 0), Source(picture, 0, 20));
}

TEST(PictureDrawing, ATransparentColourLetsTheBackgroundThrough)
{
    PixelDib picture(Gradient(8, 8));
    // The key colour at (2, 3).
    const QRgb key = Source(picture, 2, 3);
    KVPictureParams s = Full();
    s.transparentColor = RGB(qRed(key), qGreen(key), qBlue(key));
    s.toleranceMask = 255;
    // The mask is built from the same key colour as the settings and is then handed to the drawing
    // call as a separate argument.
    PixelDib mask(BuildPictureMask(&theDibPalette, picture, &s));
    ASSERT_NE(mask.dib, nullptr);
    Canvas canvas(8, 8);
    // The red of the picture goes no higher than 7, so this background cannot be mistaken for one
    // of its pixels.
    canvas.image.fill(qRgb(10, 200, 30));
    Draw(canvas.dc, picture, RECT{0, 0, 8, 8}, &s, mask);
    EXPECT_EQ(canvas.image.pixel(2, 3), qRgb(10, 200, 30));
    EXPECT_EQ(canvas.image.pixel(5, 1), Source(picture, 5, 1));
}

TEST(PictureDrawing, TilesRepeatThePictureAtTheirScale)
{
    PixelDib picture(Gradient(10, 6));
    Canvas canvas(50, 30);
    KVPictureParams s = Full();
    s.tiled = 1;
    // Positions are taken within the tile and halved. Pixel (49, 29) is 9 across and 5 down in the
    // tile that starts at (40, 24), which gives source pixel (4, 2). The tiles at the right and
    // bottom edges are cut off by the destination.
    s.tileScaleX = s.tileScaleY = 2.0;  // zoom 200
    Draw(canvas.dc, picture, RECT{0, 0, 50, 30}, &s);
    // Tiles of 20 x 12: the third tile across starts at 40 and shows the picture's left part.
    EXPECT_EQ(canvas.image.pixel(0, 0), Source(picture, 0, 0));
    EXPECT_EQ(canvas.image.pixel(21, 0), Source(picture, 0, 0));
    EXPECT_EQ(canvas.image.pixel(40, 12), Source(picture, 0, 0));
    EXPECT_EQ(canvas.image.pixel(19, 11), Source(picture, 9, 5));
    EXPECT_EQ(canvas.image.pixel(49, 29), Source(picture, 4, 2));
}

TEST(PictureDrawing, EffectsMakeACopyOnlyWhenAsked)
{
    PixelDib picture(Gradient(8, 8));
    KVPictureParams none = Full();
    // Null means that no effect applies and the original is to be drawn as it is. A non-null
    // result is a separate DIB that the caller has to release, here through PixelDib.
    EXPECT_EQ(ApplyPictureEffects(&theDibPalette, picture, &none), nullptr);
    KVPictureParams inverted = Full();
    inverted.invert = 1;
    PixelDib copy(ApplyPictureEffects(&theDibPalette, picture, &inverted));
    ASSERT_NE(copy.dib, nullptr);
    const QRgb a = Source(picture, 3, 4), b = Source(copy, 3, 4);
    EXPECT_EQ(qRed(b), 255 - qRed(a));
    EXPECT_EQ(qGreen(b), 255 - qGreen(a));
}

TEST(PictureDrawing, OnlyTrueColourAndOneBitPicturesAreMappedOntoCorners)
{
    // The corners run clockwise from the top left and form a slightly turned square that reaches
    // to x = -2, so the result cannot simply reuse the picture's own rectangle.
    const POINT corners[4] = {{0, 0}, {10, 2}, {8, 12}, {-2, 10}};
    PixelDib eight(CreateDirectDib(8, 8, 8));
    // An 8-bit picture is refused with null, so a caller has to be ready for that result.
    EXPECT_EQ(BuildTransformedDib(&theDibPalette, eight, corners, 0xFFFFFF), nullptr);
    PixelDib turned(BuildTransformedDib(&theDibPalette, PixelDib(Gradient(8, 8)), corners, 0xFFFFFF));
    EXPECT_NE(turned.dib, nullptr);
}
