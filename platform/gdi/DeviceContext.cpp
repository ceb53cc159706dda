// Device contexts: creation, selection, saved states, attributes, mapping and clipping.
#include <algorithm>
#include <mutex>

#include <QGuiApplication>

#include "platform/gdi/GdiInternal.h"

namespace gdi {
namespace {
// Creates, saves, changes and destroys device contexts and answers queries about them. A DC draws
// on one of four targets: the shared screen surface, a caller's image, a window picture made on
// demand, or the bitmap selected into a memory DC; TextTargetImage picks which. Drawing settings
// live in one DCState that SaveDC copies and RestoreDC puts back, with reference counts on the
// selected objects kept in step. The clip is held in device units, and clip queries go through
// DrawableRegion, which cuts it to the target. A public call first resolves its handle with ToDC
// and returns a failure value if that gives nothing.
int g_logPixels = 96;
WindowImageProvider& Provider()
{
    static WindowImageProvider p;
    return p;
}
// The screen: a colour surface the size of a handset screen, for measuring and for blits
// from the screen DC. Its pixels are made when something first draws on or reads them, at the
// size set by then: the environment record asks the screen DC for its resolution before the
// handset's size is read, and pixels made then would be made again at once, touching a
// screen's memory twice before the first page shows.
QSize g_screenSize(480, 800);
// Hands out the same QImage object for the life of the process. GetDC stores its address in screen
// DCs, so replacing the pixels must assign into this object and not swap in another.
QImage& ScreenPixels()
{
    static QImage pixels;  // null until first used
    return pixels;
}
QImage& ScreenImage()
{
    QImage& pixels = ScreenPixels();
    if (pixels.isNull()) {
        pixels = QImage(g_screenSize, QImage::Format_RGB32);
        pixels.fill(qRgb(255, 255, 255));
    }
    return pixels;
}
// The size of what a context draws on, without making the screen's pixels for it.
QSize TargetSize(DCObj* dc)
{
    if (dc->screen && ScreenPixels().isNull())
        return g_screenSize;
    if (dc->makeImage)
        return dc->pendingSize;
    return TargetImage(dc)->size();
}
// The rectangle of what a context draws on, without making a window's picture for it.
QRect TargetRect(DCObj* dc)
{
    if (dc->makeImage)
        return QRect(QPoint(0, 0), dc->pendingSize);
    return TargetImage(dc)->rect();
}
}  // namespace

// Selects the stock objects and takes a reference on them through RefState, which balances the
// UnrefState in DeleteDC. No bitmap is set here: CreateCompatibleDC adds one afterwards and counts
// it separately.
void InitDCState(DCObj* dc)
{
    dc->st.pen = Stock(BLACK_PEN);
    dc->st.brush = Stock(WHITE_BRUSH);
    dc->st.font = Stock(SYSTEM_FONT);
    dc->st.palette = Stock(DEFAULT_PALETTE);
    RefState(dc->st);
}

// Finds the image without ending a text painter kept open on it, for text output and for callers
// that need just its bounds. Anything that touches the pixels another way should use TargetImage.
QImage* TextTargetImage(DCObj* dc)
{
    // Tested before external, because a screen DC's external pointer may refer to a QImage that is
    // still null; ScreenImage fills it first.
    if (dc->screen)
        return &ScreenImage();
    if (dc->makeImage) {
        dc->external = dc->makeImage();
        // Clearing the maker means it runs once per DC. From here on the size comes from the real
        // picture and not from pendingSize.
        dc->makeImage = nullptr;
        if (!dc->external) {
            // The window went before its picture was made: what is drawn goes nowhere.
            static QImage nowhere(1, 1, QImage::Format_RGB32);
            dc->external = &nowhere;
        }
    }
    if (dc->external)
        return dc->external;
    // Of the DCs created here, just memory DCs get this far, and they have had a bitmap selected
    // since CreateCompatibleDC, so the cast has an object to work on.
    return &static_cast<BitmapObj*>(dc->st.bitmap)->image;
}

QImage* TargetImage(DCObj* dc)
{
    QImage* image = TextTargetImage(dc);
    // Text output may have left a painter open on this image. It is ended before the caller gets
    // the pixels, since Qt allows one active painter on an image at a time.
    if (image == g_keptTextTarget)
        EndKeptTextPainter();
    return image;
}

bool TargetIsMono(DCObj* dc)
{
    // Window, screen and caller images count as colour. The test also keeps DCs without a selected
    // bitmap away from the cast below, and looks at makeImage so that asking about depth does not
    // create the picture.
    if (dc->external || dc->makeImage)
        return false;
    return static_cast<BitmapObj*>(dc->st.bitmap)->mono;
}

// Intersects the target's bounds with the clip, both in device units; with no clip the whole
// target is drawable. It uses TextTargetImage, so working out the clip between two text calls
// leaves the kept painter open.
QRegion DrawableRegion(DCObj* dc)
{
    QRegion r(dc->makeImage ? QRect(QPoint(0, 0), dc->pendingSize) : TextTargetImage(dc)->rect());
    if (dc->st.clip)
        r &= *dc->st.clip;
    return r;
}

// Maps both corners and sorts them, so a rectangle given backwards still works: with origins at
// zero, left 20 and right 10 give x 10, width 10. Right and bottom stay exclusive, as in a RECT.
QRect ToDeviceRect(DCObj* dc, const RECT& rc)
{
    QPoint a = ToDevice(dc, rc.left, rc.top), b = ToDevice(dc, rc.right, rc.bottom);
    int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
    int t = std::min(a.y(), b.y()), bt = std::max(a.y(), b.y());
    return QRect(l, t, r - l, bt - t);
}

// Returns null for a BS_NULL brush as well as for none, so callers need one test to skip filling.
// CurrentPen does the same for PS_NULL.
BrushObj* CurrentBrush(DCObj* dc)
{
    auto* b = static_cast<BrushObj*>(dc->st.brush);
    return b && b->style != BS_NULL ? b : nullptr;
}
PenObj* CurrentPen(DCObj* dc)
{
    auto* p = static_cast<PenObj*>(dc->st.pen);
    return p && p->pen.lopnStyle != PS_NULL ? p : nullptr;
}
FontObj* CurrentFont(DCObj* dc)
{
    auto* font = static_cast<FontObj*>(dc->st.font);
    // A font from MakeFontMeasuredLater has no family, sizes or Qt font until this runs. For a
    // font already measured the call returns at once, so it is cheap to repeat.
    MeasureFont(font);
    return font;
}

}  // namespace gdi

