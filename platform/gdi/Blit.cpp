// Block transfers: PatBlt, BitBlt, StretchBlt, MaskBlt, TransparentImage and the DIB calls. A
// negative extent mirrors: the pixels run from the given coordinate backwards.
#include <cstring>
#include <vector>
#include <utility>

#include "platform/base/Geometry.h"
#include "platform/gdi/GdiInternal.h"

using namespace gdi;

namespace {

// One axis of a transfer: pixel i (0 <= i < count) lies at start + step * i.
struct Span {
    int start = 0;
    int step = 1;
    int count = 0;
};
Span MakeSpan(int start, int extent)
{
    int64_t e = std::clamp<int64_t>(extent, -kDeviceLimit, kDeviceLimit);
    return e < 0 ? Span{start, -1, static_cast<int>(-e)} : Span{start, 1, static_cast<int>(e)};
}
// The position of pixel i of a span, or nothing when it falls outside the 32-bit range.
std::optional<int> SpanAt(const Span& s, int64_t i)
{
    int64_t v = s.start + s.step * i;
    if (v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(v);
}

// A sampler reads a source pixel already turned into the destination's colours, or nothing
// when the pixel is outside the source or transparent: sample(x, y) -> std::optional<QRgb>.
// Transfer is a template over it, so that the per-pixel call is inlined.
constexpr int64_t kNoColumn = INT64_MIN;

template <typename Sample>
void Transfer(DCObj* dc, Span dx, Span dy, Span sx, Span sy, const Sample& sample, DWORD rop)
{
    if (dx.count <= 0 || dy.count <= 0 || sx.count <= 0 || sy.count <= 0)
        return;
    QImage* img = TargetImage(dc);
    const bool mono = TargetIsMono(dc);
    const bool usesSource = RopUsesSource(rop);
    const bool usesPattern = RopUsesPattern(rop);
    // A plain copy writes the source pixel itself, as ApplyRop3 would.
    const bool plainCopy = ((rop >> 16) & 0xFF) == 0xCC;
    BrushObj* brush = usesPattern ? CurrentBrush(dc) : nullptr;
    QRegion area = DrawableRegion(dc);
    auto lowest = [](const Span& s) {
        return std::min<int64_t>(s.start, s.start + int64_t(s.step) * (s.count - 1));
    };
    const int64_t bx = lowest(dx), by = lowest(dy);
    const QRect bounds = img->rect();
    const int64_t l = std::max<int64_t>(bx, bounds.left()), t = std::max<int64_t>(by, bounds.top());
    const int64_t r = std::min<int64_t>(bx + dx.count, bounds.right() + 1);
    const int64_t b = std::min<int64_t>(by + dy.count, bounds.bottom() + 1);
    if (l >= r || t >= b)
        return;
    area &= QRegion(QRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l),
                          static_cast<int>(b - t)));
    // The source column of every destination column, sampled at the pixel's centre; worked out
    // once instead of for every row.
    std::vector<int64_t> columns;
    if (usesSource) {
        columns.resize(static_cast<size_t>(r - l));
        for (int64_t x = l; x < r; ++x) {
            const int64_t i = (x - dx.start) * int64_t(dx.step);
            const int64_t scol = (2 * i + 1) * sx.count / (2 * int64_t(dx.count));
            const std::optional<int> sxx = SpanAt(sx, scol);
            columns[static_cast<size_t>(x - l)] = sxx ? *sxx : kNoColumn;
        }
    }
    for (const QRect& rect : area) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            int64_t j = (y - dy.start) * int64_t(dy.step);
            int64_t srow = (2 * j + 1) * sy.count / (2 * int64_t(dy.count));
            std::optional<int> syy = SpanAt(sy, srow);
            if (!syy)
                continue;
            auto* line = reinterpret_cast<QRgb*>(img->scanLine(y));
            // A sampler that can copy a whole span of plain colours does so for a plain copy.
            if constexpr (requires { sample.CopySpan(columns.data(), 0, line, 0); }) {
                if (plainCopy && !mono && !usesPattern &&
                    sample.CopySpan(&columns[static_cast<size_t>(rect.left() - l)], *syy, line + rect.left(),
                                    rect.width()))
                    continue;
            }
            for (int x = rect.left(); x <= rect.right(); ++x) {
                QRgb s = 0, p = 0;
                if (usesSource) {
                    const int64_t column = columns[static_cast<size_t>(x - l)];
                    if (column == kNoColumn)
                        continue;
                    std::optional<QRgb> c = sample(static_cast<int>(column), *syy);
                    if (!c)
                        continue;
                    s = *c;
                }
                if (usesPattern) {
                    if (!brush)
                        continue;
                    std::optional<QRgb> c = BrushPixel(dc, brush, x, y);
                    if (!c)
                        continue;
                    p = mono ? SnapMono(*c) : *c;
                }
                QRgb out = plainCopy ? 0xFF000000u | s : ApplyRop3(rop, p, s, line[x]);
                line[x] = mono ? SnapMono(out) : out;
            }
        }
    }
}

