/*
 * Steps through the frames of an animated picture and works out where the shown one is drawn.
 * m_current drives it all: 0 stands for the picture's own image, and n stands for m_frames[n - 1].
 * Tick only adds time to the shown image and reports when its delay is used up; the index moves
 * when the caller then calls Advance. The current-image getters and MapFrameRect read the same
 * index. Serialize stores the base delay and the frames, and a load starts again at index 0.
 */
#include "imaging/CAnimateImage.h"

#include <cmath>
#include <limits>

#include "docmodel/KVRecordScope.h"
#include "imaging/KVImgStack.h"
#include "imaging/codecs/KVGifAnimation.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"

IMPLEMENT_SERIAL(CAnimateImage, CObject, 0)

namespace {
// A scaled coordinate as the integer it becomes, saturated instead of overflowing.
LONG TruncToLong(double v)
{
    // Only NaN differs from itself. Both range tests below are false for it, and casting it to an
    // integer would be undefined.
    if (!(v == v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<LONG>::max()))
        return std::numeric_limits<LONG>::max();
    if (v <= static_cast<double>(std::numeric_limits<LONG>::min()))
        return std::numeric_limits<LONG>::min();
    return static_cast<LONG>(std::trunc(v));
}

LONG SaturatingAdd(LONG a, LONG b)
{
    // Widened before the addition, so the sum is exact and can be compared with the limits.
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<LONG>::max())
        return std::numeric_limits<LONG>::max();
    if (sum < std::numeric_limits<LONG>::min())
        return std::numeric_limits<LONG>::min();
    return static_cast<LONG>(sum);
}
}  // namespace

void KVAnimFrame::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Seven four-byte fields make up the 28 bytes of kFrameBodySize. The reading branch takes
        // them in the same order, so the two must change together.
        ByteWriter w;
        w.I32(m_left);
        w.I32(m_top);
        w.I32(m_width);
        w.I32(m_height);
        w.I32(m_delay);
        w.I32(m_imageId);
        w.U32(m_transparentColor);
        WriteRecordBytes(ar, animimage::kFrameRecordTag, w.Data());
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, animimage::kFrameRecordTag, animimage::kFrameBodySize,
                                          animimage::kReadError);
    ByteReader r = RecordBody(*record, animimage::kFrameBodySize);
    m_left = r.I32();
    m_top = r.I32();
    m_width = r.I32();
    m_height = r.I32();
    m_delay = r.I32();
    m_imageId = r.I32();
    m_transparentColor = r.U32();
    m_elapsed = 0;
}

CAnimateImage::~CAnimateImage()
{
    // The stack is not owned but is used here, so it must outlive this object or be set to null
    // first.
    if (!m_images)
        return;
    // Id 0 is what a frame has before SetFrame fills it, so it holds no reference to give back.
    for (const auto& frame : m_frames)
        if (frame->m_imageId != 0)
            m_images->ReleaseItem(frame->m_imageId, TRUE, FALSE);
}

void CAnimateImage::SetFrameCount(int count)
{
    m_frames.clear();
    for (int i = 0; i < count; ++i)
        m_frames.push_back(std::make_unique<KVAnimFrame>());
    // An index equal to count is still valid because index 0 is the base image: with 3 frames,
    // index 3 shows m_frames[2].
    if (m_current > count)
        m_current = 0;
}

KVAnimFrame* CAnimateImage::GetFrame(int index) const
{
    if (index < 0 || index >= GetFrameCount())
        return nullptr;
    return m_frames[static_cast<size_t>(index)].get();
}

void CAnimateImage::SetFrame(int index, LONG imageId, const KVGifFrameInfo& info)
{
    KVAnimFrame* frame = GetFrame(index);
    if (!frame)
        return;
    frame->m_imageId = imageId;
    frame->m_left = info.left;
    frame->m_top = info.top;
    frame->m_width = info.width;
    frame->m_height = info.height;
    frame->m_delay = static_cast<LONG>(info.delay);
    // The high bit marks a palette index: 5 becomes 0x80000005. A value that converts to
    // 0xFFFFFFFF is left unchanged by the OR.
    frame->m_transparentColor = static_cast<DWORD>(info.transparentIndex) | 0x80000000u;
}

const KVAnimFrame* CAnimateImage::CurrentFrame() const
{
    return m_current > 0 ? GetFrame(m_current - 1) : nullptr;
}

