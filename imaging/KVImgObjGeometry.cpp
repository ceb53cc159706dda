// How a picture frame is moved, sized, cropped, mirrored, turned and sheared, and how it swaps
// its picture settings with an undo item.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVUndoManager.h"
#include "drawing/OutlineShapeOps.h"
#include "imaging/KVImgItem.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/KVUndoImage.h"
#include "imaging/codecs/KVDibPalette.h"
#include "imaging/pixels/PictureServices.h"
#include "platform/base/MulDiv.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// Saturates instead of wrapping, so that a 64-bit difference fits MulDiv: edges at the two ends of
// the 32-bit range are 4294967295 apart, which becomes 2147483647.
int ClampToInt(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max()));
}

// Cuts toward zero and holds the result inside LONG, because converting a double beyond that range
// is undefined in C++. NaN, the one value that differs from itself, gives 0.
LONG TruncToLong(double v)
{
    if (!(v == v))
        return 0;
    return static_cast<LONG>(std::clamp(std::trunc(v), static_cast<double>(std::numeric_limits<LONG>::min()),
                                        static_cast<double>(std::numeric_limits<LONG>::max())));
}

int64_t Width(const RECT& r) { return static_cast<int64_t>(r.right) - r.left; }
int64_t Height(const RECT& r) { return static_cast<int64_t>(r.bottom) - r.top; }

// 100000 x offset / size in crop units, rounded.
LONG CropUnits(int64_t offset, int64_t size)
{
    return MulDiv(imgobj::kCropWhole, ClampToInt(offset), ClampToInt(size));
}

SHORT ClampTone(SHORT v) { return static_cast<SHORT>(std::clamp<int>(v, -127, 127)); }

bool IsWholeCrop(const RECT& c)
{
    return c.left == 0 && c.top == 0 && c.right == imgobj::kCropWhole && c.bottom == imgobj::kCropWhole;
}
}  // namespace

// The mirror is a toggled flag, so a second flip clears what the first one set. Animated frames
// refuse, and FALSE then means that neither the flag nor the frame has changed.
BOOL KVImgObj::FlipHorizontal()
{
    if (IsAnimated())
        return FALSE;
    ReleaseCachedImages();
    m_pictureFlags ^= imgobj::kMirrorX;
    KVFrame::FlipHorizontal();
    return TRUE;
}

BOOL KVImgObj::FlipVertical()
{
    if (IsAnimated())
        return FALSE;
    ReleaseCachedImages();
    m_pictureFlags ^= imgobj::kMirrorY;
    KVFrame::FlipVertical();
    return TRUE;
}

void KVImgObj::Rotate(double angle, const POINT* centre)
{
    if (IsAnimated())
        return;
    KVFrame::RotateCorners(angle, centre);
    ReleaseCachedImages();
}

void KVImgObj::Skew(int mode, LONG a, LONG b, const POINT* reference)
{
    if (IsAnimated())
        return;
    KVFrame::ShearCorners(mode, a, b, reference);
    ReleaseCachedImages();
}

// Moves this frame's reference from the live count of its stored image to the retired count, for
// example from 3 and 0 to 2 and 1. This does not go through ReleaseItem, so the image stays listed
// even when its live count reaches 0.
void KVImgObj::Retire()
{
    if (m_retired)
        return;
    if (KVImgItem* item = m_images && m_imageId != 0 ? m_images->FindItem(m_imageId) : nullptr) {
        ++item->m_retiredRefs;
        --item->m_refs;
        if (IsEmbedded())
            --item->m_embeddedRefs;
    }
    m_retired = 1;
}

// Undoes Retire count by count. Both ask IsEmbedded, so that answer must not change in between, or
// the embedded count would drift.
void KVImgObj::Revive()
{
    if (!m_retired)
        return;
    if (KVImgItem* item = m_images && m_imageId != 0 ? m_images->FindItem(m_imageId) : nullptr) {
        --item->m_retiredRefs;
        ++item->m_refs;
        if (IsEmbedded())
            ++item->m_embeddedRefs;
    }
    m_retired = 0;
}

void KVImgObj::ResizeTo(const RECT* rect)
{
    if (!IsCropMode()) {
        if (rect)
            SetRect(*rect, TRUE);
        return;
    }
    if (!rect || (rect->left == 0 && rect->top == 0 && rect->right == 0 && rect->bottom == 0)) {
        m_crop = RECT{0, 0, 0, 0};
        return;
    }
    CropTo(*rect);
}

