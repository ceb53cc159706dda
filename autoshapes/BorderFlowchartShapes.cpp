// The rectangles and flowchart symbols, codes 200-241, and the two explosion outlines 313 and
// 318. The rectangles and the frames that stroke some of their sides are written in twips of
// the rectangle itself; the others on a grid of their own.
#include <cmath>
#include <initializer_list>

#include "autoshapes/BorderGeometry.h"
#include "autoshapes/KVAutoShapeFamilies.h"
#include "drawing/KVTemplateMath.h"
#include "platform/base/MulDiv.h"

using namespace shape_angle;

namespace {
struct GridPoint {
    LONG x, y;
};

// A closed polygon: the first point starts it, the last closes it.
void Polygon(ShapePath& p, std::initializer_list<GridPoint> points)
{
    const GridPoint* it = points.begin();
    p.M(it->x, it->y);
    // The loop stops one short of the end so that the last point is left for Z. For four points
    // that gives one M, two L and one Z.
    for (++it; it + 1 < points.end(); ++it)
        p.L(it->x, it->y);
    p.Z(it->x, it->y);
}

// The points are in twips, so the grid must be set to (w, h) before scaling. The path goes down
// the left side first, counter-clockwise on the page.
void WholeRect(BorderFigures& f)
{
    f.out.M(0, 0).L(0, f.h).L(f.w, f.h).Z(f.w, 0);
}

// The rounded rectangle: its radius is adjust value 0 in twips (2 mm when unset), held below
// half of either side.
void RoundedRect(BorderFigures& f)
{
    const LONG w = f.w, h = f.h;
    // A nonzero flag overrides the adjust value with a fixed radius of 10 twips. A negative adjust
    // value means unset, and 2 mm then comes to 28800 / 254, or 113 twips.
    LONG r = f.shape.m_flag != 0 ? 10 : f.shape.m_adjust[0];
    if (r < 0)
        r = MulDiv(2, 14400, 254);
    // A radius of exactly half the side is left as it is; a greater one becomes half less one. For
    // a width of 200, a radius of 100 stays and 150 becomes 99. The height test then works on the
    // radius already reduced by the width.
    if (r > (w >> 1))
        r = (w >> 1) - 1;
    if (r > (h >> 1))
        r = (h >> 1) - 1;
    ShapePath& p = f.out;
    // Starting at the left end of the top edge, the path goes counter-clockwise: a quarter arc at
    // each corner followed by the straight side to the next. The top edge comes from the closing
    // Z.
    p.M(r, 0).ArcF(r, r, r, k90, k180, kStep30).C(0, r).L(0, h - r);
    p.ArcF(r, h - r, r, k180, k270, kStep30).C(r, h).L(w - r, h);
    p.ArcF(w - r, h - r, r, k270, k360, kStep30).C(w, h - r).L(w, r);
    p.ArcF(w - r, r, r, k0, k90, kStep30).Z(w - r, 0);
}
}  // namespace

