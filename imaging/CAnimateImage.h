#pragma once
// The further frames of an animated picture: each a stored image of the document's image list
// with its place in the GIF's logical screen, its delay and its transparent colour. The picture
// frame's own image is shown at index 0; the view's one-second timer steps through the frames.
#include <memory>
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CArchive;
class KVImgStack;
struct KVGifFrameInfo;

namespace animimage {
inline constexpr DWORD kRecordTag = 0x11040000;
inline constexpr DWORD kBodySize = 8;
inline constexpr DWORD kFrameRecordTag = 0x11050000;
inline constexpr DWORD kFrameBodySize = 28;
inline constexpr UINT kReadError = 9053;
// Every timer tick counts as one second, in the GIF's hundredths.
inline constexpr LONG kTickDelay = 100;
}  // namespace animimage

// One frame after the first.
class KVAnimFrame : public CObject {
public:
    // Record 0x11050000; a failed read shows 9053 and throws CUserException.
    void Serialize(CArchive& ar) override;

    LONG m_imageId = 0;
    LONG m_left = 0;
    LONG m_top = 0;
    LONG m_width = 0;
    LONG m_height = 0;
    LONG m_delay = 0;                                  // hundredths of a second
    DWORD m_transparentColor = static_cast<DWORD>(-1);  // -1, or 0x80000000 | palette index
    LONG m_elapsed = 0;
};

class CAnimateImage : public CObject {
    DECLARE_SERIAL(CAnimateImage)

public:
    CAnimateImage() = default;
    // Gives back each frame's reference on its stored image.
    ~CAnimateImage() override;
    CAnimateImage(const CAnimateImage&) = delete;
    CAnimateImage& operator=(const CAnimateImage&) = delete;

    void SetImageStack(KVImgStack* images) { m_images = images; }
    KVImgStack* GetImageStack() const { return m_images; }
    // count new, empty frames in place of the old ones (which are deleted without releasing).
    void SetFrameCount(int count);
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    KVAnimFrame* GetFrame(int index) const;
    // The frame's stored image and its place, delay and transparent index from the GIF.
    void SetFrame(int index, LONG imageId, const KVGifFrameInfo& info);

    // 1 when the shown image's time is up after one more tick.
    int Tick();
    // Moves to the next image; after the last frame the picture's own image comes again.
    void Advance();
    // The shown frame's image id and transparent colour; meaningful while the index is not 0.
    LONG GetCurrentImageId() const;
    DWORD GetCurrentTransparentColor() const;
    // Maps a device rectangle showing the whole logical screen onto the part that the shown
    // frame covers.
    void MapFrameRect(RECT& rect, LONG screenWidth, LONG screenHeight) const;

    // Record 0x11040000, then one record per frame. A failed read shows 9053 and throws
    // CUserException. The index and the elapsed counters are not stored.
    void Serialize(CArchive& ar) override;

    LONG m_baseDelay = 0;
    COLORREF m_background = 0xFFFFFF;
    LONG m_current = 0;
    LONG m_baseElapsed = 0;

private:
    const KVAnimFrame* CurrentFrame() const;

    std::vector<std::unique_ptr<KVAnimFrame>> m_frames;
    KVImgStack* m_images = nullptr;  // not owned
};
