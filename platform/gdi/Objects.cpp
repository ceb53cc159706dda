// The handle registry, stock objects, pens, brushes, bitmaps, regions and palettes.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include <QPainter>
#include <QPolygon>

#include "platform/gdi/GdiInternal.h"

// Ends the kept painter whichever context it serves, so that it cannot outlive this one.
DCObj::~DCObj() { gdi::EndKeptTextPainter(); }

BitmapObj::~BitmapObj()
{
    // A painter must end before its image is destroyed. One drawing on other pixels is left
    // running.
    if (&image == gdi::g_keptTextTarget)
        gdi::EndKeptTextPainter();
}

namespace gdi {
namespace {
std::mutex& RegistryMutex()
{
    static std::mutex m;
    return m;
}
std::unordered_set<const void*>& Registry()
{
    // Left allocated at exit, so that handles freed by late destructors still find it.
    static auto* r = new std::unordered_set<const void*>;
    return *r;
}

// Counts the handles freed so far. A handle found live stays live until the count moves on, so
// each thread keeps the few it found last with the count it saw, and a painter's many calls on
// the same device context and pen skip the registry's lock.
std::atomic<uint64_t> g_unregistered{0};
// A ring of the last eight handles found live. seen starts at all ones, unlike the counter's 0, so
// a thread's first IsLive starts a fresh list.
struct RecentlyLive {
    static constexpr int kSize = 8;
    uint64_t seen = ~uint64_t(0);
    const void* handles[kSize] = {};
    int next = 0;
};
thread_local RecentlyLive t_recentlyLive;
}  // namespace

static void Remember(RecentlyLive& recent, const void* h)
{
    recent.handles[recent.next] = h;
    recent.next = (recent.next + 1) % RecentlyLive::kSize;
}

void Unregister(GdiHandle* h)
{
    std::lock_guard lock(RegistryMutex());
    Registry().erase(h);
    // Counted under the lock, together with the erase. The value returned is the count before this
    // handle, which shows whether this thread had seen all earlier frees.
    const uint64_t before = g_unregistered.fetch_add(1, std::memory_order_release);
    // When no other handle was freed since this thread last looked, it knows the one freed now.
    RecentlyLive& recent = t_recentlyLive;
    // With seen 5 and before 5, the list stays good at 6 once h is taken out. With seen 4, another
    // handle was freed unnoticed, so seen stays behind and the next IsLive empties the list.
    if (recent.seen == before) {
        recent.seen = before + 1;
        for (const void*& known : recent.handles)
            if (known == h)
                known = nullptr;
    }
}
// The object must leave the wrappers and the registry before its memory is freed, since a new
// object may get the same address at once.
void Destroy(GdiHandle* h)
{
    ForgetWrappers(h);
    Unregister(h);
    delete h;
}

void Register(GdiHandle* h)
{
    std::lock_guard lock(RegistryMutex());
    Registry().insert(h);
    RecentlyLive& recent = t_recentlyLive;
    // Relaxed order is enough because the count changes only under the lock held here. A list that
    // is out of date gets nothing added, as IsLive will empty it anyway.
    if (recent.seen == g_unregistered.load(std::memory_order_relaxed))
        Remember(recent, h);
}
// Compares addresses and does not read through h, so a stale or foreign pointer may be asked
// about.
bool IsLive(const void* h)
{
    RecentlyLive& recent = t_recentlyLive;
    // Read before the registry is searched: if a handle is freed in between, seen is already
    // behind and the answer found here is not reused.
    const uint64_t unregistered = g_unregistered.load(std::memory_order_acquire);
    if (recent.seen == unregistered) {
        for (const void* known : recent.handles)
            if (known == h && h)
                return true;
    } else {
        recent = RecentlyLive{};
        recent.seen = unregistered;
    }
    bool live = false;
    {
        std::lock_guard lock(RegistryMutex());
        live = Registry().count(h) != 0;
    }
    if (live)
        Remember(recent, h);
    return live;
}
void AddRef(GdiHandle* h)
{
    if (h)
        ++h->refs;
}
void Release(GdiHandle* h)
{
    if (!h)
        return;
    // Reaching zero destroys only an object whose deletion was put off by DeleteObject; others
    // stay until they are deleted.
    --h->refs;
    if (h->refs <= 0 && h->pendingDelete && !h->stock)
        Destroy(h);
}
// Counts the five objects a state holds, so that none is freed while selected. UnrefState must
// later get a state with the same handles, or the counts drift.
void RefState(const DCState& s)
{
    for (GdiHandle* h : {s.pen, s.brush, s.font, s.bitmap, s.palette})
        AddRef(h);
}
void UnrefState(const DCState& s)
{
    for (GdiHandle* h : {s.pen, s.brush, s.font, s.bitmap, s.palette})
        Release(h);
}

template <typename T>
T* New()
{
    // Registering is what makes IsLive accept the object, so an object made with plain new would
    // be refused by DeleteObject and GetObject.
    auto* o = new T;
    Register(o);
    return o;
}

// Builds the whole table on the first call, once even when threads race, and then only reads it.
// An index outside the table or without an object gives null.
GdiHandle* Stock(int index)
{
    static GdiHandle* table[20] = {};
    static std::once_flag once;
    std::call_once(once, [] {
        auto brush = [](UINT style, COLORREF c) {
            auto* b = New<BrushObj>();
            b->style = style;
            b->color = c;
            return b;
        };
        auto pen = [](UINT style, COLORREF c) {
            auto* p = New<PenObj>();
            p->pen.lopnStyle = style;
            p->pen.lopnWidth.x = 1;
            p->pen.lopnColor = c;
            return p;
        };
        table[WHITE_BRUSH] = brush(BS_SOLID, RGB(255, 255, 255));
        table[LTGRAY_BRUSH] = brush(BS_SOLID, RGB(192, 192, 192));
        table[GRAY_BRUSH] = brush(BS_SOLID, RGB(128, 128, 128));
        table[DKGRAY_BRUSH] = brush(BS_SOLID, RGB(64, 64, 64));
        table[BLACK_BRUSH] = brush(BS_SOLID, RGB(0, 0, 0));
        table[NULL_BRUSH] = brush(BS_NULL, 0);
        table[WHITE_PEN] = pen(PS_SOLID, RGB(255, 255, 255));
        table[BLACK_PEN] = pen(PS_SOLID, RGB(0, 0, 0));
        table[NULL_PEN] = pen(PS_NULL, 0);
        LOGFONTW lf;
        // A positive height is that of the character cell; the negative one of the GUI font below
        // is that of the characters themselves.
        lf.lfHeight = 16;
        lf.lfWeight = FW_BOLD;
        lf.lfCharSet = HANGUL_CHARSET;
        std::u16string face = u"System";
        std::copy(face.begin(), face.end(), lf.lfFaceName);
        // Every device context starts with the system font, and most select another before
        // they draw: the stock fonts load their faces when a context first uses them.
        table[SYSTEM_FONT] = MakeFontMeasuredLater(lf);
        LOGFONTW gui;
        gui.lfHeight = -12;
        gui.lfWeight = FW_NORMAL;
        gui.lfCharSet = HANGUL_CHARSET;
        std::u16string guiFace = u"굴림";
        std::copy(guiFace.begin(), guiFace.end(), gui.lfFaceName);
        table[DEFAULT_GUI_FONT] = MakeFontMeasuredLater(gui);
        auto* pal = New<PaletteObj>();
        const BYTE base[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                  {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                  {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                  {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                  {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        for (auto& e : base)
            pal->entries.push_back(PALETTEENTRY{e[0], e[1], e[2], 0});
        table[DEFAULT_PALETTE] = pal;
        // The stock mark keeps DeleteObject and Release from destroying these shared objects.
        // Slots not filled above are null.
        for (GdiHandle* h : table)
            if (h)
                h->stock = true;
    });
    if (index < 0 || index >= 20)
        return nullptr;
    return table[index];
}

}  // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int object) { return Stock(object); }

BOOL DeleteObject(HGDIOBJ object)
{
    // Liveness comes first because the tests below read the object. A second deletion of a freed
    // handle therefore gives FALSE.
    if (!object || !IsLive(object))
        return FALSE;
    // Device contexts are not freed here; they have their own release calls.
    if (object->kind == OBJ_DC || object->kind == OBJ_MEMDC)
        return FALSE;
    if (object->stock)
        return TRUE;
    // Still selected in some context: the handle stays live and usable, and the Release that drops
    // the last reference destroys it. The caller sees success at once.
    if (object->refs > 0) {
        object->pendingDelete = true;
        return TRUE;
    }
    Destroy(object);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ object)
{
    if (!object || !IsLive(object))
        return 0;
    // A context's type comes from its memory flag, not from kind.
    if (auto* dc = ToDC(object))
        return dc->memory ? OBJ_MEMDC : OBJ_DC;
    return object->kind;
}

int GetObject(HGDIOBJ object, int size, LPVOID buffer)
{
    if (!object || !IsLive(object))
        return 0;
    // A null buffer asks for the full size, and a short one gets the leading bytes only. For a
    // palette's two-byte count, null gives 2, size 8 gives 2 and size 0 gives 0.
    auto copy = [&](const auto& value) -> int {
        int need = static_cast<int>(sizeof(value));
        if (!buffer)
            return need;
        int n = std::min(need, size);
        if (n <= 0)
            return 0;
        std::memcpy(buffer, &value, static_cast<size_t>(n));
        return n;
    };
    switch (object->kind) {
    case OBJ_PEN:
        return copy(static_cast<PenObj*>(object)->pen);
    case OBJ_BRUSH: {
        auto* b = static_cast<BrushObj*>(object);
        LOGBRUSH lb{b->style, b->color, static_cast<UINT_PTR>(b->hatch)};
        return copy(lb);
    }
    case OBJ_FONT:
        return copy(static_cast<FontObj*>(object)->lf);
    case OBJ_BITMAP: {
        auto* b = static_cast<BitmapObj*>(object);
        BITMAP bm;
        bm.bmWidth = b->image.width();
        bm.bmHeight = b->image.height();
        bm.bmPlanes = 1;
        bm.bmBitsPixel = b->mono ? 1 : 32;
        // Pixels are held at 32 bits even for mono bitmaps, but the row size is reported as GDI
        // lays rows out, in whole 16-bit words: width 17 gives 4 bytes mono and 68 in color.
        bm.bmWidthBytes = b->mono ? ((bm.bmWidth + 15) / 16) * 2 : bm.bmWidth * 4;
        return copy(bm);
    }
    case OBJ_PAL: {
        // The count fits, since CreatePalette takes it from a WORD.
        WORD n = static_cast<WORD>(static_cast<PaletteObj*>(object)->entries.size());
        return copy(n);
    }
    default:
        return 0;
    }
}

// ---- Pens and brushes ----

HPEN CreatePen(int style, int width, COLORREF color)
{
    // Relies on the accepted styles being consecutive from PS_SOLID to PS_INSIDEFRAME.
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return nullptr;
    auto* p = New<PenObj>();
    p->pen.lopnStyle = static_cast<UINT>(style);
    // A negative width becomes 0, which GDI takes as a pen one pixel wide at any scale.
    p->pen.lopnWidth.x = std::max(0, width);
    // Drops the flag byte of a COLORREF, so 0x02FF0000 is stored as 0xFF0000.
    p->pen.lopnColor = color & 0xFFFFFF;
    return p;
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    if (!pen)
        return nullptr;
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto* b = New<BrushObj>();
    b->color = color & 0xFFFFFF;
    return b;
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    auto* b = New<BrushObj>();
    b->style = BS_HATCHED;
    b->hatch = hatch;
    b->color = color & 0xFFFFFF;
    // Builds the 8 x 8 pattern a row to a byte, leftmost pixel in the top bit. HS_FDIAGONAL sets x
    // = 3 in row 3, giving 0x10; HS_HORIZONTAL gives 0xFF in row 4 and 0 elsewhere.
    for (int y = 0; y < 8; ++y) {
        uint8_t row = 0;
        for (int x = 0; x < 8; ++x) {
            bool on = false;
            switch (hatch) {
            case HS_HORIZONTAL: on = y == 4; break;
            case HS_VERTICAL: on = x == 4; break;
            case HS_FDIAGONAL: on = x == y; break;
            case HS_BDIAGONAL: on = x == 7 - y; break;
            case HS_CROSS: on = x == 4 || y == 4; break;
            case HS_DIAGCROSS: on = x == y || x == 7 - y; break;
            }
            if (on)
                row |= static_cast<uint8_t>(0x80 >> x);
        }
        b->hatchBits[y] = row;
    }
    return b;
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    auto* bm = As<BitmapObj>(bitmap, OBJ_BITMAP);
    if (!bm || bm->image.isNull())
        return nullptr;
    auto* b = New<BrushObj>();
    b->style = BS_PATTERN;
    // Text drawn through a painter still open on these pixels has to be finished before they are
    // copied. The copy is deep, so later drawing on the bitmap leaves the brush alone.
    EndKeptTextPainterOn(&bm->image);
    b->pattern = bm->image.copy();
    b->monoPattern = bm->mono;
    return b;
}

HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage)
{
    if (!packedDib)
        return nullptr;
    auto* info = static_cast<const BITMAPINFO*>(packedDib);
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER))
        return nullptr;
    // The number of table entries between header and pixels. Four bits with biClrUsed 0 gives 16,
    // eight bits with biClrUsed 300 is held to 256, and BI_BITFIELDS above eight bits has three
    // masks.
    int colors = 0;
    if (h.biBitCount <= 8)
        colors = h.biClrUsed ? static_cast<int>(std::min<DWORD>(h.biClrUsed, 1u << h.biBitCount))
                             : 1 << h.biBitCount;
    else if (h.biCompression == BI_BITFIELDS)
        colors = 3;
    // DIB_PAL_COLORS tables hold two-byte palette indexes, others four-byte colors. A 40-byte
    // header with 16 colors puts the pixels at 40 + 64 = 104.
    size_t entry = usage == DIB_PAL_COLORS ? 2 : 4;
    const auto* bits = static_cast<const BYTE*>(packedDib) + h.biSize + entry * colors;
    QImage img = DibToImage(info, bits, nullptr, 0, usage);
    if (img.isNull())
        return nullptr;
    auto* b = New<BrushObj>();
    b->style = BS_DIBPATTERNPT;
    b->pattern = img;
    return b;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush)
        return nullptr;
    switch (brush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(brush->lbColor);
    case BS_NULL:
        // The shared stock brush, not a new object; deleting it succeeds and changes nothing.
        return GetStockObject(NULL_BRUSH);
    case BS_HATCHED:
        return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN:
        // lbHatch carries the bitmap handle for this style, and the address of the packed DIB for
        // the next.
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    case BS_DIBPATTERNPT:
        // For this style lbColor holds the color table's usage, not a color.
        return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(brush->lbHatch), brush->lbColor);
    default:
        return nullptr;
    }
}

