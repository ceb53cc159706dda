// The selection drawn over every repaint of the view: the text block, then the selected cells
// or the marks of the selected objects.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "layout/KVSelectionMarks.h"
#include "docmodel/KVTableEditor.h"

namespace {
constexpr int kDrawMarks = 1;
}  // namespace

void KVKivOp::PaintSelection(CDC* dc)
{
    KVCaret* caret = m_caret;
    if (!caret || !m_selection)
        return;
    if (caret->m_mode == caret_mode::kBlock && caret->m_anchorLine && caret->m_line)
        UpdateBlockHighlight(dc, caret->m_anchorLine, caret->m_line, caret->m_anchorOffset, caret->m_offset);
    KVTableEditor* tables = m_document ? &m_document->m_tableEditor : nullptr;
    if (tables && tables->GetCurrentTable() && tables->m_selectionState == 1)
        tables->InvertCellSelection(dc, FALSE);
    else if (!m_selection->IsEmpty())
        DrawSelectionMarks(*this, dc, kDrawMarks);
}
