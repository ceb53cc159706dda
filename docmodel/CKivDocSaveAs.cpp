// The routing of a save by the format of its target.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVOleItem.h"
#include "docmodel/KVTextWriter.h"
#include "filters/hwp/KVHwp3Writer.h"
#include "filters/word/KVWordFilter.h"
#include "platform/base/FileSystem.h"
#include "platform/base/TempFiles.h"

namespace {
bool IsOwnFormat(int code)
{
    switch (code) {
    case 0: case 1: case 2: case 3: case 12: case kivdoc_formats::kAllDocuments:
        return true;
    default:
        return false;
    }
}

// The walk's final state when the whole text reached the file.
constexpr int kTextWritten = 2;

// A new, empty file in the private temporary folder; empty when none can be made.
CString MakeTempFileName(LPCTSTR prefix)
{
    TCHAR folder[MAX_PATH] = {};
    const DWORD length = GetTempPath(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH)
        return CString();
    TCHAR name[MAX_PATH] = {};
    if (GetTempFileName(folder, prefix, 0, name) == 0)
        return CString();
    return CString(name);
}
}  // namespace

BOOL CKivDoc::SaveAs(LPCTSTR path, int formatCode)
{
    BOOL ok = FALSE;
    if (path && *path) {
        if (IsOwnFormat(formatCode))
            ok = OnSaveDocument(path);
        else if (formatCode == kivdoc_formats::kHwp || formatCode == kivdoc_formats::kWord)
            ok = ExportThroughNativeFile(path, formatCode);
        else if (formatCode == kivdoc_formats::kCodePageText ||
                 formatCode == kivdoc_formats::kUnicodeText)
            ok = SaveDocumentAsText(this, path, formatCode == kivdoc_formats::kUnicodeText) ==
                 kTextWritten;
        // Older versions, HTML and unknown codes have no writer here: the save fails.
    }
    SetSerializingRootStorage(nullptr);
    return ok;
}

BOOL CKivDoc::ExportThroughNativeFile(LPCTSTR path, int formatCode)
{
    const CString temp = MakeTempFileName(u"kiv");
    if (temp.IsEmpty())
        return FALSE;
    // The temporary copy is not keyed, so the exporter can read it; the document itself stays
    // protected and bound to its own file.
    const BOOL remember = m_bRemember;
    const DWORD flags = m_flags;
    const BYTE checkByte = m_checkByte;
    m_bRemember = FALSE;
    m_flags &= ~kivdoc_flags::kPassword;
    m_checkByte = 0;
    BOOL saved = FALSE;
    try {
        saved = OnSaveDocument(temp);
    } catch (...) {
        m_flags = flags;
        m_checkByte = checkByte;
        m_bRemember = remember;
        DeleteFile(temp);
        throw;
    }
    m_flags = flags;
    m_checkByte = checkByte;
    m_bRemember = remember;
    int exported = 0;
    if (saved) {
        if (formatCode == kivdoc_formats::kHwp) {
            KVHwp3Writer writer;
            exported = writer.Export(temp, path);
        } else {
            KVWordFilter filter;
            exported = filter.Export(temp, path);
        }
    }
    DeleteFile(temp);
    return saved && exported != 0;
}
