// Where a table part is cut when it runs past the end of its holder.
#include <algorithm>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "tables/CTable.h"

namespace {
LONG LineGap(const KVLine* line)
{
    auto gap = FrameServices().getLineGap;
    return gap ? gap(line) : 0;
}

// The cut inside one cell: below the last line that ends at or above y.
LONG CutInCell(CKivDoc* document, const CTableCell& cell, LONG y, BOOL withMargin)
{
    KVFrame* frame = cell.m_pFrame;
    const LONG top = frame->m_rect.top;
    const LONG margin = withMargin ? frame->m_textMargins.bottom : 0;
    if (document)
        document->ResetVerticalAlignment(frame, 0);
    LONG cut = top;  // nothing fitted
    LONG lastBottom = top;
    bool below = false;
    const KVLineList* lines = frame->GetLineList();
    for (const KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line)) {
        if (line->m_position == KVLine::kUnplaced)
            break;
        const LONG bottom = top + line->m_position + line->m_extra + LineGap(line) + margin;
        if (bottom > y) {
            below = true;
            cut = line->GetFlag(7) ? y : lastBottom;
            break;
        }
        lastBottom = bottom;
    }
    if (!below)
        cut = lastBottom;
    if (document)
        document->ApplyVerticalAlignment(frame, 0);
    return cut;
}
}  // namespace

void CTable::FindCutPosition(CKivDoc* document, LONG* y, LONG lowerBound, BOOL withMargin,
                             BOOL stopAtBottom) const
{
    if (!y)
        return;
    if (stopAtBottom && *y >= GetFrameRect().bottom)
        return;

    // The lowest row boundary between the lower bound and y.
    LONG boundary = 0;
    for (const CTableRow* row = m_pFirstRow; row; row = row->m_pNext)
        for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            const LONG b = cell->GetBottom();
            if (cell->m_pFrame && lowerBound <= b && b <= *y)
                boundary = std::max(boundary, b);
        }

    std::vector<const CTableCell*> crossing;
    for (const CTableRow* row = m_pFirstRow; row; row = row->m_pNext) {
        for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            if (cell->m_pFrame && cell->GetTop() <= boundary && boundary < cell->GetBottom())
                crossing.push_back(cell);
        const CTableCell* last = row->GetLastCell();
        if (last && last->GetTop() >= boundary)
            break;
    }

    bool found = false;
    LONG cut = 0;
    for (const CTableCell* cell : crossing) {
        if (cell->m_minHeight > 0 && *y < cell->GetTop() + cell->m_minHeight) {
            // A minimum height may not be cut: the whole cell goes to the next part.
            *y = boundary;
            return;
        }
        const LONG inCell = CutInCell(document, *cell, *y, withMargin);
        cut = found ? std::max(cut, inCell) : inCell;
        found = true;
    }
    if (found)
        *y = std::max(cut, lowerBound);
}
