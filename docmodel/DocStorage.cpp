#include "docmodel/DocStorage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "docmodel/DocFileLayout.h"
#include "docmodel/KVCompressedStream.h"
#include "docmodel/KVDocConverters.h"
#include "docmodel/KVRecordInfo.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/CObject.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/TempFiles.h"
#include "platform/storage/COleStreamFile.h"
#include "platform/storage/Storage.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr DWORD kDocumentInfoTag = 0x10000000;
constexpr DWORD kDocumentInfoSize = 572;
constexpr DWORD kAttachListTag = 0x11011100;
constexpr DWORD kPageCountTag = 0x12000000;
constexpr DWORD kRepairedFrameCounter = 0x7FFF;

IStorage* Create(LPCTSTR path, DWORD mode)
{
    IStorage* storage = nullptr;
    return SUCCEEDED(StgCreateDocfile(path, mode, 0, &storage)) ? storage : nullptr;
}

IStorage* Open(LPCTSTR path, DWORD mode)
{
    IStorage* storage = nullptr;
    return SUCCEEDED(StgOpenStorage(path, nullptr, mode, nullptr, 0, &storage)) ? storage : nullptr;
}

// Writes one record whose body is `size` bytes made by fill (zero-filled first).
template <typename Fill>
void WriteBody(CArchive& ar, DWORD tag, DWORD size, Fill fill)
{
    KVRecordInfo* record = CreateRecord();
    if (!record)
        AfxThrowMemoryException();
    struct Guard {
        KVRecordInfo* r;
        ~Guard() { DestroyRecord(r); }
    } guard{record};
    record->tag = tag;
    record->bodySize = size;
    record->body = size ? static_cast<BYTE*>(std::calloc(size, 1)) : nullptr;
    if (size && !record->body)
        AfxThrowMemoryException();
    fill(record->body);
    WriteRecord(ar, record);
}

void WriteZeroBody(CArchive& ar, DWORD tag, DWORD size)
{
    WriteBody(ar, tag, size, [](BYTE*) {});
}

void WriteCount(CArchive& ar, DWORD count)
{
    WriteBody(ar, kPageCountTag, 4, [count](BYTE* body) { StoreU32(body, count); });
}
}  // namespace

IStorage* CreateCompoundFile(LPCTSTR path) { return Create(path, docfile::kCreateTemporary); }
IStorage* CreateStorageFile(LPCTSTR path) { return Create(path, docfile::kCreateTemporary); }
IStorage* OpenCompoundFile(LPCTSTR path) { return Open(path, docfile::kOpenForExport); }

namespace {
constexpr DWORD kStorageOpenModes[] = {0x10012u, 0x10020u, 0x30012u, 0x30020u};

// The storage of the first mode that opens path, and whether it was the first mode tried.
IStorage* OpenInFirstModeThatWorks(LPCTSTR path, bool& firstMode)
{
    firstMode = true;
    for (DWORD mode : kStorageOpenModes) {
        if (IStorage* storage = Open(path, mode))
            return storage;
        firstMode = false;
    }
    return nullptr;
}
}  // namespace

IStorage* OpenOrCreateStorage(LPCTSTR path)
{
    bool firstMode = false;
    return OpenInFirstModeThatWorks(path, firstMode);
}

ULONGLONG StorageHasStream(IStorage* storage, LPCTSTR name)
{
    if (!storage)
        return 0;
    IStream* stream = nullptr;
    if (FAILED(storage->OpenStream(name, nullptr, docfile::kOpenStream, 0, &stream)) || !stream)
        return 0;
    STATSTG stat{};
    ULONGLONG size = SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) ? stat.cbSize.QuadPart : 0;
    stream->Release();
    return size;
}

BOOL HasDocumentStreams(IStorage* storage)
{
    for (LPCTSTR name : {u"PAGE0", u"MasterPAGE0", docfile::kAttribute, docfile::kAnchoredFrame})
        if (StorageHasStream(storage, name) == 0)
            return FALSE;
    return TRUE;
}

