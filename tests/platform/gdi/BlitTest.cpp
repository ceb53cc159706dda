// Block transfers, raster operations and DIBs.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/gdi/GdiTestCanvas.h"

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A packed DIB built in memory: header, colour table, rows.
struct Dib {
    std::vector<BYTE> bytes;
    // The pointer from Info() or Bits() goes stale if bytes is resized, so MakeDib sizes the
    // buffer once and the tests only edit it in place.
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(bytes.data()); }
    const BYTE* Bits() const { return bytes.data() + bitsOffset; }
    // Kept as an offset rather than a pointer, so it still fits after a Dib is copied or moved.
    size_t bitsOffset = 0;
};

// A 4 x 3 picture whose pixel (x, y) from the top has a colour of its own, stored with the
// given bit count (palette entries for 8 bits and fewer).
Dib MakeDib(int bits, bool topDown, std::vector<COLORREF>& expected)
{
    const int w = 4, h = 3;
    // Indexed y * w + x from the top row down, whatever the storage order, so callers compare with
    // one formula for both orders.
    expected.assign(w * h, 0);
    std::vector<RGBQUAD> table;
    if (bits <= 8) {
        int n = 1 << bits;
        // Red and blue wrap at 256, but green runs down from 255 without repeating, so no two
        // entries are equal. Entry 40 is red 24 (280 - 256), green 215, blue 120.
        for (int i = 0; i < n; ++i)
            table.push_back(RGBQUAD{static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0});
    }
    // DIB rows are padded to a multiple of 4 bytes: 4 pixels take 4 bytes at 1, 4 and 8 bits, and
    // 12 bytes at 24.
    int64_t stride = DibRowBytes(w, bits);
    Dib d;
    // resize zero-fills the new bytes; the 1-bit and 4-bit cases below rely on that because they
    // OR their pixels in. At 4 bits the size is 40 + 16 * 4 + 4 * 3 = 116.
    d.bytes.resize(40 + table.size() * 4 + stride * h);
    BITMAPINFOHEADER hdr;
    hdr.biSize = 40;
    hdr.biWidth = w;
    // A negative height is how a DIB says that its first stored row is the top one.
    hdr.biHeight = topDown ? -h : h;
    hdr.biPlanes = 1;
    hdr.biBitCount = static_cast<WORD>(bits);
    std::memcpy(d.bytes.data(), &hdr, 40);
    if (!table.empty())
        std::memcpy(d.bytes.data() + 40, table.data(), table.size() * 4);
    d.bitsOffset = 40 + table.size() * 4;
    for (int y = 0; y < h; ++y) {
        // y counts from the top of the picture, row from the start of the stored bits. Bottom-up,
        // y = 0 goes to row 2 and y = 2 to row 0.
        int row = topDown ? y : h - 1 - y;
        BYTE* p = d.bytes.data() + d.bitsOffset + row * stride;
        for (int x = 0; x < w; ++x) {
            // At 4 and 8 bits the index runs from 0 to 11. At 1 bit it comes down to x % 2, as a
            // row is 4 pixels wide, so the picture is vertical stripes in two colours.
            int index = (y * w + x) % (bits <= 8 ? (1 << bits) : 256);
            COLORREF c;
            switch (bits) {
            // The leftmost pixel sits in the highest bit: x = 0 sets 0x80 and x = 3 sets 0x10.
            case 1: p[x / 8] |= static_cast<BYTE>((index & 1) << (7 - x % 8)); break;
            // An even x takes the high half of the byte and an odd x the low half.
            case 4: p[x / 2] |= static_cast<BYTE>((index & 0xF) << (x % 2 ? 0 : 4)); break;
            case 8: p[x] = static_cast<BYTE>(index); break;
            default: break;
            }
            if (bits <= 8) {
                const RGBQUAD& q = table[index];
                c = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
            } else if (bits == 16) {
                // Five bits per channel, with red on top and the low byte stored first. For x = 3,
                // y = 2 the channels are 21, 18 and 11, so v is 0x564B.
                int r = (x * 7) & 31, g = (y * 9) & 31, b = (x + y * 4) & 31;
                WORD v = static_cast<WORD>((r << 10) | (g << 5) | b);
                p[2 * x] = static_cast<BYTE>(v);
                p[2 * x + 1] = static_cast<BYTE>(v >> 8);
                // The tests compare exactly, so the drawing code has to widen 5 bits with the same
                // truncation: 21 becomes 21 * 255 / 31 = 172.
                c = RGB(r * 255 / 31, g * 255 / 31, b * 255 / 31);
            } else {
                c = RGB(x * 60, y * 80, 200 - x * 10);
                // Bytes go blue, green, red. At 32 bits the step is 4 and the fourth byte stays
                // zero.
                BYTE* q = p + x * (bits / 8);
                q[0] = GetBValue(c);
                q[1] = GetGValue(c);
                q[2] = GetRValue(c);
            }
            expected[y * w + x] = c;
        }
    }
    return d;
}
}  // namespace

