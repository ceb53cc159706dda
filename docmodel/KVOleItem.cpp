/*
 * Moves an embedded object between its record in the archive, its storage under the document's
 * root storage and a private temporary compound file. Loading reads the record, opens the storage
 * whose number the record holds and copies it to the temporary file; storing writes the record and
 * copies the other way. Both directions need a root published through SetSerializingRootStorage
 * beforehand and throw without one. Storage failures leave as exceptions, with stack objects
 * releasing what was opened.
 */
#include "docmodel/KVOleItem.h"

#include <cstring>
#include <string>

#include "docmodel/KVRecordScope.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/TempFiles.h"
#include "platform/storage/Storage.h"

namespace {
// A plain pointer that takes no reference, so whoever publishes a root must keep it alive until it
// is replaced.
IStorage* g_serializingRoot = nullptr;

struct StorageRef {
    IStorage* p = nullptr;
    // Runs on a throwing Check as well, so a failed copy does not leave the embedding storage
    // open.
    ~StorageRef()
    {
        if (p)
            p->Release();
    }
};

void Check(HRESULT hr)
{
    if (FAILED(hr))
        AfxThrowOleException(hr);
}

bool KeepsData(DWORD kind, bool legacy)
{
    // Kind 4 is the difference: a current item keeps its bytes, a legacy one does not. Kind 0 and
    // kinds above 4 keep none.
    return kind >= 1 && kind <= (legacy ? 3u : 4u);
}
}  // namespace

void SetSerializingRootStorage(IStorage* root)
{
    g_serializingRoot = root;
}

IStorage* GetSerializingRootStorage()
{
    return g_serializingRoot;
}

CString EmbeddingStorageName(DWORD number)
{
    return CString(u"Embedding ") + CString::FromUtf8(std::to_string(number));
}

KVOleItem::~KVOleItem()
{
    ReleaseTemporary();
}

void KVOleItem::ReleaseTemporary()
{
    // The compound file is open exclusively through m_tempStorage, so the storage is released
    // before the file is deleted. Both members are cleared, which allows repeated calls.
    if (m_tempStorage) {
        m_tempStorage->Release();
        m_tempStorage = nullptr;
    }
    if (!m_tempFileName.IsEmpty()) {
        DeleteFile(m_tempFileName);
        m_tempFileName.Empty();
    }
}

void KVOleItem::MakeTemporaryStorage()
{
    // The copy goes to a file of the private temporary folder that this call created itself;
    // the item owns it from here on, so every later failure still deletes it.
    ReleaseTemporary();
    WCHAR folder[MAX_PATH] = {};
    WCHAR name[MAX_PATH] = {};
    const DWORD folderLength = GetTempPath(MAX_PATH, folder);
    // A length of MAX_PATH or more means the buffer was too small. Given 0 as the number,
    // GetTempFileName creates the file itself, so the compound file below needs a mode that
    // replaces an existing file.
    if (folderLength == 0 || folderLength >= MAX_PATH || !::GetTempFileName(folder, u"", 0, name))
        AfxThrowOleException(STG_E_ACCESSDENIED);
    m_tempFileName = name;
    Check(StgCreateDocfile(m_tempFileName, kCreateTemporary, 0, &m_tempStorage));
}

void KVOleItem::CopyFromLegacy(const KVLegacyOleItem& legacy)
{
    if (!legacy.GetTempStorage())
        AfxThrowOleException(E_FAIL);
    MakeTemporaryStorage();
    Check(legacy.GetTempStorage()->CopyTo(0, nullptr, nullptr, m_tempStorage));
    Check(m_tempStorage->Commit(STGC_ONLYIFCURRENT));
    std::memcpy(m_item, legacy.GetItemRecord(), kItemSize);
    m_presentationKind = legacy.GetPresentationKind() == 2 ? 4 : legacy.GetPresentationKind();
    m_presentation = legacy.GetPresentation();
}

