#pragma once
// The objects behind the handles, shared by the implementation files of the drawing layer only.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainterPath>
#include <QRawFont>
#include <QRegion>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiQt.h"
#include "platform/gdi/KeptFigures.h"
#include "platform/gdi/KeptMasks.h"

class GdiRecorder;

struct GdiHandle {
    explicit GdiHandle(DWORD k) : kind(k) {}
    virtual ~GdiHandle() = default;
    DWORD kind;
    bool stock = false;
    int refs = 0;                // DC states that hold the object
    bool pendingDelete = false;  // deleted while selected: freed when the last DC lets it go
};

struct PenObj : GdiHandle {
    PenObj() : GdiHandle(OBJ_PEN) {}
    LOGPEN pen;
};

struct BrushObj : GdiHandle {
    BrushObj() : GdiHandle(OBJ_BRUSH) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    QImage pattern;         // Format_RGB32; for a monochrome pattern black = 0 bits
    bool monoPattern = false;
    uint8_t hatchBits[8] = {};
};

// The glyphs of one face in a shaped text, with their places from the text's origin.
struct ShapedPiece {
    QRawFont font;
    QGlyphRun::GlyphRunFlags flags;
    std::vector<quint32> glyphs;
    std::vector<QPointF> positions;
};
using ShapedText = std::vector<ShapedPiece>;

struct FontObj : GdiHandle {
    FontObj() : GdiHandle(OBJ_FONT) {}
    ~FontObj() override;  // keeps the advances measured for a font made again soon
    LOGFONTW lf;
    // Everything below lf is filled by MeasureFont, which loads the face; a font made but not
    // yet measured (a stock font) is measured when a device context first uses it.
    bool measured = true;
    QFont qfont;
    QString family;  // the installed family the face was mapped to
    int em = 0;
    int ascent = 0;
    int descent = 0;
    int aveWidth = 0;
    int maxWidth = 0;
    bool fixedPitch = false;
    bool korean = false;
    // A symbol face that is not installed: its codes are drawn and measured as the characters
    // they stand for. Empty for every other face.
    std::u16string symbolFace;
    std::unordered_map<char32_t, int> advances;
    // The glyphs a character (or a syllable of jamo) shows when drawn alone, shaped once and
    // placed on the baseline at x 0; [0] antialiased, [1] for monochrome targets. They hold for
    // devices of shapedDpi.
    struct ShapedCache {
        std::unordered_map<char32_t, ShapedText> characters;
        std::unordered_map<std::u16string, ShapedText> syllables;
    };
    ShapedCache shaped[2];
    int shapedDpi = 0;
};

struct BitmapObj : GdiHandle {
    BitmapObj() : GdiHandle(OBJ_BITMAP) {}
    ~BitmapObj() override;
    QImage image;  // Format_RGB32; a monochrome bitmap holds only black and white
    bool mono = false;
};

struct RegionObj : GdiHandle {
    RegionObj() : GdiHandle(OBJ_REGION) {}
    QRegion region;
};

struct PaletteObj : GdiHandle {
    PaletteObj() : GdiHandle(OBJ_PAL) {}
    std::vector<PALETTEENTRY> entries;
};

struct DCState {
    GdiHandle* pen = nullptr;
    GdiHandle* brush = nullptr;
    GdiHandle* font = nullptr;
    GdiHandle* bitmap = nullptr;
    GdiHandle* palette = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int stretchMode = BLACKONWHITE;
    POINT brushOrg;
    POINT viewportOrg;
    POINT windowOrg;
    POINT pos;
    std::optional<QRegion> clip;  // device coordinates
};

struct DCObj : GdiHandle {
    DCObj() : GdiHandle(OBJ_DC) {}
    DCState st;
    std::vector<DCState> saved;
    QImage* external = nullptr;  // the image of a window or of CreateImageDC
    // A window's picture still to be made (CreateDeferredImageDC): made into external when
    // something first draws on or reads the DC; pendingSize is its size until then.
    std::function<QImage*()> makeImage;
    QSize pendingSize;
    bool memory = false;
    bool screen = false;
    HWND wnd = nullptr;
    std::unique_ptr<BitmapObj> defaultBitmap;  // the 1 x 1 bitmap of a fresh memory DC
    ~DCObj() override;
    std::shared_ptr<GdiRecorder> recorder;
};

