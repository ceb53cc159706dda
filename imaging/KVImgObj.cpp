/*
 * Keeps a picture frame tied to the stored images of its document: the frame holds image ids and
 * gives their references back through m_images, a KVImgStack it does not own. An id can be looked
 * up only once that list is bound, and a bound list must outlive the frame, because the destructor
 * releases through it. Copies are made by CopyPictureInto, after which Clone takes a reference and
 * CloneWithoutReference does not. Loading reads the frame record, the picture record and any
 * animation in that order before the old images are given up. The document code reaches picture
 * frames through callbacks installed here.
 */
#include "imaging/KVImgObj.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVRecordScope.h"
#include "imaging/CAnimateImage.h"
#include "imaging/KVImgStack.h"
#include "imaging/PictureFrameServicesInstall.h"
#include "docmodel/PictureFrameServices.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/LocalHeap.h"
#include "platform/base/MulDiv.h"

IMPLEMENT_SERIAL(KVImgObj, KVFrame, 0)

namespace {
constexpr size_t kNameBytes = (imgobj::kMaxNameUnits + 1) * 2;  // 520
// Byte offsets in the 568-byte picture record. The four 16-bit tones and four 32-bit crop edges
// that start at 536 take 8 + 16 = 24 bytes, so the fields end at 560 and the last 8 bytes are
// written as zero.
constexpr size_t kOffReserved = 520, kOffFlags = 524, kOffEdge = 526, kOffTransparent = 528,
                 kOffImageId = 532, kOffBrightness = 536;
// Picture-type codes of metafiles, which an image list keeps as they are.
constexpr int kTypeEmf = 23, kTypeWmf = 24;

// Stops at the first zero unit or after 260 units, so a name field without a terminator is not
// read past its end.
CString NameFromBody(const BYTE* body)
{
    std::u16string name;
    for (size_t i = 0; i + 1 < kNameBytes; i += 2) {
        const char16_t unit = static_cast<char16_t>(LoadU16(body + i));
        if (unit == 0)
            break;
        name.push_back(unit);
    }
    return CString(name.c_str());
}
}  // namespace

// Fills only the slots that are still empty, so a callback installed earlier stays in force and a
// repeated call does not replace one.
void RegisterPictureFrameServices()
{
    KVPictureFrameServices& services = PictureFrameServices();
    if (!services.create)
        services.create = []() -> KVFrame* { return new (std::nothrow) KVImgObj; };
    if (!services.setImageStack)
        services.setImageStack = [](KVFrame* frame, KVFrameList* list, CArchive&) {
            if (auto* picture = dynamic_cast<KVImgObj*>(frame))
                picture->SetImageStack(ImageStackForFrame(frame, list));
        };
    if (!services.ensureImages)
        services.ensureImages = &EnsurePictureImages;
    if (!services.listHoldsPictures)
        services.listHoldsPictures = &ListHoldsPictureFrames;
    InstallDocumentImageList();
}

// Climbs from the frame to its page, the page's owner and the owner's document; a missing link on
// the way gives null, and ImageStackForFrame then leaves the frame unbound.
CKivDoc* DocumentOfFrame(const KVFrame* frame)
{
    if (!frame || !frame->m_pPage || !frame->m_pPage->m_owner)
        return nullptr;
    return frame->m_pPage->m_owner->m_document;
}

KVImgStack* ImageStackForFrame(const KVFrame* frame, const KVFrameList* /*list*/)
{
    // Only a document's frames are bound. An import body destroys its image list before its
    // frames, so a frame bound to it would give its references back into freed memory; the
    // picture classes of an import body work on the body's list directly.
    CKivDoc* document = DocumentOfFrame(frame);
    return document ? document->m_imageStack.get() : nullptr;
}

KVImgObj::KVImgObj()
{
    m_kind = frame_kind::kRectangle;
    SetImageFlag(TRUE);
}

// The flags, the id and the list must be set before SetNaturalSize(nullptr), which looks the image
// up by that id. No reference is added here, because the caller hands over the one it holds.
KVImgObj::KVImgObj(LPCTSTR name, KVImgStack* images, LONG imageId, BOOL embedded) : KVImgObj()
{
    m_pictureFlags = static_cast<BYTE>(embedded ? imgobj::kEmbedded : 0);
    m_imageId = imageId;
    m_images = images;
    SetFileName(name);
    SetNaturalSize(nullptr);
}

KVImgObj::~KVImgObj() { ReleaseImages(); }

// Changes only the pointer: ids already held are neither released from the list before nor added
// to the new one.
void KVImgObj::SetImageStack(KVImgStack* images)
{
    m_images = images;
    if (m_animation)
        m_animation->SetImageStack(images);
}

