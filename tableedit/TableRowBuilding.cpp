// The new rows and columns the insert-cells command puts into a table: empty copies of the cells
// they go beside, each with its own frame, built here and linked into the table by the command.
#include <algorithm>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"

namespace {
// An empty copy of source at the rectangle, with its text composed, for the row it will join.
CTableCell* EmptyCopy(CKivDoc* doc, CTableRow* row, const CTableCell* source, const RECT& rect, LONG minHeight)
{
    CTableCell* copy = table_commands::NewEmptyCellCopy(doc, row, source, rect);
    copy->m_minHeight = minHeight;
    if (copy->m_pFrame)
        doc->ComposeFrameLines(copy->m_pFrame);
    return copy;
}

void SetBottom(CTableCell* cell, LONG bottom)
{
    CRect r = cell->GetRect();
    r.bottom = bottom;
    table_commands::SetCellRect(cell, r);
}

// The new row, one copy per cell met walking the edge at y from the frame's left to its right:
// at each x the cell with that left edge whose span holds y (flag as CTable's edge search).
CTableRow* WalkEdge(CKivDoc* doc, const CTable* table, LONG y, int flag, LONG top, LONG bottom, LONG minHeight,
                    std::vector<const CTableCell*>* sources)
{
    const KVFrame* frame = table->m_pOwnerFrame;
    auto* row = new CTableRow(const_cast<CTable*>(table), 0);
    LONG x = frame->m_rect.left;
    while (x < frame->m_rect.right) {
        const CTableCell* found = table->FindCellOnVerticalEdge(x, y, flag);
        if (!found || found->GetRight() <= x)
            break;
        row->AppendCell(EmptyCopy(doc, row, found, RECT{found->GetLeft(), top, found->GetRight(), bottom}, minHeight));
        if (sources)
            sources->push_back(found);
        x = found->GetRight();
    }
    return row;
}

// The height of the frame holding the anchor of a table in the text flow; 0 when not found.
LONG AnchorHolderHeight(CKivDoc* doc, KVFrame* frame)
{
    if (!frame || !frame->IsPlacedInText() || !TableLocateSplitFrameAnchor(doc, frame) || !frame->m_pAnchorLine ||
        !frame->m_pAnchorLine->m_pOwner)
        return 0;
    const KVFrame* holder = frame->m_pAnchorLine->m_pOwner->m_pOwnerFrame;
    return holder ? holder->m_rect.bottom - holder->m_rect.top : 0;
}
}  // namespace

CTableRow* KVTableEditor::BuildRowAbove(CTableRow* row)
{
    CKivDoc* doc = GetDocument();
    const CTable* table = row ? row->m_pTable : nullptr;
    if (!doc || !table || !table->m_pOwnerFrame || !row->m_pFirstCell)
        return nullptr;
    const LONG top = row->m_pFirstCell->GetTop();
    const LONG rowHeight = row->GetMinCellHeight();
    std::vector<const CTableCell*> sources;
    CTableRow* made = WalkEdge(doc, table, top, 0, top, top + rowHeight, rowHeight, &sources);
    // As high as the lowest of the row's first cell and the copied cells that start with it.
    LONG h = row->m_pFirstCell->GetHeight();
    for (const CTableCell* source : sources)
        if (source->GetTop() == top)
            h = std::min(h, source->GetHeight());
    for (CTableCell* c = made->m_pFirstCell; c; c = c->m_pNext)
        SetBottom(c, top + h);
    return made;
}

CTableRow* KVTableEditor::BuildRowBelow(CTableCell* cell)
{
    CKivDoc* doc = GetDocument();
    const CTable* table = cell ? cell->GetTable() : nullptr;
    if (!doc || !table || !table->m_pOwnerFrame)
        return nullptr;
    const LONG y = cell->GetBottom();
    const LONG h = cell->GetHeight();
    return WalkEdge(doc, table, y, 1, y, y + h, h, nullptr);
}

CTableRow* KVTableEditor::BuildCopiedRows(CTableRow* row, int n, BOOL above)
{
    CKivDoc* doc = GetDocument();
    CTable* table = row ? row->m_pTable : nullptr;
    if (!doc || !table || !row->m_pFirstCell || n < 1)
        return nullptr;
    LONG h = row->GetMinCellHeight();
    const LONG holder = AnchorHolderHeight(doc, table->m_pOwnerFrame);
    if (holder > 0 && holder < h)
        h = holder;
    const LONG start = above ? row->GetMinCellTop() : row->m_pFirstCell->GetBottom();
    CTableRow* first = nullptr;
    CTableRow* last = nullptr;
    for (int i = 0; i < n; ++i) {
        auto* made = new CTableRow(table, 0);
        const LONG top = start + i * h;
        for (const CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext)
            made->AppendCell(EmptyCopy(doc, made, c, RECT{c->GetLeft(), top, c->GetRight(), top + h}, c->m_minHeight));
        if (last) {
            last->m_pNext = made;
            made->m_pPrev = last;
        } else {
            first = made;
        }
        last = made;
    }
    return first;
}

CPtrArray* KVTableEditor::BuildColumnCells(CTableCell* cell, BOOL after)
{
    CKivDoc* doc = GetDocument();
    CTable* table = cell ? cell->GetTable() : nullptr;
    if (!doc || !table)
        return nullptr;
    const LONG x = after ? cell->GetRight() : cell->GetLeft();
    auto* cells = new CPtrArray;
    LONG width = cell->GetWidth();
    // Every row of every part, the first part first.
    std::vector<CTable*> parts;
    if (KVFrame* f = table->m_pOwnerFrame ? GetFirstTablePart(doc, table->m_pOwnerFrame) : nullptr)
        for (; f && parts.size() < 100000; f = GetNextTablePart(doc, f))
            if (CTable* part = GetFrameTable(f))
                parts.push_back(part);
    if (parts.empty())
        parts.push_back(table);
    for (CTable* part : parts) {
        for (CTableRow* row = part->m_pFirstRow; row; row = row->m_pNext) {
            for (CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext) {
                const bool covers = after ? c->GetLeft() < x && x <= c->GetRight() : c->GetLeft() <= x && x < c->GetRight();
                if (!covers)
                    continue;
                const LONG left = after ? c->GetRight() : c->GetLeft();
                CTableCell* copy = EmptyCopy(doc, row, c, RECT{left, c->GetTop(), left + c->GetWidth(), c->GetBottom()},
                                             c->m_minHeight);
                // The command links the copy next to the cell it was made from.
                copy->m_pPrev = c;
                cells->Add(copy);
                width = std::min(width, c->GetWidth());
                break;
            }
        }
    }
    width = std::max<LONG>(width, 1);
    for (INT_PTR i = 0; i < cells->GetSize(); ++i) {
        auto* copy = static_cast<CTableCell*>(cells->GetAt(i));
        CRect r = copy->GetRect();
        r.right = r.left + width;
        table_commands::SetCellRect(copy, r);
    }
    return cells;
}
