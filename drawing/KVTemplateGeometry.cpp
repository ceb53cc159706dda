// The geometry of the autoshape base: walking and flattening outlines, arc points for the
// families' builders, scaling and rebuilding to a new rectangle, flips, the text box and the
// copy kept around a drag.
#include <algorithm>
#include <cmath>

#include "drawing/CurveGenerators.h"
#include "drawing/DrawGeometry.h"
#include "drawing/KVTemplate.h"
#include "drawing/KVTemplateMath.h"
#include "platform/base/MulDiv.h"

namespace {
constexpr double kTwoPi = 6.283185307;

LONG Width(const RECT& r)
{
    return r.right - r.left;
}

LONG Height(const RECT& r)
{
    return r.bottom - r.top;
}

// The shift rounds toward minus infinity, so -3 and 0 give -2, where a division by 2 would give
// -1.
POINT Mid(POINT a, POINT b)
{
    return {(a.x + b.x) >> 1, (a.y + b.y) >> 1};
}

PointBuffer CopyOf(const KVPointArray& points, int* count)
{
    *count = static_cast<int>(points.GetSize());
    if (*count == 0)
        return nullptr;
    PointBuffer copy(new POINT[static_cast<size_t>(*count)]);
    std::copy(points.GetData(), points.GetData() + *count, copy.get());
    return copy;
}

// Both old extents must be nonzero, since they are the divisors; ScaleToRect tests them
// beforehand.
void ScalePoint(POINT& p, LONG toW, LONG fromW, LONG toH, LONG fromH)
{
    p.x = MulDiv(p.x, toW, fromW);
    p.y = MulDiv(p.y, toH, fromH);
}
}  // namespace

// Appends one figure, with its curves flattened, to m_scratch and moves *index to the entry after
// it. It neither empties m_scratch nor resets the closed flag, so the caller does both when
// figures must be kept apart.
void KVTemplate::NextFigure(const POINT* points, const BYTE* kinds, int count, int* index)
{
    int i = *index;
    if (!points || !kinds || i < 0) {
        *index = std::max(count, 0);
        // Bad input moves the index to the end, so that callers looping while index < count still
        // finish.
        return;
    }
    if (i >= count)
        return;
    // Taken from the entry before, so a call that begins in the middle of the arrays knows whether
    // it follows a curve.
    BYTE previous = i == 0 ? kKindStart : kinds[i - 1];
    bool started = false;
    auto flushPending = [&] {
        FlushCurve();
        m_curvePoints.RemoveAll();
    };
    for (; i < count; ++i) {
        const BYTE kind = kinds[i];
        const POINT p = points[i];
        if (kind == kKindClose) {
            SetClosed(TRUE);
            // The closing entry carries a point of its own. After a curve it is the last control
            // point and must be in the list before the flush; otherwise it is a plain corner.
            if (previous == kKindCurve) {
                m_curvePoints.Add(p);
                flushPending();
            } else {
                m_scratch.Add(p);
            }
            *index = i + 1;
            return;
        }
        if (kind == kKindLine) {
            if (previous == kKindCurve)
                flushPending();
            m_scratch.Add(p);
            previous = kKindLine;
        } else if (kind == kKindCurve) {
            if (previous != kKindCurve) {
                m_curvePoints.RemoveAll();
                // The point before the first curve entry, whatever its kind, serves as the first
                // control point, which joins the curve to what precedes it.
                if (i > 0)
                    m_curvePoints.Add(points[i - 1]);
            }
            m_curvePoints.Add(p);
            previous = kKindCurve;
        } else if (kind == kKindStart) {
            if (previous == kKindCurve)
                flushPending();
            // A second start belongs to the next figure. It is not consumed: *index stays on it
            // and the next call begins there.
            if (started) {
                *index = i;
                return;
            }
            m_scratch.Add(p);
            previous = kKindStart;
            started = true;
        }
    }
    // The arrays may end without a closing entry; the pending curve is still written out and the
    // closed flag is left as it was.
    if (previous == kKindCurve)
        flushPending();
    *index = i;
}

