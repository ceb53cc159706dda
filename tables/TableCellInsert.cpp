// Inserting rows or columns of cells beside the selected block (or the caret's cell): each new
// row or column copies the cells it is put beside; cells that reach across the place of the new
// line grow by its size instead of being cut. One undo step (8303); the new cells are selected.
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "app/MessageBoxes.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "editing/KVCaret.h"
#include "objedit/KVFrameMove.h"
#include "platform/ui/MessageBox.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableCommandChoosers.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"
#include "undo/KVUndoCellInsert.h"

namespace {
constexpr int kMaxGridColumns = 126;
constexpr UINT kNoRoomQuestion = 20148;
constexpr LONG kRows = 111;
constexpr LONG kColumns = 112;
constexpr LONG kFirstPlace = 8805;

CTableCell* CellOf(const KVFrame* frame) { return frame ? frame->m_pCell : nullptr; }

const KVSelectionSet* SelectedRow(const KVTableEditor& editor, INT_PTR i)
{
    return static_cast<const KVSelectionSet*>(editor.m_selectedRows[i]);
}

// An empty copy of source at the rectangle, composed; a source of fixed minimum height gives
// the copy its own height as minimum.
CTableCell* CopyCell(CKivDoc* doc, CTableRow* row, const CTableCell* source, const RECT& rect)
{
    CTableCell* copy = table_commands::NewEmptyCellCopy(doc, row, source, rect);
    copy->m_minHeight = source->m_minHeight ? rect.bottom - rect.top : 0;
    if (copy->m_pFrame)
        doc->ComposeFrameLines(copy->m_pFrame);
    return copy;
}

void Resize(CTableCell* cell, LONG dl, LONG dt, LONG dr, LONG db)
{
    CRect r = cell->GetRect();
    r.left += dl;
    r.top += dt;
    r.right += dr;
    r.bottom += db;
    table_commands::SetCellRect(cell, r);
}

// One new grid row at y (above: the cells starting at y are copied; below: those ending at y),
// h high. Cells reaching across y grow; cells from y down move down. The new row goes into the
// table before the first row starting at or below y.
CTableRow* InsertRowAt(CKivDoc* doc, CTable* part, LONG y, LONG h, bool above, std::vector<CTableCell*>& grown)
{
    KVFrame* frame = part->m_pOwnerFrame;
    auto* row = new CTableRow(part, 0);
    std::vector<CTableCell*> sources;
    LONG x = frame->m_rect.left;
    for (int guard = 0; x < frame->m_rect.right && guard < 100000; ++guard) {
        CTableCell* found = nullptr;
        for (CTableRow* r = part->m_pFirstRow; r && !found; r = r->m_pNext)
            for (CTableCell* c = r->m_pFirstCell; c; c = c->m_pNext)
                if (c->GetLeft() == x && (above ? c->GetTop() <= y && y < c->GetBottom() : c->GetTop() < y && y <= c->GetBottom())) {
                    found = c;
                    break;
                }
        if (!found || found->GetRight() <= x)
            break;
        if ((above ? found->GetTop() : found->GetBottom()) == y)
            sources.push_back(found);
        else
            grown.push_back(found);
        x = found->GetRight();
    }
    CTableRow* before = nullptr;
    for (CTableRow* r = part->m_pFirstRow; r && !before; r = r->m_pNext)
        if (r->m_pFirstCell && r->m_pFirstCell->GetTop() >= y)
            before = r;
    for (CTableRow* r = part->m_pFirstRow; r; r = r->m_pNext)
        for (CTableCell* c = r->m_pFirstCell; c; c = c->m_pNext) {
            if (c->GetTop() >= y)
                Resize(c, 0, h, 0, h);
            else if (c->GetBottom() > y)
                Resize(c, 0, 0, 0, h);
        }
    for (const CTableCell* source : sources)
        row->AppendCell(CopyCell(doc, row, source, RECT{source->GetLeft(), y, source->GetRight(), y + h}));
    if (before)
        before->InsertBefore(row);
    else if (CTableRow* last = part->GetLastRow())
        last->InsertAfter(row);
    else
        part->SetFirstRow(row);
    RECT r = frame->m_rect;
    r.bottom += h;
    frame->SetRect(r, TRUE);
    return row;
}

// One new grid column at x, w wide (left: copies of the cells starting at x, before them;
// right: copies of the cells ending at x, after them). Cells reaching across x grow; cells from
// x on move right.
void InsertColumnAt(CKivDoc* doc, CTable* part, LONG x, LONG w, bool left, std::vector<CTableCell*>& made)
{
    std::vector<CTableCell*> moved;
    KVFrame* frame = part->m_pOwnerFrame;
    std::vector<std::pair<CTableCell*, CTableCell*>> pairs;  // {source, copy}
    for (CTableRow* r = part->m_pFirstRow; r; r = r->m_pNext)
        for (CTableCell* c = r->m_pFirstCell; c; c = c->m_pNext)
            if ((left ? c->GetLeft() : c->GetRight()) == x)
                pairs.push_back({c, CopyCell(doc, r, c, RECT{x, c->GetTop(), x + w, c->GetBottom()})});
    for (CTableRow* r = part->m_pFirstRow; r; r = r->m_pNext)
        for (CTableCell* c = r->m_pFirstCell; c; c = c->m_pNext) {
            if (c->GetLeft() >= x) {
                Resize(c, w, 0, w, 0);
                moved.push_back(c);
            } else if (c->GetRight() > x) {
                Resize(c, 0, 0, w, 0);
            }
        }
    // The objects anchored in the moved cells' text go along with them.
    for (CTableCell* c : moved)
        if (c->m_pFrame)
            MoveAnchoredObjects(doc, c->m_pFrame, w, 0, FALSE);
    for (auto& [source, copy] : pairs) {
        if (left)
            source->InsertBefore(copy);
        else
            source->InsertAfter(copy);
        made.push_back(copy);
    }
    RECT r = frame->m_rect;
    r.right += w;
    frame->SetRect(r, TRUE);
}

// The holder a table in the text flow stands in, else the page, has room for the table to grow
// to the right by dx.
bool RoomToTheRight(CKivDoc* doc, KVFrame* frame, LONG dx)
{
    LONG limit = 0;
    if (frame->IsPlacedInText()) {
        if (!TableLocateSplitFrameAnchor(doc, frame) || !frame->m_pAnchorLine || !frame->m_pAnchorLine->m_pOwner)
            return false;
        const KVFrame* holder = frame->m_pAnchorLine->m_pOwner->m_pOwnerFrame;
        if (!holder)
            return false;
        limit = holder->m_rect.right;
    } else {
        const KVPage* page = frame->m_pPage;
        if (!page || !page->m_paper)
            return false;
        limit = page->m_paper->m_width;
    }
    return static_cast<long long>(frame->m_rect.right) + dx <= limit;
}
}  // namespace