void KVImgObj::SetAnimation(CAnimateImage* animation)
{
    // Setting the animation the frame already has must not delete it. The kAnimated bit is then
    // brought into line with the pointer, which saving and painting rely on.
    if (animation != m_animation) {
        delete m_animation;
        m_animation = animation;
    }
    if (m_animation)
        m_pictureFlags |= imgobj::kAnimated;
    else
        m_pictureFlags &= static_cast<BYTE>(~imgobj::kAnimated);
}

LONG KVImgObj::SetImageFromMemory(KVImgStack* images, int pictureType, const BYTE* data, DWORD size,
                                  LPCTSTR name)
{
    // Without data m_imageId stays as it was and -1 is returned; a null list or a failed
    // allocation instead sets it to 0 and returns 0.
    if (!data || size == 0)
        return -1;
    LONG id = 0;
    if (images) {
        if (HLOCAL block = LocalAlloc(LMEM_FIXED, size)) {
            std::memcpy(block, data, size);
            const BOOL keepAsDib = pictureType == kTypeEmf || pictureType == kTypeWmf;
            id = images->AddNamedDIB(name, block, IsEmbedded(), keepAsDib);
        }
    }
    m_imageId = id;
    return id;
}

void KVImgObj::ReleaseImages()
{
    if (m_images) {
        if (m_imageId != 0) {
            // A retired frame's reference sits in the retired count; it goes back to the live
            // count first, so that live and retired holders are released alike and the stored
            // image is deleted once both counts are 0.
            if (m_retired)
                Revive();
            m_images->ReleaseItem(m_imageId, IsEmbedded(), FALSE);
        }
        // Here -1 means not built yet and 0 means built with no separate image as the result, so
        // only ids above 0 hold a reference.
        if (m_derivedImageId > 0)
            m_images->ReleaseItem(m_derivedImageId, FALSE, m_retired);
        if (m_maskImageId > 0)
            m_images->ReleaseItem(m_maskImageId, FALSE, m_retired);
    }
    // Clearing the ids makes a second call, such as the one from the destructor, release nothing
    // again.
    m_imageId = 0;
    m_derivedImageId = -1;
    m_maskImageId = 0;
    SetAnimation(nullptr);
}

void KVImgObj::ReleaseCachedImages()
{
    if (m_images) {
        if (m_derivedImageId > 0)
            m_images->ReleaseItem(m_derivedImageId, FALSE, FALSE);
        if (m_maskImageId > 0)
            m_images->ReleaseItem(m_maskImageId, FALSE, FALSE);
    }
    // This pair of values is what DrawPicture tests before it builds. A pair already built is
    // reused without comparing settings, so changed colour effects need this reset to show.
    m_derivedImageId = -1;
    m_maskImageId = 0;
}

void KVImgObj::SetNaturalSize(PackedDib image)
{
    if (!image && m_images)
        image = m_images->GetDIB(m_imageId);
    if (!image)
        return;
    RECT rect = {0, 0, 0, 0};
    if (LoadU32(image) == DibInfoHeader::kSize) {
        const DibInfoHeader h = DibHeader(image);
        // A top-down picture has a negative height; its size is the same.
        const int64_t width = std::min<int64_t>(std::llabs(h.biWidth), INT32_MAX);
        // The absolute value of the lowest 32-bit number is 2147483648, one more than an int
        // holds, hence the 64-bit arithmetic and the clamp.
        const int64_t height = std::min<int64_t>(std::llabs(h.biHeight), INT32_MAX);
        // Pixels at 96 per inch become twips at 1440 per inch, a factor of 15: a picture of 640 by
        // 480 gives 9600 by 7200.
        rect.right = MulDiv(static_cast<int>(width), 1440, 96);
        rect.bottom = MulDiv(static_cast<int>(height), 1440, 96);
    }
    // A picture with another header size, or with a zero dimension, still gets a side of 1 twip
    // instead of an empty rectangle.
    if (rect.right <= 0)
        rect.right = 1;
    if (rect.bottom <= 0)
        rect.bottom = 1;
    SetRect(rect, TRUE);
}

void KVImgObj::PreloadImage()
{
    if (m_images)
        m_images->GetDIB(m_imageId);
}

BOOL KVImgObj::IsUncropped() const
{
    // A tiled or animated picture answers FALSE whatever its crop is.
    if (m_pictureFlags & (imgobj::kTiled | imgobj::kAnimated))
        return FALSE;
    // The default crop of all zeros is empty and means the whole picture, as does 0, 0, 100000,
    // 100000. A right edge of 50000 with the other edges whole is a crop at 50 percent, which
    // gives FALSE.
    return ::IsRectEmpty(&m_crop) || (m_crop.left == 0 && m_crop.top == 0 &&
                                      m_crop.right == imgobj::kCropWhole &&
                                      m_crop.bottom == imgobj::kCropWhole);
}

