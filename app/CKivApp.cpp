#include "app/CKivApp.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "app/CKivView.h"
#include "app/CMainFrame.h"
#include "app/FileOpenDialog.h"
#include "app/KVDocTemplate.h"
#include "app/LaterPages.h"
#include "app/ShellServices.h"
#include "app/SingleInstance.h"
#include "app/StartupSettingsSave.h"
#include "dialogs/CKivFontCombo.h"
#include "dialogs/CKivNumEdit.h"
#include "dialogs/CKivPickButton.h"
#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/DocStorage.h"
#include "docmodel/FileNameServices.h"
#include "docmodel/InstalledFontTables.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSystemEnv.h"
#include "docmodel/ProcessFlags.h"
#include "filters/hwp/KVHwp3Reader.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "filters/word/KVWordFilter.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Registry.h"
#include "platform/base/TempFiles.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "tables/KVFrameMove.h"
#include "tables/KVPageNavigation.h"

IMPLEMENT_DYNAMIC(CKivApp, CWinApp)

BEGIN_MESSAGE_MAP(CKivApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_NEW_FROM_FIRST_PAINT, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
END_MESSAGE_MAP()

WCHAR g_startupPath[kStartupPathUnits] = {};
LONG g_firstPaint = 1;
BYTE g_settingsReady = 0;

namespace {
constexpr UINT kAlreadyOpen = 21535;
constexpr UINT kCannotOpenFile = 167;
constexpr UINT kCannotReadFile = 169;
constexpr UINT kPasswordProtected = 20590;
constexpr DWORD kFlagOtherFormat = 0x01;
constexpr DWORD kFlagFromWord = 0x02;

// Two paths naming the same file however they are written (relative, through "..", a link): the
// shown document's file named another way is the one already open, which the document holds.
bool NameTheSameFile(const CString& a, const CString& b)
{
    if (a == b)
        return true;
    namespace fs = std::filesystem;
    std::error_code ea, eb;
    const fs::path pa = fs::weakly_canonical(fs::path(HostPathFromHandset(a)), ea);
    const fs::path pb = fs::weakly_canonical(fs::path(HostPathFromHandset(b)), eb);
    return !ea && !eb && !pa.empty() && pa == pb;
}

// The program's own small atom table: names stored once, numbered from 0xC000.
WORD AddAtom(const CString& name)
{
    static std::vector<CString> atoms;
    for (size_t i = 0; i < atoms.size(); ++i)
        if (atoms[i].CompareNoCase(name) == 0)
            return static_cast<WORD>(0xC000 + i);
    atoms.push_back(name);
    return static_cast<WORD>(0xC000 + atoms.size() - 1);
}

// The program file's name without folder and extension.
CString ProgramBaseName(const CString& path)
{
    int start = 0;
    for (int i = 0; i < path.GetLength(); ++i)
        if (path[i] == u'\\' || path[i] == u'/' || path[i] == u':')
            start = i + 1;
    CString name = path.Mid(start);
    const int dot = name.Find(u'.');
    return dot >= 0 ? name.Left(dot) : name;
}

BOOL ReadRegistryDefault(LPCTSTR keyPath, CString& value)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, keyPath, 0, 0, &key) != ERROR_SUCCESS)
        return FALSE;
    WCHAR buffer[MAX_PATH + 1] = {};
    DWORD size = sizeof buffer - sizeof(WCHAR);
    DWORD type = 0;
    const LONG rc = RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_SZ)
        return FALSE;
    value = buffer;
    return TRUE;
}

// Runs an import into a new temporary file and opens that as a document of the own format.
CKivDoc* OpenImport(CKivApp& app, LPCTSTR path, SHORT type, DWORD flagBit, const CString& temp)
{
    g_systemEnv.m_importOpening = 1;
    auto* doc = dynamic_cast<CKivDoc*>(app.OpenDocumentFile(temp));
    g_systemEnv.m_importOpening = 0;
    if (!doc) {
        DeleteFile(temp);
        return nullptr;
    }
    doc->m_flags2 |= flagBit;
    doc->MatchInstalledFonts();
    doc->m_tempSourcePath = temp;
    doc->SetPathName(path);
    doc->m_docType = type;
    return doc;
}

struct ImportResult {
    int imported = 0;
    bool password = false;  // refused because the file has a password
};

