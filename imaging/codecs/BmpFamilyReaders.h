#pragma once
// Readers of Windows bitmaps and bare DIBs, clipboard files, icons and CUT pictures. Each reads
// the picture that begins at start in the source and returns a packed DIB, or null.
#include "imaging/codecs/KVByteSource.h"
#include "imaging/codecs/KVPictureLoadInfo.h"
#include "imaging/dib/PackedDib.h"

PackedDib ChooseBmpFamilyReader(LPCTSTR path, KVPictureLoadInfo* info);
PackedDib ReadBmpFile(int64_t start, KVByteSource& file, KVPictureLoadInfo* info);
PackedDib ReadClpFile(int64_t start, KVByteSource& file, KVPictureLoadInfo* info);
PackedDib ReadIcoFile(int64_t start, KVByteSource& file, KVPictureLoadInfo* info);
PackedDib ReadCutFile(int64_t start, KVByteSource& file);

// Grey levels spread over the colour table of a 1-, 4- or 8-bit DIB.
void SetGrayPalette(PackedDib dib);
