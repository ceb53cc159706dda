// Splitting a table in the text flow into two at the caret's row, and joining a table with the
// one that follows it (separated by nothing or by one empty paragraph). Each is one undo step;
// the undo of one is the other.
#include <algorithm>
#include <memory>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocumentLayoutHooks.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/KVUndoTableStructure.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"
#include "tables/TableSplit.h"

namespace {
constexpr WORD kParagraphMark = 10;
constexpr WORD kLineBreak = 11;

// The kind is tested before the code, so an anchor whose value happens to be 10 or 11 is not taken
// for a mark. A null node gives false.
bool IsMarkOrBreak(const KVCharNode* node)
{
    return node && node->kind == node_kind::kText && (node->Code() == kParagraphMark || node->Code() == kLineBreak);
}

// Null unless the node at index anchors a table frame that sits in the text as a character. A null
// line or an index past the last node gives null too, so a caller can pass on what
// GetNextLineInFlow returned.
KVFrame* AnchoredTableAt(CKivDoc* doc, const KVLine* line, int index)
{
    const KVCharNode* node = line && index < line->GetNodeCount() ? line->GetNode(index) : nullptr;
    if (!node || node->kind != node_kind::kAnchor)
        return nullptr;
    KVFrame* frame = doc->FindFrameById(node->value);
    return frame && frame->m_kind == frame_kind::kTable && frame->IsPlacedInText() ? frame : nullptr;
}

// The reflow from the line comes before the relayout after the edit, and the repaint comes last so
// that it shows the new layout. A null line does nothing.
void Relayout(CKivDoc* doc, KVLine* line, KVKivOp* op)
{
    if (!line)
        return;
    doc_layout::ReflowFrom(*doc, line, nullptr, TRUE);
    doc_layout::RelayoutAfterEdit(*doc, line, line, edit_kind::kEither, 2, op);
    doc->InvalidateView();
}
}  // namespace

// Despite the name, the cells come from the rows above the given cell: it walks upward across
// parts and notes each cell that ends at or below the given cell's top. With a top of 500, bottoms
// of 500 and 620 are noted and 480 is not. Cells that only touch the cut count as well, because
// SplitTableAt may stretch them.
void KVTableEditor::CollectCellIdsBelow(const CTableCell* cell, std::vector<CellBottom>* out) const
{
    if (!cell || !cell->m_pRow || !out)
        return;
    const LONG top = cell->GetTop();
    for (const CTableRow* row = GetPrevRowAcrossParts(cell->m_pRow); row; row = GetPrevRowAcrossParts(row))
        for (const CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext)
            if (c->m_pFrame && c->GetBottom() >= top)
                out->push_back({c->m_pFrame->m_frameNumber, c->GetBottom()});
}

