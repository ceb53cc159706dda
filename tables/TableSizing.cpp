// Giving cells equal or chosen sizes: grid rows as high, grid columns as wide as asked.
#include <algorithm>
#include <memory>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorQueries.h"
#include "tables/KVTableEditorServices.h"
#include "tables/KVUndoTableSize.h"
#include "tables/TableCommandChoosers.h"
#include "tables/TableCommandSupport.h"

using namespace table_commands;

namespace {
// Rounded from 56.69. It stands in when a height or width of 0 or less is asked for.
constexpr LONG kOneMillimetre = 57;  // MulDiv(1, 14400, 254)

CTableCell* CellOf(const KVFrame* frame) { return frame ? frame->m_pCell : nullptr; }

bool HasBlock(const KVTableEditor& editor) { return editor.m_selectionState == 1 && editor.m_selectedRows.GetSize() > 0; }

// The common end of every sizing command: the touched cells fitted, the table laid out again,
// the record pushed (or dropped when nothing changed), the grid and the selection renewed.
void FinishSizing(KVTableEditor& editor, std::unique_ptr<KVUndoCellSize>& record, bool changed)
{
    // Takes over the record: on return it is empty, whether it was pushed or deleted. Callers also
    // come here with changed false and no record, to lay out a table whose parts they have joined.
    CKivDoc* document = editor.GetDocument();
    editor.RelayoutTouchedCells(1);
    CTable* table = editor.GetCurrentTable();
    if (table && table->m_pOwnerFrame)
        TableRelayoutParts(document, table->m_pOwnerFrame, 0);
    if (changed && record) {
        // After a successful push the undo manager holds the record, so it is released and not
        // deleted. After a failed push the history is cleared, and the record is freed by the
        // reset below.
        if (document->GetUndoManager()->Push(kUndoCellSizeCode, record.get()))
            record.release();
        else
            document->GetUndoManager()->Clear();
    }
    record.reset();
    editor.BuildGridLines(1);
    editor.NormalizeCellSelection(0);
    if (changed)
        document->SetModifiedFlag(TRUE);
}

std::unique_ptr<KVUndoCellSize> MakeRecord(KVTableEditor& editor)
{
    // To be called before the first cell changes. Null means that nothing is recorded or that
    // creation failed; in the second case the history is cleared, since the coming change will
    // have no undo step.
    std::unique_ptr<KVUndoCellSize> record;
    CKivDoc* document = editor.GetDocument();
    if (UndoRecording(document)) {
        record.reset(CreateCellSizeUndo(document->GetUndoManager(), editor.GetViewContext()));
        if (!record)
            document->GetUndoManager()->Clear();
    }
    return record;
}
}  // namespace

// Gives the grid rows from first up to, but not including, end the height h each; a null end means
// down to the last grid line. Needs a current m_rowBoundaries, as all positions are derived from
// it.
int KVTableEditor::SetRowHeights(CTableRow* first, CTableRow* end, LONG h, int fix)
{
    CTable* part = first ? first->m_pTable : nullptr;
    if (!part || !part->m_pOwnerFrame || m_rowBoundaries.GetSize() < 2)
        return 0;
    if (h <= 0)
        h = kOneMillimetre;
    const int lo = GetRowIndex(first);
    const int hi = end ? GetRowIndex(end) : static_cast<int>(m_rowBoundaries.GetSize()) - 1;
    if (lo < 0 || hi <= lo || hi >= m_rowBoundaries.GetSize())
        return 0;
    const LONG top = part->m_pOwnerFrame->m_rect.top;
    const LONG y0 = m_rowBoundaries[lo];
    // g is how much the whole band grows, negative if it shrinks. Two rows of 100 and 160 set to
    // 150 each give 300 - 260 = 40, and whatever lies below moves by that.
    const LONG g = (hi - lo) * h - (m_rowBoundaries[hi] - y0);
    auto at = [&](int index) { return top + y0 + (index - lo) * h; };
    for (CTableRow* row = part->m_pFirstRow; row && row != end; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            GridSpan span;
            if (!GetCellGridSpan(*this, cell, &span))
                return 0;
            CRect r = cell->GetRect();
            const CRect old = r;
            // A cell inside the band gets both edges from the new grid. One that starts above and
            // ends inside moves only its bottom. One that reaches past the band has its bottom
            // moved by g, and its top too if it starts inside. With lo = 1 and hi = 3, spans 1-2,
            // 0-2 and 2-5 show the three cases. A cell ending at or above lo keeps its size.
            if (lo <= span.top && span.bottom <= hi) {
                r.top = at(span.top);
                r.bottom = at(span.bottom);
            } else if (span.top < lo && lo < span.bottom && span.bottom <= hi) {
                r.bottom = at(span.bottom);
            } else if (span.bottom > hi) {
                r.bottom += g;
                if (lo <= span.top && span.top < hi)
                    r.top = at(span.top);
            }
            if (r == old)
                continue;
            SetCellRect(cell, r);
            if (fix)
                cell->m_minHeight = r.Height();
            m_relayoutCells.Add(cell);
        }
    // The loop stopped before end, so the rows from there on are shifted here as a whole, and the
    // frame's bottom follows by the same amount.
    ShiftRowsFrom(end, 0, g);
    RECT fr = part->m_pOwnerFrame->m_rect;
    fr.bottom += g;
    part->SetFrameRect(fr);
    // The boundaries still describe the old heights. They must be renewed before another sizing
    // step, such as SetColumnWidths, looks up spans in them.
    BuildGridLines(0);
    return 1;
}