BOOL KVLegacyOleItem::ReadFlat(CFile& file, FlatEntry& out)
{
    FlatEntry entry;
    if (file.Read(entry.header, FlatEntry::kHeaderSize) != FlatEntry::kHeaderSize)
        return FALSE;
    const DWORD size = LoadU32(entry.header + 5);
    const ULONGLONG position = file.GetPosition();
    const ULONGLONG length = file.GetLength();
    // Checked before the buffer is sized, so a false size cannot ask for a huge allocation; the
    // first test keeps the subtraction from wrapping. In a 100-byte file read from its start,
    // position is 37, so size 63 passes and 64 fails.
    if (position > length || length - position < size)
        return FALSE;
    entry.data.resize(size);
    if (size && file.Read(entry.data.data(), size) != size)
        return FALSE;
    out = std::move(entry);
    return TRUE;
}

DWORD KVOleItem::GetEmbeddingNumber() const
{
    return LoadU32(m_item + 4);
}

void KVOleItem::Serialize(CArchive& ar)
{
    IStorage* root = GetSerializingRootStorage();
    if (ar.IsStoring()) {
        std::vector<BYTE> body(m_item, m_item + kItemSize);
        ByteWriter extra;
        // Only kinds 1 and 3 write their bytes. Kind 2 and a current item's kind 4 write a size of
        // 0. Kind 0 and a legacy kind 4 write no extra part, which reads back as kind 0.
        switch (m_presentationKind) {
        case 1:
        case 3:
            extra.U32(m_presentationKind);
            extra.U32(static_cast<DWORD>(m_presentation.size()));
            extra.Bytes(m_presentation.data(), m_presentation.size());
            break;
        case 2:
            extra.U32(m_presentationKind);
            extra.U32(0);
            break;
        case 4:
            if (!m_legacy) {
                extra.U32(m_presentationKind);
                extra.U32(0);
            }
            break;
        default:
            break;
        }
        // The storage must be there to be copied before the record that names it is written.
        if (!root || !m_tempStorage)
            AfxThrowOleException(E_FAIL);
        WriteRecordBytes(ar, kRecordTag, body, extra.Data());
        StorageRef embedding;
        Check(root->CreateStorage(EmbeddingStorageName(GetEmbeddingNumber()), kCreateEmbedding, 0, 0,
                                  &embedding.p));
        Check(m_tempStorage->CopyTo(0, nullptr, nullptr, embedding.p));
        // The embedding is created transacted, so without this commit the copy would be lost on
        // release.
        Check(embedding.p->Commit(STGC_ONLYIFCURRENT));
        return;
    }

    KVRecordInfo* raw = CreateRecord();
    if (!raw)
        AfxThrowMemoryException();
    KVRecordPtr record(raw);
    record->tag = kRecordTag;
    record->bodySize = kItemSize;
    if (!ReadRecord(ar, record.get()))
        AfxThrowUserException();
    ByteReader extra = RecordExtra(*record);
    DWORD kind = 0;
    std::vector<BYTE> presentation;
    if (extra.Size() > 0) {
        kind = extra.U32();
        const DWORD size = extra.U32();
        if (extra.Failed())
            AfxThrowUserException();
        // The size matters only for kinds whose data is kept. Kind 1 with size 16 and 10 bytes
        // left throws.
        if (KeepsData(kind, m_legacy) && size) {
            if (!extra.CanRead(size))
                AfxThrowUserException();
            presentation.assign(extra.Current(), extra.Current() + size);
        }
        if (kind > 4)
            kind = 0;
    }

    BYTE item[kItemSize];
    std::memcpy(item, record->body, kItemSize);
    if (!root)
        AfxThrowOleException(E_FAIL);
    StorageRef embedding;
    Check(root->OpenStorage(EmbeddingStorageName(LoadU32(item + 4)), nullptr, kOpenEmbedding, nullptr,
                            0, &embedding.p));

    // The embedding was opened first, so a missing one throws before the item's earlier temporary
    // copy is dropped. The members below change only once the new copy is committed.
    MakeTemporaryStorage();
    Check(embedding.p->CopyTo(0, nullptr, nullptr, m_tempStorage));
    Check(m_tempStorage->Commit(STGC_ONLYIFCURRENT));

    std::memcpy(m_item, item, kItemSize);
    m_presentationKind = kind;
    m_presentation = std::move(presentation);
}
