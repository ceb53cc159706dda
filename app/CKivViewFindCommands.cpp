// The view's find commands: find and replace makes the program's find state on first use and
// opens or closes its dialog; find item opens its dialog once and later brings it to the front.
#include "app/CKivView.h"
#include "dialogs/FindItemDialog.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSystemEnv.h"
#include "editing/KVFindReplace.h"
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/WaitCursor.h"

namespace {
KVFindReplace* Finder()
{
    return dynamic_cast<KVFindReplace*>(g_systemEnv.m_findReplace.get());
}
}  // namespace

void CKivView::HandFindContext(const KVKivOp* from, KVKivOp* to)
{
    if (KVFindReplace* finder = Finder(); finder && from && finder->m_context == from)
        finder->m_context = to;
}

void CKivView::OnFindReplace()
{
    CKivDoc* doc = GetDocument();
    KVKivOp* op = GetKivOp();
    if (!doc || !op)
        return;
    if (!Finder()) {
        CWaitCursor wait;
        g_systemEnv.m_findReplace = std::make_unique<KVFindReplace>(op);
    }
    KVFindReplace* finder = Finder();
    finder->m_context = op;
    KVCaret* caret = GetCaret();
    if (caret && caret->m_line) {
        if (caret->m_mode == caret_mode::kBlock)
            finder->SetSearchText(nullptr);
        else
            caret->SnapToLineStart();
    }
    finder->InitRange(caret && caret->m_line ? caret : nullptr);
    finder->RunDialog(op, this);
}

void CKivView::OnUpdateFindReplace(CCmdUI* ui)
{
    ui->Enable(GetDocument() != nullptr);
    KVFindReplace* finder = Finder();
    ui->SetCheck(finder && finder->IsDialogOpen() ? 1 : 0);
}

void CKivView::OnFindItem()
{
    if (GetDocument() && GetKivOp())
        OpenFindItemDialog(GetKivOp(), this);
}
