/*
 * Turns the drawing data of flat-file objects into the attribute blocks and object records of the
 * older drawing classes. The reading functions take blocks from the compressed file or step over
 * picture data, and the Fill functions later decode those blocks by byte offset. Pen, brush and
 * shade pass through an Attributes value into Store, while geometry is clamped, shaped into points
 * and handed to StoreObject, which converts to twips whatever is not flagged as twips already.
 * Store and StoreObject create new record holders, so code that adjusts single bytes of a record
 * has to run after them.
 */
#include "legacy/FlatDrawingData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "drawing/CurveGenerators.h"
#include "drawing/DrawGeometry.h"
#include "legacy/FlatRecordHelpers.h"
#include "legacy/KVOldDrawRecords.h"
#include "platform/base/Exceptions.h"
#include "platform/base/MulDiv.h"

namespace {
using flat_records::LoadFloat;
// COLORREF keeps red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
constexpr COLORREF kPalette[16] = {0xFFFFFF, 0x000000, 0xC0C0C0, 0x0000FF, 0x00FFFF, 0x00FF00,
                                   0xFFFF00, 0xFF0000, 0xFF00FF, 0x808080, 0x000080, 0x008080,
                                   0x008000, 0x808000, 0x800000, 0x800080};
constexpr DWORD kBrushWord = 0x0001001E;
constexpr double kPi = 3.14159265358979323846;

// Expects the bytes in the order red, green, blue; the bytes 1, 2, 3 give 0x030201.
COLORREF Rgb(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16); }

// Fresh attribute blocks for the converted object: corner word, pen and brush as given, a shade
// that is off.
struct Attributes {
    LONG corner = 0;
    LONG width = 0;
    COLORREF lineColour = 0;
    WORD style = 0;
    BYTE pattern = 0;
    COLORREF fillColour = 0;
    BYTE fillByte = 0;
    bool filled = true;
};

// Replaces whatever blocks the target had with four new ones. Pointers taken earlier from the old
// holders must not be used afterwards.
void Store(KVOldGrapAttRec& target, const Attributes& a)
{
    target.ReleaseBlocks();
    target.m_corner = flat_records::NewHolder(0x11010400, 4);
    // The corner is clamped before the cast, as a negative value would turn into a huge unsigned
    // one.
    StoreU32(target.m_corner->Body(), static_cast<DWORD>(std::max<LONG>(a.corner, 0)));
    target.m_pen = flat_records::NewHolder(0x11010500, 20);
    BYTE* pen = target.m_pen->Body();
    StoreU32(pen, static_cast<DWORD>(a.width));
    StoreU32(pen + 4, a.lineColour);
    StoreU32(pen + 8, 0xFFFFFF);
    StoreU16(pen + 12, a.style);
    pen[16] = a.pattern;
    target.m_brush = flat_records::NewHolder(0x11010600, 32);
    BYTE* brush = target.m_brush->Body();
    StoreU32(brush + 12, kBrushWord);
    StoreU32(brush + 20, a.fillColour);
    StoreU32(brush + 24, 0xFFFFFF);
    StoreU16(brush + 28, a.filled ? 1 : 0);
    brush[30] = a.fillByte;
    target.m_shade = flat_records::NewHolder(0x11010700, 12);
    BYTE* shade = target.m_shade->Body();
    StoreU32(shade, 0xC6C6C6);
    shade[8] = 2;
    target.m_ownedByDefaults = true;
}

// Style and pattern byte of a line kind and its detail.
void LineStyle(BYTE kind, BYTE detail, Attributes& a)
{
    // Cleared first, so a kind other than 1, 2 or 3 ends with style 0 and pattern 0.
    a.style = 0;
    a.pattern = 0;
    if (kind == 1) {
        a.style = 1;
        // The pattern is one above the detail, so detail 4 gives 5; detail 255 wraps to 0.
        a.pattern = static_cast<BYTE>(detail + 1);
    } else if (kind == 2) {
        a.pattern = 2;
        // Four detail values have a style of their own; the rest fall back to style 0 but keep
        // pattern 2.
        a.style = detail == 153 ? 2 : detail == 195 ? 3 : detail == 213 ? 5 : detail == 235 ? 4 : 0;
    } else if (kind == 3) {
        a.pattern = 2;
        // Details 4 to 7 become styles 6 to 9.
        a.style = detail >= 4 && detail <= 7 ? static_cast<WORD>(detail + 2) : 0;
    }
}

