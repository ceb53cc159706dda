// The frame of the placard family: its handle defaults, the outlines built from them, the
// adjust-handle drag (where each handle may go, its preview, its pointer) and the measure that
// follows the width when the shape is resized.
#include <algorithm>
#include <cmath>

#include "autoshapes/KVAutoShapeFamilies.h"
#include "autoshapes/PlacardGeometry.h"
#include "drawing/KVTemplateMath.h"
#include "drawing/PointArrays.h"
#include "platform/base/Exceptions.h"
#include "platform/gdi/CDC.h"

namespace {
// Keeps a placard's handle points and one horizontal measure, and derives its outline, fill
// outline, shading and text box from them. Handle points count from the rectangle's top left
// corner; BuildPlacard hands them to the sheet or ribbon builders and then moves the finished
// figures to the rectangle. ConstrainHandle limits a dragged point, while ApplyHandle stores what
// it is given and rebuilds everything. For ribbons the outline has to be built before the fill
// outline, because that pass refreshes the measure the fill reads.
constexpr double kThird = 0.3333333333333333, kTwoThirds = 0.6666666666666666;
constexpr LONG kPointerFree = 29, kPointerAcross = 30, kPointerUpDown = 31;

LONG Trunc(double v)
{
    return TruncToLong(v);
}

// The lower limit is tested first, so an empty range gives lo. The limits are taken in 64 bits,
// as the measure and the handle points come from the file.
LONG Clamp(LONG v, int64_t lo, int64_t hi)
{
    return Wrap32(v < lo ? lo : (v > hi ? hi : v));
}

// Together with TailsAbove this covers the six codes of IsRibbon. A ribbon missing from both would
// be drawn, but its handles would move without limits.
bool TailsBelow(LONG c)
{
    return c == 300 || c == 301 || c == 310;
}

bool TailsAbove(LONG c)
{
    return c == 305 || c == 306 || c == 315;
}
}  // namespace

// A count of 0 keeps BuildPlacard from drawing, so a new code needs an entry here as well as in
// one of the two builders.
int PlacardHandleCount(LONG code)
{
    switch (code) {
    case 129: case 302: case 307: case 311: case 312: case 316: return 1;
    default: return IsRibbon(code) ? 3 : 0;
    }
}

// Replaces all handles, in the order in which the builders index them. The scrolls and waves have
// one handle, the ribbons three.
void KVPlacard::SetDefaults()
{
    m_handles.RemoveAll();
    const RECT r = GetRect();
    const LONG W = r.right - r.left, H = r.bottom - r.top;
    const LONG tenthW = Trunc(W * 0.1), tenthH = Trunc(H * 0.1), quarterW = Trunc(W * 0.25);
    auto add = [this](LONG x, LONG y) { m_handles.Add(POINT{x, y}); };
    switch (m_shapeType) {
    case 129: add(W - Trunc(W * 0.3), H - Trunc(H * 0.3)); break;
    // For H 2000 and W 3000 the handles are (750, 0), (1500, 1800) and (375, 1100): the fold line
    // lies a tenth above the bottom and the notch halfway down the tails.
    case 300: case 310: {
        const LONG fold = Trunc(H - H * 0.1);
        add(quarterW, 0), add(W >> 1, fold), add(W >> 3, H - (fold >> 1));
        m_measure = W >> 3;
        break;
    }
    case 301:
        add(quarterW, 0), add(W >> 1, H - 2 * tenthH), add(W >> 3, H - ((H - 2 * tenthH) >> 1) - tenthH);
        m_measure = W >> 3;
        break;
    // The smaller of the two tenths keeps the roll in proportion on a long, narrow shape.
    case 302: add(W >> 1, std::min(tenthW, tenthH)); break;
    case 305: case 315:
        add(quarterW, H), add(W >> 1, tenthH), add(W >> 3, (H - tenthH) >> 1);
        m_measure = W >> 3;
        break;
    case 306:
        add(quarterW, H), add(W >> 1, 2 * tenthH), add(W >> 3, H >> 1);
        m_measure = W >> 3;
        break;
    // The waves' measure is the step of their curve points. No handle sets it, so after this it
    // changes only with the width in ScaleToRect.
    case 307: add(0, Trunc(H * 0.05)), m_measure = tenthW; break;
    case 311: add(std::min(tenthW, tenthH), H >> 1); break;
    case 312: add(0, Trunc(H * 0.05)), m_measure = Trunc(W * 0.05); break;
    case 316: add(W - std::min(tenthW, tenthH), H >> 1); break;
    default: break;
    }
}

