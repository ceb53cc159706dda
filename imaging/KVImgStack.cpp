/*
 * Keeps a document's stored images in one list and counts their users, so that equal pictures can
 * share one entry. Pictures come in through AddDIB, AddNamedDIB and AddFromFile, which end in
 * AddItem or AddRef; callers hold the returned id and give it back through ReleaseItem. Saving
 * writes a count and then the entries with embedded references, noting where each one lands;
 * AdoptWrittenRecords or DiscardWrittenRecords settles those notes afterwards. Loading reads the
 * same layout and records each offset. LoadDIB later fetches one picture's data, and
 * PurgeCachedImages gives memory back.
 */
#include "imaging/KVImgStack.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVRecordInfo.h"
#include "docmodel/MessageBoxes.h"
#include "imaging/PictureFrameServicesInstall.h"
#include "imaging/codecs/KVDibPalette.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/DebugPrint.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"

IMPLEMENT_SERIAL(KVImgStack, CObject, 1)

namespace {
constexpr UINT kIdListUnreadable = 9645;

// The list record's count, written through the record framing.
void WriteListRecord(CArchive& ar, DWORD count)
{
    KVRecordInfo* record = CreateRecord();
    if (!record)
        AfxThrowMemoryException();
    record->tag = imgstack::kRecordTag;
    record->bodySize = imgstack::kBodySize;
    record->body = static_cast<BYTE*>(std::malloc(imgstack::kBodySize));
    if (!record->body) {
        DestroyRecord(record);
        AfxThrowMemoryException();
    }
    for (int i = 0; i < 4; ++i)
        record->body[i] = static_cast<BYTE>(count >> (8 * i));
    try {
        WriteRecord(ar, record);
    } catch (...) {
        DestroyRecord(record);
        throw;
    }
    DestroyRecord(record);
}

// The list record's count; a record that cannot be read shows its message and ends the load.
DWORD ReadListRecord(CArchive& ar)
{
    KVRecordInfo* record = CreateRecord();
    if (!record)
        AfxThrowMemoryException();
    record->tag = imgstack::kRecordTag;
    record->bodySize = imgstack::kBodySize;
    // Stays 0 when one of the caught exceptions ends the read, so a throw and a plain failure take
    // the same way out below.
    int ok = 0;
    try {
        ok = ReadRecord(ar, record);
    } catch (const CUserException&) {
    } catch (const CArchiveException&) {
    }
    const DWORD count = ok ? LoadU32(record->body) : 0;
    DestroyRecord(record);
    if (!ok) {
        AfxMessageBox(kIdListUnreadable);
        AfxThrowUserException();
    }
    return count;
}
}  // namespace

KVImgItem* KVImgStack::FindItem(LONG id) const
{
    const int index = IndexOf(id);
    return index < 0 ? nullptr : GetAt(index);
}

// Ids from a file can repeat; the first match then wins here, and so in FindItem and ReleaseItem,
// which rely on it.
int KVImgStack::IndexOf(LONG id) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->GetId() == id)
            return static_cast<int>(i);
    return -1;
}

PackedDib KVImgStack::GetDIB(LONG id) const
{
    KVImgItem* item = FindItem(id);
    return item ? item->GetDIB() : nullptr;
}

void KVImgStack::GetDibHeader(LONG id, BYTE* header) const
{
    KVImgItem* item = FindItem(id);
    const PackedDib dib = item ? item->GetDIB() : nullptr;
    if (!dib) {
        std::memset(header, 0, DibInfoHeader::kSize);
        return;
    }
    if (LoadU32(dib) == DibInfoHeader::kSize)
        std::memcpy(header, dib, DibInfoHeader::kSize);
}

