#include "app/RunFileDialog.h"

#include <string>

#include "app/FileSaveDialog.h"
#include "docmodel/CKivDoc.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/MessageBox.h"

namespace {
SaveFileChooser& Chooser()
{
    static SaveFileChooser chooser;
    return chooser;
}
}  // namespace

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

void SetSaveFileChooser(SaveFileChooser chooser) { Chooser() = std::move(chooser); }

BOOL RunFileDialog(CWinApp* app, int mode, CString& path, int* formatCode, int* outFlag,
                   LPCTSTR title)
{
    (void)app;
    (void)title;
    if (outFlag)
        *outFlag = mode == 2 ? 1 : 0;
    if (Chooser()) {
        CString chosen;
        int code = formatCode ? *formatCode : 0;
        if (!Chooser()(ProposedFileName(path), chosen, code))
            return FALSE;
        path = chosen;
        if (formatCode)
            *formatCode = code;
        return TRUE;
    }
    // Without the program's window there is nobody to ask (the document class used alone): the
    // save is cancelled rather than written to a name nobody confirmed.
    if (!AfxGetMainWnd())
        return FALSE;
    CFileSaveDlg dialog(AfxGetMainWnd());
    dialog.m_fileName = ProposedFileName(path);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    path = dialog.GetPath();
    // The dialog offers the own document format only.
    if (formatCode)
        *formatCode = kivdoc_formats::kDocument;
    return TRUE;
}