void KVTemplate::FlushCurve()
{
    const INT_PTR n = m_curvePoints.GetSize();
    // The pieces are appended to the scratch polygon; the control points are read from a copy
    // so that the scratch and control arrays may grow freely.
    const std::vector<POINT> c(m_curvePoints.GetData(), m_curvePoints.GetData() + n);
    // Fewer than three control points make no curve and are copied as plain points.
    if (n < 3) {
        for (const POINT& p : c)
            m_scratch.Add(p);
        return;
    }
    if (n == 3) {
        AppendCurvePiece(c[0], c[1], c[2]);
        return;
    }
    // Chains quadratic pieces that meet halfway between the inner control points, which keeps the
    // joints smooth. Five points c0 to c4 give three pieces: c0, c1, mid(c1, c2); then mid(c1,
    // c2), c2, mid(c2, c3); then mid(c2, c3), c3, c4.
    AppendCurvePiece(c[0], c[1], Mid(c[1], c[2]));
    for (INT_PTR i = 2; i <= n - 3; ++i)
        AppendCurvePiece(Mid(c[i - 1], c[i]), c[i], Mid(c[i], c[i + 1]));
    AppendCurvePiece(Mid(c[n - 3], c[n - 2]), c[n - 2], c[n - 1]);
}

void KVTemplate::AppendCurvePiece(POINT p0, POINT p1, POINT p2)
{
    int n = 0;
    PointBuffer piece = QuadBezierPoints(p0, p1, p2, &n);
    for (int i = 0; i < n; ++i)
        m_scratch.Add(piece[i]);
}

// Runs all figures together into a single point list without marking where each begins. An empty
// outline gives null and a count of 0.
PointBuffer KVTemplate::GetFlatFillOutline(int* count)
{
    m_scratch.RemoveAll();
    const int n = static_cast<int>(std::min(m_fillOutline.GetSize(), m_fillOutlineKinds.GetSize()));
    int index = 0;
    while (index < n)
        NextFigure(m_fillOutline.GetData(), m_fillOutlineKinds.GetData(), n, &index);
    PointBuffer flat = CopyOf(m_scratch, count);
    m_scratch.RemoveAll();
    return flat;
}

PointBuffer KVTemplate::GetFillOutlinePoints(int* count)
{
    if (!m_fillOutline.IsEmpty())
        return GetFlatFillOutline(count);
    // The outline is built for this call alone and removed again, so a shape that had no fill
    // outline still has none afterwards.
    BuildFillOutline();
    PointBuffer flat = GetFlatFillOutline(count);
    m_fillOutline.RemoveAll();
    m_fillOutlineKinds.RemoveAll();
    return flat;
}

// Adds curve control points for an arc of rising angle in radians. Since y is subtracted, the arc
// runs counterclockwise where y grows downward.
void KVTemplate::AppendArcForward(KVPointArray& points, CByteArray& kinds, int cx, int cy,
                                  double radius, double sx, double sy, double a0, double a1,
                                  double step)
{
    // Written as a negation so that a NaN step is refused too; a step of zero would never reach
    // the end angle.
    if (!(step > 0))
        return;
    // An end at or before the start gains a full turn, so equal angles yield a whole ellipse.
    if (a0 >= a1)
        a1 += kTwoPi;
    // Samples the middle of each step and leaves out the end angles. From 0 to pi/2 with a step of
    // pi/4 the points lie at pi/8 and 3 pi/8.
    for (double a = a0 + step / 2; a < a1; a += step) {
        points.Add({cx + TruncToLong(std::cos(a) * radius * sx),
                    cy - TruncToLong(std::sin(a) * radius * sy)});
        kinds.Add(kKindCurve);
    }
}

void KVTemplate::AppendArcBackward(KVPointArray& points, CByteArray& kinds, int cx, int cy,
                                   double radius, double sx, double sy, double a0, double a1,
                                   double step)
{
    if (!(step > 0))
        return;
    // Mirror of the forward case: here the start gains the full turn, so that the angle can fall
    // to a1.
    if (a0 <= a1)
        a0 += kTwoPi;
    for (double a = a0 - step / 2; a > a1; a -= step) {
        points.Add({cx + TruncToLong(std::cos(a) * radius * sx),
                    cy - TruncToLong(std::sin(a) * radius * sy)});
        kinds.Add(kKindCurve);
    }
}

