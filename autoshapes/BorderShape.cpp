// The frame around the basic and flowchart shapes' geometry: clearing, the grid scaled to the
// rectangle, the reversed stroke order and style presets of the rectangle codes, the defaults
// of the adjustable shapes, the connection points, and the rebuild of the rounded rectangles on
// a resize.
#include <algorithm>
#include <cmath>

#include "autoshapes/BorderGeometry.h"
#include "autoshapes/KVAutoShapeFamilies.h"
#include "drawing/KVTemplateMath.h"
#include "drawing/PointArrays.h"
#include "platform/base/MulDiv.h"

namespace {
// Both ends count, so In(c, 200, 204) holds for 200 and for 204.
bool In(LONG c, LONG from, LONG to)
{
    return c >= from && c <= to;
}

// Codes whose stroke outline is stored in reverse order.
bool IsReversed(LONG c)
{
    // Codes 205, 206, 212 and 213 lie between these ranges but are polygons on small grids, and
    // keep the order in which they are written.
    return In(c, 200, 204) || In(c, 207, 211) || In(c, 214, 216);
}

// These codes must stay the same as the case labels that call RoundedRect, because ScaleToRect
// uses this test to decide which shapes have a radius in twips to preserve.
bool IsRoundedRect(LONG c)
{
    return In(c, 207, 211);
}

bool BuildFigures(BorderFigures& f)
{
    // The two code ranges do not overlap, and the first builder writes nothing for a code it
    // refuses, so the second always starts with empty paths.
    return BuildBasicFigures(f) || BuildFlowchartFigures(f);
}

double Factor(LONG size, LONG grid)
{
    // A grid of 0 comes from shapes whose grid is the rectangle itself when that rectangle is
    // flat; dividing by 1 instead gives a factor of 0. Otherwise 2000 twips on a grid of 8 give
    // 250 twips a unit.
    return static_cast<double>(size) / static_cast<double>(grid == 0 ? 1 : grid);
}

// Scaling has to come first: the figures are written from (0, 0), and moving them to the
// rectangle's corner before scaling would multiply that corner too.
void Place(KVPointArray& points, double sx, double sy, const RECT& r)
{
    ScalePointArray(points, sx, sy);
    OffsetPointArray(points, r.left, r.top);
}

// Connection points on a grid of their own: left, top, right, bottom as a rule.
struct ConnectionGrid {
    // This grid need not be the one the figures use; only the proportions within the rectangle
    // matter. Point i is paired with side i of kSides, so the order of the four points carries
    // meaning.
    LONG gw, gh;
    POINT p[4];
};

constexpr LONG kSides[4] = {KVTemplate::kSideLeft, KVTemplate::kSideTop, KVTemplate::kSideRight,
                            KVTemplate::kSideBottom};

// The tables are static, so the returned pointer stays valid after the call. Null means there is
// no table: the caller then adds no points, apart from the codes it works out itself before asking
// here.
const ConnectionGrid* GridOfCode(LONG c)
{
    static const ConnectionGrid mid4 = {4, 4, {{0, 2}, {2, 0}, {4, 2}, {2, 4}}};
    static const ConnectionGrid tri = {4, 4, {{1, 2}, {2, 0}, {3, 2}, {2, 4}}};
    static const ConnectionGrid g102 = {10, 10, {{0, 5}, {5, 5}, {10, 5}, {5, 10}}};
    static const ConnectionGrid g104 = {1, 6, {{0, 3}, {1, 0}, {1, 3}, {1, 6}}};
    static const ConnectionGrid g105 = {4, 4, {{0, 2}, {2, 2}, {2, 2}, {2, 4}}};
    static const ConnectionGrid g108 = {150, 130, {{0, 22}, {50, 0}, {150, 127}, {70, 88}}};
    static const ConnectionGrid g109 = {1, 6, {{0, 3}, {0, 0}, {1, 3}, {0, 6}}};
    static const ConnectionGrid g110 = {4, 4, {{0, 4}, {1, 0}, {4, 0}, {3, 4}}};
    static const ConnectionGrid g111 = {4, 4, {{0, 4}, {4, 0}, {4, 0}, {0, 4}}};
    static const ConnectionGrid g114 = {2, 6, {{0, 3}, {2, 0}, {2, 3}, {2, 6}}};
    static const ConnectionGrid g115 = {4, 4, {{1, 4}, {4, 0}, {3, 0}, {0, 4}}};
    static const ConnectionGrid g118 = {6, 6, {{0, 3}, {3, 0}, {6, 3}, {3, 6}}};
    static const ConnectionGrid g119 = {2, 6, {{0, 3}, {0, 0}, {2, 3}, {0, 6}}};
    static const ConnectionGrid g121 = {8, 10, {{1, 5}, {5, 2}, {7, 5}, {3, 9}}};
    static const ConnectionGrid g125 = {10, 9, {{0, 3}, {5, 0}, {10, 3}, {5, 9}}};
    static const ConnectionGrid g126 = {11, 11, {{0, 7}, {4, 3}, {8, 7}, {4, 11}}};
    static const ConnectionGrid g212 = {8, 4, {{1, 2}, {4, 0}, {7, 2}, {4, 4}}};
    static const ConnectionGrid g213 = {4, 4, {{1, 2}, {2, 0}, {3, 1}, {2, 4}}};
    static const ConnectionGrid g217 = {12, 8, {{0, 4}, {6, 0}, {12, 4}, {6, 8}}};
    static const ConnectionGrid g218 = {8, 8, {{0, 4}, {4, 0}, {8, 4}, {4, 8}}};
    static const ConnectionGrid g219 = {6, 2, {{0, 1}, {3, 0}, {6, 1}, {3, 2}}};
    static const ConnectionGrid g220 = {4, 4, {{0, 2}, {2, 1}, {4, 2}, {2, 3}}};
    static const ConnectionGrid g224 = {12, 6, {{0, 3}, {6, 1}, {12, 3}, {6, 6}}};
    static const ConnectionGrid g225 = {12, 8, {{0, 4}, {6, 0}, {11, 4}, {6, 8}}};
    static const ConnectionGrid g227 = {5, 4, {{0, 2}, {-1, -1}, {5, 2}, {-1, -1}}};
    static const ConnectionGrid g231 = {12, 8, {{0, 4}, {6, 1}, {12, 4}, {6, 7}}};
    static const ConnectionGrid g234 = {8, 12, {{2, 3}, {4, 0}, {6, 9}, {4, 12}}};
    static const ConnectionGrid g235 = {6, 4, {{0, 2}, {3, 0}, {6, 2}, {3, 4}}};
    static const ConnectionGrid g236 = {12, 6, {{0, 3}, {6, 0}, {12, 3}, {6, 6}}};
    static const ConnectionGrid g238 = {12, 8, {{1, 4}, {6, 0}, {11, 4}, {6, 8}}};
    static const ConnectionGrid g239 = {8, 5, {{0, 2}, {4, 0}, {8, 2}, {4, 4}}};
    static const ConnectionGrid g240 = {10, 7, {{0, 4}, {5, 0}, {10, 4}, {5, 5}}};
    static const ConnectionGrid g241 = {10, 12, {{1, 6}, {5, 0}, {9, 6}, {5, 12}}};
    static const ConnectionGrid g313 = {150, 135, {{0, 56}, {100, 0}, {150, 81}, {62, 135}}};
    static const ConnectionGrid g318 = {150, 135, {{0, 77}, {102, 0}, {150, 40}, {34, 133}}};
    switch (c) {
    case 101: case 106: case 107: case 112: case 113: case 117: case 122: case 123: case 127:
    case 128: case 205: case 207: case 208: case 209: case 210: case 211: case 221: case 222:
    case 228: case 229:
        return &mid4;
    case 100: case 206: return &tri;
    case 102: case 103: return &g102;
    case 104: return &g104;
    case 105: return &g105;
    case 108: return &g108;
    case 109: return &g109;
    case 110: return &g110;
    case 111: case 116: case 120: return &g111;
    case 114: return &g114;
    case 115: return &g115;
    case 118: case 124: return &g118;
    case 119: return &g119;
    case 121: case 223: return &g121;
    case 125: return &g125;
    case 126: return &g126;
    case 212: return &g212;
    case 213: return &g213;
    case 217: case 226: case 233: return &g217;
    case 218: return &g218;
    case 219: return &g219;
    case 220: return &g220;
    case 224: return &g224;
    case 225: case 230: return &g225;
    case 227: return &g227;
    case 231: return &g231;
    case 234: return &g234;
    case 235: return &g235;
    case 236: return &g236;
    case 238: return &g238;
    case 239: return &g239;
    case 240: return &g240;
    case 241: return &g241;
    case 313: return &g313;
    case 318: return &g318;
    default: return nullptr;
    }
}
}  // namespace