bool BuildFlowchartFigures(BorderFigures& f)
{
    ShapePath& p = f.out;
    const bool fill = f.fill;
    const LONG w = f.w, h = f.h;
    switch (f.shape.m_shapeType) {
    case 200: case 201: case 202: case 203: case 204:
        // With the grid equal to the rectangle the later scaling is by 1, so twips written here
        // stay twips. The rounded codes below depend on this, or their corners would be stretched
        // into ellipses.
        f.Grid(w, h);
        WholeRect(f);
        f.Text(0, 0, w, h);
        return true;
    case 207: case 208: case 209: case 210: case 211:
        f.Grid(w, h);
        RoundedRect(f);
        f.Text(0, 0, w, h);
        return true;
    case 214: case 215: case 216:
        f.Grid(w, h);
        // The whole rectangle is filled even though only some sides are stroked: the bottom for
        // 214, top and bottom for 215, left and right for 216.
        if (fill)
            WholeRect(f);
        else if (f.shape.m_shapeType == 214)
            p.M(0, h).L(w, h);
        else if (f.shape.m_shapeType == 215)
            p.M(0, 0).L(w, 0).M(0, h).L(w, h);
        else
            p.M(0, 0).L(0, h).M(w, h).L(w, 0);
        f.Text(0, 0, w, h);
        return true;
    case 205:
        f.Grid(4, 4);
        Polygon(p, {{2, 0}, {0, 2}, {2, 4}, {4, 2}});
        f.Text(1, 1, 3, 3);
        return true;
    case 206:
        if (fill)
            f.Grid(4, 3), Polygon(p, {{2, 0}, {0, 3}, {4, 3}});
        else
            f.Grid(4, 4), Polygon(p, {{2, 0}, {0, 4}, {4, 4}});
        f.Text(1, 2, 3, 4);
        return true;
    case 212:
        f.Grid(8, 4);
        Polygon(p, {{2, 0}, {0, 4}, {6, 4}, {8, 0}});
        f.Text(2, 0, 6, 4);
        return true;
    case 213:
        // As with the triangle of code 206, the fill has its own grid height, and the tip lies on
        // the last grid line of either grid. Changing a grid without its points would move the tip
        // off the rectangle's edge.
        if (fill)
            f.Grid(4, 3), Polygon(p, {{0, 0}, {4, 0}, {2, 3}});
        else
            f.Grid(4, 4), Polygon(p, {{0, 0}, {4, 0}, {2, 4}});
        f.Text(1, 0, 3, 2);
        return true;
    case 217:
        f.Grid(12, 8);
        // The two inner bars, a twelfth of the width from each side, belong to the stroke only;
        // the fill needs just the outer rectangle. The text box lies between the bars.
        if (!fill)
            p.M(1, 0).L(1, 8).M(11, 0).L(11, 8);
        Polygon(p, {{0, 0}, {0, 8}, {12, 8}, {12, 0}});
        f.Text(1, 0, 11, 8);
        return true;
    case 218:
        f.Grid(8, 8);
        // The inner lines lie one eighth in from the left and from the top, and the text box
        // begins where they cross.
        if (!fill)
            p.M(1, 0).L(1, 8).M(0, 1).L(8, 1);
        Polygon(p, {{0, 0}, {0, 8}, {8, 8}, {8, 0}});
        f.Text(1, 1, 8, 8);
        return true;
    case 219:
        f.Grid(1000, 1000);
        // The horizontal factor 0.36 narrows the radius of 500 to 180, so the left cap just
        // reaches x = 0 and the right one, centred on 820, just reaches 1000.
        p.M(180, 0).ArcF(180, 500, 500, k90, k270, kStep30, 0.36, 1.0).C(180, 1000).L(820, 1000);
        p.ArcF(820, 500, 500, k270, k90, kStep30, 0.36, 1.0).Z(820, 0);
        f.Text(180, 0, 820, 1000);
        return true;
    case 220:
        // Both tips lie on the right edge of their grid, (3, 2) of 3 columns and (4, 2) of 4, so
        // fill and stroke scale to the same triangle.
        if (fill)
            f.Grid(3, 4), Polygon(p, {{0, 0}, {3, 2}, {0, 4}});
        else
            f.Grid(4, 4), Polygon(p, {{0, 0}, {4, 2}, {0, 4}});
        f.Text(0, 1, 2, 3);
        return true;
    case 221: case 222: case 228: {
        f.Grid(1000, 1000);
        GridCircle(p);
        if (!fill && f.shape.m_shapeType == 221) {
            // Both offsets truncate to 353, so the diagonals run between (853, 147) and (147, 853)
            // and between (147, 147) and (853, 853), ending on the circle.
            const LONG d = TruncToLong(500 * std::cos(k45)), e = TruncToLong(500 * std::sin(k45));
            p.M(500 + d, 500 - e).L(500 - d, 500 + e).M(500 - d, 500 - e).L(500 + d, 500 + e);
        } else if (!fill && f.shape.m_shapeType == 228) {
            p.M(500, 0).L(500, 1000).M(0, 500).L(1000, 500);
        }
        f.Text(50, 50, 950, 950);
        return true;
    }
    case 223:
        UprightDrum(f);
        return true;
    case 224:
        f.Grid(6, 3);
        Polygon(p, {{0, 1}, {0, 3}, {6, 3}, {6, 0}});
        f.Text(0, 1, 6, 3);
        return true;
    case 225:
        f.Grid(1200, 800);
        // The factor 0.25 makes both ends 100 units deep. The left arc runs forward and bulges out
        // to x = 0.
        p.M(100, 0).ArcF(100, 400, 400, k90, k270, kStep30, 0.25, 1.0).C(100, 800).L(1200, 800);
        // This arc runs backward from 270 to 90 degrees and so passes through 180: the right end
        // curves inward to x = 1100, parallel to the left one. A forward arc would bulge out
        // beyond the grid.
        p.ArcB(1200, 400, 400, k270, k90, kStep30, 0.25, 1.0).Z(1200, 0);
        f.Text(100, 0, 1100, 800);
        return true;
    case 226:
        f.Grid(6, 4);
        Polygon(p, {{1, 0}, {0, 2}, {1, 4}, {5, 4}, {6, 2}, {5, 0}});
        f.Text(1, 0, 5, 4);
        return true;
    case 227:
        f.Grid(5, 4);
        // The two leads on either side of the triangle are open lines, so only the stroke has
        // them.
        if (!fill)
            p.M(0, 2).L(1, 2).M(4, 2).L(5, 2);
        Polygon(p, {{1, 0}, {1, 4}, {4, 2}});
        f.Text(1, 1, 3, 3);
        return true;
    case 229:
        f.Grid(6, 6);
        Polygon(p, {{0, 0}, {6, 0}, {6, 4}, {3, 6}, {0, 4}});
        f.Text(1, 1, 5, 4);
        return true;
    case 230:
        f.Grid(1200, 800);
        p.M(1100, 0).L(100, 0).ArcF(100, 400, 400, k90, k270, kStep30, 0.25, 1.0).C(100, 800);
        p.L(1100, 800).ArcF(1100, 400, 400, k270, k90, kStep30, 0.25, 1.0);
        if (fill)
            p.Z(1100, 0);
        else
            p.C(1100, 0).ArcF(1100, 400, 400, k90, k270, kStep30, 0.25, 1.0).C(1100, 800);
        f.Text(100, 0, 1000, 800);
        return true;
    case 231:
        f.Grid(80, 100);
        p.M(0, 18).C(10, 26).C(30, 26).C(50, 0).C(70, 0).C(80, 18).L(80, 82);
        p.C(70, 74).C(50, 74).C(30, 100).C(10, 100).Z(0, 82);
        // The top edge's points reach down to y = 26 and the bottom edge's up to 74, so the text
        // box is the band between them.
        f.Text(0, 26, 80, 74);
        return true;
    case 232:
        f.Grid(1000, 1000);
        p.M(600, 0).L(0, 0).L(0, 1000).L(600, 1000).C(800, 900).C(900, 700).C(1000, 500);
        p.C(900, 300).C(800, 100).Z(600, 0);
        f.Text(100, 100, 800, 900);
        return true;
    case 233:
        f.Grid(1200, 800);
        p.M(400, 0).C(150, 150).C(0, 400).C(0, 400).C(150, 650).C(400, 800).L(1000, 800);
        p.ArcF(1000, 400, 400, k270, k90, kStep30, 0.5, 1.0).Z(1000, 0);
        f.Text(300, 150, 1100, 650);
        return true;
    case 234:
        f.Grid(8, 12);
        // The order of the points makes the two slanted sides cross at (4, 6), which gives two
        // triangles tip to tip. Listing the corners round the rectangle would give a plain box.
        Polygon(p, {{0, 0}, {8, 12}, {0, 12}, {8, 0}});
        f.Text(2, 1, 6, 10);
        return true;
    case 235:
        f.Grid(6, 4);
        Polygon(p, {{1, 0}, {0, 1}, {0, 4}, {6, 4}, {6, 1}, {5, 0}});
        f.Text(0, 1, 6, 4);
        return true;
    case 236:
        f.Grid(6, 3);
        Polygon(p, {{1, 0}, {0, 1}, {0, 3}, {6, 3}, {6, 0}});
        f.Text(0, 1, 6, 3);
        return true;
    case 237: {
        f.Grid(400, 400);
        // Going backward from 270 to 300 degrees is 330 degrees clockwise, nearly the whole
        // circle, from the bottom round to the lower right.
        p.M(200, 400).ArcB(200, 200, 200, k270, k300, kStep30);
        p.C(200 + TruncToLong(200 * std::cos(k60)), 200 + TruncToLong(200 * std::sin(k60)));
        // The arc ends at y = 200 + 173 = 373, since 200 * sin 60 truncates to 173. The tail's
        // upper edge is therefore level, and its lower edge runs back along y = 400 to the bottom
        // of the circle.
        p.L(400, 373).L(400, 400).L(200, 400);
        f.Text(80, 80, 320, 320);
        return true;
    }
    case 238:
        f.Grid(6, 4);
        Polygon(p, {{0, 0}, {1, 4}, {5, 4}, {6, 0}});
        f.Text(1, 0, 5, 4);
        return true;
    case 239:
        f.Grid(8, 5);
        p.M(8, 4).L(8, 0).L(0, 0).L(0, 4).C(1, 5).C(3, 5).C(5, 3).C(7, 3).Z(8, 4);
        f.Text(0, 0, 8, 3);
        return true;
    case 240:
        f.Grid(1000, 700);
        if (!fill) {
            // The front page is a closed figure and the two behind it are open, each shifted by
            // 100 to the right and 100 up. They stop at (800, 432) and (900, 332), on the right
            // edge of the page in front, so no hidden line is drawn.
            p.M(800, 600).L(800, 200).L(0, 200).L(0, 600).C(100, 700).C(300, 700).C(500, 500);
            p.C(700, 500).Z(800, 600);
            p.M(100, 200).L(100, 100).L(900, 100).L(900, 500).C(800, 432);
            p.M(200, 100).L(200, 0).L(1000, 0).L(1000, 400).C(900, 332);
        } else {
            // The fill is a single silhouette round all three pages, which steps along their
            // visible corners.
            p.M(100, 200).L(0, 200).L(0, 600).C(100, 700).C(300, 700).C(500, 500).C(700, 500);
            p.C(800, 600).L(800, 432).C(900, 500).L(900, 332).C(1000, 400).L(1000, 0).L(200, 0);
            p.L(200, 100).L(100, 100).Z(100, 200);
        }
        f.Text(100, 200, 800, 500);
        return true;
    case 241:
        f.Grid(10, 12);
        if (fill)
            Polygon(p, {{5, 0}, {10, 6}, {5, 12}, {0, 6}});
        else
            p.M(5, 0).L(10, 6).L(5, 12).L(0, 6).L(5, 0).M(0, 6).Z(10, 6);
        f.Text(2, 1, 8, 10);
        return true;
    case 313:
        f.Grid(150, 135);
        // Tips and notches alternate, beginning with a tip and ending with a notch, so points
        // should be added or removed in pairs.
        Polygon(p, {{100, 0}, {99, 33},  {128, 28}, {116, 45}, {146, 50}, {124, 65},
                    {150, 81}, {118, 80}, {128, 112}, {98, 90}, {93, 123}, {74, 95},
                    {62, 135}, {55, 99},  {34, 112}, {40, 90},  {2, 94},   {26, 75},
                    {0, 56},   {32, 50},  {0, 16},   {50, 42},  {56, 18},  {74, 36}});
        f.Text(40, 40, 110, 90);
        return true;
    case 318:
        f.Grid(150, 130);
        Polygon(p, {{102, 0}, {101, 33}, {126, 18}, {115, 39}, {150, 40}, {119, 55}, {126, 66},
                    {114, 72}, {132, 92}, {102, 84}, {104, 103}, {86, 94}, {81, 110}, {69, 103},
                    {61, 116}, {52, 107}, {34, 128}, {33, 109}, {9, 106}, {24, 90}, {0, 77},
                    {28, 68}, {8, 50}, {38, 46}, {31, 22}, {59, 38}, {68, 12}, {80, 25}});
        f.Text(40, 40, 110, 85);
        return true;
    default:
        return false;
    }
}