// Each axis is tested on its own. With oldX = 100, newX = 120 and oldY = 0, the point 100, 40
// becomes 120, 40.
void KVTemplate::ReplaceMatchingCoords(POINT p, LONG oldX, LONG oldY, LONG newX, LONG newY,
                                       POINT* out)
{
    out->x = p.x == oldX ? newX : p.x;
    out->y = p.y == oldY ? newY : p.y;
}

void KVTemplate::ScaleToRect(const RECT& r)
{
    if (m_outline.IsEmpty() && m_fillOutline.IsEmpty())
        return;
    const LONG w = Width(m_rect);
    const LONG h = Height(m_rect);
    const LONG W = Width(r);
    const LONG H = Height(r);
    // A zero extent cannot be scaled from; such a shape is built afresh below.
    const bool scale = w != 0 && h != 0;
    if (scale) {
        POINT tl = {m_textRect.left, m_textRect.top};
        POINT br = {m_textRect.right, m_textRect.bottom};
        ScalePoint(tl, W, w, H, h);
        ScalePoint(br, W, w, H, h);
        m_textRect = {tl.x, tl.y, br.x, br.y};
        ForEachTransformedPoint([&](POINT& p, bool) { ScalePoint(p, W, w, H, h); });
        for (INT_PTR i = 0; i < m_handles.GetSize(); ++i)
            ScalePoint(m_handles[i], W, w, H, h);
    }
    // Set after the scaling, which needs the old extents, and before the builders run for the new
    // size. The rectangle is kept at the origin, so the position of r is dropped.
    m_rect = {0, 0, W, H};
    if (!scale) {
        BuildOutline();
        BuildFillOutline();
        BuildConnectionPoints();
    }
}

// Scales when both outlines exist and no rebuild is asked for; the attachments then stay. A
// rebuild clears them before Rebuild runs.
void KVTemplate::SetBounds(const RECT& r, BOOL rebuild)
{
    if (!rebuild && !m_outline.IsEmpty() && !m_fillOutline.IsEmpty()) {
        ScaleToRect(r);
        return;
    }
    // A rebuild sets the family's defaults; the user's attributes are put back after it.
    KVGrapAtt attributes;
    GetAttributes(&attributes);
    m_rect = {0, 0, Width(r), Height(r)};
    m_attachments.RemoveAll();
    Rebuild();
    SetAttributes(attributes);
}

void KVTemplate::SetBoundsIfResized(const RECT& r, BOOL rebuild)
{
    if (Width(r) == Width(m_rect) && Height(r) == Height(m_rect) && !rebuild &&
        !m_outline.IsEmpty() && !m_fillOutline.IsEmpty())
        return;
    SetBounds(r, rebuild);
}

void KVTemplate::FlipHorizontal()
{
    // The axis sum keeps the integer mirror inside the rectangle for odd and even widths.
    const LONG s = ((m_rect.left + m_rect.right) & ~1) + ((Width(m_rect) & 1) == 0 ? 1 : 0);
    // A second flip undoes the first, since s - (s - x) = x as long as m_rect is unchanged.
    ForEachTransformedPoint([s](POINT& p, bool) { p.x = s - p.x; });
}

void KVTemplate::FlipVertical()
{
    const LONG s = ((m_rect.top + m_rect.bottom) & ~1) + ((Height(m_rect) & 1) == 0 ? 1 : 0);
    ForEachTransformedPoint([s](POINT& p, bool) { p.y = s - p.y; });
}

void KVTemplate::SaveGeometry()
{
    // A nested call keeps the first copy; overwriting it would save geometry that has already been
    // altered.
    if (IsTracking())
        return;
    BeginTracking();
    m_savedOutline.Copy(m_outline);
    m_savedFillOutline.Copy(m_fillOutline);
    m_savedShadingOutline.Copy(m_shadingOutline);
    m_savedConnectionPoints.reset();
    if (m_connectionCount > 0) {
        m_savedConnectionPoints.reset(new POINT[static_cast<size_t>(m_connectionCount)]);
        std::copy(m_connectionPoints.get(), m_connectionPoints.get() + m_connectionCount,
                  m_savedConnectionPoints.get());
    }
}