// Reads the pixels of a DC's image through the source's own origin. The image is a copy taken
// before the transfer, so that a DC may blit onto itself.
// From a monochrome source, 0 bits take the destination's text colour and 1 bits its
// background colour; into a monochrome destination, the source's background colour becomes 1
// and any other colour 0.
struct ImageSampler {
    QImage copy;
    QPoint origin;
    bool srcMono = false;
    bool dstMono = false;
    QRgb text = 0;
    QRgb bk = 0;
    QRgb srcBk = 0;

    std::optional<QRgb> operator()(int sx, int sy) const
    {
        sx += origin.x();
        sy += origin.y();
        if (sx < 0 || sy < 0 || sx >= copy.width() || sy >= copy.height())
            return std::nullopt;
        const QRgb c = copy.pixel(sx, sy);
        if (srcMono && !dstMono)
            return (c & 0xFFFFFF) ? bk : text;
        if (!srcMono && dstMono)
            return (c & 0xFFFFFF) == srcBk ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        return c;
    }

    // A row of a plain colour copy straight from the scan line; false where the colours need
    // turning (a monochrome side, or a format whose pixels are not stored as they are read).
    bool CopySpan(const int64_t* columns, int y, QRgb* out, int count) const
    {
        if (srcMono || dstMono || (copy.format() != QImage::Format_RGB32 && copy.format() != QImage::Format_ARGB32))
            return false;
        const int64_t row = int64_t(y) + origin.y();
        if (row < 0 || row >= copy.height())
            return true;
        const auto* line = reinterpret_cast<const QRgb*>(copy.constScanLine(static_cast<int>(row)));
        const int64_t width = copy.width();
        if (count > 0 && columns[0] != kNoColumn && columns[count - 1] != kNoColumn &&
            columns[count - 1] - columns[0] == count - 1 && columns[0] + origin.x() >= 0 &&
            columns[count - 1] + origin.x() < width) {
            const QRgb* from = line + columns[0] + origin.x();
            for (int i = 0; i < count; ++i)
                out[i] = 0xFF000000u | from[i];
            return true;
        }
        for (int i = 0; i < count; ++i) {
            if (columns[i] == kNoColumn)
                continue;
            const int64_t c = columns[i] + origin.x();
            if (c >= 0 && c < width)
                out[i] = 0xFF000000u | line[c];
        }
        return true;
    }
};

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    DCObj* dc = ToDC(hdc);
    if (!dc || RopUsesSource(rop))
        return FALSE;
    Record(dc, "PatBlt", {x, y, width, height, rop});
    QRect r = ToDeviceRect(dc, RECT{x, y, melvar::geom::Add(x, width), melvar::geom::Add(y, height)});
    FillDeviceRect(dc, r, CurrentBrush(dc), rop);
    return TRUE;
}

