#pragma once
// Drawing a new object with a drawing tool: a modal loop collects the object's points (page
// twips) into the pointer event with XOR feedback until the pen is lifted, the last point is
// given or the user cancels; the points then go to the object creation.
#include "platform/base/Types.h"

class CDC;
class KVFrame;
class KVKivOp;
class KVPage;
struct KVPointerEvent;

// 1 when an object was created (selected, with its undo step).
int TrackToolDrag(KVKivOp& op, KVPointerEvent& event);
// Each answers 1 when the point list holds at least two points and the drag was not cancelled;
// a cancel empties the list. With the selection tool (a rubber band) a press released without a
// drag also answers 0.
int TrackTwoPointDrag(KVKivOp& op, CDC* dc, KVPointerEvent& event, BOOL squareMarker);
int TrackMultiPointDrag(KVKivOp& op, CDC* dc, KVPointerEvent& event);
int TrackFreehandDrag(KVKivOp& op, CDC* dc, KVPointerEvent& event);
// The current tool's feedback shape between two page points. With ownPen an XOR dotted black pen
// and a null brush are used, else the context's pen and mode.
void DrawToolRubberBand(KVKivOp& op, CDC* dc, const KVPage* page, POINT from, POINT to, BOOL ownPen);
// The connection points of the page's shapes while a connector is drawn: with show, the shape
// under the device point shows its points and highlights one within three pixels, and is the
// answer then; every other shape (all of them without show) hides its points and highlight.
// The connector tool shows them while its connector is drawn and hides them all at the end.
KVFrame* TrackConnectionPoints(KVKivOp& op, CDC* dc, KVPage* page, POINT device, BOOL show);
// Height to width of the edit context's autoshape type.
float GetAutoShapeAspect(const KVKivOp& op);
float GetAutoShapeAspectOf(LONG shapeType);
