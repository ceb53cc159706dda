#pragma once
// The colour modes of a picture frame: copies of a picture in black and white (ordered dither,
// error diffusion or halftone), 16 colours, grey, or 256 colours, each with its own palette.
// Every operation returns a new DIB, or null for a 1-bit source (and for sources it cannot read)
// or when memory runs out.
#include "imaging/dib/PackedDib.h"

// The 8 x 8 threshold matrices, indexed [x mod 8][y mod 8].
extern const BYTE kDispersedDither[8][8];
extern const BYTE kClusteredDot[8][8];

PackedDib DitherDibToMonochromeOrdered(const BYTE* dib);   // mode 1
PackedDib DitherDibToMonochromeDiffused(const BYTE* dib);  // mode 2, Stucki, serpentine
PackedDib HalftoneDibToMonochrome(const BYTE* dib);        // mode 3
PackedDib DitherDibTo16ColorsOrdered(const BYTE* dib);     // mode 4, "pcx" palette
PackedDib DitherDibTo16ColorsDiffused(const BYTE* dib);    // mode 5, Burkes, "pcx" palette
PackedDib ConvertDibToGrayscale(const BYTE* dib);          // mode 6, "tiff" grey palette
PackedDib ReduceDibByPopularity(const BYTE* dib);          // mode 7, 24-bit sources only
PackedDib DitherDibTo332(const BYTE* dib);                 // mode 8, Burkes, serpentine

// The operation of a colour-mode number 1 to 8 applied to dib; null for other numbers.
PackedDib ApplyColorMode(const BYTE* dib, int mode);
