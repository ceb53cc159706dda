/*
 * Turns tagged records of an older document into holders or plain byte blocks, checking each tail
 * before it is handed on. The holder readers share one path: read the record, copy its body into a
 * holder, put body and tail to a check, then attach the tail. The rule builders make the size
 * functions that this check compares with the stored tail.
 */
#include "legacy/LegacyRecordReader.h"

#include <algorithm>

#include "docmodel/KVRecordInfo.h"
#include "docmodel/KVRecordScope.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

namespace {
// A record the older reader cannot read ends the conversion without a message of its own.
KVRecordPtr ReadTagged(CArchive& ar, DWORD tag, DWORD bodySize)
{
    return ReadRecordOrFail(ar, tag, bodySize, 0);
}
}  // namespace

std::unique_ptr<KVConvRecordHolder> ReadLegacyHolderChecked(CArchive& ar, DWORD tag, DWORD bodySize,
                                                            const TailCheck& tailFits)
{
    KVRecordPtr record = ReadTagged(ar, tag, bodySize);
    const size_t stored = record->extra ? record->extraSize : 0;
    auto holder = std::make_unique<KVConvRecordHolder>(tag, bodySize);
    // The body goes in before the check, because the check reads its lengths from the holder's
    // copy.
    holder->SetBody(record->body, std::max(record->bodySize, bodySize));
    std::vector<BYTE> tail(record->extra, record->extra + stored);
    if (!tailFits(holder->BodyIfAny(), tail))
        AfxThrowUserException();
    if (stored)
        holder->SetExtra(std::move(tail));
    return holder;
}

std::unique_ptr<KVConvRecordHolder> ReadLegacyHolder(CArchive& ar, DWORD tag, DWORD bodySize,
                                                     KVConvRecordHolder::ExtraRule tailRule)
{
    return ReadLegacyHolderChecked(ar, tag, bodySize, [&](const BYTE* body, const std::vector<BYTE>& tail) {
        // Without a rule the expected size is 0, so a record with any tail is refused.
        return (tailRule ? tailRule(body) : 0) == tail.size();
    });
}

std::vector<BYTE> ReadLegacyBlock(CArchive& ar, DWORD tag)
{
    KVRecordPtr record = ReadTagged(ar, tag, 0);
    if (record->extra && record->extraSize)
        AfxThrowUserException();
    return std::vector<BYTE>(record->body, record->body + record->bodySize);
}

KVConvRecordHolder::ExtraRule U16Lengths(std::initializer_list<size_t> offsets, size_t unit)
{
    // Copied because the returned function outlives the initializer list's own array.
    std::vector<size_t> at(offsets);
    return [at, unit](const BYTE* body) {
        size_t sum = 0;
        for (size_t offset : at)
            sum += LoadU16(body + offset);
        return sum * unit;
    };
}

KVConvRecordHolder::ExtraRule U32Lengths(std::initializer_list<size_t> offsets, size_t unit)
{
    std::vector<size_t> at(offsets);
    return [at, unit](const BYTE* body) {
        // Summed in 64 bits: lengths 0xFFFFFFFF and 2 would wrap to 1 in 32 bits and match a
        // one-byte tail.
        uint64_t sum = 0;
        for (size_t offset : at)
            sum += LoadU32(body + offset);
        return static_cast<size_t>(sum * unit);
    };
}

size_t LengthListSize(const std::vector<BYTE>& tail, size_t count, size_t lengthUnit)
{
    if (static_cast<uint64_t>(count) * 2 > tail.size())
        return static_cast<size_t>(-1);
    // With two lengths 3 and 5 and a unit of 2, the size is 4 + 6 + 10 = 20 bytes.
    uint64_t size = static_cast<uint64_t>(count) * 2;
    for (size_t i = 0; i < count; ++i)
        size += static_cast<uint64_t>(LoadU16(tail.data() + 2 * i)) * lengthUnit;
    return static_cast<size_t>(size);
}

void SkipLegacyRecord(CArchive& ar, DWORD tag)
{
    ReadTagged(ar, tag, 0);
}

bool NextLegacyRecordIs(CArchive& ar, DWORD tag)
{
    BYTE head[4] = {};
    // Fewer than four bytes left count as no match.
    return ar.Peek(head, sizeof head) == sizeof head && LoadU32(head) == tag;
}
