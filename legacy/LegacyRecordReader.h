#pragma once
// Reading the records of an older document into holders. Every record is read with its tag
// preset; its tail must be exactly what its body announces, so that no later step trusts a
// length the bytes do not back.
#include <functional>
#include <memory>
#include <vector>

#include "legacy/KVConvRecordHolder.h"
#include "platform/base/Types.h"

class CArchive;

// A record of the tag with a body of bodySize bytes (a shorter stored body reads as zeros) and
// the tail that tailRule computes from that body (no rule: no tail). A record that cannot be
// read, or whose tail is not the announced size, raises the user exception.
std::unique_ptr<KVConvRecordHolder> ReadLegacyHolder(CArchive& ar, DWORD tag, DWORD bodySize,
                                                     KVConvRecordHolder::ExtraRule tailRule = {});

// The same for a tail that only its own content can check (a list of lengths and texts):
// tailFits(body, tail) decides; the holder keeps the tail with its stored length.
using TailCheck = std::function<bool(const BYTE* body, const std::vector<BYTE>& tail)>;
std::unique_ptr<KVConvRecordHolder> ReadLegacyHolderChecked(CArchive& ar, DWORD tag, DWORD bodySize,
                                                            const TailCheck& tailFits);

// A record of the tag whose body has no fixed size (a run of character nodes, a sound list):
// the body as stored; a tail is refused.
std::vector<BYTE> ReadLegacyBlock(CArchive& ar, DWORD tag);

// The sum of the u16 at the given offsets of a body, times unit.
KVConvRecordHolder::ExtraRule U16Lengths(std::initializer_list<size_t> offsets, size_t unit = 1);
// The sum of the u32 at the given offsets of a body, times unit.
KVConvRecordHolder::ExtraRule U32Lengths(std::initializer_list<size_t> offsets, size_t unit = 1);

// A tail that opens with count u16 lengths followed by the texts: 2 x count + the lengths, or
// -1 (as size_t) when the block is too short to hold the lengths.
size_t LengthListSize(const std::vector<BYTE>& tail, size_t count, size_t lengthUnit = 1);

// Whether the next record in the archive has the tag, read ahead without taking anything; false
// at the end of the data.
bool NextLegacyRecordIs(CArchive& ar, DWORD tag);

// Reads one record of the tag (any sizes) and drops it.
void SkipLegacyRecord(CArchive& ar, DWORD tag);
