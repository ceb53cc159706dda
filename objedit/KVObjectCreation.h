#pragma once
// Turning the points a tool drag collected into a new frame with its drawing object, outline
// shape or text, placed on the page as a floating frame with the document's default attributes.
// The caller records the undo step and selects the frame.
#include <vector>

#include "platform/base/Types.h"

class CDC;
class KVFrame;
class KVGrapAtt;
class KVKivOp;
class KVPage;
struct KVPointerEvent;

using KVPointList = std::vector<POINT>;

KVFrame* CreateObjectByTool(KVKivOp& op, CDC* dc, KVPointerEvent& event);
// Each takes at least two points (page twips) and uses the first two; null without a page.
KVFrame* CreateLine(KVKivOp& op, KVPage* page, const KVPointList& points, const KVGrapAtt& att);
KVFrame* CreateArrowLine(KVKivOp& op, KVPage* page, const KVPointList& points, const KVGrapAtt& att);
KVFrame* CreateDoubleArrowLine(KVKivOp& op, KVPage* page, const KVPointList& points, const KVGrapAtt& att);
KVFrame* CreateRectangle(KVKivOp& op, KVPage* page, const KVPointList& points, const KVGrapAtt& att);
KVFrame* CreateRoundRect(KVKivOp& op, KVPage* page, const KVPointList& points, const KVGrapAtt& att);
KVFrame* CreateEllipse(KVKivOp& op, KVPage* page, const KVPointList& points, const KVGrapAtt& att);
KVFrame* CreateArc(KVKivOp& op, KVPage* page, const KVPointList& points, const KVGrapAtt& att);
// Every point is used.
KVFrame* CreatePolyObject(KVKivOp& op, KVPage* page, const KVPointList& points, BOOL closed, BOOL curve,
                          const KVGrapAtt& att);
// Exactly three points.
KVFrame* CreatePie(KVKivOp& op, KVPage* page, const KVPointList& points, const KVGrapAtt& att);
// A text frame with the outline shape of the type code (adjust values -1 keep the shape's
// defaults); a plain text frame with centred text for a code no family owns.
KVFrame* CreateAutoShape(KVKivOp& op, KVPage* page, const KVPointList& points, const KVGrapAtt& att, LONG shapeType,
                         const LONG adjust[8]);
// The bounding rectangle of at least one point.
RECT GetPointsBounds(const KVPointList& points);
