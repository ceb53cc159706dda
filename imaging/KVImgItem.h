#pragma once
// One stored image of a document's image list: a picture kept once, as an encoded picture file
// or a packed DIB, shared by every holder (picture frames, animation frames, cells, page
// backgrounds) through reference counts. After a load only the 56-byte head is known; the name
// and data are read from the "Image Stack" stream when a picture first needs them.
#include <vector>

#include "imaging/dib/PackedDib.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/LocalHeap.h"
#include "platform/base/Time.h"
#include "platform/base/Types.h"

class CArchive;
struct KVRecordInfo;

namespace imgitem {
inline constexpr DWORD kRecordTag = 0x11011801;
inline constexpr DWORD kBodySize = 56;
inline constexpr DWORD kFlagEncodedFile = 1;  // bit 0 alone: an encoded picture file
inline constexpr DWORD kFlagDib = 2;          // bit 1 alone: a packed DIB; both: compressed DIB
inline constexpr DWORD kDataKindDib = 40;
}  // namespace imgitem

class KVImgItem : public CObject {
    DECLARE_SERIAL(KVImgItem)

public:
    explicit KVImgItem(BOOL embedded = FALSE);
    ~KVImgItem() override;
    KVImgItem(const KVImgItem&) = delete;
    KVImgItem& operator=(const KVImgItem&) = delete;

    LONG GetId() const { return m_id; }
    void SetId(LONG id) { m_id = id; }
    // Stores a decoded image as it is; the item owns it.
    void SetDIB(PackedDib image) { m_dib = image; }
    // The cached decoded image; when empty, decodes the encoded block, or else the file the name
    // names, and caches the result. Null when neither gives a picture.
    PackedDib GetDIB();
    // The cached image without decoding anything.
    PackedDib CachedDIB() const { return m_dib; }
    HLOCAL EncodedBlock() const { return m_block; }
    // Frees the decoded image and the encoded block.
    void FreeData();
    // Frees only what can be had again: the decoded image of an encoded block (decoded again
    // from the block) and the data of a linked picture (read again from its file). The data of
    // an embedded picture stays: a save reads the pictures of a document one after the other,
    // and one dropped after it was read would be stored without its data.
    void FreeCachedData();
    // Fills a new item: 1, or 0 when it already has an id or an image. The block becomes an
    // encoded picture file unless keepAsDib is set or the name has ".bmp" after its first
    // character; the name is lower-cased.
    int SetData(LPCTSTR name, HLOCAL block, LONG id, BOOL keepAsDib);
    // A new item with the same name, id, times, data size and flags, copies of the data, reference
    // count 1 and the embedded count of the flag.
    KVImgItem* Clone(BOOL embedded) const;
    // Whether other may share this image (names, sizes and times agree and, without an encoded
    // size, the cached image equals other's byte for byte).
    bool IsEqual(KVImgItem* other) const;
    // Whether the image came from the file at path, unchanged since.
    bool MatchesFile(LPCTSTR path) const;
    // Drops one reference of a holder; 1 when the image lost its last one (its data is freed).
    int ReleaseRef(BOOL embedded, BOOL retired);

    void Serialize(CArchive& ar) override;
    // Reads the name and data from an archive positioned at the start of the "Image Stack"
    // stream; 1 when a picture is now available (or not worth a second attempt), else 0.
    int LoadData(CArchive& ar);
    // The two halves of LoadData: the name and data bytes as stored, and what they give.
    bool ReadStoredExtra(CArchive& ar, std::vector<BYTE>& extra) const;
    int DecodeStoredExtra(const std::vector<BYTE>& extra);
    // The bytes the image would take in the stream (flags updated as saving would).
    DWORD GetStoredSize();
    // Whether the image has a head from the stream whose data was never read.
    bool IsUnread() const { return m_record && !m_dib && !m_block; }

    // Where the record lies in the stream it was read from, and the same for the record the
    // last store wrote, which the image adopts once that stream is the one the document keeps.
    // Offsets and sizes are counted in 64 bits: the sizes come from the file, and their 32-bit
    // sums could wrap round and name another record's bytes.
    void SetStreamOffset(ULONGLONG offset) { m_streamOffset = offset; }
    ULONGLONG GetStreamOffset() const { return m_streamOffset; }
    ULONGLONG GetRecordSize() const { return ULONGLONG{m_headSize} + m_extraSize; }
    void AdoptWrittenRecord();
    void DiscardWrittenRecord();
    void SetWrittenOffset(ULONGLONG offset) { m_written.offset = offset; }
    ULONGLONG WrittenRecordSize() const { return ULONGLONG{m_written.headSize} + m_written.extraSize; }
    bool WasWritten() const { return m_written.record != nullptr; }

    CString m_name;
    FILETIME m_creationTime{};
    FILETIME m_lastWriteTime{};
    DWORD m_dataSize = 0;
    DWORD m_flags = 0;
    LONG m_embeddedRefs = 0;
    LONG m_retiredRefs = 0;
    LONG m_refs = 0;

private:
    struct WrittenRecord {
        KVRecordInfo* record = nullptr;
        DWORD headSize = 0;
        DWORD extraSize = 0;
        ULONGLONG offset = 0;
    };
    void ReplaceRecord(KVRecordInfo* record);

    DWORD m_extraSize = 0;
    DWORD m_headSize = 0;
    KVRecordInfo* m_record = nullptr;  // the body as read; null for images made since opening
    ULONGLONG m_streamOffset = 0;
    WrittenRecord m_written;
    LONG m_id = 0;
    PackedDib m_dib = nullptr;
    HLOCAL m_block = nullptr;
};
