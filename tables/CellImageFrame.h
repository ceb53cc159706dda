#pragma once
// A cell frame turned into a picture frame or back into a plain frame, for the fill of the cell
// shape command and its undo.
class CKivDoc;
class KVFrame;

// A copy of frame in picture form: when imageFrame is a picture frame holding a picture, a copy
// of it (with its own reference on the picture) that carries frame's own fields and the picture
// flag; otherwise, when frame is a picture frame, a plain frame carrying its fields with the
// picture flag cleared; otherwise null. Neither the text nor the outline shape comes along.
KVFrame* MakeImageFrame(const KVFrame* frame, const KVFrame* imageFrame);

// Puts replacement in the place of the cell frame old: it takes the cell, the text and the
// outline shape, and a selection entry and the document's caret pointing at old point at it.
// old is deleted with deleteOld, else it is left without text, cell or outline shape (a picture
// frame's reference on its picture then counts as one of the undo history's).
void ReplaceCellFrame(CKivDoc* document, KVFrame** selectionEntry, KVFrame* old, KVFrame* replacement,
                      bool deleteOld);