namespace gdi {

// Handle registry: every live object is known, so a stale or foreign handle is refused.
void Register(GdiHandle* h);
void Unregister(GdiHandle* h);
// Drops the class wrappers of a handle being freed.
void ForgetWrappers(const void* h);
bool IsLive(const void* h);
template <typename T>
T* As(const void* h, DWORD kind)
{
    if (!h || !IsLive(h))
        return nullptr;
    auto* g = static_cast<GdiHandle*>(const_cast<void*>(h));
    if (g->kind != kind && !(kind == OBJ_DC && g->kind == OBJ_MEMDC))
        return nullptr;
    return static_cast<T*>(g);
}
inline DCObj* ToDC(HDC h) { return As<DCObj>(h, OBJ_DC); }
void AddRef(GdiHandle* h);
void Release(GdiHandle* h);
void RefState(const DCState& s);
void UnrefState(const DCState& s);

GdiHandle* Stock(int index);
void InitDCState(DCObj* dc);

// The image a DC draws into, never null for a live DC.
QImage* TargetImage(DCObj* dc);
// The same image for text output, which may keep its painter on it (see KeptTextPainter.h).
QImage* TextTargetImage(DCObj* dc);
// The image the kept text painter draws on, null when none is kept. Anything else that draws on
// an image, or changes or frees it, ends that painter first.
extern const QImage* g_keptTextTarget;
void EndKeptTextPainter();
// Ends the kept text painter when it draws on image, before its pixels are read otherwise.
inline void EndKeptTextPainterOn(const QImage* image)
{
    if (image && image == g_keptTextTarget)
        EndKeptTextPainter();
}
bool TargetIsMono(DCObj* dc);
// The drawable area in device pixels: the image bounds within the clip region.
QRegion DrawableRegion(DCObj* dc);

// Calls each with the rectangles of the drawable area within r (of img, the DC's target). Without
// a clip, or with a clip of one rectangle, no region is built.
template <typename Each>
void ForDrawableRects(DCObj* dc, const QImage* img, const QRect& r, Each each)
{
    QRect box = r & img->rect();
    if (dc->st.clip && dc->st.clip->rectCount() == 1)
        box &= dc->st.clip->boundingRect();
    if (box.isEmpty())
        return;
    if (!dc->st.clip || dc->st.clip->rectCount() == 1) {
        each(box);
        return;
    }
    for (const QRect& a : QRegion(box) & *dc->st.clip)
        each(a);
}

// Mapping.
// Device coordinates are held within +-2^28 so that no later sum or difference overflows; a
// figure reaching beyond is cut there, far outside any bitmap.
inline constexpr int64_t kDeviceLimit = int64_t(1) << 28;
inline int ClampDevice(int64_t v) { return static_cast<int>(std::clamp(v, -kDeviceLimit, kDeviceLimit)); }
inline QPoint ToDevice(DCObj* dc, int x, int y)
{
    return QPoint(ClampDevice(int64_t(x) - dc->st.windowOrg.x + dc->st.viewportOrg.x),
                  ClampDevice(int64_t(y) - dc->st.windowOrg.y + dc->st.viewportOrg.y));
}
QRect ToDeviceRect(DCObj* dc, const RECT& rc);  // normalised, right and bottom exclusive

// Raster operations on 24-bit colours (QRgb; alpha forced opaque).
QRgb ApplyRop2(int rop2, QRgb pen, QRgb dst);
QRgb ApplyRop3(DWORD rop, QRgb pat, QRgb src, QRgb dst);
bool RopUsesSource(DWORD rop);
bool RopUsesPattern(DWORD rop);
QRgb SnapMono(QRgb c);

// The colour of a brush at a device pixel, or nothing where a hatch brush is transparent.
std::optional<QRgb> BrushPixel(DCObj* dc, const BrushObj* brush, int x, int y);
BrushObj* CurrentBrush(DCObj* dc);  // null for the null brush
PenObj* CurrentPen(DCObj* dc);      // null for the null pen
FontObj* CurrentFont(DCObj* dc);

// A coverage mask over a device rectangle: 0 nothing, kMaskFore the figure, kMaskGap the gaps
// of a styled line (drawn in the background colour when the mode is OPAQUE).
inline constexpr uchar kMaskFore = 255;
inline constexpr uchar kMaskGap = 128;
struct Mask {
    QRect bounds;
    QImage image;  // Format_Grayscale8, bounds.size(); null while nothing is drawn on it
    // The covered runs of image while it is kept pixels nothing has drawn on, else null.
    std::shared_ptr<const MaskRuns> runs;
    explicit Mask(const QRect& r);
    Mask(const Mask&) = delete;  // the writable pointer belongs to this image alone
    Mask& operator=(const Mask&) = delete;
    void Set(int x, int y, uchar v);
    QImage& Pixels();  // the image to draw on, blank when nothing was drawn yet

private:
    uchar* m_writable = nullptr;  // the image's own pixels, once Pixels made them so
    qsizetype m_stride = 0;
};
// Writes the covered pixels through the DC's ROP2 and clip: the pen colour for a pen mask, the
// brush for a brush mask.
void CompositePen(DCObj* dc, const Mask& mask, const PenObj* pen);
void CompositeBrush(DCObj* dc, const Mask& mask, const BrushObj* brush);
// What CompositeBrush does for a mask covering the device rectangle r wholly, without the mask.
void CompositeBrushRect(DCObj* dc, const QRect& r, const BrushObj* brush);
// Fills a device rectangle with a brush through a ROP3 pattern operation (PatBlt), or with the
// DC's ROP2 when rop is 0.
void FillDeviceRect(DCObj* dc, const QRect& r, const BrushObj* brush, DWORD rop);

// Rasterising.
// Calls plot(x, y) for each pixel of the one-pixel line from a to b, by Bresenham along the
// major axis; the end point itself is left out unless lastPixel.
template <typename Plot>
void ForLinePixels(QPoint a, QPoint b, bool lastPixel, Plot plot)
{
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), dy = std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    int steps = std::max(dx, dy);
    if (lastPixel)
        ++steps;
    int err = 0;
    for (int i = 0; i < steps; ++i) {
        plot(x, y);
        if (dx >= dy) {
            x += sx;
            err += 2 * dy;
            if (err > dx) {
                y += sy;
                err -= 2 * dx;
            }
        } else {
            y += sy;
            err += 2 * dx;
            if (err > dy) {
                x += sx;
                err -= 2 * dy;
            }
        }
    }
}
void RasterLine(Mask& m, QPoint a, QPoint b, int style, int& phase, bool lastPixel = false);
// figure: the kept figure whose path it is, if any.
// Whether a fill (width 0) or wide stroke of path within bounds was drawn before, so that a mask
// of it is worth making and keeping (see KeptMasks::SeenBefore).
bool MaskWorthKeeping(const QPainterPath& path, const QRect& bounds, int width,
                      const KeptFigure* figure = nullptr);