// The sine is subtracted because y grows downward on the page. Truncating the offset before adding
// the centre keeps opposite points symmetric: radius 1000 at 45 degrees gives +707 and -707, at
// 225 degrees -707 and +707.
void PointOnCircle(POINT* out, POINT centre, int r, double a)
{
    out->x = Wrap32(static_cast<int64_t>(centre.x) + TruncToLong(r * std::cos(a)));
    out->y = Wrap32(static_cast<int64_t>(centre.y) - TruncToLong(r * std::sin(a)));
}

double DegreesToRadians(int degrees)
{
    // The constant is slightly below two pi, and this shows after truncation: for 30 degrees the
    // sine comes out just under 0.5, so a radius of 1200 gives 599 and not 600. Another constant
    // could shift points by one unit.
    return degrees * 6.283185307 * (1.0 / 360);
}

// The offsets are for the caller to add to its centre. Here the sine is not negated as in
// PointOnCircle, so a positive angle points down the page; for rays spread evenly round a circle
// that makes no difference.
void AngleSpreadOffsets(double a, double d, double rBase, double rTip, double rExtra, POINT* side1,
                        POINT* tip, POINT* side2)
{
    *tip = {TruncToLong(rTip * std::cos(a)), TruncToLong(rTip * std::sin(a))};
    const double rSide = rBase + rExtra;
    *side1 = {TruncToLong(rSide * std::cos(a + d)), TruncToLong(rSide * std::sin(a + d))};
    *side2 = {TruncToLong(rSide * std::cos(a - d)), TruncToLong(rSide * std::sin(a - d))};
}

