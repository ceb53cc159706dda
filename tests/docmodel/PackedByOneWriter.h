#pragma once
// The bytes one LZW writer makes of data in one piece: what a pool of compressors, or pages packed
// ahead, must store.
#include <gtest/gtest.h>

#include <vector>

#include "platform/base/LzwCodec.h"

inline std::vector<BYTE> PackedByOneWriter(const std::vector<BYTE>& data)
{
    std::vector<BYTE> out;
    LzwWriter w;
    EXPECT_TRUE(w.Start([&](const BYTE* p, UINT n) { out.insert(out.end(), p, p + n); }, nullptr, 0));
    w.Write(data.data(), data.size());
    w.Finish();
    return out;
}
