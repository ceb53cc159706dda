// The selected block of cells: building it from its corner cells, what kind of block it is,
// whether it fills its bounds, and the ways the user makes and grows it.
#include <algorithm>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVViewPort.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiObjects.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorGrid.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableParts.h"

namespace {
constexpr DWORD kInvert = 0x550009;  // DSTINVERT
constexpr BYTE kFrameLocked = 0x04;  // of the frame's state byte

CTableCell* CellOf(const KVFrame* frame) { return frame ? frame->m_pCell : nullptr; }

// CPtrArray holds untyped pointers; the cast relies on CollectSelectedCells putting only
// KVSelectionSet objects into these arrays.
KVSelectionSet* SetAt(const CPtrArray& rows, INT_PTR i) { return static_cast<KVSelectionSet*>(rows[i]); }

// Each selected cell with the index of its set.
template <class Visit>
void ForEachSelected(const CPtrArray& rows, Visit visit)
{
    // Visits sets in array order and cells in list order, which IsSelectionRectangular depends on.
    // The visitor cannot stop the walk, so callers keep a flag instead. Null sets and frames
    // without a cell are skipped.
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
        const KVSelectionSet* set = SetAt(rows, i);
        for (KVSelectionNode* node = set ? set->GetHeadNode() : nullptr; node; node = set->GetNextNode(node))
            if (CTableCell* cell = CellOf(node->m_object))
                visit(cell, i);
    }
}

// The array owns its sets. RemoveAll drops only the pointers, so the sets have to be deleted
// first.
void DeleteSets(CPtrArray& rows)
{
    for (INT_PTR i = 0; i < rows.GetSize(); ++i)
        delete SetAt(rows, i);
    rows.RemoveAll();
}

LONG FrameWidth(const CTable* part)
{
    const KVFrame* frame = part ? part->m_pOwnerFrame : nullptr;
    return frame ? frame->m_rect.right - frame->m_rect.left : 0;
}

// A cell's rectangle relative to its own part's frame.
CRect InPart(const CTableCell* cell)
{
    // Cell and frame rectangles are both on the page: a cell at left 1500 in a frame at left 1000
    // comes out at 500, which can be compared with the column boundaries.
    CRect r = cell->GetRect();
    if (const KVFrame* part = cell->GetTableFrame())
        r.OffsetRect(-part->m_rect.left, -part->m_rect.top);
    return r;
}

// The index of v among the boundaries: exact, or for a top or left the one just below it.
int LowerIndex(const CArray<LONG, LONG>& values, LONG v)
{
    // Needs ascending boundaries. With 0, 500 and 1200, both 500 and 700 give index 1; a value
    // below 0 gives -1.
    for (INT_PTR i = values.GetSize() - 1; i >= 0; --i)
        if (values[i] <= v)
            return static_cast<int>(i);
    return -1;
}

// For a bottom or right: the first boundary at or past v.
int UpperIndex(const CArray<LONG, LONG>& values, LONG v)
{
    // With the same boundaries 0, 500 and 1200, a value of 500 gives 1, 700 gives 2, and 1300 lies
    // past the end and gives -1.
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
        if (values[i] >= v)
            return static_cast<int>(i);
    return -1;
}
}  // namespace

// --- grid spans --------------------------------------------------------------------------

int KVTableEditor::GetCellRowSpan(const CTableCell* cell, int* top, int* bottom) const
{
    // Both results start at -1 so that a caller that ignores the return value does not read an old
    // index. Either pointer may be null.
    if (top)
        *top = -1;
    if (bottom)
        *bottom = -1;
    const CTable* table = cell ? cell->GetTable() : nullptr;
    // The boundaries describe the current table only. Comparing table ids rather than pointers
    // lets a cell in another part of the same split table through.
    if (!m_currentTable || !table || table->m_tableId != m_currentTable->m_tableId || cell->GetRect().IsRectEmpty())
        return 0;
    LONG y0 = 0, y1 = 0;
    if (!CellGridCorner(GetDocument(), cell, nullptr, &y0) || !CellGridBottom(GetDocument(), cell, &y1))
        return 0;
    // Rows are measured down the stacked parts, not within one part. With boundaries 0, 300, 700
    // and 1000, a cell from 300 to 1000 gets top 1 and bottom 3, so it covers two rows.
    const int t = LowerIndex(m_rowBoundaries, y0);
    const int b = UpperIndex(m_rowBoundaries, y1);
    if (top)
        *top = t;
    if (bottom)
        *bottom = b;
    return t >= 0 && b >= 0 && t <= b ? 1 : 0;
}

