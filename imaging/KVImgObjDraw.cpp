// Painting a picture frame on a page: whether it is drawn at all, its image brought into memory,
// the placeholder when there is none, the settings of the painting, and the derived image
// (effects applied) and transparency mask kept as stored images of the image list.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocFileLayout.h"
#include "docmodel/KVDrawContext.h"
#include "drawing/KVDrawObj.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/PictureDrawing.h"
#include "imaging/codecs/JpegReader.h"
#include "imaging/pixels/PictureServices.h"
#include "imaging/pixels/TransparencyMask.h"
#include "platform/base/CString.h"
#include "platform/base/LocalHeap.h"
#include "platform/gdi/CDC.h"

namespace {
constexpr LONG kCullMargin = 40;
constexpr int kShowPicturesOption = 5;
constexpr UINT kRgbOnlyMessage = 192;
constexpr int kRasterPrinter = 2;
constexpr double kPi = 3.14159265358979323846;

bool IsPrinting(HDC dc) { return GetDeviceCaps(dc, TECHNOLOGY) == kRasterPrinter; }

bool IsDibOnly(const BYTE* picture) { return !picture || DibHeader(picture).biSize == DibInfoHeader::kSize; }

// The skew of a sheared frame's corners: the horizontal shift of the top edge against the bottom
// one, per unit of width, once the turn (degrees, counter-clockwise on the screen) is taken off.
double SkewOfCorners(const KVFrame& frame, double angle)
{
    POINT c[4];
    frame.GetCorners(c);
    const double r = angle * kPi / 180.0;
    auto unturned = [&](POINT p) {
        const double ox = static_cast<double>(p.x) - c[3].x, oy = static_cast<double>(p.y) - c[3].y;
        return std::trunc(ox * std::cos(r) - oy * std::sin(r));
    };
    const double x1 = unturned(c[0]), x2 = unturned(c[1]), x4 = 0;
    const double skew = (x1 - x4) / (x2 - x1 + 1);
    return std::fabs(skew) < 1e-9 ? 0 : skew;
}

// The frame's colour fill under the picture, and its border over it, from its drawing object.
KVDrawObj* BorderObject(KVImgObj& frame)
{
    frame.PrepareContent();
    return dynamic_cast<KVDrawObj*>(frame.m_pContent);
}

}  // namespace

void KVImgObj::BuildRenderParams(KVPictureParams* s)
{
    if (!s)
        return;
    s->drawFlags |= kPictureFullPath;
    const BYTE* picture = m_images ? m_images->GetDIB(m_imageId) : nullptr;
    const bool dibOnly = IsDibOnly(picture);
    s->brightness = m_brightness;
    s->contrast = m_contrast;
    s->invert = (m_pictureFlags & imgobj::kInverted) ? 1 : 0;
    s->toleranceMask = IsAnimated() ? 255 : kDefaultPictureTolerance;
    s->washOut = (m_pictureFlags2 & imgobj::kWashedOut) ? 1 : 0;
    s->transparentColor = static_cast<DWORD>(-1);
    if (dibOnly) {
        s->extraTone = m_extraTone;
        s->colorMode = m_colorMode;
        s->edgeEffect = m_edgeEffect;
        // A GIF's key names an entry of its palette; it is compared as that entry's colour,
        // exactly, so that only the pixels of that entry turn see-through.
        s->transparentColor = ResolveKeyColour(picture, m_transparentColor);
        if ((m_transparentColor & kPaletteIndexKey) && m_transparentColor != kNoKeyColour)
            s->toleranceMask = 255;
        s->stipple = (m_pictureFlags & imgobj::kStippled) ? 1 : 0;
        s->tiled = (m_pictureFlags & imgobj::kTiled) ? 1 : 0;
    }
    if (s->tiled) {
        s->angle = 0;
        s->transformed = 0;
        return;
    }
    double a = 0, ratio = 0;
    GetRotationGeometry(nullptr, &a, &ratio, nullptr);
    const double skew = ratio != 0 ? SkewOfCorners(*this, a) : 0;
    // A mirror that the corners carry is taken off the turn they show; a picture whose mirror
    // flag came without mirrored corners is drawn mirrored by its destination alone.
    POINT c[4];
    GetCorners(c);
    const bool cornersMirroredX = c[1].x < c[0].x, cornersMirroredY = c[3].y < c[0].y;
    double v = a * 100;
    if ((m_pictureFlags & imgobj::kMirrorX) && cornersMirroredX)
        v = std::fmod(54000 - std::trunc(v), 36000);
    if ((m_pictureFlags & imgobj::kMirrorY) && cornersMirroredY)
        v = std::fmod(72000 - std::trunc(v), 36000);
    s->angle = v * 0.01;
    s->skew = skew;
    s->transformed = (s->angle != 0 || skew != 0) ? 1 : 0;
    if (s->transformed)
        GetCorners(s->corners);
}

