#pragma once
// A picture on a page: a frame whose content is a stored image of the document's image list (or
// the path of a linked picture file), shown cropped, mirrored, with a transparent colour, colour
// effects, tiled or, for animated GIF pictures, stepping through an animation.
#include <memory>
#include <vector>

#include "docmodel/KVFrame.h"
#include "imaging/dib/PackedDib.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"

class CAnimateImage;
class CArchive;
class CDC;
class CKivDoc;
class KVDrawContext;
class KVImgStack;
struct KVPictureOutline;
struct KVPictureParams;
struct KVUndoImageItem;
struct KVRecordInfo;

namespace imgobj {
inline constexpr DWORD kRecordTag = 0x11030000;
inline constexpr DWORD kBodySize = 568;
inline constexpr UINT kReadError = 9643;
inline constexpr int kMaxNameUnits = 259;  // stored with its terminator in 260 units
inline constexpr LONG kCropWhole = 100000;  // crop units: thousandths of a percent

// Picture flags.
inline constexpr BYTE kMirrorX = 0x01;
inline constexpr BYTE kMirrorY = 0x02;
inline constexpr BYTE kStippled = 0x04;
inline constexpr BYTE kInverted = 0x08;
inline constexpr BYTE kEmbedded = 0x10;
inline constexpr BYTE kTiled = 0x20;
inline constexpr BYTE kAnimated = 0x40;
// Picture flags 2.
inline constexpr BYTE kWashedOut = 0x01;
}  // namespace imgobj

class KVImgObj : public KVFrame {
    DECLARE_SERIAL(KVImgObj)

public:
    KVImgObj();
    // A frame showing the stored image id of images, sized to the picture; the reference on the
    // image comes with the id.
    KVImgObj(LPCTSTR name, KVImgStack* images, LONG imageId, BOOL embedded);
    ~KVImgObj() override;
    KVImgObj(const KVImgObj&) = delete;
    KVImgObj& operator=(const KVImgObj&) = delete;

    // Binds the frame (and its animation) to the image list of the document it enters.
    void SetImageStack(KVImgStack* images);
    KVImgStack* GetImageStack() const { return m_images; }
    // Takes the animation (deleting the one before); null makes the frame a still picture.
    void SetAnimation(CAnimateImage* animation);
    CAnimateImage* GetAnimation() const { return m_animation; }
    void SetFileName(LPCTSTR name) { m_fileName = name ? name : u""; }
    // Stores a picture file held in memory (a copy of size bytes) in images under name and
    // shows it; the id, or -1 without data.
    LONG SetImageFromMemory(KVImgStack* images, int pictureType, const BYTE* data, DWORD size,
                            LPCTSTR name);

    // Gives back every image reference (own, derived, mask) and deletes the animation.
    void ReleaseImages();
    // Drops the derived and mask images, which painting rebuilds.
    void ReleaseCachedImages();
    // The frame's size: the picture at 96 pixels per inch (image or, when null, the stored one).
    void SetNaturalSize(PackedDib image);
    // Places the frame at the rectangle's top-left corner, shrunk to fit it with its aspect kept.
    void FitIntoRect(const RECT& rect);
    void PreloadImage();
    BOOL IsUncropped() const;
    // Gives a linked picture its image from its file (or beside the document); the id or 0.
    LONG LoadLinkedImage(CKivDoc* document);
    // Copies every field as it is, without taking references. The animation is not shared: the
    // frame keeps its own.
    void CopyFrom(const KVImgObj& other);
    // A copy holding one more reference on the image; never animated, without derived images.
    // Owned objects of the frame (outline shape, presentation settings) come with
    // KVFrame::CloneWithContent, as for every frame.
    KVFrame* Clone(KVFrame* target = nullptr) const override;
    // The same copy without the extra reference: its owner must clear its image id before it is
    // deleted, or it gives back a reference it never held.
    KVImgObj* CloneWithoutReference() const;

