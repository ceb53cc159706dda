// The automatic split of merged cells ("셀 분할"): every selected cell (or the caret's cell) that
// covers several grid cells becomes one cell per grid cell, the first taking its text. The undo
// history is emptied: the split cannot be taken back.
#include <algorithm>
#include <memory>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"

using namespace table_commands;

namespace {
CTableCell* CellOf(const KVFrame* frame) { return frame ? frame->m_pCell : nullptr; }

// The frames exchange their line lists (and with them the text and the objects anchored in it).
void ExchangeLines(KVFrame* a, KVFrame* b)
{
    KVLineList* la = a->GetLineList();
    KVLineList* lb = b->GetLineList();
    if (!la || !lb)
        return;
    std::swap(a->m_pContent, b->m_pContent);
    la->m_pOwnerFrame = b;
    lb->m_pOwnerFrame = a;
}

// Puts a cell into a row before its first cell whose left is greater, or at the end.
void InsertByLeft(CTableRow* row, CTableCell* cell)
{
    CTableCell* at = row->m_pFirstCell;
    while (at && at->GetLeft() <= cell->GetLeft())
        at = at->m_pNext;
    cell->m_pRow = row;
    if (at)
        at->InsertBefore(cell);
    else
        row->AppendCell(cell);
}

// The selected row (set) whose first frame starts at top, or a new one placed before the first set
// that starts lower.
KVSelectionSet* SelectedRowAt(CPtrArray& rows, LONG top)
{
    INT_PTR at = rows.GetSize();
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
        auto* set = static_cast<KVSelectionSet*>(rows[i]);
        const KVFrame* head = set ? set->GetHeadObject() : nullptr;
        if (!head)
            continue;
        if (head->m_rect.top == top)
            return set;
        if (head->m_rect.top > top && at == rows.GetSize())
            at = i;
    }
    auto* set = new KVSelectionSet;
    rows.InsertAt(at, set);
    return set;
}

// Puts the frame into the set before the first frame that starts right of it.
void AddByLeft(KVSelectionSet* set, KVFrame* frame)
{
    for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n))
        if (n->m_object && n->m_object->m_rect.left > frame->m_rect.left) {
            auto* node = new KVSelectionNode;
            node->m_object = frame;
            set->InsertNodeBefore(n, node);
            return;
        }
    set->AddTail(frame);
}

void RemoveFrameFromRows(CPtrArray& rows, const KVFrame* frame)
{
    for (INT_PTR i = rows.GetSize(); i-- > 0;) {
        auto* set = static_cast<KVSelectionSet*>(rows[i]);
        for (KVSelectionNode* n = set ? set->GetHeadNode() : nullptr; n; n = set->GetNextNode(n))
            if (n->m_object == frame) {
                set->UnlinkNode(n);
                delete n;
                break;
            }
        if (!set || set->IsEmpty()) {
            delete set;
            rows.RemoveAt(i);
        }
    }
}
}  // namespace

int KVTableEditor::SplitMergedCell(CTableCell* cell, std::vector<std::vector<CTableCell*>>* gridRows)
{
    GridSpan g;
    if (!cell || !cell->m_pFrame || !cell->m_pRow || !GetCellGridSpan(*this, cell, &g))
        return 0;
    if (g.bottom - g.top == 1 && g.right - g.left == 1)
        return 0;
    CKivDoc* document = GetDocument();
    const KVFrame* part = cell->GetTableFrame();
    if (!document || !part)
        return 0;
    const auto& rowEdges = GetRowBoundaries();
    const auto& columnEdges = GetColumnBoundaries();
    const bool hadMinHeight = cell->m_minHeight > 0;
    // The grid cells copy the cell's borders, diagonals, fixed flag, shape and first-line
    // attributes; each row of them is one list.
    std::vector<std::vector<CTableCell*>> made;
    for (int j = g.top; j < g.bottom; ++j) {
        auto& row = made.emplace_back();
        for (int i = g.left; i < g.right; ++i) {
            const RECT rect = {part->m_rect.left + columnEdges[i], part->m_rect.top + rowEdges[j],
                               part->m_rect.left + columnEdges[i + 1], part->m_rect.top + rowEdges[j + 1]};
            CTableCell* piece = NewEmptyCellCopy(document, cell->m_pRow, cell, rect);
            piece->SetPieceState(cell->GetPieceState());
            piece->m_minHeight = hadMinHeight ? rect.bottom - rect.top : 0;
            row.push_back(piece);
        }
    }
    // The first grid cell takes the text; the grid rows go where the cell stood and into the
    // table rows below it.
    ExchangeLines(made[0][0]->m_pFrame, cell->m_pFrame);
    CTableRow* tableRow = cell->m_pRow;
    CTableCell* after = cell;
    for (CTableCell* piece : made[0]) {
        after->InsertAfter(piece);
        piece->m_pRow = tableRow;
        after = piece;
    }
    for (size_t j = 1; j < made.size(); ++j) {
        const LONG top = made[j][0]->GetTop();
        CTableRow* before = tableRow;
        CTableRow* next = tableRow->m_pNext;
        while (next && (!next->m_pFirstCell || next->m_pFirstCell->GetTop() < top)) {
            before = next;
            next = next->m_pNext;
        }
        if (!next || next->m_pFirstCell->GetTop() != top) {
            // No table row starts at this grid row: it gets one of its own.
            auto* row = new CTableRow(cell->GetTable(), 0);
            before->InsertAfter(row);
            next = row;
        }
        for (CTableCell* piece : made[j])
            InsertByLeft(next, piece);
        tableRow = next;
    }
    CTableRow* own = cell->m_pRow;
    own->RemoveCell(cell);
    if (cell == m_anchorCell)
        m_anchorCell = made[0][0];
    if (cell == m_cursorCell)
        m_cursorCell = made.back().back();
    delete cell;
    if (gridRows)
        *gridRows = std::move(made);
    return 1;
}

