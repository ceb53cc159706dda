#pragma once
// What a note area that goes leaves for the one made again: the layout removes an area whose
// notes all moved elsewhere (to the page before, when the text they are anchored in comes back
// there), and an undo that sends the notes on again makes an area anew for the same body frame.
// The new area takes the number, corner points and margins the removed one had, and the
// document's frame counter comes back to where it was, so that the document saves as it did
// before the area went.
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;

// Before the area is deleted: its number, corners, margins and body frame are kept, and the
// counter steps back over its number when it was the last given out, and then over the numbers
// just below that areas removed before gave back and no frame holds. Where an area made again
// for another body waits for this area's number (below) and holds the last number given out, it
// takes this number instead, and the counter steps back over the one it had. True when the number
// was given back; false when it lives on (handed to the waiting area) or the area had none.
bool GiveBackNoteAreaNumber(CKivDoc& document, const KVFrame& area);

// An area just made and placed for the body frame, numbered from the counter: where an area of
// that body frame was removed, it takes that one's number (the counter stepping back over the one
// it was given), its corners, rotation centre and outer margins, and the two name each other by
// it. While a frame still holds that number (one the layout made for a moment after the counter
// stepped back over it), the area keeps the number it was given and the kept entry waits for
// that frame to go.
void TakeBackNoteAreaNumber(CKivDoc& document, KVFrame& area, KVFrame& body);

// An area just made again from a removed one's entry (TakeBackNoteAreaNumber) that the layout
// then sets to no height, to take the notes pushed on from the page before: it keeps the corners
// the entry gave it, which setting the rectangle would lay on one line, so that it stands as the
// removed area did.
void KeepTakenBackCorners(const CKivDoc& document, KVFrame& area);

// A body frame without a number (as older files store them), given one from the counter so that
// a note area made for it can name it.
void NumberBodyForNoteArea(CKivDoc& document, KVFrame& body);

// After the area is given back: a body frame numbered for it (NumberBodyForNoteArea) loses that
// number again when it was the last the counter gave out, the counter stepping back over it and
// then over the area's number when that came just before and was given back (0: it lives on in
// another area, which still holds it), as if the area had never been made.
void GiveBackBodyNumber(CKivDoc& document, KVFrame& body, DWORD givenBackAreaNumber);