// Makes the caret's row the first row of a new table anchored in the same line. Without a record
// the text between and the lower table's settings are defaults; with one they come from the join
// being undone. The line is only marked for layout, so the caller must lay it out.
int KVTableEditor::SplitTableAt(int newTableId, KVUndoTableJoin* record, std::vector<DWORD>* fillers)
{
    CKivDoc* doc = GetDocument();
    CTableCell* cell = GetCaretCell();
    if (!doc || !cell || !cell->GetTable())
        return 0;
    CTable* part = cell->GetTable();
    // All parts are joined first so that one part holds every row. The join can move the caret's
    // row to another part, so the part is read again from the cell.
    if (!JoinTableParts(table_commands::FirstPartOfCurrent(*this), nullptr))
        return 0;
    part = cell->GetTable();
    KVFrame* frame = part ? part->m_pOwnerFrame : nullptr;
    CTableRow* row = cell->m_pRow;
    // A cut before the first row would leave the upper table without rows.
    if (!frame || !row || row == part->m_pFirstRow || !frame->IsPlacedInText())
        return 0;
    int at = 0;
    KVLine* line = TableFindAnchorOfFrame(doc, frame, &at);
    if (!line || at < 0 || at >= line->GetNodeCount())
        return 0;
    const LONG y = row->GetMinCellTop();
    // Cells from above that reach below the cut stay whole in the upper table; the lower table
    // starts with an empty cell in their columns.
    std::vector<CTableCell*> spanning;
    // Both comparisons are strict. With the cut at 500, a cell from 300 to 620 spans it, while one
    // from 300 to 500 just ends there and needs no filler.
    for (CTableRow* r = part->m_pFirstRow; r && r != row; r = r->m_pNext)
        for (CTableCell* c = r->m_pFirstCell; c; c = c->m_pNext)
            if (c->GetTop() < y && c->GetBottom() > y)
                spanning.push_back(c);
    const int id = newTableId >= 0 ? newTableId : NewTableId();
    // The frame starts with no height at the cut and no rows; it gets them from MoveRowsToPart
    // once its anchor is in the line.
    KVFrame* lower = NewTablePartFrame(doc, frame->m_pPage, frame, id,
                                       RECT{frame->m_rect.left, y, frame->m_rect.right, y}, 0, 0, 0, 0);
    if (!lower)
        return 0;
    CutRowsFrom(part, row);
    // Each filler has the left and right of its spanning cell and reaches from the cut to that
    // cell's bottom: for a cell from 300 to 620 cut at 500, it covers 500 to 620.
    for (CTableCell* c : spanning) {
        CTableCell* empty = table_commands::NewEmptyCellCopy(doc, row, c, RECT{c->GetLeft(), y, c->GetRight(), c->GetBottom()});
        CTableCell* before = row->m_pFirstCell;
        // Passes the cells that start left of the spanning cell's right edge, so the row stays in
        // left-to-right order. For a column from 200 to 300 and cells starting at 0 and 300, the
        // filler goes before the one at 300.
        while (before && before->GetLeft() < c->GetRight())
            before = before->m_pNext;
        if (before)
            before->InsertBefore(empty);
        else
            row->AppendCell(empty);
        if (fillers && empty->m_pFrame)
            fillers->push_back(empty->m_pFrame->m_frameNumber);
    }
    LONG lowest = y;
    for (CTableCell* c : spanning)
        lowest = std::max(lowest, c->GetBottom());
    // Gives the upper table an even lower edge. With the cut at 500 and spanning cells ending at
    // 580 and 620, cells ending at 500 or 580 are stretched to 620. With no spanning cell, lowest
    // equals the cut and nothing changes.
    for (CTableRow* r = part->m_pFirstRow; r; r = r->m_pNext)
        for (CTableCell* c = r->m_pFirstCell; c; c = c->m_pNext)
            if (c->GetBottom() >= y && c->GetBottom() != lowest) {
                CRect rc = c->GetRect();
                rc.bottom = lowest;
                table_commands::SetCellRect(c, rc);
                AddCellToRelayoutList(c);
            }
    RECT fr = frame->m_rect;
    fr.bottom = lowest;
    frame->SetRect(fr, TRUE);

    // The text between the tables: what a join took away, else two paragraph marks.
    const WORD att = line->GetNode(at)->attIndex;
    std::vector<KVCharNode> between;
    if (record) {
        between = record->m_separator;
    } else {
        KVCharNode mark;
        mark.kind = node_kind::kText;
        // The marks take the attributes of the node at the caret; a caret at the end of its line
        // has no such node, so the upper anchor's are used.
        mark.attIndex = TableCaretLine(GetCaret()) && TableCaretOffset(GetCaret()) < TableCaretLine(GetCaret())->GetNodeCount()
                            ? TableCaretLine(GetCaret())->GetNode(TableCaretOffset(GetCaret()))->attIndex
                            : att;
        mark.value = kParagraphMark;
        between = {mark, mark};
    }
    for (size_t i = 0; i < between.size(); ++i)
        line->InsertNode(at + 1 + static_cast<int>(i), between[i]);
    // The new anchor follows the text between: with the upper anchor at 4 and two marks at 5 and
    // 6, it goes to 7.
    const int anchorAt = at + 1 + static_cast<int>(between.size());
    if (!m_viewContext || !m_viewContext->InsertAnchoredObject(line, anchorAt, lower, FALSE, KVFrame::kNoOrder)) {
        line->RemoveNodes(at + 1, static_cast<int>(between.size()));
        delete lower;
        return 0;
    }
    lower->m_pAnchorLine = line;
    lower->m_anchorIndex = static_cast<WORD>(anchorAt);
    CTable* lowerTable = GetFrameTable(lower);
    lowerTable->MoveRowsToPart(row, TRUE);
    lowerTable->m_titleRowCount = record ? record->m_joinedTitleRows : 0;
    // A fresh split passes on the upper table's size lock, while a record brings back the lock the
    // lower table had before the join. Only this bit of the flags changes.
    const bool fixed = record ? record->m_joinedFixed != 0 : (part->m_flags & table_flags::kSizesLocked) != 0;
    lowerTable->m_flags = static_cast<BYTE>(fixed ? (lowerTable->m_flags | table_flags::kSizesLocked)
                                                  : (lowerTable->m_flags & ~table_flags::kSizesLocked));
    line->MarkForLayout();
    return 1;
}

