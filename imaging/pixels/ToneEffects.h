#pragma once
// Tone effects of a picture frame: brightness and contrast, washing out to a faint watermark
// look, and edges softened into white. All but the true-colour copy work in place.
#include "imaging/dib/PackedDib.h"

// A 24-bit copy of a 1-, 4- or 8-bit DIB; null for other bit counts (24 needs no copy) and when
// memory runs out.
PackedDib ConvertDibToTrueColor(const BYTE* dib);

// The byte table of a brightness and contrast (contrast -128 to 127).
void BuildBrightnessContrastTable(int brightness, int contrast, BYTE* table);
// Nothing happens for a malformed DIB or one of 16 bits.
void AdjustDibBrightnessContrast(BYTE* dib, int brightness, int contrast);
// 1, or 0 without change for a malformed DIB.
BOOL WashOutDib(BYTE* dib);
// Softens the edges of a 24-bit DIB by percent of each side into white; 1, or 0 without change
// for other bit counts. With a clipping shape (hasShape) the picture is left as it is.
BOOL SoftenDibEdges(BYTE* dib, int percent, BOOL hasShape);
