/*
 * Keeps a row's cells as a doubly linked chain that the row owns, and links the row itself to its
 * neighbours in a table part. Searches and measurements walk that chain; horizontal positions are
 * compared relative to each cell's table frame, so rows of different parts can be matched. The
 * helpers in the anonymous namespace follow the anchors in cell text into nested tables, recursing
 * with a depth limit, and serve the collecting and searching methods at the end. Linking a row or
 * cell overwrites its old links, so it must be out of any other chain first.
 */
#include "tables/CTableRow.h"

#include <algorithm>

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/TableParts.h"

namespace {
// Tables nest through their cells; a damaged file could anchor a table inside itself, so the
// searches into nested tables stop at this depth.
constexpr int kMaxNesting = 64;
// No table has this many rows; walks along a damaged chain of parts stop there.
constexpr int kMaxRows = 1 << 20;

// Null has two meanings here: the node or its frame number leads nowhere, or no lookup function is
// installed. FindPiece has to tell them apart before it deletes anything.
KVFrame* AnchoredFrame(const KVLine* line, const KVCharNode& node)
{
    auto find = FrameServices().findFrameByNumber;
    return find && node.IsObjectAnchor() ? find(line, node.value) : nullptr;
}

// Subtracted from a cell's edges to make them comparable between parts: an edge at 150 in a frame
// starting at 100 counts as 50.
LONG FrameLeft(const CTableCell* cell)
{
    const KVFrame* frame = cell->GetTableFrame();
    return frame ? frame->m_rect.left : 0;
}

// The first piece of the chain a piece belongs to: the piece whose frame number is the chain id,
// in this row or an earlier one, across the parts of the table.
const CTableCell* FirstPieceOf(const CTableCell* piece)
{
    if (piece->GetPieceState() == cell_piece::kFirst || !piece->m_pFrame)
        return piece;
    const DWORD chain = piece->m_pFrame->m_linkId;
    int steps = 0;
    // Walks backwards through earlier parts as well, because a cut cell's first piece may lie in a
    // previous one. If none is found, the piece itself is returned, so the caller gets a usable
    // cell in any case.
    for (const CTableRow* row = piece->m_pRow; row && steps < kMaxRows; row = row->GetPrevRow(TRUE), ++steps)
        for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            if (cell->GetPieceState() == cell_piece::kFirst && cell->m_pFrame &&
                cell->m_pFrame->m_frameNumber == chain)
                return cell;
    return piece;
}

void CollectPieces(const CTableRow* row, CPtrArray& pieces, int depth);

// Recurses mutually with CollectPieces: each nested table adds one to depth, and the limit is
// tested there, not here.
void CollectPiecesInLines(const KVFrame* frame, CPtrArray& pieces, int depth)
{
    const KVLineList* lines = frame->GetLineList();
    for (const KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line))
        for (int i = 0; i < line->GetNodeCount(); ++i) {
            const CTable* table = GetFrameTable(AnchoredFrame(line, *line->GetNode(i)));
            for (const CTableRow* row = table ? table->m_pFirstRow : nullptr; row; row = row->m_pNext)
                CollectPieces(row, pieces, depth + 1);
        }
}

void CollectPieces(const CTableRow* row, CPtrArray& pieces, int depth)
{
    if (depth > kMaxNesting)
        return;
    for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
        const int state = cell->GetPieceState();
        // Uncut cells and first pieces are skipped together with whatever is anchored in their
        // text; only continuation pieces are searched further.
        if ((state != cell_piece::kMiddle && state != cell_piece::kLast) || !cell->m_pFrame)
            continue;
        // Added before its text is searched, so an outer piece precedes the pieces nested in it.
        pieces.Add(cell);
        cell->m_pFrame->PrepareContent();
        CollectPiecesInLines(cell->m_pFrame, pieces, depth);
    }
}

