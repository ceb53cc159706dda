#include "tables/TableSplit.h"

#include <algorithm>
#include <cstdint>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/LineNodes.h"
#include "docmodel/TextFlow.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/TableCellCut.h"
#include "tables/TableFrameContent.h"
#include "tables/TableNestedSplit.h"
#include "tables/TableParts.h"
#include "tables/TableRelayout.h"

namespace {
KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

LONG RowTop(const CTableRow* row) { return row && row->m_pFirstCell ? row->m_pFirstCell->GetTop() : 0; }

LONG LowestBottom(const CTableRow* from)
{
    LONG bottom = RowTop(from);
    for (const CTableRow* row = from; row; row = row->m_pNext)
        for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            bottom = std::max(bottom, cell->GetBottom());
    return bottom;
}

void OffsetRows(CTableRow* from, LONG dx, LONG dy, int depth = 0);

// A frame moved with its table: its corner points and rotation centre go with its rectangle
// (left behind, the next resize of the frame would map them from where they stayed).
// Points move in 32-bit arithmetic that wraps: a resize from a box of no width can leave the
// rotation centre at the edge of the range, and a table moved away and back gives every point
// back as it was.
LONG Shifted(LONG v, LONG d)
{
    return static_cast<LONG>(static_cast<uint32_t>(v) + static_cast<uint32_t>(d));
}

void OffsetPoint(POINT& p, LONG dx, LONG dy)
{
    p.x = Shifted(p.x, dx);
    p.y = Shifted(p.y, dy);
}

void OffsetFrame(KVFrame* f, LONG dx, LONG dy)
{
    f->m_rect = RECT{f->m_rect.left + dx, f->m_rect.top + dy, f->m_rect.right + dx, f->m_rect.bottom + dy};
    for (POINT& p : f->m_corners)
        OffsetPoint(p, dx, dy);
    OffsetPoint(f->m_rotationCentre, dx, dy);
}

// The tables placed in the text of a cell stand on its lines: they move with the cell.
void OffsetTablesInCell(const KVFrame* cellFrame, LONG dx, LONG dy, int depth)
{
    // Deeper than this is a damaged file (a table anchored in its own cell), not a document.
    constexpr int kMaxDepth = 32;
    const KVLineList* lines = cellFrame->GetLineList();
    for (const KVLine* line = lines && depth < kMaxDepth ? lines->GetHead() : nullptr; line; line = lines->GetNext(line))
        for (int i = 0; i < line->GetNodeCount(); ++i) {
            const KVCharNode* node = line->GetNode(i);
            KVFrame* inner = node->IsObjectAnchor() ? FrameOfAnchor(line, node->value) : nullptr;
            CTable* table = GetFrameTable(inner);
            if (!table || !inner->IsPlacedInText())
                continue;
            OffsetFrame(inner, dx, dy);
            OffsetRows(table->m_pFirstRow, dx, dy, depth + 1);
        }
}

void OffsetRows(CTableRow* from, LONG dx, LONG dy, int depth)
{
    if (dx == 0 && dy == 0)
        return;
    for (CTableRow* row = from; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            if (KVFrame* f = cell->m_pFrame) {
                OffsetFrame(f, dx, dy);
                OffsetTablesInCell(f, dx, dy, depth);
            }
}

void TakeRows(CTable* table, CTableRow* from, KVPage* page)
{
    for (CTableRow* row = from; row; row = row->m_pNext) {
        row->m_pTable = table;
        if (page)
            row->SetCellsPage(page);
    }
}

// Whether a cell of the part reaches across y (starts above it and ends below it).
bool CellStraddles(const CTable* table, LONG y)
{
    for (const CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext)
        for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            if (cell->GetTop() < y && cell->GetBottom() > y)
                return true;
    return false;
}

// Whether a table is anchored in the text of the cell.
bool HoldsTable(const CTableCell* cell)
{
    const KVLineList* lines = cell->m_pFrame->GetLineList();
    for (const KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line))
        for (int i = 0; i < line->GetNodeCount(); ++i)
            if (line->GetNode(i)->IsObjectAnchor() && GetFrameTable(FrameOfAnchor(line, line->GetNode(i)->value)))
                return true;
    return false;
}

bool CellHasText(const CTableCell* cell)
{
    const KVFrame* frame = cell ? cell->m_pFrame : nullptr;
    const KVLine* line = frame ? frame->GetFirstLine() : nullptr;
    return line && line->GetNodeCount() > 0;
}

// The part's frame leaves the anchored-frame list and is deleted; the editor's pointers to the
// part go to the successor (else the previous part).
void DeletePartFrame(CKivDoc* doc, CTable* part, CTable* successor)
{
    KVFrame* frame = part ? part->m_pOwnerFrame : nullptr;
    if (!frame)
        return;
    CTable* replacement = successor;
    if (!replacement || replacement->m_tableId != part->m_tableId) {
        if (CTable* prev = GetFrameTable(GetPrevTablePart(doc, frame)))
            replacement = prev;
    }
    KVTableEditor& editor = doc->m_tableEditor;
    if (editor.m_currentTable == part)
        editor.m_currentTable = replacement;
    if (editor.m_firstSelectedPart == part)
        editor.m_firstSelectedPart = replacement;
    if (editor.m_lastSelectedPart == part)
        editor.m_lastSelectedPart = replacement;
    if (frame->m_pOwner)
        frame->m_pOwner->Unlink(frame);
    else if (KVFrameList* list = doc->GetAnchoredFrameList(); list && list->Contains(frame))
        list->Unlink(frame);
    delete frame;
}

void RemoveNodeKeepingPositions(CKivDoc* doc, KVLine* line, int index)
{
    line->m_pNodes->RemoveAt(index);
    const int count = line->GetNodeCount();
    if (KVCaret* caret = doc->GetCaret()) {
        if (caret->m_line == line && caret->m_offset > count)
            --caret->m_offset;
        if (caret->m_mode == caret_mode::kBlock && caret->m_anchorLine == line && caret->m_anchorOffset > count)
            --caret->m_anchorOffset;
    }
    MarkLineForLayout(line);
}

int AnchorIndexOf(const KVLine* line, const KVFrame* frame)
{
    for (int i = 0; line && frame && i < line->GetNodeCount(); ++i) {
        const KVCharNode* node = line->GetNode(i);
        if (node->IsObjectAnchor() && node->value == frame->m_frameNumber)
            return i;
    }
    return -1;
}
}  // namespace

