// The callouts: a body over the text box (a rectangle, a rounded rectangle, an ellipse, a
// cloud, or some of the rectangle's edges) and a pointer ending at the tip, which the user
// drags anywhere; dragging it moves that one point and grows the rectangle round body and tip.
#include <algorithm>

#include "autoshapes/KVAutoShapeFamilies.h"
#include "autoshapes/ShapePath.h"
#include "drawing/KVTemplateMath.h"
#include "drawing/PointArrays.h"
#include "platform/base/Exceptions.h"
#include "platform/gdi/CDC.h"

using namespace shape_angle;

namespace {
constexpr double kPerGrid = 0.0011111111111111111;  // one 900th
constexpr LONG kGrid = 900;

bool IsCallout(LONG c)
{
    return c >= 400 && c <= 436;
}

// The figures of the rectangle's border and of the accent bar left of it.
void Border(ShapePath& p)
{
    p.M(0, 0).L(0, kGrid).L(kGrid, kGrid).Z(kGrid, 0);
}

void Bar(ShapePath& p)
{
    p.M(-30, 0).L(-30, kGrid);
}

// The tip's place: a line point whose value the builder writes afterwards.
LONG Tip(ShapePath& p)
{
    const LONG m = p.Count();
    p.L(0, 0);
    return m;
}

void Corner(ShapePath& p, LONG cx, LONG cy, double a0, double a1)
{
    p.ArcF(cx, cy, 100.0, a0, a1, kStep30);
}

// Codes 424 (pointer below), 425 (right), 430 (above) and 431 (left).
LONG RoundedBody(ShapePath& p, LONG code)
{
    LONG m = -1;
    p.M(100, 0);
    Corner(p, 100, 100, k90, k180);
    p.C(0, 100);
    if (code == 431)
        p.L(0, 400), m = Tip(p), p.L(0, 500);
    p.L(0, 800);
    Corner(p, 100, 800, k180, k270);
    p.C(100, 900);
    if (code == 424)
        p.L(400, 900), m = Tip(p), p.L(500, 900);
    p.L(800, 900);
    Corner(p, 800, 800, k270, k360);
    p.C(900, 800);
    if (code == 425)
        p.L(900, 500), m = Tip(p), p.L(900, 400);
    p.L(900, 100);
    Corner(p, 800, 100, k0, k90);
    if (code == 430) {
        p.C(800, 0).L(500, 0);
        m = Tip(p);
        p.Z(400, 0);
    } else {
        p.Z(800, 0);
    }
    return m;
}

// Codes 426, 427, 432 and 433: the pointer leaves through a gap of one step at angle a.
LONG EllipseBody(ShapePath& p, double a)
{
    const LONG first = p.Count();
    p.ArcF(450, 450, 450.0, a, a, 0.2617995);
    p.Kinds()[first] = KVTemplate::kKindStart;
    const POINT start = p.Points()[first];
    const LONG m = Tip(p);
    p.Z(start.x, start.y);
    return m;
}

LONG CloudBody(ShapePath& p)
{
    static constexpr POINT kCloud[] = {
        {550, 860}, {595, 790}, {720, 770}, {770, 650}, {900, 480}, {860, 340}, {860, 210}, {795, 120},
        {714, 10},  {620, 50},  {535, 10},  {460, 84},  {370, 35},  {300, 130}, {140, 107}, {87, 200},
        {180, 314}, {0, 444},   {42, 552},  {30, 690},  {120, 770}, {210, 890}, {333, 840}, {400, 900}};
    p.M(500, 900);
    for (const POINT& c : kCloud)
        p.C(c.x, c.y);
    const LONG m = Tip(p);
    p.Z(500, 900);
    return m;
}

// The body of the code on the 900 x 900 grid with the tip's place; -1 for no callout code.
LONG AppendBody(ShapePath& p, LONG code)
{
    LONG m = -1;
    switch (code) {
    case 400: p.M(0, 0).L(0, 900).L(400, 900), m = Tip(p), p.L(500, 900).L(900, 900).Z(900, 0); return m;
    case 401: p.M(0, 0).L(0, 900).L(900, 900).L(900, 500), m = Tip(p), p.L(900, 400).Z(900, 0); return m;
    case 406: p.M(0, 0).L(0, 900).L(900, 900).L(900, 0).L(500, 0), m = Tip(p), p.Z(400, 0); return m;
    case 407: p.M(0, 0).L(0, 400), m = Tip(p), p.L(0, 500).L(0, 900).L(900, 900).Z(900, 0); return m;
    case 424: case 425: case 430: case 431: return RoundedBody(p, code);
    case 426: return EllipseBody(p, k270);
    case 427: return EllipseBody(p, k0);
    case 432: return EllipseBody(p, k90);
    case 433: return EllipseBody(p, k180);
    case 436: return CloudBody(p);
    // The line callouts: an open leader figure ends at the tip.
    case 402: Border(p), p.M(450, 900); return Tip(p);
    case 403: Border(p), p.M(900, 450); return Tip(p);
    case 404: p.M(0, 900).L(900, 900).M(450, 900); return Tip(p);
    case 405: p.M(900, 0).L(900, 900).M(900, 450); return Tip(p);
    case 408: Border(p), p.M(450, 0); return Tip(p);
    case 409: Border(p), p.M(0, 450); return Tip(p);
    case 410: p.M(0, 0).L(900, 0).M(450, 0); return Tip(p);
    case 411: p.M(0, 0).L(0, 900).M(0, 450); return Tip(p);
    case 412: Border(p), p.M(0, 900); return Tip(p);
    case 413: Border(p), p.M(0, 450).L(-50, 450); return Tip(p);
    case 414: Border(p), p.M(-30, 0).L(-30, 900); return Tip(p);
    case 415: Border(p), Bar(p), p.M(-30, 450).L(-50, 450); return Tip(p);
    case 416: p.M(0, 0).L(0, 900); return Tip(p);
    case 417: p.M(0, 0).L(0, 900).M(0, 450).L(-50, 450); return Tip(p);
    case 418: Border(p), p.M(0, 450); return Tip(p);
    case 419: Border(p), p.M(0, 450).L(-100, 450).L(-100, 900); return Tip(p);
    case 420: Border(p), Bar(p), p.M(-30, 450); return Tip(p);
    case 421: Border(p), Bar(p), p.M(-30, 450).L(-100, 450).L(-100, 900); return Tip(p);
    case 422: p.M(0, 0).L(0, 900).M(0, 450); return Tip(p);
    case 423: p.M(0, 0).L(0, 900).M(0, 450).L(-100, 450).L(-100, 900); return Tip(p);
    case 428: p.M(0, 900); return Tip(p);
    case 429: p.M(0, 450).L(-50, 450); return Tip(p);
    case 434: p.M(0, 450); return Tip(p);
    case 435: p.M(0, 450).L(-100, 450).L(-100, 900); return Tip(p);
    default: return -1;
    }
}

// Where the default tip lies on the body grid: on the edge the text box gave up.
POINT DefaultTip(LONG c)
{
    switch (c) {
    case 400: case 424: case 426: case 436: return {400, 1200};
    case 402: case 404: return {450, 1200};
    case 401: case 425: case 427: return {1200, 500};
    case 403: case 405: return {1200, 450};
    case 406: case 430: case 432: return {500, -300};
    case 408: case 410: return {450, -300};
    case 407: case 431: case 433: return {-300, 400};
    case 409: case 411: return {-300, 450};
    case 419: case 421: case 423: case 435: return {0, 1200};
    default: return {-300, 900};
    }
}

// The body grid laid over the text box.
void PlaceOnTextBox(KVPointArray& points, const RECT& t)
{
    ScalePointArray(points, (t.right - t.left) * kPerGrid, (t.bottom - t.top) * kPerGrid);
    OffsetPointArray(points, t.left, t.top);
}
}  // namespace

