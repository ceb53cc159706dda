/*
 * Decodes GIF data into packed DIBs: the first image is the return value, and on request the later
 * ones are gathered in a KVGifAnimation block. ReadGifFile walks the blocks of the stream and
 * hands each image to ReadGifImage, which pulls LZW codes from a GifBitReader and places the
 * pixels in the order RowOrder gives. They share one read position in the KVByteSource, so an
 * image's data must be consumed up to its terminator before the next block can be found. The codec
 * record offers the reader for files and for memory blocks.
 */
#include "imaging/codecs/GifReader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "imaging/codecs/KVGifAnimation.h"
#include "imaging/codecs/KVPictureCodec.h"
#include "platform/base/ByteIO.h"

namespace {
constexpr int kMaxCodes = 4096;
constexpr uint64_t kMaxAnimationBytes = uint64_t(1) << 30;
constexpr uint64_t kAnimationSlack = uint64_t(16) << 20;

// Codes least significant bit first, taken from the data sub-blocks of one image.
class GifBitReader {
public:
    explicit GifBitReader(KVByteSource& source) : m_source(source) {}

    // Returns the next code, or -1 once the data has run out. New bytes enter above the bits still
    // waiting: at width 3 the byte 0x8C yields 4, then 1, and leaves two bits for the next call.
    // With widths up to 12 the accumulator holds at most 19 bits, so 32 are enough.
    int GifGetCode(int width)
    {
        while (m_bits < width) {
            if (m_at == m_fill) {
                if (m_zeroBlock || !NextBlock())
                    return -1;
            }
            m_acc |= DWORD(m_block[m_at++]) << m_bits;
            m_bits += 8;
        }
        int code = static_cast<int>(m_acc & ((DWORD(1) << width) - 1));
        m_acc >>= width;
        m_bits -= width;
        return code;
    }

    // Passes over the rest of the image's data up to the zero-length terminator.
    void SkipRest()
    {
        while (!m_zeroBlock && NextBlock()) {
        }
    }

private:
    // A zero size or a failed read sets m_zeroBlock for good, which keeps later calls from reading
    // past the terminator into the next GIF block. After a short read the bytes that did arrive
    // are still handed out, because GifGetCode tests the flag only when the buffer is empty.
    bool NextBlock()
    {
        int size = m_source.ReadByte();
        if (size <= 0) {
            m_zeroBlock = true;
            return false;
        }
        m_fill = m_source.Read(m_block, DWORD(size));
        m_at = 0;
        if (m_fill < DWORD(size))
            m_zeroBlock = true;  // the data ran out inside the block
        return m_fill > 0;
    }

    KVByteSource& m_source;
    BYTE m_block[255];
    DWORD m_fill = 0, m_at = 0;
    DWORD m_acc = 0;
    int m_bits = 0;
    bool m_zeroBlock = false;
};

// The LZW decoder: hands out one string of pixel values per code.
struct GifLzw {
    // Entry c stands for the string of entry prefix[c] followed by the value suffix[c]. Following
    // the prefixes therefore yields a string last pixel first, and the stack turns it round.
    WORD prefix[kMaxCodes];
    BYTE suffix[kMaxCodes];
    // One place more than the code count: the chain walk may fill kMaxCodes places, and the root
    // value is pushed after it.
    BYTE stack[kMaxCodes + 1];
};

// Row order of an image: straight, or the four interlace passes.
struct RowOrder {
    int64_t height;
    bool interlaced;
    int pass = 0;
    int64_t row = 0;
    // With height 5 the rows come as 0, 4, 2, 1, 3. Next loops over the passes because a low image
    // has none of its rows in some of them: at height 2, row 0 is followed directly by row 1.
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};

    // Advances to the next row; false past the last.
    bool Next()
    {
        if (!interlaced)
            return ++row < height;
        row += kStep[pass];
        while (row >= height) {
            if (++pass >= 4)
                return false;
            row = kStart[pass];
        }
        return true;
    }
};