void SetTablePage(KVFrame* tableFrame, KVPage* page)
{
    if (!tableFrame || !page)
        return;
    // Cells read from a file are not on their table's page until it hands the page down.
    const CTable* content = GetFrameTable(tableFrame);
    const CTableCell* first = content ? content->GetFirstCell() : nullptr;
    if (tableFrame->m_pPage == page && (!first || !first->m_pFrame || first->m_pFrame->m_pPage == page))
        return;
    tableFrame->SetPage(page, 5);
    tableFrame->PrepareContent();
    if (CTable* table = GetFrameTable(tableFrame))
        for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext)
            row->SetCellsPage(page);
}

void MoveTableFrameBy(KVFrame* tableFrame, LONG dx, LONG dy)
{
    if (!tableFrame || (dx == 0 && dy == 0))
        return;
    tableFrame->PrepareContent();
    if (CTable* table = GetFrameTable(tableFrame))
        OffsetRows(table->m_pFirstRow, dx, dy);
    const RECT r = tableFrame->m_rect;
    tableFrame->SetRect(RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}, TRUE);
}

void OffsetTableFrame(KVPage* page, KVFrame* tableFrame, LONG dx, LONG dy, int /*flag*/)
{
    if (!tableFrame)
        return;
    tableFrame->PrepareContent();
    if (CTable* table = GetFrameTable(tableFrame)) {
        OffsetRows(table->m_pFirstRow, dx, dy);
        if (page)
            TakeRows(table, table->m_pFirstRow, page);
    }
    tableFrame->SetPage(page, 0);
}

LONG GetTitleRowsHeight(CKivDoc*, const CTable* part)
{
    if (!part || part->m_titleRowCount <= 0 || !part->m_pFirstRow)
        return 0;
    const LONG top = RowTop(part->m_pFirstRow);
    LONG bottom = top;
    int n = 0;
    for (const CTableRow* row = part->m_pFirstRow; row && n < part->m_titleRowCount; row = row->m_pNext, ++n)
        for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            bottom = std::max(bottom, cell->GetBottom());
    return bottom - top;
}

