#include "filters/hwp/GzipImage.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {
constexpr UINT kInputSize = 16384;
constexpr int kReadError = -1;  // as Z_ERRNO

constexpr BYTE kFlagHeaderCrc = 0x02, kFlagExtra = 0x04, kFlagName = 0x08, kFlagComment = 0x10,
               kFlagReserved = 0xE0;
}  // namespace

struct GzMem {
    // The image is the header bytes followed by the body bytes, read as one run.
    const BYTE* header = nullptr;
    size_t headerLength = 0;
    const BYTE* image = nullptr;
    size_t length = 0;
    size_t position = 0;  // in the whole run, header included
    bool end = false;  // a read of the image got nothing
    std::unique_ptr<BYTE[]> input;
    z_stream stream{};
    bool inflating = false;
    int error = Z_OK;
    bool transparent = false;
    uLong crc = 0;
    bool reading = false;

    ~GzMem()
    {
        if (inflating)
            inflateEnd(&stream);
    }

    size_t ReadImage(BYTE* dst, size_t n)
    {
        size_t got = 0;
        if (position < headerLength) {
            got = std::min(n, headerLength - position);
            std::memcpy(dst, header + position, got);
            position += got;
        }
        const size_t fromBody = std::min(n - got, headerLength + length - position);
        if (fromBody > 0)
            std::memcpy(dst + got, image + (position - headerLength), fromBody);
        position += fromBody;
        return got + fromBody;
    }

    // The next byte of the input, or -1 at the end of the image.
    int GetByte()
    {
        if (end)
            return -1;
        if (stream.avail_in == 0) {
            stream.avail_in = static_cast<uInt>(ReadImage(input.get(), kInputSize));
            stream.next_in = input.get();
            if (stream.avail_in == 0) {
                end = true;
                return -1;
            }
        }
        --stream.avail_in;
        return *stream.next_in++;
    }

    // A 32-bit little-endian trailer field; a short one is a data error.
    uLong GetLong()
    {
        uLong value = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = GetByte();
            if (c < 0) {
                error = Z_DATA_ERROR;
                return value;
            }
            value |= static_cast<uLong>(c) << (8 * i);
        }
        return value;
    }

    void CheckHeader()
    {
        // Two bytes in the buffer to look at the magic, keeping a byte left from the last member.
        uInt have = stream.avail_in;
        if (have < 2) {
            if (have)
                input[0] = stream.next_in[0];
            const size_t got = ReadImage(input.get() + have, kInputSize >> have);
            stream.avail_in = static_cast<uInt>(have + got);
            stream.next_in = input.get();
            if (stream.avail_in < 2) {
                transparent = stream.avail_in != 0;
                return;
            }
        }
        if (stream.next_in[0] != 0x1F || stream.next_in[1] != 0x8B) {
            transparent = true;
            return;
        }
        stream.avail_in -= 2;
        stream.next_in += 2;
        const int method = GetByte();
        const int flags = GetByte();
        if (method != Z_DEFLATED || flags < 0 || (flags & kFlagReserved)) {
            error = Z_DATA_ERROR;
            return;
        }
        for (int i = 0; i < 6; ++i)
            GetByte();
        if (flags & kFlagExtra) {
            const int low = GetByte();
            const int high = GetByte();
            if (low >= 0 && high >= 0)
                for (int n = low | (high << 8); n > 0 && GetByte() >= 0; --n) {}
        }
        if (flags & kFlagName)
            while (GetByte() > 0) {}
        if (flags & kFlagComment)
            while (GetByte() > 0) {}
        if (flags & kFlagHeaderCrc) {
            GetByte();
            GetByte();
        }
        error = end ? Z_DATA_ERROR : Z_OK;
    }
};

namespace {
GzMem* OpenBehind(const BYTE* header, size_t headerLength, const BYTE* image, size_t length,
                  const char* mode)
{
    if (!image || length == 0 || !mode)
        return nullptr;
    auto reader = std::unique_ptr<GzMem>(new (std::nothrow) GzMem);
    if (!reader)
        return nullptr;
    reader->header = header;
    reader->headerLength = header ? headerLength : 0;
    reader->image = image;
    reader->length = length;
    reader->reading = std::strchr(mode, 'r') != nullptr;
    reader->input.reset(new (std::nothrow) BYTE[kInputSize]);
    if (!reader->input)
        return nullptr;
    reader->stream.next_in = reader->input.get();
    if (inflateInit2(&reader->stream, -MAX_WBITS) != Z_OK)
        return nullptr;
    reader->inflating = true;
    reader->crc = crc32(0L, Z_NULL, 0);
    reader->CheckHeader();
    return reader.release();
}
}  // namespace

GzMem* GzMemOpen(const BYTE* image, size_t length, const char* mode)
{
    return OpenBehind(nullptr, 0, image, length, mode);
}