// Gives each grid column touched by the selected cells the width w, in all parts of the table.
// Columns further right move along, and those to the left stay.
int KVTableEditor::SetColumnWidths(LONG w)
{
    CTable* first = FirstPartOfCurrent(*this);
    if (!first || !first->m_pOwnerFrame)
        return 0;
    if (w <= 0)
        w = kOneMillimetre;
    // Without a block the caret's cell is selected by itself, so the code below has a selection to
    // measure. OnCellSize clears that selection afterwards.
    if (!HasBlock(*this) && !SelectCaretCellAlone(*this))
        return 0;
    int lo = -1, hi = -1;
    for (CTableCell* cell : SelectedCells(*this)) {
        GridSpan span;
        if (!GetCellGridSpan(*this, cell, &span))
            return 0;
        lo = lo < 0 ? span.left : std::min(lo, span.left);
        hi = std::max(hi, span.right);
    }
    if (lo < 0 || hi <= lo)
        return 0;
    // A copy, because the cells are matched against the old grid until the last one is moved,
    // while BuildGridLines renews the member at the end.
    std::vector<LONG> old(m_columnBoundaries.GetData(), m_columnBoundaries.GetData() + m_columnBoundaries.GetSize());
    const LONG c = (hi - lo) * w - (old[hi] - old[lo]);
    auto newX = [&](int index) { return index <= lo ? old[index] : index <= hi ? old[lo] + (index - lo) * w : old[index] + c; };
    auto indexOf = [&](LONG x) {
        const auto it = std::find(old.begin(), old.end(), x);
        return it == old.end() ? -1 : static_cast<int>(it - old.begin());
    };
    for (CTableRow* row = first->m_pFirstRow; row; row = GetNextRowAcrossParts(row)) {
        const LONG left = row->m_pTable->m_pOwnerFrame->m_rect.left;
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            const int l = indexOf(cell->GetLeft() - left), r = indexOf(cell->GetRight() - left);
            // Skips cells with an edge on no known grid line and cells that end at or left of the
            // first resized column, whose position does not change.
            if (l < 0 || r < 0 || r <= lo)
                continue;
            CRect rect = cell->GetRect();
            rect.left = left + newX(l);
            rect.right = left + newX(r);
            SetCellRect(cell, rect);
            // Cells that start at or beyond hi are only shifted. Their width stays the same, so
            // their text need not be fitted again.
            if (l < hi)
                m_relayoutCells.Add(cell);
        }
    }
    // Each part's frame grows by c. The next part is reached through the last row of this one, and
    // the walk ends when no row follows.
    for (CTable* part = first; part;) {
        RECT fr = part->m_pOwnerFrame->m_rect;
        fr.right += c;
        part->SetFrameRect(fr);
        CTableRow* last = part->GetLastRow();
        CTableRow* next = last ? GetNextRowAcrossParts(last) : nullptr;
        part = next ? next->m_pTable : nullptr;
    }
    BuildGridLines(0);
    return 1;
}

