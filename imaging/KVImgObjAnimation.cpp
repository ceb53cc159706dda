// The animation of a picture frame made from an animated GIF: building it from the GIF reader's
// frames, stepping it at the view's timer and drawing the step.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "docmodel/KVDrawContext.h"
#include "imaging/CAnimateImage.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/PictureDrawing.h"
#include "imaging/codecs/KVGifAnimation.h"
#include "imaging/pixels/PictureServices.h"
#include "imaging/pixels/TransparencyMask.h"
#include "platform/base/ByteIO.h"
#include "platform/base/LocalHeap.h"
#include "platform/gdi/CDC.h"

namespace {
// The direct drawing of one animation frame at a tick, over what the page shows there. A GIF's
// transparent colour names an entry of the frame's palette (ResolveKeyColour).
void DrawPictureDirect(HDC dc, const RECT& rect, PackedDib image, DWORD transparent)
{
    if (!dc || !image || LoadU32(image) != DibInfoHeader::kSize)
        return;
    KVPictureParams settings;
    settings.transparentColor = static_cast<DWORD>(-1);
    settings.toleranceMask = 255;
    settings.transparentColor = ResolveKeyColour(image, transparent);
    PackedDib copy = nullptr;
    PackedDib mask = nullptr;
    if (settings.transparentColor != static_cast<DWORD>(-1)) {
        if (DibHeader(image).biBitCount == 24) {
            const size_t size = LocalSize(image);
            copy = static_cast<PackedDib>(LocalAlloc(LMEM_FIXED, size));
            if (copy)
                std::memcpy(copy, image, size);
        } else {
            copy = ConvertDibTo24Bit(&theDibPalette, image);
        }
        if (copy)
            mask = BuildPictureMask(&theDibPalette, copy, &settings);
    }
    KVPictureDrawRequest request;
    request.settings = &settings;
    request.dc = CDC::FromHandle(dc);
    request.picture = mask ? copy : image;
    request.mask = mask;
    request.destination = &rect;
    DrawPictureRequest(&theDibPalette, &request);
    if (mask)
        LocalFree(mask);
    if (copy)
        LocalFree(copy);
}

// The background colour of an animation: the palette entry of the first frame's picture at the
// GIF's background index; white when the picture has no such entry.
COLORREF BackgroundColor(PackedDib image, DWORD index)
{
    if (!image || LoadU32(image) != DibInfoHeader::kSize || index >= DibColorCount(image))
        return 0xFFFFFF;
    const BYTE* entry = DibColorTable(image) + 4 * static_cast<size_t>(index);
    return RGB(entry[2], entry[1], entry[0]);
}
}  // namespace

void KVImgObj::SetAnimatedGif(HLOCAL block, LONG baseDelay)
{
    // The animation's frames go into the image list; without one there is nowhere to keep them
    // and the frames stay in the block for its owner.
    if (!block || !m_images || LocalSize(block) < KVGifAnimation::kHeadSize)
        return;
    auto* gif = static_cast<KVGifAnimation*>(block);
    if (gif->magic != KVGifAnimation::kMagic || gif->count == 0 ||
        LocalSize(block) < KVGifAnimation::BlockSize(gif->count))
        return;
    auto* animation = new CAnimateImage;
    SetAnimation(animation);
    animation->SetImageStack(m_images);
    animation->SetFrameCount(static_cast<int>(gif->count));
    animation->m_baseDelay = baseDelay;
    animation->m_background = BackgroundColor(m_images->GetDIB(m_imageId), gif->background);
    KVGifFrameInfo* frames = gif->Frames();
    for (DWORD i = 0; i < gif->count; ++i) {
        // Animation frames are always kept in the document, so that they are saved with it.
        const LONG id = frames[i].dib ? m_images->AddDIB(frames[i].dib, TRUE) : 0;
        // The image list has the picture now; the block no longer holds it.
        frames[i].dib = nullptr;
        animation->SetFrame(static_cast<int>(i), id, frames[i]);
    }
}

int KVImgObj::AnimationTick()
{
    return IsAnimated() && m_animation ? m_animation->Tick() : 0;
}

void KVImgObj::AdvanceAnimation()
{
    if (IsAnimated() && m_animation)
        m_animation->Advance();
}

LONG KVImgObj::GetCurrentImageId() const
{
    if (IsAnimated() && m_animation && m_animation->m_current != 0)
        return m_animation->GetCurrentImageId();
    return m_imageId;
}

DWORD KVImgObj::GetCurrentTransparentColor() const
{
    if (IsAnimated() && m_animation && m_animation->m_current != 0)
        return m_animation->GetCurrentTransparentColor();
    return m_transparentColor;
}

void KVImgObj::MapAnimationRect(RECT& rect) const
{
    if (!IsAnimated() || !m_animation || m_animation->m_current == 0 || !m_images)
        return;
    BYTE header[DibInfoHeader::kSize] = {};
    m_images->GetDibHeader(m_imageId, header);
    const DibInfoHeader h = DibInfoHeader::Load(header);
    // A top-down picture has a negative height; the screen is as tall.
    const LONG height = h.biHeight == INT32_MIN ? INT32_MAX : std::abs(h.biHeight);
    m_animation->MapFrameRect(rect, h.biWidth, height);
}

void KVImgObj::DrawAnimationFrame(HDC dc, const RECT& deviceRect)
{
    RECT rect = deviceRect;
    MapAnimationRect(rect);
    PackedDib image = m_images ? m_images->GetDIB(GetCurrentImageId()) : nullptr;
    DrawPictureDirect(dc, rect, image, GetCurrentTransparentColor());
}

void KVImgObj::DrawAnimationStep(HDC dc, KVDrawContext* context)
{
    if (!dc || !context)
        return;
    RECT rect = m_rect;
    context->TwipsToDeviceRect(&rect, TRUE);
    {
        // Each step stays inside the frame's figure, as the painting of the frame does.
        HeldPictureOutline outline;
        CollectPictureOutline(*this, *context, outline);
        const PictureOutlineClip clip(dc, outline.Get());
        DrawAnimationFrame(dc, rect);
    }
    KVFrame::Draw(CDC::FromHandle(dc), context);
}
