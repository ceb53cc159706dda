/*
 * Links cells into rows, moves the edges of their frames, measures the height their text needs and
 * joins the pieces of a split cell. A cell's rectangle is that of the frame it owns, so without a
 * frame it is empty and setting an edge does nothing. Inserting expects a cell that is already
 * unlinked, while moving a row's cells empties the other row and leaves it to the caller.
 * Diagonals and string pairs live in objects the cell owns.
 */
#include "tables/CTableCell.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCellStringPair.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/LiveObjects.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "tables/CTable.h"
#include "tables/CTableRow.h"

namespace {
// In a document whose second flag word has this bit, the line gap is left out of the extents
// measured by character size.
constexpr DWORD kNoGapInCellExtents = 0x40;

// Only the named edge moves, so the size changes: left 500 on a frame from 100 to 900 cuts the
// width from 800 to 400. A frame with an outline shape goes through SetRect; otherwise the field
// is written directly.
void SetEdge(KVFrame* frame, LONG RECT::*edge, LONG value)
{
    if (!frame)
        return;
    if (frame->m_pOutlineShape) {
        RECT rect = frame->m_rect;
        rect.*edge = value;
        frame->SetRect(rect, TRUE);
    } else {
        frame->m_rect.*edge = value;
    }
}

// Detaches the chain first..last from wherever it is and links it between before and after.
void LinkChain(CTableRow* row, CTableCell* first, CTableCell* before, CTableCell* after)
{
    // The old row's head is not touched here, so callers clear it first. The chain is followed to
    // its end to find the last cell, and first must not be null.
    CTableCell* last = first;
    for (CTableCell* cell = first; cell; cell = cell->m_pNext) {
        cell->m_pRow = row;
        last = cell;
    }
    first->m_pPrev = before;
    last->m_pNext = after;
    if (before)
        before->m_pNext = first;
    else if (row)
        row->m_pFirstCell = first;
    if (after)
        after->m_pPrev = last;
}
}  // namespace

CTableCell::CTableCell() { RegisterLiveObject(this); }

CTableCell::CTableCell(CTableRow* row) : m_pRow(row) { RegisterLiveObject(this); }

// The cell does not unlink itself, so it has to leave its row before it is deleted.
CTableCell::~CTableCell()
{
    UnregisterLiveObject(this);
    delete m_pDiagonals;
    delete m_pStringPair;
    delete m_pFrame;
}

CTable* CTableCell::GetTable() const { return m_pRow ? m_pRow->m_pTable : nullptr; }

KVFrame* CTableCell::GetTableFrame() const
{
    const CTable* table = GetTable();
    return table ? table->m_pOwnerFrame : nullptr;
}

CRect CTableCell::GetRect() const { return m_pFrame ? CRect(m_pFrame->m_rect) : CRect(); }

const RECT* CTableCell::GetTextMargins() const { return m_pFrame ? &m_pFrame->m_textMargins : nullptr; }

LONG CTableCell::GetWidth() const { return m_pFrame ? m_pFrame->GetWidth() : 0; }

LONG CTableCell::GetHeight() const { return m_pFrame ? m_pFrame->GetHeight() : 0; }

void CTableCell::SetLeft(LONG x) { SetEdge(m_pFrame, &RECT::left, x); }

void CTableCell::SetRight(LONG x) { SetEdge(m_pFrame, &RECT::right, x); }

void CTableCell::SetBottom(LONG y) { SetEdge(m_pFrame, &RECT::bottom, y); }

int CTableCell::GetIndexInRow() const
{
    if (!m_pRow)
        return -1;
    int index = 0;
    for (const CTableCell* cell = m_pRow->m_pFirstCell; cell; cell = cell->m_pNext, ++index)
        if (cell == this)
            return index;
    return -1;
}

// The cell's old neighbours are not repaired, so it must not still be linked elsewhere. Inserting
// before the first cell also moves the row's head.
void CTableCell::InsertBefore(CTableCell* cell)
{
    if (!cell || cell == this)
        return;
    cell->m_pRow = m_pRow;
    cell->m_pPrev = m_pPrev;
    cell->m_pNext = this;
    if (m_pPrev)
        m_pPrev->m_pNext = cell;
    else if (m_pRow)
        m_pRow->m_pFirstCell = cell;
    m_pPrev = cell;
}

void CTableCell::InsertAfter(CTableCell* cell)
{
    if (!cell || cell == this)
        return;
    cell->m_pRow = m_pRow;
    cell->m_pPrev = this;
    cell->m_pNext = m_pNext;
    if (m_pNext)
        m_pNext->m_pPrev = cell;
    m_pNext = cell;
}

// Keeps the order of the moved cells: in a row A B, calling this on B with a row X Y gives A X Y
// B.
void CTableCell::MoveRowCellsBefore(CTableRow* other)
{
    if (!other || other == m_pRow || !other->m_pFirstCell)
        return;
    CTableCell* first = other->m_pFirstCell;
    other->m_pFirstCell = nullptr;
    LinkChain(m_pRow, first, m_pPrev, this);
}