int KVTableEditor::GetCellColumnSpan(const CTableCell* cell, int* left, int* right) const
{
    if (left)
        *left = -1;
    if (right)
        *right = -1;
    const CTable* table = cell ? cell->GetTable() : nullptr;
    if (!m_currentTable || !table || table->m_tableId != m_currentTable->m_tableId || cell->GetRect().IsRectEmpty())
        return 0;
    // Columns are measured from the left of the cell's own part, so parts at different places on
    // their pages share one set of column boundaries.
    const CRect r = InPart(cell);
    if (left)
        *left = LowerIndex(m_columnBoundaries, r.left);
    if (right)
        *right = UpperIndex(m_columnBoundaries, r.right);
    // Unlike GetCellRowSpan this returns 1 even when an index was not found and is -1, so callers
    // must check the indices before using them on the boundaries.
    return 1;
}

CTableCell* KVTableEditor::GetCellAtGrid(int row, int column) const
{
    // There is one row fewer than there are row boundaries: four boundaries allow rows 0 to 2. The
    // same holds for columns.
    if (!m_currentTable || row < 0 || column < 0 || row >= m_rowBoundaries.GetSize() - 1 ||
        column >= m_columnBoundaries.GetSize() - 1)
        return nullptr;
    for (const KVStackedPart& part : StackTableParts(GetDocument(), m_currentTable->m_pOwnerFrame))
        for (CTableRow* r = part.table->m_pFirstRow; r; r = r->m_pNext)
            for (CTableCell* cell = r->m_pFirstCell; cell; cell = cell->m_pNext)
                if (!cell->IsSplitPiece() || cell->GetPieceState() == cell_piece::kFirst)
                    if (part.GridY(cell->GetTop()) == m_rowBoundaries[row] &&
                        part.GridX(cell->GetLeft()) == m_columnBoundaries[column])
                        return cell;
    return nullptr;
}

// Bit 1 is set for a cell over several rows and bit 2 for one over several columns, so 3 means
// both. A cell from boundary 1 to boundary 3 has a difference of 2 and sets its bit; an ordinary
// cell has a difference of 1.
int KVTableEditor::GetCellSpanFlags(const CTableCell* cell) const
{
    int top = 0, bottom = 0, left = 0, right = 0;
    int flags = 0;
    if (GetCellRowSpan(cell, &top, &bottom) && bottom - top > 1)
        flags |= 1;
    if (GetCellColumnSpan(cell, &left, &right) && left >= 0 && right - left > 1)
        flags |= 2;
    return flags;
}

// --- building the block ------------------------------------------------------------------