// Searches depth first: a cell is tested before the tables in its text, and those before the next
// cell. The first match ends the search, so anchors beyond it are left unchecked.
CTableCell* FindPiece(const CTableRow* from, DWORD chainId, int depth)
{
    if (depth > kMaxNesting)
        return nullptr;
    // Without a lookup function every anchor would seem to have lost its frame, and the loop below
    // would strip them all.
    const bool canFind = FrameServices().findFrameByNumber != nullptr;
    for (const CTableRow* row = from; row; row = row->m_pNext) {
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            KVFrame* frame = cell->m_pFrame;
            if (!frame)
                continue;
            if (cell->IsSplitPiece() && frame->m_linkId == chainId)
                return cell;
            KVLineList* lines = frame->GetLineList();
            for (KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line)) {
                // The index is not advanced in the loop head, because removing a node moves the
                // next one into its place. With a dead anchor at index 1 of three nodes, the
                // former node 2 is examined as node 1 on the next pass.
                for (int i = 0; i < line->GetNodeCount();) {
                    const KVCharNode& node = *line->GetNode(i);
                    if (!node.IsObjectAnchor()) {
                        ++i;
                        continue;
                    }
                    KVFrame* anchored = AnchoredFrame(line, node);
                    if (!anchored && canFind) {
                        // The anchored object is gone; its anchor goes too.
                        line->RemoveNodes(i, 1);
                        line->MarkForLayout();
                        continue;
                    }
                    ++i;
                    if (const CTable* table = GetFrameTable(anchored)) {
                        anchored->PrepareContent();
                        if (CTableCell* found = FindPiece(table->m_pFirstRow, chainId, depth + 1))
                            return found;
                    }
                }
            }
        }
    }
    return nullptr;
}
}  // namespace

CTableRow::CTableRow(CTable* table, int count) : m_pTable(table)
{
    for (int i = 0; i < count; ++i)
        AppendCell(new CTableCell(this));
}

CTableRow::~CTableRow()
{
    CTableCell* cell = m_pFirstCell;
    m_pFirstCell = nullptr;
    while (cell) {
        CTableCell* next = cell->m_pNext;
        delete cell;
        cell = next;
    }
}

// Sets the owning row of this one cell only, and neither deletes nor relinks the previous first
// cell; a caller replacing a chain must deal with the old one.
void CTableRow::SetFirstCell(CTableCell* cell)
{
    m_pFirstCell = cell;
    if (cell)
        cell->m_pRow = this;
}

CTableCell* CTableRow::GetLastCell() const
{
    CTableCell* cell = m_pFirstCell;
    while (cell && cell->m_pNext)
        cell = cell->m_pNext;
    return cell;
}

int CTableRow::GetCellCount() const
{
    int count = 0;
    for (const CTableCell* cell = m_pFirstCell; cell; cell = cell->m_pNext)
        ++count;
    return count;
}

// Counts from zero: in a row of three cells, 2 gives the last one and 3 gives null.
CTableCell* CTableRow::GetCell(int n) const
{
    if (n < 0)
        return nullptr;
    CTableCell* cell = m_pFirstCell;
    for (; cell && n > 0; --n)
        cell = cell->m_pNext;
    return cell;
}

void CTableRow::InsertBefore(CTableRow* row)
{
    if (!row || row == this)
        return;
    row->m_pTable = m_pTable;
    row->m_pPrev = m_pPrev;
    row->m_pNext = this;
    // The neighbour is reached through the old m_pPrev, so that field may be overwritten only
    // after this step.
    if (m_pPrev)
        m_pPrev->m_pNext = row;
    else if (m_pTable)
        m_pTable->m_pFirstRow = row;
    m_pPrev = row;
}

void CTableRow::InsertAfter(CTableRow* row)
{
    if (!row || row == this)
        return;
    row->m_pTable = m_pTable;
    row->m_pPrev = this;
    row->m_pNext = m_pNext;
    if (m_pNext)
        m_pNext->m_pPrev = row;
    m_pNext = row;
}

