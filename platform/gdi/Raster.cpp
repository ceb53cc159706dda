// Pixel work shared by the drawing calls: raster operations, brush patterns, coverage masks and
// their composition through the clip region, and the one-pixel line of the GDI rules.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>
#include <cstdlib>

#include <QPainter>

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/KeptMasks.h"

namespace gdi {

QRgb ApplyRop2(int rop2, QRgb pen, QRgb dst)
{
    // The low four bits of (rop2 - 1) are the truth table over (pen, destination).
    const uint32_t table = static_cast<uint32_t>(rop2 - 1) & 0xF;
    const uint32_t p = pen, d = dst;
    uint32_t r = 0;
    for (int i = 0; i < 4; ++i)
        if (table & (1u << i))
            r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
    return 0xFF000000u | (r & 0xFFFFFFu);
}

QRgb ApplyRop3(DWORD rop, QRgb pat, QRgb src, QRgb dst)
{
    // Bits 16-23 are the truth table over (pattern, source, destination).
    const uint32_t table = (rop >> 16) & 0xFF;
    switch (table) {
    case 0xCC: return 0xFF000000u | src;
    case 0xF0: return 0xFF000000u | pat;
    case 0x00: return 0xFF000000u;
    case 0xFF: return 0xFFFFFFFFu;
    default: break;
    }
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (table & (1u << i))
            r |= ((i & 4) ? pat : ~pat) & ((i & 2) ? src : ~src) & ((i & 1) ? dst : ~dst);
    return 0xFF000000u | (r & 0xFFFFFFu);
}

bool RopUsesSource(DWORD rop)
{
    uint32_t t = (rop >> 16) & 0xFF;
    return ((t >> 2) & 0x33) != (t & 0x33);
}
bool RopUsesPattern(DWORD rop)
{
    uint32_t t = (rop >> 16) & 0xFF;
    return ((t >> 4) & 0x0F) != (t & 0x0F);
}

QRgb SnapMono(QRgb c)
{
    return qGray(c) >= 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
}

namespace {
int Mod(int a, int m)
{
    int r = a % m;
    return r < 0 ? r + m : r;
}
}  // namespace

std::optional<QRgb> BrushPixel(DCObj* dc, const BrushObj* b, int x, int y)
{
    switch (b->style) {
    case BS_SOLID:
        return ColorRefToRgb(b->color);
    case BS_HATCHED: {
        int px = Mod(x - dc->st.brushOrg.x, 8), py = Mod(y - dc->st.brushOrg.y, 8);
        if (b->hatchBits[py] & (0x80 >> px))
            return ColorRefToRgb(b->color);
        if (dc->st.bkMode == OPAQUE)
            return ColorRefToRgb(dc->st.bkColor);
        return std::nullopt;
    }
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT: {
        const QImage& pat = b->pattern;
        int px = Mod(x - dc->st.brushOrg.x, pat.width());
        int py = Mod(y - dc->st.brushOrg.y, pat.height());
        QRgb c = pat.pixel(px, py);
        if (b->monoPattern)
            return ColorRefToRgb((c & 0xFFFFFF) ? dc->st.bkColor : dc->st.textColor);
        return c | 0xFF000000u;
    }
    default:
        return std::nullopt;
    }
}

Mask::Mask(const QRect& r) : bounds(r) {}

QImage& Mask::Pixels()
{
    runs.reset();  // whatever draws next changes them
    if (image.isNull()) {
        image = QImage(bounds.size().expandedTo(QSize(1, 1)), QImage::Format_Grayscale8);
        image.fill(0);
    }
    if (!m_writable) {
        m_writable = image.bits();  // a copy of its own, when the pixels were kept ones
        m_stride = image.bytesPerLine();
    }
    return image;
}

void Mask::Set(int x, int y, uchar v)
{
    int mx = x - bounds.x(), my = y - bounds.y();
    if (mx < 0 || my < 0 || mx >= std::max(bounds.width(), 1) || my >= std::max(bounds.height(), 1))
        return;
    if (!m_writable)
        Pixels();
    m_writable[my * m_stride + mx] = v;
}

namespace {
// Calls each(y, x0, x1, value) for the covered runs of a mask with runs, cut to r (device pixels
// within the mask's bounds), x1 one past the last pixel.
template <typename Each>
void ForRunsWithin(const Mask& mask, const QRect& r, Each each)
{
    const MaskRuns& runs = *mask.runs;
    const int left = mask.bounds.x(), top = mask.bounds.y();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const size_t row = static_cast<size_t>(y - top);
        if (row + 1 >= runs.rowStart.size())
            break;
        for (int i = runs.rowStart[row]; i < runs.rowStart[row + 1]; ++i) {
            const MaskRuns::Run& run = runs.runs[static_cast<size_t>(i)];
            const int x0 = std::max(left + run.x0, r.left()), x1 = std::min(left + run.x1, r.right() + 1);
            if (x0 < x1)
                each(y, x0, x1, run.value);
        }
    }
}

template <typename ColourAt>
void Composite(DCObj* dc, const Mask& mask, int rop2, ColourAt colourAt)
{
    if (rop2 == R2_NOP || mask.image.isNull())
        return;  // a mask never drawn on covers nothing
    QImage* img = TargetImage(dc);
    const bool mono = TargetIsMono(dc);
    auto put = [&](QRgb* line, int x, int y, uchar v) {
        std::optional<QRgb> c = colourAt(x, y, v);
        if (!c)
            return;
        QRgb src = mono ? SnapMono(*c) : *c;
        line[x] = rop2 == R2_COPYPEN ? 0xFF000000u | src : ApplyRop2(rop2, src, line[x]);
    };
    if (mask.runs) {
        ForDrawableRects(dc, img, mask.bounds, [&](const QRect& r) {
            ForRunsWithin(mask, r, [&](int y, int x0, int x1, uchar v) {
                auto* line = reinterpret_cast<QRgb*>(img->scanLine(y));
                for (int x = x0; x < x1; ++x)
                    put(line, x, y, v);
            });
        });
        return;
    }
    ForDrawableRects(dc, img, mask.bounds, [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const uchar* m = mask.image.constScanLine(y - mask.bounds.y()) - mask.bounds.x();
            auto* line = reinterpret_cast<QRgb*>(img->scanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) {
                // The mask of an outline is mostly empty: eight empty pixels are passed at once.
                uint64_t eight = 0;
                while (x + 8 <= r.right() + 1 && (std::memcpy(&eight, m + x, 8), eight == 0))
                    x += 8;
                if (x > r.right())
                    break;
                if (const uchar v = m[x])
                    put(line, x, y, v);
            }
        }
    });
}

