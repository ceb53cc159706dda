#pragma once
// provisional: the selection commands of object editing that the undo records of frames call
// before object editing offers them. Each does the least the records need (no repainting, no
// feedback, no text wrap); the commands of object editing replace them.
#include "objedit/KVMoveSelection.h"
#include "platform/base/Types.h"

class CDC;
class CKivDoc;
class KVFrame;
class KVFrameList;
class KVKivOp;
class KVLine;
class KVPage;
class KVSelectionSet;

// provisional: gives the frame the page with that 1-based number and links it into the page's
// proper list (body, note, header and footer frames: the page's body list; any other: the
// anchored-frame list being edited) after the frame with the previous number, at the head when
// that is 0 or not in the list. 0 when the page does not exist.
int PutFrameOnPage(CKivDoc* document, int pageNumber, DWORD previous, KVFrame* frame);

// provisional: mirrors every selected frame about its rectangle (corner points and drawing
// object).
void FlipSelectionVertical(KVKivOp* context);
void FlipSelectionHorizontal(KVKivOp* context);

// provisional: a new group frame (kind 1, a new number) in place of the first selected frame,
// holding the selected frames in their list order, with their bounding rectangle; the selection
// then holds the group only. Null for fewer than two selected frames of one list.
KVFrame* GroupSelection(KVKivOp* context);
// provisional: every selected group gives its members back to its own list in its place and is
// deleted; the selection then holds the members. 0 when no group was selected. textWrap tells
// whether a member flows text around itself.
int UngroupSelection(KVKivOp* context, BOOL* textWrap);

// provisional: the frame after which the given frame goes for one step forward (the next frame
// of its page in front of it), or before which it goes for one step backward (the previous one);
// null when there is none.
KVFrame* MoveFrameForward(KVKivOp* context, KVFrameList* list, KVFrame* frame);
KVFrame* MoveFrameBackward(KVKivOp* context, KVFrameList* list, KVFrame* frame);

// provisional: places the frame as a character-like object at (line, offset): its anchor node,
// the page of the line's holder, and its place in the anchored-frame list being edited by the
// order number (-99999: at the tail). No repainting. 0 without a line or frame.
int InsertAnchoredObject(KVKivOp* context, KVLine* line, int offset, KVFrame* frame, BOOL repaint,
                         int flag, LONG order);
