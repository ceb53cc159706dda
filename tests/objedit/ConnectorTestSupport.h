#pragma once
// Shapes and connectors drawn with the pointer as a user draws them: flowchart boxes with a
// connection point on each side, and connectors dragged between page points.
#include "drawing/DrawFrameSupport.h"
#include "drawing/KVLinker.h"
#include "drawing/KVTemplate.h"
#include "tests/objedit/PointerEditingTestSupport.h"

namespace pointer_test {

inline constexpr SHORT kShapeTool = 36;   // an autoshape of the edit context's type, dragged freely
inline constexpr LONG kProcessBox = 200;  // a flowchart box with a connection point on each side
inline constexpr LONG kTop = 1, kRight = 2, kBottom = 3, kLeft = 4;

class ConnectorEditing : public PointerEditing {
protected:
    KVFrame* DrawShape(POINT a, POINT b)
    {
        SetDrawingTool(Op(), kShapeTool);
        Op().m_autoShapeType = kProcessBox;
        Drag(Device(1, a.x, a.y), Device(1, b.x, b.y));
        KVFrame* frame = LastFloating();
        return drawframe::OutlineShapeOf(frame) ? frame : nullptr;
    }
    // Draws a connector from one page point of page 1 to another; the new frame, or null.
    KVFrame* DrawConnector(POINT from, POINT to)
    {
        const int frames = FloatingCount();
        SetDrawingTool(Op(), tool::kConnector);
        Drag(Device(1, from.x, from.y), Device(1, to.x, to.y));
        return FloatingCount() == frames + 1 ? LastFloating() : nullptr;
    }
    static KVTemplate& Shape(KVFrame* frame) { return *drawframe::OutlineShapeOf(frame); }
    static KVLinker& Connector(KVFrame* frame) { return *dynamic_cast<KVLinker*>(frame->m_pContent); }
    static LONG Number(const KVFrame* frame) { return static_cast<LONG>(frame->m_frameNumber); }
    // The shape's connection point on the side, in page twips.
    static POINT Site(KVFrame* frame, LONG side)
    {
        KVTemplate& shape = Shape(frame);
        for (LONG i = 0; i < shape.m_connectionCount; ++i)
            if (shape.GetConnectionSide(i) == side) {
                POINT p{};
                shape.GetConnectionPoint(&p, i);
                return drawframe::FrameToPage(*frame, p);
            }
        ADD_FAILURE() << "no connection point on side " << side;
        return POINT{};
    }
    // The connector's first or last point, in page twips.
    static POINT End(KVFrame* frame, bool last)
    {
        int n = 0;
        const POINT* points = Connector(frame).GetPointBuffer(&n);
        return drawframe::FrameToPage(*frame, points[last ? n - 1 : 0]);
    }
};

// Two flowchart boxes drawn on a page without other objects, the right one lower than the left,
// with an empty history and the selection tool; the page is emptied again afterwards.
class TwoShapes : public ConnectorEditing {
protected:
    void SetUp() override
    {
        ConnectorEditing::SetUp();
        RemoveFloatingObjects();
        m_left = DrawShape(POINT{1000, 1200}, POINT{2500, 2400});
        m_right = DrawShape(POINT{4200, 3000}, POINT{5700, 4200});
        ASSERT_NE(m_left, nullptr);
        ASSERT_NE(m_right, nullptr);
        SetSelectTool(Op());
        Undo().Clear();
    }
    void TearDown() override
    {
        SetSelectTool(Op());
        RemoveFloatingObjects();
        ConnectorEditing::TearDown();
    }

    KVFrame* m_left = nullptr;
    KVFrame* m_right = nullptr;
};

}  // namespace pointer_test
