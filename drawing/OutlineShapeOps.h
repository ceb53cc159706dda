#pragma once
// What frames ask of their outline shapes: turning one with its frame, fitting it to the frame's
// new rectangle, and the rectangle a shape needs to hold a given text area.
#include "platform/base/Types.h"

class CObject;

// Turns a frame's outline shape (a drawing object) by angle degrees about the centre; the shape
// then starts at (0, 0) of its frame again.
void RotateOutlineShape(CObject* shape, double angle, POINT centre);
// Fits the outline shape to the frame's rectangle (page twips): an autoshape is scaled to the
// rectangle's size, another drawing object's points are scaled into it (placed when flags is
// non-zero).
void FitOutlineShapeToRect(CObject* shape, const RECT& rect, int flags);
// The rectangle (page twips) that an autoshape scaled to it needs so that its text area is the
// given one: its outlines and text box scale with the rectangle, its text margins stay. False for
// anything that is not an autoshape or has an empty text box.
bool FitOutlineShapeToText(const CObject* shape, const RECT& textArea, RECT* shapeRect);
// A new outline shape for a frame of that rectangle that paints nothing: a basic rectangle
// autoshape without line or fill, at (0, 0) of its frame; its class tag goes to tag.
CObject* CreateDefaultOutlineShape(const RECT& frameRect, DWORD* tag);
