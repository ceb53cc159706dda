/*
 * Routes the document's questions to the user through function pointers in one process-wide table,
 * read at each call. A missing pointer gives a fallback answer, so callers need no test of their
 * own, except that BeginProgress may return null.
 */
#include "docmodel/KVDocPrompts.h"

#include "platform/ui/MessageBox.h"

KVDocPrompts& DocPrompts()
{
    static KVDocPrompts prompts;
    return prompts;
}

BOOL AskDocPassword(const CString& caption, const CString& prompt, int maxLength, CString& entry)
{
    auto ask = DocPrompts().askPassword;
    return ask ? ask(caption, prompt, maxLength, entry) : FALSE;
}

BOOL ChooseSaveFile(CWinApp* app, int mode, CString& path, int* formatCode, int* outFlag,
                    LPCTSTR title)
{
    if (auto choose = DocPrompts().chooseSaveFile)
        return choose(app, mode, path, formatCode, outFlag, title);
    // The out flag is set even without a dialog; path and format code stay as the caller passed
    // them.
    if (outFlag)
        *outFlag = mode == 2 ? 1 : 0;
    return FALSE;
}

int AskSaveChanges(const CString& question)
{
    if (auto ask = DocPrompts().askSaveChanges)
        return ask(question);
    return AfxMessageBox(question, MB_YESNOCANCEL);
}

std::unique_ptr<KVProgressPrompt> BeginProgress()
{
    auto begin = DocPrompts().beginProgress;
    return begin ? begin() : nullptr;
}
