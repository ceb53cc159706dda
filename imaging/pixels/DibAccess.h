#pragma once
// A checked view of a packed DIB for the pixel operations: the header, where the colour table
// and the rows lie, and readers of one pixel. Opening fails for a header whose sizes do not fit
// the block it lives in, so the operations never step outside a picture, whatever its contents.
#include <cstdint>
#include <new>

#include "imaging/dib/PackedDib.h"

struct DibAccess {
    DibInfoHeader header;
    BYTE* block = nullptr;
    BYTE* table = nullptr;  // colour table, colours entries
    BYTE* rows = nullptr;   // first stored row (the bottom of the picture)
    DWORD colours = 0;
    uint64_t stride = 0;
    int64_t width = 0;
    int64_t height = 0;
    int bits = 0;

    BYTE* Row(int64_t storedRow) const { return rows + uint64_t(storedRow) * stride; }
    // Blue, green and red of a colour-table entry; an index beyond the table reads as black.
    void Entry(DWORD index, BYTE* bgr) const
    {
        if (index < colours) {
            const BYTE* e = table + 4 * size_t(index);
            bgr[0] = e[0];
            bgr[1] = e[1];
            bgr[2] = e[2];
        } else {
            bgr[0] = bgr[1] = bgr[2] = 0;
        }
    }
};

// Palette index of pixel x of a 1-, 4- or 8-bit row.
inline DWORD DibPixelIndex(const BYTE* row, int64_t x, int bits)
{
    switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    default: return row[x];
    }
}

// Blue, green and red of pixel x of a stored row of 1, 4, 8, 24 or 32 bits.
inline void DibPixelBgr(const DibAccess& d, const BYTE* row, int64_t x, BYTE* bgr)
{
    if (d.bits == 24 || d.bits == 32) {
        const BYTE* p = row + size_t(x) * size_t(d.bits / 8);
        bgr[0] = p[0];
        bgr[1] = p[1];
        bgr[2] = p[2];
    } else {
        d.Entry(DibPixelIndex(row, x, d.bits), bgr);
    }
}

// Fills the view; false for a null block, a header other than 40 bytes, a size that is not
// positive, a bit count other than 1, 4, 8, 16, 24 or 32, a colour table of more than 256
// entries, or rows that reach beyond the block.
bool OpenDib(const BYTE* dib, DibAccess& view);

// Expands stored row y into blue, green, red triples (width x 3 bytes).
void ReadRowBgr(const DibAccess& d, int64_t y, BYTE* bgr);

// Byte size of a 40-byte-header DIB with the table entries, masks and rows given.
uint64_t DibBlockSize(int64_t width, int64_t height, int bits, DWORD entries, bool masks);

inline int ClampByte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Luma of the picture library: (59 G + 30 R + 11 B) / 100.
inline int DibLuma(const BYTE* bgr) { return (59 * bgr[1] + 30 * bgr[2] + 11 * bgr[0]) / 100; }
