#pragma once
// Inflating gzip images held in memory. HWP keeps raw deflate data without a header; the readers
// put the fixed gzip header in front and inflate the whole image into one heap block.
#include <cstddef>

#include "docmodel/InflateLimit.h"
#include "platform/base/Types.h"

// The fixed header HWP streams are read behind: 1F 8B 08 00 00 00 00 00 00 0B.
inline constexpr BYTE kGzipFixedHeader[10] = {0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 0x0B};

// A reader of a gzip image in memory (one or more members; an image that does not start with
// the gzip magic is returned unchanged). It reads the caller's bytes in 16384-byte portions and
// never copies or frees them.
struct GzMem;

// Mode "rb" only. None for a null image, a zero length or a null mode.
GzMem* GzMemOpen(const BYTE* image, size_t length, const char* mode);
// Bytes placed in buffer (0 to n); 0 after the end of the last member; -1 when nothing was
// produced and a data error stands; -2 for a reader not opened for reading.
int GzMemRead(GzMem* reader, BYTE* buffer, UINT n);
void GzMemClose(GzMem* reader);

// Inflates a whole gzip image into a block from malloc that *out receives (the caller frees it)
// and returns its size; 0 when nothing was inflated. A damaged stream gives what was inflated
// before the damage. An image that would inflate past `limit` bytes gives 0, with *limitReached
// set when it is given.
DWORD InflateGzipImage(const BYTE* image, size_t length, BYTE** out,
                       size_t limit = kMaxInflatedSize, bool* limitReached = nullptr);

// Raw deflate data of an HWP stream: inflated behind kGzipFixedHeader, as InflateGzipImage.
DWORD InflateRawDeflate(const BYTE* data, size_t length, BYTE** out,
                        size_t limit = kMaxInflatedSize, bool* limitReached = nullptr);