LONG KVImgObj::LoadLinkedImage(CKivDoc* document)
{
    if (!m_images)
        return 0;
    if (m_imageId != 0 && m_images->GetDIB(m_imageId))
        return m_imageId;
    // An embedded picture has no file to go back to. The 0 returned here does not clear m_imageId,
    // so Draw, which tests the field and not the result, can still load the image from the
    // document's storage.
    if (m_fileName.IsEmpty() || IsEmbedded())
        return 0;
    auto adopt = [this](LONG id) {
        if (id == 0)
            return false;
        // An earlier id whose picture could not be had is given back first.
        if (m_imageId != 0 && m_imageId != id)
            m_images->ReleaseItem(m_imageId, FALSE, FALSE);
        m_imageId = id;
        return true;
    };
    if (adopt(m_images->AddFromFile(m_fileName, nullptr, FALSE, nullptr)))
        return m_imageId;
    const int slash = m_fileName.ReverseFind(u'\\');
    if (slash < 0 || !document || document->GetPathName().IsEmpty())
        return 0;
    const CString& docPath = document->GetPathName();
    const int docSlash = docPath.ReverseFind(u'\\');
    // The file name is joined to the document's folder: D:\Pics\cat.bmp linked from
    // C:\Docs\trip.doc is looked for as C:\Docs\cat.bmp.
    const CString beside = docPath.Left(docSlash + 1) + m_fileName.Mid(slash + 1);
    if (beside.GetLength() >= MAX_PATH)
        return 0;
    if (adopt(m_images->AddFromFile(beside, nullptr, FALSE, nullptr)))
        return m_imageId;
    return 0;
}

// Overwrites the ids and the list without releasing what they held, so a caller must release this
// frame's images first, as CopyPictureInto does.
void KVImgObj::CopyFrom(const KVImgObj& other)
{
    if (&other == this)
        return;
    KVFrame::CopyFrom(this, &other);
    m_fileName = other.m_fileName;
    // The kAnimated bit describes this frame's own animation, which is not copied. Flags 0x50
    // copied into a still frame therefore become 0x10.
    const BYTE animated = static_cast<BYTE>(m_pictureFlags & imgobj::kAnimated);
    m_pictureFlags = static_cast<BYTE>((other.m_pictureFlags & ~imgobj::kAnimated) | animated);
    m_pictureFlags2 = other.m_pictureFlags2;
    m_edgeEffect = other.m_edgeEffect;
    m_pictureReserved = other.m_pictureReserved;
    m_transparentColor = other.m_transparentColor;
    m_imageId = other.m_imageId;
    m_brightness = other.m_brightness;
    m_contrast = other.m_contrast;
    m_extraTone = other.m_extraTone;
    m_colorMode = other.m_colorMode;
    m_crop = other.m_crop;
    m_derivedImageId = other.m_derivedImageId;
    m_maskImageId = other.m_maskImageId;
    m_retired = other.m_retired;
    m_images = other.m_images;
}

void KVImgObj::CopyPictureInto(KVImgObj& copy) const
{
    // Must come before CopyFrom, which replaces the ids and the list needed to give the old
    // references back. For the same reason the copy must be another object than this one; Clone
    // checks that.
    copy.ReleaseImages();
    copy.CopyFrom(*this);
    // The copy is a still picture of the animation's base image, without derived images, and
    // a live holder of whatever reference it is given.
    copy.m_pictureFlags &= static_cast<BYTE>(~imgobj::kAnimated);
    // The source alone holds the references on its derived image and mask; with these ids left in,
    // the copy would give them back a second time.
    copy.m_derivedImageId = -1;
    copy.m_maskImageId = 0;
    copy.m_retired = 0;
}

KVFrame* KVImgObj::Clone(KVFrame* target) const
{
    auto* picture = dynamic_cast<KVImgObj*>(target);
    // A target of another frame class cannot take picture fields, so only the base class copies
    // into it.
    if (target && !picture)
        return KVFrame::Clone(target);
    std::unique_ptr<KVImgObj> made;
    if (!picture) {
        made = std::make_unique<KVImgObj>();
        picture = made.get();
    }
    if (picture == this)
        return picture;
    CopyPictureInto(*picture);
    // Taken only after the target's old images are released and the fields copied; this is the
    // reference the copy's destructor gives back.
    if (m_imageId != 0 && m_images)
        m_images->AddRef(m_imageId, IsEmbedded());
    // Ends the ownership of a newly made frame; with a target passed in, the pointer is empty and
    // this does nothing.
    made.release();
    return picture;
}