int KVTableEditor::EqualizeColumnWidths()
{
    if (!HasBlock(*this))
        return 0;
    // m_unevenBlock is set by CanMakeSameWidth, which MakeSameSize asks first. An uneven block
    // gets one average width for its whole grid columns; an even one is shared out row by row
    // below.
    if (m_unevenBlock) {
        const LONG width = GetAverageColumnWidth();
        return width > 0 ? SetColumnWidths(width) : 0;
    }
    for (INT_PTR i = 0; i < m_selectedRows.GetSize(); ++i) {
        const auto* set = static_cast<const KVSelectionSet*>(m_selectedRows[i]);
        std::vector<CTableCell*> cells;
        for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n))
            if (CTableCell* cell = CellOf(n->m_object))
                cells.push_back(cell);
        if (cells.size() < 2)
            continue;
        LONG total = 0;
        for (CTableCell* cell : cells)
            total += cell->GetWidth();
        const LONG count = static_cast<LONG>(cells.size());
        const LONG each = total / count;
        // The remainder goes to the first cells, one unit each. Three cells with 200 in total get
        // 67, 67 and 66, so the row's total width is kept and its right end does not move.
        LONG extra = total - each * count;
        LONG x = cells.front()->GetLeft();
        for (CTableCell* cell : cells) {
            CRect r = cell->GetRect();
            r.left = x;
            r.right = x + each + (extra > 0 ? 1 : 0);
            if (extra > 0)
                --extra;
            x = r.right;
            SetCellRect(cell, r);
            m_relayoutCells.Add(cell);
        }
    }
    BuildGridLines(0);
    return 1;
}

// The range is given as grid lines: bottomRight is one past the last row and column. Returns 0 if
// the block lies in more than one part or if an edge of its union is on no grid line. Either
// pointer may be null.
int KVTableEditor::GetSelectionGridRange(KVCellCoord* topLeft, KVCellCoord* bottomRight) const
{
    RECT u;
    if (!m_firstSelectedPart || m_firstSelectedPart != m_lastSelectedPart || !m_firstSelectedPart->m_pOwnerFrame ||
        !GetSelectionUnionRect(*this, &u))
        return 0;
    const RECT& frame = m_firstSelectedPart->m_pOwnerFrame->m_rect;
    auto find = [](const CArray<LONG, LONG>& values, LONG v) {
        for (INT_PTR i = 0; i < values.GetSize(); ++i)
            if (values[i] == v)
                return static_cast<int>(i);
        return -1;
    };
    const int top = find(m_rowBoundaries, u.top - frame.top), bottom = find(m_rowBoundaries, u.bottom - frame.top);
    const int left = find(m_columnBoundaries, u.left - frame.left), right = find(m_columnBoundaries, u.right - frame.left);
    if (top < 0 || bottom <= top || left < 0 || right <= left)
        return 0;
    if (topLeft)
        topLeft->Set(top, left);
    if (bottomRight)
        bottomRight->Set(bottom, right);
    return 1;
}

namespace {
// Bigger (true) or smaller grid rows and columns of the block.
int ResizeToExtreme(KVTableEditor& editor, bool bigger, int heightFlag, int widthFlag)
{
    CKivDoc* document = editor.GetDocument();
    if (!document || !editor.GetCurrentTable() || !HasBlock(editor))
        return 0;
    // The parts are joined first, because GetSelectionGridRange accepts only a block within one
    // part.
    if (!editor.JoinTableParts(FirstPartOfCurrent(editor), nullptr))
        return 0;
    KVCellCoord a, b;
    std::unique_ptr<KVUndoCellSize> record;
    bool changed = false;
    if (editor.GetSelectionGridRange(&a, &b)) {
        const auto& rows = editor.GetRowBoundaries();
        const auto& columns = editor.GetColumnBoundaries();
        // Finds the largest or smallest size from from up to to, and whether the sizes differ at
        // all. Sizes 40, 60, 50 give 60 for bigger and 40 for smaller. Equal sizes leave differ
        // false, and that direction is then skipped.
        auto pick = [bigger](const CArray<LONG, LONG>& v, int from, int to, bool* differ) {
            LONG target = v[from + 1] - v[from];
            *differ = false;
            for (int i = from; i < to; ++i) {
                const LONG size = v[i + 1] - v[i];
                *differ = *differ || size != v[from + 1] - v[from];
                target = bigger ? std::max(target, size) : std::min(target, size);
            }
            return target;
        };
        bool heightsDiffer = false, widthsDiffer = false;
        const LONG height = pick(rows, a.m_row, b.m_row, &heightsDiffer);
        const LONG width = pick(columns, a.m_column, b.m_column, &widthsDiffer);
        bool doHeights = heightsDiffer, doWidths = widthsDiffer;
        // Given flags choose the directions without a question. Without flags, the user is asked
        // only if both heights and widths differ; cancelling switches both off. If just one
        // differs, it is changed directly.
        if (heightFlag || widthFlag) {
            doHeights = heightsDiffer && heightFlag;
            doWidths = widthsDiffer && widthFlag;
        } else if (heightsDiffer && widthsDiffer) {
            int h = 1, w = 1;
            if (!ChooseSizeAdjust(&editor, &h, &w))
                h = w = 0;
            doHeights = h != 0;
            doWidths = w != 0;
        }
        if (doHeights || doWidths) {
            record = MakeRecord(editor);
            editor.m_relayoutCells.RemoveAll();
            CTable* table = editor.GetCurrentTable();
            if (doHeights)
                changed = editor.SetRowHeights(editor.GetRowAt(table, a.m_row), editor.GetRowAt(table, b.m_row), height, 0) != 0;
            // The call stands before the or, so the widths are set even if the heights have
            // already changed.
            if (doWidths)
                changed = editor.SetColumnWidths(width) != 0 || changed;
        }
    }
    // Reached even when nothing was resized, since the joined parts still have to be laid out
    // again.
    FinishSizing(editor, record, changed);
    return changed ? 1 : 0;
}
}  // namespace

