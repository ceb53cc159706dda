#pragma once
// The save dialog as the document's save routine calls it.
#include <functional>

#include "docmodel/KVDocPrompts.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CWinApp;

// Runs the save dialog for a proposed path; TRUE when the user confirmed, with the chosen path
// in path and its format code (the document type codes) in formatCode; FALSE on Cancel, path
// unchanged. The out flag becomes 1 for mode 2, else 0. The application and the title are not
// used by the dialog. Without the program's main window nothing is asked and the answer is
// Cancel.
BOOL RunFileDialog(CWinApp* app, int mode, CString& path, int* formatCode, int* outFlag,
                   LPCTSTR title);

// The proposal's file name as the dialog offers it: after its last separator ('\\' or '/'),
// without its extension (a "." in a folder name is not an extension).
CString ProposedFileName(const CString& path);

// A chooser installed here answers in place of the dialog window (tests that save through the
// document's routine without driving a dialog): it gets the proposed file name and answers
// TRUE with a path and format code, or FALSE for Cancel. Null gives the dialog back.
using SaveFileChooser =
    std::function<BOOL(const CString& proposedName, CString& path, int& formatCode)>;
void SetSaveFileChooser(SaveFileChooser chooser);
