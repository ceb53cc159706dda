#pragma once
// What the document asks of the user while it opens, saves or closes: the password of a
// protected file, the file a save goes to, whether changes are to be saved, and the progress of
// a long load. The program's shell installs them at start-up; each may be missing, and then the
// answer is the one a document used without a screen needs.
#include <memory>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CWinApp;

// The save dialog's mode for a save under a new name.
inline constexpr int kFileDialogSave = 8;

// The box that shows how far a long load has gone; it goes away when it is destroyed.
class KVProgressPrompt {
public:
    virtual ~KVProgressPrompt() = default;
    // The text over the bar and the bar's position (0-100), shown at once.
    virtual void SetProgress(const CString& text, int position) = 0;
};

struct KVDocPrompts {
    // TRUE with what was typed (at most maxLength characters) on OK. Missing: Cancel.
    BOOL (*askPassword)(const CString& caption, const CString& prompt, int maxLength,
                        CString& entry) = nullptr;
    // The save dialog for a proposed path: TRUE with the chosen path and its format code, FALSE
    // on Cancel with the path unchanged; the out flag becomes 1 for mode 2, else 0. Missing:
    // Cancel (nothing is written to a name nobody confirmed).
    BOOL (*chooseSaveFile)(CWinApp* app, int mode, CString& path, int* formatCode, int* outFlag,
                           LPCTSTR title) = nullptr;
    // IDYES, IDNO or IDCANCEL. Missing: the question in a message box with those three buttons.
    int (*askSaveChanges)(const CString& question) = nullptr;
    // A progress box, shown. Missing: no box.
    std::unique_ptr<KVProgressPrompt> (*beginProgress)() = nullptr;
};

// The process-wide prompts; the shell fills them in at start-up.
KVDocPrompts& DocPrompts();

// The prompts as the document calls them, each with the answer for a missing one.
BOOL AskDocPassword(const CString& caption, const CString& prompt, int maxLength, CString& entry);
BOOL ChooseSaveFile(CWinApp* app, int mode, CString& path, int* formatCode, int* outFlag,
                    LPCTSTR title);
int AskSaveChanges(const CString& question);
std::unique_ptr<KVProgressPrompt> BeginProgress();
