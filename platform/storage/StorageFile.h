#pragma once
// The file side of compound files: reading a file whole, writing a new version next to the old
// one and renaming it over it, and the share modes of the files this process holds open.
#include <string>
#include <vector>

#include "platform/storage/StgNode.h"

struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The storage result for an errno value.
HRESULT StorageErrorFromErrno(int err, bool writing);
bool GetFileIdentity(const std::string& path, FileIdentity& id);
// The path with its folder resolved (links followed), so that two spellings of one file meet.
std::string CanonicalPath(const std::string& path);

HRESULT ReadWholeFile(const std::string& path, std::vector<BYTE>& bytes, FileIdentity* id);
// Writes root as a new file beside path, flushes it to the disk and renames it over path (the
// target of a link, when path is one). On failure the old file is untouched and the partial
// new one removed.
HRESULT WriteCompoundFileAtomically(const std::string& path, const StgNode& root, FileIdentity* id);

// The access and share modes of the files open in this process. Acquire fails with
// STG_E_SHAREVIOLATION when the mode conflicts with an opener's; the ticket releases it.
HRESULT AcquireFileShare(const std::string& canonicalPath, DWORD grfMode, uint64_t& ticket);
void ReleaseFileShare(uint64_t ticket);

// For tests: called after the new file is flushed and before it is renamed over the old one.
extern void (*g_storageBeforeRenameHook)(const char* tempPath);