// A mask whose covered pixels take one colour (kMaskFore) or another (the gaps of a styled pen),
// whatever lies under them: a pen, or a solid brush.
void CompositeTwoColours(DCObj* dc, const Mask& mask, QRgb fore, std::optional<QRgb> gap)
{
    const int rop2 = dc->st.rop2;
    if (rop2 != R2_COPYPEN) {
        Composite(dc, mask, rop2, [&](int, int, uchar v) -> std::optional<QRgb> {
            return v == kMaskFore ? fore : gap;
        });
        return;
    }
    if (mask.image.isNull())
        return;
    // A copy writes each covered pixel with its colour, made opaque (and snapped to black or
    // white on a mono target) once for all.
    const bool mono = TargetIsMono(dc);
    const QRgb a = 0xFF000000u | (mono ? SnapMono(fore) : fore);
    const QRgb b = gap ? 0xFF000000u | (mono ? SnapMono(*gap) : *gap) : 0;
    const bool gapPaints = gap.has_value();
    QImage* img = TargetImage(dc);
    uchar* bits = img->bits();
    const qsizetype stride = img->bytesPerLine();
    if (mask.runs) {
        ForDrawableRects(dc, img, mask.bounds, [&](const QRect& r) {
            ForRunsWithin(mask, r, [&](int y, int x0, int x1, uchar v) {
                auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
                if (v == kMaskFore)
                    std::fill(line + x0, line + x1, a);
                else if (gapPaints)
                    std::fill(line + x0, line + x1, b);
            });
        });
        return;
    }
    const uchar* maskBits = mask.image.constBits();
    const qsizetype maskStride = mask.image.bytesPerLine();
    ForDrawableRects(dc, img, mask.bounds, [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const uchar* m = maskBits + (y - mask.bounds.y()) * maskStride - mask.bounds.x();
            auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
            for (int x = r.left(); x <= r.right(); ++x) {
                // Eight empty pixels are passed at once, eight covered ones written at once.
                for (uint64_t eight = 0; x + 8 <= r.right() + 1; x += 8) {
                    std::memcpy(&eight, m + x, 8);
                    if (eight == ~uint64_t(0))
                        std::fill(line + x, line + x + 8, a);
                    else if (eight != 0)
                        break;
                }
                if (x > r.right())
                    break;
                const uchar v = m[x];
                if (v == kMaskFore)
                    line[x] = a;
                else if (v && gapPaints)
                    line[x] = b;
            }
        }
    });
}
}  // namespace

