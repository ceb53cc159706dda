#pragma once
// Painting of character runs: which nodes go out together, the per-character advances of a
// group drawn in one text output, and the marks of paragraph ends and line breaks.
#include <vector>

#include "docmodel/KVCharNode.h"
#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"

class KVCharNodeArray;
class KVDrawContext;

// The most nodes one text output carries.
inline constexpr int kMaxRunChars = 254;

// Kinds 0 and 7, and a field marker showing a character.
inline BOOL IsTextCharNode(const KVCharNode& node)
{
    return node.kind == 0 || node.kind == 7 || (node.kind == 4 && (node.flags & 0x04) && !(node.flags & 0x20));
}
BOOL IsLatinOrThaiNode(const KVCharNode& node);
BOOL IsTabNode(const KVCharNode& node);
BOOL IsHanjaNode(const KVCharNode& node);

// The length of the group from index that goes out in one text output with explicit positions:
// text-like nodes of the first node's attribute with codes 33-127 or Thai, a Thai node after a
// Thai node whatever its attribute; never past count, never more than kMaxRunChars nodes.
int CountEqualAttrChars(const KVCharNodeArray& nodes, int index, int count);

// Device advances of the n characters from index whose twips positions are given (n + 1 of
// them are read): each rounded, with the accumulated error folded into the next character so
// the last one ends within a pixel of its exact place.
void ComputeCharOffsets(const KVDrawContext& context, int index, int n, const LONG* positions,
                        INT* advances);

// The colour of the mark of a paragraph end by its flags: column break blue, page break red,
// plain paragraph end grey.
COLORREF RunMarkColour(BYTE nodeFlags);
// The mark of a paragraph end (code 10) or line break (code 11) at (x, y), in 1-pixel strokes.
void DrawRunMarker(HDC dc, WORD code, int x, int y, BOOL vertical, COLORREF colour);
// The mark of a code-10 or code-11 node as the run painter draws it: nothing at 50 % or less.
BOOL PaintRunMarker(HDC dc, const KVDrawContext& context, const KVCharNode& node, int x, int y,
                    BOOL vertical);

// Paints count nodes from index at device x positions x + position[g] mapped, with the font and
// colours already selected into dc, grouping Latin and Thai text into single text outputs (each
// group by CountEqualAttrChars) and every other character on its own. positions holds count + 1
// entries relative to the first node. Returns the number of text outputs made.
int PaintCharGroups(HDC dc, const KVDrawContext& context, int x, int y,
                    const KVCharNodeArray& nodes, int index, int count, const LONG* positions);
