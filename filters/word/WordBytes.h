#pragma once
// Byte helpers of the Word filter: little-endian fields at a byte offset of a record buffer the
// caller has checked, and the small writes of the Word writer's output archive.
#include "filters/hwp/HwpBytes.h"
#include "platform/base/Types.h"

class CArchive;

// Signed 16 bits at a byte offset; the same as ReadLEShort.
inline SHORT ReadLEShortW(const BYTE* buffer, size_t offset)
{
    return ReadLEShort(buffer, offset);
}

inline void PutLEDWord(BYTE* p, DWORD value)
{
    StoreU32(p, value);
}
inline void PutLEWord(BYTE* p, WORD value)
{
    StoreU16(p, value);
}

// Writes n zero bytes; returns n.
int WriteZeroBytes(CArchive& ar, int n);
// Writes the 4 bytes of value, low first; returns 4.
int WriteDWord(CArchive& ar, DWORD value);
// Writes the 2 bytes of value, low first; returns 2.
int WriteWord(CArchive& ar, WORD value);

// True when count bytes from offset lie inside a buffer of size bytes.
inline bool HasBytes(size_t size, size_t offset, uint64_t count)
{
    return offset <= size && count <= size - offset;
}