void CompositePen(DCObj* dc, const Mask& mask, const PenObj* pen)
{
    const QRgb fore = ColorRefToRgb(pen->pen.lopnColor);
    std::optional<QRgb> gap;
    if (dc->st.bkMode == OPAQUE)
        gap = ColorRefToRgb(dc->st.bkColor);
    CompositeTwoColours(dc, mask, fore, gap);
}

void CompositeBrush(DCObj* dc, const Mask& mask, const BrushObj* brush)
{
    if (brush->style == BS_SOLID) {
        const QRgb solid = ColorRefToRgb(brush->color);
        CompositeTwoColours(dc, mask, solid, solid);
        return;
    }
    Composite(dc, mask, dc->st.rop2,
              [&](int x, int y, uchar) { return BrushPixel(dc, brush, x, y); });
}

void CompositeBrushRect(DCObj* dc, const QRect& r, const BrushObj* brush)
{
    const int rop2 = dc->st.rop2;
    if (rop2 == R2_NOP || r.isEmpty())
        return;
    QImage* img = TargetImage(dc);
    const bool mono = TargetIsMono(dc);
    // A solid brush copied onto the pixels is one colour along every row.
    const bool solidCopy = brush->style == BS_SOLID && rop2 == R2_COPYPEN;
    const QRgb solid = [&] {
        const QRgb c = ColorRefToRgb(brush->color);
        return 0xFF000000u | ((mono ? SnapMono(c) : c) & 0xFFFFFFu);
    }();
    // A pattern or hatch repeats along a row: its colours for one row are found once, a column
    // of the pattern each, and laid along the row.
    const bool tiled = brush->style == BS_HATCHED || ((brush->style == BS_PATTERN || brush->style == BS_DIBPATTERN ||
                                                       brush->style == BS_DIBPATTERNPT) &&
                                                      !brush->pattern.isNull());
    const int period = brush->style == BS_HATCHED ? 8 : tiled ? brush->pattern.width() : 1;
    std::vector<std::optional<QRgb>> row(tiled ? static_cast<size_t>(period) : 0);
    ForDrawableRects(dc, img, r, [&](const QRect& a) {
        for (int y = a.top(); y <= a.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img->scanLine(y));
            if (solidCopy) {
                std::fill(line + a.left(), line + a.right() + 1, solid);
                continue;
            }
            if (tiled) {
                // The row's colours from the rectangle's first column on, so that column x takes
                // entry (x - left) mod period.
                const int count = std::min(period, a.right() - a.left() + 1);
                for (int k = 0; k < count; ++k) {
                    const std::optional<QRgb> c = BrushPixel(dc, brush, a.left() + k, y);
                    row[static_cast<size_t>(k)] = c ? std::optional<QRgb>(mono ? SnapMono(*c) : *c) : std::nullopt;
                }
                int k = 0;
                for (int x = a.left(); x <= a.right(); ++x) {
                    if (const std::optional<QRgb>& c = row[static_cast<size_t>(k)])
                        line[x] = ApplyRop2(rop2, *c, line[x]);
                    if (++k == period)
                        k = 0;
                }
                continue;
            }
            for (int x = a.left(); x <= a.right(); ++x) {
                const std::optional<QRgb> c = BrushPixel(dc, brush, x, y);
                if (c)
                    line[x] = ApplyRop2(rop2, mono ? SnapMono(*c) : *c, line[x]);
            }
        }
    });
}

