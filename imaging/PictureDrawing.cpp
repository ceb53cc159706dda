/*
 * Draws packed DIBs into a device context, and makes the changed copies and masks of pictures. A
 * request goes from DrawPictureRequest to the plain or the scaled path; both prepare sorted
 * rectangles and mirror flags, try the masked or tiled drawing, and otherwise stretch once, or
 * average with the box filter. Pixels are sampled here for the visible part and handed to GDI one
 * to one. The box filter reads its scales from file-level variables, so SetBoxFilterScales must
 * run before ShrinkBoxFilter. DerivePicture works separately: it applies the effects to a copy and
 * builds the mask from the result.
 */
#include "imaging/PictureDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "imaging/pixels/ColorModes.h"
#include "imaging/pixels/DibAccess.h"
#include "imaging/pixels/ParallelogramMap.h"
#include "imaging/pixels/PictureServices.h"
#include "imaging/pixels/ResizeDib.h"
#include "imaging/pixels/ToneEffects.h"
#include "imaging/pixels/TransparencyMask.h"
#include "platform/base/MulDiv.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DibTypes.h"

namespace {

// The scales of the last box-filter drawing, kept for ShrinkBoxFilter.
double g_boxScaleX = 0;
double g_boxScaleY = 0;
// Stays 0 until SetBoxFilterScales runs, and ShrinkBoxFilter refuses to work unless it lies
// strictly between 0 and 1.
double g_boxScaleMin = 0;

// The buffer the box filter averages into; it grows to the largest visible area drawn so far.
std::vector<BYTE>& BoxFilterBuffer()
{
    // Static, so the memory outlives one drawing and the next can reuse it. Old pixels stay in it
    // until they are overwritten.
    static std::vector<BYTE> buffer;
    return buffer;
}

// The null test comes first, so a missing picture is refused before its header is read.
bool HasFortyByteHeader(const BYTE* dib) { return dib && DibHeader(dib).biSize == DibInfoHeader::kSize; }

LONG PictureHeight(const DibInfoHeader& h)
{
    // A negative biHeight marks a top-down DIB, so the size is the absolute value. The lowest LONG
    // has no positive counterpart, hence the largest LONG in its place.
    return h.biHeight == std::numeric_limits<LONG>::min() ? std::numeric_limits<LONG>::max() : std::abs(h.biHeight);
}

RECT Normalised(const RECT& r)
{
    // Sorts reversed edges: {90, 10, 20, 50} becomes {20, 10, 90, 50}. The mirroring is lost by
    // this, so PrepareRects reads it from the raw destination.
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

RECT VisibleArea(HDC dc)
{
    RECT clip = {0, 0, 0, 0};
    // A failed query gives an empty area, and the callers then draw nothing.
    if (GetClipBox(dc, &clip) == ERROR)
        return RECT{0, 0, 0, 0};
    return clip;
}

// Draws width x height pixels (top-down, 24-bit rows) one to one at (x, y).
int DrawRowsOneToOne(HDC dc, int x, int y, int width, int height, const BYTE* bits, DWORD rop, bool bottomUp)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // The sign tells GDI the row order and must agree with how the caller filled the buffer, or
    // the picture comes out upside down. StretchPictureVisible passes top-down rows,
    // DrawBoxFiltered bottom-up ones.
    info.bmiHeader.biHeight = bottomUp ? height : -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    return StretchDIBits(dc, x, y, width, height, 0, 0, width, height, bits, &info, DIB_RGB_COLORS, rop);
}

// A stretch of the whole source rectangle, the picture mirrored by the destination's extents.
int StretchWhole(HDC dc, const RECT& dest, bool mirrorX, bool mirrorY, const RECT& source, const BYTE* picture,
                 DWORD rop)
{
    const int w = dest.right - dest.left, h = dest.bottom - dest.top;
    // A mirrored axis starts at the last pixel inside the edge and runs backwards: for edges 6 and
    // 10 the start is 9 and the extent -4, which covers pixels 6 to 9 just as the unmirrored
    // stretch does.
    const int x = mirrorX ? dest.right - 1 : dest.left;
    const int y = mirrorY ? dest.bottom - 1 : dest.top;
    return StretchPictureVisible(dc, x, y, mirrorX ? -w : w, mirrorY ? -h : h, source.left, source.top,
                                 source.right - source.left, source.bottom - source.top, picture, rop);
}

int ToleranceOf(const KVPictureParams* settings)
{
    // A toleranceMask of 0 counts as unset, like missing settings, and gives the default.
    return settings && settings->toleranceMask ? settings->toleranceMask : kDefaultPictureTolerance;
}

}  // namespace

