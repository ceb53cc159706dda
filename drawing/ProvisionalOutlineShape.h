#pragma once
// What the picture frame asks of a frame's outline shape before the drawing objects offer it.
#include "platform/base/Types.h"

class CObject;
class KVFrame;

// provisional: KVFrame::EnsureOutlineShape gives a frame without an outline shape its default
// one once the drawing objects exist. Until then no outline shape class is registered, a frame
// never has one, and there is none to create.
inline void EnsureOutlineShape(KVFrame* /*frame*/) {}

// provisional: KVDrawObj::Rotate (degrees, centre in page twips) turns a frame's outline shape.
// There is no outline shape class yet, so there is nothing to turn.
inline void RotateOutlineShape(CObject* /*shape*/, double /*angle*/, POINT /*centre*/) {}

// provisional: KVDrawObj::FitPointsToRect moves and scales an outline shape's points to a
// rectangle. There is no outline shape class yet, so there is nothing to fit.
inline void FitOutlineShapeToRect(CObject* /*shape*/, const RECT& /*rect*/, int /*flags*/) {}
