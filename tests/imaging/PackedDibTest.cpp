// The shared DIB operations: allocation rules, depth promotion, direct-colour conversion and the
// nearest palette entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "imaging/dib/PackedDib.h"
#include "platform/base/ByteIO.h"

TEST(PackedDib, CreateDibPicksTheDepthByColourCount)
{
    struct Case {
        int colours, bits;
        size_t size;
    };
    // The expected size is a constant 72 bytes, plus a colour table at four bytes an entry, plus
    // three rows padded to four-byte boundaries. Five pixels take 20 bits at depth 4, so a row is
    // 4 bytes; 40 bits at depth 8 give 8; 15 bytes at depth 24 give 16. Two colours still get the
    // full 16-entry table, and 17 is the first count that moves up to 256 entries.
    for (auto [colours, bits, size] : std::initializer_list<Case>{
             {2, 4, 72 + 64 + 4 * 3}, {16, 4, 72 + 64 + 4 * 3}, {17, 8, 72 + 1024 + 8 * 3}, {300, 24, 72 + 16 * 3}}) {
        PackedDib dib = CreateDib(colours, 5, 3);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(DibHeader(dib).biBitCount, bits) << colours;
        EXPECT_EQ(LocalSize(dib), size) << colours;
        EXPECT_EQ(DibHeader(dib).biSizeImage, DibStride(5, bits) * 3) << colours;
        LocalFree(dib);
    }
}

TEST(PackedDib, SixteenBitConversion)
{
    struct Case {
        bool bitfields;
        WORD pixel;
        BYTE r, g, b;
    };
    // Five-bit channels are widened by shifting left three, so 31 becomes 248 and not 255. The
    // six-bit green of the 5-6-5 layout shifts by two, so 63 becomes 252.
    for (auto [bitfields, pixel, r, g, b] : std::initializer_list<Case>{
             {false, 0x7FFF, 248, 248, 248}, {true, 0xFFFF, 248, 252, 248}, {true, 0xF800, 248, 0, 0}}) {
        PackedDib dib = bitfields ? CreateDirectDib(3, 1, 16) : nullptr;
        // Without bit fields the DIB is allocated straight from a header with no colour table, and
        // its pixels are expected to be read as 5-5-5.
        if (!bitfields) {
            DibInfoHeader h;
            h.biWidth = 3;
            h.biHeight = 1;
            h.biBitCount = 16;
            dib = AllocateDib(h, 0);
        }
        ASSERT_NE(dib, nullptr);
        // The middle pixel of three is used: byte 2 of the 16-bit row and byte 3 of the 24-bit
        // row. A converter that steps through either row by the wrong width therefore misses it.
        StoreU16(DibRows(dib) + 2, pixel);
        PackedDib out = ConvertDirectColorDibTo24Bit(dib);
        ASSERT_NE(out, nullptr);
        const BYTE* p = DibRows(out) + 3;
        EXPECT_EQ(p[2], r);
        EXPECT_EQ(p[1], g);
        EXPECT_EQ(p[0], b);
        LocalFree(out);
        LocalFree(dib);
    }
}

TEST(PackedDib, PromoteDibDepth)
{
    PackedDib one = CreateDirectDib(11, 2, 1);
    ASSERT_NE(one, nullptr);
    BYTE* table = DibColorTable(one);
    table[4] = 10;
    table[5] = 20;
    table[6] = 30;
    BYTE* rows = DibRows(one);
    // 0xA5 is 10100101, and the leftmost pixel is the highest bit. Eleven pixels reach into a
    // second byte, so the loops must cross a byte boundary and stop before the padding.
    rows[0] = 0xA5;
    rows[1] = 0xFF;  // pixels 8-10 set, the padding bits too
    for (int bits : {4, 8, 24}) {
        PackedDib out = PromoteDibDepth(one, bits);
        ASSERT_NE(out, nullptr) << bits;
        EXPECT_EQ(DibHeader(out).biBitCount, bits);
        const BYTE* row = DibRows(out);
        for (int x = 0; x < 11; ++x) {
            int want = x < 8 ? (0xA5 >> (7 - x)) & 1 : 1;
            // At depth 4 the even pixel is the high nibble. At depth 24 the index is gone, so a
            // set pixel is recognised by its blue byte, the 10 stored in table entry 1.
            int got = bits == 4 ? ((x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4) : bits == 8 ? row[x] : row[3 * x] == 10;
            EXPECT_EQ(got, want) << bits << " " << x;
        }
        LocalFree(out);
    }
    PackedDib four = PromoteDibDepth(one, 4);
    // Promotion gives null unless the new depth is greater than the old one: 4 to 4, 24 to 24 and
    // 1 to 2 are refused.
    EXPECT_EQ(PromoteDibDepth(four, 4), nullptr);
    PackedDib rgb = Create24BitDib(2, 2);
    EXPECT_EQ(PromoteDibDepth(rgb, 24), nullptr);
    EXPECT_EQ(PromoteDibDepth(one, 2), nullptr);
    LocalFree(four);
    LocalFree(rgb);
    LocalFree(one);
}

TEST(PackedDib, FindNearestPaletteIndex)
{
    PackedDib dib = CreateDib(16, 1, 1);
    ASSERT_NE(dib, nullptr);
    std::memcpy(DibColorTable(dib), GetDefaultPalette(16), 64);
    // A match comes back as the entry number in both nibbles: 12 * 17 is 204, or 0xCC. The
    // distance is the sum of the channel differences, and beyond 30 the colour itself is returned
    // instead of an index.
    EXPECT_EQ(FindNearestPaletteIndex(dib, RGB(255, 0, 0)), 12u * 17);
    EXPECT_EQ(FindNearestPaletteIndex(dib, RGB(255, 20, 10)), 12u * 17);   // distance 30
    EXPECT_EQ(FindNearestPaletteIndex(dib, RGB(255, 21, 10)), RGB(255, 21, 10));  // distance 31
    LocalFree(dib);
}

TEST(PackedDib, AllocationFailureGivesNull)
{
    // The failure setting outlives this test, so it has to go back to -1 before other tests
    // allocate.
    SetLocalAllocFailAfter(0);
    EXPECT_EQ(CreateDib(256, 10, 10), nullptr);
    EXPECT_EQ(Create24BitDib(10, 10), nullptr);
    SetLocalAllocFailAfter(-1);
}

TEST(PackedDib, PaletteMapsSendPaletteColoursToThemselves)
{
    for (int colours : {16, 256}) {
        BYTE* map = LoadPaletteMap(colours);
        ASSERT_NE(map, nullptr);
        const DibRgbQuad* pal = GetDefaultPalette(colours);
        // The map holds 32768 two-byte indices, one for each 15-bit colour, so the palette copy
        // starts at byte 65536.
        EXPECT_EQ(std::memcmp(map + 65536, pal, 4u * colours), 0);
        for (int i = 0; i < colours; ++i) {
            auto cell = [](const DibRgbQuad& q) { return (q.red >> 3) << 10 | (q.green >> 3) << 5 | (q.blue >> 3); };
            WORD index = LoadU16(map + 2 * cell(pal[i]));
            ASSERT_LT(index, colours);
            // Entries that share a 15-bit cell ((254,254,254) and white) share its index.
            EXPECT_EQ(cell(pal[index]), cell(pal[i])) << colours << " entry " << i;
        }
        EXPECT_EQ(LoadU16(map + 2 * 32767), colours - 1);  // white is the last entry
        // The map is released with the C library's free, unlike the DIBs, which go back through
        // LocalFree.
        std::free(map);
    }
}