int KVTableEditor::OnBiggerCells(int heightFlag, int widthFlag) { return ResizeToExtreme(*this, true, heightFlag, widthFlag); }

int KVTableEditor::OnSmallerCells(int heightFlag, int widthFlag) { return ResizeToExtreme(*this, false, heightFlag, widthFlag); }

// A block needs at least two selected rows. Without a block, the caret's cell must span more than
// one grid row.
int KVTableEditor::CanMakeSameHeight()
{
    if (HasBlock(*this))
        return m_selectedRows.GetSize() > 1 ? 1 : 0;
    CTableCell* cell = GetCaretCell();
    GridSpan span;
    return cell && GetCellGridSpan(*this, cell, &span) && span.bottom - span.top > 1 ? 1 : 0;
}

// Besides answering, it leaves m_unevenBlock behind for EqualizeColumnWidths, so it has to run on
// the same selection before that.
int KVTableEditor::CanMakeSameWidth()
{
    if (!HasBlock(*this) || SelectedCells(*this).size() < 2)
        return 0;
    m_unevenBlock = 0;
    for (INT_PTR i = 0; i < m_selectedRows.GetSize() && !m_unevenBlock; ++i) {
        const auto* set = static_cast<const KVSelectionSet*>(m_selectedRows[i]);
        const CTableCell* head = CellOf(set->GetHeadObject());
        const CTableCell* previous = nullptr;
        for (KVSelectionNode* n = set->GetHeadNode(); n; n = set->GetNextNode(n)) {
            const CTableCell* cell = CellOf(n->m_object);
            // A row is uneven if a cell ends at another bottom than the row's head or does not
            // start where the previous one ended, such as a right edge of 200 followed by a left
            // edge of 300. One such row settles it for the block.
            if (!cell || !head || cell->GetBottom() != head->GetBottom() ||
                (previous && cell->GetLeft() != previous->GetRight())) {
                m_unevenBlock = 1;
                break;
            }
            previous = cell;
        }
    }
    // An even block always qualifies, an uneven one only if its outline is a rectangle.
    return !m_unevenBlock || ::IsSelectionRectangular(this) ? 1 : 0;
}

int KVTableEditor::ApplySameSize(int flags)
{
    if (!HasBlock(*this))
        return 0;
    if ((flags & 1) && m_selectedRows.GetSize() > 1) {
        const auto* firstSet = static_cast<const KVSelectionSet*>(m_selectedRows[0]);
        const auto* lastSet = static_cast<const KVSelectionSet*>(m_selectedRows[m_selectedRows.GetSize() - 1]);
        CTableCell* first = CellOf(firstSet->GetHeadObject());
        CTableCell* last = CellOf(lastSet->GetHeadObject());
        if (first && last && first->m_pRow != last->m_pRow) {
            int bottom = -1;
            const LONG h = GetUniformRowHeight(first->m_pRow, last->m_pRow, &bottom);
            // SetRowHeights leaves its end row out, so the row after bottom is passed.
            if (h > 0)
                SetRowHeights(first->m_pRow, GetRowAt(first->m_pRow->m_pTable, bottom + 1), h, 0);
        }
    }
    if (flags & 2)
        EqualizeColumnWidths();
    return 1;
}

