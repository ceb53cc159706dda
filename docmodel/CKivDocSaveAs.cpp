// The routing of a save by the format of its target.
#include <vector>

#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/DocumentLayoutHooks.h"
#include "docmodel/FileNameServices.h"
#include "docmodel/KVDocConverters.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVReflowWalker.h"
#include "docmodel/KVTextWriter.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/MessageBoxes.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr UINT kIdConversionFailed = 161;
constexpr UINT kIdOlderVersionDropsPassword = 163;
constexpr UINT kIdTemporarySaveFailed = 165;
constexpr UINT kIdTargetInUse = 176;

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

// Puts a member back to its value when the scope ends, however it ends.
template <typename T> class Restore {
public:
    explicit Restore(T& member) : m_member(member), m_value(member) {}
    ~Restore() { m_member = m_value; }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    T& m_member;
    T m_value;
};

// The temporary files of one save, deleted when it ends.
class TemporaryFiles {
public:
    TemporaryFiles() = default;
    ~TemporaryFiles()
    {
        for (const CString& name : m_names)
            DeleteFile(name);
    }
    TemporaryFiles(const TemporaryFiles&) = delete;
    TemporaryFiles& operator=(const TemporaryFiles&) = delete;

    // A new name in the temporary folder, with the extension when one is given; empty when
    // none can be made.
    CString Make(LPCTSTR prefix, LPCTSTR extension = nullptr)
    {
        CString name;
        if (!MakeTempFileName(name, prefix))
            return CString();
        // The file the name request made holds the name; it goes with the others.
        m_names.push_back(name);
        if (extension) {
            ReplaceFileExtension(name, extension);
            m_names.push_back(name);
        }
        return name;
    }

private:
    std::vector<CString> m_names;
};
}  // namespace

BOOL CKivDoc::SaveAs(LPCTSTR path, int formatCode)
{
    BOOL ok = FALSE;
    CKivDoc* other = path ? FindActiveDocByPath(path) : nullptr;
    if (other && other != this) {
        MessageBoxById(kIdTargetInUse, 0, MB_ICONEXCLAMATION);
    } else if (path && *path) {
        if (IsOwnFormat(formatCode))
            ok = OnSaveDocument(path);
        else if (formatCode == kivdoc_formats::kHwp || formatCode == kivdoc_formats::kWord)
            ok = ExportThroughNativeFile(path, formatCode);
        else if (formatCode == kivdoc_formats::kCodePageText ||
                 formatCode == kivdoc_formats::kUnicodeText)
            ok = SaveDocumentAsText(this, path, formatCode == kivdoc_formats::kUnicodeText) ==
                 kTextWritten;
        else if (formatCode == kivdoc_formats::kOlderVersion7 ||
                 formatCode == kivdoc_formats::kOlderVersion56)
            ok = SaveAsOlderVersion(formatCode);
        // HTML and unknown codes have no writer: the save fails.
    }
    return ok;
}

BOOL CKivDoc::SaveTemporaryCopy(LPCTSTR path, SHORT docType)
{
    // The temporary file is not keyed, so that its reader can read it; the document itself
    // stays protected and bound to its own file.
    Restore<DWORD> flags(m_flags);
    Restore<BYTE> checkByte(m_checkByte);
    Restore<BOOL> remember(m_bRemember);
    Restore<BOOL> tempSave(m_bTempSave);
    Restore<SHORT> type(m_docType);
    m_flags &= ~kivdoc_flags::kPassword;
    m_checkByte = 0;
    m_bRemember = FALSE;
    m_bTempSave = TRUE;
    m_docType = docType;
    return OnSaveDocument(path);
}

BOOL CKivDoc::ExportThroughNativeFile(LPCTSTR path, int formatCode)
{
    TemporaryFiles temporary;
    const CString temp = temporary.Make(u"kiv");
    // The exporters read the pages as they are stored: text still waiting for layout is laid
    // out first while a view shows the document.
    if (KVViewPort* view = GetActiveKivView(); view && view->GetKivOp()) {
        KVReflowWalker walker;
        walker.Run(this);
        doc_layout::ReflowToPage(*view->GetKivOp(), GetPageCount(), FALSE);
    }
    BOOL exported = !temp.IsEmpty() && SaveTemporaryCopy(temp, m_docType);
    if (exported && formatCode == kivdoc_formats::kHwp)
        exported = ExportHwp3File(temp, path) != 0;
    else if (exported)
        exported = ExportWordFile(temp, path) != 0;
    // Whichever step failed, the user hears of it once; the exporters themselves stay quiet.
    if (!exported)
        MessageBoxById(document_ids::kFailedToSave, 0, MB_ICONEXCLAMATION);
    return exported;
}

BOOL CKivDoc::SaveAsOlderVersion(int formatCode)
{
    if ((m_flags & kivdoc_flags::kPassword) &&
        MessageBoxById(kIdOlderVersionDropsPassword, 0, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return FALSE;
    // The document stays on its own file: the writers of the older versions are not part of
    // this system, so the conversion below always fails, and moving the document into scratch
    // storage first would leave it without a file (the next Save would ask for a name).
    TemporaryFiles temporary;
    BOOL saved = FALSE;
    try {
        const CString current = temporary.Make(u"TempFile", u"m90");
        if (formatCode == kivdoc_formats::kOlderVersion7)
            temporary.Make(u"TempFile", u"m70");
        saved = !current.IsEmpty() && SaveTemporaryCopy(current, kivdoc_formats::kDocument);
    } catch (const CException&) {
        saved = FALSE;
    }
    if (!saved) {
        MessageBoxById(kIdTemporarySaveFailed, 0, MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The current-format copy exists; turning it into the target is the step that fails, and
    // the user hears of it once.
    MessageBoxById(kIdConversionFailed, 0, MB_ICONEXCLAMATION);
    return FALSE;
}