template <typename Reader>
ImportResult RunImport(LPCTSTR path, LPCTSTR temp)
{
    ImportResult result;
    try {
        auto reader = std::make_unique<Reader>();
        result.imported = reader->Import(path, temp);
        if constexpr (requires { reader->RefusedForPassword(); })
            result.password = !result.imported && reader->RefusedForPassword();
    } catch (const CException&) {
        result.imported = 0;
    } catch (const std::bad_alloc&) {
        result.imported = 0;
    }
    return result;
}
}  // namespace

CKivApp::CKivApp() : CWinApp(nullptr) {}
CKivApp::~CKivApp() = default;

CKivApp* GetKivApp() { return dynamic_cast<CKivApp*>(AfxGetApp()); }

void DeleteStaleTempFiles(LPCTSTR folder)
{
    CString base(folder ? folder : u"");
    if (!base.IsEmpty() && base[base.GetLength() - 1] != u'\\' && base[base.GetLength() - 1] != u'/')
        base += u"\\";
    WIN32_FIND_DATA data;
    // Only the names that can be a scratch file are looked at: every name found is described
    // whole (its attributes, size and times), and a shared temporary folder holds hundreds.
    HANDLE find = FindFirstFile(base + u"*Docfile*", &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    std::vector<CString> stale;
    do {
        const CString name(data.cFileName);
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name.Find(u'.') < 0 &&
            name.Find(u"Docfile") >= 0)
            stale.push_back(name);
    } while (FindNextFile(find, &data));
    FindClose(find);
    for (const CString& name : stale)
        DeleteFile(base + name);
}

void RegisterControlClasses()
{
    HINSTANCE instance = AfxGetInstanceHandle();
    RegisterPickerButtonClasses(instance);
    RegisterFontComboClass(instance);
    RegisterFontSizeComboClass(instance);
    CKivNumEdit::RegisterNumEditClass();
}

BOOL SetRegistryString(LPCTSTR keyPath, LPCTSTR text, LPCTSTR valueName)
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, keyPath, 0, nullptr, 0, 0, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    const CString value(text ? text : u"");
    const DWORD bytes = static_cast<DWORD>((value.GetLength() + 1) * 2);
    const LONG written = RegSetValueEx(key, valueName, 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(static_cast<LPCTSTR>(value)), bytes);
    const LONG closed = RegCloseKey(key);
    return written == ERROR_SUCCESS && closed == ERROR_SUCCESS;
}

void GetModulePath(HINSTANCE module, CString& path)
{
    WCHAR buffer[MAX_PATH + 1] = {};
    GetModuleFileNameW(module, buffer, MAX_PATH + 1);
    path = buffer;
}

BOOL CKivApp::InitInstance()
{
    // The lower folders' hooks into the shell and the folders above them, before any document.
    InstallShellServices();
    CString title;
    title.LoadString(kAppTitleId);
    std::fill(std::begin(g_startupPath), std::end(g_startupPath), WCHAR{0});

    // Another running program takes the command line and this start ends.
    auto handOver = s_handOver ? s_handOver : &KVInstanceChannel::HandOver;
    if (handOver(m_lpCmdLine))
        return FALSE;
    static KVInstanceChannel channel;
    if (!s_handOver)
        channel.Listen();
    HoldHandOvers();

    WCHAR temp[MAX_PATH + 1] = {};
    if (GetTempPath(MAX_PATH + 1, temp) > 0)
        DeleteStaleTempFiles(temp);
    g_firstPaint = 1;
    RegisterControlClasses();
    InitFontTables();

    auto* settings = new (std::nothrow) KVAppEnv;
    if (!settings)
        return FALSE;
    SetAppEnv(settings);
    g_systemEnv.m_resourceModule = AfxGetResourceHandle();
    settings->CreateDefaultStyles();
    settings->FixDefaultFaceNames();
    g_settingsReady = 1;
    RegisterPrivateClipboardFormat();
    InstallFrameMoveServices();

    SetRegistryKey(u"TALVERN\\MelvarOrbitaCE");
    m_strAppName = title;
    m_pszAppName = m_strAppName;
    SetRegistryKey(u"TALVERN\\MelvarOrbitaCE");

    auto* docTemplate = new (std::nothrow)
        KVDocTemplate(128, RUNTIME_CLASS(CKivDoc), RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CKivView));
    if (!docTemplate)
        return FALSE;
    AddDocTemplate(docTemplate);
    m_pDocTemplate = docTemplate;
    EnableShellOpen();
    // The registration is written to the settings file once the first page shows.
    HoldStartupSettings();
    RegisterFileTypes(docTemplate);

    CCommandLineInfo info;
    ParseCommandLine(info);
    if (info.m_nShellCommand == CCommandLineInfo::FileNew && !info.m_strFileName.IsEmpty()) {
        const int n = std::min(m_lpCmdLine.GetLength(), kStartupPathUnits - 1);
        std::copy_n(static_cast<LPCTSTR>(m_lpCmdLine), n, g_startupPath);
        g_startupPath[n] = 0;
    }
    if (!ProcessShellCommand(info) || !m_pMainWnd)
        return FALSE;
    m_pMainWnd->SetWindowText(title);
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

