/*
 * Searches and edits one part of a table, held as a doubly linked chain of rows that each hold a
 * chain of cells. Positions are read from the cell frames, so edges count as meeting only when
 * their coordinates are exactly equal. The rows are owned and deleted with the table; the owner
 * frame is only pointed to, and without it the table's rectangle is empty. Joining pieces leaves
 * the lines and the height to the cell, then removes the emptied piece, and its row once no cell
 * is left in it. Walks from the end rely on back links that SetFirstRow does not build.
 */
#include "tables/CTable.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocumentLayoutHooks.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVSystemEnv.h"
#include "tables/TableParts.h"

IMPLEMENT_SERIAL(CTable, CObject, VERSIONABLE_SCHEMA | 0)

CTable::CTable()
{
    m_flags &= ~table_flags::kSizesLocked;
    InstallCellContainerLookup();
}

CTable::~CTable()
{
    // The head is cleared first, so code that looks at the table while a row is being destroyed
    // finds no rows. The next pointer is read before the delete because it lies in the row being
    // freed.
    CTableRow* row = m_pFirstRow;
    m_pFirstRow = nullptr;
    while (row) {
        CTableRow* next = row->m_pNext;
        delete row;
        row = next;
    }
}

// A chain already held is neither deleted nor unlinked, so a caller that replaces it stays
// responsible for those rows.
void CTable::SetFirstRow(CTableRow* row)
{
    m_pFirstRow = row;
    for (; row; row = row->m_pNext)
        row->m_pTable = this;
}

void CTable::SetFrameRect(const RECT& rect)
{
    if (m_pOwnerFrame)
        m_pOwnerFrame->SetRect(rect, TRUE);
}

CRect CTable::GetFrameRect() const { return m_pOwnerFrame ? CRect(m_pOwnerFrame->m_rect) : CRect(); }

KVPage* CTable::GetFramePage() const { return m_pOwnerFrame ? m_pOwnerFrame->m_pPage : nullptr; }

CTableCell* CTable::GetFirstCell() const { return m_pFirstRow ? m_pFirstRow->m_pFirstCell : nullptr; }

CTableCell* CTable::GetLastCell() const
{
    const CTableRow* last = GetLastRow();
    return last ? last->GetLastCell() : nullptr;
}

CTableRow* CTable::GetLastRow() const
{
    CTableRow* row = m_pFirstRow;
    while (row && row->m_pNext)
        row = row->m_pNext;
    return row;
}

int CTable::GetRowCount() const
{
    int count = 0;
    for (const CTableRow* row = m_pFirstRow; row; row = row->m_pNext)
        ++count;
    return count;
}

CTableRow* CTable::GetRow(int n) const
{
    // Without this test a negative index would skip the loop below and return the first row. An
    // index past the end runs off the chain and gives null.
    if (n < 0)
        return nullptr;
    CTableRow* row = m_pFirstRow;
    for (; row && n > 0; --n)
        row = row->m_pNext;
    return row;
}

// The row keeps its cells and its table pointer, but both links are cleared, so a loop that
// removes rows must read the next one beforehand.
void CTable::RemoveRow(CTableRow* row)
{
    if (!row)
        return;
    if (m_pFirstRow == row)
        m_pFirstRow = row->m_pNext;
    if (row->m_pPrev)
        row->m_pPrev->m_pNext = row->m_pNext;
    if (row->m_pNext)
        row->m_pNext->m_pPrev = row->m_pPrev;
    row->m_pPrev = row->m_pNext = nullptr;
}

// The first cell alone stands for the row's top, and a row without cells is passed over.
CTableRow* CTable::FindRowByTop(LONG y) const
{
    for (CTableRow* row = m_pFirstRow; row; row = row->m_pNext)
        if (row->m_pFirstCell && row->m_pFirstCell->GetTop() == y)
            return row;
    return nullptr;
}

CTableCell* CTable::FindCellOnVerticalEdge(LONG x, LONG y, int flag) const
{
    for (const CTableRow* row = m_pFirstRow; row; row = row->m_pNext) {
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            const CRect r = cell->GetRect();
            if (r.left != x)
                continue;
            // The flag decides which of two stacked cells owns their common boundary: with cells
            // from 0 to 500 and from 500 to 900, y = 500 finds the lower one for flag 0 and the
            // upper one otherwise.
            const bool inside = flag == 0 ? (r.top <= y && y < r.bottom) : (r.top < y && y <= r.bottom);
            if (inside)
                return cell;
        }
    }
    return nullptr;
}

