/*
 * Builds an arrowhead about a tip point, paints it, and loads or stores its record. A line width
 * becomes m_length and m_width through BaseSize and SizeFrom; BuildHead scales tenth-unit
 * templates by those two, turns them about m_tip towards m_direction, and returns points that are
 * painted or measured. Set the size before DrawHead or ShortenLine, which use the stored length
 * and width as they stand, whereas GetHeadBounds sizes the head itself. GetHeadBounds and DrawHead
 * both overwrite m_tip and m_direction.
 */
#include "drawing/KVDArrow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "docmodel/KVDPen.h"
#include "docmodel/KVRecordScope.h"
#include "drawing/DashPattern.h"
#include "drawing/KeptGdiObjects.h"
#include "platform/base/CArchive.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/CDC.h"

IMPLEMENT_SERIAL(KVDArrow, CObject, VERSIONABLE_SCHEMA | 0)

namespace {
struct TemplatePoint {
    int x, y;  // x along the line from the tip back, y across it, in tenths
};
// x is scaled by m_length and y by m_width, both over 10. With length 50 and width 40, {10, -5}
// lands 50 behind the tip and 20 to the side, and the notch at {5, 0} lies 25 behind it.
constexpr TemplatePoint kTriangle[4] = {{0, 0}, {10, -5}, {10, 0}, {10, 5}};
constexpr TemplatePoint kNotched[4] = {{0, 0}, {10, -5}, {5, 0}, {10, 5}};
constexpr TemplatePoint kTriangleLineEnd = {10, 0};
constexpr TemplatePoint kNotchedLineEnd = {5, 0};
// The square's corners as signed multiples of half its side, before turning.
constexpr TemplatePoint kSquareCorners[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};

LONG ClampedTrunc(float v)
{
    if (std::isnan(v))
        return 0;
    // 2147483520 is the largest float below 2^31. Converting a float that does not fit a LONG is
    // undefined, so both ends are pinned before the cast.
    if (v >= 2147483520.0f)
        return std::numeric_limits<LONG>::max();
    if (v <= -2147483648.0f)
        return std::numeric_limits<LONG>::min();
    return static_cast<LONG>(v);
}

// x and y are absolute coordinates, laid out as if the line ran along the x axis from the tip.
// They are 64-bit so that tip plus size cannot wrap, and are clamped before RotatePoint takes them
// as ints.
POINT Turned(POINT tip, int64_t x, int64_t y, double angle)
{
    auto clamp = [](int64_t v) {
        return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<LONG>::min(),
                                                    std::numeric_limits<LONG>::max()));
    };
    POINT out;
    RotatePoint(tip.x, tip.y, clamp(x), clamp(y), &out, angle);
    return out;
}
}  // namespace

// Both branches must keep the same field order: six 32-bit values, a 16-bit kind and two bytes
// make 28. The two size factors are not stored, so a loaded head keeps those it has.
void KVDArrow::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter w;
        w.Reserve(kBodySize);
        w.I32(m_tip.x);
        w.I32(m_tip.y);
        w.I32(m_direction.x);
        w.I32(m_direction.y);
        w.I32(m_length);
        w.I32(m_width);
        w.U16(static_cast<WORD>(m_kind));
        w.U8(static_cast<BYTE>(m_sizeSet));
        w.U8(0);
        WriteRecordBytes(ar, kRecordTag, w.Data());
        return;
    }
    BYTE body[kBodySize];
    ReadRecordIntoOrFail(ar, kRecordTag, body, kBodySize, kReadError);
    ByteReader r(body, kBodySize);
    m_tip.x = r.I32();
    m_tip.y = r.I32();
    m_direction.x = r.I32();
    m_direction.y = r.I32();
    m_length = r.I32();
    m_width = r.I32();
    m_kind = r.U16();
    m_sizeSet = r.U8();
}

void KVDArrow::CopyFrom(const KVDArrow& other)
{
    m_tip = other.m_tip;
    m_direction = other.m_direction;
    m_length = other.m_length;
    m_width = other.m_width;
    m_kind = other.m_kind;
    m_sizeSet = other.m_sizeSet;
}

// None also covers kind 9, a bar without a head, so a caller asking whether there is anything to
// draw must check HasBar too.
KVDArrow::HeadShape KVDArrow::GetHeadShape() const
{
    switch (m_kind) {
    case 1: case 2: case 10: case 11:
        return HeadShape::Triangle;
    case 3: case 4: case 12: case 13:
        return HeadShape::Notched;
    case 5: case 6: case 14: case 15:
        return HeadShape::Circle;
    case 7: case 8: case 16: case 17:
        return HeadShape::Square;
    default:
        return HeadShape::None;
    }
}

