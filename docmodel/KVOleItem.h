#pragma once
// An object embedded by another application in a kind-14 frame: its 64-byte item record with an
// optional presentation block, and a private copy of its "Embedding <n>" storage kept in a
// temporary compound file while the item lives. The document does not show such objects; the
// loader reads an item and drops it, so the frame opens without content.
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CArchive;
class IStorage;

// The root storage of the document being serialized, in which embedded objects keep their
// storages: the document publishes its own for the pass, the older-version converter those of
// the files it reads and writes. Null outside a pass.
void SetSerializingRootStorage(IStorage* root);
IStorage* GetSerializingRootStorage();

// Publishes root as the serializing root storage while it lives, then puts the previous one back.
class ScopedSerializingRoot {
public:
    explicit ScopedSerializingRoot(IStorage* root) : m_previous(GetSerializingRootStorage())
    {
        SetSerializingRootStorage(root);
    }
    ~ScopedSerializingRoot() { SetSerializingRootStorage(m_previous); }
    ScopedSerializingRoot(const ScopedSerializingRoot&) = delete;
    ScopedSerializingRoot& operator=(const ScopedSerializingRoot&) = delete;

private:
    IStorage* m_previous;
};

class CFile;
class KVLegacyOleItem;

class KVOleItem : public CObject {
public:
    static constexpr DWORD kRecordTag = 0x11011400;
    static constexpr DWORD kItemSize = 64;
    static constexpr DWORD kOpenEmbedding = 0x10012;    // transacted, exclusive, read-write
    static constexpr DWORD kCreateEmbedding = 0x11012;  // the same, created
    static constexpr DWORD kCreateTemporary = 0x1012;   // created, exclusive, read-write

    KVOleItem() = default;
    // Releases the temporary storage and deletes its file.
    ~KVOleItem() override;
    KVOleItem(const KVOleItem&) = delete;
    KVOleItem& operator=(const KVOleItem&) = delete;

    // Loading reads the record and copies the object's storage of the serializing root into a
    // temporary compound file; storing writes the record and copies that storage back under
    // "Embedding <n>". A failed record read throws CUserException, storage errors COleException.
    void Serialize(CArchive& ar) override;

    DWORD GetEmbeddingNumber() const;
    const BYTE* GetItemRecord() const { return m_item; }
    DWORD GetPresentationKind() const { return m_presentationKind; }
    const std::vector<BYTE>& GetPresentation() const { return m_presentation; }
    // The temporary copy's file (handset form), empty while there is none.
    const CString& GetTempCopyPath() const { return m_tempFileName; }
    IStorage* GetTempStorage() const { return m_tempStorage; }

    // Takes over an object of an older document: a temporary copy of its storage, its item
    // record, and its presentation (kind 2 becomes 4). Storage errors throw COleException.
    void CopyFromLegacy(const KVLegacyOleItem& legacy);

protected:
    // Older documents keep presentation data of kinds 1-3 and write kind 4 without a block.
    bool m_legacy = false;

private:
    void ReleaseTemporary();
    void MakeTemporaryStorage();

    BYTE m_item[kItemSize] = {};
    IStorage* m_tempStorage = nullptr;
    CString m_tempFileName;
    DWORD m_presentationKind = 0;
    std::vector<BYTE> m_presentation;
};

// The same item in the model of older documents; its storages are those of the older file being
// converted (the serializing root while it is read).
class KVLegacyOleItem : public KVOleItem {
public:
    KVLegacyOleItem() { m_legacy = true; }

    // An object entry of the oldest flat file format: a 37-byte header whose u32 at offset 5 is
    // the size of the data that follows.
    struct FlatEntry {
        static constexpr DWORD kHeaderSize = 37;
        BYTE header[kHeaderSize] = {};
        std::vector<BYTE> data;
    };
    // TRUE with the entry; FALSE when the file holds fewer bytes than the header says.
    static BOOL ReadFlat(CFile& file, FlatEntry& out);
};

// "Embedding <n>".
CString EmbeddingStorageName(DWORD number);