using namespace gdi;

namespace {
void (*g_applicationMaker)() = nullptr;
}

// Has to be called before the first EnsureGdiGuiApplication, which reads the maker once and does
// not look again.
void SetGuiApplicationMaker(void (*maker)()) { g_applicationMaker = maker; }

void EnsureGdiGuiApplication()
{
    static std::once_flag once;
    // An application that already exists wins, then the registered maker, then a plain offscreen
    // one. The maker runs inside call_once, so it must not call EnsureGdiGuiApplication itself: it
    // would wait on its own unfinished call.
    std::call_once(once, [] {
        if (QCoreApplication::instance())
            return;
        if (g_applicationMaker)
            return g_applicationMaker();
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication keeps references to argc and argv for as long as it lives, so these must
        // be static and not locals of the lambda.
        static int argc = 1;
        static char name[] = "melvar";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);  // lives for the process
    });
}

void SetScreenSize(int width, int height)
{
    // Multiplying in 64 bits keeps large sides from overflowing before the comparison. The limit
    // is 67,108,864 pixels, so 8192 x 8192 is just accepted; a rejected size leaves the old one in
    // place.
    if (width <= 0 || height <= 0 || int64_t(width) * height > (int64_t(1) << 26))
        return;
    g_screenSize = QSize(width, height);
    if (ScreenPixels().isNull())
        return;
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    // Assigns into the shared QImage, so screen DCs already handed out see the new size. What was
    // drawn before is replaced by white.
    ScreenImage() = img;
}

