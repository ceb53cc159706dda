#pragma once
// The frame numbers of a page that layout removes: a page the text no longer reaches goes, and an
// undo that lays the text over that place again makes a new page there. The numbers its frames
// held go back to the document when they were the last handed out, so that the new page takes
// the same numbers and the document saves as it did before the page went.
class CKivDoc;
class KVPage;

// Before the page is deleted: the document's frame counter steps back over the numbers of the
// page's frames that are the highest it gave out.
void GiveBackPageFrameNumbers(CKivDoc& document, const KVPage& page);