void CTableRow::InsertCellAtFront(CTableCell* cell)
{
    if (!cell)
        return;
    // m_pFirstCell is not changed on this path; moving it to the new cell is left to
    // CTableCell::InsertBefore.
    if (m_pFirstCell) {
        m_pFirstCell->InsertBefore(cell);
        return;
    }
    cell->m_pPrev = cell->m_pNext = nullptr;
    SetFirstCell(cell);
}

void CTableRow::AppendCell(CTableCell* cell)
{
    if (!cell)
        return;
    if (CTableCell* last = GetLastCell()) {
        last->InsertAfter(cell);
        return;
    }
    cell->m_pPrev = cell->m_pNext = nullptr;
    SetFirstCell(cell);
}

// The cell must belong to this row, since only this row's m_pFirstCell is adjusted. Its m_pRow
// stays set, and the caller becomes responsible for deleting it.
void CTableRow::RemoveCell(CTableCell* cell)
{
    if (!cell)
        return;
    if (m_pFirstCell == cell)
        m_pFirstCell = cell->m_pNext;
    if (cell->m_pPrev)
        cell->m_pPrev->m_pNext = cell->m_pNext;
    if (cell->m_pNext)
        cell->m_pNext->m_pPrev = cell->m_pPrev;
    cell->m_pPrev = cell->m_pNext = nullptr;
}

// Crosses into the previous part only from the first row of this one. A neighbouring part without
// rows ends the walk with null, even if more parts lie beyond it.
CTableRow* CTableRow::GetPrevRow(BOOL acrossParts) const
{
    if (m_pPrev || !acrossParts || !m_pTable)
        return m_pPrev;
    const CTable* prev = GetFrameTable(GetPrevTablePart(nullptr, m_pTable->m_pOwnerFrame));
    return prev ? prev->GetLastRow() : nullptr;
}

CTableRow* CTableRow::GetNextRow(BOOL acrossParts) const
{
    if (m_pNext || !acrossParts || !m_pTable)
        return m_pNext;
    const CTable* next = GetFrameTable(GetNextTablePart(nullptr, m_pTable->m_pOwnerFrame));
    return next ? next->m_pFirstRow : nullptr;
}

CTableCell* CTableRow::FindCellAtX(const CTableCell* other) const
{
    if (!other)
        return nullptr;
    const LONG x = other->GetLeft() - FrameLeft(other);
    for (CTableCell* cell = m_pFirstCell; cell; cell = cell->m_pNext) {
        const LONG origin = FrameLeft(cell);
        // The right edge is exclusive, so neighbours never both match: with spans 0 to 50 and 50
        // to 100, x = 50 picks the second.
        if (cell->GetLeft() - origin <= x && x < cell->GetRight() - origin)
            return cell;
    }
    return nullptr;
}

// Both edges must match exactly; a difference of one unit is no match.
CTableCell* CTableRow::FindCellWithSameSpan(const CTableCell* other) const
{
    if (!other)
        return nullptr;
    const LONG left = other->GetLeft() - FrameLeft(other);
    const LONG right = other->GetRight() - FrameLeft(other);
    for (CTableCell* cell = m_pFirstCell; cell; cell = cell->m_pNext) {
        const LONG origin = FrameLeft(cell);
        if (cell->GetLeft() - origin == left && cell->GetRight() - origin == right)
            return cell;
    }
    return nullptr;
}

// Relies on the cells being chained by left edge: with left edges 0, 50 and 100, x = 30 gives the
// cell at 50, and x = 101 gives null.
CTableCell* CTableRow::FindCellFromX(LONG x, BOOL) const
{
    for (CTableCell* cell = m_pFirstCell; cell; cell = cell->m_pNext)
        if (cell->GetLeft() - FrameLeft(cell) >= x)
            return cell;
    return nullptr;
}

LONG CTableRow::GetMinCellHeight() const
{
    LONG smallest = 0;
    bool any = false;
    // The first cell seeds the minimum, as the initial 0 would otherwise beat every positive
    // height. An empty row also yields 0.
    for (const CTableCell* cell = m_pFirstCell; cell; cell = cell->m_pNext, any = true)
        smallest = any ? std::min(smallest, cell->GetHeight()) : cell->GetHeight();
    return smallest;
}