PackedDib ReadGifImage(KVByteSource& source, int64_t width, int64_t height, const BYTE* table, int colourBits,
                       DWORD colourCount, bool interlaced, uint64_t& animationBytes)
{
    int minSize = source.ReadByte();
    if (minSize < 2 || minSize > 11)
        return nullptr;
    // A DIB has no 2- or 3-bit form, so 2 to 4 colour bits become 4 and 5 or more become 8.
    int depth = colourBits >= 5 ? 8 : colourBits == 1 ? 1 : 4;
    DWORD full = DWORD(1) << depth;
    if (!DibSizeAcceptable(width, height, depth, source.Size()))
        return nullptr;
    uint64_t dibBytes = DibStride(width, depth) * uint64_t(height);
    // The total over all images of the file is capped in proportion to the source size, so that a
    // tiny file cannot claim huge frames. A source of 10,000 bytes may fill 40,960,000 +
    // 16,777,216 bytes; 1 GiB is the ceiling for any size.
    if (animationBytes + dibBytes > std::min(kMaxAnimationBytes, source.Size() * 4096 + kAnimationSlack))
        return nullptr;
    DibInfoHeader h;
    h.biWidth = static_cast<LONG>(width);
    h.biHeight = static_cast<LONG>(height);
    h.biBitCount = static_cast<WORD>(depth);
    DWORD count = std::min(colourCount, full);
    // Zero in biClrUsed means a full table. Eight colours at depth 4 give biClrUsed 8 and eight
    // entries; 16 colours give 0 and 16 entries.
    h.biClrUsed = (count == full || count == 0) ? 0 : count;
    PackedDib dib = AllocateDib(h, h.biClrUsed ? count : full);
    if (!dib)
        return nullptr;
    animationBytes += dibBytes;
    if (table) {
        BYTE* out = DibColorTable(dib);
        for (DWORD i = 0; i < count; ++i) {
            // GIF stores red, green, blue in three bytes; a DIB entry is blue, green, red and a
            // fourth byte.
            out[4 * i] = table[3 * i + 2];
            out[4 * i + 1] = table[3 * i + 1];
            out[4 * i + 2] = table[3 * i];
        }
    }
    const uint64_t stride = DibStride(width, depth);
    BYTE* rows = DibRows(dib);
    std::unique_ptr<BYTE[]> scratch;
    if (depth != 8) {
        // Below 8 bits the pixels are first kept one per byte, top row first, and packed at the
        // end. The buffer starts zeroed, so pixels missing from a cut-off stream take index 0.
        scratch.reset(new (std::nothrow) BYTE[static_cast<size_t>(width * height)]());
        if (!scratch) {
            LocalFree(dib);
            return nullptr;
        }
    }
    auto lzw = std::make_unique<GifLzw>();
    GifBitReader bits(source);
    const int clear = 1 << minSize, end = clear + 1;
    // For minSize 2, clear is 4, end is 5, the first free entry is 6, and codes are 3 bits wide
    // until next reaches 8.
    int codeWidth = minSize + 1, limit = clear << 1, next = clear + 2;
    for (int i = 0; i < kMaxCodes; ++i) {
        lzw->prefix[i] = 0;
        lzw->suffix[i] = BYTE(i < clear ? i : 0);
    }
    int prev = -1;
    BYTE first = 0;
    RowOrder order{height, interlaced};
    int64_t x = 0;
    bool done = false;
    // DIB rows run bottom up, so image row 0 is the last row in memory.
    BYTE* rowPtr = depth == 8 ? rows + stride * uint64_t(height - 1) : scratch.get();
    auto emit = [&](BYTE v) {
        rowPtr[x] = v;
        if (++x == width) {
            x = 0;
            // Once the last row is full, rowPtr no longer moves; done must stop the callers before
            // another pixel is emitted.
            if (!order.Next()) {
                done = true;
                return;
            }
            rowPtr = depth == 8 ? rows + stride * uint64_t(height - 1 - order.row)
                                : scratch.get() + uint64_t(order.row) * uint64_t(width);
        }
    };
    bool ended = false;
    while (!done) {
        int code = bits.GifGetCode(codeWidth);
        if (code < 0)
            break;
        if (code == clear) {
            // The old entries stay in the arrays. Resetting next is enough, since codes from next
            // upwards are treated as not yet defined.
            codeWidth = minSize + 1;
            limit = clear << 1;
            next = clear + 2;
            prev = -1;
            continue;
        }
        if (code == end) {
            ended = true;
            break;
        }
        // The first code after a clear, or at the very start, must be a plain pixel value. It adds
        // no entry, because there is no previous string to extend.
        if (prev < 0) {
            if (code >= clear)
                break;
            first = BYTE(code);
            emit(first);
            prev = code;
            continue;
        }
        int in = code, sp = 0;
        // A code may name the very entry this step is about to add. Its string is the previous one
        // plus that string's own first pixel, so first goes on the stack and prev is expanded.
        // With minSize 2, codes 1 then 6 give pixel 1, then 1 1.
        if (code >= next) {
            lzw->stack[sp++] = first;
            code = prev;
        }
        int steps = 0;
        // Damaged data can make an entry its own prefix: with next at 6, a code 7 becomes prev and
        // is then stored as the prefix of entry 7. The bounds end such a loop, and the test after
        // it gives up decoding.
        while (code >= clear && steps++ < kMaxCodes && sp < kMaxCodes) {
            lzw->stack[sp++] = lzw->suffix[code];
            code = lzw->prefix[code];
        }
        if (code >= clear)
            break;
        first = BYTE(code);
        lzw->stack[sp++] = first;
        // A full table is left as it is until the next clear code, and the width stays at 12 bits.
        if (next < kMaxCodes) {
            lzw->prefix[next] = WORD(prev);
            lzw->suffix[next] = first;
            if (++next == limit && limit < kMaxCodes) {
                limit <<= 1;
                ++codeWidth;
            }
        }
        prev = in;
        while (sp > 0 && !done)
            emit(lzw->stack[--sp]);
    }
    // One more code consumes the end code when the pixels came to an end first.
    if (done && !ended)
        bits.GifGetCode(codeWidth);
    // Leaves the source just behind the image's terminator, where ReadGifFile looks for the next
    // block.
    bits.SkipRest();
    if (depth != 8) {
        for (int64_t y = 0; y < height; ++y) {
            const BYTE* src = scratch.get() + uint64_t(y) * uint64_t(width);
            BYTE* dst = rows + stride * uint64_t(height - 1 - y);
            for (int64_t i = 0; i < width; ++i) {
                if (depth == 1) {
                    if (src[i] & 1)
                        dst[i >> 3] |= BYTE(0x80 >> (i & 7));
                } else {
                    // The left pixel of a pair goes into the high half of the byte. Pixels are
                    // merged with OR, which needs rows that start out zero.
                    dst[i >> 1] |= (i & 1) ? BYTE(src[i] & 15) : BYTE((src[i] & 15) << 4);
                }
            }
        }
    }
    return dib;
}

