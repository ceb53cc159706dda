// The view's table items: when each table command (4400-4498) may run, from the table editor's
// and the caret's state, and the cell selection commands 4485-4498.
#include "app/CKivView.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "platform/ui/Keyboard.h"
#include "tables/CTableCell.h"
#include "docmodel/KVTableEditor.h"
#include "tables/TableCommandRules.h"

namespace {
constexpr SHORT kSelectTool = 0;

void Apply(CCmdUI* ui, const KVCommandUpdate& update)
{
    if (update.leave)
        return;
    ui->Enable(update.enable ? TRUE : FALSE);
    if (update.check >= 0)
        ui->SetCheck(update.check);
}

// The keys of 4489-4496: Left, Right, Up, Down, Home, End, Page Up, Page Down.
UINT CellSelectKey(UINT id)
{
    static constexpr UINT kKeys[] = {37, 39, 38, 40, 36, 35, 33, 34};
    return id >= 4489 && id <= 4496 ? kKeys[id - 4489] : 0;
}

bool CaretShowsText(const KVCaret* caret)
{
    return caret && (caret->m_mode == caret_mode::kCaret || caret->m_mode == caret_mode::kBlock);
}
}  // namespace

void CKivView::OnUpdateTableCmds(CCmdUI* ui)
{
    // The items stay as they are while a key is passed on or a pointer operation runs.
    const BOOL busy = g_keyInputRunning || g_pointerOperation;
    Apply(ui, GetTableCommandUpdate(GetDocument(), GetKivOp(), ui->m_nID, busy));
}

void CKivView::OnUpdateTableExport(CCmdUI* ui)
{
    Apply(ui, GetTableExportUpdate(GetDocument(), GetKivOp()));
}

void CKivView::OnCellSelectRange(UINT id)
{
    KVKivOp* op = GetKivOp();
    KVTableEditor* editor = GetViewTableEditor();
    if (!op || !editor)
        return;
    KVCaret* caret = GetCaret();
    const UINT key = CellSelectKey(id);
    if (!editor->GetCurrentTable()) {
        if (key && CaretShowsText(caret))
            caret->MoveByKey(key);
        return;
    }
    switch (id) {
    case kIdEndCellSelection:
        editor->EndCellSelection(nullptr);
        return;
    case kIdSelectCellQuiet:
    case kIdSelectCurrentCell:
        if (op->m_tool == kSelectTool)
            return;
        if (CTableCell* cell = editor->GetCaretCellAnyMode()) {
            editor->SelectCurrentCell(cell);
        } else if (id == kIdSelectCurrentCell && editor->m_selectionState == 1) {
            editor->SelectCurrentCell(nullptr);
            editor->m_pendingExtension = 1;
        }
        return;
    case kIdSelectWholeTable:
        if (editor->m_selectionState == 1 || editor->GetCaretCellAnyMode())
            editor->SelectWholeTable();
        return;
    default:
        break;
    }
    if (!key)
        return;
    // The arrows move a shown caret (extending its text block); otherwise they, and the paging
    // keys always, grow the cell block. A caret in text outside any cell, with the table left
    // current from before, extends its block with the paging keys too.
    const bool inCells = editor->m_selectionState == 1 || editor->GetCaretCellAnyMode();
    if (CaretShowsText(caret) && (id <= 4492 || !inCells))
        caret->MoveByKey(key);
    else
        editor->ExtendCellSelection(key);
}
