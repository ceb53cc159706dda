#include "layout/UnderlinePainting.h"

#include <algorithm>
#include <vector>

#include "docmodel/UnderlineStyle.h"
#include "layout/DrawingHelpers.h"

namespace {

// One stroke of an underline: its distance below the underline's first row and its thickness.
struct Stroke {
    int offset;
    int thickness;
};

// The dash rhythm of a style as lengths in units, on first, then off, repeating; empty for a
// continuous line.
std::vector<int> DashPattern(BYTE style)
{
    using namespace underline_style;
    switch (style) {
    case kDashed: return {3, 2};
    case kDotted: return {1, 1};
    case kDashDot: return {4, 2, 1, 2};
    case kDashDotDot: return {4, 2, 1, 2, 1, 2};
    case kLongDashed: return {8, 3};
    case kLargeDots: return {2, 2};
    default: return {};
    }
}

std::vector<Stroke> Strokes(BYTE style, int unit)
{
    using namespace underline_style;
    const int gap = unit;
    const int thick = 2 * unit;
    switch (style) {
    case kLargeDots: return {{0, thick}};
    case kDouble: return {{0, unit}, {unit + gap, unit}};
    case kThinThick: return {{0, unit}, {unit + gap, thick}};
    case kThickThin: return {{0, thick}, {thick + gap, unit}};
    case kTriple: return {{0, unit}, {unit + gap, unit}, {2 * (unit + gap), unit}};
    // A plain underline is the one-pixel line of every size; only the styled ones grow.
    case kSolid: return {{0, 1}};
    default: return {{0, unit}};
    }
}

// Calls piece(a, b) for every painted stretch [a, b) of from..to under the style's rhythm.
template <class Piece>
void ForEachDash(int from, int to, BYTE style, int unit, Piece piece)
{
    const std::vector<int> pattern = DashPattern(style);
    if (pattern.empty()) {
        piece(from, to);
        return;
    }
    int period = 0;
    for (int length : pattern)
        period += length * unit;
    // The start of the period that holds from, counted from the origin (also for negative x).
    int at = from - (((from % period) + period) % period);
    while (at < to) {
        bool on = true;
        for (int length : pattern) {
            const int end = at + length * unit;
            if (on && end > from && at < to)
                piece(std::max(at, from), std::min(end, to));
            at = end;
            on = !on;
        }
    }
}

}  // namespace

int UnderlineUnit(int sizePixels)
{
    return std::clamp(sizePixels / 12, 1, 8);
}

void DrawUnderline(HDC dc, int x1, int x2, int y, BYTE style, int unit, COLORREF colour)
{
    if (!dc || x2 <= x1)
        return;
    unit = std::max(unit, 1);
    for (const Stroke& s : Strokes(style, unit)) {
        for (int row = 0; row < s.thickness; ++row) {
            const int ry = y + s.offset + row;
            ForEachDash(x1, x2, style, unit, [&](int a, int b) { DrawThickLine(dc, a, ry, b, ry, 1, colour); });
        }
    }
}

void DrawUnderlineVertical(HDC dc, int x, int y1, int y2, BYTE style, int unit, COLORREF colour)
{
    if (!dc || y2 <= y1)
        return;
    unit = std::max(unit, 1);
    for (const Stroke& s : Strokes(style, unit)) {
        for (int column = 0; column < s.thickness; ++column) {
            const int cx = x + s.offset + column;
            ForEachDash(y1, y2, style, unit, [&](int a, int b) { DrawThickLine(dc, cx, a, cx, b, 1, colour); });
        }
    }
}
