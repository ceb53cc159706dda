/*
 * Checks how paragraph entries are packed into 512-byte pages, with file positions and offset
 * bytes growing from the front and property blocks growing down from the end. Entries go into a
 * list shared by the builders. CountFit starts at the index in next, moves it past the last entry
 * that fits and returns the byte totals that LayOut then takes. LayOut starts from m_filePosition
 * and leaves it at the end of the placed text, so a following page can continue there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "filters/word/KVWordFkpBuilder.h"
#include "filters/word/KVWordPropRecord.h"
#include "platform/base/ByteIO.h"

namespace {

// The first byte of a block counts the bytes after it, so the vector is one longer than
// blockLength: 93 gives 94 bytes. Zero leaves the block empty, and lengths above 255 would not fit
// the count byte.
void AddEntry(KVWordPropRecordArray& list, WORD identifier, LONG chars, int blockLength)
{
    auto record = std::make_unique<KVWordPropRecord>();
    record->identifier = identifier;
    record->value = chars;
    if (blockLength > 0) {
        record->block.assign(static_cast<size_t>(blockLength) + 1, 0xAB);
        record->block[0] = static_cast<BYTE>(blockLength);
    }
    list.push_back(std::move(record));
}

} // namespace

TEST(AddParagraphEntry, FirstEntryOfAnIdentifierGetsItsDefaultBlock)
{
    struct Case {
        BYTE kind;
        WORD identifier;
        std::vector<BYTE> block;
    };
    KVWordPropRecordArray list;
    // The order matters because the cases share one list: the last one repeats 0xFF02 and so gets
    // an empty block, while {0} is a block that holds only its zero count.
    for (const auto& c : std::initializer_list<Case>{{4, 0xFF02, {4, 3, 1, 5, 10}},
                                                     {5, 0xFF03, {2, 3, 1}},
                                                     {7, 0xFF05, {2, 1, 1}},
                                                     {8, 0xFF06, {2, 1, 1}},
                                                     {2, 0xFF00, {0}},
                                                     {4, 0xFF02, {}}}) {
        const KVWordPropRecord& entry = AddParagraphEntry(list, c.kind, 3);
        EXPECT_EQ(entry.identifier, c.identifier) << int(c.kind);
        EXPECT_EQ(entry.value, 3);
        EXPECT_EQ(entry.block, c.block) << int(c.kind);
    }
    EXPECT_EQ(list.size(), 6u);
    list[0]->Clear();
    EXPECT_EQ(list[0]->identifier, 0);
    EXPECT_TRUE(list[0]->block.empty());
}

TEST(KVWordEntryFkpBuilder, LastEntryStaysAtExactly511AndGoesBackAbove)
{
    // Four entries of 100 bytes each (5 + block 94 + 1 distinct), then one whose block brings
    // the page to 511 or 512, then one more that never fits.
    struct Case {
        int lastBlock;
        int placed, pageBytes, blockBytes;
    };
    // With a last block of 100, five entries take 5 * 5 + 477 = 502 bytes; 5 for the distinct
    // blocks and 4 for the closing position make exactly 511. One byte more gives 512, and the
    // fifth entry is taken back out of both totals.
    for (auto [lastBlock, placed, pageBytes, blockBytes] :
         std::initializer_list<Case>{{100, 5, 502, 477}, {101, 4, 396, 376}}) {
        KVWordPropRecordArray list;
        for (WORD id = 1; id <= 4; ++id)
            AddEntry(list, id, 1, 93);
        AddEntry(list, 5, 1, lastBlock);
        // In the second case this small entry would still fit after the fourth, but counting stops
        // at the first entry that does not, which keeps the entries in text order.
        AddEntry(list, 6, 1, 1);
        KVWordEntryFkpBuilder builder(list);
        int next = 0, page = 0, block = 0;
        builder.CountFit(next, page, block);
        EXPECT_EQ(next, placed) << lastBlock;
        EXPECT_EQ(builder.EntryCount(), placed) << lastBlock;
        EXPECT_EQ(page, pageBytes) << lastBlock;
        EXPECT_EQ(block, blockBytes) << lastBlock;
    }
}

TEST(KVWordEntryFkpBuilder, SameIdentifierSharesOneBlock)
{
    KVWordPropRecordArray list;
    AddParagraphEntry(list, 4, 3); // 0xFF02 with its block
    AddParagraphEntry(list, 4, 2); // same identifier: no block of its own
    AddParagraphEntry(list, 5, 7); // 0xFF03
    KVWordEntryFkpBuilder builder(list);
    builder.m_filePosition = 2048;
    int next = 0, page = 0, block = 0;
    builder.CountFit(next, page, block);
    EXPECT_EQ(next, 3);
    EXPECT_EQ(page, 10 + 5 + 8);
    EXPECT_EQ(block, 8);

    builder.LayOut(page, block);
    // Each character takes two bytes, so 3, 2 and 7 characters advance the position by 6, 4 and
    // 14. The fourth value closes the last entry.
    EXPECT_EQ(builder.m_fc, (std::vector<LONG>{2048, 2054, 2058, 2072}));
    EXPECT_EQ(builder.m_filePosition, 2072);
    // Offsets count 2-byte words, so a block must start at an even address. The 5-byte block fills
    // 506 to 510 (253 * 2 = 506); the 3-byte one would start at 503, so one pad byte moves it to
    // 502 (251 * 2).
    EXPECT_EQ(builder.m_offsets, (std::vector<BYTE>{253, 253, 251}));
    EXPECT_EQ(builder.m_shared, (std::vector<BYTE>{0, 1, 0}));
    EXPECT_EQ(builder.m_pad, (std::vector<BYTE>{0, 0, 1}));

    const auto& image = builder.Page();
    EXPECT_EQ(LoadU32(image.data()), 2048u);
    EXPECT_EQ(LoadU32(image.data() + 12), 2072u);
    // Four positions of 4 bytes come first, so the offset bytes start at 16.
    EXPECT_EQ(image[16], 253);
    EXPECT_EQ(image[18], 251);
    EXPECT_EQ(std::vector<BYTE>(image.begin() + 502, image.begin() + 512),
              (std::vector<BYTE>{2, 3, 1, 0, 4, 3, 1, 5, 10, 3}));
}

TEST(KVWordEntryFkpBuilder, EntryOnALaterPageBorrowsTheFirstBlockOfItsIdentifier)
{
    KVWordPropRecordArray list;
    AddParagraphEntry(list, 4, 1);
    AddParagraphEntry(list, 4, 1);
    KVWordEntryFkpBuilder builder(list);
    // Starting at 1 acts as a second page whose first entry has no block of its own.
    int next = 1, page = 0, block = 0;
    builder.CountFit(next, page, block);
    EXPECT_EQ(next, 2);
    EXPECT_EQ(page, 10);
    // CountFit writes the borrowed block into the list entry itself, so the list is changed by
    // counting.
    EXPECT_EQ(list[1]->block, (std::vector<BYTE>{4, 3, 1, 5, 10}));
    builder.LayOut(page, block);
    EXPECT_EQ(builder.Page()[511], 1);
    EXPECT_EQ(builder.m_offsets[0], 253);
}

TEST(KVWordEntryFkpBuilder, EntriesWithoutPropertiesTakeNoBlock)
{
    KVWordPropRecordArray list;
    AddParagraphEntry(list, 2, 4); // an identifier without default properties: length 0
    AddParagraphEntry(list, 3, 4);
    KVWordEntryFkpBuilder builder(list);
    int next = 0, page = 0, block = 0;
    builder.CountFit(next, page, block);
    EXPECT_EQ(page, 10);
    EXPECT_EQ(block, 0);
    builder.LayOut(page, block);
    // Offset 0 means no block, even for an entry whose block holds a zero count.
    EXPECT_EQ(builder.m_offsets, (std::vector<BYTE>{0, 0}));
    EXPECT_EQ(builder.Page()[510], 0);
}

TEST(KVWordEntryFkpBuilder, ALongListFillsPagesThatHoldEveryEntryOnce)
{
    KVWordPropRecordArray list;
    for (int i = 0; i < 700; ++i)
        AddEntry(list, static_cast<WORD>(i % 37), 1, i % 37 == 0 ? 0 : 1 + i % 9);
    int next = 0;
    int pages = 0;
    LONG position = 1024;
    while (next < static_cast<int>(list.size())) {
        KVWordEntryFkpBuilder builder(list);
        builder.m_filePosition = position;
        int page = 0, block = 0;
        const int first = next;
        builder.CountFit(next, page, block);
        // Without progress here the loop would never end.
        ASSERT_GT(next, first);
        builder.LayOut(page, block);
        ASSERT_EQ(builder.EntryCount(), next - first);
        // The blocks sit above the FCs and offset bytes.
        const auto& image = builder.Page();
        const int n = builder.EntryCount();
        for (int j = 0; j < n; ++j) {
            const int at = 2 * builder.m_offsets[static_cast<size_t>(j)];
            if (at != 0) {
                // n + 1 positions of 4 bytes and n offset bytes take 5 * n + 4 bytes.
                EXPECT_GE(at, 5 * n + 4);
            }
        }
        EXPECT_EQ(image[511], n);
        position = builder.m_filePosition;
        ++pages;
    }
    // 700 entries of one character each advance the position by 1400 bytes, so a skipped or
    // repeated entry would show here.
    EXPECT_EQ(position, 1024 + 2 * 700);
    EXPECT_GT(pages, 1);
}
