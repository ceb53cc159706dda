#pragma once
// The tiling of the document's page background bitmap over a page.
#include "docmodel/KVPageBackground.h"
#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"

// Tiles a bitmap of width x height pixels, selected into source, over the page rectangle
// (device pixels) from its top-left corner: one bitmap pixel spans zoom / 100 device pixels
// whatever the resolution, and the tiles of the last row and column are cut at the page's
// edges. Tiles outside the target's clip box are passed over, and small tiles go out a block of
// them at a time. Returns the number of copies made.
int TilePageBackground(HDC dc, HDC source, int width, int height, const RECT& page, LONG zoom);