void RasterPathFill(Mask& m, const QPainterPath& path, const KeptFigure* figure = nullptr);
void RasterPathStroke(Mask& m, const QPainterPath& path, int width, bool cosmetic,
                      const KeptFigure* figure = nullptr);

// The picture of a DIB as a top-down Format_RGB32 image, or a null image for a DIB that is not
// drawn (compressed, unknown bit count, absurd size). pal resolves DIB_PAL_COLORS indices.
QImage DibToImage(const BITMAPINFO* info, const void* bits, const PALETTEENTRY* pal, int palCount,
                  UINT usage);

// Fonts.
FontObj* MakeFont(const LOGFONTW& lf);  // made and measured
FontObj* MakeFontMeasuredLater(const LOGFONTW& lf);
void MeasureFont(FontObj* font);  // once; nothing for a font measured already
int CharAdvance(FontObj* font, char32_t c);
QString MappedFamily(const QString& face, BYTE pitchAndFamily);

// Symbol faces the desktop lacks.
// The face, when it is a symbol face this desktop has no font of (its codes need stand-ins).
bool DrawsSymbolStandIns(const QString& face);
// The symbol faces that enumeration reports although they are drawn through stand-ins.
std::vector<QString> StandInSymbolFaces();
// The character drawn for code c in the font: its stand-in for such a symbol face, else c.
char32_t DrawnCode(const FontObj* font, char32_t c);

inline void GdiBitmapImageFill(HBITMAP bm, QRgb c)
{
    if (QImage* img = GdiBitmapImage(bm))
        img->fill(c);
}

// Recording.
void Record(DCObj* dc, const char* name, std::initializer_list<int64_t> args,
            std::u16string text = {});

}  // namespace gdi
