/*
 * Writes the attachments of a converted document along two separate paths: the list records go
 * into an archive, and the storage with the attached files is copied from the source document into
 * the target storage. For the copy, the target sub-storage is held in a member only while
 * CopyStorage runs, and is released whether the copy succeeds or throws.
 */
#include "legacy/KVConvAttachList.h"

#include "docmodel/KVAttach.h"
#include "legacy/KVConvertedDoc.h"
#include "legacy/KVLegacyDoc.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/storage/ComRef.h"
#include "platform/storage/StorageInterfaces.h"

namespace {
// STGM_READ is 0, so this is STGM_SHARE_EXCLUSIVE alone, the sharing mode that structured storage
// demands for opening a sub-storage.
constexpr DWORD kReadExclusive = 0x10;
}

KVConvAttachList::KVConvAttachList(KVConvertedDoc* owner) : m_header(kListTag, 4), m_owner(owner)
{
    m_header.Body();
}

KVConvAttachList::~KVConvAttachList()
{
    if (m_targetAttachFiles)
        m_targetAttachFiles->Release();
}

std::unique_ptr<KVConvRecordHolder> KVConvAttachList::NewItem()
{
    return std::make_unique<KVConvRecordHolder>(kItemTag, 12, extra_rule::U16SumTimes(8, 10, 1));
}

void KVConvAttachList::SerializeList(CArchive& ar) const
{
    m_header.Store(ar);
    const WORD count = Count();
    for (WORD i = 0; i < count; ++i) {
        // The header's count decides, not the vector: a count of 2 with 3 items writes two, and a
        // count of 3 with 2 items throws after both are written.
        if (i >= m_items.size() || !m_items[i])
            AfxThrowInvalidArgException();
        m_items[i]->Store(ar);
    }
}

void KVConvAttachList::CopyAttachFiles(CArchive& ar, const KVLegacyDoc* source)
{
    if (!ar.IsStoring())
        return;
    // The member is about to receive a new pointer, so a reference still held has to be given back
    // first.
    if (m_targetAttachFiles) {
        m_targetAttachFiles->Release();
        m_targetAttachFiles = nullptr;
    }
    IStorage* target = m_owner ? m_owner->m_targetStorage : nullptr;
    if (!target || FAILED(target->CreateStorage(attachfiles::kStorageName, attachfiles::kCreateStorage,
                                                0, 0, &m_targetAttachFiles)) ||
        !m_targetAttachFiles) {
        m_targetAttachFiles = nullptr;
        return;
    }
    try {
        CopyStorage(source);
    } catch (...) {
        // Cleared as well as released, or the destructor would release the same reference again.
        m_targetAttachFiles->Release();
        m_targetAttachFiles = nullptr;
        throw;
    }
    m_targetAttachFiles->Release();
    m_targetAttachFiles = nullptr;
}

void KVConvAttachList::CopyStorage(const KVLegacyDoc* sourceDoc)
{
    IStorage* sourceRoot = sourceDoc ? sourceDoc->GetSourceStorage() : nullptr;
    // Without an owner, a source storage or a target this is a quiet return, and a target
    // sub-storage already created stays empty.
    if (!m_owner || !sourceRoot || !m_targetAttachFiles)
        return;
    // The source is only read: it is opened for reading and never committed, so converting a
    // document leaves its file as it was, and a read-only source converts as well.
    ComRef<IStorage> source;
    HRESULT hr = sourceRoot->OpenStorage(attachfiles::kStorageName, nullptr, kReadExclusive, nullptr, 0,
                                         source.Out());
    // A success code with no storage cannot be reported as it is, so E_FAIL stands in for it.
    if (FAILED(hr) || !source)
        AfxThrowOleException(FAILED(hr) ? hr : E_FAIL);
    hr = source->CopyTo(0, nullptr, nullptr, m_targetAttachFiles);
    if (FAILED(hr))
        AfxThrowOleException(hr);
    hr = m_targetAttachFiles->Commit(STGC_ONLYIFCURRENT);
    if (FAILED(hr))
        AfxThrowOleException(hr);
}
