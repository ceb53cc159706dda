#pragma once
// Pictures of a Word export: a stored picture turned into the bytes of its BLIP, the picture
// store's record values of each kind, and the 16-byte id that tells pictures apart.
#include <array>

#include "filters/word/KVWordWriter.h"
#include "platform/base/Types.h"

class KVFrame;
class KVImgItem;

// Frames written as pictures: the picture kinds and frames with the image flag.
bool IsPictureFrame(const KVFrame* frame);

// Fills out from the stored picture (once: a filled picture keeps its data); the size of the
// BLIP bytes, 0 when the picture has none.
DWORD PrepareExportPicture(KVImgItem& item, KVWordExportPicture& out);

// By kind code: the picture store's blip type, the BLIP record type and its instance.
int BlipTypeOf(int kind);
WORD BlipRecordType(int kind);
WORD BlipInstance(int kind);

// The bytes an inline picture takes in "Data": its descriptor, shape and picture-store entry.
inline DWORD PictureBlockSize(const KVWordExportPicture& picture)
{
    return static_cast<DWORD>(picture.data.size()) + (picture.IsMetafile() ? 226 : 193);
}

// The digest state of the picture ids.
struct KVWordMd4 {
    DWORD a = 0, b = 0, c = 0, d = 0;
    WORD count[8] = {};
    bool done = false;
};
void MD4Init(KVWordMd4& state);
// One compression of sixteen words.
void MD4Block(KVWordMd4& state, const DWORD x[16]);
// Adds bitCount bits of bytes: 512 compresses one block, fewer finish the digest (the final
// block built from the bytes given, with the bit after them set), more are refused, as is any
// update after the digest finished; the refusals are told on the debug output.
void MDupdate(KVWordMd4& state, const BYTE* bytes, UINT bitCount);
// The id of a picture from its first 64 bytes after start.
std::array<BYTE, 16> ComputeBlipId(const BYTE* data, size_t size, size_t start);
