#include "layout/PageBackground.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocFileLayout.h"
#include "imaging/KVImgStack.h"
#include "imaging/codecs/KVDibPalette.h"
#include "imaging/pixels/PictureServices.h"
#include "platform/base/ByteIO.h"
#include "platform/base/Geometry.h"
#include "platform/base/MulDiv.h"

namespace {
// Tiles smaller than this many pixels a side are first tiled into a block of at least that
// size, so that a tiny picture does not take one copy per few pixels of every page.
constexpr int kSmallestTile = 64;

int TileRect(HDC dc, HDC source, int width, int height, const RECT& page, LONG zoom, int tileWidth,
             int tileHeight)
{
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
    const int tileHeight = std::max(1, MulDiv(static_cast<int>(zoom), height, 100));
    const int tileWidth = std::max(1, MulDiv(static_cast<int>(zoom), width, 100));
    HPALETTE palette = GetPalette(&theDibPalette, 0);
    HPALETTE saved = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
    int drawn = 0;
    HDC blockDc = nullptr;
    HBITMAP block = nullptr;
    if (tileWidth < kSmallestTile && tileHeight < kSmallestTile) {
        const int blockWidth = (kSmallestTile + tileWidth - 1) / tileWidth * tileWidth;
        const int blockHeight = (kSmallestTile + tileHeight - 1) / tileHeight * tileHeight;
        blockDc = CreateCompatibleDC(dc);
        block = blockDc ? CreateCompatibleBitmap(dc, blockWidth, blockHeight) : nullptr;
        if (block) {
            HGDIOBJ old = SelectObject(blockDc, block);
            const RECT area = {0, 0, blockWidth, blockHeight};
            TileRect(blockDc, source, width, height, area, zoom, tileWidth, tileHeight);
            drawn = TileRect(dc, blockDc, blockWidth, blockHeight, page, 100, blockWidth, blockHeight);
            SelectObject(blockDc, old);
            DeleteObject(block);
        }
        if (blockDc)
            DeleteDC(blockDc);
    }
    if (!block)
        drawn = TileRect(dc, source, width, height, page, zoom, tileWidth, tileHeight);
    if (saved)
        RestoreDcPalette(&theDibPalette, dc, saved);
    return drawn;
}

int CKivDoc::SetPageBackground(LPCTSTR picturePath, COLORREF colour, LONG imageId)
{
    // A picture read from a path holds a reference of its own until it becomes the background.
    bool added = false;
    if (imageId == 0 && picturePath && *picturePath) {
        if (!m_imageStack)
            return 0;
        imageId = m_imageStack->AddFromFile(picturePath, nullptr, TRUE, nullptr);
        if (imageId == 0)
            return 0;
        added = true;
    }
    if (imageId == 0) {
        m_pageBackground.Reset();
        if (m_backgroundPicture && m_imageStack)
            m_imageStack->ReleaseItem(m_backgroundPicture, TRUE, FALSE);
        m_backgroundPicture = 0;
        m_backgroundColour = colour;
        m_flags &= ~kBackgroundPictureBits;
        return 1;
    }
    auto giveBack = [&](LONG id) {
        if (id && m_imageStack)
            m_imageStack->ReleaseItem(id, TRUE, FALSE);
    };
    PackedDib dib = m_imageStack ? m_imageStack->GetDIB(imageId) : nullptr;
    if (!dib && m_imageStack && m_imageStack->FindItem(imageId)) {
        // A picture of a loaded document is read from its image stream when first needed.
        LoadImageFromStorage(docfile::kImageStack, m_imageStack.get(), imageId);
        dib = m_imageStack->GetDIB(imageId);
    }
    HBITMAP bitmap = nullptr;
    if (dib && LoadU32(dib) == DibInfoHeader::kSize) {
        bitmap = CreateDeviceBitmapFromDib(&theDibPalette, dib);
        if (!bitmap) {
            // The palette of palette screens is made on first demand; try once more with it.
            GetPalette(&theDibPalette, 0);
            bitmap = CreateDeviceBitmapFromDib(&theDibPalette, dib);
        }
    }
    if (!bitmap) {
        if (added)
            giveBack(imageId);
        return 0;
    }
    // The size the bitmap really has, whatever the picture's header claims.
    BITMAP size{};
    GetObject(bitmap, sizeof(size), &size);
    m_pageBackground.Reset(bitmap, size.bmWidth, size.bmHeight);
    // One reference stands for the background: the one of a picture it replaces goes back, and
    // so does the second one of a picture set again from its file.
    if (m_backgroundPicture != imageId)
        giveBack(m_backgroundPicture);
    else if (added)
        giveBack(imageId);
    m_flags = (m_flags & ~kBackgroundPictureBits) | kBackgroundPictureFlag;
    m_backgroundPicture = imageId;
    return 1;
}