void FreeFrames(std::vector<KVGifFrameInfo>& frames)
{
    for (auto& f : frames)
        LocalFree(f.dib);
    frames.clear();
}

PackedDib LoadGifFile(LPCTSTR path, KVPictureLoadInfo* info)
{
    auto file = KVByteSource::OpenFile(path);
    return file ? ReadGifFile(*file, info) : nullptr;
}
PackedDib LoadGifMemory(HLOCAL block, KVPictureLoadInfo* info)
{
    if (!block)
        return nullptr;
    KVByteSource source(block, LocalSize(block));
    return ReadGifFile(source, info);
}
void GifExtension(char* buffer) { std::strcpy(buffer, ".gif"); }
void GifDescription(char* buffer) { std::strcpy(buffer, "Compu-Serve GIF format"); }
int FormatFlagZero() { return 0; }

// Filled in by a lambda during static initialisation. CreateGifCodec hands out the address of this
// one object, so its users share it and must not delete it.
KVPictureCodec g_gifCodec = [] {
    KVPictureCodec c;
    c.Release = ReleasePictureCodec;
    c.LoadFile = LoadGifFile;
    c.GetFormatFlag = FormatFlagZero;
    c.GetExtension = GifExtension;
    c.GetDescription = GifDescription;
    c.LoadFromMemory = LoadGifMemory;
    return c;
}();
}  // namespace

KVPictureCodec* CreateGifCodec() { return &g_gifCodec; }

// Frees the frames' DIBs before the block that holds their handles. The first image is not among
// them and remains the caller's to free.
void FreeGifAnimation(HLOCAL block)
{
    if (!block)
        return;
    auto* animation = static_cast<KVGifAnimation*>(block);
    for (DWORD i = 0; i < animation->count; ++i)
        LocalFree(animation->Frames()[i].dib);
    LocalFree(block);
}

