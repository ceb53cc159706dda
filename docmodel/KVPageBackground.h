#pragma once
// The document's page background picture as shown: the picture as a device bitmap, owned by
// the document while it shows it. Not stored.
#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"

// Bits of the document's flag word that say a background picture is in use; a picture set by
// the document keeps only the first.
inline constexpr DWORD kBackgroundPictureFlag = 0x00100000;
inline constexpr DWORD kBackgroundPictureBits = 0x00300000;

// The device bitmap of the background picture with its size in pixels; deleted with its holder.
class KVPageBackground {
public:
    KVPageBackground() = default;
    ~KVPageBackground() { Reset(); }
    KVPageBackground(const KVPageBackground&) = delete;
    KVPageBackground& operator=(const KVPageBackground&) = delete;

    // Deletes the bitmap held and takes the given one (none by default).
    void Reset(HBITMAP bitmap = nullptr, int width = 0, int height = 0);
    HBITMAP Bitmap() const { return m_bitmap; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    HBITMAP m_bitmap = nullptr;
    int m_width = 0;
    int m_height = 0;
};
