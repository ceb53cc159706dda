// libFuzzer target below the checks that stop mutants of a PNG file: the input is a PNG file
// whose chunk checksums are ignored and whose IDAT chunks hold the image data uncompressed. The
// target recomputes every CRC and compresses the data of all IDAT chunks into one, in place of
// the first, so that the reader's chunk and scanline code sees what the mutator changed.
// tests/fuzz/seeds/picture_seeds.py writes such inputs from the picture fixtures.
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "tests/fuzz/imaging_fuzz.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const uint8_t* type, const uint8_t* data, size_t size)
{
    PutU32(out, static_cast<uint32_t>(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    PutU32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

std::vector<uint8_t> Compressed(const std::vector<uint8_t>& plain)
{
    uLongf length = compressBound(static_cast<uLong>(plain.size()));
    std::vector<uint8_t> out(length);
    if (compress2(out.data(), &length, plain.data(), static_cast<uLong>(plain.size()), 6) != Z_OK)
        return {};
    out.resize(length);
    return out;
}

std::vector<uint8_t> RebuiltPng(const uint8_t* data, size_t size)
{
    struct Chunk {
        const uint8_t* type;
        const uint8_t* data;
        size_t size;
    };
    std::vector<Chunk> chunks;
    std::vector<uint8_t> image;
    size_t at = size >= 8 ? 8 : size;
    while (at + 8 <= size) {
        size_t length = (size_t(data[at]) << 24) | (size_t(data[at + 1]) << 16) |
                        (size_t(data[at + 2]) << 8) | data[at + 3];
        const uint8_t* type = data + at + 4;
        at += 8;
        length = std::min(length, size - at);
        chunks.push_back({type, data + at, length});
        if (std::equal(type, type + 4, "IDAT"))
            image.insert(image.end(), data + at, data + at + length);
        at += std::min<size_t>(length + 4, size - at);
    }
    std::vector<uint8_t> out(kSignature, kSignature + 8);
    bool imageWritten = false;
    for (const Chunk& c : chunks) {
        if (!std::equal(c.type, c.type + 4, "IDAT")) {
            PutChunk(out, c.type, c.data, c.size);
        } else if (!imageWritten) {
            const std::vector<uint8_t> packed = Compressed(image);
            PutChunk(out, c.type, packed.data(), packed.size());
            imageWritten = true;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> png = RebuiltPng(data, size);
    return FuzzImagingReader(ImagingFuzzReader::kPng, png.data(), png.size());
}
