/*
 * Keeps the list of attached files as tagged records and moves the attached contents into streams
 * of their own. A save makes two passes over the same items: Serialize writes the list and picks
 * the stream name and length of each new item, then ApplyPending destroys the streams of removed
 * items and copies new sources in through StoreFile. The name chosen in the first pass travels to
 * the second in m_pendingStream, so the list has to be written first. The root storage must be set
 * before any stream work, because a null root throws E_POINTER.
 */
#include "docmodel/KVAttach.h"

#include <string>

#include "docmodel/KVCompressedStream.h"
#include "docmodel/KVRecordScope.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/storage/StorageInterfaces.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVAttachFile, CObject, 0)
IMPLEMENT_SERIAL(KVAttachArray, CObject, 0)

namespace {
constexpr UINT kItemReadError = 9657;
constexpr UINT kListReadError = 9658;
constexpr UINT kCannotOpenFile = 166;
constexpr UINT kCopyBlock = 4096;
// Strings are stored with 16-bit byte lengths.
constexpr int kMaxStoredChars = 0x7FFF;

CString StreamNameFor(int n)
{
    return CString(u"File") + CString::FromUtf8(std::to_string(n));
}

// Stops at the same limit as StoredBytes, so the units written here agree with the byte length
// stored in the record body.
void PutText(ByteWriter& w, const CString& text)
{
    for (int i = 0; i < text.GetLength() && i < kMaxStoredChars; ++i)
        w.U16(text[i]);
}

// The cap keeps the result even and within 16 bits: 32,767 characters give 65,534 bytes, and a
// five-character name gives 10.
WORD StoredBytes(const CString& text)
{
    const int chars = text.GetLength() < kMaxStoredChars ? text.GetLength() : kMaxStoredChars;
    return static_cast<WORD>(chars * 2);
}

// Takes bytes / 2 units without checking the reader; the caller has already made sure that the
// length is even and the data is there.
CString TakeText(ByteReader& r, WORD bytes)
{
    std::u16string text;
    for (WORD i = 0; i < bytes / 2; ++i)
        text.push_back(r.U16());
    return CString(std::move(text));
}

[[noreturn]] void ItemReadFailed()
{
    AfxMessageBox(kItemReadError);
    AfxThrowUserException();
}

// The attachment storage of root, opened or created; a storage error ends the save.
IStorage* OpenAttachStorage(IStorage* root, bool create)
{
    if (!root)
        AfxThrowOleException(E_POINTER);
    IStorage* storage = nullptr;
    HRESULT hr = root->OpenStorage(attachfiles::kStorageName, nullptr, attachfiles::kOpenStorage,
                                   nullptr, 0, &storage);
    if (FAILED(hr) && create)
        hr = root->CreateStorage(attachfiles::kStorageName, attachfiles::kCreateStorage, 0, 0,
                                 &storage);
    // A call that succeeds but yields no storage is turned into E_FAIL, so the exception carries a
    // failure code in either case.
    if (FAILED(hr) || !storage)
        AfxThrowOleException(FAILED(hr) ? hr : E_FAIL);
    return storage;
}

// Holds one reference and releases it on every way out of the scope, including the exceptions
// thrown by the storage calls.
struct StorageRef {
    IStorage* p;
    ~StorageRef()
    {
        if (p)
            p->Release();
    }
};

// The order matters with transacted storages: committing the inner one only passes its changes to
// the root, and the root's commit then makes them lasting. If the inner commit fails, the root is
// not committed.
void CommitBoth(IStorage* attach, IStorage* root)
{
    HRESULT hr = attach->Commit(STGC_ONLYIFCURRENT);
    if (SUCCEEDED(hr))
        hr = root->Commit(STGC_ONLYIFCURRENT);
    if (FAILED(hr))
        AfxThrowOleException(hr);
}

// Whether a session item's source can be read; reports it when it cannot.
bool SourceReadable(const KVAttachFile& item, LONG& length)
{
    CFile file;
    CFileException error;
    if (!file.Open(item.m_sourcePath, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        CString text;
        text.Format(kCannotOpenFile, item.m_sourcePath, static_cast<int>(error.m_lOsError));
        AfxMessageBox(text, MB_OK | MB_ICONERROR);
        return false;
    }
    const ULONGLONG size = file.GetLength();
    file.Close();
    // m_size is a signed 32-bit value, so a source longer than 2,147,483,647 bytes gets length -1
    // and counts as not storable.
    length = size > 0x7FFFFFFF ? -1 : static_cast<LONG>(size);
    return length >= 0;
}
}  // namespace

// ---------------------------------------------------------------------------------------------

void KVAttachFile::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The fixed body is 4 + 4 + 2 + 2 = 12 bytes, which is kBodySize. Both texts follow in the
        // extra part, path first, and the reader takes them in that order.
        ByteWriter body;
        body.I32(m_size);
        body.U32(m_state);
        body.U16(StoredBytes(m_sourcePath));
        body.U16(StoredBytes(m_streamName));
        ByteWriter extra;
        PutText(extra, m_sourcePath);
        PutText(extra, m_streamName);
        WriteRecordBytes(ar, kRecordTag, body.Data(), extra.Data());
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kItemReadError);
    ByteReader body = RecordBody(*record, kBodySize);
    const LONG size = body.I32();
    const DWORD state = body.U32();
    const WORD pathBytes = body.U16();
    const WORD nameBytes = body.U16();
    ByteReader extra = RecordExtra(*record);
    // OR-ing the two lengths leaves the low bit set if either is odd, and an odd length cannot
    // hold whole 16-bit units. The sum is taken in 64 bits so that two large lengths cannot wrap
    // past the check.
    if ((pathBytes | nameBytes) & 1 || !extra.CanRead(uint64_t(pathBytes) + nameBytes))
        ItemReadFailed();
    m_sourcePath = TakeText(extra, pathBytes);
    m_streamName = TakeText(extra, nameBytes);
    m_size = size;
    m_state = state;
}