void KVPlacard::BuildPlacard(bool fill)
{
    KVPointArray& points = fill ? m_fillOutline : m_outline;
    CByteArray& kinds = fill ? m_fillOutlineKinds : m_outlineKinds;
    points.RemoveAll();
    kinds.RemoveAll();
    if (!fill) {
        // The fill pass leaves the shading alone; whatever a builder might write there goes into
        // the unused arrays.
        m_shadingOutline.RemoveAll();
        m_shadingOutlineKinds.RemoveAll();
    }
    const RECT r = GetRect();
    const LONG W = r.right - r.left, H = r.bottom - r.top;
    ShapePath out(*this, points, kinds);
    KVPointArray unusedPoints;
    CByteArray unusedKinds;
    ShapePath shading(*this, fill ? unusedPoints : m_shadingOutline,
                      fill ? unusedKinds : m_shadingOutlineKinds);
    PlacardFigures f{fill, out, shading, W, H, {}, {}, m_measure};
    // A stored shape whose handle points were lost has nothing to build from; it is left
    // without outline rather than failing in the painting that rebuilds it.
    const int handles = PlacardHandleCount(m_shapeType);
    if (handles == 0 || m_handles.GetSize() < handles)
        return;
    for (int i = 0; i < handles; ++i)
        f.hx[i] = m_handles[i].x, f.hy[i] = m_handles[i].y;
    // The measure follows the notch handle only in the outline pass. A fill built first after a
    // drag would still show the old notch.
    if (IsRibbon(m_shapeType) && !fill)
        f.m = m_measure = m_handles[2].x;
    if (!BuildSheetFigures(m_shapeType, f) && !BuildRibbonFigures(m_shapeType, f))
        return;
    // The figures are in twips already: the factors are 1, or 0 for a side of no length.
    const double sx = W == 0 ? 0.0 : 1.0, sy = H == 0 ? 0.0 : 1.0;
    // Only the outline pass sets the text box, as the builders call Text in that mode alone.
    if (!fill)
        m_textRect = {TruncToLong(Wrap32(f.text[0]) * sx) + r.left, TruncToLong(Wrap32(f.text[1]) * sy) + r.top,
                      TruncToLong(Wrap32(f.text[2]) * sx) + r.left, TruncToLong(Wrap32(f.text[3]) * sy) + r.top};
    for (KVPointArray* a : {&points, fill ? nullptr : &m_shadingOutline}) {
        if (!a)
            continue;
        // Scaling comes before the move, so a factor of 0 gathers the points on the rectangle's
        // edge and not on the page's origin.
        ScalePointArray(*a, sx, sy);
        OffsetPointArray(*a, r.left, r.top);
    }
}

void KVPlacard::BuildOutline()
{
    BuildPlacard(false);
}

void KVPlacard::BuildFillOutline()
{
    BuildPlacard(true);
}

// The old width is read before the base class takes the new rectangle. Going from 3000 to 4500
// turns a measure of 375 into 562, the half being cut off. A shape without outline is not scaled
// at all.
void KVPlacard::ScaleToRect(const RECT& r)
{
    if (m_outline.IsEmpty())
        return;
    const LONG W = GetRect().right - GetRect().left;
    const float ratio = static_cast<float>(r.right - r.left) / static_cast<float>(W == 0 ? 1 : W);
    m_measure = TruncToLong(static_cast<double>(static_cast<float>(m_measure) * ratio));
    KVTemplate::ScaleToRect(r);
}

// Changes p in place and leaves it as it is for an unknown index. A handle that moves along one
// axis gets its other coordinate back from the stored point.
void KVPlacard::ConstrainHandle(POINT* p, int index)
{
    if (index < 0 || index >= m_handles.GetSize())
        return;
    const RECT r = GetRect();
    const LONG W = r.right - r.left, H = r.bottom - r.top, m = m_measure;
    const POINT current = m_handles[index];
    const LONG c = m_shapeType;
    auto fixX = [&] { p->x = current.x; };
    auto fixY = [&] { p->y = current.y; };
    if (c == 129 && index == 0) {
        p->x = Clamp(p->x, W >> 1, W);
        p->y = Clamp(p->y, H >> 1, H);
    } else if ((TailsBelow(c) || TailsAbove(c)) && index == 0) {
        // The band's edge may not pass the notch's tip, and x0 + m may not pass the middle, where
        // the two folds would meet. W 3000 and m 375 allow 375 to 1125.
        p->x = Clamp(p->x, m, (W >> 1) - static_cast<int64_t>(m));
        fixY();
    } else if (TailsBelow(c) && index == 1) {
        p->y = Clamp(p->y, H - Trunc(H * kThird), H);
        fixX();
    } else if (TailsAbove(c) && index == 1) {
        p->y = Clamp(p->y, 0, Trunc(H * kThird));
        fixX();
    } else if ((TailsBelow(c) || TailsAbove(c)) && index == 2 && m_handles.GetSize() >= 2) {
        const int64_t h0 = m_handles[0].x, h1 = m_handles[1].x;
        // The same two limits seen from the notch, handle 1's x being the middle: with handles at
        // 750 and 1500 it may go from 0 to 750.
        p->x = Clamp(p->x, 0, std::min(h0, h1 - h0));
        fixY();
    } else if (c == 302 && index == 0) {
        // At two thirds of the width the text box closes up, as its left side s meets its right
        // side W - s / 2. The scrolls at 311 and 316 have the same limit on the height.
        p->y = Clamp(p->y, 0, std::min(Trunc(W * kTwoThirds), Trunc(H * 0.4)));
        fixX();
    } else if ((c == 307 || c == 312) && index == 0) {
        p->y = Clamp(p->y, 0, Trunc(H * kThird));
        fixX();
    } else if (c == 311 && index == 0) {
        p->x = Clamp(p->x, 0, std::min(Trunc(W * 0.4), Trunc(H * kTwoThirds)));
        fixY();
    } else if (c == 316 && index == 0) {
        p->x = Clamp(p->x, W - std::min(Trunc(W * 0.4), Trunc(H * kTwoThirds)), W);
        fixY();
    }
}

