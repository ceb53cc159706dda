#pragma once
// Laying out the text frames that still hold a line waiting for layout, after the body text was
// laid out: the body lays out its note areas with it, but a text box, a cell or a master page's
// text is laid out only when something asks for it.
class CKivDoc;

enum class WaitingLines {
    kMarked,            // marked for layout by an edit or a format change
    kMarkedOrUnplaced,  // and those not yet placed on their frame (a text too long for it)
};

// Lays each such frame out once, asking again after each layout, since laying a frame out may
// free another (the part of a table it joins). Returns how many frames were laid out.
int ReflowWaitingFrames(CKivDoc& doc, WaitingLines which);