void CTableCell::MoveRowCellsAfter(CTableRow* other)
{
    if (!other || other == m_pRow || !other->m_pFirstCell)
        return;
    CTableCell* first = other->m_pFirstCell;
    other->m_pFirstCell = nullptr;
    LinkChain(m_pRow, first, this, m_pNext);
}

void CTableCell::SetDiagonals(const KVCellDiagonalInfo* diagonals)
{
    if (!diagonals) {
        delete m_pDiagonals;
        m_pDiagonals = nullptr;
        return;
    }
    if (!m_pDiagonals)
        m_pDiagonals = new KVCellDiagonalInfo;
    CopyCellDiagonals(m_pDiagonals, diagonals);
}

// Ownership passes to the caller, and the destructor no longer deletes the object.
KVCellDiagonalInfo* CTableCell::DetachDiagonals()
{
    KVCellDiagonalInfo* diagonals = m_pDiagonals;
    m_pDiagonals = nullptr;
    return diagonals;
}

void CTableCell::SetStringPair(const KVCellStringPair* pair)
{
    if (!pair) {
        delete m_pStringPair;
        m_pStringPair = nullptr;
        return;
    }
    // Given its own pair, the cell would set each string from itself.
    if (pair == m_pStringPair)
        return;
    if (!m_pStringPair)
        m_pStringPair = new KVCellStringPair;
    m_pStringPair->SetFirst(pair->m_first);
    m_pStringPair->SetSecond(pair->m_second);
}

LONG CTableCell::GetTextExtent(CKivDoc* document, BOOL lastLine, int, BOOL attributeBased) const
{
    // For a table placed in the text the minimum height is limited to the holder's height, so it
    // cannot ask for more than the holder has.
    LONG lowerBound = m_minHeight;
    if (const KVFrame* tableFrame = GetTableFrame();
        tableFrame && tableFrame->IsPlacedInText() && tableFrame->m_pAnchorLine) {
        const KVLineList* holderLines = tableFrame->m_pAnchorLine->m_pOwner;
        if (const KVFrame* holder = holderLines ? holderLines->m_pOwnerFrame : nullptr)
            lowerBound = std::min(lowerBound, holder->GetHeight());
    }

    const KVLine* line = !m_pFrame ? nullptr : lastLine ? m_pFrame->GetLastLine() : m_pFrame->GetFirstLine();
    // Returns 0 even when a minimum height is set; GetMinRowExtent skips such cells.
    if (!line)
        return 0;

    const KVParaAtt para = document && document->m_paraAtts
                               ? document->m_paraAtts->GetAttOrDefault(line->m_paraAtt)
                               : KVParaAtt{};
    const LONG spacing = LONG{para.spaceBefore} + LONG{para.spaceAfter};
    auto lineGap = FrameServices().getLineGap;
    const LONG gap = lineGap ? lineGap(line) : 0;
    const RECT& margins = m_pFrame->m_textMargins;

    LONG extent = 0;
    if (attributeBased) {
        // The first character decides the size, and an empty line takes the default attribute.
        // Sizes 200 and 220, margins 50 and 50, gap 30 and spacing 100 give 450, or 420 when the
        // document leaves the gap out; a minimum height of 500 would raise either to 500.
        KVTextAtt att;
        if (document && document->m_textAtts) {
            const KVCharNode* first = line->GetNodeData();
            att = first ? document->m_textAtts->GetAttOrDefault(first->attIndex)
                        : document->m_textAtts->GetDefault();
        }
        extent = std::max<LONG>(att.sizeWide, att.sizeLatin) + margins.top;
        if (!document || !(document->m_flags2 & kNoGapInCellExtents))
            extent += gap;
    } else {
        extent = line->m_height + line->m_extra + gap + margins.top;
    }
    extent += margins.bottom + spacing;
    return std::max(extent, lowerBound);
}

BOOL CTableCell::JoinSplitPiece(CTableCell* piece)
{
    if (!piece || piece == this || !IsSplitPiece() || !piece->IsSplitPiece() || !m_pFrame ||
        !piece->m_pFrame)
        return FALSE;
    const int mine = GetPieceState();
    const int theirs = piece->GetPieceState();
    // First with last gives whole, middle with last gives last, and first with middle stays first
    // because more pieces must follow.
    int joined = mine;
    if (mine == cell_piece::kFirst && theirs == cell_piece::kLast)
        joined = cell_piece::kWhole;
    else if (mine == cell_piece::kMiddle || theirs == cell_piece::kLast)
        joined = theirs;
    SetPieceState(joined);

    piece->m_pFrame->PrepareContent();
    m_pFrame->PrepareContent();
    // The frame grows by the piece's full height, not by that of its lines: 700 and 300 give 1000.
    // The piece itself is left for the caller to remove.
    const LONG height = piece->m_pFrame->GetHeight();
    m_pFrame->TakeLinesFrom(piece->m_pFrame);
    m_pFrame->m_rect.bottom += height;
    return TRUE;
}
