#pragma once
// Resizing the selection by one of the eight handles of a selected frame: an XOR outline follows
// the pen (solid 0xFFFF00 when the result is square to the millimetre); Shift keeps the
// proportions (the opposite for pictures and embedded objects), Ctrl or the draw-from-centre
// setting resizes about the centre. On release every selected frame is resized about the
// matching corner of its own rectangle, as one undo step.
#include "platform/base/Types.h"

class CDC;
class KVFrame;
class KVFrameList;
class KVKivOp;
class KVPage;
class KVSelectionSet;
struct KVPointerEvent;

int TrackResizeHandle(KVKivOp& op, CDC* dc, KVPointerEvent& event);
// After a resize: a table in the text whose caret lies between two parts of its split ends the
// selection and empties the history, whose records would replay onto the wrong part. TRUE then.
BOOL EndResizeBetweenTableParts(KVKivOp& op, KVFrame* frame);
void ApplyResize(KVKivOp& op, CDC* dc, KVFrame* frame, POINT release, BOOL flag);
// Per axis a factor (distance not 0) or an offset in device pixels (distance 0).
void ScaleSelectionByHandle(KVKivOp& op, KVPage* page, KVSelectionSet* set, float fx, float fy, LONG distX,
                            LONG distY, int lineFlag);
POINT GetResizeFixedCorner(int code, const RECT& r);
POINT GetResizeMovingCorner(int code, const RECT& r);
BOOL IsSquareResize(KVKivOp& op, POINT point, KVFrame* frame);
void DrawResizeFeedback(KVKivOp& op, CDC* dc, POINT point, KVFrame* frame);
void EraseResizeFeedback(KVKivOp& op, CDC* dc, KVFrame* frame, BOOL ctrlChanged);
// The bounding rectangle of the list's frames; empty for an empty list.
RECT UnionFrameRects(const KVFrameList* list);
// One axis of a handle resize: the moving coordinate m about the fixed f scaled by factor
// (truncated), or, when the distance is 0, moved by the offset in twips.
LONG NewMoving(LONG m, LONG f, float factor, LONG dist, LONG offsetTwips);
// A group resized about the fixed point (page twips) with the factors or device offsets of
// ScaleSelectionByHandle, its members with it; every rectangle is rounded through device pixels.
// 0, and nothing changes, when the group would be 9 twips or less across or down.
int ResizeGroupScaled(KVKivOp& op, KVPage* page, KVFrame* group, int lineFlag, POINT fixed, LONG distX, LONG distY,
                      float fx, float fy);
// The outline rectangle of the resize code between the frame's device rectangle and the point.
RECT ResizeOutlineRect(int code, POINT anchor, POINT point, const RECT& frameDevice);
