// Block transfers: PatBlt, BitBlt, StretchBlt, MaskBlt, TransparentImage and the DIB calls. A
// negative extent mirrors: the pixels run from the given coordinate backwards.
#include <cstring>
#include <functional>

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

// Reads a source pixel already turned into the destination's colours; nothing when the
// pixel is outside the source or transparent.
using Sampler = std::function<std::optional<QRgb>(int x, int y)>;

void Transfer(DCObj* dc, Span dx, Span dy, Span sx, Span sy, const Sampler& sample, DWORD rop)
{
    if (dx.count <= 0 || dy.count <= 0 || sx.count <= 0 || sy.count <= 0)
        return;
    QImage* img = TargetImage(dc);
    const bool mono = TargetIsMono(dc);
    const bool usesSource = RopUsesSource(rop);
    const bool usesPattern = RopUsesPattern(rop);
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
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            int64_t j = (y - dy.start) * int64_t(dy.step);
            int64_t srow = (2 * j + 1) * sy.count / (2 * int64_t(dy.count));
            std::optional<int> syy = SpanAt(sy, srow);
            if (!syy)
                continue;
            auto* line = reinterpret_cast<QRgb*>(img->scanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) {
                QRgb s = 0, p = 0;
                if (usesSource) {
                    int64_t i = (x - dx.start) * int64_t(dx.step);
                    int64_t scol = (2 * i + 1) * sx.count / (2 * int64_t(dx.count));
                    std::optional<int> sxx = SpanAt(sx, scol);
                    if (!sxx)
                        continue;
                    std::optional<QRgb> c = sample(*sxx, *syy);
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
                QRgb out = ApplyRop3(rop, p, s, line[x]);
                line[x] = mono ? SnapMono(out) : out;
            }
        }
    }
}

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
    // The source is read through its own mapping; the copy is taken first so that a DC may
    // blit onto itself.
    // From a monochrome source, 0 bits take the destination's text colour and 1 bits its
    // background colour; into a monochrome destination, the source's background colour becomes
    // 1 and any other colour 0.
    QImage copy = *TargetImage(src);
    const bool srcMono = TargetIsMono(src), dstMono = TargetIsMono(dc);
    const QRgb text = ColorRefToRgb(dc->st.textColor), bk = ColorRefToRgb(dc->st.bkColor);
    const QRgb srcBk = ColorRefToRgb(src->st.bkColor) & 0xFFFFFF;
    const QPoint so = ToDevice(src, 0, 0);
    Sampler fromCopy = [&](int sx, int sy) -> std::optional<QRgb> {
        sx += so.x();
        sy += so.y();
        if (sx < 0 || sy < 0 || sx >= copy.width() || sy >= copy.height())
            return std::nullopt;
        QRgb c = copy.pixel(sx, sy);
        if (srcMono && !dstMono)
            return (c & 0xFFFFFF) ? bk : text;
        if (!srcMono && dstMono)
            return (c & 0xFFFFFF) == srcBk ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        return c;
    };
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
        source = b->image;
    } else {
        return FALSE;
    }
    const QRgb key = ColorRefToRgb(transparent) & 0xFFFFFF;
    const bool dstMono = TargetIsMono(dc);
    Sampler sample = [&](int sx, int sy) -> std::optional<QRgb> {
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

// The bits are trusted to hold the rows the header describes: the callers of the DIB calls
// own that buffer, as they do on the handset.
QImage gdi::DibToImage(const BITMAPINFO* info, const void* bitsPtr, const PALETTEENTRY* pal, int palCount,
                  UINT usage)
{
    if (!info || !bitsPtr)
        return {};
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1)
        return {};
    const int64_t width = h.biWidth;
    const int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight;
    if (width * height > kMaxDibPixels)
        return {};
    const int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return {};
    const bool bitfields = h.biCompression == BI_BITFIELDS;
    if (h.biCompression != BI_RGB && !(bitfields && (bpp == 16 || bpp == 32)))
        return {};
    const BYTE* table = reinterpret_cast<const BYTE*>(info) + h.biSize;
    std::vector<QRgb> colours;
    if (bpp <= 8) {
        int n = h.biClrUsed ? static_cast<int>(std::min<DWORD>(h.biClrUsed, 1u << bpp)) : 1 << bpp;
        for (int i = 0; i < n; ++i) {
            if (usage == DIB_PAL_COLORS) {
                WORD index;
                std::memcpy(&index, table + 2 * i, 2);
                if (pal && index < palCount)
                    colours.push_back(qRgb(pal[index].peRed, pal[index].peGreen, pal[index].peBlue));
                else
                    colours.push_back(qRgb(index & 0xFF, index & 0xFF, index & 0xFF));
            } else {
                const BYTE* q = table + 4 * i;
                colours.push_back(qRgb(q[2], q[1], q[0]));
            }
        }
        colours.resize(size_t(1) << bpp, qRgb(0, 0, 0));
    }
    DWORD rMask = 0x7C00, gMask = 0x03E0, bMask = 0x001F;
    if (bpp == 32) {
        rMask = 0x00FF0000;
        gMask = 0x0000FF00;
        bMask = 0x000000FF;
    }
    if (bitfields) {
        std::memcpy(&rMask, table, 4);
        std::memcpy(&gMask, table + 4, 4);
        std::memcpy(&bMask, table + 8, 4);
    }
    QImage img(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (img.isNull())
        return {};
    const int64_t stride = DibRowBytes(width, bpp);
    const BYTE* bits = static_cast<const BYTE*>(bitsPtr);
    for (int64_t row = 0; row < height; ++row) {
        const BYTE* src = bits + row * stride;
        int y = static_cast<int>(h.biHeight < 0 ? row : height - 1 - row);
        auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int64_t x = 0; x < width; ++x) {
            QRgb c;
            switch (bpp) {
            case 1: c = colours[(src[x / 8] >> (7 - x % 8)) & 1]; break;
            case 4: c = colours[(src[x / 2] >> (x % 2 ? 0 : 4)) & 0xF]; break;
            case 8: c = colours[src[x]]; break;
            case 16: {
                DWORD v = DWORD(src[2 * x]) | (DWORD(src[2 * x + 1]) << 8);
                c = qRgb(Channel(v, rMask), Channel(v, gMask), Channel(v, bMask));
                break;
            }
            case 24: c = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]); break;
            default: {
                DWORD v;
                std::memcpy(&v, src + 4 * x, 4);
                c = qRgb(Channel(v, rMask), Channel(v, gMask), Channel(v, bMask));
                break;
            }
            }
            out[x] = c;
        }
    }
    return img;
}