int CountPageStreams(IStorage* storage)
{
    int count = 0;
    for (;; ++count) {
        CString name;
        name.Format(docfile::kPageStreamFormat, u"", count);
        if (StorageHasStream(storage, name) == 0)
            return count;
    }
}

BOOL RebuildContentsStream(IStorage* storage)
{
    const int pages = CountPageStreams(storage);
    if (pages < 1)
        return FALSE;
    COleStreamFile stream;
    if (!stream.CreateStream(storage, docfile::kContents, docfile::kCreateStream))
        return FALSE;
    try {
        CArchive ar(&stream, CArchive::store);
        auto header = docfile::BuildHeader("5.00", 0, 7, 7);
        ar.Write(header.data(), docfile::kHeaderSize);
        WriteBody(ar, kDocumentInfoTag, kDocumentInfoSize, [](BYTE* body) {
            StoreU32(body + 8, kRepairedFrameCounter);
            StoreU32(body + 16, 0xFFFFFFFFu);  // no background colour
        });
        WriteZeroBody(ar, kAttachListTag, 4);
        WriteCount(ar, 1);
        WriteCount(ar, static_cast<DWORD>(pages));
        ar.Close();
        stream.Close();
    } catch (const CException&) {
        stream.Abort();
        return FALSE;
    }
    return TRUE;
}

BOOL IsUnicodeTextFile(LPCTSTR path)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return FALSE;
    BYTE mark[2] = {};
    UINT got = 0;
    try {
        got = file.Read(mark, 2);
    } catch (const CException&) {
        return FALSE;
    }
    return got == 2 && mark[0] == 0xFF && mark[1] == 0xFE;
}

namespace {
BOOL IsRepairableWithoutContents(IStorage* storage)
{
    return HasDocumentStreams(storage) && CountPageStreams(storage) >= 1;
}

// The "Contents" stream of the file, 0 bytes long, beside the document's page streams.
BOOL HasEmptyContentsToRepair(LPCTSTR path)
{
    IStorage* storage = OpenCompoundFile(path);
    if (!storage)
        return FALSE;
    IStream* contents = nullptr;
    BOOL repairable = FALSE;
    if (SUCCEEDED(storage->OpenStream(docfile::kContents, nullptr, docfile::kOpenStream, 0, &contents)) && contents) {
        STATSTG stat{};
        repairable = SUCCEEDED(contents->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart == 0 &&
                     IsRepairableWithoutContents(storage);
        contents->Release();
    }
    storage->Release();
    return repairable;
}

// A private copy of the file with a minimal 5.00 "Contents" written into it, in the user's
// temporary folder; the user's own file stays as it is. FALSE (and no copy) on any failure.
BOOL MakeRepairedCopy(LPCTSTR path, CString& copy)
{
    WCHAR folder[MAX_PATH + 1] = {};
    WCHAR name[MAX_PATH + 1] = {};
    if (GetTempPath(MAX_PATH + 1, folder) == 0 || GetTempFileName(folder, u"kiv", 0, name) == 0)
        return FALSE;
    copy = name;
    BOOL repaired = FALSE;
    if (CopyFile(path, copy, FALSE)) {
        if (IStorage* storage = Open(copy, 0x10012u)) {
            repaired = RebuildContentsStream(storage) && SUCCEEDED(storage->Commit(STGC_OVERWRITE));
            storage->Release();
        }
    }
    if (!repaired) {
        DeleteFile(copy);
        copy.Empty();
    }
    return repaired;
}
}  // namespace

namespace {
constexpr BYTE kCompoundFileSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Why a file that starts as a compound file does not open as one: held by another open of it
// (it cannot be opened now), or damaged (its contents cannot be read).
int CompoundFileFailure(LPCTSTR path)
{
    IStorage* storage = nullptr;
    const HRESULT hr = StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_NONE, nullptr, 0, &storage);
    if (storage)
        storage->Release();
    if (hr == STG_E_SHAREVIOLATION || hr == STG_E_LOCKVIOLATION || hr == STG_E_ACCESSDENIED)
        return docfile::kCannotOpen;
    return docfile::kContentsUnreadable;
}
}  // namespace