int KVTableEditor::CollectSelectedCells(CPtrArray& rows, int mode)
{
    // Mode 5 takes the anchor cell with its pieces, 6 the whole table, 3 and 7 full columns, 4 and
    // 8 full rows; other modes take the rectangle between anchor and cursor. Each set is one row
    // of the block or one row of pieces. The selection state is left to the caller, who derives it
    // from the number of sets.
    CKivDoc* document = GetDocument();
    const CTable* anchorTable = m_anchorCell ? m_anchorCell->GetTable() : nullptr;
    if (!anchorTable || !document)
        return 0;
    // The grid is built for the current table, so the editor must be attached to the anchor's
    // table before any span is looked up.
    if (!m_currentTable || m_currentTable->m_tableId != anchorTable->m_tableId)
        AttachToCellFrame(m_anchorCell->m_pFrame);
    // Two boundaries each way are the least that enclose a cell. Up to here a failure leaves the
    // sets in the array alone; after DeleteSets a failure returns with the array empty.
    if (!m_currentTable || !BuildGridLines(0) || m_rowBoundaries.GetSize() < 2 || m_columnBoundaries.GetSize() < 2)
        return 0;
    const LONG totalHeight = m_rowBoundaries[m_rowBoundaries.GetSize() - 1];
    const LONG totalWidth = m_columnBoundaries[m_columnBoundaries.GetSize() - 1];
    const std::vector<KVStackedPart> parts = StackTableParts(document, m_currentTable->m_pOwnerFrame);
    DeleteSets(rows);

    if (mode == 5) {
        // The anchor may be a middle or last piece; starting at the first one collects the whole
        // cell.
        CTableCell* first = const_cast<CTableCell*>(FirstPieceOf(document, m_anchorCell));
        int top, bottom, left, right;
        if (!first || !GetCellRowSpan(first, &top, &bottom) || !GetCellColumnSpan(first, &left, &right) ||
            left < 0 || right < 0)
            return 0;
        m_selectionBounds = RECT{m_columnBoundaries[left], m_rowBoundaries[top], m_columnBoundaries[right],
                                 m_rowBoundaries[bottom]};
        for (CTableCell* piece = first; piece && rows.GetSize() < 0x10000;) {
            auto* set = new KVSelectionSet;
            set->AddTail(piece->m_pFrame);
            rows.Add(set);
            // An uncut cell stops here with one set, and a cut cell stops after its last piece.
            if (piece->GetPieceState() != cell_piece::kFirst && piece->GetPieceState() != cell_piece::kMiddle)
                break;
            piece = GetNextCellPiece(document, piece);
        }
    } else if (mode == 6) {
        m_selectionBounds = RECT{0, 0, totalWidth, totalHeight};
        for (const KVStackedPart& part : parts)
            for (CTableRow* row = part.table->m_pFirstRow; row; row = row->m_pNext) {
                // Rows without cells get no set, because later code reads the head and tail of
                // each set.
                if (!row->m_pFirstCell)
                    continue;
                auto* set = new KVSelectionSet;
                for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
                    set->AddTail(cell->m_pFrame);
                rows.Add(set);
            }
    } else {
        // Without a cursor cell the block is the anchor cell alone.
        CTableCell* cursor = m_cursorCell ? m_cursorCell : m_anchorCell;
        int at, ab, al, ar, ct, cb, cl, cr;
        if (!GetCellRowSpan(m_anchorCell, &at, &ab) || !GetCellColumnSpan(m_anchorCell, &al, &ar) ||
            !GetCellRowSpan(cursor, &ct, &cb) || !GetCellColumnSpan(cursor, &cl, &cr) || al < 0 || ar < 0 ||
            cl < 0 || cr < 0)
            return 0;
        // Taking minimum and maximum makes the direction of the drag irrelevant. An anchor over
        // column boundaries 2 to 3 and a cursor over 0 to 1 give boundaries 0 to 3; rows work the
        // same way.
        RECT b{m_columnBoundaries[std::min(al, cl)], m_rowBoundaries[std::min(at, ct)],
               m_columnBoundaries[std::max(ar, cr)], m_rowBoundaries[std::max(ab, cb)]};
        if (mode == 3 || mode == 7) {
            b.top = 0;
            b.bottom = totalHeight;
        } else if (mode == 4 || mode == 8) {
            b.left = 0;
            b.right = totalWidth;
        }
        m_selectionBounds = b;
        // Later pieces of selected first pieces go into sets of their own, one per top on a page.
        std::vector<KVSelectionSet*> pieceSets;
        auto pieceSetFor = [&pieceSets](const CTableCell* piece) {
            for (KVSelectionSet* set : pieceSets) {
                // The set is recognised by its first frame, so a new set must get its piece before
                // the next lookup. The call below adds it at once.
                const KVFrame* head = set->GetHeadObject();
                if (head && head->m_pPage == piece->m_pFrame->m_pPage && head->m_rect.top == piece->GetTop())
                    return set;
            }
            pieceSets.push_back(new KVSelectionSet);
            return pieceSets.back();
        };
        bool done = false;
        for (const KVStackedPart& part : parts) {
            for (CTableRow* row = part.table->m_pFirstRow; row && !done; row = row->m_pNext) {
                KVSelectionSet* set = nullptr;
                for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
                    const LONG top = part.GridY(cell->GetTop());
                    const int state = cell->GetPieceState();
                    // Later pieces are not tested by position. They come in with their first piece
                    // below, and taking them here too would select them twice.
                    if (state == cell_piece::kMiddle || state == cell_piece::kLast)
                        continue;
                    // The parts are scanned from top to bottom, so the first cell that starts at
                    // or below the block's bottom ends the scan in this part and in those after
                    // it.
                    if (top >= b.bottom) {
                        done = true;
                        break;
                    }
                    const LONG left = part.GridX(cell->GetLeft());
                    const LONG right = part.GridX(cell->GetRight());
                    LONG bottom = top;
                    CellGridBottom(document, cell, &bottom);
                    // A cell that starts above the block stays out even if it reaches into it,
                    // while sideways any overlap is enough. With the block from 500 to 1200, a
                    // cell from 0 to 500 only touches and stays out; one from 1000 to 1500 is
                    // taken.
                    if (top < b.top || left >= b.right || right <= b.left || bottom <= b.top)
                        continue;
                    // Created at the first hit, so a row outside the block leaves no empty set
                    // behind.
                    if (!set) {
                        set = new KVSelectionSet;
                        rows.Add(set);
                    }
                    set->AddTail(cell->m_pFrame);
                    if (state == cell_piece::kFirst)
                        for (const CTableCell* piece = GetNextCellPiece(document, cell); piece && piece->m_pFrame;
                             piece = GetNextCellPiece(document, piece)) {
                            pieceSetFor(piece)->AddTail(piece->m_pFrame);
                            if (piece->GetPieceState() == cell_piece::kLast)
                                break;
                        }
                }
            }
            if (done)
                break;
        }
        // The piece sets go in page order: before the first set that starts lower on the same
        // page or on a later page.
        for (KVSelectionSet* extra : pieceSets) {
            // With rows on page 1 at tops 1000 and 3000 and one on page 2 at 800, a piece set on
            // page 2 at 500 goes to index 2, before the 800. Where nothing starts lower it goes to
            // the end.
            const KVFrame* head = extra->GetHeadObject();
            const int page = head && head->m_pPage ? head->m_pPage->m_pageNumber : 0;
            INT_PTR at = rows.GetSize();
            for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
                const KVFrame* other = SetAt(rows, i)->GetHeadObject();
                const int otherPage = other && other->m_pPage ? other->m_pPage->m_pageNumber : 0;
                if (other && (otherPage > page || (otherPage == page && other->m_rect.top > head->m_rect.top))) {
                    at = i;
                    break;
                }
            }
            rows.InsertAt(at, extra);
        }
    }
    if (rows.GetSize() == 0)
        return 0;
    CTableCell* first = CellOf(SetAt(rows, 0)->GetHeadObject());
    CTableCell* last = CellOf(SetAt(rows, rows.GetSize() - 1)->GetTailObject());
    // These modes ignore the cursor, so both ends are moved to the first and last cell collected.
    // In the other modes anchor and cursor stay, and the block can go on growing from the same
    // anchor.
    if (mode == 5 || mode == 6) {
        m_anchorCell = first;
        m_cursorCell = last;
    }
    // The tests for whole tables, rows and columns read these parts together with the bounds, so
    // both must come from the same collection.
    m_firstSelectedPart = first ? first->GetTable() : nullptr;
    m_lastSelectedPart = last ? last->GetTable() : nullptr;
    GetCellCoord(&m_activeCell, first);
    GetCellCoord(&m_lastCell, last);
    GetCellGridPos(first, &m_firstGridPos);
    GetCellGridPos(last, &m_lastGridPos);
    m_savedFirstGridPos = m_firstGridPos;
    m_savedLastGridPos = m_lastGridPos;
    return 1;
}

