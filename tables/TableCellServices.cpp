/*
 * Serves text editing and repainting for tables cut into parts. One routine pulls text up into an
 * emptied piece of a cut cell, and another finds a table anchored among a line's nodes. The places
 * where title rows show again are computed from the offsets between part frames, and the repaint
 * routine turns those places into device rectangles to invalidate.
 */
#include "tables/TableCellServices.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/LineNodes.h"
#include "docmodel/TextFlow.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableParts.h"

namespace {
constexpr int kRepaintMargin = 16;  // device pixels around a repainted cell

// The number of rows before the cell's row in its own part, so 0 for the first row; a cell without
// a row gives 0 too.
int RowIndexInPart(const CTableCell* cell)
{
    int index = 0;
    for (const CTableRow* row = cell->m_pRow; row && row->m_pPrev; row = row->m_pPrev)
        ++index;
    return index;
}
}  // namespace

KVLine* CollapseEmptyCellLines(KVLine* line)
{
    KVLineList* list = line ? line->m_pOwner : nullptr;
    const KVFrame* frame = list ? list->m_pOwnerFrame : nullptr;
    if (!frame || frame->m_kind != frame_kind::kCellText || !frame->m_pCell || !frame->m_pCell->IsSplitPiece() ||
        line->GetNodeCount() > 0 || list->GetHead() != line || !list->GetTail() || list->GetTail()->GetNodeCount() > 0)
        return nullptr;
    // The text is looked for before anything is removed, so a flow with no text after the line is
    // left untouched.
    KVLine* text = line;
    while (text && text->GetNodeCount() == 0)
        text = GetNextLineInFlow(text);
    if (!text)
        return nullptr;
    // The empty lines between go (the caret and the insertion place step off them); the line
    // with text comes up to the head of this piece.
    CKivDoc* doc = GetLineDocument(line);
    KVCaret* caret = doc ? doc->GetCaret() : nullptr;
    if (!caret)
        return nullptr;
    for (KVLine* l = line; l && l != text;) {
        // The next line is fetched first, because l is removed from the flow in this step.
        KVLine* next = GetNextLineInFlow(l);
        RemoveEmptyLine(l, caret, FALSE);
        l = next;
    }
    // Text from a later piece must leave its old list before it is linked here. Text that stood in
    // this piece, between its empty head and tail, needs no move once the lines before it are
    // gone.
    if (text->m_pOwner != list) {
        if (text->m_pOwner)
            text->m_pOwner->Unlink(text);
        list->AddHead(text);
    }
    text->MarkForLayout();
    return text;
}

KVFrame* FindTableAnchorInRange(KVLine* line, int first, int last, int* found)
{
    // Set ahead of the checks, so each null return leaves -1 here.
    if (found)
        *found = -1;
    if (!line || !line->NeedsLayout())
        return nullptr;
    // Both ends are clamped: on a line of 5 nodes, first -1 and last 9 search 0 to 4. An empty
    // line gives end -1 and the loop does not run.
    const int end = last < 0 || last >= line->GetNodeCount() ? line->GetNodeCount() - 1 : last;
    for (int i = first < 0 ? 0 : first; i <= end; ++i) {
        const KVCharNode* node = line->GetNode(i);
        if (!node->IsObjectAnchor())
            continue;
        KVFrame* frame = FrameOfAnchor(line, node->value);
        if (frame && frame->m_kind == frame_kind::kTable) {
            if (found)
                *found = i;
            return frame;
        }
    }
    return nullptr;
}

std::vector<std::pair<KVPage*, RECT>> GetTitleCellRepeats(CKivDoc* doc, const CTableCell* cell)
{
    std::vector<std::pair<KVPage*, RECT>> places;
    const CTable* table = cell ? cell->GetTable() : nullptr;
    KVFrame* first = table ? table->m_pOwnerFrame : nullptr;
    if (!doc || !first || !cell->m_pFrame || GetPrevTablePart(doc, first) || RowIndexInPart(cell) >= table->m_titleRowCount)
        return places;
    const RECT own = cell->m_pFrame->m_rect;
    int guard = 0;
    for (KVFrame* part = GetNextTablePart(doc, first); part && guard < 100000; part = GetNextTablePart(doc, part), ++guard) {
        const CTable* later = GetFrameTable(part);
        const CTableCell* top = later ? later->GetFirstCell() : nullptr;
        // Only a part whose frame begins above its first cell shows the title rows.
        if (!top || part->m_rect.top >= top->GetTop() || !part->m_pPage)
            continue;
        RECT r = own;
        // The cell keeps its distance from the frame's corner: with the first part's top at 1000,
        // the cell's at 1200 and a later part's at 500, the repeat begins at 700.
        OffsetRect(&r, part->m_rect.left - first->m_rect.left, part->m_rect.top - first->m_rect.top);
        places.push_back({part->m_pPage, r});
    }
    return places;
}

// Invalidates the repeats of a title cell in later parts; the cell's own place is not among them.
void CKivDoc::InvalidateTableOfCell(const CTableCell* cell)
{
    KVViewPort* view = GetActiveKivView();
    KVKivOp* op = view ? view->GetKivOp() : nullptr;
    if (!op)
        return;
    for (auto [page, r] : GetTitleCellRepeats(this, cell)) {
        PageRectToDevice(*op, page, r);
        // The margin is in device pixels, so it is added after the conversion from page units.
        InflateRect(&r, kRepaintMargin, kRepaintMargin);
        view->InvalidateDocRect(&r, FALSE);
    }
}