namespace {

// The part of a polygon inside a box (Sutherland-Hodgman, one box edge at a time). Building a
// region costs more than linearly in the rows it spans, so only the part that can show is
// handed over.
std::vector<POINT> ClipPolygonToBox(std::vector<POINT> polygon, const RECT& box)
{
    enum Edge { kLeft, kRight, kTop, kBottom };
    // Points on an edge count as inside, right and bottom included, so a polygon equal to the box
    // passes unchanged.
    auto inside = [&](const POINT& p, Edge e) {
        switch (e) {
        case kLeft: return p.x >= box.left;
        case kRight: return p.x <= box.right;
        case kTop: return p.y >= box.top;
        default: return p.y <= box.bottom;
        }
    };
    // Called just for a side whose ends lie on opposite sides of the edge, so the divisor cannot
    // be 0. For a side from (0, 0) to (10, 20) and a left edge at x = 4 the result is (4, 8).
    // Doubles keep the products from overflowing LONG.
    auto crossing = [&](const POINT& a, const POINT& b, Edge e) {
        const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
        if (e == kLeft || e == kRight) {
            const double x = e == kLeft ? box.left : box.right;
            return POINT{static_cast<LONG>(x), static_cast<LONG>(std::lround(ay + (by - ay) * (x - ax) / (bx - ax)))};
        }
        const double y = e == kTop ? box.top : box.bottom;
        return POINT{static_cast<LONG>(std::lround(ax + (bx - ax) * (y - ay) / (by - ay))), static_cast<LONG>(y)};
    };
    for (Edge e : {kLeft, kRight, kTop, kBottom}) {
        std::vector<POINT> out;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const POINT& a = polygon[i];
            // The modulo closes the polygon by joining the last point to the first.
            const POINT& b = polygon[(i + 1) % polygon.size()];
            const bool ina = inside(a, e), inb = inside(b, e);
            // The point goes in before the crossing, which keeps the order along the outline. When
            // only b is inside, the crossing goes in now and b on its own turn.
            if (ina)
                out.push_back(a);
            if (ina != inb)
                out.push_back(crossing(a, b, e));
        }
        polygon = std::move(out);
        if (polygon.empty())
            break;
    }
    return polygon;
}

}  // namespace

// Narrows the context's clipping to the outline until the object is destroyed. The early returns
// leave the context neither clipped nor saved, so drawing then goes on without the outline.
PictureOutlineClip::PictureOutlineClip(HDC dc, const KVPictureOutline* outline)
{
    if (!dc || !outline || !outline->points || outline->polygonCount <= 0)
        return;
    // Without per-polygon counts the outline is one polygon of polygonCount points.
    std::vector<INT> counts;
    if (outline->pointCounts)
        counts.assign(outline->pointCounts, outline->pointCounts + outline->polygonCount);
    else
        counts.push_back(outline->polygonCount);
    // The sum decides how many points are copied from outline->points, so the counts must not add
    // up to more than that array holds.
    int64_t total = 0;
    for (INT n : counts) {
        if (n < 0)
            return;
        total += n;
    }
    // Regions are in device pixels; the points are in the context's coordinates.
    std::vector<POINT> points(outline->points, outline->points + total);
    LPtoDP(dc, points.data(), static_cast<int>(points.size()));
    RECT visible;
    if (GetClipBox(dc, &visible) == ERROR)
        return;
    // The clip box comes in logical units and is converted like the points. A mapping mode may
    // flip an axis, so the lower and higher values are picked out again afterwards.
    POINT corners[2] = {{visible.left, visible.top}, {visible.right, visible.bottom}};
    LPtoDP(dc, corners, 2);
    // Two spare pixels on each side keep the cut edges, and their rounding, outside what can show.
    const RECT box = {std::min(corners[0].x, corners[1].x) - 2, std::min(corners[0].y, corners[1].y) - 2,
                      std::max(corners[0].x, corners[1].x) + 2, std::max(corners[0].y, corners[1].y) + 2};
    std::vector<POINT> shown;
    std::vector<INT> shownCounts;
    size_t at = 0;
    for (INT n : counts) {
        std::vector<POINT> part =
            ClipPolygonToBox(std::vector<POINT>(points.begin() + static_cast<std::ptrdiff_t>(at),
                                                 points.begin() + static_cast<std::ptrdiff_t>(at + n)),
                             box);
        // Moved on before the size test: a polygon skipped below has still used up its n points,
        // and the next one would otherwise start inside it.
        at += static_cast<size_t>(n);
        // Fewer than three points enclose no area.
        if (part.size() < 3)
            continue;
        shown.insert(shown.end(), part.begin(), part.end());
        shownCounts.push_back(static_cast<INT>(part.size()));
    }
    // The fill mode decides whether overlapping polygons leave holes. A failed query returns 0,
    // and ALTERNATE is used.
    const int mode = GetPolyFillMode(dc);
    // An outline that misses the visible area lets nothing of the picture show.
    HRGN region = shownCounts.empty()
                      ? CreateRectRgn(0, 0, 0, 0)
                      : CreatePolyPolygonRgn(shown.data(), shownCounts.data(), static_cast<int>(shownCounts.size()),
                                             mode ? mode : ALTERNATE);
    if (!region)
        return;
    m_dc = dc;
    // Saved before the clipping changes, so that RestoreDC in the destructor brings the earlier
    // clipping back.
    m_saved = SaveDC(dc);
    // RGN_AND cuts the existing clipping down and cannot widen it. The context keeps a copy, so
    // the region can be deleted straight after.
    ExtSelectClipRgn(dc, region, RGN_AND);
    DeleteObject(region);
}

PictureOutlineClip::~PictureOutlineClip()
{
    // Goes back to the level saved by the constructor. Other settings changed in the context
    // meanwhile, such as a selected pen, go back as well.
    if (m_saved)
        RestoreDC(m_dc, m_saved);
}