namespace {
QImage DibForDC(DCObj* dc, const void* bits, const BITMAPINFO* info, UINT usage)
{
    const PALETTEENTRY* pal = nullptr;
    int count = 0;
    if (auto* p = static_cast<PaletteObj*>(dc->st.palette)) {
        pal = p->entries.data();
        count = static_cast<int>(p->entries.size());
    }
    return DibToImage(info, bits, pal, count, usage);
}
}  // namespace

int StretchDIBits(HDC hdc, int xDst, int yDst, int widthDst, int heightDst, int xSrc, int ySrc,
                  int widthSrc, int heightSrc, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop)
{
    DCObj* dc = ToDC(hdc);
    if (!dc || !info)
        return 0;
    Record(dc, "StretchDIBits", {xDst, yDst, widthDst, heightDst, xSrc, ySrc, widthSrc, heightSrc, rop});
    QImage pic = DibForDC(dc, bits, info, usage);
    if (pic.isNull())
        return 0;
    // A bottom-up DIB counts ySrc from its bottom row: turn the source rows into image rows.
    Span sy = MakeSpan(ySrc, heightSrc);
    if (info->bmiHeader.biHeight > 0) {
        int64_t last = sy.start + int64_t(sy.step) * (sy.count - 1);
        int64_t topRow = std::max<int64_t>(sy.start, last);  // the source row that lands at the top
        sy = Span{ClampDevice(pic.height() - 1 - topRow), sy.step, sy.count};
    }
    const bool mono = TargetIsMono(dc);
    Sampler sample = [&](int x, int y) -> std::optional<QRgb> {
        if (x < 0 || y < 0 || x >= pic.width() || y >= pic.height())
            return std::nullopt;
        QRgb c = pic.pixel(x, y);
        return mono ? SnapMono(c) : c;
    };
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
    Sampler sample = [&](int x, int y) -> std::optional<QRgb> {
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
