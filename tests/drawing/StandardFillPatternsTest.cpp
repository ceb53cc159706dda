#include "drawing/StandardFillPatterns.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/ByteIO.h"

namespace {
// A pattern record as the Word converter keeps it: the rows from byte 48 on, one per 32-bit
// value, with the upper bytes of each value left as noise.
std::vector<BYTE> PatternRecord(const std::vector<BYTE>& rows)
{
    std::vector<BYTE> record(80, 0xCD);
    for (size_t i = 0; i < rows.size(); ++i)
        StoreU32(record.data() + 48 + 4 * i, 0xABCD1200u | rows[i]);
    return record;
}
}  // namespace

TEST(StandardFillPatterns, RecordsAreMatchedByTheirRowBytes)
{
    struct Case { std::vector<BYTE> rows; int expected; };
    const Case cases[] = {
        {{0xff, 0xff, 0xff, 0xf7, 0xff, 0xff, 0xff, 0x7f}, 0},
        {{0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55}, 6},
        {{0x72, 0xf3, 0x3f, 0x27, 0xe4, 0xfc, 0xcf, 0x4e}, 29},
        {{0xff, 0xef, 0xc7, 0x83, 0x01, 0x83, 0xc7, 0xef}, 47},
        {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, -1},
        {{0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x54}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindStandardFillIndex(PatternRecord(c.rows).data()), c.expected);
    EXPECT_EQ(FindStandardFillIndex(nullptr), -1);
}

TEST(StandardFillPatterns, EveryEntryFindsItself)
{
    for (int n = 0; n < kStandardFillCount; ++n) {
        const BYTE* rows = GetStandardFillRows(n);
        ASSERT_NE(rows, nullptr);
        const int found = FindStandardFillIndex(PatternRecord({rows, rows + 8}).data());
        // A later duplicate of an earlier entry would find the earlier one.
        EXPECT_EQ(found, n);
    }
    EXPECT_EQ(GetStandardFillRows(48), nullptr);
    EXPECT_EQ(GetStandardFillRows(-1), nullptr);
}

TEST(StandardFillPatterns, PatternDibIsAOneBitEightByEightBitmap)
{
    HLOCAL block = CreatePatternDib(0x000000, 0xFFFFFF, 40);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(LocalSize(block), 80u);
    const BYTE* p = static_cast<const BYTE*>(LocalLock(block));
    EXPECT_EQ(LoadU32(p), 40u);
    EXPECT_EQ(LoadU32(p + 4), 8u);
    EXPECT_EQ(LoadU32(p + 8), 8u);
    EXPECT_EQ(LoadU16(p + 12), 1);
    EXPECT_EQ(LoadU16(p + 14), 1);
    for (int i = 16; i < 40; ++i)
        EXPECT_EQ(p[i], 0) << i;
    EXPECT_EQ(LoadU32(p + 40), 0x00FFFFFFu);  // white
    EXPECT_EQ(LoadU32(p + 44), 0u);           // black
    const BYTE rows[8] = {0x66, 0x00, 0x99, 0x00, 0x66, 0x00, 0x99, 0x00};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(LoadU32(p + 48 + 4 * i), rows[i]) << i;
    LocalUnlock(block);
    LocalFree(block);

    EXPECT_EQ(CreatePatternDib(0, 0xFFFFFF, 48), nullptr);
    EXPECT_EQ(CreatePatternDib(0, 0xFFFFFF, -1), nullptr);
}

// The palette takes the brush's colours (stored blue, green, red): the back colour first, then
// the fore colour of the pattern's dots; a missing colour is white behind and black in front.
TEST(StandardFillPatterns, PatternDibTakesTheShapesColours)
{
    struct Case {
        COLORREF fore, back;
        DWORD entry0, entry1;
    };
    for (const Case& c : {Case{0x0000FF, 0x00FF00, 0x0000FF00u, 0x00FF0000u},
                          Case{0x123456, 0xABCDEF, 0x00EFCDABu, 0x00563412u},
                          Case{0xFFFFFFFF, 0xFFFFFFFF, 0x00FFFFFFu, 0u}}) {
        HLOCAL block = CreatePatternDib(c.fore, c.back, 5);
        ASSERT_NE(block, nullptr);
        const BYTE* p = static_cast<const BYTE*>(LocalLock(block));
        EXPECT_EQ(LoadU32(p + 40), c.entry0) << std::hex << c.fore;
        EXPECT_EQ(LoadU32(p + 44), c.entry1) << std::hex << c.back;
        LocalUnlock(block);
        LocalFree(block);
    }
}

TEST(StandardFillPatterns, PatternDibReportsAFailedAllocation)
{
    SetLocalAllocFailAfter(0);
    HLOCAL block = CreatePatternDib(0, 0xFFFFFF, 3);
    SetLocalAllocFailAfter(-1);
    EXPECT_EQ(block, nullptr);
}
