#pragma once
// Shape-edit mode: dragging one of a selected object's own points (line ends, outline corners,
// polygon vertices, arc and pie ends) with XOR rubber lines to its neighbours, and the adjust
// handles of a text frame's outline shape, which the shape's family draws and applies itself.
#include "platform/base/Types.h"

class CDC;
class KVKivOp;
struct KVPointerEvent;

int TrackPointHandle(KVKivOp& op, CDC* dc, KVPointerEvent& event);
int TrackAdjustHandle(KVKivOp& op, CDC* dc, KVPointerEvent& event);
// The rubber-line type (0 both neighbours, 1 P-N2, 2 and 3 N1-P, 4 N2-P) and the neighbours in
// frame twips.
int GetPointNeighbours(const KVPointerEvent& event, POINT& n1, POINT& n2);
void DrawPointFeedback(CDC* dc, POINT n1, POINT p, POINT n2, int type);
void ApplyPointMove(KVKivOp& op, CDC* dc, KVPointerEvent& event, POINT release, int type);
