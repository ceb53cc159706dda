// The picture object's services: palette, probes, inversion and the device bitmap round trip.
#include <gtest/gtest.h>

#include "imaging/pixels/DeviceBitmapServices.h"
#include "imaging/pixels/PictureServices.h"
#include "platform/base/ByteIO.h"
#include "tests/imaging/PixelTestDibs.h"

// GetPalette keeps its result in the KVDibPalette it is given. The depth of the first call decides
// which palette that is, and later calls return the same handle whatever depth they pass.
TEST(PixelPictureServices, PaletteIsMadeOnceByDepth)
{
    KVDibPalette deep, eight;
    HPALETTE stock = GetPalette(&deep, 16);
    EXPECT_EQ(stock, GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(GetPalette(&deep, 8), stock);
    // A second holder is needed here, because the first one would go on answering with the stock
    // palette.
    HPALETTE built = GetPalette(&eight, 8);
    ASSERT_NE(built, stock);
    EXPECT_EQ(GetPalette(&eight, 24), built);
    PALETTEENTRY entries[256];
    ASSERT_EQ(GetPaletteEntries(built, 0, 256, entries), 256u);
    EXPECT_EQ(entries[1].peRed, 192);
    EXPECT_EQ(entries[255].peBlue, 255);
    EXPECT_EQ(entries[1].peFlags, 0);
    ReleasePalette(&deep);
    ReleasePalette(&eight);
}

// GetDibPixel counts y from the top while PixelDib counts stored rows from the bottom. In a
// picture two rows high, probe row 1 is therefore stored row 0.
TEST(PixelPictureServices, PixelProbe)
{
    PixelDib four(3, 2, 4);
    four.SetEntry(5, 1, 2, 3);
    four.SetIndex(2, 0, 5);  // bottom row, rightmost
    PixelDib one(9, 2, 1);
    one.SetEntry(1, 250, 251, 252);
    one.SetIndex(0, 1, 1);  // top row, leftmost
    PixelDib rgb(2, 2, 24);
    rgb.SetRgb(1, 1, RGB(7, 8, 9));
    PixelDib sixteen(2, 2, 16);
    // The colour is a signed LONG so that -1 can mean "no pixel"; a COLORREF from RGB() leaves its
    // top byte clear and can't collide with it. The pointer is a plain BYTE so that a null picture
    // fits in the same list.
    struct Case {
        const BYTE* dib;
        LONG x, y, colour;
    };
    // Coordinates are refused from the width and height upwards: x = 3 in a picture 3 wide and y =
    // 2 in one 2 high both give -1, as do a negative x, 16-bit pixels and a null picture.
    for (auto [dib, x, y, colour] : std::initializer_list<Case>{
             {four, 2, 1, LONG(RGB(1, 2, 3))}, {four, 0, 1, 0}, {four, 3, 0, -1}, {four, -1, 0, -1}, {four, 0, 2, -1},
             {one, 0, 0, LONG(RGB(250, 251, 252))}, {one, 1, 0, 0}, {rgb, 1, 0, LONG(RGB(7, 8, 9))},
             {sixteen, 0, 0, -1}, {nullptr, 0, 0, -1}}) {
        EXPECT_EQ(GetDibPixel(&theDibPalette, dib, x, y), colour) << x << "," << y;
    }
}

TEST(PixelPictureServices, HeaderProbe)
{
    // Offsets 10 and 12 hold the extents and offset 14 the units per inch. The sizes come out at
    // 72 per inch: 2880 / 1440 is 2 inches, so 144, and 1440 / 1440 is 1 inch, so 72.
    BYTE metafile[40] = {};
    StoreU32(metafile, 0x9AC6CDD7u);
    StoreU16(metafile + 10, 2880);
    StoreU16(metafile + 12, 1440);
    StoreU16(metafile + 14, 1440);
    DibInfo info;
    ASSERT_EQ(GetDibInfo(&theDibPalette, &info, metafile), 1);
    EXPECT_EQ(info.width, 144);
    EXPECT_EQ(info.height, 72);
    EXPECT_EQ(info.bitCount, 0);
    StoreU16(metafile + 14, 0);  // 1440 units per inch
    ASSERT_EQ(GetDibInfo(&theDibPalette, &info, metafile), 1);
    EXPECT_EQ(info.width, 144);
    PixelDib dib(12, 7, 8);
    ASSERT_EQ(GetDibInfo(&theDibPalette, &info, dib), 1);
    EXPECT_EQ(info.width, 12);
    EXPECT_EQ(info.height, 7);
    EXPECT_EQ(info.bitCount, 8);
    // A block of neither kind still returns 1, so callers must look at bitCount rather than the
    // return value. The 8 left in info by the DIB before it shows that the field is really
    // overwritten.
    BYTE other[40] = {1, 2, 3};
    ASSERT_EQ(GetDibInfo(&theDibPalette, &info, other), 1);
    EXPECT_EQ(info.bitCount, 0);
    EXPECT_EQ(GetDibInfo(&theDibPalette, nullptr, other), 0);
    EXPECT_EQ(GetDibInfo(&theDibPalette, &info, nullptr), 0);
}

// Inversion flips the stored bytes and not the colours. In a palette picture index 0x0F becomes
// 0xF0 and index 0 becomes 255, so what is seen afterwards depends on the entries at the new
// indices.
TEST(PixelPictureServices, InversionLeavesThePalette)
{
    PixelDib dib(3, 2, 8);
    dib.SetEntry(0, 10, 20, 30);
    dib.SetIndex(1, 1, 0x0F);
    ASSERT_EQ(InvertDibPixels(&theDibPalette, dib), 1);
    EXPECT_EQ(dib.Index(1, 1), 0xF0);
    EXPECT_EQ(dib.Index(0, 0), 0xFF);
    // Three pixels of 8 bits are padded to a stride of 4, which makes byte 3 the padding.
    EXPECT_EQ(dib.Row(0)[3], 0xFF);  // padding bytes are part of the rows
    EXPECT_EQ(dib.Entry(0), RGB(10, 20, 30));
    EXPECT_EQ(InvertDibPixels(&theDibPalette, nullptr), 0);
}

TEST(PixelPictureServices, ScreenReductionAndCopies)
{
    // The screen is true colour: nothing to reduce.
    PixelDib rgb(4, 4, 24);
    EXPECT_EQ(ReduceToScreenColors(&theDibPalette, rgb), nullptr);
    PixelDib four(4, 4, 4);
    four.SetEntry(3, 1, 2, 3);
    four.SetIndex(2, 2, 3);
    // PixelDib takes over the returned block and frees it at the end of the test.
    PixelDib copy(ConvertDibTo24Bit(&theDibPalette, four));
    ASSERT_NE(copy.dib, nullptr);
    EXPECT_EQ(copy.Rgb(2, 2), RGB(1, 2, 3));
    EXPECT_EQ(ConvertDibTo24Bit(&theDibPalette, nullptr), nullptr);
    PixelDib scaled(ScaleDib(&theDibPalette, rgb, 2, 2));
    ASSERT_NE(scaled.dib, nullptr);
    EXPECT_EQ(scaled.Header().biWidth, 2);
    EXPECT_EQ(CreateDeviceBitmap(&theDibPalette), nullptr);
}

TEST(PixelDeviceBitmaps, BitmapRoundTripAndDepths)
{
    PixelDib src(5, 3, 24);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            src.SetRgb(x, y, RGB(x * 50, y * 100, 255));
    HBITMAP bitmap = CreateDeviceBitmapFromDib(&theDibPalette, src);
    ASSERT_NE(bitmap, nullptr);
    // Both pictures are read by stored row, so the comparison also fails if the trip through the
    // bitmap turns the rows over.
    PixelDib back(DibFromBitmapHandle(bitmap));
    ASSERT_NE(back.dib, nullptr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(back.Rgb(x, y), src.Rgb(x, y)) << x << "," << y;
    // A bits value of 0 marks a request that must give no picture. Requests for 16 and 32 bits are
    // answered with 24, while 2 is refused.
    struct Case {
        int request;
        BOOL grey;
        int bits;
    };
    for (auto [request, grey, bits] : std::initializer_list<Case>{
             {24, 0, 24}, {32, 0, 24}, {16, 0, 24}, {8, 0, 8}, {8, 1, 8}, {4, 0, 4}, {1, 0, 1}, {2, 0, 0}}) {
        PixelDib dib(DibFromBitmap(bitmap, request, grey, 96));
        if (!bits) {
            EXPECT_EQ(dib.dib, nullptr) << request;
            continue;
        }
        ASSERT_NE(dib.dib, nullptr) << request;
        EXPECT_EQ(dib.Bits(), bits) << request;
        // 96 dots per inch are 96 / 0.0254 = 3779.5 per metre, rounded up to 3780.
        EXPECT_EQ(dib.Header().biXPelsPerMeter, 3780) << request;
        // The shade is read through the pixel's index and its table entry, so the test does not
        // depend on where in the table the grey stands.
        if (grey) {
            EXPECT_EQ(dib.Entry(dib.Index(0, 0)), RGB(27, 27, 27));  // shade of (0, 0, 255)
        }
    }
    DeleteObject(bitmap);
    EXPECT_EQ(DibFromBitmapHandle(nullptr), nullptr);
}

// The fill returns 0 on the true-colour screen, telling the caller to paint in another way. On the
// one-bit surface it works only for a colour close enough to one the surface can show.
TEST(PixelDeviceBitmaps, PaletteFillsOnlyOnPaletteDevices)
{
    HDC screen = GetDC(nullptr);
    RECT rc{0, 0, 20, 20};
    EXPECT_EQ(FillRectWithPaletteColor(screen, &rc, RGB(255, 0, 0)), 0);
    ReleaseDC(nullptr, screen);
    HDC mono = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(20, 12, 1, 1, nullptr);
    // The previous bitmap is kept because GDI can't delete a bitmap that is still selected into a
    // DC.
    HGDIOBJ old = SelectObject(mono, bitmap);
    RECT all{0, 0, 20, 12};
    // Starting from black proves that the white pixels read below come from the fill.
    PatBlt(mono, 0, 0, 20, 12, BLACKNESS);
    ASSERT_EQ(FillRectWithPaletteColor(mono, &all, RGB(250, 250, 250)), 1);
    EXPECT_EQ(GetPixel(mono, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mono, 19, 11), RGB(255, 255, 255));  // beyond the first 8 x 8 too
    EXPECT_EQ(FillRectWithPaletteColor(mono, &all, RGB(60, 200, 100)), 0);  // nothing near
    EXPECT_EQ(CreateSolidPatternBitmap(mono, RGB(60, 200, 100)), nullptr);
    // The palette returned by the selection is what the restore needs, so the two calls form a
    // pair around any drawing.
    HPALETTE previous = SelectPicturePalette(mono);
    RestoreDcPalette(&theDibPalette, mono, previous);
    // The order matters: deselect the bitmap, delete it, then delete the DC.
    SelectObject(mono, old);
    DeleteObject(bitmap);
    DeleteDC(mono);
}