BOOL StretchBlt(HDC hdst, int x, int y, int width, int height, HDC hsrc, int xSrc, int ySrc,
                int widthSrc, int heightSrc, DWORD rop)
{
    DCObj* dc = ToDC(hdst);
    if (!dc)
        return FALSE;
    Record(dc, "StretchBlt", {x, y, width, height, xSrc, ySrc, widthSrc, heightSrc, rop});
    if (!RopUsesSource(rop)) {
        FillDeviceRect(dc, ToDeviceRect(dc, RECT{x, y, melvar::geom::Add(x, width), melvar::geom::Add(y, height)}), CurrentBrush(dc), rop);
        return TRUE;
    }
    DCObj* src = ToDC(hsrc);
    if (!src)
        return FALSE;
    QPoint d = ToDevice(dc, x, y);
    // The source is read through its own mapping.
    const ImageSampler fromCopy{*TargetImage(src), ToDevice(src, 0, 0), TargetIsMono(src), TargetIsMono(dc),
                                ColorRefToRgb(dc->st.textColor), ColorRefToRgb(dc->st.bkColor),
                                ColorRefToRgb(src->st.bkColor) & 0xFFFFFF};
    Transfer(dc, MakeSpan(d.x(), width), MakeSpan(d.y(), height), MakeSpan(xSrc, widthSrc),
             MakeSpan(ySrc, heightSrc), fromCopy, rop);
    return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop)
{
    DCObj* dc = ToDC(dst);
    if (!dc)
        return FALSE;
    auto rec = std::move(dc->recorder);
    BOOL ok = StretchBlt(dst, x, y, width, height, src, xSrc, ySrc, width, height, rop);
    dc->recorder = std::move(rec);
    Record(dc, "BitBlt", {x, y, width, height, xSrc, ySrc, rop});
    return ok;
}

BOOL MaskBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
             HBITMAP mask, int xMask, int yMask, DWORD rop)
{
    DCObj* dc = ToDC(dst);
    if (!dc)
        return FALSE;
    auto* m = As<BitmapObj>(mask, OBJ_BITMAP);
    if (!m)
        return BitBlt(dst, x, y, width, height, src, xSrc, ySrc, rop & 0x00FFFFFF);
    EndKeptTextPainterOn(&m->image);
    // Where the mask is 1 the foreground operation (low byte pair of rop) applies, elsewhere
    // the background one (high byte).
    DWORD fore = (rop & 0x00FF0000) | 0x00000020;
    DWORD back = ((rop >> 8) & 0x00FF0000) | 0x00000020;
    QImage before = *TargetImage(dc);
    BitBlt(dst, x, y, width, height, src, xSrc, ySrc, fore);
    QImage foreImg = *TargetImage(dc);
    *TargetImage(dc) = before;
    BitBlt(dst, x, y, width, height, src, xSrc, ySrc, back);
    QImage* img = TargetImage(dc);
    QPoint d = ToDevice(dc, x, y);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            int px = d.x() + i, py = d.y() + j, mx = xMask + i, my = yMask + j;
            if (!img->rect().contains(px, py) || !m->image.rect().contains(mx, my))
                continue;
            if (m->image.pixel(mx, my) & 0xFFFFFF)
                img->setPixel(px, py, foreImg.pixel(px, py));
        }
    return TRUE;
}

BOOL TransparentImage(HDC hdst, int x, int y, int width, int height, HANDLE hsrc, int xSrc, int ySrc,
                      int widthSrc, int heightSrc, COLORREF transparent)
{
    DCObj* dc = ToDC(hdst);
    if (!dc || width <= 0 || height <= 0 || widthSrc <= 0 || heightSrc <= 0)
        return FALSE;
    Record(dc, "TransparentImage", {x, y, width, height, xSrc, ySrc, widthSrc, heightSrc, transparent});
    QImage source;
    QPoint origin;
    if (DCObj* s = ToDC(static_cast<HDC>(hsrc))) {
        source = *TargetImage(s);
        origin = ToDevice(s, 0, 0);
    } else if (auto* b = As<BitmapObj>(hsrc, OBJ_BITMAP)) {
        EndKeptTextPainterOn(&b->image);
        source = b->image;
    } else {
        return FALSE;
    }
    const QRgb key = ColorRefToRgb(transparent) & 0xFFFFFF;
    const bool dstMono = TargetIsMono(dc);
    auto sample = [&](int sx, int sy) -> std::optional<QRgb> {
        sx += origin.x();
        sy += origin.y();
        if (sx < 0 || sy < 0 || sx >= source.width() || sy >= source.height())
            return std::nullopt;
        QRgb c = source.pixel(sx, sy);
        if ((c & 0xFFFFFF) == key)
            return std::nullopt;
        return dstMono ? SnapMono(c) : c;
    };
    QPoint d = ToDevice(dc, x, y);
    Transfer(dc, MakeSpan(d.x(), width), MakeSpan(d.y(), height), MakeSpan(xSrc, widthSrc),
             MakeSpan(ySrc, heightSrc), sample, SRCCOPY);
    return TRUE;
}

// ---- DIBs ----

