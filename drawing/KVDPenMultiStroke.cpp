// The multi-stroke lines of the line attribute: double, thick-thin, thin-thick and triple lines
// painted as bundles of one-pixel rows, the gaps between the strokes in the second colour.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "docmodel/KVDPen.h"
#include "drawing/DrawGeometry.h"
#include "drawing/KVDrawObj.h"
#include "platform/gdi/CDC.h"

namespace {
// One letter per row, row 0 first: F the line colour, B the second colour, - left out.
constexpr std::string_view kScreenRows[4] = {"FBBF", "FFBBF", "FBBFF", "FBBFFBBF"};
constexpr std::string_view kPrintRows[4] = {"F-BBBBBBBBBBBB-F", "FFFF-BBBBBBBBBB-F",
                                            "F-BBBBBBBBBB-FFFF", "F-BBBB-FFF-B-BBBBF"};

bool IsMultiStroke(LONG style) { return style >= KVDPen::kDouble && style <= KVDPen::kTriple; }

// The row's point at p, offset across a segment running in direction (degrees).
POINT RowPoint(POINT p, double direction, LONG offset)
{
    POINT out;
    RotatePoint(p.x, p.y, p.x, p.y + offset, &out, direction);
    return out;
}

double Direction(POINT from, POINT to)
{
    double angle = 0;
    LineAngle(from.x, from.y, to.x, to.y, &angle);
    return angle;
}

// A clear turn at v gets its rows mitred; nearly straight or folded ones are cut square.
bool IsMitredTurn(POINT a, POINT v, POINT b)
{
    const int d = std::abs(static_cast<int>(Direction(v, a) - Direction(v, b)));
    return (d > 30 && d < 150) || (d > 210 && d < 330);
}

// Where the row meets itself at v between a -> v and v -> b; cut square, the row's point at v
// in the direction given.
POINT JoinPoint(LONG offset, POINT a, POINT v, POINT b, double squareDirection)
{
    if (!IsMitredTurn(a, v, b))
        return RowPoint(v, squareDirection, offset);
    const double in = Direction(a, v), out = Direction(v, b);
    const POINT first[2] = {RowPoint(a, in, offset), RowPoint(v, in, offset)};
    const POINT second[2] = {RowPoint(b, out, offset), RowPoint(v, out, offset)};
    POINT x;
    SegmentIntersection(first, second, &x);
    return x;
}

// The path with repeated points left out.
std::vector<POINT> DistinctVertices(const POINT* points, int count)
{
    std::vector<POINT> v;
    for (int i = 0; i < count; ++i)
        if (v.empty() || !(v.back() == points[i]))
            v.push_back(points[i]);
    return v;
}

// The ring's distinct vertices, starting at the first point that differs from the last one.
std::vector<POINT> RingVertices(const POINT* points, int count)
{
    int start = -1;
    for (int i = 0; i < count - 1 && start < 0; ++i)
        if (!(points[i] == points[count - 1]))
            start = i;
    std::vector<POINT> v;
    if (start < 0)
        return v;
    for (int k = 0; k < count; ++k) {
        const POINT p = points[(start + k) % count];
        if (v.empty() || !(v.back() == p))
            v.push_back(p);
    }
    while (v.size() > 1 && v.back() == v.front())
        v.pop_back();
    return v;
}

LONG RowOffset(int row, LONG rows) { return row - (rows >> 1); }

void DrawPath(KVDPen& pen, CDC* dc, const POINT* points, int count, BOOL printTables)
{
    if (!dc || !points || count < 2 || !IsMultiStroke(pen.style))
        return;
    const std::vector<POINT> v = DistinctVertices(points, count);
    if (v.size() < 2)
        return;
    const LONG n = pen.GetEffectiveWidth(printTables ? dc->IsPrinting() : FALSE);
    POINT ends[2];
    if (v.size() == 2) {
        const double direction = Direction(v[0], v[1]);
        auto draw = [&](int row) {
            ends[0] = RowPoint(v[0], direction, RowOffset(row, n));
            ends[1] = RowPoint(v[1], direction, RowOffset(row, n));
            pen.DrawMultiStrokeRow(dc, row, ends, printTables);
        };
        if (printTables) {
            for (int row = 0; row < n; ++row)
                draw(row);
            return;
        }
        // The line-colour rows at the edge go last, over their neighbours.
        const int edgeRows = pen.style == KVDPen::kThickThin ? 2 : 1;
        for (int row = edgeRows; row < n; ++row)
            draw(row);
        for (int row = 0; row < edgeRows; ++row)
            draw(row);
        return;
    }
    const size_t last = v.size() - 1;
    for (size_t s = 0; s < last; ++s) {
        for (int row = 0; row < n; ++row) {
            const LONG offset = RowOffset(row, n);
            if (s == 0)
                KVDPen::RowStrokeToJoin(offset, v[0], v[1], v[2], ends);
            else
                KVDPen::RowStrokeBetweenJoins(offset, &v[s - 1], v[s], v[s + 1],
                                              s + 1 < last ? &v[s + 2] : nullptr, ends);
            pen.DrawMultiStrokeRow(dc, row, ends, printTables);
        }
    }
}

void DrawRing(KVDPen& pen, CDC* dc, const POINT* points, int count, BOOL printTables)
{
    if (!dc || !points || count < 2 || !IsMultiStroke(pen.style))
        return;
    const std::vector<POINT> v = RingVertices(points, count);
    const size_t m = v.size();
    if (m < 2)
        return;
    const LONG n = pen.GetEffectiveWidth(printTables ? dc->IsPrinting() : FALSE);
    POINT ends[2];
    for (size_t k = 0; k < m; ++k) {
        const POINT& before = v[(k + m - 1) % m];
        const POINT& from = v[k];
        const POINT& to = v[(k + 1) % m];
        const POINT& after = v[(k + 2) % m];
        auto draw = [&](int row) {
            KVDPen::RowStrokeBetweenJoins(RowOffset(row, n), &before, from, to, &after, ends);
            pen.DrawMultiStrokeRow(dc, row, ends, printTables);
        };
        if (printTables) {
            for (int row = 0; row < n; ++row)
                draw(row);
        } else {
            for (int row = 1; row < n; ++row)
                draw(row);
            draw(0);
        }
    }
}
}  // namespace

