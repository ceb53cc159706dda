#pragma once
// Little-endian fields at a byte offset of a foreign record buffer (HWP, Word). The caller has
// checked that the bytes are there; the offset needs no alignment.
#include "platform/base/ByteIO.h"
#include "platform/base/Types.h"

inline WORD ReadLEWord(const BYTE* buffer, size_t offset) { return LoadU16(buffer + offset); }
inline SHORT ReadLEShort(const BYTE* buffer, size_t offset)
{
    return static_cast<SHORT>(LoadU16(buffer + offset));
}
inline DWORD ReadLEDWord(const BYTE* buffer, size_t offset) { return LoadU32(buffer + offset); }
inline LONG ReadLELong(const BYTE* buffer, size_t offset)
{
    return static_cast<LONG>(LoadU32(buffer + offset));
}

// Stores the low 16 bits, low byte first.
inline void WriteLEWord(BYTE* buffer, size_t offset, UINT value)
{
    StoreU16(buffer + offset, static_cast<WORD>(value));
}
inline void WriteLEDWord(BYTE* buffer, size_t offset, DWORD value)
{
    StoreU32(buffer + offset, value);
}
// As WriteLEDWord, but -1 ("none") is stored as the bytes 00 00 00 10.
inline void WriteLEDWordOrMinus(BYTE* buffer, size_t offset, LONG value)
{
    StoreU32(buffer + offset, value == -1 ? 0x10000000u : static_cast<DWORD>(value));
}
