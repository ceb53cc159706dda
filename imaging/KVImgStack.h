#pragma once
// The image list of a document: every stored image once, in insertion order, with ids that are
// unique within the list. Saved as the stream "Image Stack": the list record, then one record
// per stored image that holds data.
#include <memory>
#include <vector>

#include "docmodel/DocumentImageList.h"
#include "docmodel/KVRecordInfo.h"
#include "imaging/KVImgItem.h"
#include "imaging/codecs/KVPictureLoadInfo.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CArchive;
class CDC;
class CKivDoc;
struct KVPictureParams;

namespace imgstack {
inline constexpr DWORD kRecordTag = 0x11011800;
inline constexpr DWORD kBodySize = 4;
}  // namespace imgstack

// Raised by every purge of the cached images; the view sets it back to 0 when it scrolls or
// zooms. While it is above 0, painting shows a missing picture as a placeholder instead of
// reading it from the stream.
inline LONG g_imagePurgeCount = 0;
// The bytes the list's own record took when a list was last loaded.
inline DWORD g_imageListRecordSize = kRecordHeadSize + imgstack::kBodySize + 1;

class KVImgStack final : public KVDocumentImageList {
    DECLARE_SERIAL(KVImgStack)

public:
    KVImgStack() = default;
    ~KVImgStack() override { RemoveAll(); }
    KVImgStack(const KVImgStack&) = delete;
    KVImgStack& operator=(const KVImgStack&) = delete;

    int GetSize() const override { return static_cast<int>(m_items.size()); }
    KVImgItem* GetAt(int index) const { return m_items[static_cast<size_t>(index)].get(); }
    void RemoveAll() override { m_items.clear(); }
    // Drops empty places of the list (after a load, while no animation counts on positions).
    void RemoveNullItems() { std::erase(m_items, nullptr); }

    KVImgItem* FindItem(LONG id) const;
    int IndexOf(LONG id) const;
    // The decoded image of a stored image (decoded on demand), or null.
    PackedDib GetDIB(LONG id) const;
    // Copies the 40-byte header of the decoded image; zeros when there is none; untouched when
    // its header is of another size.
    void GetDibHeader(LONG id, BYTE* header) const;
    LONG NextFreeId() const;

    // Adds a stored image, or shares an equal one; returns its id (0 for a null item). Without
    // copy the list takes the item (deleting it when an equal one is shared); with copy the
    // caller keeps it and a clone is added.
    LONG AddItem(KVImgItem* item, BOOL embedded, BOOL copy);
    // Wraps a decoded picture into a new stored image; the list takes the image in every case.
    LONG AddDIB(PackedDib image, BOOL embedded);
    // A stored image of an importer's named block; 0 for a null block.
    LONG AddNamedDIB(LPCTSTR name, HLOCAL block, BOOL embedded, BOOL keepAsDib);
    // A picture from a file (or, below 0x10000, a bitmap resource of the program, of which this
    // system has none); an existing stored image of the same unchanged file is shared. 0 when the
    // picture cannot be read.
    LONG AddFromFile(LPCTSTR source, LPCTSTR typeName, BOOL embedded, KVPictureLoadInfo* info);
    LONG AddRef(LONG id, BOOL embedded);
    // Drops one reference; a stored image that lost its last one is deleted.
    void ReleaseItem(LONG id, BOOL embedded, BOOL retired);
    LONG FindByFile(LPCTSTR path) const;
    LONG AddEmptyItem();
    // Frees the cached data of every stored image but the one being read, as far as it can be
    // had again (KVImgItem::FreeCachedData).
    void PurgeCachedImages();
    int CountSavedItems() const;
    // 4 + the stored size of every stored image that is saved.
    ULONGLONG EstimateStoredSize() override;

    void Serialize(CArchive& ar) override;
    // Reads the data of one stored image from an archive at the start of the "Image Stack"
    // stream; its decoded image, or null.
    PackedDib LoadDIB(CArchive& ar, LONG id) override;

    // After a save: the stream just written becomes (adopt) or does not become (discard) the one
    // the stored images are read from later.
    void AdoptWrittenRecords() override;
    void DiscardWrittenRecords() override;
    void VisitUnreadSaved(const std::function<void(LONG id)>& visit) override;
    KVImgStack* AsImgStack() override { return this; }

    LONG GetLoadingId() const { return m_loadingId; }

    // Painting (imaging/KVImgObjDraw.cpp). The image of id with the settings' effects, added as a
    // stored image that is not saved (its mask's id, or 0, into maskOut); 0 when nothing changes.
    LONG BuildDerivedImage(LONG id, KVPictureParams* settings, LONG* maskOut);
    // The transparency mask of a 24-bit picture as a stored image that is not saved, or 0.
    LONG BuildMask(BYTE* picture, KVPictureParams* settings);
    // Draws the stored image (through the mask when one is given); 0 for an unknown id or an id
    // without a picture.
    int DrawStoredImage(LONG id, LONG maskId, CDC* dc, const RECT* destination, const RECT* clip,
                        KVPictureParams* settings, CKivDoc* document);

private:
    LONG m_loadingId = -1;
    std::vector<std::unique_ptr<KVImgItem>> m_items;
};
