// CTable as the cell container the text flow and the document walkers see, and the way from a
// cell frame to its table.
#include "docmodel/KVCellContainer.h"
#include "docmodel/KVFrame.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableParts.h"

namespace {
// No table holds this many rows or pieces; a damaged ring ends a walk here.
constexpr int kMaxWalk = 1 << 20;

KVFrame* CellFrameOf(const CTableCell* cell) { return cell ? cell->m_pFrame : nullptr; }

// From a row's last cell this goes on to the first cell of the next row that has one, passing over
// rows without cells. Repeated calls so walk the table row by row and end with null after its last
// cell.
CTableCell* NextCellOf(const CTableCell* cell)
{
    if (!cell)
        return nullptr;
    if (cell->m_pNext)
        return cell->m_pNext;
    const CTableRow* row = cell->m_pRow ? cell->m_pRow->m_pNext : nullptr;
    for (int i = 0; row && i < kMaxWalk; row = row->m_pNext, ++i)
        if (row->m_pFirstCell)
            return row->m_pFirstCell;
    return nullptr;
}

CTableCell* PrevCellOf(const CTableCell* cell)
{
    if (!cell)
        return nullptr;
    if (cell->m_pPrev)
        return cell->m_pPrev;
    // A cell without a row has no other rows to search, so it can only have a neighbour in its own
    // chain.
    const CTableRow* row = cell->m_pRow ? cell->m_pRow->m_pPrev : nullptr;
    for (int i = 0; row && i < kMaxWalk; row = row->m_pPrev, ++i)
        if (CTableCell* last = row->GetLastCell())
            return last;
    return nullptr;
}

const CTableCell* CellOf(const KVFrame* frame) { return frame ? frame->m_pCell : nullptr; }

// The way back relies on the cell pointer that CreateFrame stores in the frame; a frame bound to
// no cell, like a null one, gives no container.
KVCellContainer* ContainerOfCellFrame(const KVFrame* cellFrame)
{
    const CTableCell* cell = CellOf(cellFrame);
    return cell ? cell->GetTable() : nullptr;
}
}  // namespace

KVFrame* CTable::GetTableFrame() const { return m_pOwnerFrame; }

KVFrame* CTable::GetFirstCellFrame() const { return CellFrameOf(GetFirstCell()); }

KVFrame* CTable::GetLastCellFrame() const { return CellFrameOf(GetLastCell()); }

KVFrame* CTable::GetNextCellFrame(const KVFrame* cell) const { return CellFrameOf(NextCellOf(CellOf(cell))); }

KVFrame* CTable::GetPrevCellFrame(const KVFrame* cell) const { return CellFrameOf(PrevCellOf(CellOf(cell))); }

LONG CTable::GetTableId() const { return m_tableId; }

void CTable::VisitCells(const std::function<void(CTableCell* cell, KVFrame* cellFrame)>& visit) const
{
    // The visitor gets a null frame for a cell that has none. It must not free the current cell or
    // row, because the step to the next one is read from them after the call.
    for (const CTableRow* row = m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            visit(cell, cell->m_pFrame);
}

bool CTable::AnyCellFrame(const std::function<bool(KVFrame*)>& visit) const
{
    for (const CTableRow* row = m_pFirstRow; row; row = row->m_pNext)
        for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            if (cell->m_pFrame && visit(cell->m_pFrame))
                return true;
    return false;
}

KVFrame* CTable::GetNextCellPieceFrame(CKivDoc* document, const KVFrame* cell) const
{
    const CTableCell* own = CellOf(cell);
    return own ? CellFrameOf(GetNextCellPiece(document, own)) : nullptr;
}

KVFrame* CTable::GetPrevCellPieceFrame(CKivDoc* document, const KVFrame* cell) const
{
    const CTableCell* own = CellOf(cell);
    return own ? CellFrameOf(GetPrevCellPiece(document, own)) : nullptr;
}

BOOL CTable::IsLaterCellPiece(CKivDoc* document, const KVFrame* cell, const KVFrame* later) const
{
    const CTableCell* target = CellOf(later);
    const CTableCell* piece = CellOf(cell);
    // The walk steps before it compares, so the starting piece does not count as later than
    // itself. The test for a null piece matters at the end of the chain: when the second frame has
    // no cell the target is null too, and the two nulls would otherwise match.
    for (int i = 0; piece && i < kMaxWalk; ++i) {
        piece = GetNextCellPiece(document, piece);
        if (piece && piece == target)
            return TRUE;
    }
    return FALSE;
}

BOOL CTable::IsCellPiece(const KVFrame* cell) const
{
    const CTableCell* own = CellOf(cell);
    return own && own->IsSplitPiece();
}

KVLine* CTable::GetPieceChainFirstLine(CKivDoc* document, const KVFrame* cell) const
{
    const CTableCell* first = CellOf(cell);
    // First back to the start of the chain, then forward to the first piece that has a line. With
    // pieces A, B and C, where A has no lines, a call for C goes back to A and returns the first
    // line of B.
    for (int i = 0; first && i < 100000; ++i) {
        const CTableCell* prev = GetPrevCellPiece(document, first);
        if (!prev)
            break;
        first = prev;
    }
    for (int i = 0; first && i < 100000; ++i, first = GetNextCellPiece(document, first))
        if (KVLine* l = first->m_pFrame ? first->m_pFrame->GetFirstLine() : nullptr)
            return l;
    return nullptr;
}

void CTable::SetCellsPage(KVPage* page)
{
    for (CTableRow* row = m_pFirstRow; row; row = row->m_pNext)
        row->SetCellsPage(page);
}

void InstallCellContainerLookup()
{
    // A lookup that is already set stays in place, so calling this again changes nothing.
    if (!GetCellContainerLookup())
        SetCellContainerLookup(&ContainerOfCellFrame);
}

bool CTable::HasNextCellInRow(const CTableCell* cell) const { return cell && cell->m_pNext; }