TEST(GdiBlit, StretchDIBitsDrawsEveryBitCount)
{
    for (int bits : {1, 4, 8, 16, 24, 32})
        for (bool topDown : {false, true}) {
            std::vector<COLORREF> expected;
            Dib d = MakeDib(bits, topDown, expected);
            Canvas c(20, 20);
            // The return value is the number of rows drawn, 3 for both row orders.
            ASSERT_EQ(StretchDIBits(c.dc, 2, 3, 4, 3, 0, 0, 4, 3, d.Bits(), d.Info(), DIB_RGB_COLORS, SRCCOPY), 3)
                << bits;
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 4; ++x)
                    ASSERT_EQ(c.At(2 + x, 3 + y), expected[y * 4 + x]) << bits << " " << topDown << " " << x << "," << y;
            // Ink works here because no picture colour equals the white background; it also
            // catches pixels drawn outside the target rectangle.
            EXPECT_EQ(c.Ink(), QRect(2, 3, 4, 3));
        }
}

TEST(GdiBlit, StretchDIBitsMirrorsWithNegativeExtents)
{
    std::vector<COLORREF> expected;
    Dib d = MakeDib(24, false, expected);
    Canvas c(20, 20);
    // A destination given from its right edge with a negative width covers x 2..5, mirrored.
    StretchDIBits(c.dc, 5, 3, -4, 3, 0, 0, 4, 3, d.Bits(), d.Info(), DIB_RGB_COLORS, SRCCOPY);
    // Source column 0 lands on x = 5 and column 3 on x = 2, while the rows keep their order.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(c.At(5 - x, 3 + y), expected[y * 4 + x]);
    // Doubling stretches each source pixel over two.
    Canvas big(20, 20);
    StretchDIBits(big.dc, 0, 0, 8, 6, 0, 0, 4, 3, d.Bits(), d.Info(), DIB_RGB_COLORS, SRCCOPY);
    // At double size, target (7, 5) halves to source (3, 2), the last pixel, and (2, 0) to source
    // (1, 0).
    EXPECT_EQ(big.At(7, 5), expected[2 * 4 + 3]);
    EXPECT_EQ(big.At(2, 0), expected[1]);
}

TEST(GdiBlit, StretchDIBitsSourceRowsCountFromTheBottom)
{
    std::vector<COLORREF> expected;
    Dib d = MakeDib(24, false, expected);
    Canvas c(10, 10);
    // ySrc 0 with one row is the bottom row of a bottom-up picture.
    StretchDIBits(c.dc, 0, 0, 4, 1, 0, 0, 4, 1, d.Bits(), d.Info(), DIB_RGB_COLORS, SRCCOPY);
    // expected counts from the top, so the bottom row is index 2.
    EXPECT_EQ(c.At(1, 0), expected[2 * 4 + 1]);
}

TEST(GdiBlit, RejectsDibsItCannotDraw)
{
    std::vector<COLORREF> expected;
    Dib d = MakeDib(24, false, expected);
    // Points into the Dib's own bytes, so each change is seen through d.Info() without a rebuild.
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(d.bytes.data());
    Canvas c(10, 10);
    for (auto change : std::initializer_list<void (*)(BITMAPINFOHEADER*)>{
             [](BITMAPINFOHEADER* b) { b->biBitCount = 7; },
             [](BITMAPINFOHEADER* b) { b->biCompression = BI_RLE8; },
             [](BITMAPINFOHEADER* b) { b->biSize = 12; },
             [](BITMAPINFOHEADER* b) { b->biWidth = 1 << 20, b->biHeight = 1 << 20; }}) {
        // Restoring the header after each case keeps the faults apart: every call sees exactly one
        // changed property, or one oversized picture of 2^40 pixels.
        BITMAPINFOHEADER saved = *h;
        change(h);
        EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 4, 3, 0, 0, 4, 3, d.Bits(), d.Info(), DIB_RGB_COLORS, SRCCOPY), 0);
        *h = saved;
    }
    // Refused calls must leave no partial drawing behind.
    EXPECT_EQ(c.CountNot(), 0);
}