int KVImgObj::DrawPicture(CDC* dc, const RECT& rect, BOOL printing, KVPictureOutline* outline, LONG zoom, BOOL full)
{
    if (!dc || !m_images)
        return 0;
    KVPictureParams settings;
    settings.transparentColor = static_cast<DWORD>(-1);
    RECT dest = rect;
    if (dest.right == dest.left)
        ++dest.right;
    if (dest.bottom == dest.top)
        ++dest.bottom;
    settings.destination = dest;
    settings.crop = m_crop;
    if (m_pictureFlags & imgobj::kMirrorX)
        std::swap(dest.left, dest.right);
    if (m_pictureFlags & imgobj::kMirrorY)
        std::swap(dest.top, dest.bottom);
    BYTE header[DibInfoHeader::kSize] = {};
    m_images->GetDibHeader(m_imageId, header);
    const bool hasImage = DibInfoHeader::Load(header).biSize != 0;
    if (outline && outline->points) {
        settings.outline = outline;
        if (!outline->pointCounts)
            full = FALSE;
    }
    // Taken while the outline is still in device pixels: building the mask maps its points onto
    // the picture.
    const PictureOutlineClip clip(dc->GetSafeHdc(), settings.outline);
    BuildRenderParams(&settings);
    if (!full)
        settings.drawFlags &= ~kPictureFullPath;

    const LONG imageId = m_imageId;
    LONG derived = 0, mask = 0;
    bool temporary = false;
    if (!printing) {
        if (m_derivedImageId < 0 && m_maskImageId == 0) {
            LONG builtMask = 0;
            m_derivedImageId = m_images->BuildDerivedImage(imageId, &settings, &builtMask);
            m_maskImageId = builtMask;
        }
        derived = m_derivedImageId;
        mask = m_maskImageId;
    } else if (m_derivedImageId < 0) {
        derived = m_images->BuildDerivedImage(imageId, &settings, &mask);
        if (m_derivedImageId < 0 && m_maskImageId == 0) {
            m_derivedImageId = derived;
            m_maskImageId = mask;
        } else {
            temporary = true;
        }
    } else {
        derived = m_derivedImageId;
        mask = m_maskImageId;
    }
    if (settings.transformed && hasImage) {
        // The transformed picture already carries the mirroring.
        if (m_pictureFlags & imgobj::kMirrorX)
            std::swap(dest.left, dest.right);
        if (m_pictureFlags & imgobj::kMirrorY)
            std::swap(dest.top, dest.bottom);
    }
    if (settings.tiled && !m_edgeEffect) {
        if (printing) {
            settings.tileScaleX = GetDeviceCaps(dc->GetSafeHdc(), LOGPIXELSX) / 96.0;
            settings.tileScaleY = GetDeviceCaps(dc->GetSafeHdc(), LOGPIXELSY) / 96.0;
        } else {
            settings.tileScaleX = settings.tileScaleY = zoom * 0.01;
        }
    }
    const LONG drawn = derived > 0 ? derived : imageId;
    m_images->DrawStoredImage(drawn, derived > 0 || mask > 0 ? mask : 0, dc, &dest, nullptr, &settings,
                              DocumentOfFrame(this));
    if (temporary) {
        if (derived > 0)
            m_images->ReleaseItem(derived, FALSE, FALSE);
        if (mask > 0)
            m_images->ReleaseItem(mask, FALSE, FALSE);
    }
    return 1;
}

