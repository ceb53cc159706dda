// The grid object of a flat file is not converted: it is read only to get past it, and what
// decides its size is every count and length in it.
#include <array>
#include <vector>

#include "legacy/KVFlatDoc.h"
#include "platform/base/Exceptions.h"

namespace {
// The highest field read from this record is the second length of block 2, at 2236 + 588, so its
// two bytes still lie inside the 2836.
constexpr size_t kGridRecordSize = 2836;
// The blocks are 594 bytes apart in the record, with block 3 lying before block 2. Both tables are
// indexed by block number, not by position.
constexpr size_t kBlockOffsets[4] = {454, 1048, 2236, 1642};  // blocks 0, 1, 2, 3
constexpr size_t kBlockSwitches[4] = {418, 420, 424, 422};

// A count of the grid record: zero or negative reads nothing.
uint64_t Count(const std::vector<BYTE>& grid, size_t at)
{
    // The signed reading matters: a stored 0xFFFF becomes -1 and so counts as 0, not as 65535
    // columns or rows.
    const SHORT value = static_cast<SHORT>(LoadU16(grid.data() + at));
    return value > 0 ? static_cast<uint64_t>(value) : 0;
}

std::vector<BYTE> ReadBlock(KVCompressedFile& file, size_t size)
{
    std::vector<BYTE> block(size);
    file.ReadExactly(block.data(), static_cast<UINT>(size));
    return block;
}

// The u16 lengths at the start of count entries of entrySize bytes each, read one entry at a time.
std::vector<WORD> ReadLabelLengths(KVCompressedFile& file, uint64_t count)
{
    // The list grows as entries are read and is not sized from count, which is a product of two
    // values of the file.
    std::vector<WORD> lengths;
    BYTE entry[240];
    for (uint64_t i = 0; i < count; ++i) {
        file.ReadExactly(entry, sizeof entry);
        lengths.push_back(LoadU16(entry));
    }
    return lengths;
}

// Bytes that follow the cell table for a sub type. Sub type 0 has both parts, 144 bytes; one that
// is not listed has none.
uint64_t SubTypeBlocks(SHORT subType)
{
    switch (subType) {
    case 0: case 10: case 12: return 12 + 132;
    case 1: case 11: return 12;
    case 2: case 4: case 6: case 8: case 22: return 132;
    case 13: return 132 + 22;
    case 14: return 22;
    case 15: return 24;
    case 17: return 6;
    case 18: return 10;
    case 19: return 4;
    default: return 0;
    }
}

// Bytes that precede the variable texts of a block. Block 3 is handled by the default case.
uint64_t BlockFixedPart(int block, SHORT subType)
{
    switch (block) {
    case 0: return subType >= 16 && subType <= 19 ? 0 : 8;
    case 1: return subType == 21 || subType == 22 ? 28 : 22;
    case 2: return subType == 0 || subType == 1 || subType == 20 ? 22 : 0;
    default: return subType == 0 ? 8 : 0;
    }
}

// The block has to be read, not skipped, because its first two bytes give the length of the text
// behind it. The size must be at least 2.
void SkipTextBlock(KVCompressedFile& file, size_t size)
{
    const std::vector<BYTE> block = ReadBlock(file, size);
    file.Skip(LoadU16(block.data()));
}
}  // namespace

// Runs through the stream strictly in stored order. One wrong size shifts the reads after it, so
// steps can't be reordered.
void ReadFlatGridObject(KVFlatDoc& doc)
{
    KVCompressedFile& file = doc.m_file;
    const std::vector<BYTE> grid = ReadBlock(file, kGridRecordSize);
    const SHORT subType = static_cast<SHORT>(LoadU16(grid.data() + 32));
    const uint64_t columns = Count(grid, 380), rows = Count(grid, 382);
    const uint64_t columnLines = Count(grid, 384), rowLines = Count(grid, 386);

    // Both counts can reach 32767, which makes about 8.6 billion bytes, so the product needs the
    // 64-bit counts.
    file.Skip(columns * rows * 8);
    file.Skip(SubTypeBlocks(subType));
    if (LoadU16(grid.data() + 416))
        SkipTextBlock(file, 258);
    if (LoadU16(grid.data() + 426))
        SkipTextBlock(file, 258);
    if (LoadU16(grid.data() + 428)) {
        file.Skip(260);
        uint64_t total = 0;
        BYTE length[2];
        for (uint64_t i = 0; i < rows; ++i) {
            file.ReadExactly(length, 2);
            total += LoadU16(length);
        }
        file.Skip(total);
    }
    // Both length tables come before the texts. The row table is read first, yet the column texts
    // are skipped first.
    const std::vector<WORD> rowLabels = ReadLabelLengths(file, rowLines * rows);
    const std::vector<WORD> columnLabels = ReadLabelLengths(file, columnLines * columns);
    for (WORD length : columnLabels)
        file.Skip(length);
    for (WORD length : rowLabels)
        file.Skip(length);
    // Ascending position in the grid record, hence 3 before 2.
    for (int block : {0, 1, 3, 2}) {
        const BYTE* stored = grid.data() + kBlockOffsets[block];
        file.Skip(BlockFixedPart(block, subType));
        // The length at 104 counts only when the block's switch is set; the one at 588 has no
        // switch.
        if (LoadU16(grid.data() + kBlockSwitches[block]))
            file.Skip(LoadU16(stored + 104));
        if (const WORD second = LoadU16(stored + 588))
            file.Skip(second);
    }
    for (uint64_t row = 0; row < rows; ++row) {
        const std::vector<BYTE> record = ReadBlock(file, 376);
        file.Skip(LoadU16(record.data() + 86));
        std::vector<WORD> texts;
        std::vector<BYTE> cell(268);
        for (uint64_t column = 0; column < columns; ++column) {
            file.ReadExactly(cell.data(), 268);
            // A cell has three text lengths, but the texts follow only after the last cell of the
            // row, so the lengths are collected first.
            for (size_t at : {0, 248, 250})
                texts.push_back(LoadU16(cell.data() + at));
        }
        for (WORD length : texts)
            file.Skip(length);
        file.Skip(columns * 146);
        const SHORT kind = static_cast<SHORT>(LoadU16(record.data()));
        if (kind == 0 || kind == 1)
            file.Skip(6);
        else if (kind == 27 || kind == 28)
            file.Skip(16);
    }
    const LONG trailing = static_cast<LONG>(LoadU32(grid.data() + 8));
    // Checked before the cast, which would turn -1 into a huge unsigned skip.
    if (trailing < 0)
        AfxThrowUserException();
    file.Skip(static_cast<uint64_t>(trailing));
}
