/*
 * Gets the drawing object out of a frame and scales its geometry in place. Scaling passes each new
 * coordinate through HwpSanePoint, which holds it within kHwpMaxCoordinate of the origin.
 */
#include "filters/hwp/HwpDrawingShapes.h"

#include <algorithm>
#include <cmath>

#include "docmodel/KVFrame.h"
#include "drawing/KVDrawObj.h"
#include "filters/hwp/HwpFrames.h"

KVDrawObj* HwpFrameDrawing(KVFrame* frame)
{
    // The range test relies on the drawing kinds being numbered without a gap from kLine to kPie.
    if (!frame || frame->m_kind < frame_kind::kLine || frame->m_kind > frame_kind::kPie)
        return nullptr;
    return dynamic_cast<KVDrawObj*>(frame->m_pContent);
}

POINT HwpSanePoint(LONGLONG x, LONGLONG y)
{
    auto sane = [](LONGLONG v) {
        return static_cast<LONG>(std::clamp<LONGLONG>(v, -kHwpMaxCoordinate, kHwpMaxCoordinate));
    };
    return POINT{sane(x), sane(y)};
}

void HwpScaleDrawing(KVDrawObj& drawing, double sx, double sy)
{
    auto scale = [&](POINT& p) {
        // The clamp comes before the cast because converting a double beyond the range of LONGLONG
        // is undefined. Truncation goes towards zero: -15 scaled by 0.5 gives -7.
        p = HwpSanePoint(static_cast<LONGLONG>(std::trunc(std::clamp(p.x * sx, -4e18, 4e18))),
                         static_cast<LONGLONG>(std::trunc(std::clamp(p.y * sy, -4e18, 4e18))));
    };
    for (LONG i = 0; i < drawing.m_pointCount; ++i)
        scale(drawing.m_points[i]);
    for (POINT& p : drawing.m_corners)
        scale(p);
    // The corners are scaled, not the size, so the position moves too: left 100 and right 300 at
    // sx 2 become 200 and 600.
    POINT topLeft{drawing.m_rect.left, drawing.m_rect.top};
    POINT bottomRight{drawing.m_rect.right, drawing.m_rect.bottom};
    scale(topLeft);
    scale(bottomRight);
    drawing.m_rect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    drawing.FreeDevicePoints();
}