// Writes the rectangle at offsets 4 to 19, after the kind word and the two bytes behind it.
// Negative values keep their sign bits here, unlike the clamped corners and points.
void SetRect(BYTE* object, LONG left, LONG top, LONG right, LONG bottom)
{
    const LONG values[4] = {left, top, right, bottom};
    for (int i = 0; i < 4; ++i)
        StoreU32(object + 4 + 4 * i, static_cast<DWORD>(values[i]));
}

LONG Clamped(LONG twips) { return std::max<LONG>(twips, 0); }

// The object record with the rectangle converted to twips unless already, its four corners
// as points (clamped at 0), and the points as its tail.
void StoreObject(KVOldDrawObjRec& target, SHORT kind, LONG rect[4], bool inTwips,
                 const std::vector<POINT>& points, bool pointsInTwips)
{
    target.m_object = std::make_unique<KVConvRecordHolder>(0x11010900, 76);
    BYTE* object = target.m_object->Body();
    StoreU16(object, static_cast<WORD>(kind));
    // The conversion works on the caller's array, so rect holds twips after the call.
    if (!inTwips)
        for (int i = 0; i < 4; ++i)
            rect[i] = FlatDotsToTwips(rect[i]);
    SetRect(object, rect[0], rect[1], rect[2], rect[3]);
    // The corners go round from left/top by way of right/top, and fill the eight values from
    // offset 36 up to the point count at 68.
    const LONG corners[8] = {rect[0], rect[1], rect[2], rect[1], rect[2], rect[3], rect[0], rect[3]};
    for (int i = 0; i < 8; ++i)
        StoreU32(object + 36 + 4 * i, static_cast<DWORD>(Clamped(corners[i])));
    // The count has to match the tail, which holds 8 bytes for each point.
    StoreU32(object + 68, static_cast<DWORD>(points.size()));
    std::vector<BYTE> tail(points.size() * 8);
    for (size_t i = 0; i < points.size(); ++i) {
        // The unit of the points is flagged apart from that of the rectangle, because a polygon
        // comes with a frame in twips and points in 1/300 inch.
        const LONG x = pointsInTwips ? points[i].x : FlatDotsToTwips(points[i].x);
        const LONG y = pointsInTwips ? points[i].y : FlatDotsToTwips(points[i].y);
        StoreU32(tail.data() + 8 * i, static_cast<DWORD>(Clamped(x)));
        StoreU32(tail.data() + 8 * i + 4, static_cast<DWORD>(Clamped(y)));
    }
    target.m_object->SetExtra(std::move(tail));
}

// A shape with no extent has radius 0; returning 0 then puts its points on the centre instead of
// dividing by zero.
LONG Scale(LONG value, LONG numerator, LONG denominator)
{
    return denominator == 0 ? 0 : MulDiv(value, numerator, denominator);
}

// The points of a curve generator's buffer (the count it gave beside it).
std::vector<POINT> ToVector(const PointBuffer& buffer, int count)
{
    std::vector<POINT> points;
    // A null buffer or a count of 0 gives an empty vector, which StoreObject writes as a point
    // count of 0.
    for (int i = 0; buffer && i < count; ++i)
        points.push_back(buffer[i]);
    return points;
}

// LineAngle works in degrees, while ArcPoints is given radians.
double Radians(int x1, int y1, int x2, int y2)
{
    double angle = 0;
    LineAngle(x1, y1, x2, y2, &angle);
    return angle * kPi / 180.0;
}
}  // namespace

// One unit is 4.8 twips, so 10 becomes 48 and 1 is rounded to 5.
LONG FlatDotsToTwips(LONG value) { return MulDiv(value, 1440, 300); }

// At the limit a coordinate is 48,000,000 twips, and the difference of two opposite limits is
// 20,000,000 units or 96,000,000 twips, which still fits a LONG.
LONG FlatCoordinate(LONG value) { return std::clamp<LONG>(value, -kFlatCoordinateLimit, kFlatCoordinateLimit); }

// The fallback 1 is a colour value, almost black, and not the palette entry 1, which is 0x000000.
COLORREF FlatPaletteColour(int index) { return index >= 0 && index < 16 ? kPalette[index] : 1; }

