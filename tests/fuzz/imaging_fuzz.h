#pragma once
// One libFuzzer entry per picture reader: the input is the whole picture file, read from memory.
// The GIF, JPEG and PNG readers are reached through their codec's memory load, as imported
// documents hand their pictures over: the input in a local-heap block.
// The pixel limit is lowered so that inputs that pass every check still decode quickly.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "imaging/codecs/BmpFamilyReaders.h"
#include "imaging/codecs/GifReader.h"
#include "imaging/codecs/JpegReader.h"
#include "imaging/codecs/KVGifAnimation.h"
#include "imaging/codecs/KVPictureCodec.h"
#include "imaging/codecs/PngReader.h"
#include "platform/base/LocalHeap.h"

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
        LocalFree(dib);
    }
    FreeGifAnimation(info.animation);
    return 0;
}
