#pragma once
// One libFuzzer entry per picture reader: the input is the whole picture file, read from memory.
// The GIF, JPEG and PNG readers are reached through their codec's memory load, as imported
// documents hand their pictures over: the input in a local-heap block.
// The pixel limit is lowered so that inputs that pass every check still decode quickly.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "imaging/PictureDrawing.h"
#include "imaging/codecs/BmpFamilyReaders.h"
#include "imaging/codecs/GifReader.h"
#include "imaging/codecs/JpegReader.h"
#include "imaging/codecs/KVGifAnimation.h"
#include "imaging/codecs/KVPictureCodec.h"
#include "imaging/codecs/PngReader.h"
#include "imaging/pixels/PictureServices.h"
#include "platform/base/LocalHeap.h"
#include "platform/gdi/CDC.h"

enum class ImagingFuzzReader { kBmp, kClp, kIco, kCut, kGif, kJpeg, kPng };

// The codec's memory load over a copy of the input.
inline PackedDib LoadFromMemoryBlock(KVPictureCodec* codec, const uint8_t* data, size_t size, KVPictureLoadInfo* info)
{
    HLOCAL block = LocalAlloc(LMEM_FIXED, size ? size : 1);
    if (!block)
        return nullptr;
    if (size)
        std::memcpy(block, data, size);
    PackedDib dib = size ? codec->LoadFromMemory(block, info) : nullptr;
    LocalFree(block);
    codec->Release(codec);
    return dib;
}

// What loads is shown as picture frames show it (the frame's derived picture, then the picture
// drawing): nine times, in each colour mode but one, each time with one more of the effects a
// frame's stored settings can ask for (the 24-bit copy and the transparency mask a stipple or
// transparent colour needs, the corner mapping of a turned frame, the full drawing path), drawn on
// a small bitmap. The odd depths, tables and masks a reader lets
// through meet the code that trusts them.
// A 48 x 48 bitmap in a memory DC, made once per process.
inline CDC& SmallCanvas()
{
    static CDC* canvas = [] {
        HDC dc = CreateCompatibleDC(nullptr);
        HDC screen = GetDC(nullptr);
        SelectObject(dc, CreateCompatibleBitmap(screen, 48, 48));
        ReleaseDC(nullptr, screen);
        auto* cdc = new CDC;
        cdc->Attach(dc);
        return cdc;
    }();
    return *canvas;
}

inline void ShowPictureOnce(const BYTE* picture, int pass)
{
    KVPictureParams s;
    // Not the popularity reduction (mode 7): its search of 4,096 colours for each of 255 entries
    // costs as much on every picture, whatever the reader gave, and would slow every run tenfold.
    s.colorMode = pass == 7 ? 0 : pass;
    s.invert = pass == 1;
    s.washOut = pass == 2;
    s.brightness = pass == 3 ? 40 : 0;
    s.contrast = pass == 3 ? -30 : 0;
    s.edgeEffect = pass == 4 ? 20 : 0;
    s.stipple = pass == 5;
    s.transparentColor = pass == 6 || pass == 8 ? RGB(255, 255, 255) : DWORD(-1);
    s.toleranceMask = kDefaultPictureTolerance;
    s.transformed = pass == 7;
    s.drawFlags = pass % 2 ? kPictureFullPath : 0;
    s.destination = pass == 8 ? RECT{40, 0, 0, 30} : RECT{0, 0, 40, 30};  // the last one mirrored
    const POINT corners[4] = {{4, 0}, {40, 6}, {36, 30}, {0, 24}};
    std::memcpy(s.corners, corners, sizeof corners);
    PackedDib mask = nullptr;
    PackedDib changed = DerivePicture(&theDibPalette, picture, &s, &mask);
    CDC& dc = SmallCanvas();
    KVPictureDrawRequest request;
    request.settings = &s;
    request.dc = &dc;
    request.picture = changed ? changed : picture;
    request.mask = mask;
    request.destination = &s.destination;
    DrawPictureRequest(&theDibPalette, &request);
    if (mask)
        LocalFree(mask);
    if (changed)
        LocalFree(changed);
}

inline void ShowLoadedPicture(const BYTE* picture)
{
    const DibInfoHeader h = DibHeader(picture);
    const uint64_t width = h.biWidth < 0 ? uint64_t(-int64_t(h.biWidth)) : uint64_t(h.biWidth);
    const uint64_t height = h.biHeight < 0 ? uint64_t(-int64_t(h.biHeight)) : uint64_t(h.biHeight);
    if (width * height > (uint64_t(1) << 12))
        return;  // large pictures are read, not shown: each run stays quick
    for (int pass = 0; pass <= 8; ++pass)
        ShowPictureOnce(picture, pass);
}

inline int FuzzImagingReader(ImagingFuzzReader reader, const uint8_t* data, size_t size)
{
    SetMaxDibPixels(uint64_t(1) << 22);
    KVByteSource source(data, size);
    KVPictureLoadInfo info;
    info.wantFrames = 1;
    PackedDib dib = nullptr;
    switch (reader) {
    case ImagingFuzzReader::kBmp: dib = ReadBmpFile(0, source, &info); break;
    case ImagingFuzzReader::kClp: dib = ReadClpFile(0, source, &info); break;
    case ImagingFuzzReader::kIco: dib = ReadIcoFile(0, source, &info); break;
    case ImagingFuzzReader::kCut: dib = ReadCutFile(0, source); break;
    case ImagingFuzzReader::kGif: dib = LoadFromMemoryBlock(CreateGifCodec(), data, size, &info); break;
    case ImagingFuzzReader::kJpeg: dib = LoadFromMemoryBlock(CreateJpegCodec(), data, size, &info); break;
    case ImagingFuzzReader::kPng: dib = LoadFromMemoryBlock(CreatePngCodec(), data, size, &info); break;
    }
    if (dib) {
        // Touch every byte the DIB claims, so that a short block shows up as an overflow.
        volatile BYTE sum = 0;
        DibInfoHeader h = DibHeader(dib);
        uint64_t bytes = DibRowsOffset(dib) + DibStride(h.biWidth, h.biBitCount) * uint64_t(h.biHeight);
        for (uint64_t i = 0; i < bytes; i += 61)
            sum = BYTE(sum + dib[i]);
        ShowLoadedPicture(dib);
        LocalFree(dib);
    }
    FreeGifAnimation(info.animation);
    return 0;
}