LONG CTableRow::GetMinCellTop() const
{
    LONG smallest = 0;
    bool any = false;
    for (const CTableCell* cell = m_pFirstCell; cell; cell = cell->m_pNext, any = true)
        smallest = any ? std::min(smallest, cell->GetTop()) : cell->GetTop();
    return smallest;
}

BOOL CTableRow::IsUniformRow() const
{
    const KVFrame* frame = m_pTable ? m_pTable->m_pOwnerFrame : nullptr;
    if (!m_pFirstCell || !frame)
        return FALSE;
    const LONG top = m_pFirstCell->GetTop();
    const LONG bottom = m_pFirstCell->GetBottom();
    for (const CTableCell* cell = m_pFirstCell; cell; cell = cell->m_pNext)
        if (cell->GetTop() != top || cell->GetBottom() != bottom)
            return FALSE;
    // With a frame from 100 to 400, widths of 100 and 200 pass, while 100 and 190 leave a gap and
    // fail.
    return GetTotalWidth() == frame->m_rect.right - frame->m_rect.left;
}

LONG CTableRow::GetTotalWidth() const
{
    LONG total = 0;
    for (const CTableCell* cell = m_pFirstCell; cell; cell = cell->m_pNext)
        total += cell->GetWidth();
    return total;
}

LONG CTableRow::GetMaxTextExtent(CKivDoc* document) const
{
    if (!document)
        return -1;
    LONG largest = 0;
    for (const CTableCell* cell = m_pFirstCell; cell; cell = cell->m_pNext) {
        // Measuring the first piece gives all pieces of one cut cell the same extent, wherever the
        // cut fell.
        const CTableCell* measured = cell->IsSplitPiece() ? FirstPieceOf(cell) : cell;
        largest = std::max(largest, measured->GetTextExtent(document, FALSE, 0, TRUE));
    }
    return largest;
}

void CTableRow::SetCellsPage(KVPage* page)
{
    // A table anchored in its own cell (a damaged file) must not hand the page round forever.
    static thread_local int depth = 0;
    // The counter is shared by all rows on the thread, so it measures the nesting of calls. This
    // return comes before the increment, which keeps the count balanced.
    if (depth >= 32)
        return;
    ++depth;
    for (CTableCell* cell = m_pFirstCell; cell; cell = cell->m_pNext) {
        KVFrame* frame = cell->m_pFrame;
        if (!frame)
            continue;
        frame->SetPage(page, 2);
        // The tables in the cell's text stand on its lines: their cells take the page too.
        const KVLineList* lines = frame->GetLineList();
        for (const KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line))
            for (int i = 0; i < line->GetNodeCount(); ++i) {
                const KVCharNode* node = line->GetNode(i);
                KVFrame* inner = node->IsObjectAnchor() ? FrameOfAnchor(line, node->value) : nullptr;
                const CTable* table = GetFrameTable(inner);
                // The table test must come first: inner may be null, and it is dereferenced only
                // once a table was found for it.
                if (!table || !inner->IsPlacedInText() || inner == frame)
                    continue;
                inner->SetPage(page, 0);
                for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext)
                    row->SetCellsPage(page);
            }
    }
    --depth;
}

// The array receives borrowed pointers; the cells still belong to their rows.
void CTableRow::CollectContinuationPieces(CPtrArray& pieces) const { CollectPieces(this, pieces, 0); }

CTableCell* CTableRow::FindChainPiece(DWORD chainId, CKivDoc* document) const
{
    // Zero means that a piece has no chain, so searching for it would match unrelated pieces.
    // Though const, the search can alter the text of the cells it passes, by removing dead
    // anchors.
    if (chainId == 0 || !document)
        return nullptr;
    return FindPiece(this, chainId, 0);
}
