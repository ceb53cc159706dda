#pragma once
// Opening and creating compound files. A storage lives in memory: a transacted storage reaches
// its file only on Commit, which writes a complete new file next to the old one and renames it
// over it; a direct storage is written on Commit and on its last Release.
#include "platform/storage/StorageInterfaces.h"

// Creates a compound file (pwcsName null: a scratch storage held in memory only). With
// STGM_CONVERT an existing file is shown as a storage whose "CONTENTS" stream holds its bytes
// (STG_S_CONVERTED); the file changes only when that storage is committed.
HRESULT StgCreateDocfile(const WCHAR* pwcsName, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen);
// Opens a compound file. The whole file is read and checked at once: a file that is not a
// compound file gives STG_E_INVALIDHEADER, a damaged one STG_E_DOCFILECORRUPT.
HRESULT StgOpenStorage(const WCHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode,
                       SNB snbExclude, DWORD reserved, IStorage** ppstgOpen);
// S_OK for a compound file, S_FALSE for another file, STG_E_FILENOTFOUND when there is none.
HRESULT StgIsStorageFile(const WCHAR* pwcsName);

HRESULT WriteClassStg(IStorage* pStg, REFCLSID rclsid);
HRESULT ReadClassStg(IStorage* pStg, CLSID* pclsid);
