#pragma once
// The frame numbers of a page that layout removes: a page the text no longer reaches goes, and an
// undo that lays the text over that place again makes a new page there. The numbers its frames
// held go back to the document, so that the new page takes the same numbers and the document
// saves as it did before the page went.
#include "platform/base/Types.h"

class CKivDoc;
class KVPage;

// Before the page is deleted: the document's frame counter steps back over the numbers of the
// page's frames that are the highest it gave out; numbers it cannot step back over (a frame made
// after the page holds a higher one, or an earlier removed page's numbers wait to be taken) are
// kept for the page made again.
void GiveBackPageFrameNumbers(CKivDoc& document, const KVPage& page);

// A page the layout has just made, its frames numbered from the counter: they take the numbers
// of the page last removed instead where such are kept, and the counter steps back over those
// it gave them.
void TakeBackPageFrameNumbers(CKivDoc& document, KVPage& page);

// A frame just removed held the last number the counter gave out before `counterBefore`'s step,
// and every frame of the page made since is new to the step: they step down one number each
// (their links with them), as if the removed frame had never been made. A footnote's area made
// by an undo on the page its paragraph stands on for a moment, then left for the page the
// layout makes again after it, is such a frame.
void CloseFrameNumberGap(CKivDoc& document, KVPage& page, DWORD removedNumber, DWORD counterBefore);
