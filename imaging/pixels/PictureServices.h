#pragma once
// The small services of the picture object around a packed DIB: the screen's depth, the one
// logical palette of palette screens, reductions and copies, pixel and header probes. Each takes
// the picture object first; the object keeps no state here but its palette.
#include "imaging/codecs/KVDibPalette.h"
#include "imaging/dib/PackedDib.h"
#include "platform/gdi/Gdi.h"

// Width, height and bit count of a picture header (bit count 0 for a metafile or unknown header).
struct DibInfo {
    LONG width = 0;
    LONG height = 0;
    WORD bitCount = 0;
};

// Bits per pixel times planes of the screen's device context.
int GetScreenBitsPerPixel();

// The object's logical palette, made on first demand: for a bit count (the screen's for 0) of 4
// or 8 the built-in palette of 16 or 256 entries, otherwise the stock default palette. Once made,
// the same palette comes back whatever the bit count.
HPALETTE GetPalette(KVDibPalette* self, int bits);
// Deletes the object's palette (unless it is the stock one); for the object's destruction.
void ReleasePalette(KVDibPalette* self);

// A copy reduced to the screen's colours, or null when the screen has more than 8 bits or the
// DIB fewer bits than the screen.
PackedDib ReduceToScreenColors(KVDibPalette* self, const BYTE* dib);
// Complements every byte of the pixel rows in place; 1, or 0 for a null or malformed DIB.
BOOL InvertDibPixels(KVDibPalette* self, BYTE* dib);
// A device bitmap of the screen's format showing the DIB, or null.
HBITMAP CreateDeviceBitmapFromDib(KVDibPalette* self, const BYTE* dib);
// Always null: there is no picture to make a device bitmap of.
HBITMAP CreateDeviceBitmap(KVDibPalette* self);
// Selects a saved palette back into the device context (not forced into the background).
void RestoreDcPalette(KVDibPalette* self, HDC dc, HPALETTE saved);
// A 24-bit copy of a palette DIB, or null.
PackedDib ConvertDibTo24Bit(KVDibPalette* self, const BYTE* dib);
// The filtered reduction at width x height.
PackedDib ScaleDib(KVDibPalette* self, const BYTE* dib, LONG width, LONG height);
// The colour at column x and row y counted from the top, or -1 outside the picture, for 16 and
// 32 bits, for a palette index beyond the table and for a null or malformed DIB.
LONG GetDibPixel(KVDibPalette* self, const BYTE* dib, LONG x, LONG y);
// Fills out from a DIB header or a placeable metafile header (bounding box in points); 0 when
// either pointer is null. header holds at least 40 bytes.
BOOL GetDibInfo(KVDibPalette* self, DibInfo* out, const BYTE* header);