    // Mirroring, rotation and skew; an animated frame refuses them (0 / nothing changes).
    BOOL FlipHorizontal() override;
    BOOL FlipVertical() override;
    void Rotate(double angle, const POINT* centre);
    void Skew(int mode, LONG a, LONG b, const POINT* reference);
    void RotateCorners(double angle, const POINT* centre) override { Rotate(angle, centre); }
    void ShearCorners(int mode, LONG a, LONG b, const POINT* reference) override
    {
        Skew(mode, a, b, reference);
    }
    // Moving the frame into and out of the undo history moves its reference between the live
    // and the retired count of its stored image.
    void Retire();
    void Revive();
    void ReleaseImageRef() override { Retire(); }
    void RetainImageRef() override { Revive(); }
    // The frame's resize; with the frame's crop flag set, resizing crops the picture.
    void ResizeTo(const RECT* rect);
    // Takes the picture's colour at a page point as the transparent colour (pushing an undo
    // record); 1 when a colour was taken.
    int PickTransparentColor(LONG x, LONG y);
    void SwapPictureState(KVUndoImageItem& item);
    LONG GetRotationAngle() const;
    void SetRotationAngle(LONG degrees);

    // Animation (a still picture answers with its own values).
    void SetAnimatedGif(HLOCAL block, LONG baseDelay);
    int AnimationTick();
    void AdvanceAnimation();
    LONG GetCurrentImageId() const;
    DWORD GetCurrentTransparentColor() const;
    void MapAnimationRect(RECT& rect) const;
    void DrawAnimationFrame(HDC dc, const RECT& deviceRect);
    void DrawAnimationStep(HDC dc, KVDrawContext* context);

    // Painting (imaging/KVImgObjDraw.cpp): the frame's draw operation; the picture into a device
    // rectangle (mirrored by the frame's flags, its derived image and mask built on first use);
    // the settings of one painting from the frame.
    void Draw(CDC* dc, KVDrawContext* context) override;
    int DrawPicture(CDC* dc, const RECT& rect, BOOL printing, KVPictureOutline* outline, LONG zoom, BOOL full);
    void BuildRenderParams(KVPictureParams* settings);

    // The frame record, then record 0x11030000 and, for an animated frame, the animation. A
    // failed read shows 9643 (9053 for the animation) and throws CUserException.
    void Serialize(CArchive& ar) override;
    void SerializeBody(CArchive& ar, KVRecordInfo* record) override;

    BOOL IsEmbedded() const { return (m_pictureFlags & imgobj::kEmbedded) != 0; }
    BOOL IsAnimated() const { return (m_pictureFlags & imgobj::kAnimated) != 0; }
    BOOL IsRetired() const { return m_retired != 0; }
    // The crop flag of the frame: resizing crops.
    BOOL IsCropMode() const { return (m_flags[2] & 1) != 0; }

    CString m_fileName;
    BYTE m_pictureFlags = imgobj::kEmbedded;
    BYTE m_pictureFlags2 = 0;
    SHORT m_edgeEffect = 0;
    DWORD m_pictureReserved = 0;
    DWORD m_transparentColor = static_cast<DWORD>(-1);
    LONG m_imageId = 0;
    SHORT m_brightness = 0;
    SHORT m_contrast = 0;
    SHORT m_extraTone = 0;
    SHORT m_colorMode = 0;
    RECT m_crop = {0, 0, 0, 0};
    LONG m_derivedImageId = -1;
    LONG m_maskImageId = 0;

private:
    void CopyPictureInto(KVImgObj& copy) const;
    // The crop that a resize to rect gives, with rect pulled back onto the picture.
    void CropTo(RECT rect);

    CAnimateImage* m_animation = nullptr;  // owned
    LONG m_retired = 0;
    KVImgStack* m_images = nullptr;  // not owned
};

// The document a frame belongs to through its page; null when it is in none.
CKivDoc* DocumentOfFrame(const KVFrame* frame);
// Every picture frame of the document, on its pages, floating, and inside groups.
void CollectPictureFrames(CKivDoc* document, std::vector<KVImgObj*>& frames);
// After a load: binds every picture frame to the document's image list, and gives an embedding
// one whose id names no stored image an empty one.
void EnsurePictureImages(CKivDoc* document);
// Whether the list holds a picture frame, in a group too: one EnsurePictureImages binds.
bool ListHoldsPictureFrames(const KVFrameList* list);
// The image list a frame of that list binds to: the document's or the import body's.
KVImgStack* ImageStackForFrame(const KVFrame* frame, const KVFrameList* list);
