#pragma once
// The layout the undo check gives a document before each of the two saves it compares. The
// program lays a document out only as far as it is shown or edited and saves it so: a file may
// hold text waiting for layout, the body's at its old places, a text frame's unplaced. Edits lay
// out what they pass and undo gives back the text, not the wait, so both sides are laid out
// whole before they are compared: what differs then is what the edits left, not layout left for
// later.
class CKivDoc;

namespace soak {

// Lays out the body text from its first line to the end, then the text of every other frame
// (text frames, cells, headers and footers, of the body and the master pages) that holds a line
// waiting, and the body again after them (a frame that takes its text's size moves the text
// round its anchor). No key counts as waiting meanwhile: the check is no typing.
void LayOutWhole(CKivDoc& doc);

// Paints every page once, off the screen, as an export paints them. A line's flag "being laid
// out" is stored with it: the layout sets it on the lines it moves and painting clears it on the
// lines it draws, so that a save holds it for the lines moved since they were last shown. The
// check paints the whole document before each save so that both saves hold it for the same
// lines; a first paint also lays out the frames whose lines came from the file without their
// character positions, as the program does when they are first shown.
void PaintWhole(CKivDoc& doc);

}  // namespace soak