TEST(GdiBlit, RasterOperationsCombineSourceAndDestination)
{
    const COLORREF src = RGB(0xF0, 0x3C, 0x55), dst = RGB(0x0F, 0xAA, 0x33), pat = RGB(0x81, 0x7E, 0xC3);
    // A COLORREF has 32 bits and ~ sets the top byte too; the mask brings the value back to the 24
    // bits a pixel can return.
    auto bits = [](COLORREF c) { return c & 0xFFFFFF; };
    struct Case {
        DWORD rop;
        COLORREF expected;
    };
    // Worked on the red, green and blue bytes: SRCPAINT gives F0|0F = FF, 3C|AA = BE, 55|33 = 77,
    // and MERGECOPY gives F0&81 = 80, 3C&7E = 3C, 55&C3 = 41.
    for (auto [rop, expected] : std::initializer_list<Case>{
             {SRCCOPY, src},
             {SRCPAINT, bits(src | dst)},
             {SRCAND, bits(src & dst)},
             {SRCINVERT, bits(src ^ dst)},
             {NOTSRCCOPY, bits(~src)},
             {MERGECOPY, bits(src & pat)},
             {PATCOPY, pat},
             {PATINVERT, bits(pat ^ dst)},
             {DSTINVERT, bits(~dst)},
             {BLACKNESS, 0},
             {WHITENESS, 0xFFFFFF}}) {
        // New canvases for each operation, since the result depends on the destination's earlier
        // colour.
        Canvas from(4, 4, src), to(4, 4, dst);
        HBRUSH brush = CreateSolidBrush(pat);
        // The pattern operand comes from the brush selected in the destination DC, not the source
        // DC.
        HGDIOBJ old = SelectObject(to.dc, brush);
        ASSERT_TRUE(BitBlt(to.dc, 0, 0, 4, 4, from.dc, 0, 0, rop));
        EXPECT_EQ(to.At(2, 2), expected) << std::hex << rop;
        SelectObject(to.dc, old);
        DeleteObject(brush);
    }
}

TEST(GdiBlit, PatBltOperations)
{
    Canvas c(10, 10, RGB(0x11, 0x22, 0x33));
    // Four 2 x 2 blocks sit side by side from x = 0; column 8 lies past the last one and has to
    // keep the fill colour.
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    PatBlt(c.dc, 0, 0, 2, 2, PATCOPY);
    PatBlt(c.dc, 2, 0, 2, 2, DSTINVERT);
    PatBlt(c.dc, 4, 0, 2, 2, WHITENESS);
    PatBlt(c.dc, 6, 0, 2, 2, BLACKNESS);
    EXPECT_EQ(c.At(1, 1), kBlack);
    // DSTINVERT ignores the brush and flips each channel: 0x11 becomes 0xEE.
    EXPECT_EQ(c.At(3, 1), RGB(0xEE, 0xDD, 0xCC));
    EXPECT_EQ(c.At(5, 1), kWhite);
    EXPECT_EQ(c.At(7, 1), kBlack);
    EXPECT_EQ(c.At(8, 1), RGB(0x11, 0x22, 0x33));
    EXPECT_FALSE(PatBlt(c.dc, 0, 0, 2, 2, SRCCOPY));  // a source operation needs a source
}

