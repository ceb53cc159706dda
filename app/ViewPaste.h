#pragma once
// The view's paste of copied objects and table cells, and the text frame a text paste makes
// where there is no caret.
#include "platform/base/Types.h"

class CKivView;
class KVClipData;

// Copied objects onto the page under the point (device pixels), else the current page: one
// object with the caret in text goes into the text at the caret; otherwise the objects float,
// selected, their bounds' corner at the point when there is one.
void PasteFrames(CKivView* view, KVClipData* clip, const POINT* point);
// Copied cells into the selected cells.
void PasteTableIntoCells(CKivView* view, KVClipData* clip, const POINT* point);
// A text frame for pasted text on the page under the point (else the current page), the caret at
// its start; its record (8531) is the paste's undo step. FALSE without a caret.
BOOL PlacePastedFrames(CKivView* view, const POINT* point);
