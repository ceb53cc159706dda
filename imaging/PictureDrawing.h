#pragma once
// The picture drawing layer: a decoded picture and the settings of one painting become pixels on
// a device context. Colour effects, the corner mapping of turned or skewed frames, the
// transparency mask, cropping, mirroring, tiling and stretching, with shrunk 24-bit pictures
// averaged by a box filter. The operations belong to the picture object (theDibPalette) and take
// it first.
#include <memory>

#include "imaging/codecs/KVDibPalette.h"
#include "imaging/dib/PackedDib.h"
#include "platform/gdi/Gdi.h"

class CDC;
class KVDrawContext;
class KVFrame;

// A frame's outline that is not a plain rectangle: polygons of points, in device pixels until
// BuildPictureMask converts them to picture pixels. Not owned by the settings.
struct KVPictureOutline {
    int polygonCount = 0;
    POINT* points = nullptr;
    int* pointCounts = nullptr;  // per polygon, or null for one list of points
};

// Keeps what is drawn on the device context inside an outline (device pixels in the context's
// coordinates, as painting gives it) while it lives: the clip region is cut down to the
// outline's polygons and put back afterwards. An outline without points, or whose polygons make
// no region, clips nothing.
class PictureOutlineClip {
public:
    PictureOutlineClip(HDC dc, const KVPictureOutline* outline);
    ~PictureOutlineClip();
    PictureOutlineClip(const PictureOutlineClip&) = delete;
    PictureOutlineClip& operator=(const PictureOutlineClip&) = delete;
    bool IsClipping() const { return m_saved != 0; }

private:
    HDC m_dc = nullptr;
    int m_saved = 0;
};

// A frame's outline that is not a plain rectangle, in device pixels, holding its arrays. Get()
// is null for a frame whose outline is a plain rectangle or encloses nothing.
struct HeldPictureOutline {
    KVPictureOutline outline;
    std::unique_ptr<POINT[]> points;
    std::unique_ptr<int[]> counts;
    KVPictureOutline* Get() { return outline.points ? &outline : nullptr; }
};
void CollectPictureOutline(KVFrame& frame, const KVDrawContext& context, HeldPictureOutline& out);

// The settings of one painting of one picture; every field zero unless set.
struct KVPictureParams {
    double angle = 0;          // degrees, adjusted for mirroring; only whether it is 0 matters
    double skew = 0;
    int brightness = 0;        // -127..127
    int contrast = 0;
    int extraTone = 0;         // has no visible effect
    int invert = 0;
    int colorMode = 0;         // 0, or 1..8
    int washOut = 0;
    int transformed = 0;       // mapped onto the corner points
    int edgeEffect = 0;        // soft-edge percent
    int stipple = 0;
    int tiled = 0;
    double tileScaleX = 0;     // device pixels per picture pixel
    double tileScaleY = 0;
    DWORD transparentColor = 0;
    int toleranceMask = 0;     // 0 counts as 224
    KVPictureOutline* outline = nullptr;
    int outlineMapped = 0;
    RECT destination = {0, 0, 0, 0};  // device pixels
    RECT crop = {0, 0, 0, 0};         // thousandths of a percent; empty = none
    POINT corners[4] = {};            // device pixels, used when transformed
    DWORD drawFlags = 0;              // bit 0: the full drawing path
};

// One picture to draw. A destination with right < left or bottom < top asks for a mirrored
// picture.
struct KVPictureDrawRequest {
    KVPictureParams* settings = nullptr;
    CDC* dc = nullptr;
    int usage = 1;
    const BYTE* picture = nullptr;
    const BYTE* mask = nullptr;  // one bit per pixel: white opaque, black transparent
    const RECT* destination = nullptr;
    const RECT* clip = nullptr;  // null in this system
};

inline constexpr DWORD kPictureFullPath = 0x01;
inline constexpr int kDefaultPictureTolerance = 224;

int DrawPictureRequest(KVDibPalette* self, KVPictureDrawRequest* request);
int DrawPictureScaled(KVDibPalette* self, CDC* dc, const BYTE* picture, RECT* destination, const RECT* clip,
                      KVPictureDrawRequest* request);
int DrawPicturePlain(KVDibPalette* self, CDC* dc, const BYTE* picture, RECT* destination, const RECT* clip,
                     KVPictureDrawRequest* request);
// The plain path with the device context's state saved around it.
int DrawPicturePlainRequest(KVDibPalette* self, KVPictureDrawRequest* request);

// The normalised destination, and the source part of a w x h picture that a crop selects
// (counted from the top of the picture). Always 1.
int ComputePictureRects(RECT* destinationOut, RECT* source, const RECT* clip, const RECT* destination,
                        const RECT* crop);

// Tiles of (source size x scale) device pixels from the destination's top-left corner; 0 when a
// scale is 0 (nothing drawn).
int DrawPictureTiles(KVDibPalette* self, HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                     int sourceWidth, int sourceHeight, const BYTE* picture, DWORD rop, double scaleX,
                     double scaleY);
int DrawPictureTilesMasked(KVDibPalette* self, HDC dc, int x, int y, int width, int height, int sourceX,
                           int sourceY, int sourceWidth, int sourceHeight, const BYTE* picture,
                           const BYTE* mask, double scaleX, double scaleY);

// The scales kept for the box filter: destination size / source size each way, and the smaller.
void SetBoxFilterScales(double scaleX, double scaleY);
// Averages boxes of a bottom-up picture (sourceRows, sourceWidth x sourceHeight pixels) starting
// at column sourceX and row sourceY (from the top) into a bottom-up destination of
// destinationWidth x destinationHeight, rows padded as a DIB's. 0 when the smaller kept scale is
// not between 0 and 1.
int ShrinkBoxFilter(const BYTE* sourceRows, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                    BYTE* destinationRows, int destinationWidth, int destinationHeight, int bytesPerPixel);

// A new picture with the settings' effects applied, or null when none asks for a change.
PackedDib ApplyPictureEffects(KVDibPalette* self, const BYTE* picture, KVPictureParams* settings);
// The picture mapped onto the four corners (device pixels) over the background colour; null for
// pictures that are neither 24- nor 1-bit, or when memory runs out.
PackedDib BuildTransformedDib(KVDibPalette* self, const BYTE* picture, const POINT* corners, COLORREF background);
// The transparency mask of a 24-bit picture (whose transparent pixels become white); null for a
// picture without a 40-byte header.
PackedDib BuildPictureMask(KVDibPalette* self, BYTE* picture, KVPictureParams* settings);
// The picture as a frame's settings show it: the effects applied and, where a stipple or a
// transparent colour asks for a mask, the result in 24 bits (a copy of a 24-bit picture without
// effects) with its transparency mask in *mask when mask is given. Null (and no mask) when
// nothing changes the picture; both are the caller's to free.
PackedDib DerivePicture(KVDibPalette* self, const BYTE* picture, KVPictureParams* settings, PackedDib* mask);

// Stretches the source part (columns sourceX.., rows sourceY.. from the top) of a picture onto
// the destination exactly as StretchDIBits samples it, but reads only the pixels that land in
// the device context's visible area. Negative destination extents mirror.
int StretchPictureVisible(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                          int sourceWidth, int sourceHeight, const BYTE* picture, DWORD rop);
