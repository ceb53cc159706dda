#include "app/RunFileDialog.h"

#include <string>

namespace {
SaveFileChooser& Chooser()
{
    static SaveFileChooser chooser;
    return chooser;
}

// The proposal's file name (after its last separator, '\\' or '/'), without its extension (a "."
// in a folder name is not an extension).
CString ProposedFileName(const CString& path)
{
    const std::u16string text(static_cast<LPCTSTR>(path));
    const size_t slash = text.find_last_of(u"\\/");
    std::u16string name = slash == std::u16string::npos ? text : text.substr(slash + 1);
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos)
        name.erase(dot);
    return CString(std::move(name));
}
}  // namespace

void SetSaveFileChooser(SaveFileChooser chooser) { Chooser() = std::move(chooser); }

BOOL RunFileDialog(CWinApp* app, int mode, CString& path, int* formatCode, int* outFlag,
                   LPCTSTR title)
{
    (void)app;
    (void)title;
    if (outFlag)
        *outFlag = mode == 2 ? 1 : 0;
    if (!Chooser())
        return FALSE;
    CString chosen;
    int code = formatCode ? *formatCode : 0;
    if (!Chooser()(ProposedFileName(path), chosen, code))
        return FALSE;
    path = chosen;
    if (formatCode)
        *formatCode = code;
    return TRUE;
}