LONG FlatLineWidth(float width)
{
    // Each row pairs a width times 10000 with its twips. The table comes before the formula
    // because the two can differ: 2.2677 gives 11 here, where the formula would give 13.
    static constexpr LONG kTable[10][2] = {{11338, 6},   {22677, 11},  {45354, 23},  {68031, 34},
                                           {90708, 45},  {113386, 57}, {226772, 113}, {340157, 170},
                                           {453543, 227}, {566929, 284}};
    // This test has to come before the casts, since converting NaN or a float out of range to an
    // integer is undefined. At the limit of 100000 the key is 1,000,000,000, which still fits.
    if (!std::isfinite(width) || std::fabs(width) > 100000.0f)
        return 0;  // no stored width of a real line is this far out
    const LONG key = static_cast<LONG>(width * 10000.0f);
    // The cast truncates and a float is inexact, so a key may be one off its table value.
    for (const auto& row : kTable)
        if (std::labs(key - row[0]) <= 1)
            return row[1];
    // c is the width in tenths of a twip, and the last digit then rounds it. A width of 10.0 gives
    // 10000 * 14400 / 254000 = 567, so 56 plus 1 for the digit 7, which is 57 twips.
    const LONG c = MulDiv(static_cast<LONG>(width * 1000.0f), 14400, 254000);
    return c / 10 + (c % 10 > 4 ? 1 : 0);
}

std::array<BYTE, flat::kDrawingBlockSize> ReadFlatDrawingBlock(KVCompressedFile& file)
{
    std::array<BYTE, flat::kDrawingBlockSize> block{};
    file.ReadExactly(block.data(), flat::kDrawingBlockSize);
    return block;
}

void ReadFlatPolygon(KVCompressedFile& file, KVFlatObject& object)
{
    std::array<BYTE, flat::kPolygonBlockSize> block{};
    file.ReadExactly(block.data(), flat::kPolygonBlockSize);
    const WORD count = LoadU16(block.data() + 4);
    std::vector<BYTE> points;
    // The count is 16 bits wide and a point takes 8 bytes, so at most 65535 * 8 bytes are asked
    // for. The loop below relies on the vector having exactly that many.
    ReadCountedItems(file, points, size_t{count} * 8);
    object.points.clear();
    for (size_t i = 0; i < count; ++i)
        object.points.emplace_back(static_cast<LONG>(LoadU32(points.data() + 8 * i)),
                                   static_cast<LONG>(LoadU32(points.data() + 8 * i + 4)));
    // Set last, so the polygon member stays as it was if reading the points throws.
    object.polygon = block;
}

void SkipFlatPicture(KVCompressedFile& file, BYTE type)
{
    if (type == flat::kPicture) {
        // This type has a 345-byte header with the data length at offset 256. The skip must end
        // exactly behind the data, because the next record is read from there.
        std::array<BYTE, 345> header{};
        file.ReadExactly(header.data(), static_cast<UINT>(header.size()));
        file.Skip(LoadU32(header.data() + 256));
        return;
    }
    std::array<BYTE, 44> header{};
    file.ReadExactly(header.data(), static_cast<UINT>(header.size()));
    // Either of the two marker values at offset 36 means that no data follows the header, so the
    // length at offset 0 is then not applied.
    const DWORD absent = LoadU32(header.data() + 36);
    if (absent != 0xFFFFFFFF && absent != 0xFFFF)
        file.Skip(LoadU32(header.data()));
}

std::array<BYTE, flat::kDrawingBlockSize> EmptyRectangleBlock(LONG width, LONG height)
{
    std::array<BYTE, flat::kDrawingBlockSize> block{};
    // The first corner stays at 0,0 from the zeroed block, so width and height serve directly as
    // the opposite corner.
    StoreU32(block.data() + 8, static_cast<DWORD>(width));
    StoreU32(block.data() + 12, static_cast<DWORD>(height));
    const float lineWidth = 10.0f;
    DWORD bits;
    // Copies the bit pattern of the float, which FillFlatAttributes reads back with LoadFloat;
    // FlatLineWidth turns 10.0 into 57 twips.
    std::memcpy(&bits, &lineWidth, sizeof bits);
    StoreU32(block.data() + 16, bits);
    // LineStyle turns kind 1 and detail 4 into style 1 and pattern 5. The 255 below means no fill,
    // and byte 23 stays 0, so there are no arrowheads.
    block[20] = 1;
    block[21] = 4;
    block[22] = 255;
    return block;
}

