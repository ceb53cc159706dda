/*
 * Fills a page rectangle with copies of a bitmap scaled by a percentage. TilePageBackground works
 * out the tile size in device pixels and selects the palette, then TileRect copies tile by tile
 * with StretchBlt. When both tile sides are small, TileRect runs twice: once to fill a memory
 * bitmap, then to spread that bitmap over the page.
 */
#include "layout/PageBackground.h"

#include <algorithm>

#include "imaging/codecs/KVDibPalette.h"
#include "imaging/pixels/PictureServices.h"
#include "platform/base/Geometry.h"
#include "platform/base/MulDiv.h"

namespace {
// Tiles smaller than this many pixels a side are first tiled into a block of at least that
// size, so that a tiny picture does not take one copy per few pixels of every page.
constexpr int kSmallestTile = 64;

int TileRect(HDC dc, HDC source, int width, int height, const RECT& page, LONG zoom, int tileWidth,
             int tileHeight)
{
    // Rounded up so that a cut tile covers the remainder: a page 1000 wide with tiles of 300 gets
    // (1000 + 299) / 300 = 4 columns, the last showing 100.
    const LONG rows = (page.bottom - page.top + tileHeight - 1) / tileHeight;
    const LONG columns = (page.right - page.left + tileWidth - 1) / tileWidth;
    RECT clip{};
    const bool clipped = GetClipBox(dc, &clip) != ERROR;
    int drawn = 0;
    for (LONG j = 0; j < rows; ++j) {
        const LONG top = page.top + j * tileHeight;
        if (clipped && (top >= clip.bottom || top + tileHeight <= clip.top))
            continue;
        for (LONG k = 0; k < columns; ++k) {
            const RECT tile = {page.left + k * tileWidth, top, page.left + (k + 1) * tileWidth, top + tileHeight};
            RECT shown{};
            if (!IntersectRect(&shown, &tile, &page))
                continue;
            if (clipped && (shown.left >= clip.right || shown.right <= clip.left))
                continue;
            const int w = shown.right - shown.left;
            const int h = shown.bottom - shown.top;
            const int z = static_cast<int>(zoom);
            const int sx = MulDiv(100, shown.left - tile.left, z);
            const int sy = MulDiv(100, shown.top - tile.top, z);
            // Device pixels go back to bitmap pixels: 100 at zoom 200 read 50. The bounds catch
            // rounding: a bitmap 1 wide at zoom 30 has a tile of 1, for which 100 * 1 / 30 gives
            // 3, cut to 1.
            const int sw = std::max(1, std::min(width, MulDiv(100, w, z)));
            const int sh = std::max(1, std::min(height, MulDiv(100, h, z)));
            StretchBlt(dc, shown.left, shown.top, w, h, source, sx, sy, sw, sh, SRCCOPY);
            ++drawn;
        }
    }
    return drawn;
}
}  // namespace

int TilePageBackground(HDC dc, HDC source, int width, int height, const RECT& page, LONG zoom)
{
    if (!dc || !source || width <= 0 || height <= 0 || zoom <= 0 || page.right <= page.left ||
        page.bottom <= page.top)
        return 0;
    // At least 1, since TileRect divides by the tile size.
    const int tileHeight = std::max(1, MulDiv(static_cast<int>(zoom), height, 100));
    const int tileWidth = std::max(1, MulDiv(static_cast<int>(zoom), width, 100));
    HPALETTE palette = GetPalette(&theDibPalette, 0);
    HPALETTE saved = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
    int drawn = 0;
    HDC blockDc = nullptr;
    HBITMAP block = nullptr;
    if (tileWidth < kSmallestTile && tileHeight < kSmallestTile) {
        // A whole number of tiles, so that the pattern runs on from block to block: a tile of 10
        // gives 73 / 10 * 10 = 70.
        const int blockWidth = (kSmallestTile + tileWidth - 1) / tileWidth * tileWidth;
        const int blockHeight = (kSmallestTile + tileHeight - 1) / tileHeight * tileHeight;
        blockDc = CreateCompatibleDC(dc);
        block = blockDc ? CreateCompatibleBitmap(dc, blockWidth, blockHeight) : nullptr;
        if (block) {
            HGDIOBJ old = SelectObject(blockDc, block);
            const RECT area = {0, 0, blockWidth, blockHeight};
            TileRect(blockDc, source, width, height, area, zoom, tileWidth, tileHeight);
            // The block is already at device scale, hence zoom 100; only these copies are counted.
            drawn = TileRect(dc, blockDc, blockWidth, blockHeight, page, 100, blockWidth, blockHeight);
            SelectObject(blockDc, old);
            DeleteObject(block);
        }
        if (blockDc)
            DeleteDC(blockDc);
    }
    // Larger tiles come here, and small ones whose block could not be created.
    if (!block)
        drawn = TileRect(dc, source, width, height, page, zoom, tileWidth, tileHeight);
    if (saved)
        RestoreDcPalette(&theDibPalette, dc, saved);
    return drawn;
}
