// The outlines, handle and text box of the star family.
#include <cmath>

#include "autoshapes/KVAutoShapeFamilies.h"
#include "drawing/PointArrays.h"
#include "platform/base/Exceptions.h"
#include "platform/gdi/CDC.h"

namespace {
// Builds stars on an 800 by 800 grid centred at 400, 400, then scales them to the shape's
// rectangle and moves them to its corner. The shape type gives the number of points, and the y of
// handle 0, measured down from the shape's top, sets how deep the notches go. ApplyHandle stores a
// handle and rebuilds both the outline and the fill outline, which are separate copies;
// SetDefaults places the handle but rebuilds nothing. DrawHandleFeedback draws a temporary star
// and leaves the members alone.
constexpr int kGrid = 800;
constexpr double kPerGrid = 0.00125;  // one 800th
constexpr double kPi = 3.1415926535;
constexpr double kTop = 1.57079632675;
constexpr BYTE kPointMove = 6, kPointLine = 2, kPointClose = 1;

// How far out the inner corners lie: 1 with the handle at the top edge, 0 at the middle.
float InnerRatio(LONG halfHeight, LONG handleY)
{
    if (halfHeight == 0)
        return 0.0f;  // a flat star: every corner lies on the centre line anyway
    // With a half height of 100, a handle at y 50 gives 0.5. Nothing is clamped here, so a handle
    // below the middle gives a negative ratio.
    return static_cast<float>(halfHeight - handleY) / static_cast<float>(halfHeight);
}
}  // namespace

// Zero means the code is no star: BuildStar then leaves the outline empty, CanDragHandle refuses
// and DrawHandleFeedback throws.
int KVStar::PointsOfCode(LONG code)
{
    switch (code) {
    case 303: return 4;
    case 308: return 5;
    case 317: return 6;
    case 304: return 8;
    case 309: return 16;
    case 314: return 24;
    case 319: return 32;
    default: return 0;
    }
}

// Adds 2n corners, outer and inner in turn, pi / n apart, starting at the top. With n 4 and radii
// 400 and 200 the first two are (400, 0) and (259, 259).
void KVStar::AppendStarPoints(KVPointArray& points, CByteArray& kinds, int cx, int cy, double rOuter,
                              double rInner, double sx, double sy, int n)
{
    const INT_PTR first = kinds.GetSize();
    const double step = kPi / n;
    double a = kTop;
    for (int i = 0; i < n; ++i) {
        // Truncating the offset before it is added to the centre rounds towards the centre on both
        // sides; y is subtracted because it grows downwards.
        points.Add(POINT{cx + static_cast<LONG>(std::trunc(std::cos(a) * rOuter * sx)),
                         cy - static_cast<LONG>(std::trunc(std::sin(a) * rOuter * sy))});
        kinds.Add(kPointLine);
        const double a2 = a + step;
        points.Add(POINT{cx + static_cast<LONG>(std::trunc(std::cos(a2) * rInner * sx)),
                         cy - static_cast<LONG>(std::trunc(std::sin(a2) * rInner * sy))});
        kinds.Add(kPointLine);
        a = a2 + step;
    }
    // With n at zero or less the loop adds nothing, and the two writes below would have no entry
    // to change.
    if (kinds.GetSize() == first)
        AfxThrowInvalidArgException();
    kinds[first] = kPointMove;
    kinds[kinds.GetSize() - 1] = kPointClose;
}

