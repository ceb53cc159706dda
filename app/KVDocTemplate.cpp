/*
 * Opens a file or an empty document into the application's one document and frame.
 * OpenDocumentFile sends a path through OpenWithVersionCheck, loads whatever path comes back,
 * updates the frame and then settles an older document. The version number steers this: 10 loads
 * as it is, while 9 and the converted versions are marked in m_docType and m_flags2 and pass
 * through AdoptConvertedDocument, which gives them a storage of their own under the requested
 * name. A conversion's temporary file is either deleted on failure or handed on in
 * m_tempSourcePath.
 */
#include "app/KVDocTemplate.h"

#include <memory>
#include <optional>

#include "app/CKivApp.h"
#include "app/CKivView.h"
#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/DocFileLayout.h"
#include "docmodel/DocStorage.h"
#include "docmodel/FileNameServices.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVDocPassword.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVSystemEnv.h"
#include "docmodel/MessageBoxes.h"
#include "docmodel/OlderVersionOpening.h"
#include "legacy/ConvertLegacyDocument.h"
#include "legacy/KVLegacyDoc.h"
#include "platform/base/CFile.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileSystem.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "tables/KVPageNavigation.h"

IMPLEMENT_DYNAMIC(KVDocTemplate, CSingleDocTemplate)