// ---- Bitmaps ----

namespace {
// Bitmaps beyond this many pixels are refused rather than allocated.
constexpr int64_t kMaxPixels = int64_t(1) << 28;

BitmapObj* NewBitmap(int width, int height, bool mono)
{
    // Multiplied in 64 bits, because 65536 x 65536 would wrap to 0 in 32 and pass. The largest
    // square allowed is 16384 x 16384.
    if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxPixels)
        return nullptr;
    // Mono bitmaps use the same format and differ by their flag alone. QImage leaves new pixels
    // unset, hence the fill.
    QImage img(width, height, QImage::Format_RGB32);
    if (img.isNull())
        return nullptr;
    img.fill(qRgb(0, 0, 0));  // new bitmaps are black
    auto* b = New<BitmapObj>();
    b->image = std::move(img);
    b->mono = mono;
    return b;
}
}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // Planes times bits is the depth. Depths other than 1, 24 and 32 give a color bitmap that
    // stays black, with bits ignored.
    bool mono = planes * bitsPerPixel == 1;
    BitmapObj* b = NewBitmap(width, height, mono);
    if (!b || !bits)
        return b;
    const auto* p = static_cast<const BYTE*>(bits);
    if (mono) {
        // Rows are padded to 16 bits, not to 32 as in a DIB: width 17 takes 4 bytes. Pixel 10 is
        // then bit 0x20 of byte 1.
        int stride = ((width + 15) / 16) * 2;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                bool set = p[int64_t(y) * stride + x / 8] & (0x80 >> (x % 8));
                b->image.setPixel(x, y, set ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
            }
    } else if (planes * bitsPerPixel == 32 || planes * bitsPerPixel == 24) {
        int bpp = static_cast<int>(planes * bitsPerPixel) / 8;
        // The same padding for color rows: three pixels of 24 bits take 9 bytes, rounded up to 10.
        int64_t stride = ((int64_t(width) * bpp + 1) / 2) * 2;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const BYTE* q = p + y * stride + int64_t(x) * bpp;
                // The bytes lie in the order blue, green, red; the fourth of a 32-bit pixel is
                // ignored.
                b->image.setPixel(x, y, qRgb(q[2], q[1], q[0]));
            }
    }
    return b;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    // No context means a color bitmap, but a handle that is not a context is an error. A context
    // with a mono target gives a mono bitmap.
    DCObj* d = dc ? ToDC(dc) : nullptr;
    if (dc && !d)
        return nullptr;
    bool mono = d && TargetIsMono(d);
    return NewBitmap(width, height, mono);
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage)
{
    if (!header)
        return nullptr;
    // A negative height marks rows stored top first; the bitmap itself needs the plain size.
    int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    HBITMAP bm = CreateCompatibleBitmap(dc, header->biWidth, height);
    // Without CBM_INIT, or without pixels to read, the black bitmap is the result.
    if (!bm || !(init & CBM_INIT) || !bits || !info)
        return bm;
    QImage img = DibToImage(info, bits, nullptr, 0, usage);
    if (img.isNull()) {
        // The bitmap is already registered, so it has to go through DeleteObject or it would be
        // leaked.
        DeleteObject(bm);
        return nullptr;
    }
    auto* b = static_cast<BitmapObj*>(bm);
    b->image = img.convertToFormat(QImage::Format_RGB32);
    // The decoded picture may hold any color, while a mono bitmap must keep to its two.
    if (b->mono)
        for (int y = 0; y < b->image.height(); ++y)
            for (int x = 0; x < b->image.width(); ++x)
                b->image.setPixel(x, y, SnapMono(b->image.pixel(x, y)));
    return bm;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT)
{
    auto* b = As<BitmapObj>(bitmap, OBJ_BITMAP);
    if (!b || !info)
        return 0;
    // Ends a painter still open on these pixels, so that its text is in what is read.
    EndKeptTextPainterOn(&b->image);
    BITMAPINFOHEADER& h = info->bmiHeader;
    const int w = b->image.width(), ht = b->image.height();
    // Depths other than 24 and 32 are answered as 24. The caller has to size its buffer by the
    // header as filled in here, which a first call with null bits provides.
    if (h.biBitCount != 24 && h.biBitCount != 32) {
        h.biBitCount = 24;
    }
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = w;
    // Zero becomes a positive height, meaning bottom row first. A negative one is kept and asks
    // for top row first.
    if (h.biHeight == 0)
        h.biHeight = ht;
    h.biPlanes = 1;
    h.biCompression = BI_RGB;
    const int64_t stride = DibRowBytes(w, h.biBitCount);
    h.biSizeImage = static_cast<DWORD>(stride * ht);
    if (!bits)
        return ht;
    bool topDown = h.biHeight < 0;
    UINT copied = 0;
    for (UINT i = 0; i < lines && start + i < static_cast<UINT>(ht); ++i) {
        int dibRow = static_cast<int>(start + i);
        int y = topDown ? dibRow : ht - 1 - dibRow;
        // Rows fill the buffer from its beginning, whatever start is.
        BYTE* row = static_cast<BYTE*>(bits) + int64_t(i) * stride;
        // Clears the row's padding and the fourth byte of 32-bit pixels, which the loop does not
        // write.
        std::memset(row, 0, static_cast<size_t>(stride));
        for (int x = 0; x < w; ++x) {
            QRgb c = b->image.pixel(x, y);
            BYTE* q = row + int64_t(x) * (h.biBitCount / 8);
            q[0] = static_cast<BYTE>(qBlue(c));
            q[1] = static_cast<BYTE>(qGreen(c));
            q[2] = static_cast<BYTE>(qRed(c));
        }
        ++copied;
    }
    return static_cast<int>(copied);
}