// ---------------------------------------------------------------------------------------------

KVAttachArray::~KVAttachArray() = default;

// The array owns the item. The returned pointer survives later additions, since the vector holds
// pointers to separately allocated items, but it dies when the item is erased or the list is
// replaced.
KVAttachFile* KVAttachArray::AttachFile(const CString& sourcePath)
{
    auto item = std::make_unique<KVAttachFile>();
    item->m_state = KVAttachFile::kToBeStored;
    item->m_sourcePath = sourcePath;
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

// Only marks the item: it stays in the list, and indexes stay valid, until ApplyPending erases it.
// An index out of range is ignored.
void KVAttachArray::MarkForRemoval(int index)
{
    if (index >= 0 && index < GetSize())
        m_items[index]->m_state = KVAttachFile::kToBeRemoved;
}

// Taken holds the names picked earlier in the same save, which are not yet in any m_streamName.
// With k = 2 and "File2" in use, the answer is "File3".
CString KVAttachArray::FreeStreamName(int k, const std::vector<CString>& taken) const
{
    // "File<k>" unless another item's stream already has that name: a kept stream is never
    // overwritten by a new one.
    for (int n = k;; ++n) {
        const CString name = StreamNameFor(n);
        bool used = false;
        for (const auto& item : m_items)
            used = used || item->m_streamName == name;
        for (const CString& t : taken)
            used = used || t == name;
        if (!used)
            return name;
    }
}

void KVAttachArray::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        KVRecordPtr head = ReadRecordOrFail(ar, kRecordTag, kBodySize, kListReadError);
        const WORD count = RecordBody(*head, kBodySize).U16();
        // Items are collected here first, so an exception in the middle of the list leaves m_items
        // as it was.
        std::vector<std::unique_ptr<KVAttachFile>> items;
        for (WORD i = 0; i < count; ++i) {
            auto item = std::make_unique<KVAttachFile>();
            item->Serialize(ar);
            item->m_fromFile = true;
            // A file can ask for a path of its choosing to be stored; only what the user attaches
            // is ever read, so such a request is dropped with the next save.
            if (item->m_state == KVAttachFile::kToBeStored && item->m_streamName.IsEmpty())
                item->m_state = KVAttachFile::kToBeRemoved;
            items.push_back(std::move(item));
        }
        m_items = std::move(items);
        return;
    }

    // A session item whose source cannot be read is reported and left out of the list.
    std::vector<LONG> lengths(m_items.size(), -1);
    // Has to run before the count is written, because an unreadable source turns its item into a
    // removal. The lengths found here are kept by index for the writing loop below.
    for (size_t i = 0; i < m_items.size(); ++i) {
        KVAttachFile& item = *m_items[i];
        item.m_pendingStream.Empty();
        if (item.m_state == KVAttachFile::kToBeRemoved || item.m_fromFile ||
            !item.m_streamName.IsEmpty())
            continue;
        if (!SourceReadable(item, lengths[i]))
            item.m_state = KVAttachFile::kToBeRemoved;
    }

    // Must equal the number of item records written below, since the loader reads exactly that
    // many. Three items with one marked for removal give 2.
    WORD count = 0;
    for (const auto& item : m_items)
        count += item->m_state != KVAttachFile::kToBeRemoved;
    ByteWriter body;
    body.U16(count);
    body.U16(0);
    WriteRecordBytes(ar, kRecordTag, body.Data());

    std::vector<CString> chosen;
    int k = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        KVAttachFile& item = *m_items[i];
        if (item.m_state == KVAttachFile::kToBeRemoved)
            continue;
        // Counts written items only. A removed item's stream still exists at this point, so its
        // name stays taken: with "File1" being removed, a new item at k = 1 becomes "File2".
        ++k;
        if (!item.m_streamName.IsEmpty()) {
            item.Serialize(ar);
            continue;
        }
        // Written as it will be stored; the stream itself is made after the page streams.
        item.m_pendingStream = FreeStreamName(k, chosen);
        chosen.push_back(item.m_pendingStream);
        // Name and length are set only while the record is written, then put back to empty and -1.
        // ApplyPending recognises a file still to be copied by its empty stream name.
        item.m_streamName = item.m_pendingStream;
        item.m_size = lengths[i];
        item.Serialize(ar);
        item.m_streamName.Empty();
        item.m_size = -1;
    }
}