int KVTableEditor::MakeSameSize(int mode)
{
    CKivDoc* document = GetDocument();
    if (!document || !m_currentTable || !JoinTableParts(FirstPartOfCurrent(*this), nullptr))
        return 0;
    int flags = 0;
    if ((mode & 1) && CanMakeSameHeight())
        flags |= 1;
    if ((mode & 2) && CanMakeSameWidth())
        flags |= 2;
    std::unique_ptr<KVUndoCellSize> record;
    // CanMakeSameHeight also accepts a lone caret cell, but ApplySameSize needs a block, so that
    // is checked here as well. The joined parts are still laid out again.
    if (!flags || !HasBlock(*this)) {
        FinishSizing(*this, record, false);
        return 0;
    }
    record = MakeRecord(*this);
    m_relayoutCells.RemoveAll();
    const bool changed = ApplySameSize(flags) != 0;
    FinishSizing(*this, record, changed);
    return changed ? 1 : 0;
}

int KVTableEditor::OnCellSize()
{
    CKivDoc* document = GetDocument();
    if (!document || !m_currentTable)
        return 0;
    // Remembered now, because SetColumnWidths may select the caret's cell and would make a later
    // HasBlock answer differently.
    const bool block = HasBlock(*this);
    auto heightOf = [this](CTableCell* cell) {
        GridSpan span;
        // A piece's own height covers only its part of the cut cell, so the height is taken from
        // the grid lines the cell spans.
        if (cell->IsSplitPiece() && GetCellGridSpan(*this, cell, &span))
            return m_rowBoundaries[span.bottom] - m_rowBoundaries[span.top];
        return cell->GetHeight();
    };
    LONG height = 0, width = 0;
    CTableCell* caretCell = nullptr;
    if (block) {
        const std::vector<CTableCell*> cells = SelectedCells(*this);
        if (cells.empty())
            return 0;
        height = heightOf(cells.front());
        width = cells.front()->GetWidth();
        // Widths are compared after rounding, so small differences do not make a block mixed: 567
        // and 570 both give 10. Heights have to match exactly. A mixed size is passed on as 0.
        const LONG mm = (width * 254 + 7200) / 14400;
        for (CTableCell* cell : cells) {
            if (heightOf(cell) != height)
                height = 0;
            if ((cell->GetWidth() * 254 + 7200) / 14400 != mm)
                width = 0;
        }
    } else {
        caretCell = GetCaretCell();
        if (!caretCell)
            return 0;
        height = heightOf(caretCell);
        width = caretCell->GetWidth();
    }
    LONG newHeight = height, newWidth = width;
    int heightOn = 1, widthOn = 1;
    if (!ChooseCellSize(this, &newHeight, &newWidth, &heightOn, &widthOn))
        return 0;
    // Joining waits until the sizes are chosen, so cancelling leaves the parts as they were.
    if (!JoinTableParts(FirstPartOfCurrent(*this), nullptr))
        return 0;
    // Only a size that was switched on and really altered is applied. In a mixed block the
    // starting value is 0, and leaving it so keeps the cells' different sizes.
    const bool doHeight = heightOn && newHeight != height;
    const bool doWidth = widthOn && newWidth != width;
    if (!doHeight && !doWidth)
        return 0;
    std::unique_ptr<KVUndoCellSize> record = MakeRecord(*this);
    m_relayoutCells.RemoveAll();
    bool changed = false;
    if (doHeight) {
        CTable* table = m_currentTable;
        if (block) {
            KVCellCoord a, b;
            if (!GetSelectionGridRange(&a, &b)) {
                FinishSizing(*this, record, false);
                return 0;
            }
            changed = SetRowHeights(GetRowAt(table, a.m_row), GetRowAt(table, b.m_row), newHeight, 0) != 0;
        } else {
            GridSpan span;
            if (GetCellGridSpan(*this, caretCell, &span))
                changed = SetRowHeights(caretCell->m_pRow, GetRowAt(table, span.bottom), newHeight, 0) != 0;
        }
    }
    if (doWidth)
        changed = SetColumnWidths(newWidth) != 0 || changed;
    if (!block)
        ClearCellSelection();
    FinishSizing(*this, record, changed);
    return changed ? 1 : 0;
}
