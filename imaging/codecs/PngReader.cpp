/*
 * Decodes a PNG into a bottom-up DIB in three steps that share one KVPngReader and must run in
 * order. ScanPngChunks gathers the header, palette, transparency and the place of the first IDAT;
 * CreatePngDib chooses the depth, allocates the DIB and fills its colour table; DecodePngRows
 * inflates the data, undoes the row filters and has EmitRow place the pixels. The DIB carries no
 * alpha, so transparency is blended onto white, in the colour table for indexed pictures and
 * otherwise mostly per pixel.
 */
#include "imaging/codecs/PngReader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/codecs/KVPictureCodec.h"
#include "platform/base/ByteIO.h"
#include "platform/base/LocalHeap.h"

namespace {
// Chunk types are their four ASCII letters read as a big-endian number, so they compare directly
// with LoadBe32 of the file's bytes.
constexpr DWORD kIhdr = 0x49484452, kPlte = 0x504C5445, kIdat = 0x49444154, kIend = 0x49454E44,
                kTrns = 0x74524E53;
constexpr size_t kBufferSize = 4096;
// Limits one unfiltered row to 64 MB, and with it the three row buffers DecodePngRows allocates.
constexpr uint64_t kMaxRowBytes = uint64_t(64) << 20;

DWORD LoadBe32(const BYTE* p) { return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | p[3]; }
WORD LoadBe16(const BYTE* p) { return WORD(p[0] << 8 | p[1]); }

// Colour on a white ground by its alpha.
inline BYTE OnWhite(unsigned c, unsigned a) { return BYTE((c * a + 255 * (255 - a) + 127) / 255); }

// Where a pass starts in the full picture and how far apart its pixels lie. The second Adam7
// entry, {0, 4, 8, 8}, covers rows 0, 8, 16 and columns 4, 12, 20.
struct Pass {
    int rowStart, colStart, rowStep, colStep;
};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                            {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};
// A picture without interlacing is treated as a single pass over every pixel, so both kinds share
// the same row code.
constexpr Pass kWhole = {0, 0, 1, 1};

voidpf ZAlloc(voidpf, uInt items, uInt size)
{
    // The product is taken in 64 bits so it cannot wrap. Null tells zlib that memory ran out.
    uint64_t bytes = uint64_t(items) * size;
    return bytes > (uint64_t(1) << 30) ? nullptr : LocalAlloc(LPTR, static_cast<size_t>(bytes));
}
void ZFree(voidpf, voidpf block) { LocalFree(block); }

struct KVPngReader {
    KVByteSource* file = nullptr;
    int64_t start = 0;
    // IHDR
    DWORD width = 0, height = 0;
    int bitDepth = 0, colourType = -1, interlace = 0;
    int bitsPerPixel = 0, bytesPerPixel = 1, channels = 1;
    // PLTE and tRNS
    BYTE palette[768] = {};
    int paletteCount = 0;
    BYTE paletteAlpha[256];
    bool hasTrns = false;
    WORD trnsValue[3] = {};
    // IDAT positions
    int64_t firstIdat = -1;
    // Data bytes still unread in the current IDAT; nextChunk is the position of the length field
    // of the chunk after it.
    uint64_t chunkLeft = 0;
    int64_t nextChunk = 0;
    bool dataEnded = false;
    // output
    BYTE* dib = nullptr;
    int dibBits = 0;
    uint64_t stride = 0;

    // A tRNS chunk may cover fewer entries than the palette has; the rest must stay opaque.
    KVPngReader() { std::memset(paletteAlpha, 255, sizeof paletteAlpha); }

