// The highlight of a selected block of cells and the ways a block ends.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVViewPort.h"
#include "platform/base/Geometry.h"
#include "platform/gdi/CDC.h"
#include "docmodel/KVTableEditor.h"
#include "tables/CTableCell.h"

namespace {
constexpr DWORD kInvert = 0x550009;  // DSTINVERT
// Added in twips to all four sides of a cell frame before the conversion to pixels: a cell from
// 1000 to 3000 is redrawn from 760 to 3240.
constexpr LONG kSelectionRedrawMargin = 240;

int PageNumberOf(const KVPage* page) { return page ? page->m_pageNumber : 0; }

// Each cell frame of the rows on a visible page, grown by margin twips, in device pixels.
template <class Visit>
void ForEachVisibleCell(const KVTableEditor& editor, const CPtrArray& rows, LONG margin, Visit visit)
{
    const KVKivOp* op = editor.GetViewContext();
    if (!op)
        return;
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
        const auto* set = static_cast<const KVSelectionSet*>(rows[i]);
        for (KVSelectionNode* node = set ? set->GetHeadNode() : nullptr; node; node = set->GetNextNode(node)) {
            const KVFrame* frame = node->m_object;
            const KVPage* page = frame ? frame->m_pPage : nullptr;
            if (!page)
                continue;
            const int number = PageNumberOf(page);
            if (number < op->m_firstVisiblePage || number > op->m_lastVisiblePage)
                continue;
            RECT r = {frame->m_rect.left - margin, frame->m_rect.top - margin, frame->m_rect.right + margin,
                      frame->m_rect.bottom + margin};
            PageRectToDevice(*op, page, r);
            visit(r);
        }
    }
}
}  // namespace

// There are two ways to show the block. With regionFlag the document is asked to repaint;
// otherwise the pixels on dc are flipped in place, so a second call over the same pixels restores
// them. m_inversionGuard makes a call nested inside either way return at once.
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
    ForEachVisibleCell(*this, m_selectedRows, 0, [dc](const RECT& r) {
        // The added 1 takes in the right and bottom edges: left 10 and right 20 give a width of 11
        // pixels.
        dc->PatBlt(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, kInvert);
    });
    m_inversionGuard = 0;
}

// The repaint is asked for while the state is still 1, since InvertCellSelection does nothing in
// any other state. dc is not drawn on, as TRUE selects the repaint.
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

// Gives an empty rectangle at 0,0 when no cell of the rows lies on a visible page;
// InvalidateSelection relies on that to skip the redraw.
void KVTableEditor::GetSelectionBounds(RECT* out, const CPtrArray& rows, LONG margin) const
{
    if (!out)
        return;
    CRect bounds(0, 0, 0, 0);
    ForEachVisibleCell(*this, rows, margin, [&bounds](const RECT& r) { bounds |= r; });
    *out = bounds;
}

void KVTableEditor::InvalidateSelection()
{
    RECT r{};
    GetSelectionBounds(&r, m_selectedRows, kSelectionRedrawMargin);
    if (KVKivOp* op = GetViewContext(); op && r.right > r.left && r.bottom > r.top)
        if (op->m_view)
            op->m_view->InvalidateDocRect(&r, FALSE);
}

// Redirects what the editor holds of gone to into: the four held cells, the relayout list and the
// selected frames. gone must still be readable, as its frame is looked up here. With into null the
// held cells become null and the list entries are dropped.
void KVTableEditor::TakeOverJoinedPiece(const CTableCell* gone, CTableCell* into)
{
    if (!gone)
        return;
    for (KVCellRef* held : {&m_anchorCell, &m_cursorCell, &m_dragCell, &m_dragStartCell})
        if (*held == gone)
            *held = into;
    bool intoListed = false;
    for (INT_PTR i = 0; i < m_relayoutCells.GetSize(); ++i)
        intoListed = intoListed || m_relayoutCells[i] == into;
    // Walked from the end so that RemoveAt shifts only entries already seen. This step adds into
    // once at most: {A, gone, gone} becomes {A, into}.
    for (INT_PTR i = m_relayoutCells.GetSize(); i-- > 0;) {
        if (m_relayoutCells[i] != gone)
            continue;
        if (into && !intoListed) {
            m_relayoutCells[i] = into;
            intoListed = true;
        } else {
            m_relayoutCells.RemoveAt(i);
        }
    }
    KVFrame* goneFrame = gone->m_pFrame;
    KVFrame* intoFrame = into ? into->m_pFrame : nullptr;
    if (!goneFrame)
        return;
    // A frame listed twice would be flipped twice by InvertCellSelection and look unselected,
    // hence the search for intoFrame before any node is changed.
    bool intoSelected = false;
    for (INT_PTR i = 0; i < m_selectedRows.GetSize() && intoFrame; ++i)
        intoSelected = intoSelected || static_cast<KVSelectionSet*>(m_selectedRows[i])->FindNode(intoFrame);
    for (INT_PTR i = m_selectedRows.GetSize(); i-- > 0;) {
        auto* set = static_cast<KVSelectionSet*>(m_selectedRows[i]);
        KVSelectionNode* node = set->FindNode(goneFrame);
        if (!node)
            continue;
        if (intoFrame && !intoSelected) {
            // The selected piece's text now lies in the piece it joined: that piece is selected.
            node->m_object = intoFrame;
            intoSelected = true;
            continue;
        }
        set->RemoveNode(node);
        // The array holds plain pointers, so an emptied row is deleted here before its slot goes.
        if (set->IsEmpty()) {
            delete set;
            m_selectedRows.RemoveAt(i);
        }
    }
}
