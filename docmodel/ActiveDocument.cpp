/*
 * Finds the active document by asking the main frame first, and falls back on a pointer set by
 * hand only while no frame window exists; the path lookup builds on that answer.
 */
#include "docmodel/ActiveDocument.h"

#include "docmodel/CKivDoc.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinApp.h"

namespace {
CKivDoc* g_namedDocument = nullptr;

CFrameWnd* MainFrame() { return dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); }
}  // namespace

CKivDoc* GetActiveKivDoc()
{
    // Once the frame has a window its answer is final: no active document, or one of another
    // class, gives null and g_namedDocument is not consulted.
    if (CFrameWnd* frame = MainFrame(); frame && frame->m_hWnd)
        return dynamic_cast<CKivDoc*>(frame->GetActiveDocument());
    return g_namedDocument;
}

void SetActiveKivDoc(CKivDoc* document) { g_namedDocument = document; }

CKivDoc* FindActiveDocByPath(LPCTSTR path, BOOL activate)
{
    CKivDoc* document = GetActiveKivDoc();
    if (!document || !path)
        return nullptr;
    const CString& name =
        document->GetPathName().IsEmpty() ? document->GetTitle() : document->GetPathName();
    if (name.CompareNoCase(path) != 0)
        return nullptr;
    if (activate)
        if (CFrameWnd* frame = MainFrame(); frame && frame->m_hWnd)
            frame->SetForegroundWindow();
    return document;
}
