#pragma once
// Frames placed in the text like a character (an anchor node of kind 3 holding the frame number)
// and frames put back on a page by the undo history.
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVLine;

// Removes the object node at index from the line; with unlink the frame also leaves its list
// (the caller keeps it). Nothing when a part is missing or the index is outside the nodes.
void RemoveAnchoredObject(CKivDoc* document, KVLine* line, int index, int unused, BOOL unlink);

// Gives the frame the page numbered pageNumber (from 1) and links it into its list after the
// frame numbered previous (at the end when that is not directly in the list, at the head for 0);
// except for note areas, headers and footers the frame is anchored in the text. 0 for a page
// that does not exist.
int PutFrameOnPage(CKivDoc* document, int pageNumber, DWORD previous, KVFrame* frame);

// The inner margins a frame takes when it becomes a character: 1 mm on each side.
inline constexpr LONG kInlineFrameMargin = 57;
