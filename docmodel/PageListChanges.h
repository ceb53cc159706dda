#pragma once
// What goes with a change of the page list or of the frames on it: the page break before a
// frame's text, the images of frames leaving or coming back, the caret kept off leaving pages,
// and the repaint of the views' page layout.
#include <vector>

#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVPage;

// Makes the text before the frame's first line end with a page break.
void SetPageBreakBeforeFrame(CKivDoc* document, KVFrame* frame);

// A picture frame gives its image back to its list (or takes it again) when its page goes into
// an undo record (or comes back); nothing for other frames.
void NotifyFrameRemoved(KVFrame* frame);
void NotifyFrameRestored(KVFrame* frame);

// A caret showing nothing still names the frame and line it stood in, and a block its anchor:
// when pages leave the document (into an undo record that may free them), a caret or block with
// an end on them goes to the start of target, a page that stays, instead (none when there is no
// target).
void KeepCaretOffLeavingPages(CKivDoc* document, const std::vector<KVPage*>& leaving, KVPage* target);

// The views of the document lay their pages out again after the page list changed: page
// positions, the document extent and the visible pages, then a repaint.
void RepaintPageList(CKivDoc* document);