// --- what the block is ---------------------------------------------------------------------

int KVTableEditor::IsWholeTableSelected(const CTable* firstPart, const CTable* lastPart) const
{
    if (m_rowBoundaries.GetSize() == 0)
        return 0;
    // Compares the bounds and the end parts only and does not visit the cells. The right side is
    // measured against the width of the last selected part.
    return m_firstSelectedPart == firstPart && m_lastSelectedPart == lastPart && m_selectionBounds.left == 0 &&
                   m_selectionBounds.top == 0 && m_selectionBounds.right == FrameWidth(m_lastSelectedPart) &&
                   m_selectionBounds.bottom == m_rowBoundaries[m_rowBoundaries.GetSize() - 1]
               ? 1
               : 0;
}

int KVTableEditor::IsWholeRowsSelected() const
{
    // Reaching from side to side is not enough: the cells must also fill the bounds, which the
    // last test checks.
    return m_selectionBounds.left == 0 && m_selectionBounds.right == FrameWidth(m_lastSelectedPart) &&
                   IsSelectionRectangular()
               ? 1
               : 0;
}

int KVTableEditor::IsWholeColumnsSelected(const CTable* firstPart, const CTable* lastPart) const
{
    if (m_rowBoundaries.GetSize() == 0)
        return 0;
    // The block must start in the first part and end in the last, since full columns run through
    // all parts of a split table.
    return m_firstSelectedPart == firstPart && m_lastSelectedPart == lastPart && m_selectionBounds.top == 0 &&
                   m_selectionBounds.bottom == m_rowBoundaries[m_rowBoundaries.GetSize() - 1] &&
                   IsSelectionRectangular()
               ? 1
               : 0;
}