void FillFlatAttributes(KVOldGrapAttRec& target, const std::array<BYTE, flat::kDrawingBlockSize>& block)
{
    Attributes a;
    // Read as a signed value; Store turns a negative corner into 0.
    a.corner = FlatDotsToTwips(static_cast<SHORT>(LoadU16(block.data() + 24)));
    a.width = FlatLineWidth(LoadFloat(block.data() + 16));
    a.lineColour = Rgb(block.data() + 26);
    LineStyle(block[20], block[21], a);
    a.fillColour = Rgb(block.data() + 29);
    a.filled = block[22] != 255;
    // 255 stands for no fill and wraps to 0 here, while the other values move up by one, so 0
    // becomes 1.
    a.fillByte = static_cast<BYTE>(block[22] + 1);
    Store(target, a);
}

void FillFlatPolygonAttributes(KVOldGrapAttRec& target, const std::array<BYTE, flat::kPolygonBlockSize>& block)
{
    Attributes a;
    // The polygon block has its own offsets. It supplies no corner or line kind here, so the
    // corner stays 0 and the style is fixed at 1.
    a.width = FlatLineWidth(LoadFloat(block.data() + 6));
    a.lineColour = Rgb(block.data() + 15);
    a.style = 1;
    a.pattern = static_cast<BYTE>(block[10] + 1);
    a.fillColour = Rgb(block.data() + 18);
    a.filled = block[11] != 255;
    a.fillByte = static_cast<BYTE>(block[11] + 1);
    Store(target, a);
}

void FillFlatBorderAttributes(KVOldGrapAttRec& target, const BYTE* record)
{
    Attributes a;
    // One byte holds two palette indexes: 0x31 gives line colour 3 and, further down, fill colour
    // 1.
    a.lineColour = FlatPaletteColour(record[47] >> 4);
    a.pattern = 2;
    // Read as signed, so bytes from 128 up are negative and take the second branch below.
    const auto lineStyle = static_cast<int8_t>(record[33]);
    if (lineStyle >= 0 && lineStyle <= 3) {
        a.style = 1;
        // Styles 0 to 3 are solid lines of 1, 2, 4 and 6 units, which round to 5, 10, 19 and 29
        // twips.
        a.width = MulDiv(lineStyle == 0 ? 1 : 2 * lineStyle, 1440, 300);
    } else {
        // Other styles move up by two, so 4 becomes 6, and share one fixed width.
        a.style = static_cast<WORD>(lineStyle + 2);
        a.width = 6;
    }
    a.fillColour = FlatPaletteColour(record[47] & 15);
    // Taken as stored, without the shift by one used for drawing and polygon blocks. The fill flag
    // keeps its default of true.
    a.fillByte = record[32];
    Store(target, a);
    // Must follow Store, which creates the shade block and puts its default colour there.
    BYTE* shade = target.m_shade->Body();
    StoreU32(shade, FlatPaletteColour(record[50]));
    // The largest result is 255 * 20 = 5100, so the value and its negative both fit a SHORT.
    const SHORT offset = static_cast<SHORT>(record[51] * 20);
    if (record[49] == 2 || record[49] == 31 || record[49] == 3 || record[49] == 32) {
        // Codes 3 and 32 turn the horizontal offset negative; the vertical one stays positive for
        // the four codes. With other codes the shade gets its colour but is not switched on.
        const bool left = record[49] == 3 || record[49] == 32;
        StoreU16(shade + 4, static_cast<WORD>(left ? -offset : offset));
        StoreU16(shade + 6, static_cast<WORD>(offset));
        shade[9] = 1;
        BYTE* brush = target.m_brush->Body();
        // A shape whose shade is on does not keep a fill byte of 0; it is raised to 1.
        if (brush[30] == 0)
            brush[30] = 1;
    }
}