QImage* GdiBitmapImage(HBITMAP bitmap)
{
    auto* b = As<BitmapObj>(bitmap, OBJ_BITMAP);
    // Whoever takes the pixels may draw on them or change them.
    if (b && &b->image == g_keptTextTarget)
        EndKeptTextPainter();
    // Points into the bitmap object, so it is good only while the bitmap lives.
    return b ? &b->image : nullptr;
}

// ---- Regions ----

namespace {
RegionObj* NewRegion(QRegion r)
{
    auto* o = New<RegionObj>();
    o->region = std::move(r);
    return o;
}
QRect RectOf(int l, int t, int r, int b)
{
    // Puts the corners in order, and takes 1 off because QRect's second corner lies inside. (10,
    // 5, 0, 0) becomes (0, 0) to (9, 4); equal edges give an empty rectangle.
    return QRect(QPoint(std::min(l, r), std::min(t, b)), QPoint(std::max(l, r) - 1, std::max(t, b) - 1));
}
int Complexity(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
QRegion PolygonRegion(const POINT* points, int count, int fillMode)
{
    QPolygon poly;
    for (int i = 0; i < count; ++i)
        poly << QPoint(points[i].x, points[i].y);
    // A mode other than WINDING counts as ALTERNATE.
    return QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
}
}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    return NewRegion(QRegion(RectOf(left, top, right, bottom)));
}
HRGN CreateRectRgnIndirect(const RECT* rc)
{
    return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr;
}
HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    return NewRegion(QRegion(RectOf(left, top, right, bottom), QRegion::Ellipse));
}
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h)
{
    QPainterPath path;
    QRect r = RectOf(left, top, right, bottom);
    // GDI gives the full width and height of the corner ellipse, Qt takes radii: a w of 20 becomes
    // 10.
    path.addRoundedRect(QRectF(r.x(), r.y(), r.width(), r.height()), w / 2.0, h / 2.0);
    // A region needs whole pixels, so the curve is flattened and its points rounded.
    return NewRegion(QRegion(path.toFillPolygon().toPolygon()));
}
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    if (!points || count < 2)
        return nullptr;
    return NewRegion(PolygonRegion(points, count, fillMode));
}
HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode)
{
    if (!points || !counts || polygons <= 0)
        return nullptr;
    // Between polygons, ALTERNATE keeps the area covered an odd number of times; WINDING
    // joins them.
    QRegion r;
    // Index of the current polygon's first point in the shared array: with counts 4 and 3, the
    // second starts at 4. The array must hold as many points as the counts add up to.
    int at = 0;
    for (int i = 0; i < polygons; ++i) {
        // No object has been made yet, so giving up here leaves nothing to free.
        if (counts[i] < 2)
            return nullptr;
        QRegion one = PolygonRegion(points + at, counts[i], fillMode);
        r = fillMode == WINDING ? (r | one) : (r ^ one);
        at += counts[i];
    }
    return NewRegion(r);
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode)
{
    auto* d = As<RegionObj>(dst, OBJ_REGION);
    auto* ra = As<RegionObj>(a, OBJ_REGION);
    auto* rb = As<RegionObj>(b, OBJ_REGION);
    // RGN_COPY does not use the second source, so it alone may lack one. On ERROR the destination
    // keeps its contents.
    if (!d || !ra || (mode != RGN_COPY && !rb))
        return ERROR;
    // Worked out apart from the destination, which may also be one of the sources.
    QRegion r;
    switch (mode) {
    case RGN_AND: r = ra->region & rb->region; break;
    case RGN_OR: r = ra->region | rb->region; break;
    case RGN_XOR: r = ra->region ^ rb->region; break;
    case RGN_DIFF: r = ra->region - rb->region; break;
    case RGN_COPY: r = ra->region; break;
    default: return ERROR;
    }
    d->region = r;
    return Complexity(r);
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom)
{
    auto* r = As<RegionObj>(rgn, OBJ_REGION);
    if (!r)
        return FALSE;
    r->region = QRegion(RectOf(left, top, right, bottom));
    return TRUE;
}
int OffsetRgn(HRGN rgn, int dx, int dy)
{
    auto* r = As<RegionObj>(rgn, OBJ_REGION);
    if (!r)
        return ERROR;
    r->region.translate(dx, dy);
    return Complexity(r->region);
}
int GetRgnBox(HRGN rgn, LPRECT rc)
{
    auto* r = As<RegionObj>(rgn, OBJ_REGION);
    if (!r || !rc)
        return ERROR;
    // Qt's right and bottom are the last pixels inside, so 1 is added to give RECT edges: a region
    // over x 0 to 9 gives 0 and 10. An empty region gives an all-zero box and NULLREGION.
    QRect b = r->region.boundingRect();
    *rc = b.isEmpty() ? RECT{} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return Complexity(r->region);
}
BOOL PtInRegion(HRGN rgn, int x, int y)
{
    auto* r = As<RegionObj>(rgn, OBJ_REGION);
    return r && r->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}
