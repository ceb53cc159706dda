#pragma once
// The operations a picture format offers to the loader. A table lives for one load; only
// Release, LoadFile and LoadFromMemory are called, the other slots keep the table's shape.
#include "imaging/codecs/KVPictureLoadInfo.h"
#include "imaging/dib/PackedDib.h"
#include "platform/base/Types.h"

struct KVPictureCodec {
    BOOL (*Release)(KVPictureCodec* self) = nullptr;
    PackedDib (*LoadFile)(LPCTSTR path, KVPictureLoadInfo* info) = nullptr;
    BOOL (*SaveFile)(LPCTSTR path, const BYTE* dib) = nullptr;
    PackedDib (*LoadFromHandle)(HANDLE file, DWORD offset, KVPictureLoadInfo* info) = nullptr;
    int (*GetFormatFlag)() = nullptr;
    void (*GetExtension)(char* buffer) = nullptr;
    void (*GetDescription)(char* buffer) = nullptr;
    PackedDib (*LoadFromMemory)(HLOCAL block, KVPictureLoadInfo* info) = nullptr;
    BOOL (*AdjustSaveFormat)(const BYTE* dib, int kind, int* format) = nullptr;
};

KVPictureCodec* CreateBmpCodec();
KVPictureCodec* CreateGifCodec();
KVPictureCodec* CreateJpegCodec();
KVPictureCodec* CreatePngCodec();

// The Release slot of every table made by the functions above.
BOOL ReleasePictureCodec(KVPictureCodec* codec);