// Picks the source pixel for each visible destination pixel and hands GDI a finished 24-bit block,
// so the work follows the visible area and not the full stretch. A negative width or height runs
// left or up from x or y and mirrors the picture. Returns 0 for unusable input and also when
// nothing is visible; otherwise 1, whatever GDI reports.
int StretchPictureVisible(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                          int sourceWidth, int sourceHeight, const BYTE* picture, DWORD rop)
{
    DibAccess d;
    if (!dc || !OpenDib(picture, d) || width == 0 || height == 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return 0;
    const int stepX = width < 0 ? -1 : 1, stepY = height < 0 ? -1 : 1;
    // Widened before the absolute value is taken, as the lowest int has no positive counterpart.
    const int64_t countX = std::abs(static_cast<int64_t>(width)), countY = std::abs(static_cast<int64_t>(height));
    // The destination's pixels, then the part of them the device shows.
    const int64_t lowX = stepX > 0 ? x : int64_t(x) - countX + 1;
    // Running backwards, y itself is the last row: y = 9 with a height of -4 covers rows 6 to 9,
    // so lowY is 6.
    const int64_t lowY = stepY > 0 ? y : int64_t(y) - countY + 1;
    const RECT clip = VisibleArea(dc);
    const int64_t l = std::max<int64_t>(lowX, clip.left), r = std::min<int64_t>(lowX + countX, clip.right);
    const int64_t t = std::max<int64_t>(lowY, clip.top), b = std::min<int64_t>(lowY + countY, clip.bottom);
    if (l >= r || t >= b)
        return 0;
    const int visW = static_cast<int>(r - l), visH = static_cast<int>(b - t);
    // The source pixel of each destination pixel, sampled at its centre as the stretch does.
    std::vector<int64_t> columns(static_cast<size_t>(visW));
    for (int i = 0; i < visW; ++i) {
        // k counts from the starting edge in the drawing direction. With x = 9 and a width of -4,
        // pixel 9 has k = 0 and pixel 6 has k = 3.
        const int64_t k = (l + i - x) * stepX;
        // Samples at pixel centres in whole numbers: 100 source columns on 4 pixels give columns
        // 12, 37, 62 and 87.
        const int64_t s = sourceX + (2 * k + 1) * sourceWidth / (2 * countX);
        // A source rectangle that reaches past the picture repeats its border column instead of
        // reading outside the row.
        columns[static_cast<size_t>(i)] = std::clamp<int64_t>(s, 0, d.width - 1);
    }
    const uint64_t stride = DibStride(visW, 24);
    std::vector<BYTE> bits(stride * static_cast<uint64_t>(visH));
    // True-colour rows are read without the colour table; neighbouring columns one to one (the
    // picture at its size) are copied as they stand.
    const bool trueColour = d.bits == 24 || d.bits == 32;
    // A plain copy fits only 24-bit rows whose columns go up by exactly one. Mirrored, scaled or
    // clamped columns fail the test as soon as two do not follow on.
    bool neighbours = d.bits == 24;
    for (int i = 1; neighbours && i < visW; ++i)
        neighbours = columns[static_cast<size_t>(i)] == columns[0] + i;
    const size_t pixelBytes = static_cast<size_t>(d.bits / 8);
    for (int j = 0; j < visH; ++j) {
        const int64_t k = (t + j - y) * stepY;
        const int64_t s = std::clamp<int64_t>(sourceY + (2 * k + 1) * sourceHeight / (2 * countY), 0, d.height - 1);
        // s counts from the top of the picture and stored rows from the bottom: of 100 rows, s = 0
        // is stored row 99.
        const BYTE* stored = d.Row(d.height - 1 - s);
        BYTE* out = bits.data() + stride * static_cast<uint64_t>(j);
        if (neighbours) {
            std::memcpy(out, stored + 3 * static_cast<size_t>(columns[0]), 3 * static_cast<size_t>(visW));
        } else if (trueColour) {
            for (int i = 0; i < visW; ++i) {
                // pixelBytes is 3 or 4 here, and the fourth byte of a 32-bit pixel is dropped.
                const BYTE* p = stored + static_cast<size_t>(columns[static_cast<size_t>(i)]) * pixelBytes;
                out[3 * i] = p[0];
                out[3 * i + 1] = p[1];
                out[3 * i + 2] = p[2];
            }
        } else {
            for (int i = 0; i < visW; ++i)
                DibPixelBgr(d, stored, columns[static_cast<size_t>(i)], out + 3 * i);
        }
    }
    DrawRowsOneToOne(dc, static_cast<int>(l), static_cast<int>(t), visW, visH, bits.data(), rop, false);
    return 1;
}

// The crop is in 1/100000 of the picture's size: on a picture 800 wide, 25000 to 75000 gives
// columns 200 to 600. An empty crop rectangle keeps the whole picture. The result counts from 0,
// so source must come in with its corner at (0, 0), as PrepareRects passes it.
int ComputePictureRects(RECT* destinationOut, RECT* source, const RECT* /*clip*/, const RECT* destination,
                        const RECT* crop)
{
    if (destinationOut && destination)
        *destinationOut = Normalised(*destination);
    if (source && crop && !IsRectEmpty(crop)) {
        // Both sizes are read before the assignment below overwrites the rectangle.
        const LONG w = source->right - source->left, h = source->bottom - source->top;
        *source = RECT{MulDiv(w, crop->left, 100000), MulDiv(h, crop->top, 100000), MulDiv(w, crop->right, 100000),
                       MulDiv(h, crop->bottom, 100000)};
    }
    return 1;
}

// Scales are destination size over source size, so shrinking gives values below 1. They stay in
// force for later ShrinkBoxFilter calls until set again.
void SetBoxFilterScales(double scaleX, double scaleY)
{
    g_boxScaleX = scaleX;
    g_boxScaleY = scaleY;
    g_boxScaleMin = std::min(scaleX, scaleY);
}

// Makes each destination pixel the average of a box of source pixels. sourceWidth and sourceHeight
// are those of the whole picture, as they give the stride and the limits, while sourceX and
// sourceY say where the first box starts. Both buffers are bottom-up. A pixel whose box lies
// outside the picture is not written, so the caller must fill destinationRows beforehand.
int ShrinkBoxFilter(const BYTE* sourceRows, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                    BYTE* destinationRows, int destinationWidth, int destinationHeight, int bytesPerPixel)
{
    if (!(g_boxScaleMin > 0 && g_boxScaleMin < 1) || !sourceRows || !destinationRows || sourceWidth <= 0 ||
        sourceHeight <= 0 || destinationWidth <= 0 || destinationHeight <= 0 || bytesPerPixel < 3)
        return 0;
    const double sx = 1.0 / g_boxScaleX, sy = 1.0 / g_boxScaleY;
    // Box k of an axis ends at trunc((k - 0.5) x step) + 1 and starts after the box before it.
    auto boxes = [](int count, double step, int origin, int limit) {
        // With a step of 2.5 the boxes are 0-2, 3-4 and 5-7: their ends are trunc(1.25) + 1 = 2,
        // trunc(3.75) + 1 = 4 and trunc(6.25) + 1 = 7. Before the cut to the picture no column is
        // used twice or skipped.
        std::vector<std::pair<int64_t, int64_t>> out(static_cast<size_t>(count));
        int64_t start = 0;
        for (int k = 1; k <= count; ++k) {
            const int64_t end = static_cast<int64_t>(std::trunc((k - 0.5) * step)) + 1;
            // A box reaching past the picture is cut at its edge. One wholly outside gets a > b,
            // which the loops below take as empty.
            const int64_t a = std::max<int64_t>(origin + start, 0), b = std::min<int64_t>(origin + end, limit - 1);
            out[static_cast<size_t>(k - 1)] = {a, b};
            start = end + 1;
        }
        return out;
    };
    const auto columns = boxes(destinationWidth, sx, sourceX, sourceWidth);
    const auto rows = boxes(destinationHeight, sy, sourceY, sourceHeight);
    const uint64_t sourceStride = DibStride(sourceWidth, bytesPerPixel * 8);
    const uint64_t destStride = DibStride(destinationWidth, 24);
    // The boxes of a row follow each other: the source columns from the first box's start to the
    // last one's end are summed down a box of rows first, one running total per column and
    // channel, and the boxes then add up their columns' totals. The sums are those of adding
    // every pixel of a box in turn.
    int64_t first = -1, last = -1;
    for (const auto& [a, b] : columns)
        if (a <= b) {
            first = first < 0 ? a : std::min(first, a);
            last = std::max(last, b);
        }
    // No box holds a source column. The destination keeps its fill, and that counts as success.
    if (first < 0)
        return 1;
    const auto span = static_cast<size_t>(last - first + 1);
    std::vector<uint32_t> totals(span * 3);
    for (int j = 0; j < destinationHeight; ++j) {
        const auto [ra, rb] = rows[static_cast<size_t>(j)];
        if (ra > rb)
            continue;
        // The totals belong to a single row of boxes, so they start again from 0.
        std::fill(totals.begin(), totals.end(), 0);
        for (int64_t r = ra; r <= rb; ++r) {
            // r counts from the top, the buffer from the bottom. src starts at column first, so
            // entry 0 of totals stands for that column as well.
            const BYTE* src = sourceRows + sourceStride * static_cast<uint64_t>(sourceHeight - 1 - r) +
                              static_cast<size_t>(first) * static_cast<size_t>(bytesPerPixel);
            if (bytesPerPixel == 3) {
                // Three-byte pixels lie without gaps, so the span can be added as one flat run of
                // bytes.
                for (size_t i = 0; i < span * 3; ++i)
                    totals[i] += src[i];
            } else {
                for (size_t c = 0; c < span; ++c)
                    for (size_t ch = 0; ch < 3; ++ch)
                        totals[3 * c + ch] += src[c * static_cast<size_t>(bytesPerPixel) + ch];
            }
        }
        const auto height = static_cast<uint32_t>(rb - ra + 1);
        BYTE* out = destinationRows + destStride * static_cast<uint64_t>(destinationHeight - 1 - j);
        for (int k = 0; k < destinationWidth; ++k) {
            const auto [ca, cb] = columns[static_cast<size_t>(k)];
            if (cb < ca)
                continue;
            uint32_t sum[3] = {0, 0, 0};
            for (int64_t c = ca; c <= cb; ++c)
                for (int ch = 0; ch < 3; ++ch)
                    sum[ch] += totals[static_cast<size_t>(c - first) * 3 + static_cast<size_t>(ch)];
            // n counts the pixels left after the cut at the picture's edge, so missing ones do not
            // darken the average. The division rounds down: 10, 11 and 11 give 32 / 3 = 10.
            const uint32_t n = static_cast<uint32_t>(cb - ca + 1) * height;
            for (int ch = 0; ch < 3; ++ch)
                out[3 * k + ch] = static_cast<BYTE>(sum[ch] / n);
        }
    }
    return 1;
}

namespace {

// Lays tiles over the normalised destination; draw(tile part, source part, mirrorX, mirrorY).
template <typename DrawTile>
int LayTiles(int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
             double scaleX, double scaleY, DrawTile draw)
{
    // A result of 0 means no tiles were laid, and DrawMaskedOrTiled or its caller then draws the
    // picture as a single stretch.
    if (scaleX == 0 || scaleY == 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return 0;
    // The sign of a scale is ignored, since mirroring comes from the signs of width and height. A
    // tile truncated to 0 pixels is refused below, as the tile size is a divisor further on.
    const int64_t tileW = static_cast<int64_t>(std::trunc(sourceWidth * std::abs(scaleX)));
    const int64_t tileH = static_cast<int64_t>(std::trunc(sourceHeight * std::abs(scaleY)));
    if (tileW <= 0 || tileH <= 0)
        return 0;
    const RECT dest = Normalised(RECT{x, y, x + width, y + height});
    const bool mirrorX = width < 0, mirrorY = height < 0;
    const int64_t w = dest.right - dest.left, h = dest.bottom - dest.top;
    // Rounded up, so that a cut tile covers the rest: a width of 120 with tiles of 50 needs (120 +
    // 49) / 50 = 3.
    const int64_t across = (w + tileW - 1) / tileW, down = (h + tileH - 1) / tileH;
    for (int64_t j = 0; j < down; ++j)
        for (int64_t i = 0; i < across; ++i) {
            const int64_t tl = dest.left + i * tileW, tt = dest.top + j * tileH;
            const int64_t vw = std::min<int64_t>(tileW, dest.right - tl), vh = std::min<int64_t>(tileH, dest.bottom - tt);
            const RECT part = {static_cast<LONG>(tl), static_cast<LONG>(tt), static_cast<LONG>(tl + vw),
                               static_cast<LONG>(tt + vh)};
            // A cut tile takes the same share of the source and so keeps the scale: 20 of 50
            // pixels from a source 100 wide take 40 columns. At least one column stays, because
            // StretchPictureVisible refuses a source width of 0.
            const int sw = std::max<int>(1, static_cast<int>(vw * sourceWidth / tileW));
            const int sh = std::max<int>(1, static_cast<int>(vh * sourceHeight / tileH));
            draw(part, RECT{sourceX, sourceY, sourceX + sw, sourceY + sh}, mirrorX, mirrorY);
        }
    return 1;
}

}  // namespace

int DrawPictureTiles(KVDibPalette* /*self*/, HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                     int sourceWidth, int sourceHeight, const BYTE* picture, DWORD rop, double scaleX,
                     double scaleY)
{
    return LayTiles(x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, scaleX, scaleY,
                    [&](const RECT& part, const RECT& source, bool mx, bool my) {
                        StretchWhole(dc, part, mx, my, source, picture, rop);
                    });
}

int DrawPictureTilesMasked(KVDibPalette* /*self*/, HDC dc, int x, int y, int width, int height, int sourceX,
                           int sourceY, int sourceWidth, int sourceHeight, const BYTE* picture,
                           const BYTE* mask, double scaleX, double scaleY)
{
    return LayTiles(x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, scaleX, scaleY,
                    [&](const RECT& part, const RECT& source, bool mx, bool my) {
                        // SRCPAINT ORs and SRCAND ANDs, so the order matters. Where the mask is
                        // 0xFF, the destination turns 0xFF and then takes the picture's value.
                        // Where it is 0, the destination survives if the picture holds 0xFF there.
                        // Both calls use one source rectangle, so mask and picture must have the
                        // same pixel size.
                        StretchWhole(dc, part, mx, my, source, mask, SRCPAINT);
                        StretchWhole(dc, part, mx, my, source, picture, SRCAND);
                    });
}

namespace {

// Steps 1-5 shared by both paths: the rectangles, the mirroring, the palette and the masked or
// tiled drawing. Returns true when the drawing is finished; otherwise dest, source and the
// mirror flags are ready for the single stretch or the box filter.
struct PreparedDrawing {
    RECT dest{};
    RECT source{};
    bool mirrorX = false;
    bool mirrorY = false;
};

bool PrepareRects(const BYTE* picture, const RECT* destination, const KVPictureParams* settings,
                  PreparedDrawing& out)
{
    if (!HasFortyByteHeader(picture) || !destination)
        return false;
    const DibInfoHeader h = DibHeader(picture);
    // Starts at (0, 0) with the full size, which the crop arithmetic of ComputePictureRects relies
    // on.
    out.source = RECT{0, 0, h.biWidth, PictureHeight(h)};
    ComputePictureRects(&out.dest, &out.source, nullptr, destination, settings ? &settings->crop : nullptr);
    // An empty source would make DrawPictureScaled divide by 0 when it works out its scales.
    if (IsRectEmpty(&out.source))
        return false;
    // Read from the caller's rectangle, because the edges in out.dest are already sorted.
    out.mirrorX = destination->right < destination->left;
    out.mirrorY = destination->bottom < destination->top;
    return true;
}

// The masked or tiled drawings; true when one of them drew the picture.
bool DrawMaskedOrTiled(KVDibPalette* self, HDC dc, const BYTE* picture, const KVPictureDrawRequest* request,
                       const PreparedDrawing& p)
{
    const KVPictureParams* settings = request ? request->settings : nullptr;
    const bool tiled = settings && settings->tiled;
    const RECT& d = p.dest;
    const int w = d.right - d.left, h = d.bottom - d.top;
    const int x = p.mirrorX ? d.right - 1 : d.left, y = p.mirrorY ? d.bottom - 1 : d.top;
    const int sw = p.source.right - p.source.left, sh = p.source.bottom - p.source.top;
    if (request && request->mask) {
        // If the tiles are refused, control falls through and the masked picture is drawn once
        // over the whole destination.
        if (tiled && DrawPictureTilesMasked(self, dc, x, y, p.mirrorX ? -w : w, p.mirrorY ? -h : h, p.source.left,
                                            p.source.top, sw, sh, picture, request->mask, settings->tileScaleX,
                                            settings->tileScaleY))
            return true;
        StretchWhole(dc, d, p.mirrorX, p.mirrorY, p.source, request->mask, SRCPAINT);
        StretchWhole(dc, d, p.mirrorX, p.mirrorY, p.source, picture, SRCAND);
        return true;
    }
    // False for an untiled picture and for refused tiles, so the caller goes on to its own
    // stretch.
    return tiled && DrawPictureTiles(self, dc, x, y, p.mirrorX ? -w : w, p.mirrorY ? -h : h, p.source.left,
                                     p.source.top, sw, sh, picture, SRCCOPY, settings->tileScaleX,
                                     settings->tileScaleY);
}

// A 24-bit picture shrunk both ways, averaged over the part of the destination the device shows.
void DrawBoxFiltered(HDC dc, const BYTE* picture, const PreparedDrawing& p, double scaleX, double scaleY)
{
    // ShrinkBoxFilter takes the scales from the file's variables and not from its arguments, so
    // this must come first.
    SetBoxFilterScales(scaleX, scaleY);
    const RECT clip = VisibleArea(dc);
    const RECT& d = p.dest;
    const LONG l = std::max(d.left, clip.left), r = std::min(d.right, clip.right);
    const LONG t = std::max(d.top, clip.top), b = std::min(d.bottom, clip.bottom);
    if (l >= r || t >= b)
        return;
    const int visW = r - l, visH = b - t;
    // Finds the source column of the first visible pixel: 30 pixels into the destination at a
    // scale of 0.25 is 30 / 0.25 = 120 columns past the crop's left edge.
    const int srcX = p.source.left + static_cast<int>(std::trunc((l - d.left) / scaleX));
    const int srcY = p.source.top + static_cast<int>(std::trunc((t - d.top) / scaleY));
    const DibInfoHeader h = DibHeader(picture);
    std::vector<BYTE>& buffer = BoxFilterBuffer();
    const uint64_t size = DibStride(visW, 24) * static_cast<uint64_t>(visH);
    if (buffer.size() < size)
        buffer.resize(size);
    // White stays wherever ShrinkBoxFilter finds an empty box. Without this, pixels of an earlier
    // drawing would show there.
    std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size), BYTE{0xFF});
    // The size passed is that of the whole picture, not of the crop, because the row stride and
    // the bottom-up row positions depend on it.
    if (!ShrinkBoxFilter(DibRows(picture), srcX, srcY, h.biWidth, PictureHeight(h), buffer.data(), visW, visH, 3))
        return;
    DrawRowsOneToOne(dc, l, t, visW, visH, buffer.data(), SRCCOPY, true);
}

// Keeps the palette for the picture's depth selected while it lives, so it has to be declared
// before the drawing calls of its function.
class PaletteScope {
public:
    PaletteScope(KVDibPalette* self, HDC dc, int bits) : m_dc(dc)
    {
        // Without a palette nothing is selected, m_old stays null and the destructor leaves the
        // context alone.
        if (HPALETTE palette = GetPalette(self, bits)) {
            m_old = SelectPalette(dc, palette, FALSE);
            RealizePalette(dc);
        }
    }
    ~PaletteScope()
    {
        if (m_old)
            SelectPalette(m_dc, m_old, FALSE);
    }
    // A copy would select the old palette back a second time.
    PaletteScope(const PaletteScope&) = delete;
    PaletteScope& operator=(const PaletteScope&) = delete;

private:
    HDC m_dc;
    HPALETTE m_old = nullptr;
};

}  // namespace

