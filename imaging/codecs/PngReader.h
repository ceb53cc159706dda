#pragma once
// The PNG reader: the program's own chunk, filter and interlace handling over zlib's inflate.
#include "imaging/codecs/KVByteSource.h"
#include "imaging/dib/PackedDib.h"

// Reads the PNG that begins at offset in the source.
PackedDib ReadPngFile(int64_t offset, KVByteSource& file);
// Reverses one row's filter in place of out (length bytes, without the filter byte); previous is
// the unfiltered row above or null. Returns 1.
int UnfilterPngRow(BYTE* out, const BYTE* filtered, size_t length, const BYTE* previous, int bytesPerPixel);