KVImgObj* KVImgObj::CloneWithoutReference() const
{
    auto copy = std::make_unique<KVImgObj>();
    CopyPictureInto(*copy);
    return copy.release();
}

void KVImgObj::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        SerializeBody(ar, nullptr);
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, 0, KVFrame::kBodySize, imgobj::kReadError);
    SerializeBody(ar, record.get());
}

void KVImgObj::SerializeBody(CArchive& ar, KVRecordInfo* record)
{
    if (ar.IsStoring()) {
        KVFrame::SerializeBody(ar, nullptr);
        // The zero fill supplies the name's terminator and the bytes no field covers. Names over
        // 259 units are cut to leave room for that terminator.
        std::vector<BYTE> body(imgobj::kBodySize, 0);
        const int units = std::min(m_fileName.GetLength(), imgobj::kMaxNameUnits);
        const LPCTSTR name = m_fileName;
        for (int i = 0; i < units; ++i)
            StoreU16(body.data() + 2 * i, static_cast<WORD>(name[i]));
        StoreU32(body.data() + kOffReserved, m_pictureReserved);
        // The first flags go into the low byte and the second into the high byte: embedded 0x10
        // with washed out 0x01 is stored as 0x0110.
        StoreU16(body.data() + kOffFlags, static_cast<WORD>(m_pictureFlags | (m_pictureFlags2 << 8)));
        StoreU16(body.data() + kOffEdge, static_cast<WORD>(m_edgeEffect));
        StoreU32(body.data() + kOffTransparent, m_transparentColor);
        StoreU32(body.data() + kOffImageId, static_cast<DWORD>(m_imageId));
        ByteWriter tail;
        tail.I16(m_brightness);
        tail.I16(m_contrast);
        tail.I16(m_extraTone);
        tail.I16(m_colorMode);
        tail.I32(m_crop.left);
        tail.I32(m_crop.top);
        tail.I32(m_crop.right);
        tail.I32(m_crop.bottom);
        std::memcpy(body.data() + kOffBrightness, tail.Data().data(), tail.Size());
        WriteRecordBytes(ar, imgobj::kRecordTag, body);
        // The reader expects an animation whenever the stored kAnimated bit is set, so the bit and
        // the object have to agree when the frame is saved.
        if (m_animation && IsAnimated())
            m_animation->Serialize(ar);
        return;
    }
    if (!record)
        AfxThrowUserException();
    // The base fields change before the picture record is read, so a failure further on leaves
    // them replaced while the picture fields and images are still the old ones.
    KVFrame::SerializeBody(ar, record);
    KVRecordPtr own = ReadRecordOrFail(ar, imgobj::kRecordTag, imgobj::kBodySize, imgobj::kReadError);
    const BYTE* body = own->body;
    ByteReader r = RecordBody(*own, imgobj::kBodySize);
    r.Skip(kOffBrightness);
    const SHORT brightness = r.I16(), contrast = r.I16(), extraTone = r.I16(), colorMode = r.I16();
    RECT crop;
    crop.left = r.I32();
    crop.top = r.I32();
    crop.right = r.I32();
    crop.bottom = r.I32();
    const WORD flags = LoadU16(body + kOffFlags);
    // Held locally so that a read that throws frees it and leaves the frame's present animation in
    // place.
    std::unique_ptr<CAnimateImage> animation;
    if (flags & imgobj::kAnimated) {
        animation = std::make_unique<CAnimateImage>();
        animation->Serialize(ar);
    }
    // Everything is read: the frame takes it.
    ReleaseImages();
    m_fileName = NameFromBody(body);
    m_pictureReserved = LoadU32(body + kOffReserved);
    // Must follow ReleaseImages, which reads the old kEmbedded bit to tell the list what kind of
    // reference it gives back.
    m_pictureFlags = static_cast<BYTE>(flags & 0xFF);
    m_pictureFlags2 = static_cast<BYTE>(flags >> 8);
    m_edgeEffect = static_cast<SHORT>(LoadU16(body + kOffEdge));
    m_transparentColor = LoadU32(body + kOffTransparent);
    // A linked picture keeps no stored image across a save: it is read from its file again.
    m_imageId = (m_pictureFlags & imgobj::kEmbedded) ? static_cast<LONG>(LoadU32(body + kOffImageId)) : 0;
    m_brightness = brightness;
    m_contrast = contrast;
    m_extraTone = extraTone;
    m_colorMode = colorMode;
    m_crop = crop;
    m_retired = 0;
    // Comes after the flags are assigned, so that the kAnimated bit ends up matching the animation
    // actually read.
    SetAnimation(animation.release());
    if (m_animation)
        m_animation->SetImageStack(m_images);
}
