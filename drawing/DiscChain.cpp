#include "drawing/DiscChain.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "drawing/KeptDiscUnions.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"

namespace {
// Discs wider than this, centres farther out than this and unions larger than this are drawn disc
// by disc: the stamp would cost more than it saves, or the device would clamp the coordinates.
constexpr LONG kMaxStampExtent = 256;
constexpr LONG kMaxCoordinate = 1 << 24;
constexpr int64_t kMaxUnionPixels = int64_t{1} << 24;

LONG Clamped(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A row of pixels one disc covers, relative to its centre: y, then x from first to last + 1.
struct StampRun {
    LONG dy, x0, x1;
};
using Stamp = std::vector<StampRun>;

// The pixels one disc covers, read back from a scratch bitmap on which the device drew it with a
// rim pen (when present) and a brush (when present) of their own.
Stamp CaptureStamp(LONG lead, LONG trail, bool rim, bool fill)
{
    const LONG margin = 2;
    const LONG size = lead + trail + 2 * margin + 1;
    const LONG c = lead + margin;  // the centre on the scratch bitmap
    Stamp stamp;
    HDC scratch = CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldBitmap = SelectObject(scratch, bitmap);
    PatBlt(scratch, 0, 0, size, size, BLACKNESS);
    HPEN pen = rim ? CreatePen(PS_SOLID, 1, RGB(255, 255, 255)) : nullptr;
    HGDIOBJ oldPen = SelectObject(scratch, rim ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(scratch, GetStockObject(fill ? WHITE_BRUSH : NULL_BRUSH));
    Ellipse(scratch, c - lead, c - lead, c + trail, c + trail);
    for (LONG y = 0; y < size; ++y)
        for (LONG x = 0; x < size;) {
            if ((GetPixel(scratch, x, y) & 0xFFFFFF) == 0) {
                ++x;
                continue;
            }
            const LONG start = x;
            while (x < size && (GetPixel(scratch, x, y) & 0xFFFFFF) != 0)
                ++x;
            stamp.push_back({y - c, start - c, x - c});
        }
    SelectObject(scratch, oldBrush);
    SelectObject(scratch, oldPen);
    if (pen)
        DeleteObject(pen);
    SelectObject(scratch, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(scratch);
    return stamp;
}

const Stamp& StampFor(LONG lead, LONG trail, bool rim, bool fill)
{
    thread_local std::map<std::tuple<LONG, LONG, bool, bool>, Stamp> cache;
    const auto key = std::make_tuple(lead, trail, rim, fill);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, CaptureStamp(lead, trail, rim, fill)).first;
    return it->second;
}

// Whether the union of the discs, painted once with the brush, gives what the discs painted one
// by one give; rim and fill tell what one disc is made of.
bool CanStamp(HDC dc, bool* rim, bool* fill)
{
    if (GetROP2(dc) != R2_COPYPEN)
        return false;
    LOGPEN pen;
    LOGBRUSH brush;
    HGDIOBJ penObject = GetCurrentObject(dc, OBJ_PEN);
    HGDIOBJ brushObject = GetCurrentObject(dc, OBJ_BRUSH);
    if (!penObject || !brushObject || !GetObject(penObject, sizeof pen, &pen) ||
        !GetObject(brushObject, sizeof brush, &brush))
        return false;
    *fill = brush.lbStyle != BS_NULL;
    *rim = pen.lopnStyle != PS_NULL;
    if (!*fill)
        return !*rim;  // nothing is painted at all
    if (brush.lbStyle != BS_SOLID && brush.lbStyle != BS_HATCHED && brush.lbStyle != BS_PATTERN)
        return false;
    // The rim is painted by the pen: only a plain one-pixel pen of the brush's own colour.
    return !*rim || (pen.lopnStyle == PS_SOLID && pen.lopnWidth.x <= 1 && brush.lbStyle == BS_SOLID &&
                     brush.lbColor == pen.lopnColor);
}
// The union of the discs stamped at the centres, as rectangles of covered pixels: runs of a row
// that continue a run of the same extent in the row above grow its rectangle. (minX, minY) is
// the corner of the centres' box, width and height the extent of the discs' reach.
std::vector<CoveredRect> CoverUnion(const Stamp& stamp, const std::vector<POINT>& centres, LONG lead, LONG minX,
                                  LONG minY, int64_t width, int64_t height)
{
    // The union on a grid whose origin is the top-left of the discs' reach.
    const LONG originX = minX - lead - 1, originY = minY - lead - 1;
    const size_t w = static_cast<size_t>(width) + 2, h = static_cast<size_t>(height) + 2;
    std::vector<unsigned char> covered(w * h, 0);
    for (const POINT& p : centres)
        for (const StampRun& run : stamp) {
            unsigned char* row = covered.data() + static_cast<size_t>(p.y + run.dy - originY) * w;
            std::fill(row + (p.x + run.x0 - originX), row + (p.x + run.x1 - originX), 1);
        }
    std::vector<CoveredRect> rects;
    struct Open {
        size_t x0, x1, top;
    };
    std::vector<Open> open, next;
    auto flush = [&](const Open& r, size_t bottom) {
        rects.push_back({originX + static_cast<LONG>(r.x0), originY + static_cast<LONG>(r.top),
                         static_cast<LONG>(r.x1 - r.x0), static_cast<LONG>(bottom - r.top)});
    };
    for (size_t y = 0; y <= h; ++y) {
        next.clear();
        if (y < h) {
            const unsigned char* row = covered.data() + y * w;
            for (size_t x = 0; x < w;) {
                // Most of the union's box is empty: eight empty pixels are passed at once.
                uint64_t eight = 0;
                if (x + 8 <= w && (std::memcpy(&eight, row + x, 8), eight == 0)) {
                    x += 8;
                    continue;
                }
                if (!row[x]) {
                    ++x;
                    continue;
                }
                const size_t start = x;
                while (x < w && row[x])
                    ++x;
                auto same = std::find_if(open.begin(), open.end(),
                                         [&](const Open& r) { return r.x0 == start && r.x1 == x; });
                if (same != open.end()) {
                    next.push_back(*same);
                    open.erase(same);
                } else {
                    next.push_back({start, x, y});
                }
            }
        }
        for (const Open& r : open)
            flush(r, y);
        open.swap(next);
    }
    return rects;
}
}  // namespace

void KVDiscChain::PaintEach(CDC* dc) const
{
    // Discs wider than the stamp takes, under a plain copy: a disc whose centre lies within
    // 2 * sqrt(radius) of the last one drawn adds at most half a pixel at the edge of their
    // union, so it is left out. Such a stroke would otherwise cost one large Ellipse per pixel
    // step (a minute for one damaged shape).
    const int64_t radius = (int64_t{m_lead} + m_trail) / 2;
    const bool thin = 2 * radius > kMaxStampExtent && GetROP2(dc->GetSafeHdc()) == R2_COPYPEN;
    const POINT* last = nullptr;
    for (size_t i = 0; i < m_centres.size(); ++i) {
        const POINT& p = m_centres[i];
        if (thin && last && i + 1 < m_centres.size()) {
            const int64_t dx = int64_t{p.x} - last->x, dy = int64_t{p.y} - last->y;
            if (dx * dx + dy * dy < 4 * radius)
                continue;
        }
        // A pen as wide as a file can give puts the disc's edges past the coordinate range.
        dc->Ellipse(Clamped(int64_t{p.x} - m_lead), Clamped(int64_t{p.y} - m_lead), Clamped(int64_t{p.x} + m_trail),
                    Clamped(int64_t{p.y} + m_trail));
        last = &p;
    }
}

void KVDiscChain::Add(POINT centre)
{
    if (!m_reach.Meets(centre, centre))
        return;
    // The last centre kept was drawn if it was the last; now that another follows, it is drawn
    // only when far enough from the one drawn before it, as PaintEach decides, and when the two
    // do not both cover the whole clip box (the second would paint what the first painted).
    if (m_apart > 0 && m_centres.size() >= 2) {
        const POINT& drawn = m_centres[m_centres.size() - 2];
        POINT& last = m_centres.back();
        const int64_t dx = int64_t{last.x} - drawn.x, dy = int64_t{last.y} - drawn.y;
        if (dx * dx + dy * dy < m_apart || (CoversClipBox(drawn) && CoversClipBox(last))) {
            last = centre;
            return;
        }
    }
    m_centres.push_back(centre);
}

bool KVDiscChain::CoversClipBox(POINT centre) const
{
    const double shift = (double(m_trail) - m_lead) / 2;
    return m_reach.InsideCircle(centre.x + shift, centre.y + shift, (double(m_lead) + m_trail) / 2);
}

void KVDiscChain::KeepWithin(CDC* dc)
{
    m_reach.Bound(dc, int64_t{std::abs(m_lead)} + std::abs(m_trail));
    const int64_t radius = (int64_t{m_lead} + m_trail) / 2;
    if (dc && dc->GetSafeHdc() && 2 * radius > kMaxStampExtent && GetROP2(dc->GetSafeHdc()) == R2_COPYPEN) {
        m_apart = 4 * radius;
        // Steps of sqrt(radius) / 8 move the union's edge between two discs drawn by about a tenth
        // of a pixel more than pixel steps do.
        m_step = std::max<LONG>(1, static_cast<LONG>(std::sqrt(static_cast<double>(radius)) / 8));
    }
}

void KVDiscChain::DropInvisible(CDC* dc)
{
    KeepWithin(dc);
    if (m_reach.IsBounded())
        std::erase_if(m_centres, [&](const POINT& p) { return !m_reach.Meets(p, p); });
}

void KVDiscChain::Paint(CDC* dc)
{
    if (!dc || m_centres.empty())
        return;
    bool rim = false, fill = false;
    DropInvisible(dc);
    if (m_centres.empty())
        return;
    const HDC hdc = dc->GetSafeHdc();
    LONG minX = m_centres[0].x, maxX = minX, minY = m_centres[0].y, maxY = minY;
    for (const POINT& p : m_centres) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const bool inRange = std::abs(minX) < kMaxCoordinate && std::abs(maxX) < kMaxCoordinate &&
                         std::abs(minY) < kMaxCoordinate && std::abs(maxY) < kMaxCoordinate;
    const bool small = m_lead >= 0 && m_trail >= 0 && int64_t{m_lead} + m_trail <= kMaxStampExtent;
    const int64_t width = int64_t{maxX} - minX + m_lead + m_trail + 1;
    const int64_t height = int64_t{maxY} - minY + m_lead + m_trail + 1;
    if (!inRange || !small || width * height > kMaxUnionPixels || !CanStamp(hdc, &rim, &fill)) {
        PaintEach(dc);
        m_centres.clear();
        return;
    }
    if (!fill) {
        m_centres.clear();
        return;
    }
    const Stamp& stamp = StampFor(m_lead, m_trail, rim, fill);
    const LONG lead = m_lead;
    const std::vector<CoveredRect>& rects =
        ThreadKeptDiscUnions().Get({m_lead, m_trail, rim, fill, &m_centres}, [&] {
            return CoverUnion(stamp, m_centres, lead, minX, minY, width, height);
        });
    for (const CoveredRect& r : rects)
        PatBlt(hdc, r.x, r.y, r.width, r.height, PATCOPY);
    m_centres.clear();
}
