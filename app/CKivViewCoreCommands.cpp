// Commands of the view core that belong to no family: the hanging indent that Shift+Tab gives,
// the last shape tool, the table items that do nothing, and the update rules of the core's
// own range 7000-7999.
#include "app/CKivView.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVParaAtt.h"
#include "editing/ParaAttChanges.h"

namespace {
bool ReadOnly(const CKivDoc* doc) { return !doc || (doc->m_flags & kivdoc_flags::kReadOnly); }

bool InCaretMode(const KVCaret* caret) { return caret && caret->m_mode == caret_mode::kCaret; }
}  // namespace

// The paragraph's following lines start under the caret while its first line stays where it is.
void CKivView::OnHangingIndent()
{
    CKivDoc* doc = GetDocument();
    KVKivOp* op = GetKivOp();
    KVCaret* caret = GetCaret();
    if (!op || ReadOnly(doc) || !InCaretMode(caret) || !caret->m_line || !caret->m_frame)
        return;
    LONG x = doc->GetCharX(caret->m_line, caret->m_offset);
    const BYTE kind = caret->m_frame->m_kind;
    if (kind == frame_kind::kTextFrame || kind == frame_kind::kCellText)
        x -= caret->m_frame->m_textMargins.left;
    KVParaAttChange change;
    change.mask = 0x7FFF;
    op->GetCurrentParaAttr(change, true);
    const LONG oldLeft = change.att.leftIndent;
    const LONG oldFirst = change.att.firstIndent;
    change.att.leftIndent = static_cast<SHORT>(x);
    change.att.firstIndent = static_cast<SHORT>(oldLeft + oldFirst - x);
    change.mask = para_mask::kFirstIndent | para_mask::kLeftIndent;
    op->ApplyParaAttr(&change, 0);
}

void CKivView::OnShapeTool() { SetDrawingTool(0); }

void CKivView::OnTableNoCommand(UINT /*id*/) {}

BOOL CKivView::UpdateCoreCommand(UINT id, CCmdUI* ui)
{
    CKivDoc* doc = GetDocument();
    const bool readOnly = ReadOnly(doc);
    if (id == 4522) {
        if (readOnly)
            ui->Enable(FALSE);
        return TRUE;
    }
    if (id < 7000 || id > 7999)
        return FALSE;
    auto between = [id](UINT a, UINT b) { return id >= a && id <= b; };
    if (id == 7009 || id == 7129 || between(7001, 7008) || between(7011, 7014) || between(7101, 7104) ||
        between(7109, 7119) || between(7124, 7128)) {
        ui->Enable(TRUE);
    } else if (id == 7100 || id == 7120 || id == 7121) {
        ui->Enable(!readOnly && InCaretMode(GetCaret()));
    } else if (id == 7122 || id == 7123) {
        ui->Enable(!readOnly);
    } else if (id == 7130) {
        KVCaret* caret = GetCaret();
        KVFrame* frame = caret ? caret->m_frame : nullptr;
        ui->Enable(!readOnly && frame && frame->m_kind == frame_kind::kCellText);
    } else {
        ui->Enable(FALSE);
    }
    return TRUE;
}