void KVBorder::SetDefaults()
{
    // The handles are cleared for every code, but only 127 and 128 have their adjust values set
    // here.
    m_handles.RemoveAll();
    if (m_shapeType == 127) {
        m_adjust[2] = 0, m_adjust[3] = 180;
        // The widths are in units of the 4000-unit grid: a tenth is 400, which ArcBand uses as
        // half the band's width, so the default band is 800 wide.
        m_adjust[4] = m_adjust[5] = MulDiv(4000, 1, 10);
    } else if (m_shapeType == 128) {
        m_adjust[0] = 0, m_adjust[1] = 30, m_adjust[2] = 0, m_adjust[3] = 180;
        m_adjust[4] = m_adjust[5] = MulDiv(4000, 1, 10);
        // A fifth of the grid is 800, twice the shaft's 400, so by default the arrow's head is
        // twice as wide as its shaft.
        m_adjust[6] = m_adjust[7] = MulDiv(4000, 1, 5);
    }
}

// The builders append to the arrays, so these are emptied first. The figures are then built on
// their grid, reversed for the rectangle codes, and only at the end scaled and moved into place.
void KVBorder::BuildOutline()
{
    m_outline.RemoveAll();
    m_outlineKinds.RemoveAll();
    m_shadingOutline.RemoveAll();
    m_shadingOutlineKinds.RemoveAll();
    const RECT r = GetRect();
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    ShapePath stroke(*this, m_outline, m_outlineKinds);
    ShapePath shading(*this, m_shadingOutline, m_shadingOutlineKinds);
    BorderFigures f{*this, false, stroke, shading, w, h};
    if (!BuildFigures(f)) {
        // A code without geometry keeps the whole rectangle as its text box.
        f.Grid(w, h);
        f.Text(0, 0, w, h);
    }
    // Only the points are reversed; the kinds keep their places. For the open frames this works
    // because their kinds are move and line in turn, so the reversed points still pair up as one
    // side each.
    if (IsReversed(m_shapeType) && m_outline.GetSize() > 1)
        ReversePoints(m_outline.GetData(), static_cast<int>(m_outline.GetSize()));
    // This runs on every build, so a rebuild puts the presets back over whatever pen style or
    // shadow was set since. A caller that wants to keep those must save them first, as ScaleToRect
    // does.
    ApplyStylePresets();
    const double sx = Factor(w, f.gw), sy = Factor(h, f.gh);
    // Each edge is scaled and truncated before the corner is added, so the box has the same size
    // wherever the object lies. With r.left = 50, a width of 1000 and a grid of 4, a text edge at
    // 1 becomes 250 + 50 = 300.
    m_textRect = {TruncToLong(f.text.left * sx) + r.left, TruncToLong(f.text.top * sy) + r.top,
                  TruncToLong(f.text.right * sx) + r.left, TruncToLong(f.text.bottom * sy) + r.top};
    Place(m_outline, sx, sy, r);
    Place(m_shadingOutline, sx, sy, r);
}

void KVBorder::ApplyStylePresets()
{
    switch (m_shapeType) {
    case 201: case 208: case 202: case 209: {
        // Only fill kind 0 is replaced; a kind already chosen is kept.
        if (m_brush.fillKind == 0)
            m_brush.SetFillKind(1);
        COLORREF color = 0;
        int8_t pattern = 0;
        SHORT dx = 0, dy = 0;
        DWORD on = 0;
        // Only the colour is used afterwards, so the shadow keeps the colour it had while its
        // other settings are replaced by the preset. Codes 202 and 209 get a negative x offset,
        // 201 and 208 a positive one.
        m_shade.GetValues(&color, &pattern, &dx, &dy, &on);
        const bool left = m_shapeType == 202 || m_shapeType == 209;
        SetShadowAttributes(color, 2, left ? -60 : 60, 60, 1);
        break;
    }
    case 203: case 210: m_pen.style = KVDPen::kLongDash; break;
    case 204: case 211: m_pen.style = KVDPen::kDash; break;
    default: break;
    }
}