// Every pattern operation over a solid brush, a hatched brush and none, inside a clip: each
// pixel is the operation's truth table over pattern and destination, bit by bit, and nothing
// outside the clip changes.
TEST(GdiBlit, PatternOperationsFollowTheirTruthTable)
{
    const COLORREF dst = RGB(0x0F, 0xAA, 0x33), pat = RGB(0x81, 0x7E, 0xC3);
    auto expected = [](uint32_t table, COLORREF p, COLORREF d) {
        COLORREF r = 0;
        for (int bit = 0; bit < 24; ++bit) {
            // A table entry is numbered by pattern (4), source (2) and destination (1); the source
            // bit is left 0 here. For table 0x5A, pattern 1 over destination 0 reads bit 4, which
            // is 1, and over destination 1 reads bit 5, which is 0: an XOR.
            const int index = (((p >> bit) & 1) << 2) | ((d >> bit) & 1);
            r |= ((table >> index) & 1u) << bit;
        }
        return r;
    };
    for (uint32_t table = 0; table < 256; ++table) {
        const DWORD rop = (table << 16) | 0x21;  // the low word (the operation's code) is not read
        // Compares the four entries with source 1 against the four with source 0. Table 0x5A gives
        // 0x12 on both sides and stays; 0xCC gives 0x33 against 0 and is skipped. Sixteen tables
        // remain.
        if (((table >> 2) & 0x33) != (table & 0x33))
            continue;  // an operation with a source is not a pattern operation
        for (int brushKind = 0; brushKind < 3; ++brushKind) {
            Canvas c(6, 6, dst);
            HBRUSH brush = brushKind == 0 ? CreateSolidBrush(pat)
                         : brushKind == 1 ? CreateHatchBrush(HS_CROSS, pat)
                                          : nullptr;
            HGDIOBJ old = SelectObject(c.dc, brush ? brush : GetStockObject(NULL_BRUSH));
            SetBkMode(c.dc, OPAQUE);
            SetBkColor(c.dc, pat);  // the hatch's gaps take the pattern colour too
            IntersectClipRect(c.dc, 1, 1, 5, 5);
            ASSERT_TRUE(PatBlt(c.dc, 0, 0, 6, 6, rop));
            // The high half of the table is for pattern 1, the low half for pattern 0. In 0x5A
            // they differ, so the pattern matters; in 0x55 they match and the operation works
            // without a brush.
            const bool patternUsed = ((table >> 4) & 0x0F) != (table & 0x0F);
            // With the null brush an operation that needs the pattern still returns TRUE but draws
            // nothing, so the old colour is expected.
            const COLORREF inside = brushKind == 2 && patternUsed ? dst : expected(table, pat, dst);
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 6; ++x) {
                    // The clip's right and bottom edges are exclusive: columns and rows 1 to 4 are
                    // drawn, 0 and 5 are not.
                    const bool clipped = x < 1 || y < 1 || x >= 5 || y >= 5;
                    EXPECT_EQ(c.At(x, y), clipped ? dst : inside)
                        << std::hex << table << " brush " << brushKind << " at " << x << "," << y;
                }
            SelectObject(c.dc, old);
            if (brush)
                DeleteObject(brush);
        }
    }
}

TEST(GdiBlit, MirroredStretchBltFlips)
{
    Canvas from(4, 1), to(4, 2);
    for (int x = 0; x < 4; ++x)
        SetPixel(from.dc, x, 0, RGB(x * 50, 0, 0));
    // Negative destination width: from x = 3 leftwards.
    StretchBlt(to.dc, 3, 0, -4, 1, from.dc, 0, 0, 4, 1, SRCCOPY);
    // Negative source width: the source read from its right end.
    StretchBlt(to.dc, 0, 1, 4, 1, from.dc, 3, 0, -4, 1, SRCCOPY);
    // Mirroring either side gives the same flip, so both rows must read 150, 100, 50, 0 in red.
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(to.At(3 - x, 0), RGB(x * 50, 0, 0));
        EXPECT_EQ(to.At(3 - x, 1), RGB(x * 50, 0, 0));
    }
}

