#include "docmodel/KVRecordInfo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

namespace {
DWORD g_recordByteCount = 0;

// Blocks up to this size are allocated as soon as their size is known; larger ones only grow
// with the bytes that really arrive, so a damaged size cannot make us reserve gigabytes.
constexpr DWORD kTrustedBlock = 1u << 20;
constexpr DWORD kChunk = 64u << 10;

// Reads `stored` bytes into a new zero-filled block of max(stored, minimum) bytes. Returns
// nullptr when the data ends early (`ended` set) or memory is exhausted; `read` tells how many
// bytes came.
BYTE* ReadBlock(CArchive& ar, DWORD stored, DWORD minimum, DWORD& read, bool& ended)
{
    const DWORD size = std::max(stored, minimum);
    read = 0;
    ended = false;
    if (stored <= kTrustedBlock) {
        auto* block = static_cast<BYTE*>(std::calloc(size, 1));
        if (!block)
            return nullptr;
        read = ar.Read(block, stored);
        if (read < stored) {
            ended = true;
            std::free(block);
            return nullptr;
        }
        return block;
    }
    std::vector<BYTE> staged;
    try {
        while (read < stored) {
            DWORD want = std::min(kChunk, stored - read);
            staged.resize(read + want);
            DWORD got = ar.Read(staged.data() + read, want);
            read += got;
            if (got < want) {
                ended = true;
                return nullptr;
            }
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    auto* block = static_cast<BYTE*>(std::calloc(size, 1));
    if (block)
        std::memcpy(block, staged.data(), stored);
    return block;
}

// The head: tag, total, extra size. Returns the stored body size.
DWORD ReadHead(CArchive& ar, KVRecordInfo* record)
{
    const DWORD expectedTag = record->tag;
    DWORD tag = 0, total = 0, extra = 0;
    ar >> tag >> total >> extra;
    record->tag = tag;
    record->extraSize = extra;
    if (total == 0 || total < extra)
        AfxThrowUserException();
    record->bodySize = total - extra;
    if (expectedTag != 0 && expectedTag != tag)
        AfxThrowUserException();
    return total - extra;
}
}  // namespace

KVRecordInfo* CreateRecord()
{
    void* memory = std::calloc(1, sizeof(KVRecordInfo));
    return memory ? new (memory) KVRecordInfo() : nullptr;
}

void DestroyRecord(KVRecordInfo* record)
{
    if (!record)
        return;
    // Free what is there: a record whose stored body was empty still owns the caller-sized block.
    std::free(record->body);
    std::free(record->extra);
    record->~KVRecordInfo();
    std::free(record);
}

BYTE RecordChecksum(const BYTE* body, DWORD bodySize, const BYTE* extra, DWORD extraSize)
{
    // Only the low byte of the sum is kept: it is summed in a byte, which wraps as the low byte
    // of a wider sum would, and which the compiler sums sixteen or more bytes at a time.
    BYTE sum = 0;
    for (DWORD i = 0; body && i < bodySize; ++i)
        sum = static_cast<BYTE>(sum + body[i]);
    for (DWORD i = 0; extra && i < extraSize; ++i)
        sum = static_cast<BYTE>(sum + extra[i]);
    return sum;
}

void WriteRecord(CArchive& ar, KVRecordInfo* record)
{
    if (!record || record->bodySize == 0 || !record->body)
        AfxThrowUserException();
    const DWORD extra = record->extra ? record->extraSize : 0;
    record->checksum = RecordChecksum(record->body, record->bodySize, record->extra, extra);
    ar << record->tag << static_cast<DWORD>(record->bodySize + extra) << extra;
    ar.Write(record->body, record->bodySize);
    if (extra)
        ar.Write(record->extra, extra);
    ar << record->checksum;
}

int ReadRecord(CArchive& ar, KVRecordInfo* record)
{
    if (!record)
        return 0;
    const DWORD callerSize = record->bodySize;
    g_recordByteCount = 0;
    const DWORD stored = ReadHead(ar, record);
    g_recordByteCount += kRecordHeadSize;
    if (std::max(callerSize, stored) == 0)
        return 0;
    DWORD read = 0;
    bool ended = false;
    record->body = ReadBlock(ar, stored, callerSize, read, ended);
    g_recordByteCount += read;
    if (!record->body)
        return 0;
    if (record->extraSize != 0) {
        record->extra = ReadBlock(ar, record->extraSize, 0, read, ended);
        g_recordByteCount += read;
        if (!record->extra)
            return 0;
    }
    const BYTE sum = RecordChecksum(record->body, stored, record->extra, record->extraSize);
    ar >> record->checksum;
    g_recordByteCount += 1;
    return sum == record->checksum ? 1 : 0;
}

int ReadRecordSkipBookmark(CArchive& ar, KVRecordInfo* record) { return ReadRecord(ar, record); }

DWORD ReadRecordSkipExtra(CArchive& ar, KVRecordInfo* record)
{
    if (!record)
        return 0;
    const DWORD callerSize = record->bodySize;
    const DWORD stored = ReadHead(ar, record);
    DWORD read = 0;
    bool ended = false;
    if (std::max(stored, callerSize) == 0)
        return 0;
    record->body = ReadBlock(ar, stored, callerSize, read, ended);
    if (!record->body)
        return ended ? kRecordHeadSize : 0;
    SkipRead(ar, record->extraSize);
    ar >> record->checksum;
    return stored + kRecordHeadSize + 1;
}

DWORD SkipRead(CArchive& ar, DWORD count)
{
    BYTE scratch[4096];
    DWORD left = count;
    while (left > 0) {
        DWORD step = std::min<DWORD>(left, sizeof scratch);
        DWORD got = ar.Read(scratch, step);
        left -= step;
        if (got < step)
            break;
    }
    return count;
}

DWORD GetRecordByteCount() { return g_recordByteCount; }
