// The view's find and replace command: it makes the program's find state on first use and
// opens or closes the find and replace dialog.
#include <QInputDialog>
#include <QLineEdit>

#include "app/CKivView.h"
#include "app/KVSystemEnv.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVKivOp.h"
#include "editing/KVCaret.h"
#include "editing/KVFindReplace.h"
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/WaitCursor.h"

namespace {
KVFindReplace* Finder()
{
    return dynamic_cast<KVFindReplace*>(g_systemEnv.m_findReplace.get());
}

// provisional: the modeless find and replace dialog comes with the dialogs; until it installs
// its runner, a chooser asks for the text to find and searches once.
BOOL ChooseAndFind(KVFindReplace& finder, KVKivOp*, CKivView*)
{
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, QString::fromUtf8("찾기/바꾸기"), QString::fromUtf8("찾을 문자열"),
                                               QLineEdit::Normal, QString::fromStdU16String(finder.m_searchText.Str()), &ok);
    if (!ok || text.isEmpty())
        return FALSE;
    return FindDialogFind(finder, text.toStdU16String().c_str()) ? TRUE : FALSE;
}
}  // namespace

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
    if (!FindReplaceDialogRunner())
        FindReplaceDialogRunner() = ChooseAndFind;
    finder->RunDialog(op, this);
}

void CKivView::OnUpdateFindReplace(CCmdUI* ui)
{
    ui->Enable(GetDocument() != nullptr);
    KVFindReplace* finder = Finder();
    ui->SetCheck(finder && finder->IsDialogOpen() ? 1 : 0);
}
