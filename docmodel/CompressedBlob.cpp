/*
 * Unpacks zlib blobs into a single buffer that is reused from call to call and replaced when a
 * blob needs more room, and compresses with a trace line on failure. UnpackBlob checks the header
 * before it asks for the buffer, so a blob refused there leaves the previous contents alone; one
 * that fails in zlib has already overwritten them.
 */
#include "docmodel/CompressedBlob.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "docmodel/InflateLimit.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CString.h"
#include "platform/base/DebugPrint.h"

namespace {
BYTE* g_blobBuffer = nullptr;
size_t g_blobCapacity = 0;
}  // namespace

BYTE* GetBlobBuffer(size_t n)
{
    // For n = 1000 this is 1512 bytes: 12 of header, 1000 of data and 500 spare.
    const size_t needed = n + kBlobSlack;
    if (g_blobCapacity < needed) {
        // The old contents are not carried over, so the block is freed before the larger one is
        // requested.
        std::free(g_blobBuffer);
        g_blobBuffer = static_cast<BYTE*>(std::calloc(needed, 1));
        g_blobCapacity = g_blobBuffer ? needed : 0;
        if (!g_blobBuffer)
            return nullptr;
    } else {
        std::memset(g_blobBuffer + kBlobHeaderSize, 0, n);
    }
    StoreU32(g_blobBuffer, kBlobMagic);
    return g_blobBuffer;
}

BYTE* UnpackBlob(const BYTE* blob, size_t blobSize, DWORD* outLength)
{
    if (!blob || blobSize < kBlobHeaderSize || LoadU32(blob) != kBlobMagic)
        return nullptr;
    const DWORD packed = LoadU32(blob + 4);
    const DWORD unpacked = LoadU32(blob + 8);
    // The subtraction cannot wrap, since blobs shorter than the header were refused above.
    if (uint64_t{packed} > blobSize - kBlobHeaderSize || unpacked > kMaxInflatedSize)
        return nullptr;
    BYTE* buffer = GetBlobBuffer(unpacked);
    if (!buffer)
        return nullptr;
    std::memcpy(buffer + 4, blob + 4, 8);
    // Goes in as the room available and comes back as the length written.
    uLongf produced = unpacked;
    if (uncompress(buffer + kBlobHeaderSize, &produced, blob + kBlobHeaderSize, packed) != Z_OK)
        return nullptr;
    if (outLength)
        *outLength = static_cast<DWORD>(produced);
    return buffer;
}

void FreeBlobBuffer()
{
    std::free(g_blobBuffer);
    g_blobBuffer = nullptr;
    g_blobCapacity = 0;
}

size_t BlobBufferCapacity() { return g_blobCapacity; }

int CompressTraced(BYTE* destination, DWORD capacity, const BYTE* source, DWORD sourceLength)
{
    uLongf size = capacity;
    const int result = compress(destination, &size, source, sourceLength);
    if (result == Z_OK)
        return static_cast<int>(size);
    char line[160];
    std::snprintf(line, sizeof line, "%s error: %d\n", "compress", result);
    OutputDebugString(CString(line));
    return result;
}