namespace {
// Pictures beyond this many pixels are refused.
constexpr int64_t kMaxDibPixels = int64_t(1) << 28;

int MaskShift(DWORD mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}
int MaskBits(DWORD mask)
{
    mask >>= MaskShift(mask);
    int n = 0;
    while (mask & 1) {
        mask >>= 1;
        ++n;
    }
    return n;
}
BYTE Channel(DWORD value, DWORD mask)
{
    if (!mask)
        return 0;
    DWORD v = (value & mask) >> MaskShift(mask);
    int bits = MaskBits(mask);
    if (bits >= 8)
        return static_cast<BYTE>(v >> (bits - 8));
    DWORD maxv = (1u << bits) - 1;
    return static_cast<BYTE>(v * 255 / maxv);
}
}  // namespace

namespace {
// A DIB read where it lies: its rows, colour table and channel masks, each pixel turned into
// an opaque colour on request. The bits are trusted to hold the rows the header describes: the
// callers of the DIB calls own that buffer, as they do on the handset.
struct DibPixels {
    const BYTE* bits = nullptr;
    int64_t width = 0;
    int64_t height = 0;
    int64_t stride = 0;
    int bpp = 0;
    bool bottomUp = false;
    std::vector<QRgb> colours;
    DWORD rMask = 0x7C00, gMask = 0x03E0, bMask = 0x001F;

    // Row y counted from the top of the picture.
    const BYTE* Row(int64_t y) const { return bits + stride * (bottomUp ? height - 1 - y : y); }
    QRgb At(const BYTE* src, int64_t x) const
    {
        switch (bpp) {
        case 1: return colours[(src[x / 8] >> (7 - x % 8)) & 1];
        case 4: return colours[(src[x / 2] >> (x % 2 ? 0 : 4)) & 0xF];
        case 8: return colours[src[x]];
        case 16: {
            DWORD v = DWORD(src[2 * x]) | (DWORD(src[2 * x + 1]) << 8);
            return qRgb(Channel(v, rMask), Channel(v, gMask), Channel(v, bMask));
        }
        case 24: return qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        default: {
            DWORD v;
            std::memcpy(&v, src + 4 * x, 4);
            return qRgb(Channel(v, rMask), Channel(v, gMask), Channel(v, bMask));
        }
        }
    }
};

// False for a header the DIB calls refuse: a size, bit count or compression they do not draw.
bool OpenDibPixels(const BITMAPINFO* info, const void* bitsPtr, const PALETTEENTRY* pal, int palCount, UINT usage,
                   DibPixels& d)
{
    if (!info || !bitsPtr)
        return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1)
        return false;
    d.width = h.biWidth;
    d.height = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
    if (d.width * d.height > kMaxDibPixels)
        return false;
    d.bpp = h.biBitCount;
    if (d.bpp != 1 && d.bpp != 4 && d.bpp != 8 && d.bpp != 16 && d.bpp != 24 && d.bpp != 32)
        return false;
    const bool bitfields = h.biCompression == BI_BITFIELDS;
    if (h.biCompression != BI_RGB && !(bitfields && (d.bpp == 16 || d.bpp == 32)))
        return false;
    const BYTE* table = reinterpret_cast<const BYTE*>(info) + h.biSize;
    if (d.bpp <= 8) {
        int n = h.biClrUsed ? static_cast<int>(std::min<DWORD>(h.biClrUsed, 1u << d.bpp)) : 1 << d.bpp;
        for (int i = 0; i < n; ++i) {
            if (usage == DIB_PAL_COLORS) {
                WORD index;
                std::memcpy(&index, table + 2 * i, 2);
                if (pal && index < palCount)
                    d.colours.push_back(qRgb(pal[index].peRed, pal[index].peGreen, pal[index].peBlue));
                else
                    d.colours.push_back(qRgb(index & 0xFF, index & 0xFF, index & 0xFF));
            } else {
                const BYTE* q = table + 4 * i;
                d.colours.push_back(qRgb(q[2], q[1], q[0]));
            }
        }
        d.colours.resize(size_t(1) << d.bpp, qRgb(0, 0, 0));
    }
    if (d.bpp == 32) {
        d.rMask = 0x00FF0000;
        d.gMask = 0x0000FF00;
        d.bMask = 0x000000FF;
    }
    if (bitfields) {
        std::memcpy(&d.rMask, table, 4);
        std::memcpy(&d.gMask, table + 4, 4);
        std::memcpy(&d.bMask, table + 8, 4);
    }
    d.bits = static_cast<const BYTE*>(bitsPtr);
    d.stride = DibRowBytes(d.width, d.bpp);
    d.bottomUp = h.biHeight > 0;
    return true;
}