int DrawPictureScaled(KVDibPalette* self, CDC* dc, const BYTE* picture, RECT* destination, const RECT* /*clip*/,
                      KVPictureDrawRequest* request)
{
    PreparedDrawing p;
    if (!dc || !dc->GetSafeHdc() || !PrepareRects(picture, destination, request ? request->settings : nullptr, p))
        return 0;
    HDC hdc = dc->GetSafeHdc();
    const DibInfoHeader h = DibHeader(picture);
    PaletteScope palette(self, hdc, h.biBitCount);
    if (DrawMaskedOrTiled(self, hdc, picture, request, p))
        return 1;
    const KVPictureParams* settings = request ? request->settings : nullptr;
    const double scaleX = static_cast<double>(p.dest.right - p.dest.left) / (p.source.right - p.source.left);
    const double scaleY = static_cast<double>(p.dest.bottom - p.dest.top) / (p.source.bottom - p.source.top);
    // The destination's edges are sorted, so the scales are not negative. An empty destination
    // gives 0, fails this test and ends in StretchPictureVisible, which draws nothing.
    const bool shrunk = scaleX > 0 && scaleX < 1 && scaleY > 0 && scaleY < 1;
    // The box filter cannot mirror and is fed three-byte pixels, so other cases take the sampled
    // stretch. 400 x 300 drawn at 100 x 150 has scales 0.25 and 0.5 and is averaged; at 100 x 300
    // the second scale is 1 and it is stretched.
    if ((settings && settings->outline) || h.biBitCount != 24 || !shrunk || p.mirrorX || p.mirrorY)
        StretchWhole(hdc, p.dest, p.mirrorX, p.mirrorY, p.source, picture, SRCCOPY);
    else
        DrawBoxFiltered(hdc, picture, p, scaleX, scaleY);
    return 1;
}

