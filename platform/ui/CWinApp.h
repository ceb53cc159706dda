#pragma once
// The application object: one per program, made before AfxWinMain runs. AfxWinMain makes the
// Qt application, calls InitInstance, runs the message loop (idle time updates the command
// user interface of the main window) until the main window is gone, then calls ExitInstance.
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CCmdTarget.h"

class CDocTemplate;
class CDocument;
class CWnd;

inline constexpr UINT ID_FILE_NEW = 57600;
inline constexpr UINT ID_FILE_OPEN = 57601;
inline constexpr UINT ID_APP_EXIT = 57665;

// The command line parsed by the class library's rules: "-x" and "/x" are switches, the first
// other word the file name. On the handset the shell command stays at new document even when
// a file is named.
class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };
    virtual ~CCommandLineInfo() = default;
    virtual void ParseParam(LPCTSTR param, BOOL flag, BOOL last);

    int m_nShellCommand = FileNew;
    CString m_strFileName;
};

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)

public:
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance();
    // The message loop; returns the exit code of PostQuitMessage.
    virtual int Run();
    // Idle time: count 0 updates the command user interface of the main window. TRUE asks for
    // another call with the next count.
    virtual BOOL OnIdle(LONG count);
    virtual BOOL PreTranslateMessage(MSG* msg);

    void SetRegistryKey(LPCTSTR key);
    UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue);
    BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);

    void AddDocTemplate(CDocTemplate* docTemplate);  // the application owns it from here
    const std::vector<CDocTemplate*>& GetDocTemplates() const { return m_templates; }
    // The command line (m_lpCmdLine) split into words ("..." keeps blanks) and parsed.
    void ParseCommandLine(CCommandLineInfo& info);
    // New document: OnFileNew; open: OpenDocumentFile; FALSE when that fails.
    BOOL ProcessShellCommand(CCommandLineInfo& info);
    virtual CDocument* OpenDocumentFile(LPCTSTR path);
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL endSession);

    // Commands of the class library: new document through the first template, exit.
    void OnFileNew();
    void OnAppExit();

    CString m_strAppName;
    LPCTSTR m_pszAppName = nullptr;
    CString m_lpCmdLine;           // the raw command line after the program's name
    CWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = 5;            // SW_SHOW
    CString m_strProgramPath;      // the program file's full path

protected:
    DECLARE_MESSAGE_MAP()

    std::vector<CDocTemplate*> m_templates;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The program's instance and resource handles: one module, the program itself.
using HINSTANCE = struct HINSTANCE__*;
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// The full path of the module (the program file), at most size - 1 characters.
DWORD GetModuleFileNameW(HINSTANCE module, LPTSTR buffer, DWORD size);

// The program's main routine over the application object: makes the Qt application from the
// arguments, installs the Qt presenters of message boxes and menus, InitInstance, Run,
// ExitInstance. Returns the exit code.
int AfxWinMain(int argc, char** argv);