// With a delay of 250, the ticks reach 100, 200 and 300, so the third returns 1 and the surplus 50
// is dropped. A delay of 0 is due at the first tick.
int CAnimateImage::Tick()
{
    if (m_current == 0) {
        m_baseElapsed = SaturatingAdd(m_baseElapsed, animimage::kTickDelay);
        if (m_baseElapsed >= m_baseDelay) {
            m_baseElapsed = 0;
            return 1;
        }
        return 0;
    }
    KVAnimFrame* frame = GetFrame(m_current - 1);
    if (!frame)
        return 0;
    frame->m_elapsed = SaturatingAdd(frame->m_elapsed, animimage::kTickDelay);
    if (frame->m_elapsed >= frame->m_delay) {
        frame->m_elapsed = 0;
        return 1;
    }
    return 0;
}

void CAnimateImage::Advance()
{
    // The modulus is one more than the frame count to make room for the base image: 3 frames give
    // 0, 1, 2, 3, 0. Without frames the index stays 0.
    m_current = (m_current + 1) % (GetFrameCount() + 1);
    if (m_current == 0)
        m_baseElapsed = 0;
    else
        GetFrame(m_current - 1)->m_elapsed = 0;
}

LONG CAnimateImage::GetCurrentImageId() const
{
    const KVAnimFrame* frame = CurrentFrame();
    return frame ? frame->m_imageId : 0;
}

DWORD CAnimateImage::GetCurrentTransparentColor() const
{
    const KVAnimFrame* frame = CurrentFrame();
    return frame ? frame->m_transparentColor : static_cast<DWORD>(-1);
}

void CAnimateImage::MapFrameRect(RECT& rect, LONG screenWidth, LONG screenHeight) const
{
    const KVAnimFrame* frame = CurrentFrame();
    // A screen without extent (a damaged header) has no place to map to.
    if (!frame || screenWidth <= 0 || screenHeight <= 0)
        return;
    // A frame that fills the screen keeps the rectangle exactly, without any rounding.
    if (frame->m_left == 0 && frame->m_top == 0 && frame->m_width == screenWidth &&
        frame->m_height == screenHeight)
        return;
    const double sx = (static_cast<double>(rect.right) - rect.left) / screenWidth;
    const double sy = (static_cast<double>(rect.bottom) - rect.top) / screenHeight;
    // Positions are rounded, sizes are cut off. For a rectangle from 100 to 225 and a screen 100
    // wide, sx is 1.25: a frame at 10 with width 50 gets left 100 + 13 = 113 and right 113 + 62 =
    // 175.
    const LONG left = TruncToLong(static_cast<double>(rect.left) + std::trunc(frame->m_left * sx + 0.5));
    const LONG top = TruncToLong(static_cast<double>(rect.top) + std::trunc(frame->m_top * sy + 0.5));
    rect.left = left;
    rect.top = top;
    rect.right = TruncToLong(static_cast<double>(left) + std::trunc(frame->m_width * sx));
    rect.bottom = TruncToLong(static_cast<double>(top) + std::trunc(frame->m_height * sy));
}

void CAnimateImage::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter w;
        w.I32(m_baseDelay);
        w.U32(static_cast<DWORD>(m_frames.size()));
        WriteRecordBytes(ar, animimage::kRecordTag, w.Data());
        for (const auto& frame : m_frames)
            frame->Serialize(ar);
        return;
    }
    KVRecordPtr record =
        ReadRecordOrFail(ar, animimage::kRecordTag, animimage::kBodySize, animimage::kReadError);
    ByteReader r = RecordBody(*record, animimage::kBodySize);
    const LONG baseDelay = r.I32();
    const DWORD count = r.U32();
    // Frames are read one by one, so a count larger than the stream holds costs only the frames
    // really there before the read fails.
    std::vector<std::unique_ptr<KVAnimFrame>> frames;
    for (DWORD i = 0; i < count; ++i) {
        auto frame = std::make_unique<KVAnimFrame>();
        frame->Serialize(ar);
        frames.push_back(std::move(frame));
    }
    // Members change only after the last frame has been read, so a read that throws leaves the
    // object as it was.
    m_baseDelay = baseDelay;
    m_frames = std::move(frames);
    m_current = 0;
    m_baseElapsed = 0;
}