// Returns 1 without a usable table, 2 without a block, 6 for the whole table, 4 for whole rows, 5
// for whole columns and 3 for another block.
int KVTableEditor::GetCellSelectionKind()
{
    CKivDoc* document = GetDocument();
    if (!document || !m_currentTable)
        return 1;
    if (m_selectionState != 1)
        return 2;
    KVFrame* frame = m_currentTable->m_pOwnerFrame;
    KVFrame* first = frame ? GetFirstTablePart(document, frame) : nullptr;
    KVFrame* last = frame ? GetLastTablePart(document, frame) : nullptr;
    if (!first || !last)
        return 1;
    // The tests for the whole table and for whole columns give 0 while there are no boundaries, so
    // the grid is built before they run.
    if (m_rowBoundaries.GetSize() == 0)
        BuildGridLines(0);
    // The order matters: a whole table also reaches from side to side and from top to bottom, so
    // it must be recognised before rows and columns.
    if (IsWholeTableSelected(GetFrameTable(first), GetFrameTable(last)))
        return 6;
    if (IsWholeRowsSelected())
        return 4;
    if (IsWholeColumnsSelected(GetFrameTable(first), GetFrameTable(last)))
        return 5;
    return 3;
}

// Adds up the cells along the four sides and compares the sums with the bounds. Take a block 1000
// wide and 600 high, with a left cell over its full height and two right cells of 300: the left
// side gives 600, the right 300 + 300, and the top and bottom widths 500 + 500 each, so it is
// filled.
int KVTableEditor::IsSelectionRectangular() const
{
    if (m_selectionState != 1 || m_selectedRows.GetSize() == 0)
        return 0;
    const RECT& b = m_selectionBounds;
    const LONG width = b.right - b.left;
    const LONG height = b.bottom - b.top;
    const CTableCell* lastCell = CellOf(SetAt(m_selectedRows, m_selectedRows.GetSize() - 1)->GetTailObject());
    if (!lastCell)
        return 0;
    const CTable* lastPart = lastCell->GetTable();
    const LONG lastBottom = InPart(lastCell).bottom;
    LONG leftHeights = 0, rightHeights = 0, firstRowWidth = 0, lastWidths = 0;
    bool filled = true;
    INT_PTR checkedRow = -1;
    ForEachSelected(m_selectedRows, [&](const CTableCell* cell, INT_PTR set) {
        if (!filled)
            return;
        // The first set is complete once a cell of a later set appears, so its width is checked at
        // that moment.
        if (set > 0 && checkedRow < 0) {
            checkedRow = set;
            if (firstRowWidth != width)
                filled = false;
        }
        const CRect r = InPart(cell);
        if (r.left < b.left || r.right > b.right) {
            filled = false;
            return;
        }
        if (r.left == b.left)
            leftHeights += r.Height();
        if (r.right == b.right)
            rightHeights += r.Height();
        if (set == 0)
            firstRowWidth += r.Width();
        // Cells are matched by their bottom and not by their set, so a tall cell that begins in an
        // earlier row still counts towards the bottom side.
        if (cell->GetTable() == lastPart && r.bottom == lastBottom)
            lastWidths += r.Width();
    });
    // With a single set the check inside the walk never ran, so the width is compared here.
    if (filled && checkedRow < 0 && firstRowWidth != width)
        filled = false;
    return filled && leftHeights == height && rightHeights == height && lastWidths == width ? 1 : 0;
}

int KVTableEditor::IsCellFrameSelected(const KVFrame* frame) const
{
    if (m_selectionState != 1 || !frame || frame->m_kind != frame_kind::kCellText)
        return 0;
    for (INT_PTR i = 0; i < m_selectedRows.GetSize(); ++i)
        if (SetAt(m_selectedRows, i)->FindNode(frame))
            return 1;
    return 0;
}

// Kind 3 tests the left and right sides, kind 2 the top and bottom. The coordinate must match
// exactly and the ends of the side count: for a cell with right 900 and bottom 400, the point 900,
// 400 is on a side of kind 3, but 899, 400 is not.
int KVTableEditor::IsOnSelectedCellEdge(LONG x, LONG y, int edgeKind) const
{
    if (edgeKind != 2 && edgeKind != 3)
        return 0;
    int on = 0;
    ForEachSelected(m_selectedRows, [&](const CTableCell* cell, INT_PTR) {
        // The rectangle stays in page coordinates here, unlike in the grid tests, so x and y must
        // be page coordinates too.
        const CRect r = cell->GetRect();
        if (edgeKind == 3 && (x == r.left || x == r.right) && r.top <= y && y <= r.bottom)
            on = 1;
        if (edgeKind == 2 && (y == r.top || y == r.bottom) && r.left <= x && x <= r.right)
            on = 1;
    });
    return on;
}

