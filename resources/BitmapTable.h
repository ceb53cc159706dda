#pragma once
// The program's own small bitmaps by resource id. Each is drawn as rows of palette letters, top
// row first; the painters turn them into device bitmaps (layout/DrawingHelpers.h).
#include <cstdint>

namespace melvar {
struct BitmapResource {
    uint32_t id;
    int width;
    int height;
    const char* const* rows;  // height rows of width letters each
};

// The bitmap of id, or nullptr when the table has none.
const BitmapResource* FindBitmapResource(uint32_t id);
// The colour (0x00BBGGRR) of a palette letter; an unknown letter is white.
uint32_t BitmapPaletteColour(char letter);
}  // namespace melvar
