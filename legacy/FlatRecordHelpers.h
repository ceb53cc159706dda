#pragma once
// Small helpers of the flat-file reader and conversion: signed words and floats of stored
// records, texts of fixed-size fields, and fresh record holders.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "legacy/KVConvRecordHolder.h"
#include "platform/base/ByteIO.h"

namespace flat_records {
inline void PutI32(BYTE* at, LONG value) { StoreU32(at, static_cast<DWORD>(value)); }
inline LONG GetI32(const BYTE* at) { return static_cast<LONG>(LoadU32(at)); }

inline float LoadFloat(const BYTE* p)
{
    const DWORD bits = LoadU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A stored float as a whole number of its unit, within what any page can measure.
inline LONG WholeUnits(float value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<LONG>(std::clamp(value, -1.0e6f, 1.0e6f));
}

// The zero-terminated text of a field of capacity bytes (all of it without a terminator).
inline std::string CText(const BYTE* p, size_t capacity)
{
    return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), capacity));
}

// A holder of the tag with a zeroed body of its size.
inline std::unique_ptr<KVConvRecordHolder> NewHolder(DWORD tag, DWORD size)
{
    auto holder = std::make_unique<KVConvRecordHolder>(tag, size);
    holder->Body();
    return holder;
}
}  // namespace flat_records
