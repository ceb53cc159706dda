/*
 * Reads the leading records of an older document from the archive and computes the column and row
 * positions of a form. The readers advance the same archive, so they must be called in the order
 * in which the stream holds the records. Counts inside a record are checked against the size of
 * its tail before a holder is built, and a mismatch ends the read with an exception. The position
 * computation works on a body in memory and leaves counts and tail in the same agreement that the
 * form reader demands.
 */
#include "legacy/LegacyContents.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "docmodel/DocFileLayout.h"
#include "docmodel/KVRecordInfo.h"
#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

namespace legacy_contents {
namespace {
// A record the older reader cannot read ends the conversion without a message of its own.
KVRecordPtr ReadTagged(CArchive& ar, DWORD tag, DWORD bodySize)
{
    return ReadRecordOrFail(ar, tag, bodySize, 0);
}

std::unique_ptr<KVConvRecordHolder> HolderOf(const KVRecordInfo& record, DWORD tag, DWORD bodySize,
                                             KVConvRecordHolder::ExtraRule rule = {})
{
    auto holder = std::make_unique<KVConvRecordHolder>(tag, bodySize, std::move(rule));
    // A body longer than the expected size is kept whole.
    holder->SetBody(record.body, std::max(record.bodySize, bodySize));
    if (record.extra && record.extraSize)
        holder->SetExtra(std::vector<BYTE>(record.extra, record.extra + record.extraSize));
    return holder;
}

size_t ExtraSizeOf(const KVRecordInfo& record) { return record.extra ? record.extraSize : 0; }

LONG Clamp32(long long value)
{
    return static_cast<LONG>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

LONG GetI32(const BYTE* body, size_t offset) { return static_cast<LONG>(LoadU32(body + offset)); }
void PutI32(BYTE* body, size_t offset, long long value)
{
    // Results are computed in 64 bits and limited here, so an extreme value stops at the LONG
    // range instead of wrapping.
    StoreU32(body + offset, static_cast<DWORD>(Clamp32(value)));
}
}  // namespace

void ReadHeader(CArchive& ar)
{
    BYTE header[docfile::kHeaderSize] = {};
    if (ar.Read(header, docfile::kHeaderSize) < docfile::kHeaderSize)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    const int version = DetectDocVersion(header);
    if (version != docfile::kVersion500 && version != docfile::kVersion600)
        AfxThrowUserException();
}

std::vector<BYTE> ReadDocRecord(CArchive& ar)
{
    KVRecordPtr record = ReadTagged(ar, kDocRecordTag, kDocRecordSize);
    // Only the fixed size is copied; bytes of a longer body are left out.
    return std::vector<BYTE>(record->body, record->body + kDocRecordSize);
}

std::unique_ptr<KVConvRecordHolder> ReadFormInfo(CArchive& ar)
{
    KVRecordPtr record = ReadTagged(ar, kFormInfoTag, kFormInfoSize);
    // Each position takes four bytes: counts of 2 and 3 require a tail of exactly 20.
    const size_t positions = static_cast<size_t>(LoadU16(record->body + 64)) + LoadU16(record->body + 66);
    if (positions * 4 != ExtraSizeOf(*record))
        AfxThrowUserException();
    return HolderOf(*record, kFormInfoTag, kFormInfoSize, extra_rule::U16SumTimes(64, 66, 4));
}

AttachList ReadAttachList(CArchive& ar)
{
    AttachList list;
    KVRecordPtr header = ReadTagged(ar, kAttachListTag, 4);
    list.header = HolderOf(*header, kAttachListTag, 4);
    const WORD count = LoadU16(list.header->BodyIfAny());
    for (WORD i = 0; i < count; ++i) {
        KVRecordPtr item = ReadTagged(ar, kAttachItemTag, 12);
        const size_t texts = static_cast<size_t>(LoadU16(item->body + 8)) + LoadU16(item->body + 10);
        if (texts != ExtraSizeOf(*item))
            AfxThrowUserException();
        list.items.push_back(HolderOf(*item, kAttachItemTag, 12, extra_rule::U16SumTimes(8, 10, 1)));
    }
    return list;
}

int ReadPageCount(CArchive& ar)
{
    KVRecordPtr record = ReadTagged(ar, kPageCountTag, 4);
    // Read as signed, so a value with the top bit set is refused as negative.
    const LONG count = static_cast<LONG>(LoadU32(record->body));
    if (count < 0)
        AfxThrowUserException();
    return count;
}

// Takes the size, margins, table counts and flags from the body, writes cell sizes and position
// counts back to it, and refills the tail with column positions followed by row positions. The
// previous tail is discarded in every case.
void ComputeFormPositions(BYTE* body, std::vector<BYTE>& tail)
{
    const long long columns = LoadU16(body + 24);
    const long long rows = LoadU16(body + 26);
    tail.clear();
    // Position counts are u16: a table that cannot be counted gets none, like an empty one.
    if (columns == 0 || rows == 0 || columns >= 0xFFFF || rows >= 0xFFFF) {
        // A table of n cells needs n + 1 positions, so 0xFFFE is the largest count that fits. The
        // cell sizes at 48 to 56 are not touched here.
        StoreU16(body + 64, 0);
        StoreU16(body + 66, 0);
        return;
    }
    const long long width = GetI32(body, 0);
    const long long height = GetI32(body, 4);
    long long left = GetI32(body, 8), top = GetI32(body, 12), right = GetI32(body, 16),
              bottom = GetI32(body, 20);
    // Margins that leave less than a third are both reset to a third, in the body too. Width 300
    // with margins 150 and 100 leaves 50, so each becomes 100.
    if (width - left - right < width / 3) {
        left = right = width / 3;
        PutI32(body, 8, left);
        PutI32(body, 16, right);
    }
    if (height - top - bottom < height / 3) {
        top = bottom = height / 3;
        PutI32(body, 12, top);
        PutI32(body, 20, bottom);
    }
    long long usableWidth = width - left - right;
    long long usableHeight = height - top - bottom;
    const BYTE flags = body[30];
    if (flags & 0x02)
        usableHeight -= GetI32(body, 60);
    // At least one unit remains to divide, even when the deduction above uses up the height, so
    // positions never run backwards.
    usableWidth = std::max(usableWidth, 1LL);
    usableHeight = std::max(usableHeight, 1LL);

    std::vector<long long> columnPositions{0};
    if (columns == 1) {
        PutI32(body, 48, usableWidth);
        columnPositions.push_back(usableWidth);
    } else {
        // The remainder goes out one unit at a time to the first columns, so the last position
        // equals the usable width: 100 over 3 columns gives 0, 34, 67, 100.
        const long long cell = usableWidth / columns;
        const long long extra = usableWidth % columns;
        PutI32(body, 48, cell);
        long long at = 0;
        for (long long i = 0; i < columns; ++i)
            columnPositions.push_back(at += cell + (i < extra ? 1 : 0));
    }

    std::vector<long long> rowPositions;
    const long long gapPercent = body[29];
    long long rowHeight = 0, gap = 0;
    // A single row fills the height, and the gap setting is ignored.
    if (rows == 1) {
        rowHeight = usableHeight;
        rowPositions = {0, usableHeight};
    } else if ((flags & 0x08) && gapPercent != 0) {
        // The height is shared by the rows and rows + 1 gaps, each gap a percentage of a row. With
        // height 1000, 3 rows and 10 percent, a row is 100000 / 340 = 294 and the gap 29; the
        // remainder of 31 modulo 3 adds one unit to the first step, giving 29, 353, 676, 999.
        rowHeight = usableHeight * 100 / (gapPercent * (rows + 1) + rows * 100);
        gap = gapPercent * rowHeight / 100;
        const long long extra = std::max(0LL, usableHeight - rows * (gap + rowHeight)) % rows;
        long long at = gap;
        rowPositions.push_back(at);
        for (long long i = 0; i < rows; ++i)
            rowPositions.push_back(at += gap + rowHeight + (i < extra ? 1 : 0));
    } else {
        rowHeight = usableHeight / rows;
        const long long extra = usableHeight % rows;
        long long at = 0;
        rowPositions.push_back(at);
        for (long long i = 0; i < rows; ++i)
            rowPositions.push_back(at += rowHeight + (i < extra ? 1 : 0));
    }
    // This is the base height, without the extra unit that the first rows may get.
    PutI32(body, 52, rowHeight);
    PutI32(body, 56, gap);

    StoreU16(body + 64, static_cast<WORD>(columnPositions.size()));
    StoreU16(body + 66, static_cast<WORD>(rowPositions.size()));
    tail.reserve((columnPositions.size() + rowPositions.size()) * 4);
    // Columns must come first, as the two counts are the only division of the tail. The shifts
    // write the low byte first on any host.
    for (const auto* table : {&columnPositions, &rowPositions})
        for (long long position : *table)
            for (int i = 0; i < 4; ++i)
                tail.push_back(static_cast<BYTE>((static_cast<DWORD>(Clamp32(position)) >> (8 * i)) & 0xFF));
}
}  // namespace legacy_contents