int KVTableEditor::SelectionHasLockedCell() const
{
    if (m_selectionState != 1)
        return 0;
    int locked = 0;
    ForEachSelected(m_selectedRows, [&](const CTableCell* cell, INT_PTR) {
        if (cell->m_pFrame && (cell->m_pFrame->m_flags[2] & kFrameLocked))
            locked = 1;
    });
    return locked;
}

// A block of one cell gives 1 even if that cell is not cut. Several cells count as one only if
// they share the link id of the first and the first is a first piece.
int KVTableEditor::IsSelectionOneSplitCell() const
{
    if (m_selectionState != 1 || m_selectedRows.GetSize() == 0)
        return 0;
    int count = 0;
    DWORD chain = 0;
    bool oneChain = true;
    const CTableCell* first = nullptr;
    ForEachSelected(m_selectedRows, [&](const CTableCell* cell, INT_PTR) {
        if (!first) {
            first = cell;
            chain = cell->m_pFrame ? cell->m_pFrame->m_linkId : 0;
        } else if (!cell->m_pFrame || cell->m_pFrame->m_linkId != chain) {
            oneChain = false;
        }
        ++count;
    });
    if (count == 1)
        return 1;
    // The piece state is needed beside the ids: equal ids alone would also let through cells that
    // are not pieces of a cut cell.
    return first && oneChain && first->GetPieceState() == cell_piece::kFirst ? 1 : 0;
}

void KVTableEditor::SelectionToCellCoords()
{
    if (m_selectionState != 1 || m_selectedRows.GetSize() == 0)
        return;
    const CTableCell* first = CellOf(SetAt(m_selectedRows, 0)->GetHeadObject());
    const CTableCell* last = CellOf(SetAt(m_selectedRows, m_selectedRows.GetSize() - 1)->GetHeadObject());
    GetCellCoord(&m_activeCell, first);
    GetCellGridPos(first, &m_firstGridPos);
    GetCellCoord(&m_lastCell, last);
    GetCellGridPos(last, &m_lastGridPos);
}

// --- tracking a block --------------------------------------------------------------------

int KVTableEditor::BeginCellTracking(CDC* dc, CTableCell* cell)
{
    // Phase 0 means that no tracking runs. The start only notes the cell; a block appears when the
    // tracking is extended or completed.
    if (m_trackPhase == 0) {
        SetSelectionState(0);
        m_trackPhase = 1;
        m_anchorCell = m_cursorCell = cell;
        return 1;
    }
    // In phase 5 the block shows from the start, with the single cell in it, and the phase stays
    // 5. Other phases refuse a new start.
    if (m_trackPhase == 5) {
        SetSelectionState(0);
        m_anchorCell = m_cursorCell = cell;
        UpdateCellBlock(dc);
        return 1;
    }
    return 0;
}

int KVTableEditor::ExtendCellTracking(CDC* dc, CTableCell* cell, int flag, int hitKind)
{
    // Without a start there is no anchor to extend from, so this call only moves the phase on.
    if (m_trackPhase == 0) {
        m_trackPhase = 1;
        return 0;
    }
    if (m_trackPhase < 1 || m_trackPhase > 5)
        return 0;
    if (m_trackPhase == 1)
        m_trackPhase = 2;
    // A set flag, hit kind 5, or phase 3 or 4 keeps a block of just the start cell; otherwise
    // coming back to that cell removes the block.
    if (!flag && m_trackPhase != 3 && m_trackPhase != 4 && cell == m_anchorCell && hitKind != 5) {
        // Back on the start cell there is no block.
        if (m_selectionState == 1)
            InvalidateSelection();
        SetSelectionState(0);
        return 1;
    }
    // Over no cell, or one whose frame holds no lines, the block stays as it was, and the call
    // still counts as handled.
    if (cell && cell->m_pFrame && cell->m_pFrame->HoldsLines()) {
        m_cursorCell = cell;
        UpdateCellBlock(dc);
    }
    return 1;
}