int GzMemRead(GzMem* s, BYTE* buffer, UINT n)
{
    if (!s || !s->reading)
        return -2;
    if (s->error == Z_DATA_ERROR || s->error == kReadError)
        return -1;
    if (s->error == Z_STREAM_END)
        return 0;

    BYTE* start = buffer;
    s->stream.next_out = buffer;
    s->stream.avail_out = n;

    while (s->stream.avail_out != 0) {
        if (s->transparent) {
            uInt copy = std::min(s->stream.avail_in, s->stream.avail_out);
            if (copy > 0) {
                std::memcpy(s->stream.next_out, s->stream.next_in, copy);
                s->stream.next_out += copy;
                s->stream.next_in += copy;
                s->stream.avail_out -= copy;
                s->stream.avail_in -= copy;
            }
            if (s->stream.avail_out > 0)
                s->stream.avail_out -=
                    static_cast<uInt>(s->ReadImage(s->stream.next_out, s->stream.avail_out));
            const UINT got = n - s->stream.avail_out;
            if (got == 0)
                s->end = true;
            return static_cast<int>(got);
        }
        if (s->stream.avail_in == 0 && !s->end) {
            s->stream.avail_in = static_cast<uInt>(s->ReadImage(s->input.get(), kInputSize));
            s->stream.next_in = s->input.get();
            if (s->stream.avail_in == 0)
                s->end = true;
        }
        s->error = inflate(&s->stream, Z_NO_FLUSH);
        if (s->error == Z_STREAM_END) {
            s->crc = crc32(s->crc, start, static_cast<uInt>(s->stream.next_out - start));
            start = s->stream.next_out;
            if (s->GetLong() != s->crc) {
                s->error = Z_DATA_ERROR;
            } else {
                s->GetLong();  // the length field, read and not compared
                if (s->error != Z_DATA_ERROR) {
                    s->CheckHeader();
                    if (s->error == Z_OK) {
                        inflateReset(&s->stream);
                        s->crc = crc32(0L, Z_NULL, 0);
                    }
                }
            }
        }
        if (s->error != Z_OK || s->end)
            break;
    }
    s->crc = crc32(s->crc, start, static_cast<uInt>(s->stream.next_out - start));

    const UINT produced = n - s->stream.avail_out;
    if (produced == 0 && (s->error == Z_DATA_ERROR || s->error == kReadError))
        return -1;
    return static_cast<int>(produced);
}

void GzMemClose(GzMem* reader) { delete reader; }

namespace {
// InflateGzipImage over the image `header` + `image` of `length` bytes in all.
DWORD InflateBehind(const BYTE* header, size_t headerLength, const BYTE* image, size_t length,
                    BYTE** out, size_t limit, bool* limitReached)
{
    if (limitReached)
        *limitReached = false;
    if (!out)
        return 0;
    *out = nullptr;
    std::unique_ptr<GzMem, decltype(&GzMemClose)> reader(
        OpenBehind(header, headerLength, image, length - headerLength, "rb"), &GzMemClose);
    if (!reader)
        return 0;
    limit = std::min<size_t>(std::max<size_t>(limit, 1), 0x7FFFFFFF);

    // Room for four times the input at first: document streams inflate by three to five, and
    // each doubling past the first block copies everything inflated so far into memory touched
    // for the first time. Pages of the block that are never written cost nothing.
    size_t capacity = std::min<size_t>(std::max<size_t>(length, 1) * 4, limit);
    // Only the inflated bytes are ever handed out, so the block needs no clearing; it grows in
    // place where the allocator can, without a copy.
    BYTE* buffer = static_cast<BYTE*>(std::malloc(capacity));
    if (!buffer)
        return 0;
    size_t asked = capacity;
    int got = GzMemRead(reader.get(), buffer, static_cast<UINT>(asked));
    size_t total = got > 0 ? static_cast<size_t>(got) : 0;

    while (got >= 0 && static_cast<size_t>(got) == asked) {
        if (total >= limit) {
            // Full at the limit: anything more means the image inflates past it.
            BYTE probe;
            if (GzMemRead(reader.get(), &probe, 1) > 0) {
                std::free(buffer);
                if (limitReached)
                    *limitReached = true;
                return 0;
            }
            break;
        }
        const size_t grown = std::min(total * 2, limit);
        BYTE* larger = static_cast<BYTE*>(std::realloc(buffer, grown));
        if (!larger) {
            std::free(buffer);
            return 0;
        }
        buffer = larger;
        asked = grown - total;
        got = GzMemRead(reader.get(), buffer + total, static_cast<UINT>(asked));
        if (got > 0)
            total += static_cast<size_t>(got);
    }

    if (total == 0) {
        std::free(buffer);
        return 0;
    }
    BYTE* shrunk = static_cast<BYTE*>(std::realloc(buffer, total));
    if (!shrunk) {
        std::free(buffer);
        return 0;
    }
    *out = shrunk;
    return static_cast<DWORD>(total);
}
}  // namespace

DWORD InflateGzipImage(const BYTE* image, size_t length, BYTE** out, size_t limit,
                       bool* limitReached)
{
    return InflateBehind(nullptr, 0, image, length, out, limit, limitReached);
}

DWORD InflateRawDeflate(const BYTE* data, size_t length, BYTE** out, size_t limit,
                        bool* limitReached)
{
    if (limitReached)
        *limitReached = false;
    if (out)
        *out = nullptr;
    if (!data || length == 0)
        return 0;
    // The header is read in front of the data, without a copy of the data behind it.
    return InflateBehind(kGzipFixedHeader, sizeof kGzipFixedHeader, data,
                         length + sizeof kGzipFixedHeader, out, limit, limitReached);
}
