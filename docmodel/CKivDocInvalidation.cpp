// Asking the document's view to repaint: the whole view, without erasing. The view is reached
// through its port, so the model, layout, tables and undo can ask without knowing the shell.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVViewPort.h"

void CKivDoc::InvalidateView()
{
    if (m_redrawLocked || !m_kivOp)
        return;
    if (m_kivOp->m_view)
        m_kivOp->m_view->InvalidateDocRect(nullptr, FALSE);
}

void CKivDoc::InvalidateFrame(KVFrame* frame)
{
    if (!frame || !frame->m_pPage)
        return;
    InvalidateView();
}

void CKivDoc::InvalidateSelectionSet(KVSelectionSet* selection)
{
    if (!selection || selection->IsEmpty())
        return;
    KVFrame* first = selection->GetHeadObject();
    if (!first || !first->m_pPage)
        return;
    InvalidateView();
}