    bool ScanPngChunks();
    bool CreatePngDib();
    bool DecodePngRows();
    int ReadPngIdat(BYTE* buffer, DWORD count);
    void EmitRow(const BYTE* raw, uint64_t passWidth, uint64_t y, const Pass& pass);
};

// EmitRow relies on these pairs: depths below 8 occur only with one channel and divide a byte
// evenly, and the other types have whole bytes per sample.
bool ValidDepth(int type, int depth)
{
    switch (type) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

// Walks the chunk headers, starting after the 8-byte signature. It succeeds only on reaching IEND
// with an IHDR seen before; input that ends earlier fails.
bool KVPngReader::ScanPngChunks()
{
    int64_t pos = start + 8;
    bool haveHeader = false;
    for (;;) {
        BYTE head[8];
        // Seek clamps, so an answer other than pos means the chunk would start beyond the end of
        // the input.
        if (file->Seek(pos, KVByteSource::kBegin) != pos || file->Read(head, 8) != 8)
            return false;
        DWORD length = LoadBe32(head), type = LoadBe32(head + 4);
        if (length > 0x7FFFFFFF)
            return false;
        if (type == kIend)
            return haveHeader;
        if (type == kIhdr && !haveHeader) {
            BYTE h[13];
            if (length < 13 || file->Read(h, 13) != 13)
                return false;
            width = LoadBe32(h);
            height = LoadBe32(h + 4);
            bitDepth = h[8];
            colourType = h[9];
            interlace = h[12];
            // The upper limit keeps width and height positive when CreatePngDib casts them to
            // LONG.
            if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF ||
                !ValidDepth(colourType, bitDepth) || interlace > 1)
                return false;
            channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
            bitsPerPixel = channels * bitDepth;
            // This is the filter distance in bytes. RGBA at 16 bits has 64 bits per pixel and
            // gives 8; 1-bit grey would give 0 and is raised to 1, as PNG filters work on whole
            // bytes.
            bytesPerPixel = std::max(1, bitsPerPixel / 8);
            uint64_t rowBytes = (uint64_t(width) * bitsPerPixel + 7) / 8;
            if (rowBytes > kMaxRowBytes)
                return false;
            haveHeader = true;
        } else if (type == kPlte) {
            DWORD n = std::min<DWORD>(length, 768);
            // Drops an incomplete last triple: a length of 100 becomes 99, which is 33 colours.
            n -= n % 3;
            paletteCount = static_cast<int>(file->Read(palette, n) / 3);
        } else if (type == kTrns) {
            BYTE t[256] = {};
            DWORD got = file->Read(t, std::min<DWORD>(length, 256));
            hasTrns = true;
            // The layout of tRNS depends on the colour type, so the chunk counts only after IHDR;
            // before it colourType is -1 and the last branch drops it. Types 4 and 6 and chunks
            // too short for their type end there too.
            if (colourType == 3) {
                std::memcpy(paletteAlpha, t, got);
            } else if (colourType == 0 && got >= 2) {
                trnsValue[0] = LoadBe16(t);
            } else if (colourType == 2 && got >= 6) {
                for (int i = 0; i < 3; ++i)
                    trnsValue[i] = LoadBe16(t + 2 * i);
            } else {
                hasTrns = false;
            }
        } else if (type == kIdat && firstIdat < 0) {
            // Keeps the position of the chunk's header, not of its data, because ReadPngIdat reads
            // the header again. It also finds the later IDATs itself.
            firstIdat = pos;
        }
        // The 12 bytes are length, type and the trailing CRC. An IHDR at 8 with 13 data bytes puts
        // the next chunk at 33. Counting from pos makes it irrelevant how much of the chunk was
        // read.
        pos += 12 + int64_t(length);
    }
}

bool KVPngReader::CreatePngDib()
{
    // Colour becomes 24 bits. DIBs here have no 2-bit form, so that depth widens to 4; 16-bit grey
    // and grey with alpha become 8; the other depths stay as they are.
    dibBits = colourType == 2 || colourType == 6 ? 24 : bitDepth == 2 ? 4 : bitDepth == 16 ? 8 : colourType == 4 ? 8 : bitDepth;
    if (!DibSizeAcceptable(width, height, dibBits, file->Size()))
        return false;
    DibInfoHeader h;
    h.biWidth = static_cast<LONG>(width);
    h.biHeight = static_cast<LONG>(height);
    h.biBitCount = static_cast<WORD>(dibBits);
    DWORD entries = dibBits <= 8 ? DWORD(1) << dibBits : 0;
    h.biClrUsed = entries;
    dib = AllocateDib(h, entries);
    if (!dib)
        return false;
    stride = DibStride(width, dibBits);
    BYTE* table = DibColorTable(dib);
    if (colourType == 3) {
        for (int i = 0; i < paletteCount && DWORD(i) < entries; ++i) {
            // Blending the palette once lets the pixel indexes go through unchanged. The file
            // stores RGB and the table BGR, hence the swapped offsets. Black with alpha 128
            // becomes 127.
            unsigned a = paletteAlpha[i];
            table[4 * i] = OnWhite(palette[3 * i + 2], a);
            table[4 * i + 1] = OnWhite(palette[3 * i + 1], a);
            table[4 * i + 2] = OnWhite(palette[3 * i], a);
        }
    } else if (entries) {
        // Grey: the levels of the file's own depth first, then the DIB's ramp.
        int levels = bitDepth >= 8 || colourType == 4 ? 256 : 1 << bitDepth;
        for (DWORD i = 0; i < entries; ++i) {
            // For 2-bit grey, levels is 4 and entries 16: the first four become 0, 85, 170 and
            // 255, the only ones its pixels can use, and entry 4 continues the ramp at 68.
            BYTE v = i < DWORD(levels) ? BYTE(i * 255 / (levels - 1)) : BYTE(i * 255 / (entries - 1));
            table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = v;
        }
        // Making the transparent level white in the table covers all its pixels at once. For
        // 16-bit grey several file values share one entry, so EmitRow tests each pixel instead.
        // The comparison with levels keeps the write inside the table.
        if (hasTrns && colourType == 0 && bitDepth <= 8 && trnsValue[0] < levels)
            std::memset(table + 4 * trnsValue[0], 255, 3);
    }
    return true;
}

// Joins consecutive IDAT chunks into one stream, since the compressed data may be split at any
// byte. The first chunk of another type ends it for good. Returns the bytes delivered, or -1 when
// there are none.
int KVPngReader::ReadPngIdat(BYTE* buffer, DWORD count)
{
    DWORD done = 0;
    while (done < count && !dataEnded) {
        if (chunkLeft == 0) {
            BYTE head[8];
            if (file->Seek(nextChunk, KVByteSource::kBegin) != nextChunk || file->Read(head, 8) != 8 ||
                LoadBe32(head + 4) != kIdat) {
                dataEnded = true;
                break;
            }
            chunkLeft = LoadBe32(head);
            nextChunk += 12 + int64_t(chunkLeft);
            // Going round again lets an IDAT of length 0 fall through to the next header.
            continue;
        }
        DWORD want = static_cast<DWORD>(std::min<uint64_t>(count - done, chunkLeft));
        DWORD got = file->Read(buffer + done, want);
        done += got;
        chunkLeft -= got;
        // A short read means the input ended inside the chunk; the bytes that did arrive are still
        // handed on.
        if (got < want) {
            dataEnded = true;
            break;
        }
    }
    return done ? static_cast<int>(done) : -1;
}

// Changes one pixel and keeps its neighbours in the same byte, because interlaced passes fill them
// at different times. The leftmost pixel sits in the high bits: at 4 bits x = 5 is the low half of
// byte 2, at 1 bit x = 10 is mask 0x20 of byte 1.
inline void PutIndex(BYTE* row, int bits, uint64_t x, unsigned v)
{
    if (bits == 8) {
        row[x] = BYTE(v);
    } else if (bits == 4) {
        BYTE& b = row[x >> 1];
        b = (x & 1) ? BYTE((b & 0xF0) | (v & 15)) : BYTE((b & 0x0F) | (v << 4));
    } else {
        BYTE bit = BYTE(0x80 >> (x & 7));
        row[x >> 3] = (v & 1) ? BYTE(row[x >> 3] | bit) : BYTE(row[x >> 3] & ~bit);
    }
}

void KVPngReader::EmitRow(const BYTE* raw, uint64_t passWidth, uint64_t y, const Pass& pass)
{
    // DIB rows run bottom-up: with height 10, picture row 0 goes to stored row 9.
    BYTE* row = DibRows(dib) + stride * (uint64_t(height) - 1 - y);
    const uint64_t x0 = pass.colStart, step = pass.colStep;
    const bool sixteen = bitDepth == 16;
    if ((colourType == 0 || colourType == 3) && !sixteen) {
        // Both passes with a column step of 1 start at column 0, so their 8-bit rows already have
        // the DIB's layout and can be copied whole.
        if (bitDepth == 8 && step == 1) {
            std::memcpy(row, raw, passWidth);
            return;
        }
        for (uint64_t i = 0; i < passWidth; ++i) {
            unsigned v;
            if (bitDepth == 8)
                v = raw[i];
            else {
                uint64_t bit = i * bitDepth;
                // Picks a packed pixel, leftmost in the high bits. At depth 2, pixel 5 starts at
                // bit 10: byte 1, shifted right by 4, masked with 3.
                v = (raw[bit >> 3] >> (8 - bitDepth - (bit & 7))) & ((1u << bitDepth) - 1);
            }
            PutIndex(row, dibBits, x0 + i * step, v);
        }
        return;
    }
    for (uint64_t i = 0; i < passWidth; ++i) {
        uint64_t x = x0 + i * step;
        const BYTE* p = raw + i * bytesPerPixel;
        // sample gives the full value for the transparency test, while high gives the top byte
        // that is stored. Comparing only top bytes would also whiten colours that differ from the
        // transparent one in their low byte.
        auto sample = [&](int c) -> unsigned { return sixteen ? LoadBe16(p + 2 * c) : p[c]; };
        auto high = [&](int c) -> unsigned { return p[sixteen ? 2 * c : c]; };
        switch (colourType) {
        case 0: {  // 16-bit grey
            unsigned v = sample(0);
            row[x] = hasTrns && v == trnsValue[0] ? 255 : BYTE(high(0));
            break;
        }
        case 4:
            row[x] = OnWhite(high(0), high(1));
            break;
        case 2: {
            BYTE* q = row + 3 * x;
            if (hasTrns && sample(0) == trnsValue[0] && sample(1) == trnsValue[1] && sample(2) == trnsValue[2]) {
                q[0] = q[1] = q[2] = 255;
            } else {
                q[0] = BYTE(high(2));
                q[1] = BYTE(high(1));
                q[2] = BYTE(high(0));
            }
            break;
        }
        case 6: {
            BYTE* q = row + 3 * x;
            unsigned a = high(3);
            q[0] = OnWhite(high(2), a);
            q[1] = OnWhite(high(1), a);
            q[2] = OnWhite(high(0), a);
            break;
        }
        }
    }
}

// Fills the DIB from the IDAT stream. False means that the buffers or zlib could not be set up; a
// damaged or short stream just ends the loop, and the rows finished so far are kept.
bool KVPngReader::DecodePngRows()
{
    chunkLeft = 0;
    nextChunk = firstIdat;
    dataEnded = firstIdat < 0;
    const bool interlaced = interlace == 1;
    const int passCount = interlaced ? 7 : 1;
    int passIndex = -1;
    uint64_t passWidth = 0, passRows = 0, passRow = 0, rowBytes = 0;
    std::vector<BYTE> filtered, current, previous;
    size_t filled = 0;

    auto passOf = [&](int i) -> const Pass& { return interlaced ? kAdam7[i] : kWhole; };
    // Moves to the next pass that has pixels and resets the row state for it. Small pictures leave
    // some passes empty, and the file holds no bytes for those, not even filter bytes.
    auto nextPass = [&]() {
        while (++passIndex < passCount) {
            const Pass& p = passOf(passIndex);
            // Rounds up, and the comparison first keeps the unsigned subtraction from wrapping.
            // For colStart 4 and step 8, width 4 gives 0 pixels, width 5 gives 1 and width 13
            // gives 2.
            passWidth = width > DWORD(p.colStart) ? (width - p.colStart + p.colStep - 1) / p.colStep : 0;
            passRows = height > DWORD(p.rowStart) ? (height - p.rowStart + p.rowStep - 1) / p.rowStep : 0;
            if (passWidth && passRows)
                break;
        }
        if (passIndex >= passCount)
            return false;
        rowBytes = (passWidth * bitsPerPixel + 7) / 8;
        passRow = 0;
        filled = 0;
        // One byte more than the pixels need, for the filter type that leads each row.
        filtered.assign(rowBytes + 1, 0);
        current.assign(rowBytes, 0);
        previous.assign(rowBytes, 0);
        return true;
    };
    if (!nextPass())
        return true;

    BYTE* input = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, kBufferSize));
    BYTE* output = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, kBufferSize));
    // Its destructor frees both buffers on each return below.
    struct Buffers {
        BYTE* a;
        BYTE* b;
        ~Buffers()
        {
            LocalFree(a);
            LocalFree(b);
        }
    } buffers{input, output};
    if (!input || !output)
        return false;

    z_stream z{};
    // The allocators must be in place before inflateInit, which already allocates through them.
    z.zalloc = ZAlloc;
    z.zfree = ZFree;
    if (inflateInit(&z) != Z_OK)
        return false;
    bool complete = false;
    // Inflated blocks do not line up with rows, so filled carries a partial row over to the next
    // call. With 3001 bytes per filtered row, a first block of 4096 completes one row and leaves
    // 1095 bytes of the second.
    auto StorePngRows = [&](const BYTE* bytes, size_t count) {
        while (count && !complete) {
            size_t take = std::min(count, rowBytes + 1 - filled);
            std::memcpy(filtered.data() + filled, bytes, take);
            filled += take;
            bytes += take;
            count -= take;
            if (filled < rowBytes + 1)
                continue;
            filled = 0;
            UnfilterPngRow(current.data(), filtered.data(), rowBytes, passRow ? previous.data() : nullptr, bytesPerPixel);
            const Pass& p = passOf(passIndex);
            EmitRow(current.data(), passWidth, p.rowStart + passRow * p.rowStep, p);
            // The row just emitted becomes the one above for the next filter. This must come
            // before nextPass, which resizes and clears both buffers.
            current.swap(previous);
            if (++passRow == passRows && !nextPass())
                complete = true;
        }
    };
    // A full output buffer may leave inflated bytes pending inside zlib: inflate again before
    // asking for more input.
    bool outputWasFull = false;
    while (!complete) {
        if (z.avail_in == 0 && !outputWasFull) {
            int n = ReadPngIdat(input, kBufferSize);
            if (n <= 0)
                break;
            z.next_in = input;
            z.avail_in = static_cast<uInt>(n);
        }
        z.next_out = output;
        z.avail_out = kBufferSize;
        int rc = inflate(&z, Z_SYNC_FLUSH);
        size_t produced = kBufferSize - z.avail_out;
        StorePngRows(output, produced);
        outputWasFull = z.avail_out == 0;
        // outputWasFull has just become false in this case, so the next turn reads input and the
        // loop cannot spin.
        if (rc == Z_BUF_ERROR && produced == 0 && z.avail_in == 0)
            continue;  // nothing was pending after all: more input
        // The normal end of the stream, Z_STREAM_END, leaves here too. Its last bytes are not
        // lost, as StorePngRows has already run.
        if (rc != Z_OK)
            break;
    }
    inflateEnd(&z);
    return true;
}