void KVStar::BuildStar(KVPointArray& points, CByteArray& kinds) const
{
    // A stored star whose handle was lost has nothing to build from. Painting and text wrap
    // rebuild outlines of loaded shapes, so instead of failing there it is left without outline.
    points.RemoveAll();
    kinds.RemoveAll();
    if (m_handles.GetSize() < 1)
        return;
    const RECT r = GetRect();
    const LONG width = r.right - r.left, height = r.bottom - r.top;
    const float t = InnerRatio(height >> 1, m_handles[0].y);
    if (const int n = PointsOfCode(m_shapeType))
        AppendStarPoints(points, kinds, kGrid / 2, kGrid / 2, 400.0, static_cast<double>(t) * 400.0, 1.0, 1.0, n);
    // Scaling has to come before the move, or the rectangle's left and top would be scaled too. A
    // width of 400 gives the factor 0.5.
    ScalePointArray(points, width * kPerGrid, height * kPerGrid);
    OffsetPointArray(points, r.left, r.top);
}

void KVStar::SetDefaults()
{
    const RECT r = GetRect();
    m_handles.RemoveAll();
    // A quarter of the height down is half way to the middle, so a new star has an inner ratio of
    // about 0.5.
    m_handles.Add(POINT{(r.right - r.left) >> 1, (r.bottom - r.top) >> 2});
}

void KVStar::BuildOutline()
{
    BuildStar(m_outline, m_outlineKinds);
    const RECT r = GetRect();
    const double sx = (r.right - r.left) * kPerGrid, sy = (r.bottom - r.top) * kPerGrid;
    // 40 of 800 is 5% on each side: a shape 400 wide gets text from 20 to 380. The handle has no
    // effect on this box.
    const LONG inset = 40;
    m_textRect = {static_cast<LONG>(std::trunc(inset * sx)) + r.left,
                  static_cast<LONG>(std::trunc(inset * sy)) + r.top,
                  static_cast<LONG>(std::trunc((kGrid - inset) * sx)) + r.left,
                  static_cast<LONG>(std::trunc((kGrid - inset) * sy)) + r.top};
}

void KVStar::BuildFillOutline()
{
    BuildStar(m_fillOutline, m_fillOutlineKinds);
}

// Keeps y between 0 and half the height, which holds the inner ratio between 1 and 0. At height
// 200, a y of 130 becomes 100.
void KVStar::ConstrainHandle(POINT* point, int /*index*/)
{
    const RECT r = GetRect();
    const LONG height = r.bottom - r.top;
    point->x = (r.right - r.left) >> 1;
    if (point->y < 0)
        point->y = 0;
    else if (point->y > (height >> 1))
        point->y = height >> 1;
}

BOOL KVStar::CanDragHandle(int index) const
{
    return index == 0 && m_handles.GetSize() >= 1 && PointsOfCode(m_shapeType) != 0;
}

void KVStar::ApplyHandle(POINT point, int index)
{
    if (index < 0 || index >= m_handles.GetSize())
        AfxThrowInvalidArgException();
    // The point is stored as given, without the limits of ConstrainHandle.
    m_handles[index] = point;
    BuildOutline();
    BuildFillOutline();
}

void KVStar::DrawHandleFeedback(CDC* dc, const RECT& rect, POINT point, int /*index*/)
{
    const int n = PointsOfCode(m_shapeType);
    if (n == 0)
        AfxThrowInvalidArgException();
    const LONG c = (rect.top + rect.bottom) >> 1;
    // Here point is in the same coordinates as rect, so the top is subtracted, unlike the stored
    // handle, which counts from the shape's top.
    const float t = c == rect.top ? 0.0f
                                  : static_cast<float>(c - point.y) / static_cast<float>(c - rect.top);
    KVPointArray points;
    CByteArray kinds;
    AppendStarPoints(points, kinds, kGrid / 2, kGrid / 2, 400.0, static_cast<double>(t) * 400.0, 1.0, 1.0, n);
    ScalePointArray(points, (rect.right - rect.left) * kPerGrid, (rect.bottom - rect.top) * kPerGrid);
    OffsetPointArray(points, rect.left, rect.top);
    if (!dc)
        return;
    dc->MoveTo(points[0]);
    for (INT_PTR i = 1; i < points.GetSize(); ++i)
        dc->LineTo(points[i]);
    dc->LineTo(points[0]);
}
