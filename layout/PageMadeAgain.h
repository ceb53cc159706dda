#pragma once
// A page the layout makes where it removed one before: a page the text no longer reaches goes,
// and an undo that lays the text over that place again makes a new page there. The new page takes
// what the removed one left behind (its settings, its frame numbers, layout/PageFrameNumbers.h,
// and the frames anchored to it), so that the document shows and saves as it did before the page
// went.
class CKivDoc;
class KVFrame;
class KVPage;

// Before the layout deletes the page: its settings are kept (its header and footer settings
// taken from it) with those of the page before it.
void KeepRemovedPageSettings(CKivDoc& document, KVPage& page, const KVPage& before);

// The frames of the anchored-frame list that have no page, stand in no text, are anchored to the
// page or its margins (or to a paragraph with the anchor in no line) and name the page's number
// (a removed page's frames keep its number) take the page, handed on to their cells and group
// members.
void ReturnPageAnchoredFrames(CKivDoc& document, KVPage& page);

// For a page the layout has just made: its frame numbers and then the frames anchored to it.
void TakeBackRemovedPage(CKivDoc& document, KVPage& page);

// A page the layout adds after page `after` (1-based) for text or notes running on: where it
// removed a page at that place before, and the page before still has the settings it had then,
// the new page takes the removed page's settings, else its neighbour's as any new page; then
// what the removed page left (TakeBackRemovedPage). The new page's first body frame, or null.
KVFrame* InsertPageMadeAgain(CKivDoc& document, int after);