// Works out which part of the picture the wanted frame shows. An uncropped frame from 0 to 200 cut
// to 50..200 gets crop.left 25000 and crop.right 100000.
void KVImgObj::CropTo(RECT rect)
{
    // Dragging one edge past the other mirrors the picture.
    if (rect.right < rect.left) {
        m_pictureFlags ^= imgobj::kMirrorX;
        std::swap(rect.left, rect.right);
    }
    if (rect.bottom < rect.top) {
        m_pictureFlags ^= imgobj::kMirrorY;
        std::swap(rect.top, rect.bottom);
    }
    // The whole picture's rectangle on the page: the frame itself while uncropped, else computed
    // back from the frame and the part of the picture it shows.
    RECT whole = m_rect;
    // A non-empty crop has right > left and bottom > top, so neither divisor is 0. With the frame
    // at 50..200 and the crop at 25000..100000, sx is 150 / 75000 = 0.002, the hidden left part is
    // 50 wide, and whole runs from 0 to 200 again.
    if (!::IsRectEmpty(&m_crop)) {
        const double sx = static_cast<double>(Width(m_rect)) / (static_cast<double>(m_crop.right) - m_crop.left);
        const double sy = static_cast<double>(Height(m_rect)) / (static_cast<double>(m_crop.bottom) - m_crop.top);
        whole.left = TruncToLong(m_rect.left - std::trunc(m_crop.left * sx));
        whole.right = TruncToLong(m_rect.right + std::trunc((imgobj::kCropWhole - static_cast<double>(m_crop.right)) * sx));
        whole.top = TruncToLong(m_rect.top - std::trunc(m_crop.top * sy));
        whole.bottom = TruncToLong(m_rect.bottom + std::trunc((imgobj::kCropWhole - static_cast<double>(m_crop.bottom)) * sy));
    }
    // Measured against whole and not m_rect, so repeated crops do not add up and an earlier crop
    // can be opened again.
    RECT crop = {CropUnits(static_cast<int64_t>(rect.left) - whole.left, Width(whole)),
                 CropUnits(static_cast<int64_t>(rect.top) - whole.top, Height(whole)),
                 CropUnits(static_cast<int64_t>(rect.right) - whole.left, Width(whole)),
                 CropUnits(static_cast<int64_t>(rect.bottom) - whole.top, Height(whole))};
    // Nothing beyond the picture can be shown: the frame stops at its edges.
    if (crop.left < 0) {
        rect.left = whole.left;
        crop.left = 0;
    }
    if (crop.top < 0) {
        rect.top = whole.top;
        crop.top = 0;
    }
    if (crop.right > imgobj::kCropWhole) {
        rect.right = whole.right;
        crop.right = imgobj::kCropWhole;
    }
    if (crop.bottom > imgobj::kCropWhole) {
        rect.bottom = whole.bottom;
        crop.bottom = imgobj::kCropWhole;
    }
    // The full picture is stored as an empty crop, the form that the test above takes as
    // uncropped.
    m_crop = IsWholeCrop(crop) ? RECT{0, 0, 0, 0} : crop;
    // A frame without width would make sx 0 in the next call, and whole could not be found again.
    if (rect.right == rect.left)
        ++rect.right;
    if (rect.bottom == rect.top)
        ++rect.bottom;
    SetRect(rect, TRUE);
}

// The size is tested as if the frame stood at the area's top left corner, and one ratio shrinks
// both sides to keep the proportions. A 400 x 300 frame in a 200 x 200 area has ratios 0.5 and
// 0.67; the smaller makes it 200 x 150.
void KVImgObj::FitIntoRect(const RECT& area)
{
    const RECT former = m_rect;
    const int64_t width = std::max<int64_t>(Width(former), 1);
    const int64_t height = std::max<int64_t>(Height(former), 1);
    int64_t newWidth = width, newHeight = height;
    const bool inside = area.left + width <= area.right && area.top + height <= area.bottom;
    if (!inside) {
        const float visibleX = static_cast<float>(std::max<int64_t>(std::min<int64_t>(area.left + width, area.right) - area.left, 0));
        const float visibleY = static_cast<float>(std::max<int64_t>(std::min<int64_t>(area.top + height, area.bottom) - area.top, 0));
        const float ratio = std::min(visibleX / static_cast<float>(width), visibleY / static_cast<float>(height));
        newWidth = static_cast<int64_t>(static_cast<float>(width) * ratio);
        newHeight = static_cast<int64_t>(static_cast<float>(height) * ratio);
    }
    newWidth = std::max<int64_t>(newWidth, 1);
    newHeight = std::max<int64_t>(newHeight, 1);
    int64_t left = area.left, top = area.top;
    // A floating frame keeps its place relative to where it was; one placed in the text goes
    // where the text puts it.
    if ((m_flags[1] & 3) == 0) {
        left += former.left;
        top += former.top;
    }
    const RECT fitted = {ClampToInt(left), ClampToInt(top), ClampToInt(left + newWidth), ClampToInt(top + newHeight)};
    SetRect(fitted, TRUE);
    if (m_pOutlineShape)
        FitOutlineShapeToRect(m_pOutlineShape, fitted, 0);
}