LONG KVPlacard::GetHandlePointerKind(int index) const
{
    const LONG c = m_shapeType;
    if (IsRibbon(c))
        return index == 1 ? kPointerUpDown : (index == 0 || index == 2 ? kPointerAcross : kPointerFree);
    if (c == 302 || c == 307 || c == 312)
        return kPointerUpDown;
    if (c == 311 || c == 316)
        return kPointerAcross;
    return kPointerFree;
}

// Draws in the coordinates of rect, so p has to be given in those too and not relative to the
// corner.
void KVPlacard::DrawHandleFeedback(CDC* dc, const RECT& rect, POINT p, int index)
{
    if (!dc)
        return;
    const LONG x0 = rect.left, y0 = rect.top, x1 = rect.right, y1 = rect.bottom;
    const LONG c = m_shapeType;
    auto line = [dc](std::initializer_list<POINT> points) {
        const POINT* it = points.begin();
        dc->MoveTo(*it);
        for (++it; it != points.end(); ++it)
            dc->LineTo(*it);
    };
    if (c == 129 && index == 0) {
        line({{x1, y0}, {x1, p.y}, {p.x, y1}, {x0, y1}});
        line({{x1, p.y}, {p.x, p.y}, {p.x, y1}});
    } else if (IsRibbon(c) && index == 0) {
        line({{p.x, y0}, {p.x, y1}});
    } else if (IsRibbon(c) && index == 1) {
        line({{x0, p.y}, {x1, p.y}});
    } else if (TailsBelow(c) && index == 2) {
        // The tail's upper corner is the lower one mirrored in the notch point: for code 300 with
        // edges 0 and 2000 and p.y 1100 it is 200, which is H - y1.
        line({{x0, 2 * p.y - y1}, {p.x, p.y}, {x0, y1}});
    } else if (TailsAbove(c) && index == 2) {
        line({{x0, y0}, {p.x, p.y}, {x0, 2 * p.y - y0}});
    } else if ((c == 302 || c == 307 || c == 312) && index == 0) {
        line({{x0, p.y}, {x1, p.y}});
    } else if ((c == 311 || c == 316) && index == 0) {
        line({{p.x, y0}, {p.x, y1}});
    }
}

// Throws on a bad index, where ConstrainHandle just returns, and does not limit p itself.
void KVPlacard::ApplyHandle(POINT p, int index)
{
    if (index < 0 || index >= m_handles.GetSize())
        AfxThrowInvalidArgException();
    m_handles[index] = p;
    const RECT r = GetRect();
    const LONG H = r.bottom - r.top;
    // The notch point stays half-way down the tails of these ribbons.
    if (index == 1 && m_handles.GetSize() >= 3) {
        // Codes 301 and 306 are left out because their notch stays at half the height whatever the
        // fold's depth.
        if (m_shapeType == 300 || m_shapeType == 310)
            m_handles[2].y = Wrap32(H - static_cast<int64_t>(p.y >> 1));
        else if (m_shapeType == 305 || m_shapeType == 315)
            m_handles[2].y = Wrap32((H - static_cast<int64_t>(p.y)) >> 1);
    }
    ClearOutlines();
    ClearConnectionPoints();
    BuildOutline();
    BuildFillOutline();
    BuildConnectionPoints();
    // The builders read the handles relative to the corner and add the corner themselves, so this
    // move has to come after them; made earlier, it would count twice in the outlines.
    OffsetPointArray(m_handles, r.left, r.top);
}