// Differs from DrawPictureScaled in the last step: it samples in a single stretch and does not
// average when shrinking.
int DrawPicturePlain(KVDibPalette* self, CDC* dc, const BYTE* picture, RECT* destination, const RECT* /*clip*/,
                     KVPictureDrawRequest* request)
{
    PreparedDrawing p;
    if (!dc || !dc->GetSafeHdc() || !PrepareRects(picture, destination, request ? request->settings : nullptr, p))
        return 0;
    HDC hdc = dc->GetSafeHdc();
    PaletteScope palette(self, hdc, DibHeader(picture).biBitCount);
    if (!DrawMaskedOrTiled(self, hdc, picture, request, p))
        StretchWhole(hdc, p.dest, p.mirrorX, p.mirrorY, p.source, picture, SRCCOPY);
    return 1;
}

int DrawPicturePlainRequest(KVDibPalette* self, KVPictureDrawRequest* request)
{
    // The picture is not tested here, as PrepareRects turns a null one away and the result is 0.
    if (!request || !request->dc || !request->destination)
        return 0;
    const int saved = request->dc->SaveDC();
    RECT destination = *request->destination;
    const int result = DrawPicturePlain(self, request->dc, request->picture, &destination, request->clip, request);
    request->dc->RestoreDC(saved);
    return result;
}

