#pragma once
// The user's documents folder, where the program's own save and open dialogs keep documents,
// and the test of a name typed for a file in it.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

// The folder in the program's path form, ending with a separator: $XDG_DOCUMENTS_DIR when it is
// an absolute path, else the desktop's documents folder (the user-dirs file), else ~/Documents.
CString GetUserDocumentsFolder();

// Makes the folder when it is not there yet; TRUE when it exists afterwards.
BOOL EnsureUserDocumentsFolder();

// TRUE when the name can only name a file directly in the folder: not empty, not "." or "..",
// no separator ('\\' or '/') and no control character.
BOOL IsPlainFileName(const CString& name);

// TRUE when the path names a symbolic link (which could lead a save out of the folder).
BOOL IsSymbolicLink(const CString& path);