// Runs the split as a command. It refuses a caret in the title rows, or in a row holding a later
// piece of a cell that is cut across parts.
int KVTableEditor::OnSplitTable()
{
    CKivDoc* doc = GetDocument();
    CTableCell* cell = GetCaretCell();
    if (!doc || !cell || !cell->GetTable())
        return 0;
    KVCellCoord grid;
    // The grid must be built before the caret cell's position in it is asked for.
    BuildGridLines(0);
    GetCellGridPos(cell, &grid);
    CTable* first = table_commands::FirstPartOfCurrent(*this);
    // With 2 title rows, grid rows 0 and 1 are refused and row 2 is the first that may start a new
    // table.
    if (!first || grid.m_row < first->m_titleRowCount)
        return 0;
    for (const CTableCell* c = cell->m_pRow->m_pFirstCell; c; c = c->m_pNext)
        if (c->GetPieceState() == cell_piece::kMiddle || c->GetPieceState() == cell_piece::kLast)
            return 0;
    if (!TableFindFrameByIdOfKinds(doc, m_currentTableId, kAllLists))
        return 0;
    KVCaret* caret = GetCaret();
    TableHideCaret(caret);
    std::unique_ptr<KVUndoTableSplit> record;
    if (table_commands::UndoRecording(doc)) {
        // The undo gives back the bottoms of the cells along the cut, which the split lowers.
        if (!JoinTableParts(first, nullptr)) {
            TableUpdateCaret(caret);
            return 0;
        }
        first = table_commands::FirstPartOfCurrent(*this);
        record.reset(CreateTableSplitUndo(doc->GetUndoManager(), m_viewContext));
        if (record) {
            // The cell of the row that starts highest stands for the cut.
            const CTableCell* highest = cell;
            for (const CTableCell* c = cell->m_pRow ? cell->m_pRow->m_pFirstCell : nullptr; c; c = c->m_pNext)
                if (c->GetTop() < highest->GetTop())
                    highest = c;
            CollectCellIdsBelow(highest, &record->m_cellBottoms);
            record->m_cutTop = highest->GetTop();
        }
    }
    // Both counters are read before the split, which takes a new table id and creates frames; the
    // record keeps the values before and after.
    const int idBefore = m_tableIdCounter;
    const DWORD counterBefore = doc->m_frameCounter;
    KVFrame* upper = first->m_pOwnerFrame;
    if (!SplitTableAt(-1, nullptr, record ? &record->m_fillers : nullptr)) {
        TableUpdateCaret(caret);
        return 0;
    }
    // The caret's row has moved, so its cell now leads to the lower table.
    CTable* lower = cell->GetTable();
    if (lower)
        SetCurrentTable(lower->m_tableId, lower->m_pOwnerFrame);
    SetActiveCell(cell);
    Relayout(doc, upper->m_pAnchorLine, m_viewContext);
    if (record) {
        record->m_newTableId = lower ? lower->m_tableId : -1;
        record->m_idCounterBefore = idBefore;
        record->m_idCounterAfter = m_tableIdCounter;
        record->m_frameCounterBefore = counterBefore;
        record->m_frameCounterAfter = doc->m_frameCounter;
    }
    if (table_commands::UndoRecording(doc))
        table_commands::PushOrClear(doc, record, kUndoTableSplitCode);
    doc->SetModifiedFlag(TRUE);
    table_commands::PutCaretInCell(*this, cell);
    return 1;
}