void SetScreenLogPixels(int dpi)
{
    // GetDeviceCaps divides by this value, so zero and negative settings are ignored.
    if (dpi > 0)
        g_logPixels = dpi;
}

void SetWindowImageProvider(WindowImageProvider provider) { Provider() = std::move(provider); }

namespace {
// The DC comes back registered and with stock objects, but with no target. The caller must set
// external, makeImage or a bitmap before anything asks for its image.
DCObj* NewDC()
{
    auto* dc = new DCObj;
    Register(dc);
    InitDCState(dc);
    return dc;
}
}  // namespace

// The DC borrows the image and does not own it, so the image must outlive the DC. An image in
// another format is converted in place, which the caller will see in its own object.
HDC CreateImageDC(QImage* image)
{
    if (!image || image->isNull())
        return nullptr;
    if (image->format() != QImage::Format_RGB32)
        *image = image->convertToFormat(QImage::Format_RGB32);
    DCObj* dc = NewDC();
    dc->external = image;
    return dc;
}

// Until something needs the pixels, bounds and clipping are worked out from size, so it should
// match the picture that make returns. The picture make returns is borrowed, not owned.
HDC CreateDeferredImageDC(HWND wnd, QSize size, std::function<QImage*()> make)
{
    if (!make || size.isEmpty())
        return nullptr;
    DCObj* dc = NewDC();
    dc->wnd = wnd;
    dc->makeImage = std::move(make);
    dc->pendingSize = size;
    return dc;
}

bool GdiDCImagePending(HDC dc)
{
    DCObj* d = ToDC(dc);
    return d && d->makeImage;
}

// Counts as a use of the pixels: a pending picture is made now, and a text painter kept on the
// image is ended.
QImage* GdiDCImage(HDC dc)
{
    DCObj* d = ToDC(dc);
    return d ? TargetImage(d) : nullptr;
}

HDC CreateCompatibleDC(HDC dc)
{
    // A null dc is accepted, while a non-null one must be live. Nothing is copied from it, so the
    // new DC is the same either way.
    if (dc && !ToDC(dc))
        return nullptr;
    DCObj* m = NewDC();
    m->memory = true;
    m->kind = OBJ_MEMDC;
    // The 1 x 1 monochrome bitmap of a fresh memory DC: selected back, it is the DC's again.
    m->defaultBitmap = std::make_unique<BitmapObj>();
    m->defaultBitmap->image = QImage(1, 1, QImage::Format_RGB32);
    m->defaultBitmap->image.fill(qRgb(0, 0, 0));
    m->defaultBitmap->mono = true;
    m->defaultBitmap->stock = true;
    // Registered like any other bitmap so that SelectObject's IsLive check accepts it when a
    // caller selects it back.
    Register(m->defaultBitmap.get());
    m->st.bitmap = m->defaultBitmap.get();
    AddRef(m->st.bitmap);
    return m;
}

BOOL DeleteDC(HDC dc)
{
    DCObj* d = ToDC(dc);
    if (!d)
        return FALSE;
    // Saved states hold references of their own, so levels never restored must be released too.
    // The references go before the delete because the default bitmap, which may be among them, is
    // destroyed with the DC.
    for (const DCState& s : d->saved)
        UnrefState(s);
    UnrefState(d->st);
    ForgetWrappers(d);
    Unregister(d);
    if (d->defaultBitmap)
        Unregister(d->defaultBitmap.get());
    delete d;
    return TRUE;
}

HDC GetDC(HWND wnd)
{
    QImage* img = nullptr;
    if (wnd && Provider())
        img = Provider()(wnd);
    // A window with no picture, or no provider set, gives null and does not fall back to the
    // screen. Only a null window means the screen DC.
    if (wnd && !img)
        return nullptr;
    DCObj* dc = NewDC();
    dc->wnd = wnd;
    if (img) {
        dc->external = img;
    } else {
        // Takes the address without creating the pixels. A non-null external also makes
        // TargetIsMono report colour for the screen, which has no bitmap selected.
        dc->external = &ScreenPixels();
        dc->screen = true;
    }
    return dc;
}

