#pragma once
// Copies of frames made together keep the links between them: a copied connector whose end was
// glued to a shape that was copied with it is glued to that shape's copy. The originals and
// their attachment lists are left as they are.
#include "tables/Cloning.h"

// map: old frame number to new, one pair for each frame copied. For the copy of the original
// connector (both in their frames, the copy unattached, as every copy starts): each end whose
// frame has a copy in the map is glued to that copy, found in the list, which records the
// connector in its outline shape's attachments. Any other end stays free. Frames that are not
// connectors are left alone.
void RemapFrameLinks(KVFrame* copy, const KVFrame* original, const KVFrameNumberPairs& map, const KVFrameList& list);
