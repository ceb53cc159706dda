#pragma once
// The files attached to a document: the list in "Contents" (KVAttachArray of KVAttachFile) and
// their compressed streams "File<n>" in the root storage's "AttachFiles". The list is kept as
// read and written back; changes it marks as pending (a file to be stored, an attachment to be
// removed) are carried out after the document's own streams are saved.
#include <memory>
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CArchive;
class IStorage;

class KVAttachFile : public CObject {
    DECLARE_SERIAL(KVAttachFile)
public:
    enum State : DWORD { kStored = 0, kToBeStored = 1, kToBeRemoved = 2 };
    static constexpr DWORD kRecordTag = 0x11011101;
    static constexpr DWORD kBodySize = 12;

    KVAttachFile() = default;
    ~KVAttachFile() override = default;

    void Serialize(CArchive& ar) override;

    LONG m_size = -1;   // bytes stored, -1 while nothing is stored
    DWORD m_state = kStored;
    CString m_sourcePath;   // the file to attach
    CString m_streamName;   // its stream in "AttachFiles", empty while nothing is stored

    // Whether the item came from a document file rather than from the user in this session.
    // The source path of such an item is never read: a file must not be able to make a later
    // save copy a file of its choosing into the document.
    bool m_fromFile = false;
    // The stream name chosen for the item while the list was written in this save.
    CString m_pendingStream;
};

class KVAttachArray : public CObject {
    DECLARE_SERIAL(KVAttachArray)
public:
    static constexpr DWORD kRecordTag = 0x11011100;
    static constexpr DWORD kBodySize = 4;

    KVAttachArray() = default;
    ~KVAttachArray() override;

    // The root storage of the document being saved or loaded (its owner sets it).
    void SetRootStorage(IStorage* root) { m_root = root; }
    IStorage* GetRootStorage() const { return m_root; }

    void Serialize(CArchive& ar) override;
    // On storing, destroys the streams of items to be removed and stores the files of items to
    // be stored; on loading does nothing.
    void ApplyPending(CArchive& ar);

    // An item the user attaches in this session: state 1, nothing stored yet.
    KVAttachFile* AttachFile(const CString& sourcePath);
    void MarkForRemoval(int index);

    int GetSize() const { return static_cast<int>(m_items.size()); }
    KVAttachFile* GetAt(int index) const { return m_items[index].get(); }
    void RemoveAll() { m_items.clear(); }

private:
    // Copies the item's source file into its stream; TRUE when it was stored.
    BOOL StoreFile(KVAttachFile& item, const CString& streamName);
    CString FreeStreamName(int k, const std::vector<CString>& taken) const;

    std::vector<std::unique_ptr<KVAttachFile>> m_items;
    IStorage* m_root = nullptr;
};

// Storage modes of the attachment storage and its streams.
namespace attachfiles {
inline constexpr DWORD kOpenStorage = 0x10012;    // transacted, exclusive, read-write
inline constexpr DWORD kCreateStorage = 0x11012;  // the same, created
inline constexpr DWORD kCreateStream = 0x1012;    // created, exclusive, read-write
inline constexpr const char16_t* kStorageName = u"AttachFiles";
}  // namespace attachfiles