void KVDPen::DrawMultiStrokeRow(CDC* dc, int row, const POINT ends[2], BOOL printTable) const
{
    if (!IsMultiStroke(style) || row < 0)
        return;
    const std::string_view rows = (printTable ? kPrintRows : kScreenRows)[style - kDouble];
    if (static_cast<size_t>(row) >= rows.size() || rows[row] == '-')
        return;
    KVDrawObj::DrawPolylineWithPen(dc, 1, rows[row] == 'F' ? foreColor : backColor, ends, 2);
}

void KVDPen::RowStrokeToJoin(LONG offset, POINT start, POINT vertex, POINT next, POINT ends[2])
{
    ends[0] = RowPoint(start, Direction(start, vertex), offset);
    // Cut square, the first segment's row ends across the next segment's direction.
    ends[1] = JoinPoint(offset, start, vertex, next, Direction(vertex, next));
}

void KVDPen::RowStrokeBetweenJoins(LONG offset, const POINT* before, POINT from, POINT to,
                                   const POINT* after, POINT ends[2])
{
    const double direction = Direction(from, to);
    ends[0] = before ? JoinPoint(offset, *before, from, to, direction)
                     : RowPoint(from, direction, offset);
    ends[1] = after ? JoinPoint(offset, from, to, *after, direction)
                    : RowPoint(to, direction, offset);
}

void KVDPen::DrawMultiStrokePolyline(CDC* dc, const POINT* points, int count)
{
    if (dc && dc->IsPrinting()) {
        DrawMultiStrokePolylinePrint(dc, points, count);
        return;
    }
    DrawPath(*this, dc, points, count, FALSE);
}

void KVDPen::DrawMultiStrokePolylinePrint(CDC* dc, const POINT* points, int count)
{
    DrawPath(*this, dc, points, count, TRUE);
}

void KVDPen::DrawMultiStrokePolygon(CDC* dc, const POINT* points, int count)
{
    if (dc && dc->IsPrinting()) {
        DrawMultiStrokePolygonPrint(dc, points, count);
        return;
    }
    DrawRing(*this, dc, points, count, FALSE);
}

void KVDPen::DrawMultiStrokePolygonPrint(CDC* dc, const POINT* points, int count)
{
    DrawRing(*this, dc, points, count, TRUE);
}