void KVAttachArray::ApplyPending(CArchive& ar)
{
    if (ar.IsLoading())
        return;
    std::vector<CString> chosen;
    // The index advances only past items that stay; after an erase the next item has moved into
    // position j.
    for (size_t j = 0; j < m_items.size();) {
        KVAttachFile& item = *m_items[j];
        if (item.m_state == KVAttachFile::kToBeRemoved) {
            if (!item.m_streamName.IsEmpty()) {
                StorageRef attach{OpenAttachStorage(m_root, false)};
                const HRESULT hr = attach.p->DestroyElement(item.m_streamName);
                // A stream that is already gone is what removal wants.
                if (FAILED(hr) && hr != STG_E_FILENOTFOUND)
                    AfxThrowOleException(hr);
                CommitBoth(attach.p, m_root);
            }
            // Reached only after the stream is gone and committed, so a storage error leaves the
            // item in the list, still marked. An item that never had a stream is simply dropped.
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(j));
            continue;
        }
        if (item.m_state == KVAttachFile::kToBeStored && !item.m_fromFile &&
            item.m_streamName.IsEmpty()) {
            // Uses the name already written in the list, so that the record and the stream agree.
            // A new name is sought only when no name was picked while writing the list.
            CString name = item.m_pendingStream;
            if (name.IsEmpty())
                name = FreeStreamName(static_cast<int>(j) + 1, chosen);
            chosen.push_back(name);
            StoreFile(item, name);
        }
        ++j;
    }
}

// A source that cannot be opened or copied gives FALSE and leaves the item as it was; a failing
// storage call throws instead.
BOOL KVAttachArray::StoreFile(KVAttachFile& item, const CString& streamName)
{
    StorageRef attach{OpenAttachStorage(m_root, true)};
    CFile source;
    if (!source.Open(item.m_sourcePath, CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    IStream* raw = nullptr;
    const HRESULT hr =
        attach.p->CreateStream(streamName, attachfiles::kCreateStream, 0, 0, &raw);
    if (FAILED(hr) || !raw)
        AfxThrowOleException(FAILED(hr) ? hr : E_FAIL);
    KVCompressedStream stream;
    stream.Attach(raw);
    uint64_t copied = 0;
    bool ok = stream.OpenForWrite(1, nullptr, 0) != 0;
    try {
        BYTE block[kCopyBlock];
        // Copies until a read returns nothing: 10,000 bytes arrive as 4096, 4096 and 1808. Passing
        // the signed 32-bit limit ends the loop with ok false, since the source may have grown
        // since its length was taken.
        while (ok) {
            const UINT got = source.Read(block, kCopyBlock);
            if (got == 0)
                break;
            stream.Write(block, got);
            copied += got;
            ok = copied <= 0x7FFFFFFF;
        }
    } catch (CFileException&) {
        ok = false;
    }
    source.Close();
    if (!ok) {
        // The item keeps its state; nothing half-written stays behind.
        stream.Abort();
        attach.p->DestroyElement(streamName);
        return FALSE;
    }
    // Closed before the commit so that the finished stream is part of what is committed. The size
    // recorded next counts source bytes, not compressed ones.
    stream.Close();
    item.m_size = static_cast<LONG>(copied);
    item.m_streamName = streamName;
    CommitBoth(attach.p, m_root);
    return TRUE;
}
