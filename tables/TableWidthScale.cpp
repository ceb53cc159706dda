// A table that grew past the text of the frame holding it brought back to a given width: the
// cell edges keep their relative places, the objects anchored in the cells move with them.
#include <cstdint>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVFrameMove.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"

namespace {
// The width of the text of the frame holding a table's anchor; 0 when it is not found.
LONG HolderTextWidth(CKivDoc* doc, KVFrame* tableFrame)
{
    if (!TableLocateSplitFrameAnchor(doc, tableFrame) || !tableFrame->m_pAnchorLine || !tableFrame->m_pAnchorLine->m_pOwner)
        return 0;
    const KVFrame* holder = tableFrame->m_pAnchorLine->m_pOwner->m_pOwnerFrame;
    if (!holder)
        return 0;
    const int64_t width = int64_t{holder->m_rect.right} - holder->m_rect.left - holder->m_textMargins.left - holder->m_textMargins.right;
    return width > 0 && width <= INT32_MAX ? static_cast<LONG>(width) : 0;
}

// x moved from a table of the old width to one of the new, both starting at left; rounded half
// up. The old right edge goes to the new right edge.
LONG ScaledEdge(LONG x, LONG left, LONG oldWidth, LONG newWidth)
{
    const int64_t from = int64_t{x} - left;
    if (from == oldWidth)
        return left + newWidth;
    const int64_t num = 2 * from * newWidth + oldWidth;
    const int64_t den = 2 * int64_t{oldWidth};
    const int64_t q = num >= 0 ? num / den : -((-num + den - 1) / den);
    return static_cast<LONG>(left + q);
}
}  // namespace

int KVTableEditor::ScaleTableWidth(CTable* table, const RECT& rect)
{
    CKivDoc* doc = GetDocument();
    KVFrame* frame = table ? table->m_pOwnerFrame : nullptr;
    if (!doc || !frame)
        return 0;
    const LONG holderWidth = HolderTextWidth(doc, frame);
    const LONG left = frame->m_rect.left;
    const LONG oldWidth = frame->m_rect.right - frame->m_rect.left;
    const LONG newWidth = rect.right - rect.left;
    if (holderWidth <= 0 || newWidth <= 0 || holderWidth < newWidth || oldWidth < holderWidth)
        return 0;
    std::vector<KVFrame*> parts;
    for (KVFrame* part = GetFirstTablePart(doc, frame); part && parts.size() < 100000; part = GetNextTablePart(doc, part))
        parts.push_back(part);
    if (parts.empty())
        parts.push_back(frame);
    for (KVFrame* part : parts) {
        CTable* t = GetFrameTable(part);
        for (CTableRow* row = t ? t->m_pFirstRow : nullptr; row; row = row->m_pNext)
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
                CRect r = cell->GetRect();
                const LONG dx = ScaledEdge(r.left, left, oldWidth, newWidth) - r.left;
                r.right = ScaledEdge(r.right, left, oldWidth, newWidth);
                r.left += dx;
                table_commands::SetCellRect(cell, r);
                if (cell->m_pFrame)
                    MoveAnchoredObjects(doc, cell->m_pFrame, dx, 0, FALSE);
                AddCellToRelayoutList(cell);
            }
        RECT r = part->m_rect;
        r.right = r.left + newWidth;
        part->SetRect(r, TRUE);
    }
    RelayoutTouchedCells(1);
    return 1;
}
