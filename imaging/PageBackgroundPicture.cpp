// The document's page background picture made from a file or a picture of the image list: the
// picture becomes a device bitmap the painter tiles over every page, and the image list keeps one
// reference for it.
#include "docmodel/CKivDoc.h"
#include "docmodel/DocFileLayout.h"
#include "imaging/KVImgStack.h"
#include "imaging/codecs/KVDibPalette.h"
#include "imaging/pixels/PictureServices.h"
#include "platform/base/ByteIO.h"

int CKivDoc::SetPageBackground(LPCTSTR picturePath, COLORREF colour, LONG imageId)
{
    // A picture read from a path holds a reference of its own until it becomes the background.
    bool added = false;
    if (imageId == 0 && picturePath && *picturePath) {
        if (!m_imageStack)
            return 0;
        imageId = m_imageStack->AddFromFile(picturePath, nullptr, TRUE, nullptr);
        if (imageId == 0)
            return 0;
        added = true;
    }
    if (imageId == 0) {
        m_pageBackground.Reset();
        if (m_backgroundPicture && m_imageStack)
            m_imageStack->ReleaseItem(m_backgroundPicture, TRUE, FALSE);
        m_backgroundPicture = 0;
        m_backgroundColour = colour;
        m_flags &= ~kBackgroundPictureBits;
        return 1;
    }
    auto giveBack = [&](LONG id) {
        if (id && m_imageStack)
            m_imageStack->ReleaseItem(id, TRUE, FALSE);
    };
    PackedDib dib = m_imageStack ? m_imageStack->GetDIB(imageId) : nullptr;
    if (!dib && m_imageStack && m_imageStack->FindItem(imageId)) {
        // A picture of a loaded document is read from its image stream when first needed.
        LoadImageFromStorage(docfile::kImageStack, m_imageStack.get(), imageId);
        dib = m_imageStack->GetDIB(imageId);
    }
    HBITMAP bitmap = nullptr;
    if (dib && LoadU32(dib) == DibInfoHeader::kSize) {
        bitmap = CreateDeviceBitmapFromDib(&theDibPalette, dib);
        if (!bitmap) {
            // The palette of palette screens is made on first demand; try once more with it.
            GetPalette(&theDibPalette, 0);
            bitmap = CreateDeviceBitmapFromDib(&theDibPalette, dib);
        }
    }
    if (!bitmap) {
        if (added)
            giveBack(imageId);
        return 0;
    }
    // The size the bitmap really has, whatever the picture's header claims.
    BITMAP size{};
    GetObject(bitmap, sizeof(size), &size);
    m_pageBackground.Reset(bitmap, size.bmWidth, size.bmHeight);
    // One reference stands for the background: the one of a picture it replaces goes back, and
    // so does the second one of a picture set again from its file.
    if (m_backgroundPicture != imageId)
        giveBack(m_backgroundPicture);
    else if (added)
        giveBack(imageId);
    m_flags = (m_flags & ~kBackgroundPictureBits) | kBackgroundPictureFlag;
    m_backgroundPicture = imageId;
    return 1;
}
