#pragma once
// The application object of the word processor: start-up (the hand-over to a running instance,
// scratch files, fonts, settings, the clipboard format, the document template, the file type's
// registration and the command line), opening files by their type, and shut-down.
#include "platform/base/CString.h"
#include "platform/ui/CWinApp.h"

class CDocument;
class CKivDoc;
class KVDocTemplate;

// Command 33137: the view's first paint asks for a new document this way.
inline constexpr UINT ID_FILE_NEW_FROM_FIRST_PAINT = 33137;
// The data code of a path handed to the main frame by a second start, and of the start's own
// command-line file, which the first paint hands over.
inline constexpr DWORD kOpenPathDataCode = 0x315D1;
inline constexpr DWORD kStartupPathDataCode = 0x315D2;
inline constexpr UINT kAppTitleId = 57344;
inline constexpr UINT kTextViewTitleId = 57347;

// The start-up path: the raw command line when it names a file (259 characters at most),
// opened at the view's first paint; and the first-paint flag.
inline constexpr int kStartupPathUnits = 260;
extern WCHAR g_startupPath[kStartupPathUnits];
extern LONG g_firstPaint;
// 1 once the settings object and its default styles exist.
extern BYTE g_settingsReady;

class CKivApp : public CWinApp {
    DECLARE_DYNAMIC(CKivApp)

public:
    CKivApp();
    ~CKivApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    void OnFileNew();
    void OnFileOpen();
    // Opens a file by the type its extension gives; the document, or null.
    CKivDoc* OpenDocumentByType(LPCTSTR path);
    // Nothing for an empty path; else OpenDocumentByType. The document opened, or null.
    CKivDoc* OpenFromCommandLine(LPCTSTR path);
    // A file the user named (chosen in the open dialog, or handed over by a start): the file
    // the shown document came from gets message 21535 and stays as it is; any other opens.
    // The document opened, or null.
    CKivDoc* OpenChosenFile(LPCTSTR path);

    void EnableShellOpen();
    void RegisterFileTypes(KVDocTemplate* docTemplate);

    KVDocTemplate* m_pDocTemplate = nullptr;
    WORD m_atomApp = 0;
    WORD m_atomSystemTopic = 0;

    // Where a second start looks for the first and hands its command line over; tests replace
    // it. The default is the single-instance channel (app/SingleInstance.h).
    static inline BOOL (*s_handOver)(const CString& commandLine) = nullptr;

protected:
    DECLARE_MESSAGE_MAP()

private:
    // A text file opened as a new document; null (with the message to show) when it cannot be
    // read or the shown document's save prompt was cancelled.
    CKivDoc* ImportTextFile(LPCTSTR path, UINT& refusal);
};

CKivApp* GetKivApp();

// Deletes the compound-file scratch files a crashed run left in the folder: every file (not a
// folder) whose name holds no "." and contains "Docfile" (case-sensitive). Failures are ignored.
void DeleteStaleTempFiles(LPCTSTR folder);
// Registers the window classes of the dialogs' custom controls.
void RegisterControlClasses();
// Writes HKEY_CLASSES_ROOT\keyPath (valueName, or the default value for null) as text. TRUE
// when both the write and the close succeed.
BOOL SetRegistryString(LPCTSTR keyPath, LPCTSTR text, LPCTSTR valueName = nullptr);
// The module's file path, at most 260 characters.
void GetModulePath(HINSTANCE module, CString& path);
