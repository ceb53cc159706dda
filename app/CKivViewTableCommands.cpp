// The view's table commands: each passes the command to the document's table editor. The
// questions some commands ask are answered by the table dialogs.
#include "app/CKivView.h"

#include "dialogs/TableDialogs.h"
#include "docmodel/KVKivOp.h"
#include "platform/ui/MessageBox.h"
#include "tables/KVCellDiagonalInfo.h"
#include "tables/KVTableEditor.h"
#include "tables/TableCommandChoosers.h"

namespace {
// "셀 삭제" without a block of whole rows or columns: the insert/delete dialog in delete mode.
int AskDeletion(KVTableEditor* editor)
{
    CDlgCellInsertDelete dialog;
    dialog.m_nMode = CDlgCellInsertDelete::kDelete;
    dialog.m_pTableEditor = editor;
    if (dialog.DoModal() != IDOK)
        return 0;
    return CDlgCellInsertDelete::s_nDirection == CDlgCellInsertDelete::kColumns ? 3 : 2;
}

// The dialogs answer unless something (a test) has installed its own answers.
void InstallTableDialogs()
{
    if (!TableCommandChoosers().chooseDeletion)
        TableCommandChoosers().chooseDeletion = AskDeletion;
}
}  // namespace

KVTableEditor* CKivView::GetViewTableEditor()
{
    InstallTableDialogs();
    return m_kivOp ? GetTableEditor(m_kivOp.get()) : nullptr;
}

void CKivView::OnDeleteCells()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->OnDeleteCells(-1);
}

void CKivView::OnMergeCells()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->OnMergeCells();
}

void CKivView::OnDiagonalNone()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->SetDiagonals(diagonal_kind::kNone);
}

void CKivView::OnDiagonalBackward()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->SetDiagonals(diagonal_kind::kReverse);
}

void CKivView::OnDiagonalForward()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->SetDiagonals(diagonal_kind::kForward);
}

void CKivView::OnDiagonalBoth()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->SetDiagonals(diagonal_kind::kBoth);
}

void CKivView::OnFixAllSizes()
{
    if (KVTableEditor* editor = GetViewTableEditor())
        editor->OnFixAllSizes();
}