// Ids 3, 5 give 2, the one below the smallest; 1, 2, 4 give the first gap, 3. Repeats can mislead
// the scan: for 1, 1, 2 it stops at 2, which is taken, and the search at the end finds 3. The id
// is not reserved, so two calls without an added item in between return the same one.
LONG KVImgStack::NextFreeId() const
{
    if (m_items.empty())
        return 1;
    std::vector<LONG> ids;
    ids.reserve(m_items.size());
    for (const auto& item : m_items)
        ids.push_back(item->GetId());
    std::sort(ids.begin(), ids.end());
    LONG result;
    if (static_cast<DWORD>(ids.front()) > 1) {
        result = ids.front() - 1;
    } else {
        LONG k = 2;
        while (static_cast<size_t>(k - 1) < ids.size() && ids[static_cast<size_t>(k - 1)] == k)
            ++k;
        result = k;
    }
    // Ids read from a file may be anything (negative, repeated): the answer is always a positive
    // id no stored image has.
    if (result <= 0 || std::binary_search(ids.begin(), ids.end(), result)) {
        result = 1;
        while (std::binary_search(ids.begin(), ids.end(), result))
            ++result;
    }
    return result;
}

// A shared entry gains one reference, while a new one keeps the counts the item or its clone came
// with; AddDIB therefore sets m_refs first. The id set here replaces any the item had.
LONG KVImgStack::AddItem(KVImgItem* item, BOOL embedded, BOOL copy)
{
    if (!item)
        return 0;
    for (const auto& existing : m_items) {
        if (existing->IsEqual(item)) {
            ++existing->m_refs;
            if (embedded)
                ++existing->m_embeddedRefs;
            if (!copy)
                delete item;
            return existing->GetId();
        }
    }
    const LONG id = NextFreeId();
    std::unique_ptr<KVImgItem> added(copy ? item->Clone(embedded) : item);
    added->SetId(id);
    m_items.push_back(std::move(added));
    return id;
}

LONG KVImgStack::AddDIB(PackedDib image, BOOL embedded)
{
    if (!image)
        return 0;
    auto* item = new KVImgItem(embedded);
    item->SetDIB(image);
    item->m_refs = 1;
    item->SetId(NextFreeId());
    return AddItem(item, embedded, FALSE);
}

LONG KVImgStack::AddNamedDIB(LPCTSTR name, HLOCAL block, BOOL embedded, BOOL keepAsDib)
{
    if (!block)
        return 0;
    auto* item = new KVImgItem(embedded);
    item->SetData(name, block, NextFreeId(), keepAsDib);
    return AddItem(item, embedded, FALSE);
}

LONG KVImgStack::AddFromFile(LPCTSTR source, LPCTSTR typeName, BOOL embedded,
                             KVPictureLoadInfo* info)
{
    // Such a value is a resource number in the shape of a pointer and must not be read as a
    // string, so the search below uses a fixed name instead.
    const bool resource = reinterpret_cast<uintptr_t>(source) < 0x10000;
    if (const LONG found = FindByFile(resource ? u"#Broken" : source)) {
        AddRef(found, embedded);
        if (!resource) {
            // Read once more so that the caller's load information is filled as for a new one.
            if (PackedDib again = theDibPalette.LoadPictureFile(source, typeName, info))
                LocalFree(again);
        }
        return found;
    }
    if (resource)
        return 0;  // the program carries no bitmap resources
    return AddDIB(theDibPalette.LoadPictureFile(source, typeName, info), embedded);
}

LONG KVImgStack::AddRef(LONG id, BOOL embedded)
{
    KVImgItem* item = FindItem(id);
    if (!item)
        return 0;
    ++item->m_refs;
    if (embedded)
        ++item->m_embeddedRefs;
    return id;
}

// ReleaseRef reports when the item is to go. Erasing then deletes it and moves later ones down, so
// pointers to it and positions after it no longer hold.
void KVImgStack::ReleaseItem(LONG id, BOOL embedded, BOOL retired)
{
    const int index = IndexOf(id);
    if (index >= 0 && GetAt(index)->ReleaseRef(embedded, retired))
        m_items.erase(m_items.begin() + index);
}

LONG KVImgStack::FindByFile(LPCTSTR path) const
{
    for (const auto& item : m_items)
        if (item->MatchesFile(path))
            return item->GetId();
    return 0;
}

LONG KVImgStack::AddEmptyItem()
{
    auto item = std::make_unique<KVImgItem>();
    item->SetId(NextFreeId());
    item->m_refs = 1;
    m_items.push_back(std::move(item));
    return m_items.back()->GetId();
}

