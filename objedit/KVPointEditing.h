#pragma once
// Shape-edit mode: dragging one of a selected object's own points (line ends, outline corners,
// polygon vertices, arc and pie ends) with XOR rubber lines to its neighbours, and the adjust
// handles of a text frame's outline shape, which the shape's family draws and applies itself.
#include "platform/base/Types.h"

class CDC;
class KVFrame;
class KVKivOp;
class KVTemplate;
struct KVPointerEvent;

// The families whose adjust handles the tracker knows, by shape type code.
enum class AdjustFamily { kNone, kBasic, kPlacard, kStar, kCallout, kBlockArrow };
AdjustFamily AdjustFamilyOf(LONG code);
// The autoshape whose handles a frame shows: a line holder's outline shape, or a graphic
// frame's drawing object when that is an autoshape; else null.
KVTemplate* AdjustableShapeOf(KVFrame* frame);

int TrackPointHandle(KVKivOp& op, CDC* dc, KVPointerEvent& event);
// 0 without a shape, outside shape-edit mode, for a handle the shape cannot drag and, after
// the drag, for a shape type no family owns (nothing is changed then).
int TrackAdjustHandle(KVKivOp& op, CDC* dc, KVPointerEvent& event);
// The rubber-line type (0 both neighbours, 1 P-N2, 2 and 3 N1-P, 4 N2-P) and the neighbours in
// frame twips.
int GetPointNeighbours(const KVPointerEvent& event, POINT& n1, POINT& n2);
void DrawPointFeedback(CDC* dc, POINT n1, POINT p, POINT n2, int type);
// A connector end released over a connection point of the event's connection target lands on
// that point and is glued there; any other point goes through the object's point move.
void ApplyPointMove(KVKivOp& op, CDC* dc, KVPointerEvent& event, POINT release, int type);
// Puts the connector's handle exactly on connection point site of the target's outline shape.
void SnapConnectorEnd(KVKivOp& op, KVFrame* connector, int handle, KVFrame* target, int site);
