/*
 * Captures the bytes a writer stores through an in-memory archive, and appends integers low byte
 * first, so AppendU32 turns 0x00060108 into 08 01 06 00.
 */
#pragma once
// What a writer puts into a storing archive, as bytes.
#include <cstdlib>
#include <vector>

#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Types.h"

template <typename Write> std::vector<BYTE> WrittenBytes(Write write, int* result = nullptr)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        const int r = write(ar);
        if (result)
            *result = r;
        ar.Close();
    }
    // The length is read before Detach gives the block away; from then on the caller must free it.
    const size_t length = static_cast<size_t>(file.GetLength());
    BYTE* block = file.Detach();
    std::vector<BYTE> bytes(block, block + length);
    std::free(block);
    return bytes;
}

inline void AppendU16(std::vector<BYTE>& out, WORD v)
{
    out.push_back(static_cast<BYTE>(v));
    out.push_back(static_cast<BYTE>(v >> 8));
}

inline void AppendU32(std::vector<BYTE>& out, DWORD v)
{
    AppendU16(out, static_cast<WORD>(v));
    AppendU16(out, static_cast<WORD>(v >> 16));
}
