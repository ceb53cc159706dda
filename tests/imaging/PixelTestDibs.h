/*
 * Wraps one packed DIB block so that a test can paint it, pass it to an operation and read the
 * result back. The object owns its block, whether it made it from a size or took it over from an
 * operation, and frees it when it goes out of scope; copying is deleted because two owners would
 * free it twice. Each accessor reads the header again to find the rows and the depth. Coordinates
 * and indices must lie inside the picture.
 */
#pragma once
// Small DIBs for the pixel-operation tests, built and read pixel by pixel (y counts stored rows,
// 0 = first stored row).
#include <cstring>
#include <initializer_list>

#include "imaging/dib/PackedDib.h"
#include "platform/base/ByteIO.h"

struct PixelDib {
    PackedDib dib = nullptr;
    explicit PixelDib(PackedDib d) : dib(d) {}
    PixelDib(int width, int height, int bits) : dib(CreateDirectDib(width, height, bits)) {}
    ~PixelDib() { LocalFree(dib); }
    PixelDib(const PixelDib&) = delete;
    PixelDib& operator=(const PixelDib&) = delete;
    // Lends the block without giving it up, so the receiver must not free it. It is null when an
    // operation refused.
    operator BYTE*() const { return dib; }

    DibInfoHeader Header() const { return DibHeader(dib); }
    int Bits() const { return Header().biBitCount; }
    BYTE* Row(int y) const { return DibRows(dib) + DibStride(Header().biWidth, Bits()) * uint64_t(y); }
    void SetEntry(int i, BYTE r, BYTE g, BYTE b) const
    {
        // Table entries are stored blue, green, red and a zero byte, the reverse of the COLORREF
        // order.
        BYTE* e = DibColorTable(dib) + 4 * i;
        e[0] = b;
        e[1] = g;
        e[2] = r;
        e[3] = 0;
    }
    COLORREF Entry(int i) const
    {
        const BYTE* e = DibColorTable(dib) + 4 * i;
        return RGB(e[2], e[1], e[0]);
    }
    void SetIndex(int x, int y, int index) const
    {
        BYTE* row = Row(y);
        switch (Bits()) {
        // The leftmost pixel is the highest bit: x = 3 uses mask 0x10.
        case 1: row[x / 8] = BYTE((row[x / 8] & ~(0x80 >> (x % 8))) | ((index & 1) << (7 - x % 8))); break;
        // An even x uses the high half of the byte. The index must be below 16, or an odd x would
        // spill into its neighbour.
        case 4: row[x / 2] = BYTE(x % 2 ? (row[x / 2] & 0xF0) | index : (row[x / 2] & 0x0F) | (index << 4)); break;
        default: row[x] = BYTE(index);
        }
    }
    int Index(int x, int y) const
    {
        const BYTE* row = Row(y);
        switch (Bits()) {
        case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
        case 4: return x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4;
        default: return row[x];
        }
    }
    // Writes three bytes per pixel, so it and Fill are meant for 24-bit pictures.
    void SetRgb(int x, int y, COLORREF c) const
    {
        BYTE* p = Row(y) + 3 * x;
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
    }
    COLORREF Rgb(int x, int y) const
    {
        // Up to 8 bits the colour comes from the table; the direct path serves 24 and 32 bits.
        if (Bits() <= 8)
            return Entry(Index(x, y));
        const BYTE* p = Row(y) + (Bits() / 8) * x;
        return RGB(p[2], p[1], p[0]);
    }
    void Fill(COLORREF c) const
    {
        for (int y = 0; y < Header().biHeight; ++y)
            for (int x = 0; x < Header().biWidth; ++x)
                SetRgb(x, y, c);
    }
};
