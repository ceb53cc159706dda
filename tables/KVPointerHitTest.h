#pragma once
// What lies under the pointer: a handle of a selected frame, a vertex in shape-edit mode, a
// floating or in-text object, the text of a frame, a guide line, or nothing. The answer goes into
// the pointer event record; the view chooses the cursor from it and hands it to the trackers.
#include "platform/base/Types.h"

class KVFrame;
class KVKivOp;
class KVPage;
class KVSelectionNode;
class KVSelectionSet;
struct KVPointerEvent;

// Tolerances of the last hit test: 68 twips at the screen's resolution in pixels (one byte),
// and the same distance in twips at the current zoom.
BYTE PixelTolerance();
LONG TwipTolerance();
// Computes both for the edit context's resolution and zoom.
void ComputeHitTolerances(const KVKivOp& op);

// Fills the hit kind, handle, page, object and points of the event from its device point; 1 when
// something was hit.
int HitTestPointer(KVKivOp& op, KVPointerEvent& event);
// The object under a device point among the visible pages, or null. With lineSelection the
// caret's line-selection flag says whether the point lies in the strip left of body text.
KVFrame* HitTestObject(KVKivOp& op, POINT devicePoint, BOOL lineSelection);
KVFrame* HitTestPageObjects(KVKivOp& op, KVPage* page, POINT pagePoint, BOOL lineSelection);
KVFrame* FindFrameUnderPoint(KVKivOp& op, KVPage* page, POINT pagePoint, int layer);
BOOL IsFrameHit(KVKivOp& op, KVPage* page, KVFrame* frame, POINT pagePoint, BOOL strip, BOOL lineSelection);
BOOL IsFrameEdgeHit(KVKivOp& op, KVFrame* frame, POINT pagePoint);
// The 12-pixel mark in the bottom corner of a text holder whose text does not fit, while the
// view shows overflow marks.
BOOL IsOverflowMarkHit(KVKivOp& op, KVPage* page, KVFrame* frame, POINT pagePoint);
// The handle 1-8 of a selected frame on the page under the event's page point; the points move
// onto the handle.
int HitTestSelectionHandles(KVKivOp& op, KVPointerEvent& event);
int HitTestVertex(KVKivOp& op, KVPointerEvent& event);

// The union of the selected frames' device rectangles grown by a pixel (with the frames that
// selected connectors are attached to), and the first node's frame rectangle, into the tracking
// state; 0 when the selection cannot move freely.
int GetSelectionDeviceBounds(KVKivOp& op, KVSelectionSet* selection, KVSelectionNode* first);
// 1 top-left, 2 top-right, 3 bottom-right, 4 bottom-left for a corner point of the rectangle.
int GetRectCornerIndex(LONG x, LONG y, LONG left, LONG top, LONG right, LONG bottom);
// a becomes the frames in exactly one of the two sets, in the floating-frame list's order; b is
// emptied.
void ToggleSelectionSets(KVKivOp& op, KVSelectionSet* a, KVSelectionSet* b);