bool KVTag::IsWedge(LONG c)
{
    switch (c) {
    case 400: case 401: case 406: case 407: case 424: case 425: case 426: case 427: case 430:
    case 431: case 432: case 433: case 436:
        return true;
    default:
        return false;
    }
}

void KVTag::SetDefaults()
{
    m_handles.RemoveAll();
    const RECT r = GetRect();
    m_textRect = r;
    const LONG c = m_shapeType;
    if (!IsCallout(c))
        return;
    const LONG a = TruncToLong((r.right - r.left) * 0.25), b = TruncToLong((r.bottom - r.top) * 0.25);
    switch (c) {
    case 400: case 402: case 404: case 424: case 426: case 436: m_textRect.bottom -= b; break;
    case 401: case 403: case 405: case 425: case 427: m_textRect.right -= a; break;
    case 406: case 408: case 410: case 430: case 432: m_textRect.top += b; break;
    case 419: case 421: case 423: case 435: m_textRect.bottom -= b, m_textRect.left += a; break;
    default: m_textRect.left += a; break;
    }
    m_handles.Add(DefaultTip(c));
    PlaceOnTextBox(m_handles, m_textRect);
}

void KVTag::BuildOutline()
{
    m_outline.RemoveAll();
    m_outlineKinds.RemoveAll();
    // A callout whose tip was lost is left without outline rather than failing in the
    // painting that rebuilds it.
    if (!IsCallout(m_shapeType) || m_handles.GetSize() < 1)
        return;
    ShapePath p(*this, m_outline, m_outlineKinds);
    m_tipIndex = AppendBody(p, m_shapeType);
    PlaceOnTextBox(m_outline, m_textRect);
    m_outline[m_tipIndex] = m_handles[0];
}

