#include "objedit/KVConnectorCreation.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVGrapAtt.h"
#include "docmodel/KVKivOp.h"
#include "drawing/DrawFrameSupport.h"
#include "drawing/KVLinker.h"

namespace {
KVLinker* ConnectorOf(KVFrame* frame)
{
    return frame && frame->m_kind == frame_kind::kConnector ? dynamic_cast<KVLinker*>(frame->m_pContent) : nullptr;
}

// Routes the connector from a to b (page twips) with its points relative to the frame.
void RouteInFrame(KVLinker& connector, const KVFrame& frame, POINT a, POINT b)
{
    a = drawframe::PageToFrame(frame, a);
    b = drawframe::PageToFrame(frame, b);
    connector.ChooseAttachSide(a.x, a.y, b.x, b.y, FALSE);
}
}  // namespace

KVFrame* CreateConnector(KVKivOp& op, KVPage* page, const KVPointList& points, const KVGrapAtt& att)
{
    CKivDoc* doc = op.m_document;
    if (!doc || !page || points.size() < 2)
        return nullptr;
    POINT a = points[0], b = points[1];
    ClampPointToPage(page, a, b);
    KVFrame* frame = doc->NewFrame(frame_kind::kConnector);
    KVLinker* connector = ConnectorOf(frame);
    if (!connector) {
        delete frame;
        return nullptr;
    }
    frame->SetPage(page, 0);
    frame->SetRect(RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}, TRUE);
    connector->SetAttributes(att);
    RouteInFrame(*connector, *frame, a, b);
    // The route may bend out of the rectangle of its ends; the frame takes the route's bounds,
    // and the points, relative to the frame, are routed again from its new corner so that the
    // ends stay where they were dragged.
    int count = 0;
    const POINT* route = connector->GetPointBuffer(&count);
    if (count > 0) {
        KVPointList routed;
        for (int i = 0; i < count; ++i)
            routed.push_back(drawframe::FrameToPage(*frame, route[i]));
        frame->SetRect(GetPointsBounds(routed), TRUE);
        RouteInFrame(*connector, *frame, a, b);
    }
    doc->SetModifiedFlag(TRUE);
    return frame;
}

void GlueConnectorEnds(KVKivOp& op, KVFrame* frame)
{
    KVLinker* connector = ConnectorOf(frame);
    int count = 0;
    const POINT* route = connector ? connector->GetPointBuffer(&count) : nullptr;
    if (!route || count < 2)
        return;
    const POINT start = drawframe::FrameToPage(*frame, route[0]);
    const POINT end = drawframe::FrameToPage(*frame, route[count - 1]);
    if (!connector->m_startFrameId)
        connector->MovePoint(&op, frame, start, 0);
    if (!connector->m_endFrameId)
        connector->MovePoint(&op, frame, end, connector->EndIndex());
}
