// Copying the selected block of cells: a table of copies of the selected cells, filled with empty
// cells where the block leaves gaps, so that the copy is a proper table a paste can lay over a
// block or put into the text.
#include <algorithm>
#include <memory>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSelectionSet.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableFrameContent.h"

namespace {
using CellRows = std::vector<std::vector<CTableCell*>>;

bool OverlapsVertically(const CRect& a, const CRect& b) { return a.top < b.bottom && b.top < a.bottom; }
bool OverlapsHorizontally(const CRect& a, const CRect& b) { return a.left < b.right && b.left < a.right; }

void SetCellRect(CTableCell* cell, const RECT& rect)
{
    if (cell->m_pFrame)
        cell->m_pFrame->SetRect(rect, TRUE);
}

// A copy of a cell with its text, taken through the clip data.
CTableCell* CopyCell(CKivDoc* document, const CTableCell* source, KVClipData* clip)
{
    auto* copy = new CTableCell;
    copy->CopyParts(document, source, TRUE, TRUE, FALSE, TRUE, TRUE, nullptr, clip, 0);
    copy->SetPieceState(cell_piece::kWhole);
    if (copy->m_pFrame)
        copy->m_pFrame->m_pCell = copy;
    return copy;
}

// An empty cell that looks like source, over rect.
CTableCell* FillerCell(CKivDoc* document, const CTableCell* source, const RECT& rect, KVClipData* clip)
{
    auto* filler = new CTableCell;
    filler->CopyParts(document, source, FALSE, FALSE, FALSE, TRUE, TRUE, &rect, clip, 0);
    filler->SetPieceState(cell_piece::kWhole);
    filler->m_minHeight = 0;
    if (KVFrame* frame = filler->m_pFrame) {
        frame->m_pCell = filler;
        frame->SetRect(rect, TRUE);
        // The frame came with a copy of the source's lines; a filler keeps one empty paragraph
        // of the first line's attributes (made here, so that the copy adds nothing to the
        // document's attribute tables).
        KVLineList* lines = frame->GetLineList();
        if (lines && !lines->IsEmpty()) {
            while (lines->GetCount() > 1)
                lines->UnlinkAndDelete(lines->GetTail());
            KVLine* line = lines->GetHead();
            KVCharNode mark;
            mark.kind = node_kind::kText;
            mark.value = 10;
            mark.attIndex = line->GetNodeCount() > 0 ? line->GetNode(0)->attIndex : 0;
            line->RemoveNodes(0, line->GetNodeCount());
            line->InsertNode(0, mark);
            line->m_flags[0] = static_cast<BYTE>((line->m_flags[0] & (line_flag::kParaStart | line_flag::kParaEnd)) |
                                                 line_flag::kParaStart | line_flag::kParaEnd);
            line->m_position = KVLine::kUnplaced;
            line->MarkForLayout();
        } else {
            document->InitFrameLines(frame, FALSE);
        }
        filler->CopyFrameContent(document, source, FALSE, TRUE, FALSE, FALSE, nullptr, clip, 0);
    }
    return filler;
}

// Puts the cell into the copy's row whose first cell starts at its top (by left edge).
void PlaceByLeft(std::vector<CTableCell*>& row, CTableCell* cell)
{
    auto at = std::find_if(row.begin(), row.end(), [&](const CTableCell* c) { return c->GetLeft() > cell->GetLeft(); });
    row.insert(at, cell);
}

bool AnyCell(const CellRows& rows, const CTableCell* except, auto&& test)
{
    for (const auto& row : rows)
        for (const CTableCell* c : row)
            if (c != except && test(c->GetRect()))
                return true;
    return false;
}

// The filling rules, in their order: fillers beside the first row, the outer cells of each row
// stretched to the block's sides and every cell down to its bottom where nothing lies between,
// a filler before a first row still short of the left side, and fillers in the gaps of a row.
void FillToRectangle(CKivDoc* document, CellRows& rows, const CRect& box, KVClipData* clip)
{
    if (rows.empty() || rows.front().empty())
        return;
    {
        CTableCell* first = rows.front().front();
        if (first->GetLeft() > box.left) {
            LONG bottom = box.bottom;
            for (size_t r = 1; r < rows.size(); ++r)
                if (!rows[r].empty() && rows[r].front()->GetLeft() != first->GetLeft()) {
                    bottom = rows[r].front()->GetTop();
                    break;
                }
            const LONG left = box.left;
            if (!AnyCell(rows, nullptr, [&](const CRect& r) {
                    return r.left < first->GetLeft() && r.right > left && r.top < bottom && r.bottom > first->GetTop();
                }))
                PlaceByLeft(rows.front(), FillerCell(document, first, RECT{left, first->GetTop(), first->GetLeft(), bottom}, clip));
        }
        CTableCell* last = rows.front().back();
        if (last->GetRight() < box.right) {
            LONG bottom = box.bottom;
            for (size_t r = 1; r < rows.size(); ++r)
                if (!rows[r].empty() && rows[r].back()->GetRight() != last->GetRight()) {
                    bottom = rows[r].front()->GetTop();
                    break;
                }
            if (!AnyCell(rows, nullptr, [&](const CRect& r) {
                    return r.right > last->GetRight() && r.left < box.right && r.top < bottom && r.bottom > last->GetTop();
                }))
                PlaceByLeft(rows.front(), FillerCell(document, last, RECT{last->GetRight(), last->GetTop(), box.right, bottom}, clip));
        }
    }
    for (auto& row : rows) {
        if (row.empty())
            continue;
        CTableCell* first = row.front();
        const CRect f = first->GetRect();
        if (f.left > box.left && !AnyCell(rows, first, [&](const CRect& r) {
                return OverlapsVertically(r, f) && r.left < f.left && r.right > box.left;
            }))
            SetCellRect(first, RECT{box.left, f.top, f.right, f.bottom});
        CTableCell* last = row.back();
        const CRect l = last->GetRect();
        if (l.right < box.right && !AnyCell(rows, last, [&](const CRect& r) {
                return OverlapsVertically(r, l) && r.right > l.right && r.left < box.right;
            }))
            SetCellRect(last, RECT{l.left, l.top, box.right, l.bottom});
    }
    for (auto& row : rows)
        for (CTableCell* cell : row) {
            const CRect c = cell->GetRect();
            if (c.bottom < box.bottom && !AnyCell(rows, cell, [&](const CRect& r) {
                    return r.top >= c.bottom && OverlapsHorizontally(r, c);
                }))
                SetCellRect(cell, RECT{c.left, c.top, c.right, box.bottom});
        }
    if (CTableCell* first = rows.front().front(); first->GetLeft() > box.left)
        PlaceByLeft(rows.front(),
                    FillerCell(document, first, RECT{box.left, first->GetTop(), first->GetLeft(), first->GetBottom()}, clip));
    for (auto& row : rows)
        for (size_t i = 0; i < row.size(); ++i) {
            CTableCell* cell = row[i];
            const LONG gapLeft = cell->GetRight();
            const LONG gapRight = i + 1 < row.size() ? row[i + 1]->GetLeft() : box.right;
            if (gapLeft >= gapRight)
                continue;
            LONG bottom = cell->GetBottom();
            LONG nearest = box.bottom + 1;
            for (const auto& other : rows)
                for (const CTableCell* c : other)
                    if (c->GetLeft() == gapLeft && c->GetTop() > cell->GetTop())
                        nearest = std::min(nearest, c->GetTop());
            if (nearest <= box.bottom)
                bottom = nearest;
            row.insert(row.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                       FillerCell(document, cell, RECT{gapLeft, cell->GetTop(), gapRight, bottom}, clip));
            ++i;
        }
}

// A frame for the copied table like the source table's frame, in no list and without content.
KVFrame* TableFrameLike(const KVFrame* source)
{
    KVFrame* frame = source->Clone();
    frame->m_pOwner = nullptr;
    frame->m_pAnchorLine = nullptr;
    frame->m_pCell = nullptr;
    frame->m_pNext = frame->m_pPrev = frame;
    const auto copyShape = FrameServices().cloneOutlineShape;
    frame->m_pOutlineShape = source->m_pOutlineShape && copyShape ? copyShape(source->m_pOutlineShape) : nullptr;
    frame->m_outlineShapeTag = frame->m_pOutlineShape ? source->m_outlineShapeTag : 0;
    return frame;
}
}  // namespace