PackedDib ReadGifFile(KVByteSource& source, KVPictureLoadInfo* info)
{
    source.Seek(0, KVByteSource::kBegin);
    BYTE head[13];
    if (source.Read(head, 13) != 13 || (std::memcmp(head, "GIF87a", 6) != 0 && std::memcmp(head, "GIF89a", 6) != 0))
        return nullptr;
    BYTE packed = head[10];
    BYTE screenTable[768];
    DWORD screenCount = 0;
    if (packed & 0x80) {
        // The low three bits n give 2 << n colours: 7 means 256 colours and 768 table bytes, the
        // size of the buffer.
        screenCount = DWORD(2) << (packed & 7);
        if (source.Read(screenTable, 3 * screenCount) != 3 * screenCount)
            return nullptr;
    }
    int screenBits = ((packed >> 4) & 7) + 1;
    // The stated colour resolution may be smaller than the table needs; the depth must then follow
    // the table, or its upper colours would be lost.
    if ((DWORD(1) << screenBits) < screenCount)
        screenBits = (packed & 7) + 1;
    const bool wantFrames = info && info->wantFrames;

    PackedDib result = nullptr;
    std::vector<KVGifFrameInfo> frames;
    // Collects the values of a graphic control extension, which precedes the image it applies to.
    // It is reset after each image, so they do not carry over to the next.
    KVGifFrameInfo frame;
    uint64_t animationBytes = 0;
    auto fail = [&]() -> PackedDib {
        LocalFree(result);
        FreeFrames(frames);
        return nullptr;
    };
    for (;;) {
        int b = source.ReadByte();
        if (b < 0 || b == 0x3B)
            break;
        if (b == 0x21) {
            int label = source.ReadByte();
            if (label < 0)
                return fail();
            int size = source.ReadByte();
            if (size > 0) {
                // Zero filled, so a control block shorter than four bytes yields zeros for the
                // fields it lacks.
                BYTE block[255] = {};
                DWORD got = source.Read(block, DWORD(size));
                if (label == 0xF9) {
                    frame.disposal = WORD((block[0] >> 2) & 7);
                    frame.delay = LoadU16(block + 1);
                    frame.transparentIndex = (block[0] & 1) ? block[3] : -1;
                }
                if (got == DWORD(size)) {
                    // Any further sub-blocks are passed over by their lengths up to the zero
                    // length; unknown extensions are skipped the same way.
                    while ((size = source.ReadByte()) > 0)
                        source.Seek(size, KVByteSource::kCurrent);
                }
            }
            continue;
        }
        if (b != 0x2C)
            continue;
        BYTE d[9];
        if (source.Read(d, 9) != 9)
            return fail();
        frame.left = LoadU16(d);
        frame.top = LoadU16(d + 2);
        frame.width = LoadU16(d + 4);
        frame.height = LoadU16(d + 6);
        BYTE localTable[768];
        const BYTE* table = screenCount ? screenTable : nullptr;
        DWORD count = screenCount;
        int colourBits = screenBits;
        if (d[8] & 0x80) {
            count = DWORD(2) << (d[8] & 7);
            if (source.Read(localTable, 3 * count) != 3 * count)
                return fail();
            table = localTable;
            colourBits = (d[8] & 7) + 1;
        }
        PackedDib dib = ReadGifImage(source, frame.width, frame.height, table, colourBits, count,
                                     (d[8] & 0x40) != 0, animationBytes);
        // An image that cannot be read ends the walk but keeps what came before it, whereas a
        // cut-off descriptor or local table discards everything through fail.
        if (!dib)
            break;
        if (!result) {
            result = dib;
            if (!wantFrames)
                break;
            info->transparentColor = frame.transparentIndex >= 0 ? (kTransparentIndexFlag | frame.transparentIndex) : -1;
            info->firstFrameDelay = frame.delay;
        } else {
            frame.dib = dib;
            try {
                frames.push_back(frame);
            } catch (const std::bad_alloc&) {
                LocalFree(dib);
                break;
            }
            // The first image counts too, so at most 1023 frames go into the vector.
            if (frames.size() + 1 >= kMaxGifFrames)
                break;
        }
        frame = KVGifFrameInfo{};
    }
    // frames can hold entries only when info was given with wantFrames set, so info needs no test
    // here. The block takes over the frames' DIBs, to be released through FreeGifAnimation; a
    // single image leaves info->animation untouched.
    if (result && !frames.empty()) {
        auto* block = static_cast<KVGifAnimation*>(LocalAlloc(LPTR, KVGifAnimation::BlockSize(frames.size())));
        if (!block)
            return fail();
        block->magic = KVGifAnimation::kMagic;
        block->count = block->capacity = static_cast<DWORD>(frames.size());
        block->background = head[11];
        std::copy(frames.begin(), frames.end(), block->Frames());
        info->animation = block;
    }
    return result;
}
