#pragma once
// Faces whose glyphs need no help in vertical writing: four display faces draw the ideographic
// comma and full stop where a vertical column wants them; every other face draws them at the
// foot of a horizontal cell, and the vertical run painter moves them up and right.
#include "platform/base/Types.h"

class CKivDoc;

// True when the face at fontIndex of the document's font table is one of the four display faces
// "HY해서M", "견명조", "견고딕" and "옛체" (names compared exactly); false without document, font
// table or such an entry.
BOOL IsSpecialDisplayFace(const CKivDoc* document, int fontIndex);
// True when U+3001 and U+3002 of the face are moved half a character right and up in vertical
// writing: every face but the four display faces, and any face without document.
bool NeedsVerticalPunctuationShift(const CKivDoc* document, int faceIndex);
