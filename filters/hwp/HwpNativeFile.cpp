#include "filters/hwp/HwpNativeFile.h"

#include "docmodel/DocStorage.h"
#include "docmodel/KVContents.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/storage/COleStreamFile.h"
#include "platform/storage/StorageInterfaces.h"

BOOL WriteNativeFile(KVContents& body, LPCTSTR path)
{
    IStorage* root = CreateCompoundFile(path);
    if (!root)
        return FALSE;
    body.m_root = root;
    body.m_commitEachStream = false;
    try {
        COleStreamFile contents;
        CFileException error;
        if (!contents.CreateStream(root, u"Contents", docfile::kCreateStream, &error))
            AfxThrowFileException(error.m_cause, error.m_lOsError, path);
        CArchive ar(&contents, CArchive::store, 4096);
        body.Serialize(ar);
        ar.Close();
        contents.Close();
        // The whole file is written once, with every stream in it. It is the import's temporary
        // result, opened right after and never the user's file: it need not wait for the disk.
        const HRESULT hr = root->Commit(STGC_ONLYIFCURRENT | STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE);
        if (FAILED(hr))
            AfxThrowOleException(hr);
    } catch (...) {
        body.m_commitEachStream = true;
        body.m_root = nullptr;
        root->Release();
        throw;
    }
    body.m_commitEachStream = true;
    body.m_root = nullptr;
    root->Release();
    return TRUE;
}
