#pragma once
// The text under a point: the character position a pen press puts the caret at, the text holder
// a floating frame is anchored to when it is dropped, and the object placed as a character that
// lies under a point inside a holder's lines.
#include "docmodel/KVTextPos.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVKivOp;
class KVPage;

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

// The text holder on the page that a frame placed at a page point anchors in: the frames behind
// it among the document's floating frames, then the page's second and own frame lists, each
// looking into the tables and text frames placed as characters under the point; failing those
// the frame of the page's first text line, or the page's first frame. With ownListOnly the
// floating frames are passed over and tables of the page's lists do not count.
KVFrame* FindTextFrameAtPoint(KVKivOp& op, KVPage* page, KVFrame* placed, POINT pagePoint, BOOL ownListOnly);

// The object placed as a character in the holder's placed lines (or, for a table, in its cells)
// whose rectangle grown by 60 twips holds the page point, descending into tables and text
// frames; null when there is none. Nodes naming frames that no longer exist are removed on the
// way and their lines marked for layout.
KVFrame* FindInlineObjectAtPoint(CKivDoc* doc, KVKivOp* op, KVFrame* holder, POINT pagePoint);
KVFrame* FindInlineObjectInTableAtPoint(CKivDoc* doc, KVKivOp* op, KVFrame* table, POINT pagePoint);
