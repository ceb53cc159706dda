/*
 * Decodes bitmap, clipboard, icon and cut files into newly allocated packed DIBs with bottom-up
 * rows. ChooseBmpFamilyReader picks a reader by extension. The bitmap, clipboard and icon readers
 * let ParseDibHeader fill a DibSource, work out where the pixels start, allocate the DIB, and then
 * read the colour table and the pixels. The table has to come first, because it decides whether
 * one-bit pixels are inverted. The cut reader shares none of that state and unpacks its own
 * run-length rows over a grey table. Pixel data that ends early is not an error: the rows decoded
 * so far are kept.
 */
#include "imaging/codecs/BmpFamilyReaders.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/codecs/KVPictureCodec.h"
#include "imaging/codecs/PngReader.h"
#include "platform/base/ByteIO.h"

namespace {
constexpr DWORD kBiJpeg = 4;
constexpr DWORD kBiPng = 5;
constexpr DWORD kBiAlphaBitfields = 6;
// Compared with the header's compression field in DecodePixels, where it selects ReadRowRecords.
constexpr DWORD kRowRecords = 99;
// Target size of one read in ReadPlainRows; a single row longer than this is still read whole.
constexpr size_t kChunkBytes = 10000;
constexpr LONG kMaxPelsPerMeter = 47244;

// How ReadColorTable recognises a reversed one-bit table: kWhiteBlack wants exactly white followed
// by black, while kFirstNotBlack is content when all three components of the first entry are
// non-zero, whatever the second entry holds.
enum class OneBitRule { kWhiteBlack, kFirstNotBlack };

// Everything a bare DIB inside a file says about its pixels.
struct DibSource {
    DibInfoHeader header;  // as it goes into the DIB: positive height, 24 bits for 16 and 32
    // Depth of the pixels in the file. It sizes the source rows and differs from header.biBitCount
    // for 16 and 32 bits.
    int fileBits = 0;
    // The file's own value, kept here because the header's field is reset to uncompressed.
    DWORD compression = 0;
    // Set when the file's height was negative, since the header keeps only the positive value.
    bool topDown = false;
    // Red, green and blue in this order; used for 16- and 32-bit pixels.
    DWORD masks[3] = {0, 0, 0};
    // Absolute file position, like pixelsAt.
    int64_t paletteAt = 0;
    // Entries to read from the file, which may be fewer than the DIB's table has; stays 0 above 8
    // bits.
    DWORD paletteEntries = 0;
    int paletteEntrySize = 4;
    int64_t pixelsAt = 0;
};

// A short read counts as failure. On success the file stands right behind the bytes read, and
// ReadClpFile relies on that to go on with its entries.
bool ReadExact(KVByteSource& file, int64_t at, void* buffer, DWORD count)
{
    if (file.Seek(at, KVByteSource::kBegin) != at)
        return false;
    return file.Read(buffer, count) == count;
}

bool ValidBitCount(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Reads the information (or core) header at at and fills what the header says. The colour table
// follows the header's own size; bit-field masks sit inside a larger header or right behind a
// 40-byte one.
bool ParseDibHeader(KVByteSource& file, int64_t at, DibSource& out, int64_t& afterHeader)
{
    // Room for the longest known header. A picture close to the end of the file may give fewer
    // bytes, so the length is checked per header kind below, and the rest stays zero.
    BYTE raw[124] = {};
    if (file.Seek(at, KVByteSource::kBegin) != at)
        return false;
    DWORD got = file.Read(raw, sizeof raw);
    if (got < 12)
        return false;
    DWORD size = LoadU32(raw);
    DibInfoHeader& h = out.header;
    // The core header has 16-bit unsigned sizes, so its height cannot ask for top-down rows, and
    // its colour entries take three bytes.
    if (size == 12) {
        h.biWidth = LoadU16(raw + 4);
        h.biHeight = LoadU16(raw + 6);
        h.biPlanes = LoadU16(raw + 8);
        h.biBitCount = LoadU16(raw + 10);
        out.paletteEntrySize = 3;
        afterHeader = at + 12;
    } else {
        // Sizes between 16 and 124 are the known longer headers; anything else is taken as 40.
        DWORD real = (size >= 16 && size <= 124) ? size : 40;
        if (got < std::min<DWORD>(real, 40))
            return false;
        // In a header shorter than 40 bytes, what was read behind it is already colour table or
        // pixels. With a size of 16, bytes 16 to 39 are cleared so that they are not taken for
        // header fields.
        if (real < 40)
            std::memset(raw + real, 0, 40 - real);
        h = DibInfoHeader::Load(raw);
        // A header longer than 124 bytes is stepped over by its stated size, although only its
        // first 40 bytes are used; a size that runs past the end of the file refuses the picture.
        afterHeader = at + (size > 124 ? size : real);
        if (size > 124 && (size > file.Size() || at + int64_t(size) > int64_t(file.Size())))
            return false;
        DWORD comp = h.biCompression;
        if ((comp == kBiBitfields || comp == kBiAlphaBitfields) && (h.biBitCount == 16 || h.biBitCount == 32)) {
            BYTE m[12] = {};
            // From 52 bytes on, the three masks lie inside the header at offset 40 and have been
            // read already; otherwise they are fetched from behind it and the colour table starts
            // after them.
            if (real >= 52) {
                std::memcpy(m, raw + 40, 12);
            } else {
                if (!ReadExact(file, afterHeader, m, 12))
                    return false;
                // The alpha variant stores a fourth mask, which is skipped but not kept: 16 bytes
                // instead of 12.
                afterHeader += comp == kBiAlphaBitfields ? 16 : 12;
            }
            for (int i = 0; i < 3; ++i)
                out.masks[i] = LoadU32(m + 4 * i);
        }
    }
    // Taken before the header is rewritten below, as 16 and 32 bits become 24 there.
    out.fileBits = h.biBitCount;
    out.compression = h.biCompression;
    if (!ValidBitCount(out.fileBits) || out.compression == kBiJpeg || out.compression == kBiPng)
        return false;
    // Without masks a 16-bit pixel is read as 5-5-5, with blue in the lowest bits.
    if (out.fileBits == 16 && out.masks[0] == 0 && out.masks[1] == 0 && out.masks[2] == 0) {
        out.masks[0] = 0x7C00;
        out.masks[1] = 0x03E0;
        out.masks[2] = 0x001F;
    }
    // Without masks a 32-bit pixel has blue in its lowest byte, then green, then red; the top byte
    // is ignored.
    if (out.fileBits == 32 && out.masks[0] == 0 && out.masks[1] == 0 && out.masks[2] == 0) {
        out.masks[0] = 0x00FF0000;
        out.masks[1] = 0x0000FF00;
        out.masks[2] = 0x000000FF;
    }
    // Held in 64 bits because the lowest 32-bit height, -2147483648, has no positive 32-bit
    // counterpart; negated here it becomes 2147483648 and is refused by the range check.
    int64_t height = h.biHeight;
    if (height < 0) {
        out.topDown = true;
        height = -height;
    }
    if (h.biWidth <= 0 || height <= 0 || height > 0x7FFFFFFF)
        return false;
    h.biHeight = static_cast<LONG>(height);
    if (out.fileBits > 8)
        h.biBitCount = 24;
    // From here the header describes the DIB to be made and no longer the file.
    h.biSize = 40;
    h.biPlanes = 1;
    h.biCompression = kBiRgb;
    out.paletteAt = afterHeader;
    return true;
}

// Returns 32 for an empty mask, a shift ChannelExtract must not carry out.
int LowestBit(DWORD mask)
{
    int s = 0;
    while (s < 32 && !(mask & (DWORD(1) << s)))
        ++s;
    return s;
}
// Clears the lowest set bit on each turn and counts the turns: 0x07E0 gives 6. The count equals
// the channel's width as long as the mask's bits are adjacent.
int BitWidth(DWORD mask)
{
    int n = 0;
    for (; mask; mask &= mask - 1)
        ++n;
    return n;
}

// Widens a masked channel to eight bits by shifting it into the high bits, the low ones 0 (five
// bits of 31 give 248), as the bit-field DIBs are widened when they are made 24-bit; a channel
// wider than eight bits keeps its high eight.
struct ChannelExtract {
    DWORD mask = 0;
    int shift = 0;
    int width = 0;
    explicit ChannelExtract(DWORD m = 0) : mask(m), shift(LowestBit(m)), width(BitWidth(m)) {}
    BYTE operator()(DWORD pixel) const
    {
        // An empty mask has a shift of 32, which is undefined for a 32-bit value, so it is
        // answered before shifting.
        if (width == 0)
            return 0;
        DWORD v = (pixel & mask) >> shift;
        // Ten bits lose their low two here (1023 becomes 255); six bits are moved up by two below
        // (63 becomes 252).
        if (width >= 8)
            return static_cast<BYTE>(v >> (width - 8));
        return static_cast<BYTE>(v << (8 - width));
    }
};

// At four bits an even column is the high half of its byte, and the other half is kept. Other
// depths than 4 and 8 write nothing. The caller checks that x lies inside the row.
void SetIndex(BYTE* row, int bits, int64_t x, BYTE value)
{
    if (bits == 8) {
        row[x] = value;
    } else if (bits == 4) {
        BYTE& b = row[x >> 1];
        b = (x & 1) ? BYTE((b & 0xF0) | (value & 15)) : BYTE((b & 0x0F) | (value << 4));
    }
}

// Run-length data as the bitmap format defines it, every write clipped to the picture.
void DecodeRle(KVByteSource& file, BYTE* rows, const DibSource& s, bool four)
{
    const int64_t width = s.header.biWidth, height = s.header.biHeight;
    const uint64_t stride = DibStride(width, s.header.biBitCount);
    const int bits = s.header.biBitCount;
    // y counts rows in the file's order; the DIB is bottom-up, so row 0 of a top-down file goes to
    // the last DIB row.
    auto rowAt = [&](int64_t y) { return rows + stride * uint64_t(s.topDown ? height - 1 - y : y); };
    int64_t x = 0, y = 0;
    // Checked before each code pair, because line ends and deltas can move y past the last row.
    while (y < height) {
        int n = file.ReadByte();
        int c = file.ReadByte();
        if (n < 0 || c < 0)
            return;
        if (n > 0) {
            BYTE* row = rowAt(y);
            // A run stops at the right edge: at column 8 of 10, a run of 5 writes columns 8 and 9.
            // Further runs write nothing until a line end or a delta moves on.
            for (int i = 0; i < n && x < width; ++i, ++x) {
                BYTE v = four ? BYTE((i & 1) ? (c & 15) : (c >> 4)) : BYTE(c);
                SetIndex(row, bits, x, v);
            }
            continue;
        }
        if (c == 0) {  // end of line
            x = 0;
            ++y;
        } else if (c == 1) {  // end of bitmap
            return;
        } else if (c == 2) {  // delta
            // A jump may land right of the picture or below it; the column tests and the outer
            // loop's condition then keep anything from being written.
            int dx = file.ReadByte(), dy = file.ReadByte();
            if (dx < 0 || dy < 0)
                return;
            x += dx;
            y += dy;
        } else {  // absolute run of c pixels, padded to an even byte count
            // c is 3 to 255 here, so buf holds the longest run. Five 4-bit pixels take 3 bytes and
            // one padding byte.
            int bytes = four ? (c + 1) / 2 : c;
            BYTE buf[256];
            if (file.Read(buf, DWORD(bytes)) != DWORD(bytes))
                return;
            if (bytes & 1)
                file.ReadByte();
            BYTE* row = rowAt(y);
            // Pixels beyond the edge are passed over one by one; their bytes were read above, so
            // the next code pair is found where it belongs.
            for (int i = 0; i < c; ++i, ++x) {
                if (x >= width)
                    continue;
                BYTE v = four ? BYTE((i & 1) ? (buf[i >> 1] & 15) : (buf[i >> 1] >> 4)) : buf[i];
                SetIndex(row, bits, x, v);
            }
            if (x > width)
                x = width;
        }
    }
}

// Plain rows, read a chunk at a time and converted to the DIB's depth.
bool ReadPlainRows(KVByteSource& file, BYTE* rows, const DibSource& s, bool invert)
{
    const int64_t width = s.header.biWidth, height = s.header.biHeight;
    // The row lengths differ for converted depths: three 16-bit pixels take 8 bytes in the file
    // and 12 in the DIB, both padded to four.
    const uint64_t dstStride = DibStride(width, s.header.biBitCount);
    const uint64_t srcStride = DibStride(width, s.fileBits);
    const bool topDown = s.topDown;
    // 100 pixels of 24 bits make rows of 300 bytes and 33 rows per chunk; a row above 10000 bytes
    // divides to 0 and is raised to 1.
    uint64_t rowsPerChunk = std::max<uint64_t>(1, kChunkBytes / srcStride);
    std::vector<BYTE> chunk;
    try {
        chunk.resize(static_cast<size_t>(rowsPerChunk * srcStride));
    } catch (const std::bad_alloc&) {
        // The one failure reported to the caller; a file that ends early still returns true.
        return false;
    }
    ChannelExtract red(s.masks[0]), green(s.masks[1]), blue(s.masks[2]);
    for (int64_t done = 0; done < height;) {
        uint64_t want = std::min<uint64_t>(rowsPerChunk, uint64_t(height - done));
        DWORD got = file.Read(chunk.data(), static_cast<DWORD>(want * srcStride));
        // A last row that is cut off is decoded as far as its bytes go.
        uint64_t full = got / srcStride, partial = got % srcStride;
        for (uint64_t i = 0; i < full + (partial ? 1 : 0); ++i) {
            int64_t fileRow = done + int64_t(i);
            int64_t dibRow = topDown ? height - 1 - fileRow : fileRow;
            BYTE* dst = rows + dstStride * uint64_t(dibRow);
            const BYTE* src = chunk.data() + i * srcStride;
            uint64_t avail = i < full ? srcStride : partial;
            if (s.fileBits <= 8 || s.fileBits == 24) {
                // Both strides are equal at these depths, so the minimum matters just for a
                // cut-off row.
                uint64_t n = std::min(avail, dstStride);
                std::memcpy(dst, src, static_cast<size_t>(n));
                if (invert)
                    for (uint64_t k = 0; k < n; ++k)
                        dst[k] = BYTE(~dst[k]);
                continue;
            }
            int bytesPerPixel = s.fileBits / 8;
            // Whole pixels only: 7 remaining bytes at 32 bits give one pixel.
            int64_t pixels = std::min<int64_t>(width, int64_t(avail / uint64_t(bytesPerPixel)));
            for (int64_t x = 0; x < pixels; ++x) {
                const BYTE* p = src + x * bytesPerPixel;
                DWORD v = bytesPerPixel == 2 ? LoadU16(p) : LoadU32(p);
                BYTE* q = dst + 3 * x;
                // 24-bit DIB pixels are stored blue, green, red.
                q[0] = blue(v);
                q[1] = green(v);
                q[2] = red(v);
            }
        }
        if (got < want * srcStride)
            break;
        done += int64_t(want);
    }
    return true;
}

// Rows stored as records, top row first, each one DIB row long and beginning with that length.
void ReadRowRecords(KVByteSource& file, BYTE* rows, const DibSource& s)
{
    const int64_t height = s.header.biHeight;
    const uint64_t stride = DibStride(s.header.biWidth, s.header.biBitCount);
    // The length in front of each row has two bytes, so a longer row could not match it.
    if (stride < 2 || stride > 0xFFFF)
        return;
    for (int64_t y = 0; y < height; ++y) {
        BYTE* row = rows + stride * uint64_t(height - 1 - y);
        BYTE len[2];
        // A record with any other length ends the reading; the rows before it are kept.
        if (file.Read(len, 2) != 2 || LoadU16(len) != stride)
            return;
        // The length bytes count as the row's first two, so stride - 2 bytes are left to read.
        row[0] = len[0];
        row[1] = len[1];
        if (file.Read(row + 2, DWORD(stride - 2)) != stride - 2)
            return;
    }
}

// The colour table; a one-bit picture whose table puts white first is turned round so that index
// 0 is black (its pixels are inverted while reading).
bool ReadColorTable(KVByteSource& file, BYTE* dib, const DibSource& s, OneBitRule rule)
{
    // The result tells the caller whether to invert the pixels, which applies to one-bit pictures
    // alone.
    if (s.fileBits > 8 || s.paletteEntries == 0)
        return false;
    BYTE* table = DibColorTable(dib);
    if (file.Seek(s.paletteAt, KVByteSource::kBegin) == s.paletteAt) {
        BYTE entry[4];
        for (DWORD i = 0; i < s.paletteEntries; ++i) {
            // A table that ends early keeps the entries read so far.
            if (file.Read(entry, DWORD(s.paletteEntrySize)) != DWORD(s.paletteEntrySize))
                break;
            table[4 * i] = entry[0];
            table[4 * i + 1] = entry[1];
            table[4 * i + 2] = entry[2];
        }
    }
    if (s.fileBits != 1)
        return false;
    const BYTE* e0 = table;
    const BYTE* e1 = table + 4;
    bool flip = rule == OneBitRule::kWhiteBlack
                    ? (e0[0] == 255 && e0[1] == 255 && e0[2] == 255 && e1[0] == 0 && e1[1] == 0 && e1[2] == 0)
                    : (e0[0] != 0 && e0[1] != 0 && e0[2] != 0);
    if (!flip)
        return false;
    // The table becomes black, white. A pixel of 0 that meant white is turned into 1 by the
    // inversion and stays white. Under kFirstNotBlack the file's own two colours are replaced by
    // plain black and white.
    std::memset(table, 0, 8);
    table[4] = table[5] = table[6] = 255;
    return true;
}

PackedDib AllocateFor(const DibSource& s, KVByteSource& file)
{
    if (!DibSizeAcceptable(s.header.biWidth, s.header.biHeight, s.header.biBitCount, file.Size()))
        return nullptr;
    // The table is made full size (2, 16 or 256 entries) even when the file holds fewer, so that
    // every index a pixel can have finds an entry.
    DWORD entries = s.header.biBitCount <= 8 ? (DWORD(1) << s.header.biBitCount) : 0;
    return AllocateDib(s.header, entries);
}

void DecodePixels(KVByteSource& file, BYTE* dib, const DibSource& s, bool invert, bool& ok)
{
    // A failed seek leaves ok true: the caller then gets the picture with its colour table but
    // without decoded pixels.
    ok = true;
    BYTE* rows = DibRows(dib);
    if (file.Seek(s.pixelsAt, KVByteSource::kBegin) != s.pixelsAt)
        return;
    // The run-length decoders need compression and depth to agree; uncompressed and bit-field
    // pixels go to ReadPlainRows, which also does the inverting.
    if (s.compression == kBiRle8 && s.fileBits == 8)
        DecodeRle(file, rows, s, false);
    else if (s.compression == kBiRle4 && s.fileBits == 4)
        DecodeRle(file, rows, s, true);
    else if (s.compression == kRowRecords)
        ReadRowRecords(file, rows, s);
    else
        ok = ReadPlainRows(file, rows, s, invert);
}

// Takes the file's count of colours used out of the header (the result keeps a full table) and
// sizes the table to read from it; returns the count the file gave.
DWORD TakeColoursUsed(DibSource& s)
{
    DWORD fileColoursUsed = s.header.biClrUsed;
    // In a packed DIB this count sets the length of the table in front of the rows; 0 stands for
    // the full table that AllocateFor makes.
    s.header.biClrUsed = 0;
    s.header.biClrImportant = 0;
    if (s.fileBits <= 8) {
        // At 8 bits a count of 16 reads 16 entries, while 0 or 300 reads all 256.
        DWORD full = DWORD(1) << s.fileBits;
        // A table shorter than the bit count allows ends where the file says.
        s.paletteEntries = (fileColoursUsed > 0 && fileColoursUsed < full) ? fileColoursUsed : full;
    }
    return fileColoursUsed;
}

// The picture of a parsed source: its colour table and its pixels, null when the pixels fail.
PackedDib ReadTableAndPixels(KVByteSource& file, const DibSource& s, OneBitRule rule)
{
    PackedDib dib = AllocateFor(s, file);
    if (!dib)
        return nullptr;
    // Has to run before DecodePixels, which needs the answer.
    bool invert = ReadColorTable(file, dib, s, rule);
    bool ok = true;
    DecodePixels(file, dib, s, invert, ok);
    if (!ok) {
        LocalFree(dib);
        return nullptr;
    }
    return dib;
}

// Lowers A to Z only, so the result does not depend on a locale; a path without a dot gives an
// empty text and ends up with the bitmap reader.
std::u16string LowerExtension(LPCTSTR path)
{
    std::u16string text(path);
    size_t dot = text.rfind(u'.');
    std::u16string ext = dot == std::u16string::npos ? std::u16string() : text.substr(dot + 1);
    for (auto& c : ext)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return ext;
}

PackedDib LoadBmpFamilyFile(LPCTSTR path, KVPictureLoadInfo* info) { return ChooseBmpFamilyReader(path, info); }
// This codec reads from files only; a memory handle is answered with null and not touched.
PackedDib NoMemoryLoad(HLOCAL, KVPictureLoadInfo*) { return nullptr; }
int FormatFlagOne() { return 1; }

// Filled once during static initialisation and shared by everyone who asks for the codec.
KVPictureCodec g_bmpCodec = [] {
    KVPictureCodec c;
    c.Release = ReleasePictureCodec;
    c.LoadFile = LoadBmpFamilyFile;
    c.GetFormatFlag = FormatFlagOne;
    c.LoadFromMemory = NoMemoryLoad;
    return c;
}();
}  // namespace

// Hands out the address of the static codec, so the caller must not delete it.
KVPictureCodec* CreateBmpCodec() { return &g_bmpCodec; }

PackedDib ChooseBmpFamilyReader(LPCTSTR path, KVPictureLoadInfo* info)
{
    auto file = KVByteSource::OpenFile(path);
    if (!file)
        return nullptr;
    std::u16string ext = LowerExtension(path);
    if (ext == u"clp")
        return ReadClpFile(0, *file, info);
    if (ext == u"ico")
        return ReadIcoFile(0, *file, info);
    if (ext == u"cut")
        return ReadCutFile(0, *file);
    // Any other extension, or none, is tried as a bitmap.
    return ReadBmpFile(0, *file, info);
}

PackedDib ReadBmpFile(int64_t start, KVByteSource& file, KVPictureLoadInfo*)
{
    BYTE fh[14] = {};
    // The file header is optional: without the BM mark the data is taken as a bare DIB that begins
    // at start.
    bool fileHeader = ReadExact(file, start, fh, 14) && fh[0] == 'B' && fh[1] == 'M';
    int64_t headerAt = start + (fileHeader ? 14 : 0);
    DibSource s;
    int64_t afterHeader = 0;
    if (!ParseDibHeader(file, headerAt, s, afterHeader))
        return nullptr;
    DibInfoHeader& h = s.header;
    // Each resolution is capped when both are given; if either is 0, both stay as they are.
    if (h.biXPelsPerMeter != 0 && h.biYPelsPerMeter != 0) {
        h.biXPelsPerMeter = std::min(h.biXPelsPerMeter, kMaxPelsPerMeter);
        h.biYPelsPerMeter = std::min(h.biYPelsPerMeter, kMaxPelsPerMeter);
    }
    // Must come after ParseDibHeader, which sets fileBits, and before the pixel position is worked
    // out from the counts.
    DWORD fileColoursUsed = TakeColoursUsed(s);
    // The file header states the pixel offset itself. A bare DIB has its pixels behind the table:
    // with a 40-byte header at 0 and 8 bits, 16 colours used put them at 40 + 64 = 104, and none
    // stated at 40 + 1024 = 1064.
    if (fileHeader)
        s.pixelsAt = start + LoadU32(fh + 10);
    else if (fileColoursUsed != 0)
        s.pixelsAt = afterHeader + 4 * int64_t(fileColoursUsed);
    else
        s.pixelsAt = afterHeader + int64_t(s.paletteEntries) * s.paletteEntrySize;
    return ReadTableAndPixels(file, s, OneBitRule::kWhiteBlack);
}

PackedDib ReadClpFile(int64_t start, KVByteSource& file, KVPictureLoadInfo*)
{
    BYTE head[4];
    if (!ReadExact(file, start, head, 4))
        return nullptr;
    DWORD count = LoadU16(head + 2);
    // Stays -1 when no entry matches, and the file is then refused.
    int64_t dataAt = -1;
    for (DWORD i = 0; i < count; ++i) {
        BYTE entry[89];
        // Entries lie back to back, so each is read whole to reach the next, though just its
        // format at 0 and data offset at 6 are used.
        if (file.Read(entry, sizeof entry) != sizeof entry)
            return nullptr;
        // The first entry with format 8 is taken; its offset counts from start.
        if (LoadU16(entry) == 8) {
            dataAt = start + int64_t(LoadU32(entry + 6));
            break;
        }
    }
    if (dataAt < 0)
        return nullptr;
    DibSource s;
    int64_t afterHeader = 0;
    if (!ParseDibHeader(file, dataAt, s, afterHeader))
        return nullptr;
    DWORD fileColoursUsed = TakeColoursUsed(s);
    // There is no file header to give the pixel offset, so it follows from the table's length;
    // above 8 bits without a colour count, the pixels come right behind the header.
    s.pixelsAt = afterHeader + int64_t(fileColoursUsed ? fileColoursUsed : s.paletteEntries) * s.paletteEntrySize;
    return ReadTableAndPixels(file, s, OneBitRule::kFirstNotBlack);
}

PackedDib ReadIcoFile(int64_t start, KVByteSource& file, KVPictureLoadInfo*)
{
    // The 6-byte directory head and the first 16-byte entry; the image offset sits at 6 + 12 = 18.
    // Further images in the file are not looked at.
    BYTE dir[22];
    if (!ReadExact(file, start, dir, 22))
        return nullptr;
    int64_t imageAt = start + int64_t(LoadU32(dir + 18));
    BYTE signature[8] = {};
    if (!ReadExact(file, imageAt, signature, 8))
        return nullptr;
    static const BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // An icon image may be a complete PNG stream instead of a DIB; it is passed on with its
    // absolute position.
    if (std::memcmp(signature, kPngSignature, 8) == 0)
        return ReadPngFile(imageAt, file);
    DibSource s;
    int64_t afterHeader = 0;
    if (!ParseDibHeader(file, imageAt, s, afterHeader))
        return nullptr;
    // The header's height counts the colour rows and the mask rows.
    LONG height = s.header.biHeight / 2;
    if (height <= 0)
        return nullptr;
    // A stored height of 64 gives a picture of 32 rows. ReadPlainRows stops after these, so the
    // mask rows behind them are not read and the result carries no transparency.
    s.header.biHeight = height;
    s.topDown = false;
    // The file's colour count is disregarded: the table is taken as full, 16 entries or 64 bytes
    // at 4 bits with a 40-byte header.
    s.header.biClrUsed = 0;
    s.header.biClrImportant = 0;
    if (s.fileBits <= 8)
        s.paletteEntries = DWORD(1) << s.fileBits;
    s.pixelsAt = afterHeader + int64_t(s.paletteEntries) * s.paletteEntrySize;
    PackedDib dib = AllocateFor(s, file);
    if (!dib)
        return nullptr;
    bool invert = ReadColorTable(file, dib, s, OneBitRule::kFirstNotBlack);
    // Pixels with another compression are not decoded; the DIB is then returned with its colour
    // table alone.
    if (s.compression == kBiRgb || s.compression == kBiBitfields) {
        if (file.Seek(s.pixelsAt, KVByteSource::kBegin) == s.pixelsAt && !ReadPlainRows(file, DibRows(dib), s, invert)) {
            LocalFree(dib);
            return nullptr;
        }
    }
    return dib;
}

void SetGrayPalette(PackedDib dib)
{
    if (!dib)
        return;
    int bits = DibHeader(dib).biBitCount;
    if (bits != 1 && bits != 4 && bits != 8)
        return;
    // The step divides evenly at each accepted depth: 255 for 1 bit, 17 for 4 and 1 for 8, so the
    // last entry is exactly 255.
    int entries = 1 << bits, step = 255 / (entries - 1);
    BYTE* table = DibColorTable(dib);
    for (int i = 0; i < entries; ++i) {
        BYTE level = BYTE(i * step);
        table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = level;
        table[4 * i + 3] = 0;
    }
}

PackedDib ReadCutFile(int64_t start, KVByteSource& file)
{
    // Width and height come from the first four bytes; the last two are read merely to reach the
    // first row.
    BYTE head[6];
    if (!ReadExact(file, start, head, 6))
        return nullptr;
    DibInfoHeader h;
    h.biWidth = LoadU16(head);
    h.biHeight = LoadU16(head + 2);
    h.biBitCount = 8;
    if (!DibSizeAcceptable(h.biWidth, h.biHeight, 8, file.Size()))
        return nullptr;
    PackedDib dib = AllocateDib(h, 256);
    if (!dib)
        return nullptr;
    SetGrayPalette(dib);
    const int64_t width = h.biWidth, height = h.biHeight;
    const uint64_t stride = DibStride(width, 8);
    BYTE* rows = DibRows(dib);
    std::vector<BYTE> line;
    for (int64_t y = 0; y < height; ++y) {
        // Each row is preceded by the byte count of its packed data, so a row whose runs do not
        // fill the width cannot shift the next one.
        BYTE countBytes[2];
        if (file.Read(countBytes, 2) != 2)
            break;
        DWORD count = LoadU16(countBytes);
        line.resize(count);
        DWORD got = file.Read(line.data(), count);
        // The file's first row is the top one, which is the last in the DIB.
        BYTE* row = rows + stride * uint64_t(height - 1 - y);
        int64_t x = 0;
        for (DWORD i = 0; i < got;) {
            BYTE n = line[i++];
            // With the high bit set, the low seven bits repeat the next byte: 0x85 0x20 gives five
            // pixels of 0x20. Otherwise 0x05 copies the next five bytes.
            if (n & 0x80) {
                if (i >= got)
                    break;
                BYTE v = line[i++];
                for (int k = 0; k < (n & 0x7F); ++k, ++x)
                    if (x < width)
                        row[x] = v;
            } else {
                // i advances past the right edge too, so surplus bytes are consumed and not
                // mistaken for control bytes.
                for (int k = 0; k < n && i < got; ++k, ++x, ++i)
                    if (x < width)
                        row[x] = line[i];
            }
        }
        // The file ended inside this row; what it held has been decoded, and the rows above are
        // kept.
        if (got < count)
            break;
    }
    return dib;
}