void FillDeviceRect(DCObj* dc, const QRect& r, const BrushObj* brush, DWORD rop)
{
    if (r.isEmpty())
        return;
    QImage* img = TargetImage(dc);
    const bool mono = TargetIsMono(dc);
    const bool usesPattern = rop == 0 || RopUsesPattern(rop);
    // A raster operation that ignores the destination, over a solid brush or none, writes one
    // colour everywhere: the rows are filled whole (a page's background is millions of pixels).
    const uint32_t table = (rop >> 16) & 0xFF;
    const bool ignoresDestination = rop != 0 && ((table >> 1) & 0x55) == (table & 0x55);
    if (ignoresDestination && (!usesPattern || (brush && brush->style == BS_SOLID))) {
        QRgb pat = 0;
        if (usesPattern) {
            const QRgb c = ColorRefToRgb(brush->color);
            pat = mono ? SnapMono(c) : c;
        }
        const QRgb value = ApplyRop3(rop, pat, 0, 0);
        ForDrawableRects(dc, img, r, [&](const QRect& a) {
            for (int y = a.top(); y <= a.bottom(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(img->scanLine(y));
                std::fill(line + a.left(), line + a.right() + 1, value);
            }
        });
        return;
    }
    ForDrawableRects(dc, img, r, [&](const QRect& a) {
        for (int y = a.top(); y <= a.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img->scanLine(y));
            for (int x = a.left(); x <= a.right(); ++x) {
                QRgb pat = 0;
                if (usesPattern) {
                    if (!brush)
                        continue;
                    std::optional<QRgb> c = BrushPixel(dc, brush, x, y);
                    if (!c)
                        continue;
                    pat = mono ? SnapMono(*c) : *c;
                }
                line[x] = rop == 0 ? ApplyRop2(dc->st.rop2, pat, line[x])
                                   : ApplyRop3(rop, pat, 0, line[x]);
            }
        }
    });
}

// The style pattern of a one-pixel line: on and off runs, in pixels.
namespace {
struct Dashes {
    int runs[6];
    int count;
};
const Dashes* StyleDashes(int style)
{
    static const Dashes dash{{18, 6}, 2}, dot{{3, 3}, 2}, dashDot{{9, 6, 3, 6}, 4},
        dashDotDot{{9, 3, 3, 3, 3, 3}, 6};
    switch (style) {
    case PS_DASH: return &dash;
    case PS_DOT: return &dot;
    case PS_DASHDOT: return &dashDot;
    case PS_DASHDOTDOT: return &dashDotDot;
    default: return nullptr;
    }
}
uchar StyleValue(const Dashes* d, int phase)
{
    if (!d)
        return kMaskFore;
    int total = 0;
    for (int i = 0; i < d->count; ++i)
        total += d->runs[i];
    int p = phase % total;
    for (int i = 0; i < d->count; ++i) {
        if (p < d->runs[i])
            return (i % 2 == 0) ? kMaskFore : kMaskGap;
        p -= d->runs[i];
    }
    return kMaskFore;
}
}  // namespace

void RasterLine(Mask& m, QPoint a, QPoint b, int style, int& phase, bool lastPixel)
{
    const Dashes* dashes = StyleDashes(style);
    ForLinePixels(a, b, lastPixel, [&](int x, int y) { m.Set(x, y, StyleValue(dashes, phase++)); });
}

namespace {
// The calling thread's canvas for masks, with its painter kept open: a page of figures makes a
// mask for each fill and wide stroke, and a painter made for each cost more than most figures.
// A mask is drawn in the canvas's top left corner, clipped to its size, and copied out.
class MaskCanvas {
public:
    ~MaskCanvas()
    {
        if (m_painter.isActive())
            m_painter.end();
    }
    template <typename Draw>
    QImage Render(const QRect& bounds, Draw draw)
    {
        const QSize size = bounds.size().expandedTo(QSize(1, 1));
        // Very large masks are drawn on an image of their own, as the canvas would stay that
        // large.
        if (int64_t(size.width()) * size.height() > kLargestCanvas) {
            QImage pixels(size, QImage::Format_Grayscale8);
            pixels.fill(0);
            QPainter p(&pixels);
            Prepare(p, bounds, size);
            draw(p);
            return pixels;
        }
        Ensure(size);
        for (int y = 0; y < size.height(); ++y)
            std::memset(m_canvas.scanLine(y), 0, static_cast<size_t>(size.width()));
        m_painter.save();
        Prepare(m_painter, bounds, size);
        draw(m_painter);
        m_painter.restore();
        return m_canvas.copy(0, 0, size.width(), size.height());
    }

private:
    static constexpr int64_t kLargestCanvas = int64_t{1} << 22;

