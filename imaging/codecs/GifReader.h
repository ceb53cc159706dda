#pragma once
// The GIF reader: the first image as a packed DIB and, on request, the further frames of an
// animation in a KVGifAnimation block.
#include "imaging/codecs/KVByteSource.h"
#include "imaging/codecs/KVPictureLoadInfo.h"
#include "imaging/dib/PackedDib.h"

PackedDib ReadGifFile(KVByteSource& source, KVPictureLoadInfo* info);

// Most frames kept from one animation; later ones are dropped.
inline constexpr DWORD kMaxGifFrames = 1024;