CTableCell* CTable::HitTestCell(LONG x, LONG y, int* rowIndex, int* cellIndex) const
{
    const CRect outline = GetFrameRect();
    int r = 0;
    for (const CTableRow* row = m_pFirstRow; row; row = row->m_pNext, ++r) {
        int c = 0;
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext, ++c) {
            CRect box = cell->GetRect();
            // With the outline running from 1000 to 5000, a cell touching both sides takes x from
            // 970 up to 5029. Inner edges are not widened, so neighbours do not overlap there.
            if (m_pOwnerFrame) {
                // Cells on the outline take the points just outside it, so the table's own
                // edges can be hit.
                if (box.left == outline.left)
                    box.left -= kEdgeHitMargin;
                if (box.top == outline.top)
                    box.top -= kEdgeHitMargin;
                if (box.right == outline.right)
                    box.right += kEdgeHitMargin;
                if (box.bottom == outline.bottom)
                    box.bottom += kEdgeHitMargin;
            }
            // The right and bottom edges are excluded, so a point on an edge between two cells
            // belongs to the right or lower one. On a miss the index outputs keep their old
            // values.
            if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) {
                if (rowIndex)
                    *rowIndex = r;
                if (cellIndex)
                    *cellIndex = c;
                return cell;
            }
        }
    }
    return nullptr;
}

CTableCell* CTable::GetLastCellWithText() const
{
    for (const CTableRow* row = GetLastRow(); row; row = row->m_pPrev)
        for (CTableCell* cell = row->GetLastCell(); cell; cell = cell->m_pPrev)
            if (cell->m_pFrame && cell->m_pFrame->GetFirstLine())
                return cell;
    return nullptr;
}

void CTable::CollectBottomCells(CPtrArray& cells) const
{
    const LONG bottom = GetFrameRect().bottom;
    for (const CTableRow* row = m_pFirstRow; row; row = row->m_pNext) {
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            if (!cell->m_pFrame || cell->GetBottom() != bottom)
                continue;
            // Insertion by left edge; the <= puts a cell behind those with an equal edge, so lefts
            // 300, 100, 300 become 100, 300, 300 with the 300 found first still ahead. The array
            // is not emptied beforehand, so anything in it must be cell pointers in the same
            // order.
            INT_PTR at = 0;
            while (at < cells.GetSize() &&
                   static_cast<const CTableCell*>(cells[at])->GetLeft() <= cell->GetLeft())
                ++at;
            cells.InsertAt(at, cell);
        }
    }
}

BOOL CTable::HasSplitPieces() const
{
    for (const CTableRow* row = m_pFirstRow; row; row = row->m_pNext)
        for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            if (cell->IsSplitPiece())
                return TRUE;
    return FALSE;
}

BOOL CTable::HasStringPairs() const
{
    for (const CTableRow* row = m_pFirstRow; row; row = row->m_pNext)
        for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            if (cell->m_pStringPair)
                return TRUE;
    return FALSE;
}

