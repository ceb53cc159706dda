/*
 * Pins the framing of one stored record: a 12-byte head of tag, total size and extra size, then
 * the body, the extra block and a one-byte checksum. Written builds a record through WriteRecord
 * and returns the raw bytes, and WithRecord reads such bytes back with a descriptor whose tag and
 * size the caller presets. In between, a test may cut, flip or extend the bytes. Four outcomes are
 * kept apart: 1 for a good record, 0 for damaged contents, CUserException for a refused head, and
 * CArchiveException when the data ends in the head or at the checksum.
 */
#include "docmodel/KVRecordInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"

namespace {
// A record of `bodySize` bytes 1, 2, 3 ... and an extra block of the given bytes.
std::vector<BYTE> Written(DWORD tag, DWORD bodySize, std::vector<BYTE> extra = {})
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        KVRecordInfo* r = CreateRecord();
        r->tag = tag;
        r->bodySize = bodySize;
        // The blocks are handed to the record and not freed here; DestroyRecord below ends their
        // use.
        r->body = static_cast<BYTE*>(std::calloc(bodySize, 1));
        for (DWORD i = 0; i < bodySize; ++i)
            r->body[i] = static_cast<BYTE>(i + 1);
        if (!extra.empty()) {
            r->extraSize = static_cast<DWORD>(extra.size());
            r->extra = static_cast<BYTE*>(std::malloc(extra.size()));
            std::memcpy(r->extra, extra.data(), extra.size());
        }
        WriteRecord(ar, r);
        DestroyRecord(r);
        // CArchive buffers what is written, so it is closed and its scope ended before the file's
        // length is taken.
        ar.Close();
    }
    ULONGLONG length = file.GetLength();
    // Detach gives up the file's buffer, so the bytes are copied out and the buffer is freed here.
    BYTE* bytes = file.Detach();
    std::vector<BYTE> out(bytes, bytes + length);
    std::free(bytes);
    return out;
}

// Runs `read` over the bytes with a descriptor preset to (tag, bodySize).
template <typename Fn>
auto WithRecord(std::vector<BYTE> bytes, DWORD tag, DWORD bodySize, Fn read)
{
    // The file works on the memory of `bytes`, which is taken by value and so outlives the read.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    KVRecordInfo* r = CreateRecord();
    r->tag = tag;
    r->bodySize = bodySize;
    // Destroys the record on the way out even when `read` throws, as several tests expect it to.
    struct Guard {
        KVRecordInfo* r;
        ~Guard() { DestroyRecord(r); }
    } guard{r};
    return read(ar, r);
}

std::vector<BYTE> Head(DWORD tag, DWORD total, DWORD extra)
{
    ByteWriter w;
    w.U32(tag);
    w.U32(total);
    w.U32(extra);
    return w.Take();
}
}  // namespace

TEST(RecordFraming, LayoutAndChecksum)
{
    auto bytes = Written(0x11000000, 3, {0x10, 0x20});
    // The total, 5, counts body and extra together. The checksum is the low byte of the sum of
    // both: 1+2+3+0x10+0x20 = 0x36.
    const std::vector<BYTE> expected = {0x00, 0x00, 0x00, 0x11, 5, 0, 0, 0, 2, 0, 0, 0,
                                        1,    2,    3,    0x10, 0x20, 0x36};
    EXPECT_EQ(bytes, expected);
}

TEST(RecordFraming, ShorterStoredBodyReadsWithAZeroTail)
{
    auto bytes = Written(0x10000000, 20);
    WithRecord(bytes, 0x10000000, 32, [](CArchive& ar, KVRecordInfo* r) {
        EXPECT_EQ(ReadRecord(ar, r), 1);
        EXPECT_EQ(r->bodySize, 20u);
        EXPECT_EQ(r->body[19], 20);
        // bodySize drops to the 20 stored bytes, yet the block still has the 32 the caller asked
        // for, with the rest zero.
        for (int i = 20; i < 32; ++i)
            EXPECT_EQ(r->body[i], 0) << i;
        EXPECT_EQ(r->extra, nullptr);
        return 0;
    });
}

TEST(RecordFraming, LongerStoredBodyIsReadWhole)
{
    auto bytes = Written(0x10000000, 50);
    // A preset tag of 0 accepts the stored tag, whatever the caller expected to find.
    WithRecord(bytes, 0, 8, [](CArchive& ar, KVRecordInfo* r) {
        EXPECT_EQ(ReadRecord(ar, r), 1);
        EXPECT_EQ(r->bodySize, 50u);
        EXPECT_EQ(r->body[49], 50);
        return 0;
    });
}

TEST(RecordFraming, UnacceptableHeadsRaiseTheUserException)
{
    struct Case {
        std::vector<BYTE> bytes;
        DWORD expectedTag;
    };
    auto wrongTag = Written(0x11000000, 4);
    auto total5extra8 = Head(0x11000000, 5, 8);
    // Bytes are added after the head so that the refusal comes from its sizes (extra 8 above total
    // 5, or a total of 0) and not from the data running out.
    total5extra8.resize(40, 0);
    auto total0 = Head(0x11000000, 0, 0);
    total0.resize(40, 0);
    for (const auto& [bytes, expectedTag] :
         {Case{wrongTag, 0x12000000}, Case{total5extra8, 0}, Case{total0, 0}}) {
        EXPECT_THROW(WithRecord(bytes, expectedTag, 4,
                                [](CArchive& ar, KVRecordInfo* r) { return ReadRecord(ar, r); }),
                     CUserException);
    }
}