// Unlike BuildOutline this does not reverse the points, apply presets or touch the text box. For a
// code without geometry the fill outline stays empty.
void KVBorder::BuildFillOutline()
{
    m_fillOutline.RemoveAll();
    m_fillOutlineKinds.RemoveAll();
    const RECT r = GetRect();
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    KVPointArray unusedPoints;
    CByteArray unusedKinds;
    ShapePath fill(*this, m_fillOutline, m_fillOutlineKinds);
    // BorderFigures needs a shading path to refer to, but the builders write shading only for the
    // stroke outline, so this one is simply dropped.
    ShapePath unused(*this, unusedPoints, unusedKinds);
    BorderFigures f{*this, true, fill, unused, w, h};
    if (!BuildFigures(f))
        return;
    Place(m_fillOutline, Factor(w, f.gw), Factor(h, f.gh), r);
}

void KVBorder::BuildConnectionPoints()
{
    // Clearing first means that a shape for which no branch below applies ends up with no points
    // instead of the ones from an earlier build.
    SetConnectionPoints(nullptr, 0);
    const RECT r = GetRect();
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    const LONG c = m_shapeType;
    // There is room for four, and add does not check the count, so no branch may add more than
    // four.
    POINT points[4] = {};
    LONG sides[4] = {};
    int count = 0;
    auto add = [&](LONG x, LONG y, LONG side) {
        points[count] = {r.left + x, r.top + y};
        sides[count++] = side;
    };
    if (In(c, 200, 204)) {
        add(0, h >> 1, kSideLeft), add(w >> 1, 0, kSideTop), add(w, h >> 1, kSideRight),
            add(w >> 1, h, kSideBottom);
    } else if (c == 237) {
        // The points lie on the largest circle that fits in the middle of the rectangle. For 400 x
        // 200 the centre is (200, 100) and the radius 100, which gives (100, 100), (200, 0), (300,
        // 100) and (200, 200).
        const LONG cx = w / 2, cy = h / 2, rad = std::min(w, h) / 2;
        add(cx - rad, cy, kSideLeft), add(cx, cy - rad, kSideTop), add(cx + rad, cy, kSideRight),
            add(cx, cy + rad, kSideBottom);
    } else if (c == 214) {
        // The open frames offer points only on the sides they stroke.
        add(w >> 1, h, kSideBottom);
    } else if (c == 215) {
        add(w >> 1, 0, kSideTop), add(w >> 1, h, kSideBottom);
    } else if (c == 216) {
        add(0, h >> 1, kSideLeft), add(w, h >> 1, kSideRight);
    } else if (const ConnectionGrid* g = GridOfCode(c)) {
        // Each point goes from its table's grid to the rectangle: x = 2 on a grid of 4 becomes 500
        // for a width of 1000. The corner r.left, r.top is added inside add.
        for (int i = 0; i < 4; ++i)
            add(MulDiv(g->p[i].x, w, g->gw), MulDiv(g->p[i].y, h, g->gh), kSides[i]);
    }
    if (count == 0)
        return;
    SetConnectionPoints(points, count);
    // SetConnectionPoints is given only positions, so the sides are filled in afterwards under the
    // same indices.
    for (int i = 0; i < count; ++i)
        m_connectionSides[i] = sides[i];
}

void KVBorder::ScaleToRect(const RECT& r)
{
    // The other codes have no length fixed in twips, so their finished outlines can simply be
    // stretched by the base class.
    if (!IsRoundedRect(m_shapeType)) {
        KVTemplate::ScaleToRect(r);
        return;
    }
    // The corner radius is in twips, so these are built again for the new size; the pen style
    // and shadow the shape has keep their values over the presets.
    KVGrapAtt attributes;
    // The attributes have to be read before BuildOutline, which applies the style presets, and put
    // back after the last rebuild step.
    GetAttributes(&attributes);
    // Only the size of r is taken over: the rectangle is set at the origin, and the outlines and
    // connection points below are built from there.
    SetRect(RECT{0, 0, r.right - r.left, r.bottom - r.top});
    BuildOutline();
    BuildFillOutline();
    BuildConnectionPoints();
    SetAttributes(attributes);
}