int CKivApp::ExitInstance()
{
    WriteStartupSettingsNow();
    g_systemEnv.Release();
    FreeFontTables();
    g_settingsReady = 0;
    return CWinApp::ExitInstance();
}

void CKivApp::EnableShellOpen()
{
    if (m_atomApp || m_atomSystemTopic)
        return;
    CString path;
    GetModulePath(AfxGetInstanceHandle(), path);
    m_atomApp = AddAtom(ProgramBaseName(path));
    m_atomSystemTopic = AddAtom(u"system");
}

void CKivApp::RegisterFileTypes(KVDocTemplate* docTemplate)
{
    if (!docTemplate)
        return;
    // The keys go to the settings file in one flushed save, not one save per key and value: on
    // a first start that was ten flushes of the file before the first paint.
    SettingsWriteGroup oneSave;
    CString program;
    GetModulePath(AfxGetInstanceHandle(), program);
    const CString command = u"\"" + program + u"\" \"%1\"";
    // The program file carries no icon resources of its own here.
    CString icon;
    icon.Format(u"%s,%d", static_cast<LPCTSTR>(program), -129);

    CString typeId, typeName;
    if (!docTemplate->GetDocString(typeId, CDocTemplate::regFileTypeId) || typeId.IsEmpty())
        return;
    if (!docTemplate->GetDocString(typeName, CDocTemplate::regFileTypeName))
        typeName = typeId;
    CString key;
    if (!SetRegistryString(typeId, typeName))
        return;
    key.Format(u"%s\\DefaultIcon", static_cast<LPCTSTR>(typeId));
    if (!SetRegistryString(key, icon))
        return;
    key.Format(u"%s\\shell\\open\\%s", static_cast<LPCTSTR>(typeId), u"command");
    if (!SetRegistryString(key, command))
        return;
    CString ext;
    if (!docTemplate->GetDocString(ext, CDocTemplate::filterExt) || ext.IsEmpty())
        return;
    CString current;
    if (!ReadRegistryDefault(ext, current) || current.IsEmpty() || current == typeId) {
        if (SetRegistryString(ext, typeId)) {
            key.Format(u"%s\\ShellNew", static_cast<LPCTSTR>(ext));
            SetRegistryString(key, u"", u"NullFile");
        }
    }
}

void CKivApp::OnFileNew()
{
    CWinApp::OnFileNew();
    if (CKivDoc* doc = GetActiveKivDoc()) {
        doc->SetSourcePath(u"");
        if (CKivView* view = CKivView::FromDocument(doc); view && view->GetKivOp())
            GotoPage(*view->GetKivOp(), 1);
    }
}

void CKivApp::OnFileOpen()
{
    CString selected;
    if (!RunFileOpenDialog(CFileOpenDlg::kDocuments, selected) || selected.IsEmpty())
        return;
    if (!GetActiveKivDoc())
        return;
    OpenChosenFile(selected);
}

CKivDoc* CKivApp::OpenChosenFile(LPCTSTR path)
{
    if (!path || !*path)
        return nullptr;
    // The shown document holds the file it came from, and the file it was saved as since.
    const CKivDoc* doc = GetActiveKivDoc();
    auto holds = [&](const CString& file) { return !file.IsEmpty() && NameTheSameFile(file, CString(path)); };
    if (doc && (holds(doc->m_sourcePath) || holds(doc->GetPathName()))) {
        CString text;
        text.LoadString(kAlreadyOpen);
        CString message;
        message.Format(text, path);
        AfxMessageBox(message, MB_OK);
        return nullptr;
    }
    return OpenFromCommandLine(path);
}

CKivDoc* CKivApp::OpenFromCommandLine(LPCTSTR path)
{
    if (!path || !*path)
        return nullptr;
    return OpenDocumentByType(path);
}