PackedDib LoadPngFile(LPCTSTR path, KVPictureLoadInfo*)
{
    auto file = KVByteSource::OpenFile(path);
    return file ? ReadPngFile(0, *file) : nullptr;
}
// A PNG file held whole in a local-heap block (an imported document's picture).
PackedDib LoadPngMemory(HLOCAL block, KVPictureLoadInfo*)
{
    if (!block)
        return nullptr;
    // The whole block counts as the file; the scan stops at IEND, so bytes after it are not parsed
    // as chunks.
    KVByteSource source(block, LocalSize(block));
    return ReadPngFile(0, source);
}
void PngExtension(char* buffer) { std::strcpy(buffer, ".png"); }
void PngDescription(char* buffer) { std::strcpy(buffer, "PNG format"); }
int FormatFlagZero() { return 0; }

// One static table serves every load. Slots not set here stay null.
KVPictureCodec g_pngCodec = [] {
    KVPictureCodec c;
    c.Release = ReleasePictureCodec;
    c.LoadFile = LoadPngFile;
    c.GetFormatFlag = FormatFlagZero;
    c.GetExtension = PngExtension;
    c.GetDescription = PngDescription;
    c.LoadFromMemory = LoadPngMemory;
    return c;
}();
}  // namespace

KVPictureCodec* CreatePngCodec() { return &g_pngCodec; }

