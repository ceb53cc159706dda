#pragma once
// Pictures meet the platform's device bitmaps and palettes: the picture palette selected into a
// device context, solid fills in the nearest palette colour on palette screens, and a device
// bitmap turned into a DIB for the clipboard.
#include "imaging/dib/PackedDib.h"
#include "platform/gdi/Gdi.h"

// Selects and realises the picture palette for the device's depth; returns the palette that was
// selected before (give it to RestoreDcPalette afterwards).
HPALETTE SelectPicturePalette(HDC dc);
// Fills the rectangle with the solid pattern of the colour's nearest palette entry; 1 when it
// did, 0 when the device has more than 8 bits per pixel or no entry is near the colour (the
// caller then fills with the plain colour).
BOOL FillRectWithPaletteColor(HDC dc, const RECT* rect, COLORREF colour);
// An 8 x 8 device bitmap of the colour's nearest entry of the default palette for the device's
// depth; null for devices of more than 8 bits, when no entry lies within 30 of the colour (sum
// of the channel differences), or when memory runs out.
HBITMAP CreateSolidPatternBitmap(HDC dc, COLORREF colour);
// A 24-bit DIB of a device bitmap of 1, 4, 8, 15, 16, 24 or 32 bits per pixel, or null.
PackedDib DibFromBitmapHandle(HBITMAP bitmap);
// A DIB of the bitmap at the bit count asked for (15, 16 and 32 give 24), reduced or promoted
// as needed, with the resolution of dotsPerInch when it is not 0; null on failure.
PackedDib DibFromBitmap(HBITMAP bitmap, int bitsPerPixel, BOOL grey, int dotsPerInch);
