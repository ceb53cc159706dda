#pragma once
// The attachment list of the converted document: the list record with its items in "Contents"
// and the copy of the source's "AttachFiles" storage into the converted file.
#include <memory>
#include <vector>

#include "legacy/KVConvRecordHolder.h"

class CArchive;
class IStorage;
class KVConvertedDoc;
class KVLegacyDoc;

class KVConvAttachList {
public:
    static constexpr DWORD kListTag = 0x11011100;
    static constexpr DWORD kItemTag = 0x11011101;

    explicit KVConvAttachList(KVConvertedDoc* owner);
    ~KVConvAttachList();
    KVConvAttachList(const KVConvAttachList&) = delete;
    KVConvAttachList& operator=(const KVConvAttachList&) = delete;

    // A new item record: 12-byte body, extra of (u16 at 8 + u16 at 10) bytes.
    static std::unique_ptr<KVConvRecordHolder> NewItem();

    // Record 0x11011100 with the 4-byte header, then one 0x11011101 per counted item; a count
    // beyond the items raises the invalid-argument exception.
    void SerializeList(CArchive& ar) const;
    // Storing only: creates "AttachFiles" in the target and copies the source's into it. A
    // target sub-storage that cannot be created copies nothing; a source one that cannot be
    // opened, or a copy that cannot be committed, raises the OLE exception.
    void CopyAttachFiles(CArchive& ar, const KVLegacyDoc* source);
    void CopyStorage(const KVLegacyDoc* source);

    WORD Count() const { return LoadU16(m_header.BodyIfAny()); }

    KVConvRecordHolder m_header;  // starts with a count of 0
    std::vector<std::unique_ptr<KVConvRecordHolder>> m_items;
    KVConvertedDoc* m_owner;
    IStorage* m_targetAttachFiles = nullptr;
};
