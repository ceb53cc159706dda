#pragma once
// Moving a frame by an offset, placing it at a position, and giving it a new rectangle, with
// whatever hangs on it: the members of a group, the rows and cells of a table, the objects
// anchored in a text frame's lines, the connectors attached to an outline shape and the frame's
// own text anchor. All lengths are twips in page coordinates. Without a document, page or frame
// nothing changes.
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVFrameList;
class KVKivOp;
class KVPage;

// Moves the frame by (dx, dy) on the page (taking it onto the page first). With connectorFlag a
// connector glued at neither end takes its points along. A frame placed in the text that sticks
// out of its holder on either side repaints 180 twips around its old and new rectangles.
void MoveFrameOnPage(CKivDoc* doc, KVPage* page, KVFrame* frame, LONG dx, LONG dy, BOOL connectorFlag);
// After a floating frame moved: it anchors in the text now under it when that is another
// paragraph than its anchor's (an unanchored frame anchors there); an anchor that still holds,
// or no text under the frame, leaves the anchor where it is. True when the anchor moved.
BOOL ReanchorUnderFrame(KVFrame* frame);
// Places the frame's top-left corner at (x, y) on the page. During lazy layout a floating frame
// keeps its place and only its anchor offsets follow the move.
void MoveFrameTo(CKivDoc* doc, KVPage* page, KVFrame* frame, LONG x, LONG y, BOOL invalidate);
// After a line holder moved: the objects placed in its laid-out lines move with it, floating
// frames anchored to its lines are placed again from their lines. With shiftLines the lines'
// tops and character positions move too.
void MoveAnchoredObjects(CKivDoc* doc, KVFrame* frame, LONG dx, LONG dy, BOOL shiftLines);
// A frame anchored to a text line goes where its line now puts it.
void PlaceLineAnchoredFrame(CKivDoc* doc, KVPage* page, KVFrame* frame);
// Every member of a group moves by (dx, dy); connectors among them end up moved by exactly that.
void MoveGroupMembers(CKivDoc* doc, KVPage* page, KVFrameList* members, LONG dx, LONG dy);
// The variant used when a dragged selection is dropped: members take the page without their
// anchored children following by page, nested groups and tables are offset directly.
void OffsetGroupMembers(KVKivOp& op, KVPage* page, KVFrame* group, LONG dx, LONG dy);
// Moves a table frame and its rows and cells; 1 on success, 0 when the frame is not a table or
// has no table.
int MoveTableFrame(KVKivOp& op, KVPage* page, KVFrame* frame, LONG dx, LONG dy);

// Gives the frame a new rectangle by its kind: text holders lay their text out again, lines keep
// their direction, shapes scale their drawing object, tables scale, groups scale their members.
// A table cell is refused with the internal error 1107; connectors are never resized. A
// rectangle that is a single point changes nothing.
void ResizeFrameTo(CKivDoc* doc, KVPage* page, KVFrame* frame, const RECT& rect);
// Scales every member of the group from its old rectangle into the new one (truncated to whole
// twips). An axis on which the old group had no extent keeps the members' sizes on it.
void ResizeGroupTo(CKivDoc* doc, KVPage* page, KVFrame* group, const RECT& rect);

// Lets the frame model's lower users (a connector dragging the frames glued to it) move the
// objects anchored in a frame's lines, where nothing else has.
void InstallFrameMoveServices();