void KVTemplate::RestoreGeometry()
{
    if (!IsTracking())
        return;
    EndTracking();
    // An outline rebuilt during the drag no longer matches its copy and is kept as it is.
    auto restore = [](KVPointArray& current, KVPointArray& saved) {
        if (saved.GetSize() == current.GetSize())
            current.Copy(saved);
        saved.RemoveAll();
    };
    restore(m_outline, m_savedOutline);
    restore(m_fillOutline, m_savedFillOutline);
    restore(m_shadingOutline, m_savedShadingOutline);
    // Relies on m_connectionCount being the same as when SaveGeometry made the copy.
    if (m_savedConnectionPoints && m_connectionPoints)
        std::copy(m_savedConnectionPoints.get(), m_savedConnectionPoints.get() + m_connectionCount,
                  m_connectionPoints.get());
    m_savedConnectionPoints.reset();
}

// Adds the gap between shape edge and text box to the margin, with 0 as the floor. For a shape 0
// to 200 wide, text from 20 to 180 and margins of 5, left and right both come to 25.
void KVTemplate::GetTextInsets(RECT* insets) const
{
    insets->left = std::max<LONG>(0, m_textMargins.left + m_textRect.left - m_rect.left);
    insets->top = std::max<LONG>(0, m_textMargins.top + m_textRect.top - m_rect.top);
    insets->right = std::max<LONG>(0, m_textMargins.right + m_rect.right - m_textRect.right);
    insets->bottom = std::max<LONG>(0, m_textMargins.bottom + m_rect.bottom - m_textRect.bottom);
}

BOOL KVTemplate::ScaleTextInsets(const RECT& box, RECT* insets) const
{
    RECT current;
    GetTextInsets(&current);
    // Goes on only when the caller's insets are exactly the ones this shape yields now; otherwise
    // they are left untouched.
    if (current.left != insets->left || current.top != insets->top ||
        current.right != insets->right || current.bottom != insets->bottom)
        return FALSE;
    // A text box without width or height has no proportion to scale by.
    const float textW = std::fabs(static_cast<float>(Width(m_textRect)));
    const float textH = std::fabs(static_cast<float>(Height(m_textRect)));
    if (textW == 0 || textH == 0)
        return FALSE;
    const float fx = std::fabs(static_cast<float>(Width(box)) + m_textMargins.right +
                               m_textMargins.left) / textW;
    const float fy = std::fabs(static_cast<float>(Height(box)) + m_textMargins.bottom +
                               m_textMargins.top) / textH;
    // Scales only the part beyond the margin. With a text width of 160, margins of 5 and a box 310
    // wide, fx = 320 / 160 = 2 and an inset of 25 becomes 5 + 20 * 2 = 45.
    insets->left = m_textMargins.left + TruncToLong((insets->left - m_textMargins.left) * fx);
    insets->top = m_textMargins.top + TruncToLong((insets->top - m_textMargins.top) * fy);
    insets->right = m_textMargins.right + TruncToLong((insets->right - m_textMargins.right) * fx);
    insets->bottom =
        m_textMargins.bottom + TruncToLong((insets->bottom - m_textMargins.bottom) * fy);
    return TRUE;
}

void KVTemplate::GetPaintBounds(RECT* out) const
{
    LONG w = m_pen.GetEffectiveWidth(FALSE);
    // Styles from kDouble up use a fixed width of 14, from 1440 / 100, whatever the pen says.
    if (m_pen.style >= KVDPen::kDouble)
        w = MulDiv(1, 1440, 100);
    ThickPolylineBounds(m_outline.GetData(), static_cast<int>(m_outline.GetSize()), w, out);
    if (m_textRect.right > m_textRect.left && m_textRect.bottom > m_textRect.top) {
        out->left = std::min(out->left, m_textRect.left);
        out->top = std::min(out->top, m_textRect.top);
        out->right = std::max(out->right, m_textRect.right);
        out->bottom = std::max(out->bottom, m_textRect.bottom);
    }
    // Four negative edges are taken as no usable bounds, and the shape's own rectangle stands in.
    if (out->left < 0 && out->top < 0 && out->right < 0 && out->bottom < 0)
        *out = m_rect;
}
