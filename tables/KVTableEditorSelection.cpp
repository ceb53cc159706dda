// The highlight of a selected block of cells and the ways a block ends.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "objedit/KVCoordinateMapping.h"
#include "platform/gdi/CDC.h"
#include "tables/KVTableEditor.h"

namespace {
constexpr DWORD kInvert = 0x550009;  // DSTINVERT

int PageNumberOf(const KVPage* page) { return page ? page->m_pageNumber : 0; }

// Each selected cell frame on a visible page, in device pixels.
template <class Visit>
void ForEachVisibleCell(const KVTableEditor& editor, Visit visit)
{
    const KVKivOp* op = editor.GetViewContext();
    if (!op)
        return;
    for (INT_PTR i = 0; i < editor.m_selectedRows.GetSize(); ++i) {
        const auto* set = static_cast<const KVSelectionSet*>(editor.m_selectedRows[i]);
        for (KVSelectionNode* node = set ? set->GetHeadNode() : nullptr; node; node = set->GetNextNode(node)) {
            const KVFrame* frame = node->m_object;
            const KVPage* page = frame ? frame->m_pPage : nullptr;
            if (!page)
                continue;
            const int number = PageNumberOf(page);
            if (number < op->m_firstVisiblePage || number > op->m_lastVisiblePage)
                continue;
            RECT r = frame->m_rect;
            PageRectToDevice(*op, page, r);
            visit(r);
        }
    }
}
}  // namespace

void KVTableEditor::InvertCellSelection(CDC* dc, BOOL regionFlag)
{
    if (m_inversionGuard || m_selectionState != 1)
        return;
    if (regionFlag) {
        m_inversionGuard = 1;
        if (CKivDoc* doc = GetDocument())
            doc->InvalidateView();
        m_inversionGuard = 0;
        return;
    }
    if (!dc)
        return;
    m_inversionGuard = 1;
    ForEachVisibleCell(*this, [dc](const RECT& r) {
        dc->PatBlt(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, kInvert);
    });
    m_inversionGuard = 0;
}

void KVTableEditor::CancelCellSelection(CDC* dc)
{
    if (m_selectionState == 1)
        InvertCellSelection(dc, TRUE);
    SetSelectionState(0);
    ClearCellSelection();
}

void KVTableEditor::DropCellSelection()
{
    ClearCellSelection();
    SetSelectionState(0);
    ClearPendingFlag();
    if (CKivDoc* doc = GetDocument())
        doc->InvalidateView();
}

void KVTableEditor::EndCellMode(CDC* dc)
{
    if (m_currentTable && m_selectionState == 1) {
        ClearPendingFlag();
        CancelCellSelection(dc);
    }
    ForgetCurrentTable();
}