// Appends the rows of the following table to the last part of the caret's table. An expectedId of
// -1 accepts a table with any other id, otherwise the id must match. Every refusal comes before
// the first change to the document.
int KVTableEditor::JoinWithFollowingTable(int expectedId, KVUndoTableJoin* record)
{
    CKivDoc* doc = GetDocument();
    CTableCell* cell = GetCaretCell();
    if (!doc || !cell || !cell->GetTableFrame())
        return 0;
    KVFrame* last = GetLastTablePart(doc, cell->GetTableFrame());
    CTable* upper = GetFrameTable(last);
    int at = 0;
    KVLine* line = upper ? TableFindAnchorOfFrame(doc, last, &at) : nullptr;
    if (!line || at < 0 || at >= line->GetNodeCount())
        return 0;
    // Only a paragraph mark or line break may follow the anchor.
    const int after = line->GetNodeCount() - at - 1;
    // With the anchor at index 2 of 4 nodes, one node follows and must be a mark or break; with 5
    // nodes the join is refused.
    if (after > 1 || (after == 1 && !IsMarkOrBreak(line->GetNode(at + 1))))
        return 0;
    KVLine* next = GetNextLineInFlow(line);
    if (!next)
        return 0;
    KVLine* separator = nullptr;
    // Only one such line is skipped. After a second empty paragraph, AnchoredTableAt finds no
    // table and the join is refused.
    if (next->GetNodeCount() == 1 && IsMarkOrBreak(next->GetNode(0))) {
        separator = next;
        next = GetNextLineInFlow(next);
        if (!next)
            return 0;
    }
    KVFrame* lowerFrame = AnchoredTableAt(doc, next, 0);
    CTable* lower = GetFrameTable(lowerFrame);
    // Only the widths must agree, not the positions: 100 to 700 and 150 to 750 both give 600.
    if (!lower || lowerFrame->m_rect.right - lowerFrame->m_rect.left != last->m_rect.right - last->m_rect.left)
        return 0;
    if (expectedId == -1 ? lower->m_tableId == upper->m_tableId : lower->m_tableId != expectedId)
        return 0;
    if (GetNextTablePart(doc, lowerFrame))
        return 0;  // a cut lower table is joined by the layout first
    // SplitTableAt reads the title rows, the lock and the separator back when it is given this
    // record.
    if (record) {
        record->m_joinedTableId = lower->m_tableId;
        record->m_joinedTitleRows = lower->m_titleRowCount;
        record->m_joinedFixed = (lower->m_flags & table_flags::kSizesLocked) ? 1 : 0;
        record->m_separator.clear();
    }
    if (lower->m_pFirstRow)
        upper->AppendRowsFromPart(lower->m_pFirstRow);
    // The rows belong to the upper table now, so the lower one must let go of them before its
    // frame is deleted.
    lower->SetFirstRow(nullptr);
    // The mark after the anchor is recorded before the separator line's, which is the order
    // SplitTableAt inserts them in again. Each node is copied before it is removed.
    if (after == 1) {
        if (record)
            record->m_separator.push_back(*line->GetNode(at + 1));
        line->RemoveNodes(at + 1, 1);
    }
    if (separator) {
        if (record)
            record->m_separator.push_back(*separator->GetNode(0));
        separator->RemoveNodes(0, 1);
        separator->MarkForLayout();
    }
    // A line holding just the anchor goes as a whole; otherwise only the anchor goes and the text
    // after it stays.
    if (next->GetNodeCount() == 1)
        RemoveTablePartLine(doc, next, upper, FALSE);
    else
        RemoveTablePartAnchor(doc, next, 0, lower, upper);
    line->MarkForLayout();
    SetCurrentTable(upper->m_tableId, last);
    BuildGridLines(0);
    return 1;
}

int KVTableEditor::OnJoinTables()
{
    CKivDoc* doc = GetDocument();
    CTableCell* cell = GetCaretCell();
    if (!doc || !cell)
        return 0;
    KVCaret* caret = GetCaret();
    TableHideCaret(caret);
    std::unique_ptr<KVUndoTableJoin> record;
    if (table_commands::UndoRecording(doc))
        record.reset(CreateTableJoinUndo(doc->GetUndoManager(), m_viewContext));
    // The record is filled during the join. On refusal it is dropped with nothing pushed, and the
    // caret hidden above is shown again.
    if (!JoinWithFollowingTable(-1, record.get())) {
        TableUpdateCaret(caret);
        return 0;
    }
    KVFrame* frame = cell->GetTableFrame();
    Relayout(doc, frame ? frame->m_pAnchorLine : nullptr, m_viewContext);
    if (record)
        record->m_frameCounter = doc->m_frameCounter;
    if (table_commands::UndoRecording(doc))
        table_commands::PushOrClear(doc, record, kUndoTableJoinCode);
    doc->SetModifiedFlag(TRUE);
    table_commands::PutCaretInCell(*this, cell);
    return 1;
}
