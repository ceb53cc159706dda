#pragma once
// Files an HWP document links to by name (pictures kept outside the document). A document is
// outside input: it may name any file of the disk, and what it names is taken into the document
// that is saved or sent on. So a linked file is read only from the document's own folder or a
// folder below it.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

// The folder that holds the file at path (empty when the path has none).
CString DocumentFolderOf(LPCTSTR path);
// The full path of the regular file that a document in documentFolder names, or empty: the
// name must be relative (no root, drive or network share), hold no ".." part, and lead,
// through any symbolic links, to a file inside documentFolder. Both "\" and "/" separate its
// parts. Without a document folder nothing is found.
CString ResolveLinkedFile(const CString& name, const CString& documentFolder);
