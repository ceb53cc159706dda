#pragma once
// What goes with a change of the page list or of the frames on it: the page break before a
// frame's text, the images of frames leaving or coming back, the caret kept off leaving pages,
// and the repaint of the views' page layout.
#include <vector>

#include "platform/base/Types.h"

class CKivDoc;
struct KVCharNode;
class KVFrame;
class KVLine;
class KVPage;

// How a line was made to end with a page break, so that it can be taken back: not at all (it
// ended with one), its last node changed (the old one kept), or a page-break mark appended.
namespace page_break_mend {
inline constexpr int kNone = 0;
inline constexpr int kNodeChanged = 1;
inline constexpr int kNodeAppended = 2;
}  // namespace page_break_mend

// Makes the text before the frame's first line end with a page break; returns how (the old
// last node in *old when it changed and old is given).
int SetPageBreakBeforeFrame(CKivDoc* document, KVFrame* frame, KVCharNode* old = nullptr);
// Makes the line end with a page break: a page break stays, a paragraph end becomes one,
// anything else gets a page-break mark appended. Returns how, the old node kept in *old.
int EndWithPageBreak(KVLine* line, KVCharNode* old);
// Gives the line the end it had before one of the two above changed it.
void TakeBackPageBreak(KVLine* line, int mend, const KVCharNode& old);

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
