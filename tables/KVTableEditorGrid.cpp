/*
 * Lays the parts of a table that is cut into several frames one below the other and turns page
 * coordinates into one continuous grid. StackTableParts walks the chain from the first part, gives
 * each part the summed heights before it as offset, and leaves out the title band at the top of
 * later parts. The corner and bottom lookups go back to a cut cell's first piece, build the stack
 * afresh and pick the part whose frame holds that piece. Nothing is cached, so a result holds only
 * until the layout changes.
 */
#include "tables/KVTableEditorGrid.h"

#include "docmodel/KVFrame.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableParts.h"
#include "tables/TableSplit.h"

namespace {
// Ends the walks over parts and pieces even when a damaged chain runs in a circle.
constexpr size_t kMaxParts = 1 << 16;

// Whether a later part reserves a band for the title rows above its first cell.
bool RepeatsTitleRows(const KVFrame* part, bool isFirst, LONG band)
{
    const CTable* table = GetFrameTable(part);
    const CTableCell* first = table ? table->GetFirstCell() : nullptr;
    return !isFirst && band > 0 && first && part->m_rect.top < first->GetTop();
}
}  // namespace

// A later part with top 1000, offset 500 and lift 40 puts its first cell, at page y 1040, on grid
// y 500, directly below the part before.
LONG KVStackedPart::GridY(LONG pageY) const { return pageY - frame->m_rect.top + offset - lift; }
LONG KVStackedPart::GridX(LONG pageX) const { return pageX - frame->m_rect.left; }
LONG KVStackedPart::Height() const { return frame->m_rect.bottom - frame->m_rect.top - lift; }

// A row without cells passes as well, so BuildGridLines tests m_pFirstCell first.
bool IsContinuationRow(const CTableRow* row)
{
    for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
        if (cell->GetPieceState() != cell_piece::kMiddle && cell->GetPieceState() != cell_piece::kLast)
            return false;
    return true;
}

std::vector<KVStackedPart> StackTableParts(CKivDoc* document, KVFrame* anyPart)
{
    std::vector<KVStackedPart> parts;
    KVFrame* first = anyPart ? GetFirstTablePart(document, anyPart) : nullptr;
    if (!first || !GetFrameTable(first))
        return parts;
    const LONG band = GetTitleRowsHeight(document, GetFrameTable(first));
    LONG offset = 0;
    for (KVFrame* part = first; part && parts.size() < kMaxParts; part = GetNextTablePart(document, part)) {
        CTable* table = GetFrameTable(part);
        // A part without a table ends the stack, and the parts after it are left out.
        if (!table)
            break;
        KVStackedPart stacked{part, table, offset, RepeatsTitleRows(part, part == first, band) ? band : 0};
        offset += stacked.Height();
        parts.push_back(stacked);
    }
    return parts;
}

LONG StackedHeight(const std::vector<KVStackedPart>& parts)
{
    return parts.empty() ? 0 : parts.back().offset + parts.back().Height();
}

const CTableCell* FirstPieceOf(CKivDoc* document, const CTableCell* cell)
{
    for (size_t i = 0; cell && i < kMaxParts; ++i) {
        const int state = cell->GetPieceState();
        if (state == cell_piece::kWhole || state == cell_piece::kFirst)
            return cell;
        cell = GetPrevCellPiece(document, cell);
    }
    return nullptr;
}

namespace {
// The result points into the vector and must not outlive it.
const KVStackedPart* PartOf(const std::vector<KVStackedPart>& parts, const KVFrame* frame)
{
    for (const KVStackedPart& part : parts)
        if (part.frame == frame)
            return &part;
    return nullptr;
}
}  // namespace

// Either output may be null, and on false neither is written.
bool CellGridCorner(CKivDoc* document, const CTableCell* cell, LONG* x, LONG* y)
{
    cell = FirstPieceOf(document, cell);
    KVFrame* frame = cell ? cell->GetTableFrame() : nullptr;
    if (!frame)
        return false;
    const std::vector<KVStackedPart> parts = StackTableParts(document, frame);
    const KVStackedPart* part = PartOf(parts, frame);
    if (!part)
        return false;
    if (x)
        *x = part->GridX(cell->GetLeft());
    if (y)
        *y = part->GridY(cell->GetTop());
    return true;
}

bool CellGridBottom(CKivDoc* document, const CTableCell* cell, LONG* y)
{
    cell = FirstPieceOf(document, cell);
    KVFrame* frame = cell ? cell->GetTableFrame() : nullptr;
    if (!frame || !y)
        return false;
    const std::vector<KVStackedPart> parts = StackTableParts(document, frame);
    const KVStackedPart* part = PartOf(parts, frame);
    if (!part)
        return false;
    LONG bottom = part->GridY(cell->GetBottom());
    // Later pieces add their plain heights, so title bands between them on the page do not count:
    // a first piece ending at 480 with pieces of 120 and 60 gives 660.
    if (cell->GetPieceState() == cell_piece::kFirst) {
        const CTableCell* piece = GetNextCellPiece(document, cell);
        for (size_t i = 0; piece && i < kMaxParts; ++i, piece = GetNextCellPiece(document, piece)) {
            bottom += piece->GetHeight();
            if (piece->GetPieceState() == cell_piece::kLast)
                break;
        }
    }
    *y = bottom;
    return true;
}

// Also null when the chain ends before a last piece turns up.
CTableCell* LastPieceOf(CKivDoc* document, const CTableCell* cell)
{
    if (!cell || !cell->IsSplitPiece())
        return nullptr;
    for (size_t i = 0; cell && i < kMaxParts; ++i) {
        if (cell->GetPieceState() == cell_piece::kLast)
            return const_cast<CTableCell*>(cell);
        cell = GetNextCellPiece(document, cell);
    }
    return nullptr;
}
