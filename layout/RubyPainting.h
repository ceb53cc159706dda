#pragma once
// Stacked ruby: a group of base characters with their small annotation text set over (or
// under) them. Layout gives the whole group's advance to its first node; the painter places
// every character of the group itself.
#include <vector>

#include "docmodel/CharGroupMeasuring.h"
#include "platform/base/Types.h"

class CDC;
class CKivDoc;
class KVCharNodeArray;
class KVDrawContext;

// Where one character of a group goes along the line, in twips from the group's start.
struct KVRubyCell {
    int node = 0;        // index in the node array
    LONG offset = 0;
    LONG advance = 0;
    bool ruby = false;   // ruby text (drawn on the ruby line) or a base character
};

// The characters of the group that starts at index, as they are painted: base characters
// centred in the group's width, the ruby text by its alignment, or, when the base mixes kana
// with kanji, each piece of ruby over the kanji it reads (the kana the base shows itself are
// left out of the ruby). vertical measures advances as layout does down a column.
std::vector<KVRubyCell> PlanRubyGroup(CKivDoc* doc, const KVCharNodeArray& nodes, int index,
                                      const KVCharGroupMetrics& group, bool vertical);

// Horizontal writing: x is the device x of the group's start, y the line's bottom, lineHeight
// the line's height in pixels and alignment the paragraph's character alignment.
void DrawRubyGroup(CDC* dc, const KVDrawContext& context, const KVCharNodeArray& nodes, int index,
                   const KVCharGroupMetrics& group, int x, int y, int lineHeight, int alignment);
// Vertical writing: x is the left edge of the column of columnWidth pixels, y the device y of
// the group's start; the ruby stands right of the base (left of it when placed below).
void DrawRubyGroupVertical(CDC* dc, const KVDrawContext& context, const KVCharNodeArray& nodes, int index,
                           const KVCharGroupMetrics& group, int x, int y, int columnWidth, int alignment);