void KVTag::BuildFillOutline()
{
    m_fillOutline.RemoveAll();
    m_fillOutlineKinds.RemoveAll();
    if (!IsCallout(m_shapeType) || m_handles.GetSize() < 1)
        return;
    ShapePath p(*this, m_fillOutline, m_fillOutlineKinds);
    const bool wedge = IsWedge(m_shapeType);
    const LONG m = wedge ? AppendBody(p, m_shapeType) : -1;
    if (!wedge)
        Border(p);
    PlaceOnTextBox(m_fillOutline, m_textRect);
    if (wedge)
        m_fillOutline[m] = m_handles[0];
}

void KVTag::ApplyHandle(POINT p, int /*index*/)
{
    const RECT& t = m_textRect;
    const LONG left = std::min(p.x, t.left), top = std::min(p.y, t.top);
    const RECT grown = {left, top, std::max(t.right, p.x), std::max(t.bottom, p.y)};
    const LONG m = m_tipIndex;
    const bool wedge = IsWedge(m_shapeType);
    if (m < 0 || m >= m_outline.GetSize() || (wedge && m >= m_fillOutline.GetSize()) ||
        m_handles.GetSize() < 1)
        AfxThrowInvalidArgException();
    // Everything moves so that the grown rectangle starts at (0, 0) again.
    const LONG dx = Wrap32(-static_cast<int64_t>(left)), dy = Wrap32(-static_cast<int64_t>(top));
    SetRect(RECT{0, 0, Wrap32(static_cast<int64_t>(grown.right) - left),
                 Wrap32(static_cast<int64_t>(grown.bottom) - top)});
    m_textRect = {Wrap32(static_cast<int64_t>(t.left) + dx), Wrap32(static_cast<int64_t>(t.top) + dy),
                  Wrap32(static_cast<int64_t>(t.right) + dx), Wrap32(static_cast<int64_t>(t.bottom) + dy)};
    p = {Wrap32(static_cast<int64_t>(p.x) + dx), Wrap32(static_cast<int64_t>(p.y) + dy)};
    OffsetPointArray(m_outline, dx, dy);
    OffsetPointArray(m_fillOutline, dx, dy);
    m_outline[m] = p;
    if (wedge)
        m_fillOutline[m] = p;
    m_handles[0] = p;
}

namespace {
// The tip indices the tip drag accepts: [1, last] of both outlines that hold the tip.
bool TipRange(const KVTag& tag, LONG* first, LONG* last)
{
    INT_PTR size = tag.m_outline.GetSize();
    if (KVTag::IsWedge(tag.GetShapeType()))
        size = std::min(size, tag.m_fillOutline.GetSize()) - 1;
    *first = 1;
    *last = static_cast<LONG>(std::min<INT_PTR>(size - 1, 0x7FFFFFFF));
    return *last >= *first;
}
}  // namespace

BOOL KVTag::CanDragHandle(int index) const
{
    LONG first = 0, last = 0;
    return index == 0 && m_handles.GetSize() >= 1 && IsCallout(m_shapeType) && TipRange(*this, &first, &last) &&
           m_tipIndex >= first && m_tipIndex <= last;
}

void KVTag::ClampTipIndex()
{
    LONG first = 0, last = 0;
    if (TipRange(*this, &first, &last))
        m_tipIndex = std::clamp(m_tipIndex, first, last);
}

void KVTag::DrawHandleFeedback(CDC* dc, const RECT& rect, POINT p, int /*index*/)
{
    if (!IsCallout(m_shapeType))
        return;
    const LONG m = m_tipIndex;
    const bool wedge = IsWedge(m_shapeType);
    if (m < 1 || m >= m_outline.GetSize() || (wedge && m + 1 >= m_outline.GetSize()))
        AfxThrowInvalidArgException();
    SetDeviceOrigin(rect.left, rect.top);
    POINT before = m_outline[m - 1];
    DocToDevicePoint(&before);
    if (!dc)
        return;
    dc->MoveTo(before);
    dc->LineTo(p);
    if (wedge) {
        POINT after = m_outline[m + 1];
        DocToDevicePoint(&after);
        dc->LineTo(after);
    }
}
