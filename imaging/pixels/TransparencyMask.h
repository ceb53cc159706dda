#pragma once
// The one-bit mask through which a picture is drawn with a transparent key colour or stippled:
// a set bit keeps the picture's pixel, a clear bit lets the background through.
#include "imaging/dib/PackedDib.h"

inline constexpr COLORREF kNoKeyColour = 0xFFFFFFFFu;
// The tolerance used when a frame has none of its own: the three high bits of each channel.
inline constexpr BYTE kDefaultKeyTolerance = 0xE0;

// picture is a 24-bit DIB. With a key colour, its matching pixels are made white in place.
// Null when memory runs out (the picture is then unchanged) or the picture is not a well-formed
// 24-bit DIB.
PackedDib CreateTransparencyMask(BYTE* picture, COLORREF keyColour, BOOL stipple, BYTE tolerance);

// The form of a key colour that names an entry of the picture's own palette (a GIF's transparent
// index): 0x80000000 | index.
inline constexpr DWORD kPaletteIndexKey = 0x80000000u;

// The colour a frame's key stands for in picture: a key of the palette-index form gives that
// entry's colour, or no key colour when the picture has no such entry (a picture without a colour
// table, or an index beyond it); any other key is a colour already.
COLORREF ResolveKeyColour(const BYTE* picture, DWORD key);
