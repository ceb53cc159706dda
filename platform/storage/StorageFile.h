#pragma once
// The file side of compound files: reading a file whole, writing a new version next to the old
// one and renaming it over it, and the share modes of the files this process holds open.
#include <memory>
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
// The same bytes held for reading: a file of the memory folder hands over the bytes it keeps,
// which no write changes (a write replaces them), instead of a copy of them.
HRESULT ReadWholeFileShared(const std::string& path, std::shared_ptr<const std::vector<BYTE>>& bytes,
                            FileIdentity* id);
// Whether a new version of a file reaches the disk before it is renamed over the old one. A
// file's first, empty version, written when it is created, holds nothing a crash could lose: it
// is flushed when its first real version is, or when it is let go unchanged (SyncStorageFile).
enum class StorageSync { kFlush, kLater };
// Writes root as a new file beside path, flushes it to the disk (unless told later) and renames
// it over path (the target of a link, when path is one). On failure the old file is untouched
// and the partial new one removed.
HRESULT WriteCompoundFileAtomically(const std::string& path, const StgNode& root, FileIdentity* id,
                                    StorageSync sync = StorageSync::kFlush);
// Flushes a file written with StorageSync::kLater, and its name in its folder, to the disk.
void SyncStorageFile(const std::string& path);

// The access and share modes of the files open in this process. Acquire fails with
// STG_E_SHAREVIOLATION when the mode conflicts with an opener's; the ticket releases it.
HRESULT AcquireFileShare(const std::string& canonicalPath, DWORD grfMode, uint64_t& ticket);
void ReleaseFileShare(uint64_t ticket);

// A folder kept in memory in place of the disk: the compound files this layer creates, commits,
// opens and removes under it never reach a file, and are gone when the folder is changed or
// dropped. Those files are this layer's alone: the rest of the program does not see them. The
// fuzz targets write the native file of an import and open it again there. "" ends it.
void SetStorageMemoryFolder(const std::string& folder);
// Forgets every file kept under the memory folder.
void DropStorageMemoryFiles();
// Whether path lies in the memory folder (a name under it; the folder itself is no file).
bool IsInStorageMemoryFolder(const std::string& path);

// What is at path: 0 with regular set, or the errno value of a failed stat.
int StatStorageFile(const std::string& path, bool& regular);
// Whether a file at path may be written (the file and its folder).
bool CanWriteStorageFile(const std::string& path);
// Removes the file at path; false when there was none.
bool RemoveStorageFile(const std::string& path);
// Up to count bytes from the start of the file at path, into bytes; the errno value on failure.
int ReadStorageFileStart(const std::string& path, BYTE* bytes, size_t count, size_t& got);

// For tests: called after the new file is flushed and before it is renamed over the old one.
extern void (*g_storageBeforeRenameHook)(const char* tempPath);
