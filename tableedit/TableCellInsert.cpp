// Inserting rows or columns of cells beside the selected block (or the caret's cell): each new
// row or column copies the cells it is put beside; cells that reach across the place of the new
// line grow by its size instead of being cut. One undo step (8303); the new cells are selected.
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/MessageBoxes.h"
#include "platform/ui/MessageBox.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVFrameMove.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/KVUndoCellInsert.h"
#include "tables/TableCommandChoosers.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"

namespace {
constexpr int kMaxGridColumns = 126;
constexpr UINT kNoRoomQuestion = 20148;
constexpr LONG kRows = 111;
constexpr LONG kColumns = 112;
constexpr LONG kFirstPlace = 8805;
constexpr BYTE kVerticalAlignBits = 0x0C;  // frame flag byte 0

CTableCell* CellOf(const KVFrame* frame) { return frame ? frame->m_pCell : nullptr; }

const KVSelectionSet* SelectedRow(const KVTableEditor& editor, INT_PTR i)
{
    return static_cast<const KVSelectionSet*>(editor.m_selectedRows[i]);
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

void GrowFrame(KVFrame* frame, LONG dx, LONG dy)
{
    RECT r = frame->m_rect;
    r.right += dx;
    r.bottom += dy;
    frame->SetRect(r, TRUE);
}

// The copies of the new row that stand where an existing cell of the part (one with the same
// left and right edges) reaches across y from above: that cell grows by h instead, its text
// aligned again, and the copy goes. The grown cells are added to grown.
void GrowCellsAcross(CKivDoc* doc, CTable* part, CTableRow* made, LONG y, LONG h, std::vector<CTableCell*>* grown)
{
    for (CTableCell* c = made->m_pFirstCell; c;) {
        CTableCell* next = c->m_pNext;
        CTableCell* across = nullptr;
        for (CTableRow* r = part->m_pFirstRow; r && !across; r = r->m_pNext)
            for (CTableCell* e = r->m_pFirstCell; e; e = e->m_pNext)
                if (e->GetLeft() == c->GetLeft() && e->GetRight() == c->GetRight() && e->GetTop() < y &&
                    y < e->GetBottom()) {
                    across = e;
                    break;
                }
        if (across) {
            Resize(across, 0, 0, 0, h);
            // Text set to the middle or bottom of the cell follows its new height.
            if (across->m_pFrame && (across->m_pFrame->m_flags[0] & kVerticalAlignBits))
                doc->ApplyVerticalAlignment(across->m_pFrame, TRUE);
            if (grown)
                grown->push_back(across);
            made->RemoveCell(c);
            delete c;
        }
        c = next;
    }
}

// Rows that are copies of a uniform row, all at once: linked before (above) or after the row,
// which with the rows after it (above), or the rows after it (below), moves down.
bool InsertCopiedRows(KVTableEditor& editor, CTable* part, CTableRow* row, int n, bool above,
                      std::vector<CTableRow*>* newRows)
{
    CTableRow* first = editor.BuildCopiedRows(row, n, above);
    if (!first)
        return false;
    std::vector<CTableRow*> made;
    for (CTableRow* r = first; r; r = r->m_pNext)
        made.push_back(r);
    const LONG total = made.back()->m_pFirstCell->GetBottom() - first->m_pFirstCell->GetTop();
    table_commands::ShiftRowsFrom(above ? row : row->m_pNext, 0, total);
    CTableRow* at = row;
    for (CTableRow* r : made) {
        r->m_pPrev = r->m_pNext = nullptr;
        if (above) {
            at->InsertBefore(r);
        } else {
            at->InsertAfter(r);
            at = r;
        }
        newRows->push_back(r);
    }
    GrowFrame(part->m_pOwnerFrame, 0, total);
    return true;
}

// n rows above a row that is not uniform, one at a time, each above the one made before it.
void InsertRowsAbove(KVTableEditor& editor, CKivDoc* doc, CTable* part, CTableRow* row, int n,
                     std::vector<CTableRow*>* newRows, std::vector<CTableCell*>* grown)
{
    KVFrame* frame = part->m_pOwnerFrame;
    for (int i = 0; i < n && row && row->m_pFirstCell; ++i) {
        CTableRow* made = editor.BuildRowAbove(row);
        if (!made)
            return;
        if (!made->m_pFirstCell) {
            delete made;
            return;
        }
        const LONG top = row->m_pFirstCell->GetTop();
        const LONG h = made->m_pFirstCell->GetHeight();
        if (top != frame->m_rect.top && row->GetTotalWidth() != frame->m_rect.right - frame->m_rect.left)
            GrowCellsAcross(doc, part, made, top, h, i == 0 ? grown : nullptr);
        table_commands::ShiftRowsFrom(row, 0, h);
        row->InsertBefore(made);
        GrowFrame(frame, 0, h);
        newRows->push_back(made);
        row = made;
    }
}

// n rows below a cell, one at a time, each below the one made before it.
void InsertRowsBelow(KVTableEditor& editor, CKivDoc* doc, CTable* part, CTableCell* cell, int n,
                     std::vector<CTableRow*>* newRows, std::vector<CTableCell*>* grown)
{
    KVFrame* frame = part->m_pOwnerFrame;
    for (int i = 0; i < n && cell; ++i) {
        CTableRow* made = editor.BuildRowBelow(cell);
        if (!made)
            return;
        const LONG y = cell->GetBottom();
        const LONG h = cell->GetHeight();
        GrowCellsAcross(doc, part, made, y, h, i == 0 ? grown : nullptr);
        if (!made->m_pFirstCell) {
            delete made;
            return;
        }
        // Before the first later row that starts at the new row's top.
        CTableRow* before = cell->m_pRow ? cell->m_pRow->m_pNext : nullptr;
        while (before && (!before->m_pFirstCell || before->m_pFirstCell->GetTop() < y))
            before = before->m_pNext;
        table_commands::ShiftRowsFrom(before, 0, h);
        if (before)
            before->InsertBefore(made);
        else if (CTableRow* last = part->GetLastRow())
            last->InsertAfter(made);
        else
            part->SetFirstRow(made);
        GrowFrame(frame, 0, h);
        newRows->push_back(made);
        cell = made->m_pFirstCell;
    }
}

// n columns beside the cell's left (right) edge, one pass each: in every row the copy of the
// cell covering that edge goes before (after) it, and the cells right of it within its span
// move right with their anchored objects. Each part's frame grows once, by the whole width.
void InsertColumns(KVTableEditor& editor, CKivDoc* doc, CTableCell* reference, int n, bool left,
                   std::vector<CTableCell*>* newCells)
{
    std::vector<KVFrame*> grownParts;
    for (int pass = 0; pass < n; ++pass) {
        std::unique_ptr<CPtrArray> cells(editor.BuildColumnCells(reference, left ? FALSE : TRUE));
        if (!cells || cells->GetSize() == 0)
            return;
        for (INT_PTR i = 0; i < cells->GetSize(); ++i) {
            auto* copy = static_cast<CTableCell*>(cells->GetAt(i));
            CTableCell* source = copy->m_pPrev;
            copy->m_pPrev = nullptr;
            const LONG w = copy->GetWidth();
            KVFrame* frame = source->GetTable() ? source->GetTable()->m_pOwnerFrame : nullptr;
            if (frame && std::find(grownParts.begin(), grownParts.end(), frame) == grownParts.end()) {
                grownParts.push_back(frame);
                GrowFrame(frame, static_cast<LONG>(std::min<long long>(1LL << 30, 1LL * w * n)), 0);
            }
            const LONG from = left ? source->GetLeft() : source->GetRight();
            const LONG top = source->GetTop();
            const LONG bottom = source->GetBottom();
            for (CTableRow* r = source->m_pRow; r; r = r->m_pNext)
                for (CTableCell* c = r->m_pFirstCell; c; c = c->m_pNext)
                    if (c->GetLeft() >= from && top <= c->GetTop() && c->GetTop() < bottom) {
                        Resize(c, w, 0, w, 0);
                        if (c->m_pFrame)
                            MoveAnchoredObjects(doc, c->m_pFrame, w, 0, FALSE);
                    }
            if (left)
                source->InsertBefore(copy);
            else
                source->InsertAfter(copy);
            newCells->push_back(copy);
        }
    }
}
}  // namespace

namespace {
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
        record.reset(CreateCellInsertUndo(doc->GetUndoManager(), m_viewContext, kind, caretCell));
    ClearCellSelection();
    SetSelectionState(0);
    if (KVCaret* caret = GetCaret(); caret && TableCaretMode(caret) == caret_mode::kCaret)
        TableHideCaret(caret);

    std::vector<CTableRow*> newRows;
    std::vector<CTableCell*> newCells;
    std::vector<CTableCell*> grown;
    if (kind >= cell_insert::kRowsAbove) {
        const bool above = kind == cell_insert::kRowsAbove;
        CTableRow* row = reference->m_pRow;
        if (row && row->IsUniformRow())
            InsertCopiedRows(*this, part, row, n, above, &newRows);
        else if (above)
            InsertRowsAbove(*this, doc, part, row, n, &newRows, &grown);
        else
            InsertRowsBelow(*this, doc, part, reference, n, &newRows, &grown);
        std::sort(newRows.begin(), newRows.end(),
                  [&](const CTableRow* a, const CTableRow* b) { return GetRowIndex(a) < GetRowIndex(b); });
    } else {
        const bool left = kind == cell_insert::kColumnsLeft;
        const RECT before = frame->m_rect;
        InsertColumns(*this, doc, reference, n, left, &newCells);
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
