/*
 * Turns an older compound document into a new file by way of two linked models. The source is
 * opened as a storage and the signature in its contents stream decides the version; a source that
 * is neither 5.00 nor 6.00 is turned away before the target path is touched. After that an empty
 * target is made, the older document is loaded, and ConvertInto creates the target storage and
 * lets the older document write itself through the converted one. The outcome travels back as a
 * result code, and exceptions from loading and writing are turned into kFailed.
 */
#include "legacy/ConvertLegacyDocument.h"

#include <memory>
#include <new>

#include "docmodel/DocFileLayout.h"
#include "docmodel/DocStorage.h"
#include "legacy/KVConvertedDoc.h"
#include "legacy/KVLegacyDoc.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/storage/COleStreamFile.h"
#include "platform/storage/ComRef.h"
#include "platform/storage/Storage.h"

namespace {
constexpr int kArchiveBuffer = 4096;
// {89F415C0-07BE-11D0-BDC0-0000F061043F}
constexpr CLSID kConvertedClassId = {0x89F415C0, 0x07BE, 0x11D0, {0xBD, 0xC0, 0x00, 0x00, 0xF0, 0x61, 0x04, 0x3F}};

// The first 37 bytes of "Contents", or a result code when the stream can be neither opened nor
// created. A stream created here is empty; the source storage is released without a commit,
// so the file stays as it was.
int ReadSignature(IStorage* source, BYTE (&signature)[docfile::kSignatureSize], bool& complete)
{
    complete = false;
    COleStreamFile contents;
    CFileException error;
    if (!contents.OpenStream(source, docfile::kContents, docfile::kOpenStream, &error)) {
        CFileException created;
        if (!contents.CreateStream(source, docfile::kContents, CFile::modeCreate | CFile::shareExclusive, &created))
            return created.m_cause == CFileException::fileNotFound ? legacy_result::kNoContents
                                                                   : legacy_result::kContentsUnreadable;
    }
    try {
        // An empty stream is not read, so complete stays false and the caller finds no version in
        // it.
        if (contents.GetLength() != 0) {
            CArchive ar(&contents, CArchive::load | CArchive::bNoFlushOnDelete, kArchiveBuffer);
            complete = ar.Read(signature, docfile::kSignatureSize) == docfile::kSignatureSize;
            ar.Close();
        }
        contents.Close();
    } catch (const CException&) {
        contents.Abort();
        complete = false;
    }
    // This code says only that the stream was opened or created. A short or failed read is told
    // through complete, so the caller has to look at both.
    return legacy_result::kConverted;
}

bool CreateTargetFile(LPCTSTR targetPath)
{
    CFile target;
    if (!target.Open(targetPath, CFile::modeCreate | CFile::modeReadWrite))
        return false;
    try {
        target.Close();
    } catch (const CException&) {
        return false;
    }
    return true;
}

// Maps and writes what the older document holds into the target.
void ConvertInto(KVLegacyDoc& legacy, KVConvertedDoc& converted, LPCTSTR targetPath,
                 ComRef<IStorage>& target)
{
    target.Reset();
    IStorage* storage = CreateStorageFile(targetPath);
    *target.Out() = storage;
    converted.m_targetStorage = storage;
    // Each document gets a pointer to the other before ConvertAndSave runs, and neither pointer
    // carries ownership; both objects belong to ConvertLegacyDocument.
    converted.m_sourceDoc = &legacy;
    legacy.m_convertedDoc = &converted;
    if (!storage)
        AfxThrowUserException();  // the writer refuses a missing target storage
    const HRESULT hr = WriteClassStg(storage, kConvertedClassId);
    if (FAILED(hr))
        AfxThrowOleException(hr);
    legacy.ConvertAndSave();
}
}  // namespace

int ConvertLegacyDocument(LPCTSTR sourcePath, LPCTSTR targetPath)
{
    if (!sourcePath || !targetPath)
        return legacy_result::kNotACompoundFile;
    auto legacy = std::make_unique<KVLegacyDoc>();
    ComRef<IStorage> source(OpenOrCreateStorage(sourcePath));
    if (!source)
        return legacy_result::kNotACompoundFile;

    BYTE signature[docfile::kSignatureSize] = {};
    bool complete = false;
    const int opened = ReadSignature(source.Get(), signature, complete);
    if (opened != legacy_result::kConverted)
        return opened;
    const int version = complete ? DetectDocVersion(signature) : docfile::kUnrecognised;
    if (version != docfile::kVersion500 && version != docfile::kVersion600)
        return legacy_result::kFailed;

    // Making a plain file first gives an unusable path its own result code before the costly load.
    // ConvertInto later creates the storage at the same path.
    if (!CreateTargetFile(targetPath))
        return legacy_result::kTargetNotCreated;
    if (!legacy->CreateStreams())
        return legacy_result::kNoMemory;
    legacy->SetSourceStorage(source.Get());

    // Declared before converted so that it is destroyed after it, because converted is handed this
    // storage.
    ComRef<IStorage> target;
    auto converted = std::make_unique<KVConvertedDoc>();
    try {
        if (legacy->Load() == 0)
            return legacy_result::kPasswordRefused;
    } catch (const std::bad_alloc&) {
        return legacy_result::kFailed;
    } catch (const CException&) {
        const KVLegacyDoc::LoadPhase phase = legacy->GetLoadPhase();
        if (phase == KVLegacyDoc::LoadPhase::kAnchoredFrames || phase == KVLegacyDoc::LoadPhase::kImageStack) {
            // What was read before the anchored frames or the pictures is still written.
            try {
                ConvertInto(*legacy, *converted, targetPath, target);
            } catch (const CException&) {
            } catch (const std::bad_alloc&) {
            }
        }
        // Even when the partial write succeeds the answer is kFailed, so the caller does not take
        // an incomplete target for a full conversion.
        return legacy_result::kFailed;
    }
    try {
        ConvertInto(*legacy, *converted, targetPath, target);
    } catch (const CException&) {
        return legacy_result::kFailed;
    } catch (const std::bad_alloc&) {
        return legacy_result::kFailed;
    }
    return legacy_result::kConverted;
}
