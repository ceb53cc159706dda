// The figure that bounds a frame's painting when it is not a plain rectangle: a picture in a
// rounded, elliptic or polygonal frame shows only inside it.
#include <algorithm>
#include <vector>

#include "docmodel/KVDrawContext.h"
#include "docmodel/KVFrame.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVTemplate.h"

namespace {

// Autoshape codes whose filled area is the whole rectangle: the basic and the flowchart
// rectangles, and the flowchart boxes whose lines stroke only some of its edges.
bool IsRectangleShapeType(LONG type)
{
    return type == 0 || (type >= 200 && type <= 204) || (type >= 214 && type <= 216);
}

bool IsPlain(const KVDrawObj* object)
{
    if (!object)
        return true;
    if (const auto* shape = dynamic_cast<const KVTemplate*>(object))
        return IsRectangleShapeType(shape->GetShapeType());
    switch (object->m_kind) {
    case KVDrawObj::kRectangle:
    case KVDrawObj::kRoundRect:
        return object->GetCornerRoundness() <= 0;
    default:
        return false;
    }
}

KVDrawObj* OutlineShapeOf(const KVFrame& frame) { return dynamic_cast<KVDrawObj*>(frame.m_pOutlineShape); }
KVDrawObj* DrawingObjectOf(const KVFrame& frame) { return dynamic_cast<KVDrawObj*>(frame.m_pContent); }

// The object whose figure bounds the frame: an outline shape of a figure of its own wins over
// the drawing object, as it is the one painted over it.
KVDrawObj* ShapingObject(const KVFrame& frame)
{
    if (KVDrawObj* shape = OutlineShapeOf(frame); !IsPlain(shape))
        return shape;
    if (KVDrawObj* object = DrawingObjectOf(frame); !IsPlain(object))
        return object;
    return nullptr;
}

}  // namespace

BOOL KVFrame::HasPlainOutline() const { return ShapingObject(*this) == nullptr; }

POINT* KVFrame::GetOutlinePolygons(int** counts, int* count, const KVDrawContext& context)
{
    if (counts)
        *counts = nullptr;
    if (count)
        *count = 0;
    KVDrawObj* object = ShapingObject(*this);
    if (!object || !counts || !count)
        return nullptr;
    KVPointArray points;
    CArray<INT, INT> sizes;
    int figures = 0;
    if (auto* shape = dynamic_cast<KVTemplate*>(object))
        shape->GetDevicePolygons(points, sizes, &figures, context, m_rect.left, m_rect.top, m_rect, 1);
    else
        object->GetWrapOutline(points, sizes, &figures, context, m_rect.left, m_rect.top, m_rect.right,
                               m_rect.bottom, TRUE);
    // Figures that enclose nothing (a line, the arc of a pie's outline) are left out; an outline of
    // nothing but those clips nothing.
    std::vector<POINT> kept;
    std::vector<int> keptSizes;
    INT_PTR at = 0;
    for (int f = 0; f < figures && f < sizes.GetSize(); ++f) {
        const INT_PTR size = std::clamp<INT_PTR>(sizes[f], 0, points.GetSize() - at);
        if (size >= 3) {
            for (INT_PTR i = 0; i < size; ++i)
                kept.push_back(points[at + i]);
            keptSizes.push_back(static_cast<int>(size));
        }
        at += size;
    }
    if (keptSizes.empty())
        return nullptr;
    auto* outPoints = new POINT[kept.size()];
    std::copy(kept.begin(), kept.end(), outPoints);
    *counts = new int[keptSizes.size()];
    std::copy(keptSizes.begin(), keptSizes.end(), *counts);
    *count = static_cast<int>(keptSizes.size());
    return outPoints;
}
