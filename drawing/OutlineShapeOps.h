#pragma once
// What a picture frame asks of its outline shape: turning it with the frame and fitting it to
// the frame's new rectangle.
#include "platform/base/Types.h"

class CObject;
class KVFrame;

// provisional: KVFrame::EnsureOutlineShape gives a frame without an outline shape its default
// one; which shape that is belongs to the frame model, so until it offers the operation a frame
// keeps having none.
inline void EnsureOutlineShape(KVFrame* /*frame*/) {}

// Turns a frame's outline shape (a drawing object) by angle degrees about the centre; the shape
// then starts at (0, 0) of its frame again.
void RotateOutlineShape(CObject* shape, double angle, POINT centre);
// Fits the outline shape to the frame's rectangle (page twips): an autoshape is scaled to the
// rectangle's size, another drawing object's points are scaled into it (placed when flags is
// non-zero).
void FitOutlineShapeToRect(CObject* shape, const RECT& rect, int flags);