// GetDC makes a new DC for each call, so releasing one destroys it. The window argument is
// ignored.
int ReleaseDC(HWND, HDC dc) { return DeleteDC(dc); }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    DCObj* d = ToDC(dc);
    if (!d || !object || !IsLive(object))
        return nullptr;
    GdiHandle** slot = nullptr;
    switch (object->kind) {
    case OBJ_PEN: slot = &d->st.pen; break;
    case OBJ_BRUSH: slot = &d->st.brush; break;
    case OBJ_FONT: slot = &d->st.font; break;
    case OBJ_PAL: slot = &d->st.palette; break;
    case OBJ_BITMAP:
        // Bitmaps go into memory DCs alone, as the other kinds already have a target. The kept
        // text painter is ended first because the DC's target is about to change.
        if (!d->memory)
            return nullptr;
        EndKeptTextPainter();
        slot = &d->st.bitmap;
        break;
    case OBJ_REGION:
        // Selecting a region copies it into the clip and returns the region complexity code in the
        // shape of a handle. It is not an object to select back later.
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(dc, object)));
    default:
        return nullptr;
    }
    GdiHandle* previous = *slot;
    // Selecting the object already in place changes no counts. Otherwise the DC gains a reference
    // on the new object and gives up the one on the old.
    if (previous == object)
        return previous;
    AddRef(object);
    *slot = object;
    Release(previous);
    return previous;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind)
{
    DCObj* d = ToDC(dc);
    if (!d)
        return nullptr;
    switch (kind) {
    case OBJ_PEN: return d->st.pen;
    case OBJ_BRUSH: return d->st.brush;
    case OBJ_FONT: return d->st.font;
    case OBJ_PAL: return d->st.palette;
    case OBJ_BITMAP: return d->st.bitmap;
    default: return nullptr;
    }
}

int SaveDC(HDC dc)
{
    DCObj* d = ToDC(dc);
    if (!d)
        return 0;
    // The pushed copy points at the same objects as the live state, so they are counted a second
    // time. The returned level starts at 1, leaving 0 for failure.
    RefState(d->st);
    d->saved.push_back(d->st);
    return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int level)
{
    DCObj* d = ToDC(dc);
    if (!d)
        return FALSE;
    // The saved state may hold another bitmap.
    EndKeptTextPainter();
    int count = static_cast<int>(d->saved.size());
    // Negative levels count back from the newest. With three states saved, -1 gives 3 and -2 gives
    // 2; level 0 and -4 both give 0 and are refused before anything is changed.
    int target = level < 0 ? count + level + 1 : level;
    if (target < 1 || target > count)
        return FALSE;
    // Levels above the target are dropped along with their references; the target itself stays on
    // the stack for the next step.
    while (static_cast<int>(d->saved.size()) > target) {
        UnrefState(d->saved.back());
        d->saved.pop_back();
    }
    UnrefState(d->st);
    // The references held by the saved copy pass to the live state, so no RefState or UnrefState
    // follows. The level is used up and cannot be restored twice.
    d->st = d->saved.back();
    d->saved.pop_back();
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index)
{
    DCObj* d = ToDC(dc);
    if (!d)
        return 0;
    const QSize size = TargetSize(d);
    bool mono = TargetIsMono(d);
    switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return size.width();
    case VERTRES: return size.height();
    // Millimetres from pixels at 25.4 mm to the inch, scaled by ten to stay in integers: 480
    // pixels at 96 dpi is 480 * 254 / 960 = 127. Fractions are cut off, so 800 pixels gives 211.
    case HORZSIZE: return size.width() * 254 / (g_logPixels * 10);
    case VERTSIZE: return size.height() * 254 / (g_logPixels * 10);
    case BITSPIXEL: return mono ? 1 : 32;
    case PLANES: return 1;
    case NUMCOLORS: return mono ? 2 : -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY: return g_logPixels;
    case SIZEPALETTE: return 0;
    default: return 0;
    }
}

// ---- Attributes ----

