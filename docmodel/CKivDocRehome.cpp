// Moving a document into a storage of its own: a scratch storage that belongs to no file, and
// the attached files carried from one root storage into another.
#include "docmodel/CKivDoc.h"
#include "docmodel/DocStorage.h"
#include "docmodel/KVAttach.h"
#include "platform/base/Exceptions.h"
#include "platform/storage/ComRef.h"
#include "platform/storage/Storage.h"

namespace {
void ThrowIfFailed(HRESULT hr)
{
    if (FAILED(hr))
        AfxThrowOleException(hr);
}
}  // namespace

void CKivDoc::RehomeToTempStorage(LPCTSTR path)
{
    const CString name = path ? CString(path) : m_strPathName;
    LoadUnreadImages();
    ComRef<IStorage> scratch;
    ThrowIfFailed(StgCreateDocfile(nullptr, docfile::kCreateScratch, 0, scratch.Out()));
    IStorage* old = m_root;
    const CString oldFile = m_storageFile;
    m_root = scratch.Get();
    m_storageFile = CString();
    try {
        // The attachments' streams come first: writing the list stores this session's new
        // attachments into the storage.
        if (old && m_attachments->GetSize() > 0)
            CopyAttachFiles(old);
        SaveContentsStream(nullptr);
    } catch (...) {
        // The document stays where it was.
        m_root = old;
        m_storageFile = oldFile;
        if (m_imageStack)
            m_imageStack.List()->DiscardWrittenRecords();
        throw;
    }
    if (m_imageStack)
        m_imageStack.List()->AdoptWrittenRecords();
    m_root = scratch.Detach();
    if (old)
        old->Release();
    SetPathName(name);
    m_strPathName.Empty();
}

void CKivDoc::CopyAttachFiles(IStorage* oldRoot)
{
    ComRef<IStorage> target;
    if (!m_root || FAILED(m_root->CreateStorage(attachfiles::kStorageName,
                                                attachfiles::kCreateStorage, 0, 0, target.Out())))
        return;
    ComRef<IStorage> source;
    const HRESULT opened = oldRoot ? oldRoot->OpenStorage(attachfiles::kStorageName, nullptr,
                                                          attachfiles::kOpenStorage, nullptr, 0,
                                                          source.Out())
                                   : STG_E_FILENOTFOUND;
    // Attachments that were never stored leave no storage behind: there is nothing to copy.
    if (opened != STG_E_FILENOTFOUND) {
        ThrowIfFailed(opened);
        ThrowIfFailed(source->CopyTo(0, nullptr, nullptr, target.Get()));
        ThrowIfFailed(source->Commit(STGC_ONLYIFCURRENT));
        source.Reset();
    }
    ThrowIfFailed(target->Commit(STGC_ONLYIFCURRENT));
}
