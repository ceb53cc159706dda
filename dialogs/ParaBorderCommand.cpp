// The border command on text: the paragraph border dialog over the caret paragraph's border.
#include "dialogs/CDlgParaBorder.h"
#include "docmodel/KVCaret.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVViewPort.h"
#include "editing/ParaAttChanges.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"

// Runs the border dialog on a copy of the caret paragraph's attributes; on OK it applies only the
// border part of that copy, marks the document modified and returns 1. Cancel returns 0, and so,
// with a beep, does a missing text caret, document or readable border. The bytes read into block
// serve only as that test.
int KVKivOp::EditParaBorders()
{
    BYTE block[kParaBorderSize] = {};
    const bool text = m_caret && (m_caret->m_mode == caret_mode::kCaret || m_caret->m_mode == caret_mode::kBlock);
    if (!text || !m_document || !GetCaretParaBorder(block, nullptr)) {
        MessageBeep(0xFFFFFFFF);
        return 0;
    }
    KVParaAtt att = ParaAtts()->GetAttOrDefault(m_caret->m_line->m_paraAtt);
    CDlgParaBorder dialog(m_view);
    dialog.m_border = KVParaBorder::FromParaAtt(att);
    if (dialog.DoModal() != IDOK)
        return 0;
    dialog.m_border.ToParaAtt(att);
    ApplyParaBorder(reinterpret_cast<const BYTE*>(&att) + kParaBorderOffset);
    m_document->SetModifiedFlag(TRUE);
    return 1;
}
