/*
 * Holds one process-wide pointer to the active document, which is borrowed, never deleted here,
 * and null until set.
 */
#include "editing/ActiveDocument.h"

#include "docmodel/CKivDoc.h"

namespace {
CKivDoc* g_activeDocument = nullptr;
}  // namespace

CKivDoc* GetActiveKivDoc() { return g_activeDocument; }

void SetActiveKivDoc(CKivDoc* document) { g_activeDocument = document; }

CKivDoc* FindActiveDocByPath(LPCTSTR path, BOOL activate)
{
    (void)activate;
    CKivDoc* document = GetActiveKivDoc();
    if (!document || !path)
        return nullptr;
    // The title stands in only for an empty path; a document with a path is not found by title.
    const CString& name =
        document->GetPathName().IsEmpty() ? document->GetTitle() : document->GetPathName();
    return name.CompareNoCase(path) == 0 ? document : nullptr;
}