// At m_width 40 the short bar reaches 20 to either side of the tip and the long one 28, which is 8
// beyond the edge of a round head.
int KVDArrow::GetBarHalfSpan() const
{
    if (m_kind >= 9 && m_kind <= 13)
        return 5;
    if (m_kind >= 14 && m_kind <= kLastKind)
        return 7;
    return 0;
}

// The lone bar at 9 shifts the parity: 2 is hollow, but 10 is filled and 11 hollow. Kind 9 itself
// counts as hollow, without effect, since it has no head points to paint.
BOOL KVDArrow::IsHollow() const
{
    if (m_kind >= 1 && m_kind <= 8)
        return m_kind % 2 == 0;
    if (m_kind >= 9 && m_kind <= kLastKind)
        return m_kind % 2 == 1;
    return FALSE;
}

LONG KVDArrow::BaseSize(int64_t lineWidth)
{
    if (lineWidth < 2)
        return 6;
    if (lineWidth < 5)
        return 9;
    return static_cast<LONG>(std::min<int64_t>(2 * lineWidth + 1, std::numeric_limits<LONG>::max()));
}

// Base 9 with the default factors gives width 9 and length 14, truncated from 14.56.
void KVDArrow::SizeFrom(float base)
{
    m_width = ClampedTrunc(base * m_widthFactor * 0.001f);
    m_length = ClampedTrunc(base * m_lengthFactor * 0.001f);
}

void KVDArrow::SizeFromLineWidth(CDC* dc, int lineWidth, int scale)
{
    LONG c;
    // Line width 12 at scale 600 becomes 2, whose base size 9 scales back to 54; the direct path
    // would give 25. Requiring a positive scale also keeps the division from meeting zero.
    if (dc && dc->IsPrinting() && scale > 0) {
        // Sized at 100 per cent and scaled, so a head on paper keeps its screen proportions.
        const LONG b = BaseSize(int64_t{lineWidth} * 100 / scale);
        c = MulDiv(b, scale, 100);
    } else {
        c = BaseSize(lineWidth);
    }
    SizeFrom(static_cast<float>(c));
}

void KVDArrow::GetHeadBounds(RECT* rc, int tipX, int tipY, int dirX, int dirY,
                             int lineWidthTwips)
{
    // BaseSize works here in hundredths of an inch: a line of 43 twips falls in the step that
    // gives 9, and 9 + 1 converts back to 144 twips.
    const LONG b = BaseSize(MulDiv(lineWidthTwips, 100, 1440));
    SizeFrom(static_cast<float>(MulDiv(b + 1, 1440, 100)));
    m_tip = POINT{tipX, tipY};
    m_direction = POINT{dirX, dirY};
    int count = 0;
    POINT lineEnd;
    PointBuffer points = BuildHead(&count, &lineEnd);
    GetPolylineBounds(rc, points.get(), count + (HasBar() ? 2 : 0), 1);
}

void KVDArrow::ShortenLine(POINT* end, POINT direction) const
{
    const HeadShape shape = GetHeadShape();
    if (shape == HeadShape::None || shape == HeadShape::Circle)
        return;
    double a;
    LineAngle(end->x, end->y, direction.x, direction.y, &a);
    // These distances match the line ends of BuildHead. With length 50 and width 40 a square moves
    // the end back 20, a triangle 50 and a notched head 25.
    int64_t back = 0;
    switch (shape) {
    case HeadShape::Square:
        back = MulDiv(10, m_width, 20);
        break;
    case HeadShape::Triangle:
        back = m_length;
        break;
    default:
        back = MulDiv(5, m_length, 10);
        break;
    }
    *end = Turned(*end, end->x + back, end->y, a);
}

