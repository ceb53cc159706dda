#pragma once
// A page the layout makes where it removed one before: a page the text no longer reaches goes,
// and an undo that lays the text over that place again makes a new page there. The new page takes
// what the removed one left behind (its frame numbers, layout/PageFrameNumbers.h, and the frames
// anchored to it), so that the document shows and saves as it did before the page went.
class CKivDoc;
class KVPage;

// The frames of the anchored-frame list that have no page, stand in no text, are anchored to the
// page or its margins and name the page's number (a removed page's frames keep its number) take
// the page, handed on to their cells and group members.
void ReturnPageAnchoredFrames(CKivDoc& document, KVPage& page);

// For a page the layout has just made: its frame numbers and then the frames anchored to it.
void TakeBackRemovedPage(CKivDoc& document, KVPage& page);
