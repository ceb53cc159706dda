// The case conversions of the edit menu (4104-4108).
#include "app/CKivView.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVTextRange.h"
#include "platform/ui/CCmdTarget.h"

void CKivView::OnChangeCase(UINT id)
{
    CKivDoc* doc = GetDocument();
    KVCaret* caret = GetCaret();
    if (!doc || !caret || (doc->m_flags & kivdoc_flags::kReadOnly))
        return;
    KVTextRange range;
    // The codes change in place, so the document is changed even without an undo step.
    if (range.ChangeCase(caret, id))
        doc->SetModifiedFlag(TRUE);
}

void CKivView::OnUpdateChangeCase(CCmdUI* ui)
{
    const CKivDoc* doc = GetDocument();
    const KVCaret* caret = GetCaret();
    ui->Enable(doc && !(doc->m_flags & kivdoc_flags::kReadOnly) && caret &&
               (caret->m_mode == caret_mode::kCaret || caret->m_mode == caret_mode::kBlock));
}