void FillFlatArrows(KVOldDrawObjRec& target, BYTE arrows)
{
    // Both arrow records are created even without arrowheads. Bit 0 switches the start and bit 1
    // the end, so a value of 2 gives an arrowhead at the end alone.
    target.m_startArrow = flat_records::NewHolder(0x11010800, 28);
    target.m_endArrow = flat_records::NewHolder(0x11010800, 28);
    StoreU16(target.m_startArrow->Body() + 24, (arrows & 1) ? 1 : 0);
    StoreU16(target.m_endArrow->Body() + 24, (arrows & 2) ? 1 : 0);
}

void FillFlatDrawObject(KVOldDrawObjRec& target, BYTE type, const std::array<BYTE, flat::kDrawingBlockSize>& block,
                        const LONG (&frameTwips)[4])
{
    FillFlatAttributes(target, block);
    FillFlatArrows(target, block[23]);
    // Clamped before any arithmetic, so the differences and sums below stay within 32 bits.
    const LONG x1 = FlatCoordinate(static_cast<LONG>(LoadU32(block.data())));
    const LONG y1 = FlatCoordinate(static_cast<LONG>(LoadU32(block.data() + 4)));
    const LONG x2 = FlatCoordinate(static_cast<LONG>(LoadU32(block.data() + 8)));
    const LONG y2 = FlatCoordinate(static_cast<LONG>(LoadU32(block.data() + 12)));
    LONG rect[4] = {x1, y1, x2, y2};
    switch (type) {
    case flat::kLine:
        StoreObject(target, 0, rect, false, {{x1, y1}, {x2, y2}}, false);
        return;
    case flat::kArc: {
        if (x1 == x2 || y1 == y2) {  // a degenerate arc is a line
            StoreObject(target, 0, rect, false, {{x1, y1}, {x2, y2}}, false);
            return;
        }
        // The end points may come in either order. The box is sorted for the geometry, while
        // LineAngle below gets the original order, which decides the quarter.
        const LONG left = std::min(x1, x2), top = std::min(y1, y2);
        const LONG right = std::max(x1, x2), bottom = std::max(y1, y2);
        const LONG width = right - left, height = bottom - top;
        // The quarter is generated as a circle with the longer side as radius, so scaling to the
        // real sides can only shrink it.
        const LONG r = std::max(width, height);
        double angle = 0;
        LineAngle(x1, y1, x2, y2, &angle);
        double start = 0, end = kPi / 2;
        // The values set here serve for angles of 270 degrees and above, and the tests below
        // replace them for the other three quarters. The corner is the centre of the arc.
        POINT corner{left, bottom};
        if (angle < 90) {
            start = 3 * kPi / 2, end = 2 * kPi, corner = {left, top};
        } else if (angle < 180) {
            start = kPi, end = 3 * kPi / 2, corner = {right, top};
        } else if (angle < 270) {
            start = kPi / 2, end = kPi, corner = {right, bottom};
        }
        int count = 0;
        const PointBuffer arc = ArcPoints(static_cast<int>(r), start, end, &count);
        std::vector<POINT> points = ToVector(arc, count);
        // Flattens the circle to the box around the chosen corner. With width 100 and height 50
        // the radius is 100, so an offset of 100 in y becomes 50.
        for (POINT& p : points)
            p = {corner.x + Scale(p.x, width, r), corner.y + Scale(p.y, height, r)};
        LONG extent[4] = {left, top, right, bottom};
        StoreObject(target, 3, extent, false, points, false);
        return;
    }
    case flat::kArcByEnds: {
        // The object record is relative to the frame, so the rectangle starts at 0,0 and keeps the
        // frame's size.
        LONG frame[4] = {0, 0, frameTwips[2] - frameTwips[0], frameTwips[3] - frameTwips[1]};
        const LONG hw = frame[2] / 2, hh = frame[3] / 2;
        const LONG r = std::max(hw, hh);
        const LONG cx = hw, cy = hh;
        // The end points and the centre on a circle of radius r.
        const LONG sx = Scale(FlatDotsToTwips(x1) - cx, r, hw), sy = Scale(FlatDotsToTwips(y1) - cy, r, hh);
        // Stretching undoes the ellipse, so that the angles match a true circle. With half sides
        // 200 and 100 the radius is 200, and an offset of 50 in y counts as 100.
        const LONG ex = Scale(FlatDotsToTwips(x2) - cx, r, hw), ey = Scale(FlatDotsToTwips(y2) - cy, r, hh);
        double start = Radians(0, 0, sx, sy);
        double end = Radians(0, 0, ex, ey);
        // The sweep must run forward: from 300 to 30 degrees it becomes 300 to 390.
        if (start > end)
            end += 2 * kPi;
        int count = 0;
        const PointBuffer arc = ArcPoints(static_cast<int>(r), start, end, &count);
        std::vector<POINT> points = ToVector(arc, count);
        for (POINT& p : points)
            p = {cx + Scale(p.x, hw, r), cy + Scale(p.y, hh, r)};
        // Frame and points are in twips already; a second conversion would enlarge them 4.8 times.
        StoreObject(target, 4, frame, true, points, true);
        return;
    }
    case flat::kEllipse: {
        // The half sides are negative when the corners are stored in reverse. The centre still
        // comes out right and Scale mirrors the points, so only the radius needs absolute values.
        const LONG hw = (x2 - x1) / 2, hh = (y2 - y1) / 2;
        const LONG r = std::max(std::labs(hw), std::labs(hh));
        int count = 0;
        const PointBuffer circle = CirclePoints(static_cast<int>(r), &count);
        std::vector<POINT> points = ToVector(circle, count);
        const LONG cx = x1 + hw, cy = y1 + hh;
        for (POINT& p : points)
            p = {cx + Scale(p.x, hw, r), cy + Scale(p.y, hh, r)};
        StoreObject(target, 5, rect, false, points, false);
        return;
    }
    default: {  // rectangles and the objects that stand as rectangles
        std::vector<POINT> corners = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
        StoreObject(target, 2, rect, false, corners, false);
        return;
    }
    }
}

