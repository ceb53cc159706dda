#include "tables/TableNestedSplit.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocumentLayoutHooks.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/LineNodes.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableParts.h"
#include "tables/TableRelayout.h"
#include "tables/TableSplit.h"

namespace {
constexpr BYTE kAlignBits = 0x0C;  // frame flag byte 0: vertical alignment
// Tables inside tables inside tables: deeper than this is a damaged file, not a document.
constexpr int kMaxDepth = 32;

KVLineList* LinesOf(const CTableCell* cell)
{
    return cell && cell->m_pFrame ? cell->m_pFrame->GetLineList() : nullptr;
}

// The table part anchored by the first node of the line, or null.
KVFrame* TableStartingLine(const KVLine* line)
{
    const KVCharNode* node = line && line->GetNodeCount() > 0 ? line->GetNode(0) : nullptr;
    if (!node || !node->IsObjectAnchor())
        return nullptr;
    KVFrame* frame = FrameOfAnchor(line, node->value);
    return GetFrameTable(frame) && frame->IsPlacedInText() ? frame : nullptr;
}

// Composes the lines of a cell with its vertical alignment suspended, then aligns them again.
void ComposeCellText(CKivDoc* doc, CTableCell* cell)
{
    KVFrame* frame = cell ? cell->m_pFrame : nullptr;
    if (!frame || !frame->GetLineList())
        return;
    const BYTE align = frame->m_flags[0] & kAlignBits;
    if (align)
        doc->ResetVerticalAlignment(frame, TRUE);
    frame->m_flags[0] = static_cast<BYTE>(frame->m_flags[0] & ~kAlignBits);
    doc_layout::ComposeFrameLines(*doc, frame);
    frame->m_flags[0] = static_cast<BYTE>(frame->m_flags[0] | align);
    if (align)
        doc->ApplyVerticalAlignment(frame, TRUE);
}

// Moves line and every line after it in its list to the front of the list `to`, in order.
void MoveLinesToFront(KVLine* line, KVLineList* to)
{
    KVLineList* from = line ? line->m_pOwner : nullptr;
    if (!from || !to || from == to)
        return;
    KVLine* before = to->GetHead();
    while (line) {
        KVLine* next = from->GetNext(line);
        from->Unlink(line);
        if (before)
            to->InsertBefore(before, line);
        else
            to->AddTail(line);
        line->m_position = KVLine::kUnplaced;
        line->MarkForLayout();
        line = next;
    }
}

void Collect(CKivDoc* doc, CTable* part, LONG cutLine, std::vector<NestedTableAt>& found, int depth)
{
    KVFrame* partFrame = part ? part->m_pOwnerFrame : nullptr;
    if (!doc || !partFrame || depth > kMaxDepth)
        return;
    const LONG bound = partFrame->m_rect.top + part->GetMinFirstRowHeight();
    if (cutLine < bound)
        return;
    LONG cut = cutLine;
    part->FindCutPosition(doc, &cut, bound, FALSE, FALSE);
    if (cut < bound)
        return;
    for (CTableRow* row = part->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            KVLineList* lines = LinesOf(cell);
            if (!lines || cell->GetTop() > cutLine || cell->GetBottom() <= cutLine)
                continue;
            KVFrame* frame = cell->m_pFrame;
            const BYTE align = frame->m_flags[0] & kAlignBits;
            if (align)
                doc->ResetVerticalAlignment(frame, FALSE);
            const LONG top = frame->m_rect.top;
            LONG spanStart = top;
            int examined = 0;
            for (KVLine* line = lines->GetHead(); line && ++examined < 100000;) {
                if (line->m_position == KVLine::kUnplaced)
                    break;
                const LONG spanEnd = top + line->m_position + line->m_extra + doc->GetLineGap(line, 0) / 2;
                KVFrame* inner = spanStart < cutLine && cutLine < spanEnd ? TableStartingLine(line) : nullptr;
                if (!inner) {
                    spanStart = spanEnd;
                    line = lines->GetNext(line);
                    continue;
                }
                inner->PrepareContent();
                inner->m_pAnchorLine = line;
                inner->m_anchorIndex = 0;
                CTable* table = GetFrameTable(inner);
                if (IsTablePartNonEmpty(doc, table)) {
                    found.push_back(NestedTableAt{cell, inner, line});
                    Collect(doc, table, cutLine - frame->m_textMargins.bottom, found, depth + 1);
                    break;
                }
                // An empty part left over from an earlier cut goes, and the line is looked at
                // again without it; an empty table of its own stays.
                KVFrame* previous = GetPrevTablePart(doc, inner);
                if (!previous) {
                    spanStart = spanEnd;
                    line = lines->GetNext(line);
                    continue;
                }
                RemoveTablePartAnchor(doc, line, 0, table, GetFrameTable(previous));
                line->MarkForLayout();
            }
            if (align)
                doc->ApplyVerticalAlignment(frame, FALSE);
        }
}

// Joins the part into the earlier part of the same table: its rows go after the earlier part's
// rows and its anchor (or its line) goes. True when the line of the anchor was removed.
bool JoinInto(CKivDoc* doc, KVFrame* earlier, KVFrame* part, KVLine* line, int index)
{
    CTable* into = GetFrameTable(earlier);
    CTable* table = GetFrameTable(part);
    if (table->m_pFirstRow)
        into->AppendRowsFromPart(table->m_pFirstRow);
    table->SetFirstRow(nullptr);
    into->JoinCellPieces(doc);
    if (earlier->m_pAnchorLine)
        earlier->m_pAnchorLine->MarkForLayout();
    if (line->GetNodeCount() == 1) {
        RemoveTablePartLine(doc, line, into, FALSE);
        return true;
    }
    RemoveTablePartAnchor(doc, line, index, table, into);
    line->MarkForLayout();
    return false;
}
}  // namespace