namespace {
constexpr UINT kOlderVersionNotice = 0;  // the notice has no string id of its own
constexpr UINT kConversionFailed = 161;
constexpr UINT kCannotOpen = 167;
constexpr UINT kNotFound = 168;
constexpr UINT kCannotRead = 169;
constexpr UINT kSecurityLines[] = {22145, 22146, 22147, 22155};
constexpr DWORD kFlagOtherFormat = 0x01;
constexpr DWORD kFlagConverted = 0x40;
constexpr int kHeaderPeekBytes = 50;

// The converter asks for the password through the opening document's dialog.
class PasswordDialogOf {
public:
    // The factory is static, so the previous one is kept and the destructor puts it back. A null
    // document leaves it unchanged. The lambda holds a bare pointer, so the document must outlive
    // this object.
    explicit PasswordDialogOf(CKivDoc* doc) : m_previous(KVLegacyDoc::s_passwordDialogFactory)
    {
        if (doc)
            KVLegacyDoc::s_passwordDialogFactory = [doc] { return doc->CreatePasswordDialog(); };
    }
    ~PasswordDialogOf() { KVLegacyDoc::s_passwordDialogFactory = m_previous; }
    PasswordDialogOf(const PasswordDialogOf&) = delete;
    PasswordDialogOf& operator=(const PasswordDialogOf&) = delete;

private:
    std::function<std::unique_ptr<KVPasswordDlg>()> m_previous;
};

CString Loaded(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

// The five-line message of an own-format file whose header another program has changed: the
// explanation and the header's text, up to 50 characters. A security program marks the files it
// changes with a tag of plain characters; only that leading text is shown, never the bytes of
// a binary header read as characters.
void ShowChangedHeaderMessage(LPCTSTR path)
{
    char header[kHeaderPeekBytes + 1] = {};
    UINT got = 0;
    CFile file;
    // A file that cannot be opened or read leaves got at 0, and the message still appears, without
    // header text.
    if (file.Open(path, CFile::modeRead | CFile::shareDenyNone)) {
        try {
            got = file.Read(header, kHeaderPeekBytes);
        } catch (const CException&) {
            got = 0;
        }
    }
    // The first byte outside 0x20 to 0x7E ends the text: bytes 41 42 43 00 show ABC, and a header
    // starting with D0 shows nothing.
    UINT printable = 0;
    while (printable < got && header[printable] >= 0x20 && header[printable] <= 0x7E)
        ++printable;
    header[printable] = 0;
    WCHAR text[kHeaderPeekBytes + 1] = {};
    MultiByteToWideChar(0, 0, header, -1, text, kHeaderPeekBytes + 1);
    text[kHeaderPeekBytes] = 0;
    CString message;
    // The strings from Loaded live until the end of this statement, which keeps their pointers
    // valid through Format.
    message.Format(u"%s\n%s\n%s\n%s %s", static_cast<LPCTSTR>(Loaded(kSecurityLines[0])),
                   static_cast<LPCTSTR>(Loaded(kSecurityLines[1])), static_cast<LPCTSTR>(Loaded(kSecurityLines[2])),
                   static_cast<LPCTSTR>(Loaded(kSecurityLines[3])), static_cast<LPCTSTR>(text));
    AfxMessageBox(message, MB_OK);
}

bool EndsWithLowerMlv(const CString& path)
{
    return path.GetLength() >= 3 && path.Mid(path.GetLength() - 3) == CString(u"mlv");
}
}  // namespace

KVDocTemplate::~KVDocTemplate() = default;

// A null path, a name without a dot and one ending in a dot give -1, an extension not in the table
// 25. A.HTML is lowered to html and gives 11.
SHORT GetDocTypeFromExtension(LPCTSTR path)
{
    CString copy(path ? path : u"");
    copy.Remove(u'"');
    const int dot = copy.ReverseFind(u'.');
    if (dot < 0 || dot + 1 >= copy.GetLength())
        return -1;
    CString ext = copy.Mid(dot + 1);
    ext.MakeLower();
    struct Entry {
        const char16_t* ext;
        SHORT code;
    };
    static constexpr Entry kTypes[] = {{u"mlv", 0},  {u"hwp", 5},   {u"txt", 7}, {u"cap", 7},
                                       {u"rtf", 9},  {u"doc", 10},  {u"htm", 11}, {u"html", 11},
                                       {u"sgm", 22}};
    for (const Entry& e : kTypes)
        if (ext == CString(e.ext))
            return e.code;
    return 25;
}

int KVDocTemplate::OpenWithVersionCheck(CString& path)
{
    bool headerRead = false;
    return OpenWithVersionCheck(path, headerRead);
}

int KVDocTemplate::OpenWithVersionCheck(CString& path, bool& headerRead)
{
    return OpenWithVersionCheck(path, headerRead, nullptr);
}

// path changes only after a successful conversion, so a caller can compare it with its own copy to
// learn whether a temporary file was made. checked is cleared first, which leaves it null on an
// early return.
int KVDocTemplate::OpenWithVersionCheck(CString& path, bool& headerRead, IStorage** checked)
{
    headerRead = false;
    if (checked)
        *checked = nullptr;
    {
        // An empty file has no header to detect: it counts as current, with headerRead still false
        // so that the caller does not vouch for a version. The block closes the file before the
        // detection runs.
        CFile file;
        if (file.Open(path, CFile::modeRead | CFile::shareDenyNone) && file.GetLength() == 0)
            return kOpenCurrentVersion;
    }
    int result = DetectDocumentVersion(path, checked);
    headerRead = true;
    switch (result) {
    case docfile::kVersion500:
    case docfile::kVersion600:
    case docfile::kVersionFlat: {
        CString target;
        if (!MakeTempFileName(target, u"kiv")) {
            AfxMessageBox(kConversionFailed);
            return docfile::kContentsUnreadable;
        }
        AfxMessageBox(u"이 문서는 도래채별 문서입니다. 정상적으로 보이지 않을 수 있습니다.", MB_OK);
        int converted = 0;
        {
            // The block restores the password dialog's factory as soon as the conversion ends,
            // before the message and returns below.
            PasswordDialogOf dialog(dynamic_cast<CKivDoc*>(m_pOnlyDoc));
            converted = ConvertOldDocument(path, target);
        }
        if (converted == legacy_result::kConverted) {
            // The old version is returned, not 10, because OpenDocumentFile marks the document by
            // it; path now names the file to load.
            path = target;
            return result;
        }
        // A failed conversion leaves no file behind. A refused password adds no message, but
        // returns the same code below 1, so the load is skipped.
        DeleteFile(target);
        if (converted != legacy_result::kPasswordRefused)
            AfxMessageBox(kConversionFailed);
        return docfile::kContentsUnreadable;
    }
    case docfile::kContentsUnreadable:
        AfxMessageBox(kCannotRead);
        break;
    case docfile::kNoContents:
        AfxMessageBox(kNotFound);
        break;
    case docfile::kCannotOpen:
        AfxMessageBox(kCannotOpen);
        break;
    case docfile::kUnrecognised:
        if (EndsWithLowerMlv(path))
            ShowChangedHeaderMessage(path);
        break;
    default:
        break;
    }
    (void)kOlderVersionNotice;
    return result;
}

// frameCreated decides the clean-up after a failure: a frame made by this call is destroyed, an
// existing one stays. A null or empty path makes a new document.
CDocument* KVDocTemplate::OpenDocumentFile(LPCTSTR path, BOOL makeVisible)
{
    CDocument* doc = nullptr;
    CFrameWnd* frame = nullptr;
    bool frameCreated = false;
    if (!PrepareDocumentAndFrame(doc, frame, frameCreated))
        return nullptr;
    auto* kivDoc = dynamic_cast<CKivDoc*>(doc);
    int result = kOpenCurrentVersion;
    if (path && *path) {
        CString opened(path);
        bool headerRead = false;
        IStorage* checked = nullptr;
        result = OpenWithVersionCheck(opened, headerRead, &checked);
        std::optional<CurrentVersionKnown> known;
        // A header read and found current is passed to the load with the storage it came from;
        // otherwise a storage still held is released here.
        if (headerRead && result == kOpenCurrentVersion)
            known.emplace(opened, checked);
        else if (checked)
            checked->Release();
        // A result below 1 skips the load and leaves the document's contents as they are.
        const bool loaded = result >= 1 && doc->OnOpenDocument(opened);
        // A checked storage the load did not take lets the file go before anything else runs.
        if (known)
            known->ReleaseCheckedStorage();
        if (!loaded) {
            if (result >= 1 && opened != CString(path))
                DeleteFile(opened);  // the conversion's temporary file goes with the failure
            if (frameCreated) {
                frame->DestroyWindow();
            } else if (doc->IsModified()) {
                // The load had already let the shown contents go: an empty document takes their
                // place, and the views take it up as they take up any new one (their edit
                // context, its text laid out as it is shown).
                SetDefaultTitle(doc);
                if (doc->OnNewDocument()) {
                    InitialUpdateFrame(frame, doc, TRUE);
                    // Shown as a new document shows: its first page current and its caret
                    // drawn at its start, not where it stood in the text that went.
                    if (CKivView* view = kivDoc ? CKivView::FromDocument(kivDoc) : nullptr; view && view->GetKivOp())
                        GotoPage(*view->GetKivOp(), 1);
                }
            } else {
                doc->SetModifiedFlag(FALSE);
            }
            return nullptr;
        }
        CWaitCursor wait;
        if (result != kOpenCurrentVersion) {
            // The requested path is set, not the temporary file's. Version 9 becomes type 4 and
            // the converted 6, 7 and 8 become type 28.
            doc->SetPathName(path);
            if (kivDoc) {
                kivDoc->m_docType = (result == docfile::kVersion500 || result == docfile::kVersion600 ||
                                     result == docfile::kVersionFlat)
                                        ? static_cast<SHORT>(28)
                                        : static_cast<SHORT>(4);
                kivDoc->m_flags2 |= kFlagOtherFormat | kFlagConverted;
                // AdoptConvertedDocument takes this name and deletes the file once the document
                // has left it.
                if (kivDoc->m_docType == 28 && opened != CString(path))
                    kivDoc->m_tempSourcePath = opened;
            }
        } else if (!g_systemEnv.m_importOpening) {
            doc->SetPathName(path);
        }
    } else {
        SetDefaultTitle(doc);
        if (!makeVisible)
            doc->m_bEmbedded = TRUE;
        if (!doc->OnNewDocument()) {
            if (frameCreated)
                frame->DestroyWindow();
            return nullptr;
        }
    }
    CWinApp* app = AfxGetApp();
    if (frameCreated && app && !app->m_pMainWnd)
        app->m_pMainWnd = frame;
    InitialUpdateFrame(frame, doc, makeVisible);
    if (kivDoc) {
        // The modified flag is cleared in here, ahead of the layout steps. Those go by m_flags2: a
        // 7.00 or converted file has both bits, 0x01 and 0x40, and so runs both.
        AdoptConvertedDocument(frame, kivDoc, path);
        if (kivDoc->m_flags2 & kFlagOtherFormat) {
            kivDoc->EnsureWebPage();
            kivDoc->RefreshLayoutState(1);
        }
        if (kivDoc->m_flags2 & kFlagConverted) {
            kivDoc->FixUpConvertedDocument(result);
            kivDoc->RefreshLayoutState(1);
        }
    }
    return doc;
}

void KVDocTemplate::AdoptConvertedDocument(CFrameWnd*, CKivDoc* doc, LPCTSTR requestedPath)
{
    if (!doc)
        return;
    if (doc->m_docType == 4 || doc->m_docType == 28) {
        // Read before the move, since the storage file may be another one afterwards. Type 28
        // prefers the remembered temporary path and falls back on the storage file.
        const CString previous = doc->m_docType == 28 && !doc->m_tempSourcePath.IsEmpty() ? doc->m_tempSourcePath
                                                                                        : doc->GetStorageFile();
        try {
            doc->RehomeToTempStorage(requestedPath);
        } catch (const CException&) {
            // The document stays in the file it was opened from; a conversion's temporary file
            // then goes when the document does.
            doc->SetPathName(requestedPath);
            doc->SetModifiedFlag(FALSE);
            return;
        }
        // A conversion's temporary file is the program's; the user's own 7.00 file stays.
        if (doc->m_docType == 28 && !previous.IsEmpty()) {
            // Deleted only after the move succeeded, as until then the document still depends on
            // it. Emptying m_tempSourcePath then drops a name that no longer has a file.
            DeleteFile(previous);
            if (doc->m_tempSourcePath == previous)
                doc->m_tempSourcePath.Empty();
        }
        doc->AddMissingStandardStyles();
        doc->SetPathName(requestedPath);
        doc->RefreshLayoutState(1);
    }
    doc->SetModifiedFlag(FALSE);
}

int GetActiveViewZoom()
{
    CKivDoc* doc = GetActiveKivDoc();
    if (!doc || !doc->GetCaret() || !doc->GetCaret()->m_context)
        return 0;
    return doc->GetCaret()->m_context->m_zoom;
}

void MarkActiveDocImages()
{
    if (CKivDoc* doc = GetActiveKivDoc())
        doc->MarkImages();
}