// The palette selected into the device context, for DIB_PAL_COLORS.
std::pair<const PALETTEENTRY*, int> SelectedPalette(DCObj* dc)
{
    if (auto* p = static_cast<PaletteObj*>(dc->st.palette))
        return {p->entries.data(), static_cast<int>(p->entries.size())};
    return {nullptr, 0};
}

bool OpenDibForDC(DCObj* dc, const void* bits, const BITMAPINFO* info, UINT usage, DibPixels& d)
{
    const auto [pal, count] = SelectedPalette(dc);
    return OpenDibPixels(info, bits, pal, count, usage, d);
}

QImage DibForDC(DCObj* dc, const void* bits, const BITMAPINFO* info, UINT usage)
{
    const auto [pal, count] = SelectedPalette(dc);
    return DibToImage(info, bits, pal, count, usage);
}
}  // namespace

QImage gdi::DibToImage(const BITMAPINFO* info, const void* bitsPtr, const PALETTEENTRY* pal, int palCount,
                       UINT usage)
{
    DibPixels d;
    if (!OpenDibPixels(info, bitsPtr, pal, palCount, usage, d))
        return {};
    QImage img(static_cast<int>(d.width), static_cast<int>(d.height), QImage::Format_RGB32);
    if (img.isNull())
        return {};
    for (int64_t y = 0; y < d.height; ++y) {
        const BYTE* src = d.Row(y);
        auto* out = reinterpret_cast<QRgb*>(img.scanLine(static_cast<int>(y)));
        for (int64_t x = 0; x < d.width; ++x)
            out[x] = d.At(src, x);
    }
    return img;
}

namespace {
// Reads the pixels of a DIB for a transfer; 24-bit and plain 32-bit rows are copied a span at a
// time.
struct DibSampler {
    const DibPixels& pic;
    bool mono;

    std::optional<QRgb> operator()(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= pic.width || y >= pic.height)
            return std::nullopt;
        QRgb c = pic.At(pic.Row(y), x);
        return mono ? SnapMono(c) : c;
    }
    // Writes the colours of the source columns into out; false when the DIB's pixels are not
    // of a kind copied this way. Columns outside the picture leave their pixel as it was.
    bool CopySpan(const int64_t* columns, int y, QRgb* out, int count) const
    {
        const bool plain32 = pic.bpp == 32 && pic.rMask == 0x00FF0000 && pic.gMask == 0x0000FF00 &&
                             pic.bMask == 0x000000FF;
        if (pic.bpp != 24 && !plain32)
            return false;
        if (y < 0 || y >= pic.height)
            return true;
        const BYTE* row = pic.Row(y);
        const auto width = static_cast<uint64_t>(pic.width);
        // The nearest-pixel columns only ever step by one or only by at most one: ends one apart
        // per pixel are a run of neighbouring columns, read straight along the row.
        if (count > 0 && columns[0] >= 0 && columns[count - 1] - columns[0] == count - 1 &&
            static_cast<uint64_t>(columns[count - 1]) < width) {
            if (plain32) {
                const BYTE* p = row + 4 * columns[0];
                for (int i = 0; i < count; ++i, p += 4)
                    out[i] = 0xFF000000u | (QRgb(p[2]) << 16) | (QRgb(p[1]) << 8) | p[0];
            } else {
                const BYTE* p = row + 3 * columns[0];
                for (int i = 0; i < count; ++i, p += 3)
                    out[i] = 0xFF000000u | (QRgb(p[2]) << 16) | (QRgb(p[1]) << 8) | p[0];
            }
            return true;
        }
        for (int i = 0; i < count; ++i) {
            // kNoColumn and negative columns wrap beyond the width.
            const auto c = static_cast<uint64_t>(columns[i]);
            if (c >= width)
                continue;
            if (plain32) {
                DWORD v;
                std::memcpy(&v, row + 4 * c, 4);
                out[i] = 0xFF000000u | (v & 0x00FFFFFFu);
            } else {
                const BYTE* p = row + 3 * c;
                out[i] = 0xFF000000u | (QRgb(p[2]) << 16) | (QRgb(p[1]) << 8) | p[0];
            }
        }
        return true;
    }
};
}  // namespace