#define DC_ATTR(Set, Get, field, Type, Invalid)                                                 \
    Type Set(HDC dc, Type value)                                                                \
    {                                                                                           \
        DCObj* d = ToDC(dc);                                                                    \
        if (!d)                                                                                 \
            return Invalid;                                                                     \
        Type old = d->st.field;                                                                 \
        d->st.field = value;                                                                    \
        return old;                                                                             \
    }                                                                                           \
    Type Get(HDC dc)                                                                            \
    {                                                                                           \
        DCObj* d = ToDC(dc);                                                                    \
        return d ? d->st.field : Invalid;                                                       \
    }

// These setters store the value unchecked and return the previous one. An unknown DC yields
// CLR_INVALID or GDI_ERROR and not 0, since 0 is a valid colour (black) and a valid alignment.
DC_ATTR(SetTextColor, GetTextColor, textColor, COLORREF, CLR_INVALID)
DC_ATTR(SetBkColor, GetBkColor, bkColor, COLORREF, CLR_INVALID)
DC_ATTR(SetTextAlign, GetTextAlign, textAlign, UINT, GDI_ERROR)
#undef DC_ATTR

namespace {
// Sets one of the drawing modes of a DC to an allowed value, recorded under recordedAs when
// given; the mode it had, or 0 for an unknown DC or a value not allowed.
int SetMode(HDC dc, int DCState::*field, int mode, bool allowed, const char* recordedAs = nullptr)
{
    DCObj* d = ToDC(dc);
    if (!d || !allowed)
        return 0;
    // Recorded after the checks, so a refused mode leaves no entry.
    if (recordedAs)
        Record(d, recordedAs, {mode});
    return std::exchange(d->st.*field, mode);
}
int GetMode(HDC dc, int DCState::*field)
{
    DCObj* d = ToDC(dc);
    return d ? d->st.*field : 0;
}
}  // namespace

int SetBkMode(HDC dc, int mode)
{
    return SetMode(dc, &DCState::bkMode, mode, mode == TRANSPARENT || mode == OPAQUE);
}
int GetBkMode(HDC dc) { return GetMode(dc, &DCState::bkMode); }
int SetROP2(HDC dc, int mode)
{
    return SetMode(dc, &DCState::rop2, mode, mode >= R2_BLACK && mode <= R2_WHITE, "SetROP2");
}
int GetROP2(HDC dc) { return GetMode(dc, &DCState::rop2); }
int SetPolyFillMode(HDC dc, int mode)
{
    return SetMode(dc, &DCState::polyFillMode, mode, mode == ALTERNATE || mode == WINDING);
}
int GetPolyFillMode(HDC dc) { return GetMode(dc, &DCState::polyFillMode); }
int SetMapMode(HDC dc, int mode)
{
    // Only the text mapping mode (one logical unit is one pixel) is offered.
    DCObj* d = ToDC(dc);
    if (!d || mode != MM_TEXT)
        return 0;
    return MM_TEXT;
}
int GetMapMode(HDC dc) { return ToDC(dc) ? MM_TEXT : 0; }
// Any positive mode is stored; there is no upper bound as there is for SetROP2.
int SetStretchBltMode(HDC dc, int mode) { return SetMode(dc, &DCState::stretchMode, mode, mode > 0); }

namespace {
BOOL SetPoint(HDC dc, POINT DCState::*field, int x, int y, LPPOINT previous, bool offset)
{
    DCObj* d = ToDC(dc);
    if (!d)
        return FALSE;
    POINT& p = d->st.*field;
    // The old point is handed out before the change. Offsetting (10, 20) by (5, -5) stores (15,
    // 15) and reports (10, 20).
    if (previous)
        *previous = p;
    if (offset) {
        p.x += x;
        p.y += y;
    } else {
        p = POINT{x, y};
    }
    return TRUE;
}
BOOL GetPoint(HDC dc, POINT DCState::*field, LPPOINT out)
{
    DCObj* d = ToDC(dc);
    if (!d || !out)
        return FALSE;
    *out = d->st.*field;
    return TRUE;
}
}  // namespace

BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return SetPoint(dc, &DCState::brushOrg, x, y, previous, false);
}
BOOL GetBrushOrgEx(HDC dc, LPPOINT org) { return GetPoint(dc, &DCState::brushOrg, org); }
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return SetPoint(dc, &DCState::viewportOrg, x, y, previous, false);
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT org) { return GetPoint(dc, &DCState::viewportOrg, org); }
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous)
{
    return SetPoint(dc, &DCState::viewportOrg, dx, dy, previous, true);
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return SetPoint(dc, &DCState::windowOrg, x, y, previous, false);
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT org) { return GetPoint(dc, &DCState::windowOrg, org); }
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous)
{
    return SetPoint(dc, &DCState::windowOrg, dx, dy, previous, true);
}

BOOL LPtoDP(HDC dc, LPPOINT points, int count)
{
    DCObj* d = ToDC(dc);
    // A null array is accepted when count is zero or less, and the call then succeeds without
    // doing anything. Points are converted in place.
    if (!d || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i) {
        QPoint p = ToDevice(d, points[i].x, points[i].y);
        points[i] = POINT{p.x(), p.y()};
    }
    return TRUE;
}

BOOL DPtoLP(HDC dc, LPPOINT points, int count)
{
    DCObj* d = ToDC(dc);
    if (!d || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i) {
        // Takes off the viewport origin and adds the window origin. With a viewport origin of 10
        // and a window origin of 100, device x 15 becomes logical 105.
        points[i].x = points[i].x - d->st.viewportOrg.x + d->st.windowOrg.x;
        points[i].y = points[i].y - d->st.viewportOrg.y + d->st.windowOrg.y;
    }
    return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous)
{
    DCObj* d = ToDC(dc);
    if (!d)
        return FALSE;
    Record(d, "MoveToEx", {x, y});
    if (previous)
        *previous = d->st.pos;
    // The position is kept in logical units, exactly as given.
    d->st.pos = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, LPPOINT pt) { return GetPoint(dc, &DCState::pos, pt); }

// ---- Clipping ----

