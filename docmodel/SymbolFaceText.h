#pragma once
// The character a text node shows when its face is a symbol face (a Wingdings "l" is a round
// bullet): what a writer puts in a file whose readers may lack the face.
#include "platform/base/Types.h"

class KVFontArray;
class KVTextAttArray;
struct KVCharNode;

// The node's code, or the character it stands for in its attribute's symbol face (first plane
// only); the code itself without tables or with a face index out of the font table.
WORD ShownTextCode(const KVTextAttArray* atts, const KVFontArray* fonts, const KVCharNode& node);