// Makes the colour under a page point the transparent one. 1 means it was set; 0 means the point,
// the picture or the pixel was missing and the setting is unchanged.
int KVImgObj::PickTransparentColor(LONG x, LONG y)
{
    if (x < m_rect.left || x >= m_rect.right || y < m_rect.top || y >= m_rect.bottom || !m_images)
        return 0;
    PackedDib image = m_derivedImageId > 0 ? m_images->GetDIB(m_derivedImageId) : nullptr;
    if (!image)
        image = m_images->GetDIB(m_imageId);
    DibInfo info;
    if (!image || !GetDibInfo(&theDibPalette, &info, image) || info.bitCount == 0)
        return 0;
    const LONG px = MulDiv(info.width, ClampToInt(static_cast<int64_t>(x) - m_rect.left), ClampToInt(Width(m_rect)));
    const LONG py = MulDiv(info.height, ClampToInt(static_cast<int64_t>(y) - m_rect.top), ClampToInt(Height(m_rect)));
    const LONG color = GetDibPixel(&theDibPalette, image, px, py);
    if (color == -1)
        return 0;
    if (CKivDoc* document = DocumentOfFrame(this))
        if (KVUndoManager* undo = document->GetUndoManager()) {
            // The record must be made before the colour changes, since it copies the frame's
            // present settings. The pointer frees it unless Push accepts it; after that it must
            // not be deleted here, hence release.
            std::unique_ptr<KVUndoImage> record(CreateImageUndo(undo, this));
            if (record && undo->Push(kUndoImageCode, record.get()))
                record.release();
        }
    m_transparentColor = static_cast<DWORD>(color);
    ReleaseCachedImages();
    return 1;
}

// Exchanges rather than assigns, so the item ends up with what the frame had and a second call
// swaps it back. The item's rotation is not touched.
void KVImgObj::SwapPictureState(KVUndoImageItem& item)
{
    // Whether the frame embeds its picture and owns an animation is not a setting: it decides
    // how references are counted and what the frame owns, so it stays the frame's own.
    constexpr BYTE kKept = imgobj::kEmbedded | imgobj::kAnimated;
    const WORD flags = m_pictureFlags, flags2 = m_pictureFlags2;
    m_pictureFlags = static_cast<BYTE>((item.flags & ~kKept) | (m_pictureFlags & kKept));
    m_pictureFlags2 = static_cast<BYTE>(item.flags2);
    item.flags = flags;
    item.flags2 = flags2;
    const SHORT edge = m_edgeEffect;
    m_edgeEffect = static_cast<SHORT>(item.edgeEffect);
    item.edgeEffect = static_cast<WORD>(edge);
    std::swap(m_transparentColor, item.transparentColor);
    const SHORT brightness = m_brightness, contrast = m_contrast, extraTone = m_extraTone;
    m_brightness = ClampTone(item.brightness);
    m_contrast = ClampTone(item.contrast);
    m_extraTone = ClampTone(item.extraTone);
    item.brightness = brightness;
    item.contrast = contrast;
    item.extraTone = extraTone;
    std::swap(m_colorMode, item.colorMode);
    std::swap(m_crop, item.crop);
    ReleaseCachedImages();
}

LONG KVImgObj::GetRotationAngle() const
{
    // The rotation is read from the bottom edge, which runs from the fourth corner to the third;
    // the corners turn clockwise on the screen for a positive angle's opposite, so the angle is
    // counter-clockwise on the screen.
    const double dx = static_cast<double>(m_corners[2].x) - m_corners[3].x;
    const double dy = static_cast<double>(m_corners[2].y) - m_corners[3].y;
    // A bottom edge without length has no direction and counts as 0. Screen y grows downward, so
    // an edge rising straight up has dy < 0, atan2 gives -90 degrees, and the minus sign makes it
    // 90.
    double angle = (dx == 0 && dy == 0) ? 0.0 : -std::atan2(dy, dx) * 180.0 / kPi;
    while (angle < 0)
        angle += 360.0;
    // Rounds to whole degrees in 0..359; 359.6 becomes 360 and then 0.
    return static_cast<LONG>(std::trunc(angle + 0.5)) % 360;
}

// RotateCorners turns by an amount, not to an angle, so the difference is passed: from 30 to 90 it
// is 60.
void KVImgObj::SetRotationAngle(LONG degrees)
{
    const LONG current = GetRotationAngle();
    if (degrees == current)
        return;
    const double by = static_cast<double>(degrees) - current;
    // Taken before UpdateRectFromCorners works on m_rect, because corners and outline must turn
    // about the same point. The sum is made in 64 bits so it cannot overflow.
    const POINT centre = {static_cast<LONG>((static_cast<int64_t>(m_rect.left) + m_rect.right) / 2),
                          static_cast<LONG>((static_cast<int64_t>(m_rect.top) + m_rect.bottom) / 2)};
    KVFrame::RotateCorners(by, &centre);
    EnsureOutlineShape();
    if (m_pOutlineShape)
        RotateOutlineShape(m_pOutlineShape, by, centre);
    UpdateRectFromCorners();
}