// Completes only from phase 2 or 5; from any other phase it resets to 0 and returns 0, so a caller
// without a drag must set the phase first, as ExtendCellSelection does.
int KVTableEditor::CompleteCellTracking(CDC* dc, CTableCell* cell, int flag, int hitKind)
{
    if (m_trackPhase != 2 && m_trackPhase != 5) {
        m_trackPhase = 0;
        return 0;
    }
    if ((flag || cell != m_anchorCell || hitKind == 5 || m_trackPhase == 5) && cell && cell->m_pFrame &&
        cell->m_pFrame->HoldsLines()) {
        m_cursorCell = cell;
        UpdateCellBlock(dc);
        ClearCellSelection();
        // Mode 2 has no special case in CollectSelectedCells, so this takes the plain rectangle
        // between anchor and cursor.
        CollectSelectedCells(m_selectedRows, 2);
        SetSelectionState(m_selectedRows.GetSize() > 0 ? 1 : 0);
    } else {
        SetSelectionState(0);
    }
    return 1;
}

void KVTableEditor::UpdateCellBlock(CDC* dc)
{
    CRgn oldRegion;
    CRgn newRegion;
    ReplaceCellBlock(dc, &oldRegion, &newRegion);
    SetSelectionState(m_selectedRows.GetSize() > 0 ? 1 : 0);
    // Only where the block was or now is needs painting again.
    RECT was{};
    RECT now{};
    // A region that was never created has no handle; its box then stays empty and is skipped
    // below.
    if (oldRegion.m_hObject)
        oldRegion.GetRgnBox(&was);
    if (newRegion.m_hObject)
        newRegion.GetRgnBox(&now);
    if (KVKivOp* op = GetViewContext(); op && op->m_view)
        for (const RECT* r : {&was, &now})
            if (r->right > r->left && r->bottom > r->top)
                op->m_view->InvalidateDocRect(r, FALSE);
    // Inverts only with a device context and a block to show; without a context the invalidation
    // above is all that happens.
    if (m_selectionState != 1 || m_inversionGuard || !dc || now.right <= now.left || now.bottom <= now.top)
        return;
    m_inversionGuard = 1;
    // Inverting the same pixels twice restores them, so a nested call would wipe out the
    // highlight; the guard keeps it from happening.
    dc->PatBlt(now.left, now.top, now.right - now.left, now.bottom - now.top, kInvert);
    m_inversionGuard = 0;
}

// --- selecting by command ----------------------------------------------------------------

void KVTableEditor::SelectCurrentCell(CTableCell* cell)
{
    if (m_selectionState == 1) {
        // The anchor is read before the old block is cancelled, so the choice does not depend on
        // what cancelling does to it.
        if (!cell)
            cell = m_anchorCell;
        CancelCellSelection(nullptr);
    } else if (!cell) {
        cell = TakeCaretCell();
    }
    if (!cell)
        return;
    // Attaching comes before collecting because the sets are built on the grid of the current
    // table. Mode 5 then moves anchor and cursor to the first and last piece of the cell.
    AttachToCellFrame(cell->m_pFrame);
    m_anchorCell = m_cursorCell = cell;
    ClearCellSelection();
    CollectSelectedCells(m_selectedRows, 5);
    SetSelectionState(m_selectedRows.GetSize() > 0 ? 1 : 0);
    ShowCaretForMode();
    InvertCellSelection(nullptr, TRUE);
}

// The mode goes to CollectSelectedCells unchanged, and a null cursor means the cell itself. An old
// block is cancelled before the new anchor is set.
void KVTableEditor::SelectFromCell(CTableCell* cell, CTableCell* cursor, int mode)
{
    if (!cell)
        return;
    if (m_selectionState == 1) {
        CancelCellSelection(nullptr);
        TableResetCaretModes(GetCaret());
    }
    AttachToCellFrame(cell->m_pFrame);
    m_anchorCell = cell;
    m_cursorCell = cursor ? cursor : cell;
    ClearCellSelection();
    CollectSelectedCells(m_selectedRows, mode);
    SetSelectionState(m_selectedRows.GetSize() > 0 ? 1 : 0);
    ShowCaretForMode();
    InvertCellSelection(nullptr, TRUE);
}

// Widens the ends to whole cut cells. For pieces A1, A2 and A3, a call with A2 and no cursor
// selects from A1 to A3. A cursor on another, uncut cell stays where it is, and an uncut start
// cell goes through unchanged.
void KVTableEditor::SelectFromCellPieces(CTableCell* cell, CTableCell* cursor, int mode)
{
    CKivDoc* document = GetDocument();
    if (cell && cell->IsSplitPiece()) {
        if (const CTableCell* first = FirstPieceOf(document, cell))
            cell = const_cast<CTableCell*>(first);
        if (!cursor || cursor == cell || cursor->IsSplitPiece()) {
            CTableCell* last = LastPieceOf(document, cursor ? cursor : cell);
            if (last)
                cursor = last;
        }
    }
    SelectFromCell(cell, cursor, mode);
}

