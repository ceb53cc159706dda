#pragma once
// Small value mappings of the Word export.
#include "platform/base/Types.h"

// The Word colour index (ico) of a colour of the sixteen-colour palette (0x00BBGGRR, only the
// low 24 bits count); 0 (automatic) for any other colour.
BYTE ColorToIco(COLORREF colour);
// The Word border type of a pen style of the document model; 0 (none) for styles without one.
BYTE MapPenStyleToBrcType(int style);
// True when the data begins with the placeable-metafile key.
bool IsPlaceableMetafile(const BYTE* data, size_t size);