int DetectDocumentVersion(LPCTSTR path) { return DetectDocumentVersion(path, nullptr); }

int DetectDocumentVersion(LPCTSTR path, IStorage** keep)
{
    if (keep)
        *keep = nullptr;
    bool firstMode = false;
    if (IStorage* storage = OpenInFirstModeThatWorks(path, firstMode)) {
        IStream* contents = nullptr;
        HRESULT hr = storage->OpenStream(docfile::kContents, nullptr, docfile::kOpenStream, 0, &contents);
        if (FAILED(hr) || !contents) {
            storage->Release();
            return hr == STG_E_FILENOTFOUND ? docfile::kNoContents : docfile::kContentsUnreadable;
        }
        BYTE signature[docfile::kSignatureSize] = {};
        ULONG got = 0;
        hr = contents->Read(signature, docfile::kSignatureSize, &got);
        // The stream must be let go before an empty one can be rebuilt.
        contents->Release();
        if (SUCCEEDED(hr) && got > 0) {
            // The oldest version's flat file is a plain file: its signature inside a compound
            // document names no version this system reads.
            int version = got == docfile::kSignatureSize ? DetectDocVersion(signature) : docfile::kUnrecognised;
            if (version == docfile::kVersionFlat)
                version = docfile::kUnrecognised;
            // Only a storage opened as the load's own open would open it now (the first mode,
            // which shares the file with nothing) stands in for that open.
            if (keep && firstMode && version == docfile::kVersionCurrent)
                *keep = storage;
            else
                storage->Release();
            return version;
        }
        // An empty "Contents" beside the page streams is a 5.00 document that lost its header;
        // the conversion repairs a private copy (ConvertOldDocument). Detecting never writes.
        const int version = IsRepairableWithoutContents(storage) ? docfile::kVersion500 : docfile::kUnrecognised;
        storage->Release();
        return version;
    }
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return docfile::kCannotOpen;
    BYTE signature[docfile::kSignatureSize] = {};
    UINT got = 0;
    try {
        got = file.Read(signature, docfile::kSignatureSize);
    } catch (const CException&) {
        return docfile::kCannotOpen;
    }
    // A compound file that did not open is no flat file of the oldest version: its header
    // bytes say nothing of a version.
    if (got >= sizeof kCompoundFileSignature &&
        std::memcmp(signature, kCompoundFileSignature, sizeof kCompoundFileSignature) == 0) {
        file.Close();
        return CompoundFileFailure(path);
    }
    if (got < docfile::kSignatureSize)
        return docfile::kUnrecognised;
    return DetectDocVersion(signature);
}

int ConvertOldDocument(LPCTSTR sourcePath, LPCTSTR targetPath)
{
    if (!targetPath || !*targetPath)
        return -12;
    if (HasEmptyContentsToRepair(sourcePath)) {
        CString copy;
        if (!MakeRepairedCopy(sourcePath, copy))
            return -12;
        const int result = ConvertLegacyFile(copy, targetPath);
        DeleteFile(copy);
        return result;
    }
    int version = DetectDocumentVersion(sourcePath);
    if (version == docfile::kVersion500 || version == docfile::kVersion600)
        return ConvertLegacyFile(sourcePath, targetPath);
    if (version == docfile::kVersionFlat)
        return ConvertFlatFile(sourcePath, targetPath);
    return -12;
}

void WriteEmptyRecord(CArchive& ar, DWORD tag)
{
    switch (tag) {
    case 0x11010300:
    case 0x11011100:
    case 0x11011f00:
        WriteZeroBody(ar, tag, 4);
        return;
    case 0x11011e00:
        WriteZeroBody(ar, tag, 52);
        return;
    case 0x20000000:
        WriteZeroBody(ar, tag, 76);
        WriteZeroBody(ar, 0x11012000, 8);
        return;
    case 0x11012000:
        WriteZeroBody(ar, tag, 8);
        return;
    default:
        AfxMessageBox(u"아직 지원하지 않는 DummyElement를 쓰려고 했습니다.");
        WriteZeroBody(ar, tag, 0);  // an empty body: the record writer refuses it
    }
}