int DrawPictureRequest(KVDibPalette* self, KVPictureDrawRequest* request)
{
    if (!request || !request->picture || !request->dc || !request->destination)
        return 0;
    // Settings without kPictureFullPath take the plain path. A request with no settings takes the
    // full one.
    if (request->settings && !(request->settings->drawFlags & kPictureFullPath))
        return DrawPicturePlainRequest(self, request);
    const int saved = request->dc->SaveDC();
    RECT destination = *request->destination;
    const int result = DrawPictureScaled(self, request->dc, request->picture, &destination, request->clip, request);
    request->dc->RestoreDC(saved);
    return result;
}

// Corners 0 to 1 are the picture's top edge and 1 to 2 its right edge. The result has the working
// picture's pixel size, not that of the corners' bounding box, and the caller frees it with
// LocalFree. Depths other than 1 and 24 bits give null.
PackedDib BuildTransformedDib(KVDibPalette* /*self*/, const BYTE* picture, const POINT* corners, COLORREF background)
{
    DibAccess d;
    if (!corners || !OpenDib(picture, d) || (d.bits != 24 && d.bits != 1))
        return nullptr;
    LONG left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, corners[i].x);
        right = std::max(right, corners[i].x);
        top = std::min(top, corners[i].y);
        bottom = std::max(bottom, corners[i].y);
    }
    const LONG boxW = right - left, boxH = bottom - top;
    if (boxW <= 0 || boxH <= 0)
        return nullptr;
    auto length = [](POINT a, POINT b) {
        return static_cast<LONG>(std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y));
    };
    const LONG topEdge = length(corners[0], corners[1]), rightEdge = length(corners[1], corners[2]);
    LONG workW = static_cast<LONG>(d.width), workH = static_cast<LONG>(d.height);
    // Enlarges the picture by as much as the bounding box exceeds the edge, so that slanting costs
    // little detail: an edge of 100 in a box of 141 turns 100 columns into 141. The maximum keeps
    // it from shrinking, and a zero edge is no divisor.
    if (topEdge > 0)
        workW = std::max(workW, MulDiv(workW, boxW, topEdge));
    if (rightEdge > 0)
        workH = std::max(workH, MulDiv(workH, boxH, rightEdge));
    PackedDib resized = (workW != d.width || workH != d.height) ? ResizeDib(picture, workW, workH, kResizeSmooth)
                                                                : nullptr;
    // If resizing fails, the picture is mapped at its own size.
    const BYTE* working = resized ? resized : picture;
    DibAccess w;
    if (!OpenDib(working, w)) {
        if (resized)
            LocalFree(resized);
        return nullptr;
    }
    POINT mapped[4];
    // Moves the corners into the box and scales them to working pixels: 100 into a box 200 wide
    // becomes 150 in a picture 300 wide.
    for (int i = 0; i < 4; ++i)
        mapped[i] = POINT{MulDiv(corners[i].x - left, static_cast<LONG>(w.width), boxW),
                          MulDiv(corners[i].y - top, static_cast<LONG>(w.height), boxH)};
    DibInfoHeader header = w.header;
    header.biSizeImage = 0;
    PackedDib out = AllocateDib(header, w.colours);
    if (out) {
        if (w.colours)
            std::memcpy(DibColorTable(out), w.table, 4 * static_cast<size_t>(w.colours));
        MapDibToParallelogram(working, out, mapped, background);
    }
    if (resized)
        LocalFree(resized);
    return out;
}