void FillFlatPolygonObject(KVOldDrawObjRec& target, const KVFlatObject& object, const LONG (&frameTwips)[4])
{
    // The polygon block must be present; an object whose block was not announced in the file has
    // none and may not be passed here.
    const auto& block = *object.polygon;
    FillFlatPolygonAttributes(target, block);
    FillFlatArrows(target, block[14]);
    std::vector<POINT> points;
    for (auto [x, y] : object.points)
        points.push_back({FlatCoordinate(x), FlatCoordinate(y)});
    LONG frame[4] = {0, 0, frameTwips[2] - frameTwips[0], frameTwips[3] - frameTwips[1]};
    // The frame is in twips but the points are still in 1/300 inch, hence the two different flags.
    StoreObject(target, 6, frame, true, points, false);
    // Taken after StoreObject, which replaces the holder. Bytes 2 and 3 lie between the kind word
    // and the rectangle, and byte 72 follows the point count.
    BYTE* record = target.m_object->Body();
    record[2] = block[12];
    record[3] = block[13];
    record[72] = 1;
}

void FillFlatOutlineShape(KVOldTemplateRec& target, const BYTE* objectRecord)
{
    FillFlatBorderAttributes(target, objectRecord);
    LONG rect[4];
    // The four coordinates start at offset 1, right behind the type byte.
    for (int i = 0; i < 4; ++i)
        rect[i] = FlatCoordinate(static_cast<LONG>(LoadU32(objectRecord + 1 + 4 * i)));
    // The outline keeps the size and drops the position, so it starts at 0,0.
    LONG origin[4] = {0, 0, FlatDotsToTwips(rect[2] - rect[0]), FlatDotsToTwips(rect[3] - rect[1])};
    StoreObject(target, 0, origin, true, {}, true);
    StoreU16(target.m_object->Body(), 0);
    target.m_startArrow = flat_records::NewHolder(0x11010800, 28);
    target.m_endArrow = flat_records::NewHolder(0x11010800, 28);
    target.m_shape = flat_records::NewHolder(0x11010b00, 72);
    BYTE* shape = target.m_shape->Body();
    StoreU32(shape, objectRecord[49]);
    // The byte counts in steps of 4 units: 10 gives 40 units, 192 twips, and 191 after the
    // decrement. Zero stays zero, so the value does not wrap.
    WORD v = static_cast<WORD>(MulDiv(4 * objectRecord[48], 1440, 300));
    if (static_cast<SHORT>(v) > 0)
        --v;
    for (size_t at : {44, 48, 52, 56})
        StoreU32(shape + at, v);
    target.m_shapeTag = 0x11010b01;
}