CTable* KVTableEditor::CopySelectedCells(CKivDoc* document, RECT* out, KVClipData* clip)
{
    if (!document || !m_currentTable || m_selectionState != 1 || m_selectedRows.GetSize() == 0)
        return nullptr;
    // A block over several parts of a table in the text is copied from the joined table, which
    // the layout then cuts again.
    CTable* firstPart = m_firstSelectedPart;
    CTable* lastPart = m_lastSelectedPart;
    const bool join = firstPart && lastPart && firstPart != lastPart && firstPart->m_pOwnerFrame &&
                      firstPart->m_pOwnerFrame->IsPlacedInText();
    if (join && !JoinTableParts(firstPart, lastPart))
        return nullptr;

    // One copied row per top: a table row may come as several selected sets.
    CellRows rows;
    CRect box;
    bool any = false;
    for (INT_PTR i = 0; i < m_selectedRows.GetSize(); ++i) {
        const auto* set = static_cast<const KVSelectionSet*>(m_selectedRows[i]);
        for (KVSelectionNode* n = set ? set->GetHeadNode() : nullptr; n; n = set->GetNextNode(n)) {
            const CTableCell* cell = n->m_object ? n->m_object->m_pCell : nullptr;
            if (!cell)
                continue;
            CTableCell* copy = CopyCell(document, cell, clip);
            auto at = std::find_if(rows.begin(), rows.end(), [&](const std::vector<CTableCell*>& r) {
                return r.front()->GetTop() >= copy->GetTop();
            });
            if (at == rows.end() || at->front()->GetTop() != copy->GetTop())
                at = rows.insert(at, std::vector<CTableCell*>{});
            PlaceByLeft(*at, copy);
            if (any)
                box.UnionRect(box, copy->GetRect());
            else
                box = copy->GetRect();
            any = true;
        }
    }
    std::unique_ptr<CTable> table;
    if (any) {
        FillToRectangle(document, rows, box, clip);
        table = std::make_unique<CTable>();
        table->m_flags = m_currentTable->m_flags;
        CTableRow* last = nullptr;
        for (auto& cells : rows) {
            auto* row = new CTableRow;
            row->m_pTable = table.get();
            for (CTableCell* cell : cells) {
                row->AppendCell(cell);
                cell->m_pRow = row;
            }
            if (last)
                last->InsertAfter(row);
            else
                table->SetFirstRow(row);
            last = row;
        }
        if (out)
            *out = box;
    }
    if (join && m_currentTable && m_currentTable->m_pOwnerFrame) {
        TableRelayoutParts(document, m_currentTable->m_pOwnerFrame, 0);
        BuildGridLines(0);
        if (m_anchorCell && m_cursorCell)
            CollectSelectedCells(m_selectedRows, 2);
    }
    return table.release();
}

int KVTableEditor::CopyCellsToFrameList(CKivDoc* document, KVFrameList* list, KVClipData* clip)
{
    KVFrame* source = m_currentTable ? m_currentTable->m_pOwnerFrame : nullptr;
    if (!document || !list || !source)
        return 0;
    RECT rect = {0, 0, 0, 0};
    std::unique_ptr<CTable> copied(CopySelectedCells(document, &rect, clip));
    source = m_currentTable ? m_currentTable->m_pOwnerFrame : nullptr;
    if (!copied || !source)
        return 0;
    KVFrame* frame = TableFrameLike(source);
    frame->SetRect(rect, TRUE);
    CTable* table = CreateTableContent(frame);
    frame->m_pContent = table;
    table->m_tableId = 1;
    table->m_flags = copied->m_flags;
    CTableRow* first = copied->m_pFirstRow;
    copied->SetFirstRow(nullptr);
    table->SetFirstRow(first);
    for (CTableRow* row = first; row; row = row->m_pNext)
        row->m_pTable = table;
    list->AddFrame(frame, KVFrame::kNoOrder);
    return 1;
}
