#pragma once
// The compound files of documents: how they are created and opened, the streams that make a
// document, the repair of a missing "Contents", and the detection of a file's format version.
#include "platform/base/Types.h"
#include "platform/storage/StorageInterfaces.h"

class CArchive;
class CObject;
class KVCompressedStream;

namespace docfile {
inline constexpr DWORD kCreateForSave = 0x11022;     // transacted, create, deny write, read-write
inline constexpr DWORD kCreateScratch = 0x4011012;   // delete on release, transacted, create, exclusive
inline constexpr DWORD kCreateTemporary = 0x11012;   // transacted, create, exclusive, read-write
inline constexpr DWORD kOpenForExport = 0x40040;     // priority, deny none, read
inline constexpr DWORD kCreateStream = 0x1012;       // create, exclusive, read-write
inline constexpr DWORD kOpenStream = 0x10;           // exclusive, read
}  // namespace docfile

// A transacted compound file created for an import or a conversion; null on failure.
IStorage* CreateCompoundFile(LPCTSTR path);
IStorage* CreateStorageFile(LPCTSTR path);
// Opened read-only for an exporter; null on failure.
IStorage* OpenCompoundFile(LPCTSTR path);
// Read-write, else read-only, else a plain file seen as a compound file; null when all fail.
IStorage* OpenOrCreateStorage(LPCTSTR path);

// The length of the stream, 0 when it cannot be opened or is empty.
ULONGLONG StorageHasStream(IStorage* storage, LPCTSTR name);
// "PAGE0", "MasterPAGE0", "Attribute" and "Anchored Frame" all there and not empty.
BOOL HasDocumentStreams(IStorage* storage);
// Consecutive non-empty "PAGE%d" streams from 0.
int CountPageStreams(IStorage* storage);
// The highest n of the streams named prefix + "PAGE" + n (decimal, no sign) in the storage; -1
// when there is none or the storage cannot be listed.
int HighestPageStreamIndex(IStorage* storage, LPCTSTR prefix);
// Writes a minimal 5.00 "Contents" beside the page streams; the caller commits.
BOOL RebuildContentsStream(IStorage* storage);

// True when the file starts with FF FE.
BOOL IsUnicodeTextFile(LPCTSTR path);
// The version code of a file: 10, 9, 8, 7, -3, or -1 / -4 / -5 (see DocFileLayout.h).
int DetectDocumentVersion(LPCTSTR path);
// The same, and for the current version, when the storage it opened is the one a load's
// OpenOrCreateStorage would open now, that storage in keep (the caller's to release) instead of
// let go: the load takes it rather than read and parse the file again. Otherwise keep is null.
int DetectDocumentVersion(LPCTSTR path, IStorage** keep);
// Converts an older version into a current file: the converter's result, -12 for an empty
// target or a version it does not take.
int ConvertOldDocument(LPCTSTR sourcePath, LPCTSTR targetPath);

// An empty record of a class an older file does not have (storing only).
void WriteEmptyRecord(CArchive& ar, DWORD tag);

// Serializes one object from or to a named stream through the compressed stream, keyed with
// key (null for none). Reading: an unopenable stream raises the file exception (the bad-schema
// archive exception when it does not exist); an exception while reading aborts stream and
// archive and gives FALSE. Writing: exceptions end the save; the storage is committed.
BOOL ReadNamedStream(IStorage* storage, LPCTSTR name, KVCompressedStream& stream, CObject& object,
                     const BYTE* key, UINT keyLength);
// As ReadNamedStream, but an exception while reading is raised again (after the abort).
void ReadCompressedStream(IStorage* storage, LPCTSTR name, KVCompressedStream& stream,
                          CObject& object, const BYTE* key, UINT keyLength);
void WriteNamedStream(IStorage* storage, LPCTSTR name, KVCompressedStream& stream, CObject& object,
                      const BYTE* key, UINT keyLength);
// The same without the commit, for a save that commits once when every stream is in place.
void WriteCompressedStream(IStorage* storage, LPCTSTR name, KVCompressedStream& stream,
                           CObject& object, const BYTE* key, UINT keyLength);
