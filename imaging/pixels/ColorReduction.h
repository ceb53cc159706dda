#pragma once
// Colour reduction for palette screens: a picture reduced to black and white, or to the 16- or
// 256-colour default palette, plainly or with error diffusion.
#include <cstdint>

#include "imaging/dib/PackedDib.h"

// Option bits of the reduction.
inline constexpr int kReduceDiffuse = 0x02;       // Burkes (one bit) or Floyd-Steinberg (palette)
inline constexpr int kReduceDefaultPalette = 0x10;  // the default palette and its map

// The 256-entry curve that turns a grey level into the brightness the one-bit conversion
// thresholds.
extern const BYTE kMonochromeToneCurve[256];

// Palette entries sorted by red, with the position of the first entry of each red value, so the
// nearest-colour search starts in the right neighbourhood.
struct PaletteSearchTable {
    struct Entry {
        DWORD index;
        BYTE red, green, blue, unused;
    };
    DWORD count = 0;
    DWORD start[256] = {};
    Entry entries[256] = {};
};

// palette: count RGBQUAD entries (count 1 to 256).
void BuildPaletteSearchTable(int count, const BYTE* palette, PaletteSearchTable& table);
// Index in the palette of the entry nearest by squared distance; the first found wins ties.
int FindNearestPaletteEntry(int red, int green, int blue, const PaletteSearchTable& table);

// Write every pixel of source as an index of target's colour table into targetRows (the rows of
// target, which has source's size and 4 or 8 bits), using and completing the palette map.
// False when the source cannot be read.
bool MapDibToPalette(const BYTE* source, const BYTE* target, BYTE* targetRows, BYTE* map);
bool MapDibToPaletteDithered(const BYTE* source, const BYTE* target, BYTE* targetRows, BYTE* map);

PackedDib ReduceDibToColorCount(const BYTE* dib, int colours, int options);
PackedDib ReduceDibColors(const BYTE* dib, int colours, int options);
PackedDib ConvertDibToMonochrome(const BYTE* dib, int options);