    static void Prepare(QPainter& p, const QRect& bounds, const QSize& size)
    {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setClipRect(QRect(QPoint(0, 0), size));
        p.translate(-bounds.x(), -bounds.y());
    }
    void Ensure(const QSize& size)
    {
        if (m_canvas.width() >= size.width() && m_canvas.height() >= size.height())
            return;
        if (m_painter.isActive())
            m_painter.end();
        m_canvas = QImage(std::max(size.width(), m_canvas.width()), std::max(size.height(), m_canvas.height()),
                          QImage::Format_Grayscale8);
        m_painter.begin(&m_canvas);
    }

    QImage m_canvas;
    QPainter m_painter;
};

MaskCanvas& ThreadMaskCanvas()
{
    thread_local MaskCanvas canvas;
    return canvas;
}

QImage FillPixels(const QRect& bounds, const QPainterPath& path)
{
    return ThreadMaskCanvas().Render(bounds, [&](QPainter& p) {
        p.fillPath(path, QColor(kMaskFore, kMaskFore, kMaskFore));
    });
}

QImage StrokePixels(const QRect& bounds, const QPainterPath& path, int width, bool cosmetic)
{
    return ThreadMaskCanvas().Render(bounds, [&](QPainter& p) {
        QPen pen(QColor(kMaskFore, kMaskFore, kMaskFore));
        pen.setCosmetic(cosmetic);
        pen.setWidth(cosmetic ? 1 : width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    });
}

// Both figures are drawn in one colour without blending: their pixels are laid over the mask,
// and a mask not yet drawn on takes them as they are.
void LayOver(Mask& m, const KeptMask& kept)
{
    if (m.image.isNull()) {
        m.image = kept.pixels;  // shared with the kept pixels until something draws on the mask
        m.runs = kept.runs;
        return;
    }
    const QImage& pixels = kept.pixels;
    QImage& to = m.Pixels();
    for (int y = 0; y < to.height(); ++y) {
        const uchar* from = pixels.constScanLine(y);
        uchar* row = to.scanLine(y);
        for (int x = 0; x < to.width(); ++x)
            if (from[x])
                row[x] = from[x];
    }
}
}  // namespace

namespace {
void Known(MaskRecipe& recipe, const KeptFigure* figure)
{
    if (figure) {
        recipe.pathHash = figure->pathHash;
        recipe.figure = figure->serial;
    }
}
}  // namespace

bool MaskWorthKeeping(const QPainterPath& path, const QRect& bounds, int width, const KeptFigure* figure)
{
    MaskRecipe recipe(width ? MaskRecipe::Kind::Stroke : MaskRecipe::Kind::Fill, path, bounds, width, false);
    Known(recipe, figure);
    return ThreadKeptMasks().SeenBefore(recipe);
}

void RasterPathFill(Mask& m, const QPainterPath& path, const KeptFigure* figure)
{
    MaskRecipe recipe(MaskRecipe::Kind::Fill, path, m.bounds, 0, false);
    Known(recipe, figure);
    LayOver(m, ThreadKeptMasks().GetWithRuns(std::move(recipe), [&] { return FillPixels(m.bounds, path); }));
}

void RasterPathStroke(Mask& m, const QPainterPath& path, int width, bool cosmetic, const KeptFigure* figure)
{
    MaskRecipe recipe(MaskRecipe::Kind::Stroke, path, m.bounds, width, cosmetic);
    Known(recipe, figure);
    LayOver(m, ThreadKeptMasks().GetWithRuns(std::move(recipe),
                                             [&] { return StrokePixels(m.bounds, path, width, cosmetic); }));
}

}  // namespace gdi