// Returns a changed copy that the caller frees with LocalFree, or null when no effect is set or
// memory runs out. The picture itself is not written to. It must be the start of a LocalAlloc
// block, since LocalSize gives the length to copy.
PackedDib ApplyPictureEffects(KVDibPalette* self, const BYTE* picture, KVPictureParams* s)
{
    if (!picture || !s)
        return nullptr;
    if (!s->brightness && !s->contrast && !s->extraTone && !s->edgeEffect && !s->invert && !s->colorMode &&
        !s->transformed && !s->washOut && !s->stipple)
        return nullptr;
    const int bits = DibHeader(picture).biBitCount;
    // The least depth for each colour mode, with entry 0 unused: mode 4 asks for 5 bits, so a
    // 4-bit picture skips it and an 8-bit one takes it.
    static constexpr int kLeastBits[9] = {0, 2, 2, 2, 5, 5, 4, 9, 9};
    PackedDib result = nullptr;
    if (s->colorMode >= 1 && s->colorMode <= 8 && bits >= kLeastBits[s->colorMode])
        result = ApplyColorMode(picture, s->colorMode);
    if (s->contrast || s->extraTone || s->edgeEffect || s->stipple || s->washOut) {
        // The converted picture replaces the earlier step's result, which is freed first. If the
        // conversion fails, that result stays in use.
        if (PackedDib trueColour = ConvertDibToTrueColor(result ? result : picture)) {
            if (result)
                LocalFree(result);
            result = trueColour;
        }
    }
    // The steps below change pixels in place, so they need a copy even when no step so far has
    // made one.
    if (!result) {
        const size_t size = LocalSize(const_cast<BYTE*>(picture));
        result = static_cast<PackedDib>(LocalAlloc(LMEM_FIXED, size));
        if (!result)
            return nullptr;
        std::memcpy(result, picture, size);
    }
    // Comes before the softening, which then works on the mapped picture. If the mapping fails,
    // the unmapped one goes on.
    if (s->transformed)
        if (PackedDib mapped = BuildTransformedDib(self, result, s->corners, 0xFFFFFF)) {
            LocalFree(result);
            result = mapped;
        }
    if (s->edgeEffect)
        SoftenDibEdges(result, s->edgeEffect, s->outline != nullptr);
    if (s->invert)
        InvertDibPixels(self, result);
    if (s->brightness || s->contrast)
        AdjustDibBrightnessContrast(result, s->brightness, s->contrast);
    if (s->washOut)
        WashOutDib(result);
    return result;
}