CTable* CTable::GetEnclosingTable() const
{
    const KVFrame* frame = m_pOwnerFrame;
    if (!frame || !frame->IsPlacedInText())
        return nullptr;
    const KVLine* line = frame->m_pAnchorLine;
    const KVFrame* holder = line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    if (!holder || holder->m_kind != frame_kind::kCellText || !holder->m_pCell)
        return nullptr;
    CTable* table = holder->m_pCell->GetTable();
    return table == this ? nullptr : table;
}

CTable* CTable::GetOutermostTable() const
{
    CTable* outer = GetEnclosingTable();
    for (int depth = 0; outer && depth < kMaxDepth; ++depth) {
        CTable* next = outer->GetEnclosingTable();
        if (!next || next == this)
            break;
        outer = next;
    }
    return outer;
}

void CollectNestedTablesAt(CKivDoc* doc, CTable* part, LONG cutLine, std::vector<NestedTableAt>& found)
{
    Collect(doc, part, cutLine, found, 0);
}

BOOL SplitNestedTable(CKivDoc* doc, const NestedTableAt& at, LONG cutLine)
{
    KVFrame* frame = at.frame;
    CTable* table = GetFrameTable(frame);
    KVLine* line = at.line;
    if (!doc || !table || !line || !at.cell || !at.cell->m_pFrame || TableStartingLine(line) != frame)
        return FALSE;
    LONG bottom = cutLine;
    int index = -1;
    if (FindTableSplitPoint(doc, line, &bottom, &index, split_mode::kFit, FALSE) != frame || index < 0 ||
        frame->m_rect.bottom <= bottom)
        return FALSE;
    // The continuation: the part of this table that starts the next line of the flow, else a
    // new part anchored after this one.
    KVLine* after = GetNextLineInFlow(line);
    KVFrame* continuation = TableStartingLine(after);
    if (continuation && GetFrameTable(continuation)->m_tableId == table->m_tableId && continuation != frame) {
        if (index < line->GetNodeCount() - 1)
            SplitLineAt(line, index + 1, after, doc->GetCaret());
        continuation->m_pAnchorLine = after;
        continuation->m_anchorIndex = 0;
    } else {
        continuation = NewTablePartFrame(doc, frame->m_pPage, frame, table->m_tableId,
                                         RECT{frame->m_rect.left, 0, frame->m_rect.right, 0}, 0, 0,
                                         table->m_titleRowCount, 0);
        after = continuation ? InsertTablePartAnchor(doc, line, continuation, index + 1) : nullptr;
        if (!after) {
            delete continuation;
            return FALSE;
        }
    }
    CTable* next = GetFrameTable(continuation);
    SplitTableAtRow(doc, at.cell->m_pFrame, frame, continuation, bottom, split_mode::kFit);
    next->JoinCellPieces(doc);
    if (!IsTablePartNonEmpty(doc, next)) {
        // Nothing went over: the continuation's anchor goes again.
        if (KVLine* anchorLine = continuation->m_pAnchorLine) {
            if (anchorLine->GetNodeCount() == 1)
                RemoveTablePartLine(doc, anchorLine, table, FALSE);
            else
                RemoveTablePartAnchor(doc, anchorLine, -1, next, table);
        }
        return FALSE;
    }
    // The pieces of its cut cells take the height their lines need, so that none is left
    // without a place (the cut grows them only by what their first line needs).
    for (CTableCell* piece = next->m_pFirstRow->m_pFirstCell; piece; piece = piece->m_pNext)
        if (const KVLine* last = piece->m_pFrame ? piece->m_pFrame->GetLastLine() : nullptr;
            last && last->m_position == KVLine::kUnplaced)
            ResizeRowToCellText(doc, piece);
    // The continuation starts the next line; while that line is still in this piece of the
    // cell, it and the lines after it go on in the cell's next piece.
    CTableCell* nextPiece = GetNextCellPiece(doc, at.cell);
    if (KVLine* anchorLine = continuation->m_pAnchorLine;
        nextPiece && anchorLine && anchorLine->m_pOwner == LinesOf(at.cell))
        MoveLinesToFront(anchorLine, LinesOf(nextPiece));
    ComposeCellText(doc, at.cell);
    if (nextPiece) {
        ComposeCellText(doc, nextPiece);
        ResizeRowToCellText(doc, nextPiece);
    }
    if (KVFrame* outer = at.cell->GetTableFrame(); outer && outer->m_pAnchorLine)
        outer->m_pAnchorLine->MarkForLayout();
    return TRUE;
}