// The entry named by m_loadingId is spared because LoadDIB may call this between two attempts to
// decode it. LoadDIB leaves the id set on return, so the last picture read stays spared until the
// next load.
void KVImgStack::PurgeCachedImages()
{
    ++g_imagePurgeCount;
    for (const auto& item : m_items)
        if (item->GetId() != m_loadingId)
            item->FreeCachedData();
}

// Must use the same test as Serialize: this count is written first, and a load reads exactly that
// many records.
int KVImgStack::CountSavedItems() const
{
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(),
                                          [](const auto& item) { return item->m_embeddedRefs != 0; }));
}

ULONGLONG KVImgStack::EstimateStoredSize()
{
    ULONGLONG total = 4;
    for (const auto& item : m_items)
        if (item->m_embeddedRefs != 0)
            total += item->GetStoredSize();
    return total;
}

void KVImgStack::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteListRecord(ar, static_cast<DWORD>(CountSavedItems()));
        // The first image record follows the list record. With image records of 100 and 50 bytes,
        // the second is noted 100 past the first.
        ULONGLONG offset = kRecordHeadSize + imgstack::kBodySize + 1;
        for (const auto& item : m_items) {
            if (item->m_embeddedRefs == 0) {
                item->DiscardWrittenRecord();
                continue;
            }
            item->Serialize(ar);
            item->SetWrittenOffset(offset);
            offset += item->WrittenRecordSize();
        }
        return;
    }
    // Read before RemoveAll: an unreadable list record throws, and the present list survives.
    const DWORD count = ReadListRecord(ar);
    g_imageListRecordSize = GetRecordByteCount();
    RemoveAll();
    TRACE(u"Load ImageStack count = %i\n", count);
    ULONGLONG offset = g_imageListRecordSize;
    for (DWORD index = 0; index < count; ++index) {
        TRACE(u"Image Serialize = index %d \n", index);
        auto item = std::make_unique<KVImgItem>();
        // Must come before GetRecordSize, which moves offset on to the next record. If it throws,
        // this item is freed and those read before it stay in the list.
        item->Serialize(ar);
        // Kept so that an image's data is found even after images before it went away.
        item->SetStreamOffset(offset);
        offset += item->GetRecordSize();
        m_items.push_back(std::move(item));
    }
}

PackedDib KVImgStack::LoadDIB(CArchive& ar, LONG id)
{
    TRACE(u"LoadDIB id = %d\n", id);
    m_loadingId = -1;
    CWaitCursor wait;
    KVImgItem* item = FindItem(id);
    if (!item)
        return nullptr;
    m_loadingId = id;
    // The stored bytes are read once; a decode that fails for lack of memory is tried again on
    // them after the other cached images are dropped.
    std::vector<BYTE> extra;
    if (!item->ReadStoredExtra(ar, extra))
        return nullptr;
    if (!item->DecodeStoredExtra(extra)) {
        PurgeCachedImages();
        // The only retry. Its result is not looked at, since the caller learns the outcome from
        // what GetDIB returns.
        item->DecodeStoredExtra(extra);
    }
    return item->GetDIB();
}

void KVImgStack::AdoptWrittenRecords()
{
    for (const auto& item : m_items)
        item->AdoptWrittenRecord();
}

void KVImgStack::DiscardWrittenRecords()
{
    for (const auto& item : m_items)
        item->DiscardWrittenRecord();
}

// The loop goes by position and asks for the size each time, so a visit that adds images does not
// break it.
void KVImgStack::VisitUnreadSaved(const std::function<void(LONG id)>& visit)
{
    // Each is looked at when its turn comes: reading one may drop what another had cached.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (const KVImgItem* item = m_items[i].get(); item && item->m_embeddedRefs != 0 && item->IsUnread())
            visit(item->GetId());
}

// Fills only hooks that are still empty, so calling it again changes nothing and a hook set
// elsewhere first stays.
void InstallDocumentImageList()
{
    KVDocumentImageServices& services = DocumentImageServices();
    if (!services.createList)
        services.createList = []() -> KVDocumentImageList* { return new KVImgStack; };
    if (!services.setPageBackground)
        services.setPageBackground = [](CKivDoc& document, LPCTSTR path, COLORREF colour, LONG id) {
            return document.SetPageBackground(path, colour, id);
        };
}