TEST(GdiBlit, MonochromeSourceTakesTextAndBackgroundColours)
{
    HDC mono = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(mono, 2, 1);  // the fresh memory DC is monochrome
    BITMAP info;
    GetObject(bm, sizeof(info), &info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    HGDIOBJ old = SelectObject(mono, bm);
    SetPixel(mono, 0, 0, kBlack);
    SetPixel(mono, 1, 0, kWhite);
    Canvas c(2, 1);
    SetTextColor(c.dc, RGB(200, 0, 0));
    SetBkColor(c.dc, RGB(0, 0, 200));
    // Black source pixels take the destination DC's text colour and white ones its background
    // colour.
    BitBlt(c.dc, 0, 0, 2, 1, mono, 0, 0, SRCCOPY);
    EXPECT_EQ(c.At(0, 0), RGB(200, 0, 0));
    EXPECT_EQ(c.At(1, 0), RGB(0, 0, 200));
    // Into monochrome: the source's background colour becomes white, the rest black.
    SetBkColor(c.dc, RGB(0, 0, 200));
    // The background colour is now read from the source DC, c. Its right pixel became RGB(0, 0,
    // 200) in the step before, so that one turns white.
    BitBlt(mono, 0, 0, 2, 1, c.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(mono, 0, 0), kBlack);
    EXPECT_EQ(GetPixel(mono, 1, 0), kWhite);
    SelectObject(mono, old);
    DeleteObject(bm);
    DeleteDC(mono);
}

TEST(GdiBlit, MaskAndPictureMakeTransparency)
{
    // The picture code's two passes: the mask ORed (white where opaque), then the picture ANDed
    // (white where transparent), so only the opaque pixels change the background.
    std::vector<COLORREF> expected;
    Dib pic = MakeDib(24, true, expected);
    Dib mask = MakeDib(24, true, expected);
    // Both DIBs are top-down, so row y starts at y * stride with no flip.
    const int64_t stride = DibRowBytes(4, 24);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            bool opaque = x < 2;
            BYTE* m = mask.bytes.data() + mask.bitsOffset + y * stride + 3 * x;
            m[0] = m[1] = m[2] = opaque ? 0xFF : 0;
            if (!opaque) {
                BYTE* p = pic.bytes.data() + pic.bitsOffset + y * stride + 3 * x;
                p[0] = p[1] = p[2] = 0xFF;
            }
        }
    Canvas c(4, 3, RGB(9, 99, 199));
    // The order matters. At (1, 1) the OR turns the background white and the AND then leaves the
    // picture's RGB(60, 80, 190); with the passes swapped the OR would come last and leave white.
    StretchDIBits(c.dc, 0, 0, 4, 3, 0, 0, 4, 3, mask.Bits(), mask.Info(), DIB_RGB_COLORS, SRCPAINT);
    StretchDIBits(c.dc, 0, 0, 4, 3, 0, 0, 4, 3, pic.Bits(), pic.Info(), DIB_RGB_COLORS, SRCAND);
    EXPECT_EQ(c.At(1, 1), expected[1 * 4 + 1]);
    EXPECT_EQ(c.At(3, 1), RGB(9, 99, 199));
}

TEST(GdiBlit, TransparentImageSkipsTheKeyColour)
{
    // The source is filled with the key colour, and one pixel in the middle is then given another.
    Canvas from(3, 1, RGB(255, 0, 255)), to(3, 1, RGB(1, 2, 3));
    SetPixel(from.dc, 1, 0, RGB(10, 20, 30));
    ASSERT_TRUE(TransparentImage(to.dc, 0, 0, 3, 1, from.dc, 0, 0, 3, 1, RGB(255, 0, 255)));
    EXPECT_EQ(to.At(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(to.At(1, 0), RGB(10, 20, 30));
    // A bitmap may be the source too.
    Canvas again(3, 1, RGB(1, 2, 3));
    // The bitmap is passed while still selected into from.dc, and has to be readable in that
    // state.
    ASSERT_TRUE(TransparentImage(again.dc, 0, 0, 3, 1, from.bitmap, 0, 0, 3, 1, RGB(255, 0, 255)));
    EXPECT_EQ(again.At(1, 0), RGB(10, 20, 30));
    EXPECT_EQ(again.At(2, 0), RGB(1, 2, 3));
}

TEST(GdiBlit, SetDIBitsToDeviceCopiesABand)
{
    std::vector<COLORREF> expected;
    Dib d = MakeDib(24, false, expected);
    Canvas c(10, 10);
    // The three zeros are source x, source y and the first scan line; the 3 after them is the
    // number of lines in the buffer, which is also the result expected.
    EXPECT_EQ(SetDIBitsToDevice(c.dc, 1, 1, 4, 3, 0, 0, 0, 3, d.Bits(), d.Info(), DIB_RGB_COLORS), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(c.At(1 + x, 1 + y), expected[y * 4 + x]);
}