LONG CTable::AppendRowsFromPart(CTableRow* firstRow)
{
    CTable* other = firstRow ? firstRow->m_pTable : nullptr;
    if (!other || other == this || !m_pOwnerFrame)
        return 0;
    const KVFrame* otherFrame = other->m_pOwnerFrame;
    // Every row of the other part comes over; it is left without rows.
    if (other->m_pFirstRow == firstRow)
        other->m_pFirstRow = nullptr;
    else if (firstRow->m_pPrev)
        firstRow->m_pPrev->m_pNext = nullptr;
    firstRow->m_pPrev = nullptr;
    const LONG moved = LowestBottom(firstRow) - RowTop(firstRow);
    const LONG dx = otherFrame ? m_pOwnerFrame->m_rect.left - otherFrame->m_rect.left : 0;
    OffsetRows(firstRow, dx, m_pOwnerFrame->m_rect.bottom - RowTop(firstRow));
    TakeRows(this, firstRow, m_pOwnerFrame->m_pPage);
    if (CTableRow* last = GetLastRow()) {
        last->m_pNext = firstRow;
        firstRow->m_pPrev = last;
    } else {
        m_pFirstRow = firstRow;
    }
    RECT r = m_pOwnerFrame->m_rect;
    r.bottom += moved;
    m_pOwnerFrame->SetRect(r, TRUE);
    // Cut cells are whole again, or pieces of one less part, and so are the tables in them.
    const KVPage* page = m_pOwnerFrame->m_pPage;
    if (CKivDoc* doc = page && page->m_owner ? page->m_owner->m_document : nullptr) {
        JoinPiecesAtSeam(doc, this, firstRow, m_pFirstRow);
        JoinNestedTableParts(doc, m_pFirstRow);
    }
    return moved;
}

LONG CTable::MoveRowsToPart(CTableRow* firstRow, BOOL bodyText)
{
    CTable* other = firstRow ? firstRow->m_pTable : nullptr;
    if (!other || other == this || !m_pOwnerFrame)
        return 0;
    if (other->m_pFirstRow == firstRow)
        other->m_pFirstRow = nullptr;
    else if (firstRow->m_pPrev)
        firstRow->m_pPrev->m_pNext = nullptr;
    firstRow->m_pPrev = nullptr;
    const LONG moved = LowestBottom(firstRow) - RowTop(firstRow);
    const KVFrame* otherFrame = other->m_pOwnerFrame;
    const LONG dx = otherFrame ? m_pOwnerFrame->m_rect.left - otherFrame->m_rect.left : 0;
    OffsetRows(firstRow, dx, -RowTop(firstRow));
    TakeRows(this, firstRow, m_pOwnerFrame->m_pPage);
    RECT r = m_pOwnerFrame->m_rect;
    if (m_pFirstRow) {
        const LONG oldTop = RowTop(m_pFirstRow);
        OffsetRows(m_pFirstRow, 0, moved - oldTop);
        r.bottom -= r.top;
        r.top = 0;
    } else if (bodyText) {
        r.bottom -= r.top;
        r.top = 0;
    }
    CTableRow* last = firstRow;
    while (last->m_pNext)
        last = last->m_pNext;
    last->m_pNext = m_pFirstRow;
    if (m_pFirstRow)
        m_pFirstRow->m_pPrev = last;
    m_pFirstRow = firstRow;
    r.bottom += moved;
    m_pOwnerFrame->SetRect(r, TRUE);
    return moved;
}

KVFrame* FindTableSplitPoint(CKivDoc* doc, KVLine* line, LONG* bottom, int* nodeIndex, int mode, BOOL nested)
{
    if (!doc || !line || !bottom)
        return nullptr;
    KVFrame* frame = nullptr;
    int index = -1;
    for (int i = 0; i < line->GetNodeCount() && !frame; ++i) {
        const KVCharNode* node = line->GetNode(i);
        if (!node->IsObjectAnchor())
            continue;
        KVFrame* f = FrameOfAnchor(line, node->value);
        if (f && f->m_kind == frame_kind::kTable && f->IsPlacedInText()) {
            frame = f;
            index = i;
        }
    }
    if (!frame)
        return nullptr;
    frame->PrepareContent();
    CTable* table = GetFrameTable(frame);
    if (!table || (table->m_flags & 3) == kNeverSplit)
        return nullptr;
    if (nodeIndex)
        *nodeIndex = index;
    if (mode != split_mode::kFit)
        return frame;
    const LONG top = frame->m_rect.top;
    bool nestedCut = false;
    if (nested) {
        // The tables in the cells the cut crosses are cut at the same line first, so that the
        // cut below finds their upper parts as lines that fit.
        const LONG minimum = table->GetMinFirstRowHeight();
        if (top + minimum >= *bottom)
            return nullptr;
        LONG cut = *bottom;
        table->FindCutPosition(doc, &cut, top + minimum, nested, FALSE);
        if (cut >= top + minimum)
            nestedCut = SplitNestedTables(doc, table, *bottom) > 0;
    }
    // A table cut in a cell whose row is not cut after all is made whole again.
    auto noCut = [&]() -> KVFrame* {
        if (nestedCut)
            JoinNestedTableParts(doc, table->m_pFirstRow);
        return nullptr;
    };
    const LONG extent = table->GetMinRowExtent(doc, nested);
    if (top + extent > *bottom)
        return noCut();  // not even the first row fits: the whole table moves on
    LONG cut = *bottom;
    table->FindCutPosition(doc, &cut, top + extent, nested, FALSE);
    if (cut < top + extent || top >= cut)
        return noCut();
    *bottom = cut;
    return frame;
}