PointBuffer KVDArrow::BuildHead(int* count, POINT* lineEnd) const
{
    *count = 0;
    *lineEnd = m_tip;
    const HeadShape shape = GetHeadShape();
    const int bar = GetBarHalfSpan();
    if (shape == HeadShape::None && bar == 0)
        return nullptr;

    double a;
    LineAngle(m_tip.x, m_tip.y, m_direction.x, m_direction.y, &a);
    const POINT tip = m_tip;
    const int64_t r = MulDiv(10, m_width, 20);
    PointBuffer points(new POINT[6]);
    int n = 0;
    switch (shape) {
    case HeadShape::Triangle:
    case HeadShape::Notched: {
        const bool notched = shape == HeadShape::Notched;
        const TemplatePoint* shapePoints = notched ? kNotched : kTriangle;
        for (int i = 0; i < 4; ++i)
            points[n++] = Turned(tip, int64_t{tip.x} + MulDiv(shapePoints[i].x, m_length, 10),
                                 int64_t{tip.y} + MulDiv(shapePoints[i].y, m_width, 10), a);
        const TemplatePoint end = notched ? kNotchedLineEnd : kTriangleLineEnd;
        *lineEnd = Turned(tip, int64_t{tip.x} + MulDiv(end.x, m_length, 10),
                          int64_t{tip.y} + MulDiv(end.y, m_width, 10), a);
        break;
    }
    case HeadShape::Circle:
        // The circle's box about the tip; a circle looks the same in every direction.
        points[n++] = POINT{static_cast<LONG>(tip.x - r), static_cast<LONG>(tip.y - r)};
        points[n++] = POINT{static_cast<LONG>(tip.x + r), static_cast<LONG>(tip.y + r)};
        *lineEnd = Turned(tip, tip.x + r, tip.y, a);
        break;
    case HeadShape::Square:
        for (const TemplatePoint corner : kSquareCorners)
            points[n++] = Turned(tip, tip.x + corner.x * r, tip.y + corner.y * r, a);
        *lineEnd = Turned(tip, tip.x + r, tip.y, a);
        break;
    case HeadShape::None:
        break;
    }
    *count = n;
    // The bar crosses the line at the tip and its points follow the head's, so a lone bar sits at
    // indexes 0 and 1 with *count still 0. Six slots hold the largest case, four corners and a
    // bar.
    if (bar) {
        points[n] = Turned(tip, tip.x, int64_t{tip.y} + MulDiv(-bar, m_width, 10), a);
        points[n + 1] = Turned(tip, tip.x, int64_t{tip.y} + MulDiv(bar, m_width, 10), a);
    }
    return points;
}

void KVDArrow::DrawHead(CDC* dc, int tipX, int tipY, int dirX, int dirY, const KVDPen& pen,
                        int zoom)
{
    if (!dc || (GetHeadShape() == HeadShape::None && !HasBar()))
        return;
    m_tip = POINT{tipX, tipY};
    m_direction = POINT{dirX, dirY};
    int count = 0;
    POINT lineEnd;
    PointBuffer points = BuildHead(&count, &lineEnd);
    DrawHeadShape(dc, points.get(), count, pen.foreColor, pen.backColor, pen.pattern, zoom);
    m_tip = lineEnd;
}

// The points must come from BuildHead for the current kind, because a kind with a bar reads two
// entries past count.
void KVDArrow::DrawHeadShape(CDC* dc, const POINT* points, int count, COLORREF color,
                             COLORREF second, int8_t pattern, int zoom) const
{
    if (!dc || !points)
        return;
    // Made for this call and deleted after the DC has let go of them.
    CPen fillPen, rimPen, barPen;
    CBrush fillBrush;
    CBitmap patternBitmap;
    const int saved = dc->SaveDC();
    const bool circle = GetHeadShape() == HeadShape::Circle;
    auto paintShape = [&] {
        if (count <= 0 || (circle && count < 2))
            return;
        if (circle)
            dc->Ellipse(points[0].x, points[0].y, points[1].x, points[1].y);
        else
            dc->Polygon(points, count);
    };
    if (IsHollow()) {
        dc->SelectObject(SolidPenOr(fillPen, 1, color));
        dc->SelectObject(SolidBrushOr(fillBrush, second));
        paintShape();
    } else {
        dc->SelectStockObject(NULL_PEN);
        if (count > 0 && pattern > 2) {
            PatternRows rows = GetDashPattern(pattern - 1, dc->IsPrinting());
            CreatePatternBitmap(&patternBitmap, rows.get());
            fillBrush.CreatePatternBrush(&patternBitmap);
            dc->SetTextColor(color);
            dc->SetBkColor(second);
            dc->SelectObject(&fillBrush);
        } else {
            dc->SelectObject(SolidBrushOr(fillBrush, color));
        }
        paintShape();
    }
    const int rimWidth = zoom >= 600 ? 2 : 1;
    // A filled head with a pattern above 2 shows the pattern without a rim; a hollow one keeps the
    // one-pixel outline painted above.
    if (count > 0 && pattern <= 2) {
        dc->SelectObject(SolidPenOr(rimPen, rimWidth, color));
        dc->SelectStockObject(NULL_BRUSH);
        paintShape();
    }
    if (HasBar()) {
        dc->SelectObject(SolidPenOr(barPen, rimWidth, color));
        dc->MoveTo(points[count].x, points[count].y);
        dc->LineTo(points[count + 1].x, points[count + 1].y);
    }
    // Restoring takes the local pens and brush out of the DC before their destructors run, and
    // puts its colours back.
    dc->RestoreDC(saved);
}