PackedDib BuildPictureMask(KVDibPalette* /*self*/, BYTE* picture, KVPictureParams* settings)
{
    if (!HasFortyByteHeader(picture) || !settings)
        return nullptr;
    KVPictureOutline* outline = settings->outline;
    // Rewrites the caller's outline points in place, from destination coordinates to picture
    // pixels. outlineMapped stops a second call from mapping them again.
    if (outline && outline->points && !settings->outlineMapped) {
        const DibInfoHeader h = DibHeader(picture);
        const RECT& d = settings->destination;
        const LONG dw = d.right - d.left, dh = d.bottom - d.top;
        int total = 0;
        if (outline->pointCounts)
            for (int i = 0; i < outline->polygonCount; ++i)
                total += std::max(0, outline->pointCounts[i]);
        else
            total = outline->polygonCount;
        for (int i = 0; i < total && dw && dh; ++i) {
            POINT& p = outline->points[i];
            // With d.left = 100, a destination 200 wide and a picture 400 wide, x = 150 becomes 50
            // * 400 / 200 = 100.
            p = POINT{MulDiv(p.x - d.left, h.biWidth, dw), MulDiv(p.y - d.top, PictureHeight(h), dh)};
        }
        settings->outlineMapped = 1;
    }
    return CreateTransparencyMask(picture, settings->transparentColor, settings->stipple,
                                  static_cast<BYTE>(ToleranceOf(settings)));
}

// Returns the changed picture, or null when the original can be drawn as it is. The caller frees
// both the result and the mask with LocalFree.
PackedDib DerivePicture(KVDibPalette* self, const BYTE* picture, KVPictureParams* settings, PackedDib* mask)
{
    // Cleared first, so the caller finds null on each path that makes no mask.
    if (mask)
        *mask = nullptr;
    PackedDib changed = ApplyPictureEffects(self, picture, settings);
    // A transparentColor of all one bits means none, so without stipple no mask is needed.
    if (!picture || !settings || (!settings->stipple && settings->transparentColor == static_cast<DWORD>(-1)))
        return changed;
    const BYTE* base = changed ? changed : picture;
    if (DibHeader(base).biBitCount != 24) {
        if (PackedDib trueColour = ConvertDibTo24Bit(self, base)) {
            if (changed)
                LocalFree(changed);
            changed = trueColour;
        }
    } else if (!changed) {
        const size_t size = LocalSize(const_cast<BYTE*>(picture));
        changed = static_cast<PackedDib>(LocalAlloc(LMEM_FIXED, size));
        if (changed)
            std::memcpy(changed, picture, size);
    }
    // Tested again because the conversion or the copy may have failed; the picture is then
    // returned without a mask.
    if (changed && mask && DibHeader(changed).biBitCount == 24)
        *mask = BuildPictureMask(self, changed, settings);
    return changed;
}