CTableRow* FindCutRow(const CTable* table, LONG cutLine, int mode)
{
    if (!table || !table->m_pFirstRow)
        return nullptr;
    if (mode == split_mode::kForce) {
        // Keep the first row: the first later row at which no cell is cut.
        for (CTableRow* row = table->m_pFirstRow->m_pNext; row; row = row->m_pNext)
            if (row->m_pFirstCell && !CellStraddles(table, RowTop(row)))
                return row;
        return table->m_pFirstRow->m_pNext;
    }
    // The lowest row boundary at or above the cut that cuts no cell.
    CTableRow* found = nullptr;
    for (CTableRow* row = table->m_pFirstRow->m_pNext; row; row = row->m_pNext) {
        if (!row->m_pFirstCell)
            continue;
        const LONG top = RowTop(row);
        if (top > cutLine)
            break;
        if (!CellStraddles(table, top))
            found = row;
    }
    return found;
}

KVFrame* NewTablePartFrame(CKivDoc* doc, KVPage* page, KVFrame* continued, LONG tableId, const RECT& rect,
                           int rows, int cellsPerRow, LONG titleRows, int /*flag*/)
{
    if (!doc)
        return nullptr;
    auto* frame = new KVFrame;
    frame->m_kind = frame_kind::kTable;
    frame->m_frameNumber = doc->NextFrameNumber();
    if (continued) {
        for (int i = 0; i < 4; ++i)
            frame->m_flags[i] = continued->m_flags[i];
        frame->m_outerMargins = continued->m_outerMargins;
        frame->m_textMargins = continued->m_textMargins;
        frame->m_direction = continued->m_direction;
        frame->m_anchorKind = continued->m_anchorKind;
    }
    frame->m_flags[2] &= static_cast<BYTE>(~0x01);  // not selected
    frame->m_rect = rect;
    CTable* table = CreateTableContent(frame);
    frame->m_pContent = table;
    table->m_tableId = tableId;
    table->m_titleRowCount = titleRows;
    if (const CTable* source = GetFrameTable(continued))
        table->m_flags = source->m_flags;
    CTableRow* last = nullptr;
    for (int r = 0; r < rows; ++r) {
        auto* row = new CTableRow(table, cellsPerRow);
        if (last)
            last->InsertAfter(row);
        else
            table->SetFirstRow(row);
        last = row;
    }
    frame->SetPage(page, 0);
    return frame;
}

