/*
 * Converts a flat-format document in two stages, through a temporary file in the older storage
 * format. ConvertFlatThroughOlderVersion names that file, has ConvertFlatDocument fill it, passes
 * it to ConvertLegacyDocument for the final target and then deletes it. Within the first stage the
 * signature is checked, the source is read into a KVFlatDoc, and ConvertAndSave writes the result
 * to the storage in m_target.
 */
#include <exception>
#include <new>
#include <string>

#include "docmodel/DocFileLayout.h"
#include "docmodel/DocStorage.h"
#include "legacy/ConvertLegacyDocument.h"
#include "legacy/FlatConversion.h"
#include "docmodel/KVCompressedStream.h"
#include "legacy/KVLegacyDoc.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/storage/ComRef.h"

bool IsFlatFileSignature(const BYTE* first37) { return DetectDocVersion(first37) == docfile::kVersionFlat; }

void KVFlatDoc::ConvertAndSave()
{
    if (m_header.empty())
        return;
    KVLegacyDoc legacy;
    legacy.SetSourceStorage(m_target);
    if (!legacy.CreateStreams())
        AfxThrowMemoryException();
    // Points at a local, so it must be cleared on both the normal and the throwing way out, or it
    // would dangle.
    m_legacyDoc = &legacy;
    try {
        KVFlatConverter(*this, legacy).ConvertAll();
        legacy.Save();
    } catch (...) {
        m_legacyDoc = nullptr;
        throw;
    }
    m_legacyDoc = nullptr;
}

int ConvertFlatDocument(LPCTSTR sourcePath, LPCTSTR intermediatePath)
{
    BYTE signature[flat::kSignatureSize] = {};
    {
        CFile source;
        CFileException error;
        if (!source.Open(sourcePath, CFile::modeRead | CFile::shareDenyNone, &error))
            return error.m_cause == CFileException::fileNotFound ? legacy_result::kNoContents
                                                                 : legacy_result::kContentsUnreadable;
        try {
            // An empty file skips the read and leaves the zeroed buffer to the signature test; a
            // file shorter than the signature fails here.
            if (source.GetLength() != 0 && source.Read(signature, sizeof signature) != sizeof signature)
                return legacy_result::kFailed;
            source.Close();
        } catch (const CException&) {
            return legacy_result::kFailed;
        }
    }
    // Tested before the storage is created, so a source of another format leaves no intermediate
    // file behind.
    if (!IsFlatFileSignature(signature))
        return legacy_result::kFailed;
    ComRef<IStorage> intermediate(CreateStorageFile(intermediatePath));
    if (!intermediate)
        return legacy_result::kTargetNotCreated;

    // Declared after intermediate and so destroyed before it: m_target is a plain pointer to the
    // storage that intermediate holds.
    KVFlatDoc doc;
    doc.m_target = intermediate.Get();
    try {
        if (!doc.m_file.Open(sourcePath, CFile::modeRead | CFile::shareDenyNone))
            return legacy_result::kFailed;
        if (ReadFlatDocument(doc) == 0) {
            doc.m_file.Close();
            return legacy_result::kFailed;
        }
        doc.ConvertAndSave();
        doc.m_file.Close();
    } catch (const CException&) {
        return legacy_result::kFailed;
    } catch (const std::bad_alloc&) {
        return legacy_result::kFailed;
    }
    return legacy_result::kConverted;
}

int ConvertFlatThroughOlderVersion(LPCTSTR sourcePath, LPCTSTR targetPath)
{
    // Only the file name changes: a folder whose name holds "tmp" stays where it is.
    std::u16string path(targetPath);
    const size_t nameAt = path.find_last_of(u"/\\") == std::u16string::npos ? 0 : path.find_last_of(u"/\\") + 1;
    std::u16string name = path.substr(nameAt);
    // The replacement has the same length, so the search resumes three characters on.
    // "tmp\atmp1.tmp" becomes "tmp\am701.m70"; "out.doc" has no match and gets the suffix below.
    for (size_t at = name.find(u"tmp"); at != std::u16string::npos; at = name.find(u"tmp", at + 3))
        name.replace(at, 3, u"m70");
    CString intermediate(path.substr(0, nameAt) + name);
    if (intermediate == CString(targetPath))
        intermediate += u".m70";  // never the target itself
    int result = ConvertFlatDocument(sourcePath, intermediate);
    if (result == legacy_result::kConverted)
        result = ConvertLegacyDocument(intermediate, targetPath);
    // Runs whether or not the stages succeeded; the outcome of the delete does not affect the
    // result returned.
    DeleteFile(intermediate);
    return result;
}
