/*
 * Validates a packed DIB and locates its colour table and rows, then offers row expansion and size
 * calculation on the same layout: header, optional masks, table, rows. Pixel operations open their
 * pictures here first and then rely on the view.
 */
#include "imaging/pixels/DibAccess.h"

bool OpenDib(const BYTE* dib, DibAccess& view)
{
    if (!dib)
        return false;
    size_t blockSize = LocalSize(const_cast<BYTE*>(dib));
    if (blockSize < DibInfoHeader::kSize)
        return false;
    DibAccess v;
    v.header = DibHeader(dib);
    const DibInfoHeader& h = v.header;
    if (h.biSize != 40 || h.biWidth <= 0 || h.biHeight <= 0)
        return false;
    v.bits = h.biBitCount;
    if (v.bits != 1 && v.bits != 4 && v.bits != 8 && v.bits != 16 && v.bits != 24 && v.bits != 32)
        return false;
    if (h.biCompression != kBiRgb && !(h.biCompression == kBiBitfields && (v.bits == 16 || v.bits == 32)))
        return false;
    v.colours = DibColorCount(h);
    if (v.colours > 256)
        return false;
    v.width = h.biWidth;
    v.height = h.biHeight;
    v.stride = DibStride(v.width, v.bits);
    // Bitfield pictures keep three 4-byte masks between header and table.
    uint64_t tableOffset = DibInfoHeader::kSize + (h.biCompression == kBiBitfields ? 12 : 0);
    uint64_t rowsOffset = tableOffset + 4 * uint64_t(v.colours);
    // Computed in 64 bits. A 100 x 50 picture of 8 bits with 256 entries needs 40 + 1024 + 5000 =
    // 6064 bytes.
    if (rowsOffset + v.stride * uint64_t(v.height) > blockSize)
        return false;
    v.block = const_cast<BYTE*>(dib);
    v.table = v.block + tableOffset;
    v.rows = v.block + rowsOffset;
    // The view is assigned only on success; a failed call leaves it untouched.
    view = v;
    return true;
}

void ReadRowBgr(const DibAccess& d, int64_t y, BYTE* bgr)
{
    const BYTE* row = d.Row(y);
    if (d.bits == 24) {
        for (int64_t i = 0; i < d.width * 3; ++i)
            bgr[i] = row[i];
        return;
    }
    // 16-bit rows come out black, as DibPixelBgr does not decode them.
    if (d.bits == 16) {
        for (int64_t x = 0; x < d.width; ++x)
            bgr[3 * x] = bgr[3 * x + 1] = bgr[3 * x + 2] = 0;
        return;
    }
    for (int64_t x = 0; x < d.width; ++x)
        DibPixelBgr(d, row, x, bgr + 3 * x);
}

uint64_t DibBlockSize(int64_t width, int64_t height, int bits, DWORD entries, bool masks)
{
    return DibInfoHeader::kSize + (masks ? 12 : 0) + 4 * uint64_t(entries) +
           DibStride(width, bits) * uint64_t(height);
}
