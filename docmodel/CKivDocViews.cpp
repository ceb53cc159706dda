// The document's views as the model sees them: the view that shows it, and the selections of
// views that name the document's frames.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVViewPort.h"

KVViewPort* CKivDoc::GetActiveKivView() const
{
    // The context's view pointer is trusted only while that view is still among the document's
    // views: a view that went is no longer listed, and only listed views are looked at.
    const KVViewPort* bound = m_kivOp ? m_kivOp->m_view : nullptr;
    KVViewPort* first = nullptr;
    for (CView* view : m_viewList) {
        auto* kivView = dynamic_cast<KVViewPort*>(view);
        if (kivView && kivView == bound)
            return kivView;
        if (kivView && !first)
            first = kivView;
    }
    return first;
}

void CKivDoc::EmptySelections()
{
    // Only the sets a context owns are touched: a context may also borrow another's set, which
    // need not live as long as the borrower.
    if (m_kivOp)
        m_kivOp->EmptyOwnedSelections();
    for (CView* view : m_viewList)
        if (auto* kivView = dynamic_cast<KVViewPort*>(view); kivView && kivView->GetKivOp())
            kivView->GetKivOp()->EmptyOwnedSelections();
}
