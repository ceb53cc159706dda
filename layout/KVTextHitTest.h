#pragma once
// The text under a point: the character position a pen press puts the caret at.
#include "docmodel/KVTextPos.h"
#include "platform/base/Types.h"

class KVFrame;
class KVKivOp;

// The text position under a device point inside the holder. Body text without lines of its own
// stands for the page's last text line and its frame. A point above the holder (right of it in
// vertical writing) gives the start of its first line; below its last placed line, the end of
// that line; a line ending in a paragraph mark or a line break puts its end before that node.
// Positions inside bullet or number text move past it, and positions inside a character group
// go to its end (remembered in the caret as the pending group position). A position between two
// parts of a split table is refused unless allowTableParts; then keepAtPartStart keeps it at the
// start of its line, else it leaves the table-part lines. A line still waiting for layout is
// reflowed first when relayoutPending, and refused otherwise. True when a position was found.
BOOL HitTestTextPos(KVKivOp& op, KVFrame* holder, POINT devicePoint, KVTextPos& pos,
                    BOOL allowTableParts, BOOL keepAtPartStart, BOOL relayoutPending);