namespace {
// Opens a named stream for decompressing; a stream that cannot be opened raises the file
// exception (the bad-schema archive exception when it does not exist).
void OpenForReading(IStorage* storage, LPCTSTR name, KVCompressedStream& stream, const BYTE* key,
                    UINT keyLength)
{
    CFileException error;
    if (!stream.OpenStream(storage, name, docfile::kOpenStream, &error)) {
        if (error.m_cause == CFileException::fileNotFound)
            AfxThrowArchiveException(CArchiveException::badSchema, name);
        throw error;
    }
    stream.OpenForRead(TRUE, key, keyLength);
}

// Serializes the object from the opened stream; on an exception aborts archive and stream and
// raises it again.
void LoadFromStream(KVCompressedStream& stream, CObject& object)
{
    CArchive ar(&stream, CArchive::load | CArchive::bNoFlushOnDelete);
    try {
        object.Serialize(ar);
        ar.Close();
        stream.Close();
    } catch (const CException&) {
        ar.Abort();
        stream.Abort();
        throw;
    }
}
}  // namespace

void ReadCompressedStream(IStorage* storage, LPCTSTR name, KVCompressedStream& stream,
                          CObject& object, const BYTE* key, UINT keyLength)
{
    OpenForReading(storage, name, stream, key, keyLength);
    LoadFromStream(stream, object);
}

BOOL ReadNamedStream(IStorage* storage, LPCTSTR name, KVCompressedStream& stream, CObject& object,
                     const BYTE* key, UINT keyLength)
{
    OpenForReading(storage, name, stream, key, keyLength);
    try {
        LoadFromStream(stream, object);
    } catch (const CException&) {
        return FALSE;
    }
    return TRUE;
}

void WriteCompressedStream(IStorage* storage, LPCTSTR name, KVCompressedStream& stream,
                           CObject& object, const BYTE* key, UINT keyLength)
{
    CFileException error;
    if (!stream.CreateStream(storage, name, docfile::kCreateStream, &error))
        throw error;
    stream.OpenForWrite(TRUE, key, keyLength);
    {
        CArchive ar(&stream, CArchive::store | CArchive::bNoFlushOnDelete);
        try {
            object.Serialize(ar);
            ar.Close();
        } catch (const CException&) {
            ar.Abort();
            stream.Abort();
            throw;
        }
    }
    stream.Close();
}

void WriteNamedStream(IStorage* storage, LPCTSTR name, KVCompressedStream& stream, CObject& object,
                      const BYTE* key, UINT keyLength)
{
    WriteCompressedStream(storage, name, stream, object, key, keyLength);
    HRESULT hr = storage->Commit(STGC_ONLYIFCURRENT);
    if (FAILED(hr))
        AfxThrowOleException(hr);
}

int HighestPageStreamIndex(IStorage* storage, LPCTSTR prefix)
{
    IEnumSTATSTG* elements = nullptr;
    if (!storage || FAILED(storage->EnumElements(0, nullptr, 0, &elements)) || !elements)
        return -1;
    const std::u16string start = std::u16string(prefix ? prefix : u"") + u"PAGE";
    int highest = -1;
    STATSTG element;
    ULONG fetched = 0;
    while (elements->Next(1, &element, &fetched) == S_OK && fetched == 1) {
        const std::u16string name(element.pwcsName ? element.pwcsName : u"");
        CoTaskMemFree(element.pwcsName);
        if (element.type != STGTY_STREAM || name.size() <= start.size() || name.size() > start.size() + 9 ||
            name.compare(0, start.size(), start) != 0)
            continue;
        int number = 0;
        bool digits = true;
        for (size_t i = start.size(); i < name.size() && digits; ++i) {
            digits = name[i] >= u'0' && name[i] <= u'9';
            number = number * 10 + (name[i] - u'0');
        }
        // "PAGE01" is not the name of page 1.
        if (digits && !(name[start.size()] == u'0' && name.size() > start.size() + 1))
            highest = std::max(highest, number);
    }
    elements->Release();
    return highest;
}