void KVImgObj::Draw(CDC* dc, KVDrawContext* context)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!dc || !dc->GetSafeHdc() || !doc)
        return;
    if ((context->m_framePass == 1 && m_pPresentInfo) || (context->m_framePass == 2 && !m_pPresentInfo))
        return;
    RECT bounds;
    GetBounds(&bounds, 1);
    InflateRect(&bounds, kCullMargin, kCullMargin);
    context->TwipsToDeviceRect(&bounds, TRUE);
    if (!dc->RectVisible(&bounds))
        return;
    RECT r = m_rect;
    context->TwipsToDeviceRect(&r, TRUE);
    if (r.right == r.left || r.bottom == r.top) {
        KVFrame::Draw(dc, context);
        return;
    }
    const BOOL printing = IsPrinting(dc->GetSafeHdc());
    CString placeholderText = m_fileName;
    bool placeholder = !printing && !context->m_options.Get(kShowPicturesOption);
    if (!placeholder) {
        LoadLinkedImage(doc);
        if (m_imageId == 0) {
            placeholder = true;
        } else if (m_images && !m_images->GetDIB(m_imageId)) {
            if (g_imagePurgeCount > 0) {
                placeholder = true;
            } else {
                LastJpegColorSpace = 0;
                doc->LoadImageFromStorage(docfile::kImageStack, m_images, m_imageId);
                if (!m_images->GetDIB(m_imageId)) {
                    placeholder = true;
                    if (LastJpegColorSpace >= 3 && LastJpegColorSpace <= 5)
                        placeholderText.LoadString(kRgbOnlyMessage);
                }
            }
        }
    }
    if (placeholder) {
        KVFrame::DrawPlaceholder(dc, r, placeholderText);
        return;
    }
    // The colour fill under the picture, the picture, then the border and decorations over it.
    KVDrawObj* border = BorderObject(*this);
    const LONG fillKind = border ? border->m_brush.fillKind : 0;
    if (border && fillKind != 0 && fillKind != KVDBrush::kExplicitNoFill) {
        border->SetDeviceScale(context->m_dpiX, context->m_dpiY, context->m_zoom);
        border->DrawWithMode(dc, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, *context, 1);
    }
    // A frame of another figure than a rectangle shows its picture only inside that figure.
    HeldPictureOutline outline;
    CollectPictureOutline(*this, *context, outline);
    DrawPicture(dc, r, printing, outline.Get(), context->m_zoom, TRUE);
    if (border)
        border->m_brush.fillKind = 0;
    KVFrame::Draw(dc, context);
    if (border)
        border->m_brush.fillKind = fillKind;
}

void CollectPictureOutline(KVFrame& frame, const KVDrawContext& context, HeldPictureOutline& out)
{
    if (frame.HasPlainOutline())
        return;
    int* counts = nullptr;
    out.points.reset(frame.GetOutlinePolygons(&counts, &out.outline.polygonCount, context));
    out.counts.reset(counts);
    out.outline.points = out.points.get();
    out.outline.pointCounts = out.counts.get();
}

LONG KVImgStack::BuildMask(BYTE* picture, KVPictureParams* settings)
{
    if (!picture || DibHeader(picture).biSize != DibInfoHeader::kSize)
        return 0;
    PackedDib mask = BuildPictureMask(&theDibPalette, picture, settings);
    return mask ? AddDIB(mask, FALSE) : 0;
}

LONG KVImgStack::BuildDerivedImage(LONG id, KVPictureParams* settings, LONG* maskOut)
{
    if (maskOut)
        *maskOut = 0;
    const BYTE* picture = GetDIB(id);
    if (!picture || !settings)
        return 0;
    PackedDib mask = nullptr;
    PackedDib changed = DerivePicture(&theDibPalette, picture, settings, maskOut ? &mask : nullptr);
    if (mask)
        *maskOut = AddDIB(mask, FALSE);
    if (PackedDib reduced = ReduceToScreenColors(&theDibPalette, changed ? changed : picture)) {
        if (changed)
            LocalFree(changed);
        changed = reduced;
    }
    return changed ? AddDIB(changed, FALSE) : 0;
}

int KVImgStack::DrawStoredImage(LONG id, LONG maskId, CDC* dc, const RECT* destination, const RECT* clip,
                                KVPictureParams* settings, CKivDoc* /*document*/)
{
    const BYTE* picture = FindItem(id) ? GetDIB(id) : nullptr;
    if (!picture)
        return 0;
    KVPictureDrawRequest request;
    request.settings = settings;
    request.dc = dc;
    request.picture = picture;
    request.mask = maskId > 0 ? GetDIB(maskId) : nullptr;
    request.destination = destination;
    request.clip = clip;
    DrawPictureRequest(&theDibPalette, &request);
    return 1;
}