// The picture is read where it lies, and only at the pixels the destination shows: turning the
// whole of a large picture into an image first made every paint as slow as the picture is big.
int StretchDIBits(HDC hdc, int xDst, int yDst, int widthDst, int heightDst, int xSrc, int ySrc,
                  int widthSrc, int heightSrc, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop)
{
    DCObj* dc = ToDC(hdc);
    if (!dc || !info)
        return 0;
    Record(dc, "StretchDIBits", {xDst, yDst, widthDst, heightDst, xSrc, ySrc, widthSrc, heightSrc, rop});
    DibPixels pic;
    if (!OpenDibForDC(dc, bits, info, usage, pic))
        return 0;
    // A bottom-up DIB counts ySrc from its bottom row: turn the source rows into image rows.
    Span sy = MakeSpan(ySrc, heightSrc);
    if (pic.bottomUp) {
        int64_t last = sy.start + int64_t(sy.step) * (sy.count - 1);
        int64_t topRow = std::max<int64_t>(sy.start, last);  // the source row that lands at the top
        sy = Span{ClampDevice(pic.height - 1 - topRow), sy.step, sy.count};
    }
    const DibSampler sample{pic, TargetIsMono(dc)};
    QPoint d = ToDevice(dc, xDst, yDst);
    Transfer(dc, MakeSpan(d.x(), widthDst), MakeSpan(d.y(), heightDst), MakeSpan(xSrc, widthSrc), sy,
             sample, rop);
    return std::abs(heightSrc);
}

int SetDIBitsToDevice(HDC hdc, int xDst, int yDst, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                      UINT usage)
{
    DCObj* dc = ToDC(hdc);
    if (!dc || !info || width > INT32_MAX || height > INT32_MAX)
        return 0;
    Record(dc, "SetDIBitsToDevice", {xDst, yDst, width, height, xSrc, ySrc, startScan, scanLines});
    // The bits hold scanLines rows starting at startScan; picture them as a DIB of that height.
    BITMAPINFOHEADER h = info->bmiHeader;
    int64_t fullHeight = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
    if (startScan >= fullHeight || scanLines == 0)
        return 0;
    int64_t lines = std::min<int64_t>(scanLines, fullHeight - startScan);
    size_t tableBytes = 0;
    if (h.biBitCount <= 8)
        tableBytes = (h.biClrUsed && h.biClrUsed < (1u << h.biBitCount) ? h.biClrUsed : 1u << h.biBitCount) *
                     (usage == DIB_PAL_COLORS ? 2 : 4);
    else if (h.biCompression == BI_BITFIELDS)
        tableBytes = 12;
    std::vector<BYTE> header(reinterpret_cast<const BYTE*>(info),
                             reinterpret_cast<const BYTE*>(info) + h.biSize + tableBytes);
    auto* partial = reinterpret_cast<BITMAPINFO*>(header.data());
    partial->bmiHeader.biHeight = static_cast<LONG>(h.biHeight < 0 ? -lines : lines);
    QImage pic = DibForDC(dc, bits, partial, usage);
    if (pic.isNull())
        return 0;
    // Picture rows of the band, counted from the bottom of the whole DIB for bottom-up DIBs.
    const bool mono = TargetIsMono(dc);
    const bool bottomUp = h.biHeight > 0;
    QPoint d = ToDevice(dc, xDst, yDst);
    auto sample = [&](int x, int y) -> std::optional<QRgb> {
        // y is a row of the whole picture counted from the top.
        int64_t bandRow = bottomUp ? (fullHeight - 1 - y) - startScan : y - int64_t(startScan);
        if (bandRow < 0 || bandRow >= lines || x < 0 || x >= pic.width())
            return std::nullopt;
        int iy = static_cast<int>(bottomUp ? lines - 1 - bandRow : bandRow);
        QRgb c = pic.pixel(x, iy);
        return mono ? SnapMono(c) : c;
    };
    int topRow = bottomUp ? ClampDevice(fullHeight - ySrc - static_cast<int64_t>(height)) : ySrc;
    Transfer(dc, MakeSpan(d.x(), static_cast<int>(width)), MakeSpan(d.y(), static_cast<int>(height)),
             MakeSpan(xSrc, static_cast<int>(width)), MakeSpan(topRow, static_cast<int>(height)),
             sample, SRCCOPY);
    return static_cast<int>(lines);
}
