#include "drawing/StrokeSteps.h"

#include <algorithm>
#include <cstdlib>

#include "drawing/DrawGeometry.h"
#include "platform/base/Geometry.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"

namespace stroke {
bool IsFar(POINT p, POINT q)
{
    return std::llabs(static_cast<int64_t>(q.x) - p.x) > 1 ||
           std::llabs(static_cast<int64_t>(q.y) - p.y) > 1;
}

POINT Midpoint(POINT p, POINT q)
{
    return {static_cast<LONG>((static_cast<int64_t>(p.x) + q.x) / 2),
            static_cast<LONG>((static_cast<int64_t>(p.y) + q.y) / 2)};
}

int NextDistinct(const POINT* points, int count, int i)
{
    for (int j = i + 1; j < count; ++j)
        if (!(points[j] == points[i]))
            return j;
    return -1;
}

int FirstDistinctFromLast(const POINT* points, int count)
{
    for (int i = 0; i < count - 1; ++i)
        if (!(points[i] == points[count - 1]))
            return i;
    return -1;
}

void EdgePoints(POINT p, double direction, LONG h, LONG g, POINT* upper, POINT* lower)
{
    RotatePoint(p.x, p.y, p.x, p.y - h, upper, direction);
    RotatePoint(p.x, p.y, p.x, p.y + h + g, lower, direction);
}

bool TooLongToDash(const POINT* points, int count, bool closed)
{
    int64_t steps = 0;
    for (int i = 0; i + 1 < count || (closed && i + 1 == count && count > 1); ++i) {
        const POINT p = points[i], q = points[(i + 1) % count];
        steps += std::max(std::llabs(int64_t{q.x} - p.x), std::llabs(int64_t{q.y} - p.y));
        if (steps > kMaxDashedSteps)
            return true;
    }
    return false;
}

void Reach::Bound(CDC* dc, int64_t margin)
{
    const HDC hdc = dc ? dc->GetSafeHdc() : nullptr;
    RECT clip;
    if (!hdc || GetClipBox(hdc, &clip) == ERROR)
        return;
    LOGPEN pen{};
    HGDIOBJ penObject = GetCurrentObject(hdc, OBJ_PEN);
    const LONG penWidth = penObject && GetObject(penObject, sizeof pen, &pen) ? pen.lopnWidth.x : 0;
    margin = std::llabs(margin) + std::abs(penWidth) + 2;
    m_left = int64_t{std::min(clip.left, clip.right)} - margin;
    m_right = int64_t{std::max(clip.left, clip.right)} + margin;
    m_top = int64_t{std::min(clip.top, clip.bottom)} - margin;
    m_bottom = int64_t{std::max(clip.top, clip.bottom)} + margin;
    m_bounded = true;
}
}  // namespace stroke