KVLine* InsertTablePartAnchor(CKivDoc* doc, KVLine* line, KVFrame* part, int index)
{
    if (!doc || !line || !part || index <= 0 || index > line->GetNodeCount())
        return nullptr;
    const KVCharNode* old = line->GetNode(index - 1);
    KVCharNode anchor{node_kind::kAnchor, 0, old ? old->attIndex : static_cast<WORD>(0), part->m_frameNumber};
    part->m_flags[1] = static_cast<BYTE>((part->m_flags[1] & ~3) | 1);
    // The parts stand in the anchored-frame list in their text order, which is the order the
    // file keeps them in: the text of a cell cut across them reads on from one part to the next.
    if (KVFrameList* list = doc->GetAnchoredFrameList(); list && !list->Contains(part)) {
        KVFrame* before = old && old->IsObjectAnchor() ? FrameOfAnchor(line, old->value) : nullptr;
        if (before && GetFrameTable(before) && list->Contains(before))
            list->InsertAfter(before, part);
        else
            list->AddTail(part);
    }
    KVCaret* caret = doc->GetCaret();
    KVLine* next = GetNextLineInFlow(line);
    const bool nextHolderStarts = next && HolderOf(next) != HolderOf(line) && next->m_pOwner &&
                                  next->m_pOwner->GetHead() == next;
    bool nextHasTable = false;
    for (int i = 0; next && i < next->GetNodeCount(); ++i)
        if (const CTable* t = GetFrameTable(FrameOfAnchor(next, next->GetNode(i)->value));
            t && next->GetNode(i)->IsObjectAnchor())
            nextHasTable = true;
    KVLine* target = nullptr;
    int at = 0;
    if (!line->EndsWithLineFeed() && nextHolderStarts && !nextHasTable) {
        if (index < line->GetNodeCount())
            SplitLineAt(line, index, next, caret);
        target = next;
        // After the leading anchors of floating objects (or of objects that are gone).
        while (at < target->GetNodeCount()) {
            const KVCharNode* node = target->GetNode(at);
            if (!node->IsObjectAnchor())
                break;
            const KVFrame* f = FrameOfAnchor(target, node->value);
            if (f && f->IsPlacedInText())
                break;
            ++at;
        }
        target->m_pNodes->InsertAt(at, anchor);
    } else {
        line->m_pNodes->InsertAt(index, anchor);
        target = SplitLineAt(line, index, nullptr, caret);
        at = 0;
    }
    if (!target)
        return nullptr;
    MarkLineForLayout(target);
    part->m_pAnchorLine = target;
    part->m_anchorIndex = static_cast<WORD>(at);
    if (KVPage* page = target->GetPage())
        part->SetPage(page, 5);
    return target;
}

int SplitTableAtRow(CKivDoc* doc, KVFrame* holder, KVFrame* part, KVFrame* newPart, LONG cutLine, int mode)
{
    CTable* table = GetFrameTable(part);
    CTable* next = GetFrameTable(newPart);
    if (!doc || !table || !next || !table->m_pFirstRow)
        return 0;
    if (mode == split_mode::kFit && cutLine >= part->m_rect.bottom)
        return 1;
    // A cut line inside a row cuts its cells when lines of theirs must go on; else the part is
    // cut at the row boundary above.
    CTableRow* cut = mode == split_mode::kFit ? CutCellsAcross(doc, holder, table, next, cutLine) : nullptr;
    if (!cut)
        cut = FindCutRow(table, cutLine, mode);
    if (!cut)
        return 0;
    CTableRow* oldFirst = next->m_pFirstRow;
    RECT r = part->m_rect;
    r.bottom = RowTop(cut);
    part->SetRect(r, TRUE);
    const bool bodyText = holder && holder->m_kind == frame_kind::kBodyText;
    next->MoveRowsToPart(cut, bodyText);
    // The pieces of a cell cut again rejoin the pieces the part already held.
    if (oldFirst && bodyText)
        JoinPiecesAtSeam(doc, next, oldFirst, next->m_pFirstRow);
    // Parts of the tables in the cells that came to lie in one part again are one part again.
    if (bodyText) {
        JoinNestedTableParts(doc, table->m_pFirstRow);
        JoinNestedTableParts(doc, next->m_pFirstRow);
        // A lower piece holding a table's part takes the height its lines need: the cut grows it
        // only by what its first line needs, and a line left without a place is not painted.
        for (CTableCell* piece = next->m_pFirstRow ? next->m_pFirstRow->m_pFirstCell : nullptr; piece;
             piece = piece->m_pNext) {
            const KVLine* last = piece->m_pFrame ? piece->m_pFrame->GetLastLine() : nullptr;
            if (piece->IsSplitPiece() && last && last->m_position == KVLine::kUnplaced && HoldsTable(piece))
                ResizeRowToCellText(doc, piece);
        }
    }
    // The title band: a later part shows the first part's title rows above its own rows when
    // they leave room for its first row in the holder.
    CTable* first = GetFrameTable(GetFirstTablePart(doc, part));
    const LONG band = GetTitleRowsHeight(doc, first);
    if (band > 0 && holder) {
        const LONG room = holder->m_rect.bottom - holder->m_rect.top - holder->m_textMargins.top -
                          holder->m_textMargins.bottom - next->GetMinRowExtent(doc, FALSE);
        if (band < room) {
            OffsetRows(next->m_pFirstRow, 0, band);
            RECT n = newPart->m_rect;
            n.bottom += band;
            newPart->SetRect(n, TRUE);
        }
    }
    return 1;
}