namespace {
// Describes what can really be drawn on, not the bare clip: a clip lying wholly outside the target
// gives NULLREGION, and an L shape, needing two rectangles, gives COMPLEXREGION.
int ClipResult(DCObj* d)
{
    QRegion r = DrawableRegion(d);
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace

int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode)
{
    DCObj* d = ToDC(dc);
    if (!d)
        return ERROR;
    auto* r = As<RegionObj>(rgn, OBJ_REGION);
    if (!r) {
        // A null region with RGN_COPY removes the clip. Null with another mode, or a handle that
        // is not a live region, is an error and leaves the clip alone.
        if (rgn || mode != RGN_COPY)
            return ERROR;
        d->st.clip.reset();
        return ClipResult(d);
    }
    // With no clip set, the combining modes start from the whole target. The region is taken in
    // device units and copied, so the caller may change or delete its own afterwards.
    QRegion current = d->st.clip ? *d->st.clip : QRegion(TargetRect(d));
    switch (mode) {
    case RGN_COPY: d->st.clip = r->region; break;
    case RGN_AND: d->st.clip = current & r->region; break;
    case RGN_OR: d->st.clip = current | r->region; break;
    case RGN_XOR: d->st.clip = current ^ r->region; break;
    case RGN_DIFF: d->st.clip = current - r->region; break;
    default: return ERROR;
    }
    return ClipResult(d);
}

int SelectClipRgn(HDC dc, HRGN rgn)
{
    if (DCObj* d = ToDC(dc)) {
        QRect b;
        if (auto* r = As<RegionObj>(rgn, OBJ_REGION))
            b = r->region.boundingRect();
        // QRect's right and bottom are inclusive, so one is added to record exclusive edges.
        // Without a region the empty QRect has right and bottom at -1, and the entry reads 0, 0,
        // 0, 0.
        Record(d, "SelectClipRgn", {b.left(), b.top(), b.right() + 1, b.bottom() + 1});
    }
    return ExtSelectClipRgn(dc, rgn, RGN_COPY);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    DCObj* d = ToDC(dc);
    if (!d)
        return ERROR;
    Record(d, "IntersectClipRect", {left, top, right, bottom});
    QRegion r(ToDeviceRect(d, RECT{left, top, right, bottom}));
    // With no clip yet the rectangle becomes the clip as it is, even where it reaches past the
    // target; DrawableRegion cuts it to the bounds later.
    d->st.clip = d->st.clip ? (*d->st.clip & r) : r;
    return ClipResult(d);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom)
{
    DCObj* d = ToDC(dc);
    if (!d)
        return ERROR;
    Record(d, "ExcludeClipRect", {left, top, right, bottom});
    QRegion r(ToDeviceRect(d, RECT{left, top, right, bottom}));
    // Subtraction needs an area to start from, so a missing clip becomes the full target. With
    // zero origins, taking 0, 0, 480, 100 out of a 480 x 800 target leaves one 480 x 700
    // rectangle, a SIMPLEREGION.
    QRegion current = d->st.clip ? *d->st.clip : QRegion(TargetRect(d));
    d->st.clip = current - r;
    return ClipResult(d);
}

int OffsetClipRgn(HDC dc, int dx, int dy)
{
    DCObj* d = ToDC(dc);
    if (!d)
        return ERROR;
    // Without a clip there is nothing to move and the target stays fully drawable. The shift is in
    // device pixels.
    if (d->st.clip)
        d->st.clip->translate(dx, dy);
    return ClipResult(d);
}

int GetClipBox(HDC dc, LPRECT rc)
{
    DCObj* d = ToDC(dc);
    if (!d || !rc)
        return ERROR;
    QRect b = DrawableRegion(d).boundingRect();
    if (b.isEmpty()) {
        *rc = RECT{};
        return NULLREGION;
    }
    // The added one turns QRect's inclusive edges into a RECT's exclusive ones: a 480-pixel width
    // ends at 479 and is reported as 480. The corners then go from device to logical units, which
    // callers of GetClipBox expect.
    POINT pts[2] = {{b.left(), b.top()}, {b.right() + 1, b.bottom() + 1}};
    DPtoLP(dc, pts, 2);
    *rc = RECT{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
    return ClipResult(d);
}

int GetClipRgn(HDC dc, HRGN rgn)
{
    DCObj* d = ToDC(dc);
    auto* r = As<RegionObj>(rgn, OBJ_REGION);
    if (!d || !r)
        return -1;
    // 0 means no clip is set and leaves the caller's region untouched; 1 means it now holds a copy
    // in device units, not cut to the target.
    if (!d->st.clip)
        return 0;
    r->region = *d->st.clip;
    return 1;
}

BOOL RectVisible(HDC dc, const RECT* rc)
{
    DCObj* d = ToDC(dc);
    if (!d || !rc)
        return FALSE;
    QRect r = ToDeviceRect(d, *rc);
    // A rectangle with no width or height is reported as not visible, wherever it lies.
    return !r.isEmpty() && DrawableRegion(d).intersects(r) ? TRUE : FALSE;
}

BOOL PtVisible(HDC dc, int x, int y)
{
    DCObj* d = ToDC(dc);
    if (!d)
        return FALSE;
    return DrawableRegion(d).contains(ToDevice(d, x, y)) ? TRUE : FALSE;
}

// ---- Palettes: a true-colour device needs none ----

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL)
{
    // The background flag is ignored. The palette is held and counted like any selected object,
    // but GetNearestColor does not consult it.
    return SelectObject(dc, palette);
}

UINT RealizePalette(HDC dc) { return ToDC(dc) ? 0 : GDI_ERROR; }

COLORREF GetNearestColor(HDC dc, COLORREF color)
{
    DCObj* d = ToDC(dc);
    if (!d)
        return CLR_INVALID;
    // A monochrome target can show just its two colours, so the answer is snapped to one of them.
    // On a colour target the top byte is dropped and the rest returned: 0x02FF8040 becomes
    // 0xFF8040.
    if (TargetIsMono(d))
        return RgbToColorRef(SnapMono(ColorRefToRgb(color)));
    return color & 0xFFFFFF;
}
