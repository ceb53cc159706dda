/*
 * Starts, runs and ends the program around one application object. The object registers itself in
 * g_app when constructed, so it must exist before AfxWinMain, which fills in its command line,
 * installs the presenters and then calls InitInstance, Run and ExitInstance in that order. Run
 * hands control to Qt's event loop and does idle work when that loop is about to wait. Document
 * commands go to the first registered template, while saving and closing walk through all of them.
 */
#include "platform/ui/CWinApp.h"

#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>

#include "platform/base/FileSystem.h"
#include "platform/base/Profile.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/HandsetScreen.h"
#include "platform/ui/Ime.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/QtPresenters.h"
#include "platform/ui/WindowInternal.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

namespace {
CWinApp* g_app = nullptr;
}

// Keeps the first word that is not a switch and drops later ones. Switches have no effect here, so
// a program that wants them overrides this.
void CCommandLineInfo::ParseParam(LPCTSTR param, BOOL flag, BOOL)
{
    if (!flag && m_strFileName.IsEmpty())
        m_strFileName = param;
}

CWinApp::CWinApp(LPCTSTR appName)
{
    if (appName) {
        m_strAppName = appName;
        // Points into the member string, not at the argument, so the caller's text need not
        // outlive the constructor.
        m_pszAppName = m_strAppName;
    }
    g_app = this;
}

CWinApp::~CWinApp()
{
    for (CDocTemplate* t : m_templates)
        delete t;
    // An application object built later may have taken over g_app; only the current one clears it.
    if (g_app == this)
        g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

HINSTANCE AfxGetInstanceHandle()
{
    static int module;
    return reinterpret_cast<HINSTANCE>(&module);
}
HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

DWORD GetModuleFileNameW(HINSTANCE, LPTSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::u16string text = n > 0 ? QString::fromLocal8Bit(path, static_cast<int>(n)).toStdU16String() : std::u16string();
    // One place is kept for the terminator: with size 5, "/opt/app" is cut to "/opt" and 4 is
    // returned.
    const DWORD count = std::min<DWORD>(static_cast<DWORD>(text.size()), size - 1);
    std::copy_n(text.data(), count, buffer);
    buffer[count] = 0;
    return count;
}

int CWinApp::ExitInstance() { return 0; }

BOOL CWinApp::OnIdle(LONG count)
{
    if (count == 0 && m_pMainWnd && m_pMainWnd->m_hWnd) {
        m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    }
    return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG*) { return FALSE; }

int CWinApp::Run()
{
    ui_internal::EnsureApplication();
    // A quit delivered while InitInstance ran a modal loop ends the program here, before the main
    // loop starts.
    if (!m_pMainWnd || ui_internal::QuitPosted())
        return 0;
    bool idle = false;
    auto connection = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                       [this, &idle] {
                                           // OnIdle may run an event loop of its own, which would
                                           // raise aboutToBlock again; the flag keeps idle work
                                           // from nesting.
                                           if (idle)
                                               return;
                                           idle = true;
                                           for (LONG i = 0; OnIdle(i); ++i) {
                                           }
                                           idle = false;
                                       });
    // Set before exec, because the message poster calls QCoreApplication::exit for WM_QUIT only
    // while this is true.
    ui_internal::MainLoopRunning() = true;
    const int code = QApplication::exec();
    ui_internal::MainLoopRunning() = false;
    ui_internal::QuitPosted() = false;
    QObject::disconnect(connection);
    return code;
}

void CWinApp::SetRegistryKey(LPCTSTR key)
{
    GetAppProfile().SetRegistryKey(key);
    if (m_pszAppName)
        GetAppProfile().SetProfileName(m_pszAppName);
}

UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue)
{
    return GetAppProfile().GetProfileInt(section, entry, defaultValue);
}
BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value)
{
    return GetAppProfile().WriteProfileInt(section, entry, value);
}
CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue)
{
    return GetAppProfile().GetProfileString(section, entry, defaultValue);
}
BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value)
{
    return GetAppProfile().WriteProfileString(section, entry, value);
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate)
{
    if (docTemplate)
        m_templates.push_back(docTemplate);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    const std::u16string line(static_cast<LPCTSTR>(m_lpCmdLine));
    std::vector<std::u16string> words;
    std::u16string word;
    bool quoted = false, any = false;
    // Quotes group blanks and are dropped themselves; any remembers that quotes were seen, so that
    // "" still yields an empty word. For example, "a b" -x gives the words a b and -x.
    for (char16_t c : line) {
        if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if ((c == u' ' || c == u'\t') && !quoted) {
            if (any || !word.empty())
                words.push_back(word);
            word.clear();
            any = false;
        } else {
            word.push_back(c);
        }
    }
    if (any || !word.empty())
        words.push_back(word);
    for (size_t i = 0; i < words.size(); ++i) {
        const std::u16string& w = words[i];
        // A host path starts with '/' too: a word with a further '/' or naming an existing file
        // is a file, not a switch.
        const bool slashSwitch = !w.empty() && w[0] == u'/' && w.find(u'/', 1) == std::u16string::npos &&
                                 GetFileAttributes(CString(w)) == INVALID_FILE_ATTRIBUTES;
        // -x reaches ParseParam as x with the flag set; /tmp/f has a second slash and is passed
        // whole as a plain word.
        const bool flag = !w.empty() && (w[0] == u'-' || slashSwitch);
        info.ParseParam(CString(flag ? w.substr(1) : w), flag, i + 1 == words.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // The command route comes first so that a handler in a derived class's message map
        // replaces OnFileNew. Success is judged by a main window existing afterwards.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen: return OpenDocumentFile(info.m_strFileName) != nullptr;
    default: return TRUE;
    }
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR path)
{
    return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(path);
}

void CWinApp::OnFileNew()
{
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

BOOL CWinApp::SaveAllModified()
{
    // The first document that refuses ends the walk; those before it have already had their turn.
    for (CDocTemplate* t : m_templates)
        for (CDocument* doc : t->GetDocuments())
            if (!doc->SaveModified())
                return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL)
{
    for (CDocTemplate* t : m_templates) {
        // The front is fetched anew on each pass because closing a document changes the list.
        while (!t->GetDocuments().empty()) {
            CDocument* doc = t->GetDocuments().front();
            const size_t before = t->GetDocuments().size();
            doc->OnCloseDocument();
            if (t->GetDocuments().size() == before)
                t->RemoveDocument(doc);  // a document that stays (no auto-delete) leaves the list
        }
    }
}

namespace {
std::u16string CommandLineOf(int argc, char** argv)
{
    std::u16string line;
    for (int i = 1; i < argc; ++i) {
        std::u16string arg = QString::fromLocal8Bit(argv[i]).toStdU16String();
        if (!line.empty())
            line.push_back(u' ');
        // A lone argument is the file as given; among several, one with blanks is quoted.
        const bool quote = argc > 2 && arg.find_first_of(u" \t") != std::u16string::npos;
        // For instance, the arguments a b and c become "a b" c, which ParseCommandLine splits back
        // into the same two words.
        line += quote ? u"\"" + arg + u"\"" : arg;
    }
    return line;
}
}  // namespace

int AfxWinMain(int argc, char** argv)
{
    if (!QCoreApplication::instance()) {
        KeepInputMethodKeysInOrder();
        // QApplication keeps a reference to the count, so it must outlive this function.
        static int qtArgc = argc;
        new QApplication(qtArgc, argv);
    }
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    app->m_lpCmdLine = CString(CommandLineOf(argc, argv));
    app->m_strProgramPath = QCoreApplication::applicationFilePath().toStdU16String();
    static QtMessageBoxPresenter boxes;
    static QtPopupMenuPresenter menus;
    SetMessageBoxPresenter(&boxes);
    SetPopupMenuPresenter(&menus);
    SetHandsetScreen(ReadHandsetScreenSettings());
    int code = 0;
    if (app->InitInstance())
        code = app->Run();
    const int exitCode = app->ExitInstance();
    // A non-zero loop code wins: Run 2 and ExitInstance 3 give 2, Run 0 and ExitInstance 3 give 3.
    // A failed InitInstance skips Run, yet ExitInstance is still called.
    return code ? code : exitCode;
}