BOOL IsTablePartNonEmpty(CKivDoc* doc, const CTable* part)
{
    if (!part || !part->m_pFirstRow)
        return FALSE;
    if (part->m_pFirstRow->m_pNext || part->m_pFirstRow->GetCellCount() > 1)
        return TRUE;
    const CTableCell* cell = part->m_pFirstRow->m_pFirstCell;
    if (CellHasText(cell))
        return TRUE;
    // A lone empty last piece: the piece before it ends the chain.
    if (cell && cell->GetPieceState() == cell_piece::kLast)
        if (CTableCell* prev = GetPrevCellPiece(doc, cell))
            prev->SetPieceState(prev->GetPieceState() == cell_piece::kFirst ? cell_piece::kWhole : cell_piece::kLast);
    return FALSE;
}

int CanPullRowsBack(CKivDoc* doc, CTable* part, CTable* next, LONG room)
{
    if (!doc || !part || !next || !next->m_pFirstRow)
        return 2;
    bool sawText = false;
    const bool noGap = (doc->m_flags2 & 1) != 0;
    for (const CTableCell* cell = next->m_pFirstRow->m_pFirstCell; cell; cell = cell->m_pNext) {
        if (!CellHasText(cell))
            continue;
        sawText = true;
        const KVLine* first = cell->m_pFrame->GetFirstLine();
        const LONG need = first->m_height + (noGap ? 0 : doc->GetLineGap(first, 0));
        if (need < room && cell->m_minHeight < room)
            return 1;
        // A piece that goes on with a part of a table in its text: that table may be cut again
        // in the room left.
        const int state = cell->GetPieceState();
        if ((first->m_flags[2] & line_flag::kNeedsLayout) && part->GetFirstCell() &&
            (state == cell_piece::kMiddle || state == cell_piece::kLast) && first->GetNodeCount() > 0 &&
            first->GetNode(0)->IsObjectAnchor() && GetFrameTable(FrameOfAnchor(first, first->GetNode(0)->value)))
            return 1;
    }
    if (sawText)
        return 2;
    if (next->m_pFirstRow->m_pNext) {
        for (const CTableCell* cell = next->m_pFirstRow->m_pFirstCell; cell; cell = cell->m_pNext)
            if (cell->m_minHeight < room)
                return 1;
        return 0;
    }
    // A lone row without text: the next part goes, and the cells cut into it end here.
    for (const CTableCell* cell = next->m_pFirstRow->m_pFirstCell; cell; cell = cell->m_pNext) {
        if (cell->GetPieceState() != cell_piece::kLast || !cell->m_pFrame)
            continue;
        for (CTableRow* row = part->m_pFirstRow; row; row = row->m_pNext)
            if (CTableCell* piece = row->FindChainPiece(cell->m_pFrame->m_linkId, doc)) {
                piece->SetPieceState(piece->GetPieceState() == cell_piece::kFirst ? cell_piece::kWhole
                                                                                   : cell_piece::kLast);
                break;
            }
    }
    KVFrame* frame = next->m_pOwnerFrame;
    KVLine* line = frame ? frame->m_pAnchorLine : nullptr;
    if (line) {
        if (line->GetNodeCount() == 1)
            RemoveTablePartLine(doc, line, part, FALSE);
        else
            RemoveTablePartAnchor(doc, line, -1, next, part);
    }
    return 0;
}

void RemoveTablePartAnchor(CKivDoc* doc, KVLine* line, int index, CTable* part, CTable* successor)
{
    KVFrame* frame = part ? part->m_pOwnerFrame : nullptr;
    if (!doc || !line || !frame)
        return;
    if (index < 0)
        index = AnchorIndexOf(line, frame);
    const KVCharNode* node = index >= 0 ? line->GetNode(index) : nullptr;
    if (!node || !node->IsObjectAnchor() || node->value != frame->m_frameNumber)
        return;
    DeletePartFrame(doc, part, successor);
    RemoveNodeKeepingPositions(doc, line, index);
}

void RemoveTablePartLine(CKivDoc* doc, KVLine* line, CTable* successor, BOOL pullBack)
{
    if (!doc || !line || line->GetNodeCount() != 1)
        return;
    const KVCharNode* node = line->GetNode(0);
    CTable* part = node->IsObjectAnchor() ? GetFrameTable(FrameOfAnchor(line, node->value)) : nullptr;
    if (!part)
        return;
    RemoveTablePartAnchor(doc, line, 0, part, successor);
    if (line->GetNodeCount() == 0)
        RemoveEmptyLine(line, doc->GetCaret(), pullBack);
}