int SplitNestedTables(CKivDoc* doc, CTable* part, LONG cutLine)
{
    const KVFrame* partFrame = part ? part->m_pOwnerFrame : nullptr;
    const CTableCell* first = part ? part->GetFirstCell() : nullptr;
    if (!doc || !partFrame || !first || !first->m_pFrame)
        return 0;
    if (cutLine > partFrame->m_rect.bottom - first->m_pFrame->m_textMargins.bottom)
        return 0;
    std::vector<NestedTableAt> found;
    CollectNestedTablesAt(doc, part, cutLine, found);
    // The innermost first: a table is cut before the cell that holds it, so that its lower part
    // has a line of its own to go on with.
    int cut = 0;
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        if (SplitNestedTable(doc, *it, cutLine - it->cell->m_pFrame->m_textMargins.bottom))
            ++cut;
    return cut;
}

int JoinNestedTableParts(CKivDoc* doc, CTableRow* from)
{
    if (!doc)
        return 0;
    int joined = 0;
    std::vector<KVFrame*> met;
    for (CTableRow* row = from; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            KVLineList* lines = LinesOf(cell);
            bool changed = false;
            for (KVLine* line = lines ? lines->GetHead() : nullptr; line;) {
                KVLine* nextLine = lines->GetNext(line);
                for (int i = 0; i < line->GetNodeCount();) {
                    const KVCharNode* node = line->GetNode(i);
                    KVFrame* part = node->IsObjectAnchor() ? FrameOfAnchor(line, node->value) : nullptr;
                    CTable* table = GetFrameTable(part);
                    if (!table || !part->IsPlacedInText()) {
                        ++i;
                        continue;
                    }
                    part->PrepareContent();
                    part->m_pAnchorLine = line;
                    part->m_anchorIndex = static_cast<WORD>(i);
                    // Only the part that continues one met before joins it: another table that
                    // carries the same id (a pasted copy) stays a table of its own.
                    KVFrame* previous = GetPrevTablePart(doc, part);
                    auto earlier = previous ? std::find(met.begin(), met.end(), previous) : met.end();
                    if (earlier == met.end()) {
                        if (std::find(met.begin(), met.end(), part) == met.end())
                            met.push_back(part);
                        ++i;
                        continue;
                    }
                    ++joined;
                    changed = true;
                    if (JoinInto(doc, *earlier, part, line, i))
                        break;  // the line is gone
                }
                line = nextLine;
            }
            if (changed)
                ComposeCellText(doc, cell);
        }
    return joined;
}