void CTable::ClearStringPairs()
{
    for (CTableRow* row = m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            cell->SetStringPair(nullptr);
}

// One lock, on the table or on the cell, is enough to refuse.
BOOL CTable::IsCellResizable(const CTableCell* cell) const
{
    return cell && !(m_flags & table_flags::kSizesLocked) && !cell->IsSizeLocked();
}

LONG CTable::GetMinRowExtent(CKivDoc* document, int flag) const
{
    if (!m_pFirstRow)
        return 0;
    LONG smallest = 0;
    for (const CTableCell* cell = m_pFirstRow->m_pFirstCell; cell; cell = cell->m_pNext) {
        const LONG extent = cell->GetTextExtent(document, FALSE, flag, FALSE);
        // Zero means both a cell without a line and nothing found yet, so it cannot win: extents
        // 0, 450, 380 give 380.
        if (extent != 0 && (smallest == 0 || extent < smallest))
            smallest = extent;
    }
    return smallest;
}

LONG CTable::GetMinFirstRowHeight() const
{
    LONG smallest = 0;
    if (m_pFirstRow)
        for (const CTableCell* cell = m_pFirstRow->m_pFirstCell; cell; cell = cell->m_pNext)
            if (cell->m_minHeight != 0 && (smallest == 0 || cell->m_minHeight < smallest))
                smallest = cell->m_minHeight;
    if (m_pOwnerFrame && m_pOwnerFrame->IsPlacedInText()) {
        const KVLine* anchor = m_pOwnerFrame->m_pAnchorLine;
        const KVFrame* holder = anchor && anchor->m_pOwner ? anchor->m_pOwner->m_pOwnerFrame : nullptr;
        // Minimum heights 0, 400 and 300 give 300, which a holder 250 high lowers to 249.
        if (holder)
            smallest = std::min(smallest, holder->GetHeight() - 1);
    }
    return smallest;
}

void CTable::JoinCellPieces(CKivDoc* document)
{
    for (CTableRow* row = m_pFirstRow; row; row = row->m_pNext) {
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            // Repeats until the chain is closed: a first piece joined with a middle one stays
            // first and looks for the next, and joined with the last it becomes whole, which ends
            // the loop.
            while (cell->m_pFrame && (cell->GetPieceState() == cell_piece::kFirst ||
                                      cell->GetPieceState() == cell_piece::kMiddle)) {
                const DWORD chain = cell->m_pFrame->m_linkId;
                CTableCell* piece = nullptr;
                // Only rows after the current one are searched, so the row and cell being walked
                // are never the ones deleted below.
                for (CTableRow* later = row->m_pNext; later && !piece; later = later->m_pNext)
                    for (CTableCell* other = later->m_pFirstCell; other && !piece; other = other->m_pNext)
                        if ((other->GetPieceState() == cell_piece::kMiddle ||
                             other->GetPieceState() == cell_piece::kLast) &&
                            other->m_pFrame && other->m_pFrame->m_linkId == chain)
                            piece = other;
                // Without a partner the state would not change, so the loop has to be left here or
                // it would not end.
                if (!piece || !cell->JoinSplitPiece(piece))
                    break;
                // The piece is handed to the table editor, so this must come before it is unlinked
                // and deleted.
                if (document) {
                    doc_layout::ComposeFrameLines(*document, cell->m_pFrame);
                    document->m_tableEditor.TakeOverJoinedPiece(piece, cell);
                }
                CTableRow* pieceRow = piece->m_pRow;
                pieceRow->RemoveCell(piece);
                delete piece;
                if (!pieceRow->m_pFirstCell) {
                    RemoveRow(pieceRow);
                    delete pieceRow;
                }
            }
        }
    }
}

BOOL CTable::SplitCellsAtEdge(KVSelectionSet* above, KVSelectionSet* below, LONG y) const
{
    if (!above || !below)
        return FALSE;
    for (const CTableRow* row = m_pFirstRow; row; row = row->m_pNext) {
        for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            if (!cell->m_pFrame)
                continue;
            const CRect r = cell->GetRect();
            // A cell crossing y counts as above. For y = 1000, cells 500 to 1000 and 500 to 1500
            // go above, 1000 to 1500 goes below, an empty one at 1000 goes above, and 200 to 800
            // goes into neither set.
            if ((r.top < y && y <= r.bottom) || (r.top == r.bottom && r.top == y))
                above->AddTail(cell->m_pFrame);
            else if (r.top >= y)
                below->AddTail(cell->m_pFrame);
        }
    }
    return TRUE;
}

void CTable::SetEdgeToDefaultLine(int kind, CTableCell* a, CTableCell* b) const
{
    const KVBorderLineInfo& line = g_systemEnv.m_tableLine;
    auto set = [&line](CTableCell* cell, KVCellBorders::Side side) {
        if (cell)
            cell->m_borders.Line(side) = line;
    };
    // Kinds 1 and 2 draw one shared edge: a is the cell to the right of it or below it, b the one
    // to the left or above, so both touching sides carry the same line.
    switch (kind) {
    case 1:
        set(a, KVCellBorders::kLeft);
        set(b, KVCellBorders::kRight);
        break;
    case 2:
        set(a, KVCellBorders::kTop);
        set(b, KVCellBorders::kBottom);
        break;
    case 6:
        for (CTableCell* cell : {a, b})
            for (auto side : {KVCellBorders::kLeft, KVCellBorders::kTop, KVCellBorders::kRight,
                              KVCellBorders::kBottom})
                set(cell, side);
        break;
    default: break;
    }
}