// Rebuilds one row from the filter type byte and the length bytes after it. A null previous stands
// for a row of zeros, as at the top of each pass. The left neighbour is taken from out, already
// rebuilt, so bytes must be done in ascending order; sums wrap modulo 256 through the BYTE cast.
int UnfilterPngRow(BYTE* out, const BYTE* filtered, size_t length, const BYTE* previous, int bpp)
{
    const BYTE type = filtered[0];
    const BYTE* in = filtered + 1;
    size_t n = length;
    const size_t b = static_cast<size_t>(bpp);
    switch (type) {
    case 0: std::memcpy(out, in, n); break;
    case 1:
        for (size_t i = 0; i < n; ++i)
            out[i] = BYTE(in[i] + (i >= b ? out[i - b] : 0));
        break;
    case 2:
        for (size_t i = 0; i < n; ++i)
            out[i] = BYTE(in[i] + (previous ? previous[i] : 0));
        break;
    case 3:
        for (size_t i = 0; i < n; ++i) {
            unsigned left = i >= b ? out[i - b] : 0, up = previous ? previous[i] : 0;
            // The sum is formed in unsigned and halved before the cast, so 200 and 100 average to
            // 150 instead of wrapping first.
            out[i] = BYTE(in[i] + ((left + up) >> 1));
        }
        break;
    case 4:
        for (size_t i = 0; i < n; ++i) {
            int a = i >= b ? out[i - b] : 0, up = previous ? previous[i] : 0;
            int c = (i >= b && previous) ? previous[i - b] : 0;
            int p = a + up - c, pa = std::abs(p - a), pb = std::abs(p - up), pc = std::abs(p - c);
            // Takes the neighbour nearest to a + up - c, with ties going to left, then up, then
            // upper left; another order would decode wrongly. For a = 50, up = 60, c = 55 the
            // estimate is 55, so c is chosen.
            int pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? up : c);
            out[i] = BYTE(in[i] + pred);
        }
        break;
    default:
        // An unknown filter leaves the row as it came.
        std::memcpy(out, in, n);
        break;
    }
    return 1;
}

PackedDib ReadPngFile(int64_t offset, KVByteSource& file)
{
    auto reader = std::make_unique<KVPngReader>();
    reader->file = &file;
    reader->start = offset;
    if (!reader->ScanPngChunks() || !reader->CreatePngDib())
        return nullptr;
    if (!reader->DecodePngRows()) {
        // The reader does not free its DIB, so a failed decode has to do it here. On success the
        // DIB passes to the caller.
        LocalFree(reader->dib);
        return nullptr;
    }
    return reader->dib;
}