BOOL RectInRegion(HRGN rgn, const RECT* rc)
{
    auto* r = As<RegionObj>(rgn, OBJ_REGION);
    // An empty or reversed rectangle touches nothing. It is refused here because RectOf would turn
    // a reversed one round into a real area.
    if (!r || !rc || rc->right <= rc->left || rc->bottom <= rc->top)
        return FALSE;
    return r->region.intersects(RectOf(rc->left, rc->top, rc->right, rc->bottom)) ? TRUE : FALSE;
}
BOOL EqualRgn(HRGN a, HRGN b)
{
    auto* ra = As<RegionObj>(a, OBJ_REGION);
    auto* rb = As<RegionObj>(b, OBJ_REGION);
    // Compares the areas covered, not how the regions were built; a handle that is not a region
    // equals nothing.
    return ra && rb && ra->region == rb->region ? TRUE : FALSE;
}

// ---- Palettes ----

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    if (!palette || palette->palNumEntries == 0)
        return nullptr;
    auto* p = New<PaletteObj>();
    // Copies the entries, so the caller's structure may go. It must really hold palNumEntries of
    // them after its header.
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return p;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries)
{
    auto* p = As<PaletteObj>(palette, OBJ_PAL);
    if (!p)
        return 0;
    UINT n = static_cast<UINT>(p->entries.size());
    if (!entries)
        return n;
    // Also keeps n - start below from wrapping. With 20 entries, start 18 and count 5, two are
    // copied.
    if (start >= n)
        return 0;
    UINT k = std::min(count, n - start);
    std::copy(p->entries.begin() + start, p->entries.begin() + start + k, entries);
    return k;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color)
{
    auto* p = As<PaletteObj>(palette, OBJ_PAL);
    if (!p || p->entries.empty())
        return CLR_INVALID;
    UINT best = 0;
    // Above the largest possible distance, 3 x 255 x 255 = 195075, so the first entry is always
    // taken.
    int bestDist = INT32_MAX;
    for (UINT i = 0; i < p->entries.size(); ++i) {
        const auto& e = p->entries[i];
        int dr = e.peRed - GetRValue(color), dg = e.peGreen - GetGValue(color),
            db = e.peBlue - GetBValue(color);
        int d = dr * dr + dg * dg + db * db;
        // Strictly less, so the lowest index wins a tie. In the stock palette (200, 0, 0) is 5184
        // from entry 1 and 3025 from entry 13, so 13 is chosen.
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}
