/*
 * Checks how ComputeFormPositions turns page size, margins, cell counts and flags into column and
 * row positions. FormBody packs each case into a 68-byte record, which is handed over with a tail
 * of stale bytes; counts and sizes are then read back from the same record and the positions from
 * the tail. A second test covers cell counts for which no positions are made.
 */
#include <gtest/gtest.h>

#include <vector>

#include "legacy/LegacyContents.h"
#include "platform/base/ByteIO.h"

namespace {
struct FormCase {
    const char* what;
    LONG width, height, left, top, right, bottom;
    WORD columns, rows;
    BYTE gapPercent, flags;
    LONG topBand;
    // One entry more than there are cells: four columns over 8003 twips give 0, 2001, 4002, 6003
    // and 8003.
    std::vector<LONG> columnPositions, rowPositions;
    LONG cellWidth, rowHeight, gap;
};

std::vector<BYTE> FormBody(const FormCase& c)
{
    // Bytes 48 to 59 and 64 to 67 stay zero here, as they receive the results.
    std::vector<BYTE> body(68, 0);
    const LONG values[] = {c.width, c.height, c.left, c.top, c.right, c.bottom};
    for (int i = 0; i < 6; ++i)
        StoreU32(body.data() + 4 * i, static_cast<DWORD>(values[i]));
    StoreU16(body.data() + 24, c.columns);
    StoreU16(body.data() + 26, c.rows);
    body[29] = c.gapPercent;
    body[30] = c.flags;
    StoreU32(body.data() + 60, static_cast<DWORD>(c.topBand));
    return body;
}
}  // namespace

TEST(FormPositions, TablesFollowTheUsableExtent)
{
    // A gap of 50 percent makes two rows share 10000 twips with three gaps: 10000 / 3.5 gives rows
    // of 2857 and gaps of 1428, so rows start at 1428 and 5713 and the last entry is 9998. Margins
    // of 4000 on a width of 9001 become 3000 each, which leaves 3001.
    const std::vector<FormCase> cases = {
        {"one column and one row", 10000, 20000, 1000, 1000, 1000, 1000, 1, 1, 0, 0, 0,
         {0, 8000}, {0, 18000}, 8000, 18000, 0},
        {"remainders widen the first cells", 10003, 12002, 1000, 1000, 1000, 1000, 4, 4, 0, 0, 0,
         {0, 2001, 4002, 6003, 8003}, {0, 2501, 5002, 7502, 10002}, 2000, 2500, 0},
        {"margins beyond two thirds become a third", 9001, 9000, 4000, 4000, 4000, 4000, 2, 1, 0, 0, 0,
         {0, 1501, 3001}, {0, 3000}, 1500, 3000, 0},
        {"rows separated by gaps", 10000, 12000, 1000, 1000, 1000, 1000, 1, 2, 50, 0x08, 0,
         {0, 8000}, {1428, 5713, 9998}, 8000, 2857, 1428},
        {"the top band is taken off", 10000, 12000, 1000, 1000, 1000, 1000, 1, 1, 0, 0x02, 4000,
         {0, 8000}, {0, 6000}, 8000, 6000, 0},
        {"a band larger than the page leaves one twip", 10000, 12000, 1000, 1000, 1000, 1000, 1, 1, 0,
         0x02, 50000, {0, 8000}, {0, 1}, 8000, 1, 0},
    };
    for (const FormCase& c : cases) {
        std::vector<BYTE> body = FormBody(c);
        std::vector<BYTE> tail = {9, 9, 9};
        legacy_contents::ComputeFormPositions(body.data(), tail);
        ASSERT_EQ(LoadU16(body.data() + 64), c.columnPositions.size()) << c.what;
        ASSERT_EQ(LoadU16(body.data() + 66), c.rowPositions.size()) << c.what;
        // Four bytes for each position, columns before rows, and nothing left of the old tail.
        ASSERT_EQ(tail.size(), 4 * (c.columnPositions.size() + c.rowPositions.size())) << c.what;
        std::vector<LONG> positions;
        for (size_t i = 0; i < tail.size(); i += 4)
            positions.push_back(static_cast<LONG>(LoadU32(tail.data() + i)));
        std::vector<LONG> expected = c.columnPositions;
        expected.insert(expected.end(), c.rowPositions.begin(), c.rowPositions.end());
        EXPECT_EQ(positions, expected) << c.what;
        EXPECT_EQ(static_cast<LONG>(LoadU32(body.data() + 48)), c.cellWidth) << c.what;
        EXPECT_EQ(static_cast<LONG>(LoadU32(body.data() + 52)), c.rowHeight) << c.what;
        EXPECT_EQ(static_cast<LONG>(LoadU32(body.data() + 56)), c.gap) << c.what;
    }
}

TEST(FormPositions, FormsWithoutCellsOrWithUncountableCellsGetNoTables)
{
    // 0xFFFF cells would need 65536 positions, one more than a 16-bit count can hold.
    for (auto [columns, rows] : std::initializer_list<std::pair<WORD, WORD>>{{0, 10}, {10, 0}, {0xFFFF, 1}, {1, 0xFFFF}}) {
        FormCase c{"", 10000, 12000, 1000, 1000, 1000, 1000, columns, rows, 0, 0, 0, {}, {}, 0, 0, 0};
        std::vector<BYTE> body = FormBody(c);
        // A stale count, which has to come back as 0.
        StoreU16(body.data() + 64, 7);
        std::vector<BYTE> tail = {1, 2, 3, 4};
        legacy_contents::ComputeFormPositions(body.data(), tail);
        EXPECT_EQ(LoadU16(body.data() + 64), 0) << columns << " " << rows;
        EXPECT_EQ(LoadU16(body.data() + 66), 0) << columns << " " << rows;
        EXPECT_TRUE(tail.empty());
    }
}