TEST(RecordFraming, DamagedOrIncompleteRecordsReadAsZero)
{
    auto good = Written(0x11000000, 10, {'a', 0, 'b', 0});
    struct Case {
        size_t flipAt;  // SIZE_MAX: no flip
        size_t cutTo;   // SIZE_MAX: no cut
    };
    // The body fills bytes 12 to 21 and the extra block 22 to 25. The flips hit the first and last
    // body bytes and one extra byte; the cuts leave 3 body bytes, or the whole body and 1 extra
    // byte.
    for (auto [flipAt, cutTo] : {Case{12, SIZE_MAX}, Case{21, SIZE_MAX}, Case{24, SIZE_MAX},
                                 Case{SIZE_MAX, 15}, Case{SIZE_MAX, 23}}) {
        auto bytes = good;
        if (flipAt != SIZE_MAX)
            bytes[flipAt] ^= 0x40;
        if (cutTo != SIZE_MAX)
            bytes.resize(cutTo);
        EXPECT_EQ(WithRecord(bytes, 0x11000000, 10,
                             [](CArchive& ar, KVRecordInfo* r) { return ReadRecord(ar, r); }),
                  0)
            << flipAt << " " << cutTo;
    }
}

TEST(RecordFraming, EndOfDataInTheHeadOrAtTheChecksumIsTheArchivesEndOfFile)
{
    auto good = Written(0x11000000, 10);
    // The record is 12 + 10 + 1 = 23 bytes, so a cut to 22 takes away just the checksum.
    for (size_t cut : {size_t(0), size_t(7), size_t(22)}) {
        auto bytes = good;
        bytes.resize(cut);
        try {
            WithRecord(bytes, 0, 10, [](CArchive& ar, KVRecordInfo* r) { return ReadRecord(ar, r); });
            ADD_FAILURE() << cut;
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        }
    }
}

TEST(RecordFraming, ByteCounterEqualsTheRecordSize)
{
    auto bytes = Written(0x10000000, 572);
    WithRecord(bytes, 0x10000000, 572, [](CArchive& ar, KVRecordInfo* r) {
        EXPECT_EQ(ReadRecord(ar, r), 1);
        // 12 bytes of head, 572 of body and 1 of checksum make 585.
        EXPECT_EQ(GetRecordByteCount(), 585u);
        return 0;
    });
}

TEST(RecordFraming, WritingAnEmptyBodyThrowsAndWritesNothing)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    KVRecordInfo* r = CreateRecord();
    r->tag = 0x11000000;
    EXPECT_THROW(WriteRecord(ar, r), CUserException);
    DestroyRecord(r);
    ar.Close();
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(RecordFraming, HugeClaimedSizesAreNotAllocatedBeforeTheBytesArrive)
{
    // The head claims almost 4 GB and 100 bytes follow. The read has to end with 0, not with a
    // failed allocation.
    auto bytes = Head(0x11000000, 0xF0000000u, 0);
    bytes.resize(bytes.size() + 100, 7);
    EXPECT_EQ(WithRecord(bytes, 0, 4, [](CArchive& ar, KVRecordInfo* r) { return ReadRecord(ar, r); }),
              0);
    // Here the body is 0xF0000004 - 0xF0000000 = 4 bytes and reads well, so the huge claim is met
    // only at the extra block.
    auto extra = Head(0x11000000, 0xF0000004u, 0xF0000000u);
    extra.resize(extra.size() + 100, 7);
    EXPECT_EQ(WithRecord(extra, 0, 4, [](CArchive& ar, KVRecordInfo* r) { return ReadRecord(ar, r); }),
              0);
}

TEST(RecordFraming, SkipExtraReturnsItsSizes)
{
    auto bytes = Written(0x11000000, 10, std::vector<BYTE>(5000, 1));
    bytes.push_back(0xEE);  // the next byte after the record
    WithRecord(bytes, 0x11000000, 10, [](CArchive& ar, KVRecordInfo* r) {
        // 12 + 10 + 1: the 5000 extra bytes are passed over and left out of the result, but the
        // archive still ends up behind the checksum, as the marker byte shows.
        EXPECT_EQ(ReadRecordSkipExtra(ar, r), 23u);
        EXPECT_EQ(r->extra, nullptr);
        BYTE next = 0;
        ar >> next;
        EXPECT_EQ(next, 0xEE);
        return 0;
    });
    auto cut = Written(0x11000000, 10);
    // Four of the ten body bytes remain, and the result is then the head's 12 bytes alone.
    cut.resize(16);
    EXPECT_EQ(WithRecord(cut, 0, 10, [](CArchive& ar, KVRecordInfo* r) { return ReadRecordSkipExtra(ar, r); }),
              12u);
}

TEST(RecordFraming, RandomBytesNeverMisbehave)
{
    std::vector<BYTE> bytes = Written(0x11000000, 40, {1, 2, 3});
    // Flips one bit at a time through head, body, extra and checksum. The result is not checked:
    // the read may return or throw a CException, but nothing else may escape.
    for (size_t i = 0; i < bytes.size() * 8; ++i) {
        auto damaged = bytes;
        damaged[i / 8] ^= static_cast<BYTE>(1u << (i % 8));
        try {
            WithRecord(damaged, 0, 40, [](CArchive& ar, KVRecordInfo* r) { return ReadRecord(ar, r); });
        } catch (const CException&) {
        }
    }
}