int KVTableEditor::OnAutoSplitCells()
{
    CKivDoc* document = GetDocument();
    if (!document || !m_currentTable)
        return 0;
    KVCaret* caret = GetCaret();
    const bool block = m_selectionState == 1 && m_selectedRows.GetSize() > 0;
    if (!block) {
        CTableCell* cell = GetCaretCell();
        for (int guard = 0; cell && cell->GetPieceState() >= cell_piece::kMiddle && guard < 10000; ++guard)
            cell = GetPrevCellPiece(document, cell);
        if (!cell || !cell->m_pFrame)
            return 0;
        ClearCellSelection();
        auto* set = new KVSelectionSet;
        set->AddTail(cell->m_pFrame);
        m_selectedRows.Add(set);
        TableHideCaret(caret);
    } else {
        const auto* first = static_cast<KVSelectionSet*>(m_selectedRows[0]);
        if (!first || !first->GetHeadObject())
            return 0;
    }
    JoinTableParts(FirstPartOfCurrent(*this), nullptr);
    if (KVUndoManager* undo = document->GetUndoManager())
        undo->Clear();
    BuildGridLines(0);

    // Every selected cell back into grid cells; the split cells leave the selection.
    std::vector<CTableCell*> cells = SelectedCells(*this);
    KVLine* caretLine = !block ? TableCaretLine(caret) : nullptr;
    const int caretOffset = !block ? TableCaretOffset(caret) : 0;
    std::vector<std::vector<CTableCell*>> madeRows;
    CTableCell* firstNew = nullptr;
    for (CTableCell* cell : cells) {
        KVFrame* frame = cell->m_pFrame;
        std::vector<std::vector<CTableCell*>> rows;
        if (!SplitMergedCell(cell, &rows))
            continue;
        RemoveFrameFromRows(m_selectedRows, frame);
        if (!firstNew)
            firstNew = rows[0][0];
        for (auto& row : rows)
            madeRows.push_back(std::move(row));
        BuildGridLines(0);
    }
    m_relayoutCells.RemoveAll();
    for (const auto& row : madeRows)
        for (CTableCell* piece : row) {
            if (block && piece->m_pFrame)
                AddByLeft(SelectedRowAt(m_selectedRows, piece->GetTop()), piece->m_pFrame);
            if (piece->m_pFrame)
                document->ComposeFrameLines(piece->m_pFrame);
            AddCellToRelayoutList(piece);
        }
    if (block && m_selectedRows.GetSize() > 0) {
        const auto* first = static_cast<KVSelectionSet*>(m_selectedRows[0]);
        const auto* last = static_cast<KVSelectionSet*>(m_selectedRows[m_selectedRows.GetSize() - 1]);
        m_anchorCell = CellOf(first->GetHeadObject());
        m_cursorCell = CellOf(last->GetTailObject());
        m_firstSelectedPart = m_anchorCell ? m_anchorCell->GetTable() : nullptr;
        m_lastSelectedPart = m_cursorCell ? m_cursorCell->GetTable() : nullptr;
    }
    if (madeRows.empty()) {
        if (m_currentTable && m_currentTable->m_pOwnerFrame)
            TableRelayoutParts(document, m_currentTable->m_pOwnerFrame, 0);
    } else {
        RelayoutTouchedCells(1);
    }
    BuildGridLines(1);
    NormalizeCellSelection(1);
    if (block) {
        if (m_anchorCell && m_cursorCell && m_anchorCell->GetTableFrame() && m_cursorCell->GetTableFrame()) {
            const RECT& a = m_anchorCell->GetTableFrame()->m_rect;
            const RECT& c = m_cursorCell->GetTableFrame()->m_rect;
            m_selectionBounds = RECT{m_anchorCell->GetLeft() - a.left, m_anchorCell->GetTop() - a.top,
                                     m_cursorCell->GetRight() - c.left, m_cursorCell->GetBottom() - c.top};
        }
    } else {
        ClearCellSelection();
        m_anchorCell = m_cursorCell = nullptr;
        // The caret stays on its characters, which the first new cell of a split cell took.
        CTableCell* cell = firstNew ? firstNew : (cells.empty() ? nullptr : cells.front());
        if (caretLine && cell && caretLine->m_pOwner == cell->m_pFrame->GetLineList()) {
            TableSetCaretPos(caret, caretLine, caretOffset, caret_mode::kCaret, TRUE, FALSE);
            SetActiveCell(cell);
        } else if (cell) {
            PutCaretInCell(*this, cell);
        }
        TableUpdateCaret(caret);
    }
    document->SetModifiedFlag(TRUE);
    return 1;
}
