#pragma once
// File names the editing engine hands out or takes apart: temporary names, extensions and the
// name part of a program path (folders separated by backslashes).
#include "platform/base/CString.h"
#include "platform/base/Types.h"

// A unique name in the temporary folder whose file part begins with the first three characters
// of prefix. The file is created, empty and exclusively (never through an existing file or link),
// and left for the caller to write over and delete. FALSE when there is no temporary folder or no
// file could be created (out is then emptied).
BOOL MakeTempFileName(CString& out, LPCTSTR prefix = u"kiv");

// Gives the file name of path the extension of extensionSource (its part after the last ".", the
// whole source when it has none); the file name's own extension, looked for after its last
// backslash only, is replaced, or appended when it has none. An empty new extension removes the
// extension and its ".". FALSE for an empty path.
BOOL ReplaceFileExtension(CString& path, LPCTSTR extensionSource);

// The part of path after its last backslash (the whole path when there is none or it is the
// first character), cut to size - 1 characters and terminated. FALSE when that part is empty.
BOOL GetFileNameFromPath(LPCTSTR path, LPTSTR buffer, int size);
