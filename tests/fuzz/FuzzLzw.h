#pragma once
// The program's own LZW code stream around plain bytes, for the targets that mutate below it:
// the stream a target stores is the one the program itself would write.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/base/LzwCodec.h"

namespace fuzz {

inline std::vector<uint8_t> LzwPacked(const std::vector<uint8_t>& plain)
{
    std::vector<uint8_t> out;
    LzwWriter writer;
    if (!writer.Start([&](const BYTE* data, UINT size) { out.insert(out.end(), data, data + size); },
                      nullptr, 0))
        return out;
    writer.Write(plain.data(), plain.size());
    writer.Finish();
    return out;
}

inline std::vector<uint8_t> LzwUnpacked(const std::vector<uint8_t>& packed)
{
    size_t at = 0;
    LzwReader reader;
    std::vector<uint8_t> out;
    if (!reader.Start(
            [&](BYTE* buffer, UINT capacity) {
                const UINT n = static_cast<UINT>(std::min<size_t>(capacity, packed.size() - at));
                std::copy(packed.begin() + at, packed.begin() + at + n, buffer);
                at += n;
                return n;
            },
            nullptr, 0))
        return out;
    uint8_t buffer[4096];
    while (size_t n = reader.Read(buffer, sizeof buffer))
        out.insert(out.end(), buffer, buffer + n);
    return out;
}

}  // namespace fuzz
