#pragma once
// The save dialog as the document's save routine calls it.
#include <functional>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CWinApp;

inline constexpr int kFileDialogSave = 8;

// Runs the save dialog for a proposed path; TRUE when the user confirmed, with the chosen path
// in path and its format code (the document type codes) in formatCode; FALSE on Cancel, path
// unchanged. The out flag becomes 1 for mode 2, else 0. The application and the title are not
// used by the dialog.
BOOL RunFileDialog(CWinApp* app, int mode, CString& path, int* formatCode, int* outFlag,
                   LPCTSTR title);

// provisional: the dialog window (name field, folder and type choice, its checks of the name)
// comes with the dialogs. Until then the name is asked of the chooser installed here: it gets
// the proposed file name (the proposal's file name without its extension) and
// answers TRUE with a path and format code, or FALSE for Cancel. Without a chooser every save
// dialog is cancelled, so that nothing is ever written to a name the user did not confirm.
using SaveFileChooser =
    std::function<BOOL(const CString& proposedName, CString& path, int& formatCode)>;
void SetSaveFileChooser(SaveFileChooser chooser);
