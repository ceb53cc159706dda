#pragma once
// The JPEG reader over libjpeg: 8-bit grey or 24-bit DIBs, scaled down when the full size does
// not fit.
#include "imaging/codecs/KVByteSource.h"
#include "imaging/dib/PackedDib.h"

// From the source's current beginning (position 0).
PackedDib ReadJpegFile(KVByteSource* source);

// The colour space of the last JPEG header read (libjpeg's codes: 1 grey, 2 RGB, 3 YCbCr, 4 CMYK,
// 5 YCCK, 0 unknown).
extern DWORD LastJpegColorSpace;