int KVTableEditor::HasRoomToWiden(int n)
{
    CKivDoc* doc = GetDocument();
    KVFrame* frame = m_currentTable ? m_currentTable->m_pOwnerFrame : nullptr;
    if (!doc || !frame)
        return 0;
    LONG width = m_selectionBounds.right - m_selectionBounds.left;
    if (m_selectionState != 1)
        if (const CTableCell* cell = GetCaretCell())
            width = cell->GetWidth();
    return RoomToTheRight(doc, frame, static_cast<LONG>(std::min<long long>(1LL << 30, 1LL * n * width))) ? 1 : 0;
}

int KVTableEditor::OnInsertCells(int direction, int position)
{
    CKivDoc* doc = GetDocument();
    if (!doc || GetCellSelectionKind() == 1)
        return 0;
    int repeat = 1;
    if (direction == -1 || position == -1) {
        if (!ChooseCellInsertion(this, &direction, &position, &repeat))
            return 0;
    }
    repeat = std::clamp(repeat, 1, 10);
    const int kind = direction == kColumns ? (position == kFirstPlace ? cell_insert::kColumnsLeft : cell_insert::kColumnsRight)
                                           : (position == kFirstPlace ? cell_insert::kRowsAbove : cell_insert::kRowsBelow);
    const bool block = m_selectionState == 1 && m_selectedRows.GetSize() > 0;
    CTableCell* caretCell = block ? nullptr : TakeCaretCell();
    if (!block && !caretCell)
        return 0;
    if (!JoinTableParts(table_commands::FirstPartOfCurrent(*this), nullptr))
        return 0;
    // A table held in a cell of a table cut across pages: that table's text is laid out again.
    CTable* outer = GetOuterSplitTable(table_commands::FirstPartOfCurrent(*this), 0);
    BuildGridLines(0);

    // The cell beside which the new lines go, and how many lines the block covers.
    CTableCell* reference = caretCell;
    int count = 1;
    if (block) {
        const KVSelectionSet* first = SelectedRow(*this, 0);
        const KVSelectionSet* last = SelectedRow(*this, m_selectedRows.GetSize() - 1);
        if (kind == cell_insert::kRowsAbove)
            reference = CellOf(first->GetHeadObject());
        else if (kind == cell_insert::kRowsBelow)
            reference = CellOf(last->GetHeadObject());
        else if (kind == cell_insert::kColumnsLeft)
            reference = CellOf(first->GetHeadObject());
        else
            reference = CellOf(first->GetTailObject());
        if (kind >= cell_insert::kRowsAbove) {
            count = static_cast<int>(m_selectedRows.GetSize());
        } else {
            count = 0;
            for (INT_PTR i = 0; i < m_selectedRows.GetSize(); ++i)
                count = std::max(count, static_cast<int>(SelectedRow(*this, i)->GetCount()));
        }
    }
    KVCellCoord grid;
    if (!reference || !reference->GetTable())
        return 0;
    GetCellGridPos(reference, &grid);
    CTable* part = reference->GetTable();
    KVFrame* frame = part->m_pOwnerFrame;
    if (kind <= cell_insert::kColumnsRight) {
        if (!HasRoomToWiden(repeat)) {
            // No room for new columns: the current cell may be divided instead.
            if (MessageBoxById(kNoRoomQuestion, 0, MB_YESNO | MB_ICONQUESTION) == IDYES) {
                if (caretCell)
                    table_commands::PutCaretInCell(*this, caretCell);
                OnDivideCells(-1, -1);
                return 0;
            }
            NormalizeCellSelection(1);
            return 0;
        }
        if (CountGridColumns(part) + count * repeat > kMaxGridColumns)
            return 0;
    }
    const int n = count * repeat;
    std::unique_ptr<KVUndoCellInsert> record;
    if (table_commands::UndoRecording(doc))
        record.reset(CreateCellInsertUndo(doc->GetUndoManager(), m_viewContext, kind));
    ClearCellSelection();
    SetSelectionState(0);
    if (KVCaret* caret = GetCaret(); caret && TableCaretMode(caret) == caret_mode::kCaret)
        TableHideCaret(caret);

    std::vector<CTableRow*> newRows;
    std::vector<CTableCell*> newCells;
    std::vector<CTableCell*> grown;
    if (kind >= cell_insert::kRowsAbove) {
        const bool above = kind == cell_insert::kRowsAbove;
        const LONG h = above ? std::max<LONG>(1, reference->m_pRow->GetMinCellHeight()) : std::max<LONG>(1, reference->GetHeight());
        LONG y = above ? reference->GetTop() : reference->GetBottom();
        for (int i = 0; i < n; ++i) {
            std::vector<CTableCell*> spanning;
            CTableRow* row = InsertRowAt(doc, part, y, h, above, spanning);
            if (i == 0)
                grown = spanning;
            newRows.push_back(row);
            if (!above)
                y += h;
        }
        std::sort(newRows.begin(), newRows.end(),
                  [&](const CTableRow* a, const CTableRow* b) { return GetRowIndex(a) < GetRowIndex(b); });
    } else {
        const bool left = kind == cell_insert::kColumnsLeft;
        LONG x = left ? reference->GetLeft() : reference->GetRight();
        LONG w = reference->GetWidth();
        for (CTableRow* r = part->m_pFirstRow; r; r = r->m_pNext)
            for (CTableCell* c = r->m_pFirstCell; c; c = c->m_pNext)
                if ((left ? c->GetLeft() : c->GetRight()) == x)
                    w = std::min(w, c->GetWidth());
        w = std::max<LONG>(w, 1);
        const RECT before = frame->m_rect;
        for (int i = 0; i < n; ++i) {
            InsertColumnAt(doc, part, x, w, left, newCells);
            if (!left)
                x += w;
        }
        // Columns put on the left push the table out of its holder's text: it goes back to the
        // width it had.
        if (left)
            ScaleTableWidth(part, before);
    }
    BuildGridLines(0);

    // Rows put among the title rows are title rows too.
    if (kind >= cell_insert::kRowsAbove && part->m_titleRowCount > 0 &&
        (grid.m_row + 1 < part->m_titleRowCount || (kind == cell_insert::kRowsAbove && grid.m_row + 1 == part->m_titleRowCount))) {
        if (record)
            record->m_titleRows = part->m_titleRowCount;
        part->m_titleRowCount += n;
    }

    // The new cells become the selection, a selected row per row of new cells.
    std::vector<CTableCell*> cells = newCells;
    for (CTableRow* row : newRows)
        for (CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext)
            cells.push_back(c);
    std::sort(cells.begin(), cells.end(), [](const CTableCell* a, const CTableCell* b) {
        return a->GetTop() != b->GetTop() ? a->GetTop() < b->GetTop() : a->GetLeft() < b->GetLeft();
    });
    std::vector<std::array<LONG, 3>> inserted;
    for (size_t i = 0; i < cells.size();) {
        size_t j = i;
        auto* set = new KVSelectionSet;
        while (j < cells.size() && cells[j]->GetTop() == cells[i]->GetTop() && (j == i || cells[j]->m_pPrev == cells[j - 1]))
            set->AddTail(cells[j++]->m_pFrame);
        KVCellCoord first;
        GetCellCoord(&first, cells[i]);
        inserted.push_back({first.m_row, first.m_column, static_cast<LONG>(j - i)});
        m_selectedRows.Add(set);
        i = j;
    }
    SetSelectionState(m_selectedRows.GetSize() > 0 ? 1 : 0);
    NormalizeCellSelection(0);

    if (record) {
        std::vector<CTableCell*> loose;
        for (CTableCell* c : newCells)
            loose.push_back(c);
        std::sort(loose.begin(), loose.end(), [&](const CTableCell* a, const CTableCell* b) {
            KVCellCoord ca, cb;
            GetCellCoord(&ca, a);
            GetCellCoord(&cb, b);
            return ca.m_row != cb.m_row ? ca.m_row < cb.m_row : ca.m_column < cb.m_column;
        });
        AddPenDivideCellsToUndo(record.get(), this, loose, newRows);
        for (const auto& e : inserted)
            record->m_inserted.Add(e[0], e[1], e[2]);
        record->m_counterAfter = doc->m_frameCounter;
    }
    if (table_commands::UndoRecording(doc))
        table_commands::PushOrClear(doc, record, kUndoCellInsertCode);
    for (CTableCell* c : cells)
        AddCellToRelayoutList(c);
    for (CTableCell* c : grown)
        AddCellToRelayoutList(c);
    RelayoutTouchedCells(1);
    if (frame->IsPlacedInText()) {
        doc->RelayoutObjectAnchor(frame);
        if (outer && outer->m_tableId != part->m_tableId)
            ReflowSplitTableRange(outer);
    } else {
        TableRelayoutParts(doc, frame, 1);
    }
    BuildGridLines(1);
    NormalizeCellSelection(1);
    doc->SetModifiedFlag(TRUE);
    return 1;
}
