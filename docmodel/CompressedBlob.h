#pragma once
// The compressed-blob form of stored pictures, and one-call compression with a trace line.
//
// A blob is a 12-byte header (magic 29 01 60 92, u32 packed length, u32 unpacked length, all
// little-endian) followed by one zlib stream. Unpacked blobs land in one buffer shared by the
// process: a pointer into it stays valid until the next unpack or FreeBlobBuffer.
#include <cstddef>

#include "platform/base/Types.h"

inline constexpr DWORD kBlobMagic = 0x92600129;
inline constexpr size_t kBlobHeaderSize = 12;
inline constexpr size_t kBlobSlack = 512;

// The shared buffer with room for n + 512 bytes, the magic at its start and the n bytes from
// offset 12 zeroed; null when it cannot be had (the capacity is then 0).
BYTE* GetBlobBuffer(size_t n);
// Unpacks the blob of blobSize bytes into the shared buffer (header copied, data from offset 12)
// and stores the unpacked size in *outLength; null for a bad magic, lengths that do not fit the
// blob or the inflation limit, or a zlib error (then *outLength is left as it was).
BYTE* UnpackBlob(const BYTE* blob, size_t blobSize, DWORD* outLength);
// Frees the shared buffer; its capacity becomes 0.
void FreeBlobBuffer();
// The capacity of the shared buffer, 0 when there is none.
size_t BlobBufferCapacity();

// zlib's one-call compress: the compressed length, or zlib's negative error code (-4 memory,
// -5 destination too small), after writing "compress error: <code>\n" to the debug output.
int CompressTraced(BYTE* destination, DWORD capacity, const BYTE* source, DWORD sourceLength);