void KVTableEditor::SelectWholeTable()
{
    if (!m_currentTable)
        return;
    // The cell only shows that there is a block or a caret to start from; the anchor is replaced
    // by the table's first cell below.
    CTableCell* cell = m_selectionState == 1 ? m_anchorCell.Get() : TakeCaretCell();
    if (!cell)
        return;
    if (m_selectionState == 1) {
        CancelCellSelection(nullptr);
        TableResetCaretModes(GetCaret());
    }
    KVFrame* first = GetFirstTablePart(GetDocument(), m_currentTable->m_pOwnerFrame);
    CTable* firstPart = GetFrameTable(first);
    if (!firstPart || !firstPart->GetFirstCell())
        return;
    m_firstSelectedPart = firstPart;
    // Collecting needs an anchor in the table. Mode 6 then sets the cursor to the last cell.
    m_anchorCell = m_cursorCell = firstPart->GetFirstCell();
    ClearCellSelection();
    CollectSelectedCells(m_selectedRows, 6);
    SetSelectionState(m_selectedRows.GetSize() > 0 ? 1 : 0);
    ShowCaretForMode();
    InvertCellSelection(nullptr, TRUE);
}

// --- growing the block with keys ---------------------------------------------------------

void KVTableEditor::ExtendCellSelection(UINT key)
{
    if (!m_currentTable)
        return;
    // The moves below place the caret as they go; the block keeps the caret hidden.
    CTableCell* caretCell = m_selectionState == 1 ? m_cursorCell.Get() : TakeCaretCell();
    if (!caretCell)
        return;
    if (m_selectionState != 1) {
        // BeginCellTracking takes a new start only in phase 0 or 5, and phase 0 sets the anchor
        // without drawing a block yet.
        m_trackPhase = 0;
        BeginCellTracking(nullptr, caretCell);
    }
    // Keys move the cursor end of the block while the anchor stays, so the block can shrink as
    // well as grow.
    CTableCell* from = m_cursorCell ? m_cursorCell.Get() : caretCell;
    CTableCell* target = nullptr;
    switch (key) {
    // The codes are the Windows virtual keys: 33 and 34 Page Up and Page Down, 35 and 36 End and
    // Home, 37 to 40 the arrows left, up, right and down.
    case 33: target = GoToCellInFirstRow(from); break;
    case 34: target = GoToCellInLastRow(from); break;
    case 35: target = GoToLastCellInRow(from); break;
    case 36: target = GoToFirstCellInRow(from); break;
    // Leave is 0 for the arrow moves, so at the edge of the table the caret does not step out into
    // the text.
    case 37: target = GoToPrevCell(from, 0); break;
    case 38: target = GoToCellAbove(from, 0); break;
    case 39: target = GoToNextCell(from, 0); break;
    case 40:
        // Starting from the last piece takes the move down past the whole cut cell instead of
        // searching the rows below an earlier piece.
        if (from->GetPieceState() == cell_piece::kFirst || from->GetPieceState() == cell_piece::kMiddle)
            from = LastPieceOf(GetDocument(), from);
        target = from ? GoToCellBelow(from, 0) : nullptr;
        break;
    default: break;
    }
    KVCaret* caret = GetCaret();
    // Without a target the block stays as it is; the caret is hidden again.
    if (!target) {
        if (m_selectionState == 1) {
            TableHideCaret(caret);
            TableResetCaretModes(caret);
        }
        return;
    }
    // CompleteCellTracking accepts phase 2. The flag of 1 lets the block remain when the keys lead
    // back to the anchor cell.
    m_trackPhase = 2;
    CompleteCellTracking(nullptr, target, 1, 0);
    if (m_selectionState == 1) {
        TableHideCaret(caret);
        TableResetCaretModes(caret);
        // The completion ran without a device context and so only invalidated; the highlight is
        // asked for here.
        InvertCellSelection(nullptr, TRUE);
    }
    // Scrolls to the cell the key reached, so the moving end of the block is followed and not its
    // anchor.
    if (target->m_pFrame)
        TableScrollToTextPos(m_viewContext, target->m_pFrame->GetFirstLine(), 0, 0, 0);
}