CKivDoc* CKivApp::ImportTextFile(LPCTSTR path, UINT& refusal)
{
    // A file that cannot be read leaves the shown document as it is.
    CFile probe;
    if (!probe.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
        refusal = kCannotOpenFile;
        return nullptr;
    }
    probe.Close();
    // The text goes into a new document; when the shown one's save prompt is answered with
    // Cancel, none is made and the shown one keeps its own text.
    const auto& templates = GetDocTemplates();
    CKivDoc* fresh = templates.empty() ? nullptr : dynamic_cast<CKivDoc*>(templates.front()->OpenDocumentFile(nullptr));
    if (!fresh)
        return nullptr;
    fresh->SetSourcePath(u"");
    if (CKivView* view = CKivView::FromDocument(fresh); view && view->GetKivOp())
        GotoPage(*view->GetKivOp(), 1);
    CKivDoc* doc = IsUnicodeTextFile(path) ? fresh->ImportUnicodeText(path) : fresh->ImportCodePageText(path);
    // One that could not be read whole (too large) leaves the new empty document, not none: the
    // program keeps its window.
    if (!doc)
        refusal = kCannotReadFile;
    return doc;
}

CKivDoc* CKivApp::OpenDocumentByType(LPCTSTR path)
{
    const SHORT type = GetDocTypeFromExtension(path);
    if (type == -1)
        return nullptr;
    g_documentBusy = 1;
    g_undoSuspended = 1;
    CKivDoc* doc = nullptr;
    UINT refusal = 0;  // the message of a file no importer takes, shown once the flags are clear
    bool asText = type == 7;
    switch (type) {
    case 0:
    case 25: {
        // The pages after the first few are read once the first page shows (app/LaterPages).
        struct ReadingLater {
            ReadingLater() { CKivDoc::s_readLaterPagesLater = 1; }
            ~ReadingLater() { CKivDoc::s_readLaterPagesLater = 0; }
        } later;
        doc = dynamic_cast<CKivDoc*>(OpenDocumentFile(path));
        HoldInputForLaterPages(doc);
        asText = type == 25 && !doc;
        break;
    }
    case 5:
    case 10: {
        CString temp;
        if (!MakeTempFileName(temp, u"kiv")) {
            refusal = kCannotOpenFile;
            break;
        }
        ImportResult result;
        if (type == 5) {
            result = RunImport<KVHwp3Reader>(path, temp);
            if (!result.imported) {
                const bool hwp3Password = result.password;
                result = RunImport<KVHwp5Reader>(path, temp);
                result.password = result.password || hwp3Password;
            }
        } else {
            result = RunImport<KVWordFilter>(path, temp);
        }
        if (!result.imported) {
            // Nothing was opened and the shown document is untouched; the user is told why.
            DeleteFile(temp);
            refusal = result.password ? kPasswordProtected : kCannotReadFile;
            break;
        }
        doc = OpenImport(*this, path, type, type == 5 ? kFlagOtherFormat : kFlagFromWord, temp);
        break;
    }
    default:
        break;
    }
    if (asText)
        doc = ImportTextFile(path, refusal);
    if (doc) {
        doc->SetSourcePath(path);
        doc->EnsureWebPage();
    }
    g_documentBusy = 0;
    g_undoSuspended = 0;
    // Nothing opened: the caret of the document shown (its own, or the empty one that took the
    // place of contents a failed load had let go) is drawn where it stands now; while the
    // document was busy it could not be, and stayed drawn where it had been in the old text.
    if (!doc)
        if (CKivDoc* shown = GetActiveKivDoc())
            if (KVCaret* caret = shown->GetCaret(); caret && caret->m_mode == caret_mode::kCaret)
                caret->Update();
    if (refusal)
        AfxMessageBox(refusal, MB_OK);
    // An imported document (a text file too) comes without a layout: it is laid out whole,
    // whether or not its caret has found its view yet.
    if (doc && (type == 5 || type == 10)) {
        doc->m_tableEditor.RepairTablesAfterLoad();
        doc->ReflowFrom(doc->GetFirstTextLine(), nullptr, TRUE);
    } else if (doc && asText) {
        doc->ReflowFrom(doc->GetFirstTextLine(), nullptr, TRUE);
    }
    if (doc && doc->GetCaret() && doc->GetCaret()->m_context)
        GotoPage(*doc->GetCaret()->m_context, 1);
    if (doc)
        if (CKivView* view = CKivView::FromDocument(doc))
            view->Invalidate(FALSE);
    return doc;
}
