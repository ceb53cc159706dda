/*
 * Undoes and redoes the insertion of a table, the row added by Tab, a change of title rows, and
 * the splitting and joining of tables. Each handler casts the record to its own type, looks the
 * table up by id and returns 0 when something it needs is missing. What an undo takes out of the
 * document, table frames or a row, is held by the record until redo hands it back, so an empty or
 * filled member tells which direction can run next. Splits and joins place the caret first and
 * then call the table editor. Number counters are moved between the values the record keeps for
 * before and after the change.
 */
#include "tables/KVUndoTableStructure.h"
#include "undo/FrameRecordSupport.h"
#include "undo/TableRecordHandlers.h"

#include <algorithm>
#include <new>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/SelectionDisplayHooks.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVTableEditorServices.h"
#include "tables/KVUndoTableSnapshot.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"
#include "undo/ObjectsInText.h"

namespace {

// The caret leaves whatever it showed: block highlight, caret, cell block.
void StopShowingCaret(KVKivOp* op, KVTableEditor* editor)
{
    // The mode tells which drawing is on the screen, so that drawing has to be taken down before
    // the mode is set to none.
    if (KVCaret* caret = op ? op->m_caret : nullptr) {
        if (TableCaretMode(caret) == caret_mode::kBlock)
            TableRedrawBlock(caret);
        else if (TableCaretMode(caret) == caret_mode::kCaret)
            TableHideCaret(caret);
        caret->m_mode = caret_mode::kNone;
        caret->m_secondHighlight = 0;
    }
    if (editor && editor->m_selectionState == 1)
        editor->CancelCellSelection(nullptr);
}

// A line left without nodes goes from its list.
void DropIfEmpty(KVLine* line)
{
    if (line && line->GetNodeCount() == 0 && line->m_pOwner)
        line->m_pOwner->UnlinkAndDelete(line);
}

// The node position one step back (into the previous line of the flow at a line start); false
// at the start of the text.
bool StepBack(KVLine*& line, int& index)
{
    // A loop and not a single test, because the previous line may be empty too. From index 0, with
    // an empty line before it and a line of five nodes before that, the result is index 4 in the
    // latter. On failure the caller's line is null, so callers that still need their position pass
    // copies.
    while (index == 0) {
        line = GetPrevLineInFlow(line);
        if (!line)
            return false;
        index = line->GetNodeCount();
    }
    --index;
    return true;
}

// The range is tested before the node is read, so a null line or an index past the end simply
// answers false.
bool IsMark(const KVLine* line, int index)
{
    return line && index >= 0 && index < line->GetNodeCount() && line->GetNode(index)->IsLineFeed();
}

// The first node position at or after (line, index) that holds a node.
bool Normalise(KVLine*& line, int& index)
{
    // Index 3 in a line of three nodes becomes index 0 of the next line that has nodes. Past the
    // last line the caller's line ends up null.
    while (line && index >= line->GetNodeCount()) {
        line = GetNextLineInFlow(line);
        index = 0;
    }
    return line != nullptr;
}

// A counter is moved only while it still holds the value on the other side of the change. With 10
// before and 14 after, undo turns 14 into 10, but a counter at 15 stays, since a later object has
// drawn a number and going back would hand it out again.
void SwapCounters(CKivDoc* doc, KVTableEditor* editor, const KVUndoNewTable& r, bool undo)
{
    const DWORD frameFrom = undo ? r.m_frameCounterAfter : r.m_frameCounterBefore;
    const DWORD frameTo = undo ? r.m_frameCounterBefore : r.m_frameCounterAfter;
    if (doc->m_frameCounter == frameFrom)
        doc->m_frameCounter = frameTo;
    const int idFrom = undo ? r.m_idCounterAfter : r.m_idCounterBefore;
    const int idTo = undo ? r.m_idCounterBefore : r.m_idCounterAfter;
    if (editor && editor->m_tableIdCounter == idFrom)
        editor->m_tableIdCounter = idTo;
}

// show: the text is laid out, and the caret is drawn where it now stands (the caret was hidden
// when the table went).
void PlaceCaret(KVKivOp* op, KVLine* line, int offset, BOOL show = FALSE)
{
    KVCaret* caret = op ? op->m_caret : nullptr;
    if (!caret || !line)
        return;
    // The offset is limited to the nodes the line has now, which may be fewer than when the offset
    // was taken.
    TableSetCaretPos(caret, line, std::min(offset, line->GetNodeCount()), caret_mode::kCaret, TRUE, show);
}
}  // namespace

int UndoNewTable(KVUndoManager* /*manager*/, KVKivOp* op, CObject* object, int /*flag*/)
{
    auto* record = dynamic_cast<KVUndoNewTable*>(object);
    CKivDoc* doc = op ? op->m_document : nullptr;
    // Undo needs a record without frames, because frames in it mean that the table is already out
    // of the text.
    if (!record || !doc || record->m_tableId < 0 || record->m_position.holderKind == 0 || !record->m_frames.empty())
        return 0;
    KVFrame* frame = TableFindFrameByIdOfKinds(doc, record->m_tableId, KVTableEditor::kAllLists);
    if (frame)
        frame = GetFirstTablePart(doc, frame);
    if (!frame || frame->m_kind != frame_kind::kTable || !frame->IsPlacedInText())
        return 0;
    int index = 0;
    KVLine* line = TableFindAnchorOfFrame(doc, frame, &index);
    // The node found must be an anchor with this frame's number, since the node at this index is
    // removed further down.
    if (!line || index < 0 || index >= line->GetNodeCount() || line->GetNode(index)->kind != node_kind::kAnchor ||
        line->GetNode(index)->value != frame->m_frameNumber)
        return 0;
    // Every mark the insertion added must still be there before anything is taken out.
    {
        // The walks use copies, so line and index stay on the anchor. With two marks before and
        // one after, the two nodes in front of the anchor and the one behind it must be line
        // feeds, even when they stand in different lines.
        KVLine* l = line;
        int i = index;
        for (int n = 0; n < record->m_marksBefore; ++n)
            if (!StepBack(l, i) || !IsMark(l, i))
                return 0;
        l = line;
        i = index + 1;
        for (int n = 0; n < record->m_marksAfter; ++n, ++i)
            if (!Normalise(l, i) || !IsMark(l, i))
                return 0;
    }
    KVTableEditor* editor = GetTableEditor(op);
    StopShowingCaret(op, editor);
    ClearSelectionOf(*op);
    if (editor && editor->GetCurrentTableId() == record->m_tableId)
        editor->ForgetCurrentTable();

    // The later parts start the lines that follow; each goes with its anchor.
    std::vector<KVFrame*> parts = {frame};
    for (KVFrame* next = GetNextTablePart(doc, frame); next; next = GetNextTablePart(doc, next))
        parts.push_back(next);
    // The table goes into the record, freed with the history: the editor keeps none of its cells
    // (the ends of the last block of cells there outlive the block).
    for (KVFrame* part : parts)
        frame_records::TableEditorLetsGoOf(doc, part);
    // Runs from the last part down to part 1; three parts are visited as 2, 1. Part 0 is left for
    // the call after the loop. The later parts stand behind it in the text, so removing them first
    // does not shift the index of its anchor.
    for (size_t p = parts.size(); p-- > 1;) {
        int at = 0;
        KVLine* partLine = TableFindAnchorOfFrame(doc, parts[p], &at);
        if (partLine && at >= 0 && at < partLine->GetNodeCount()) {
            RemoveAnchoredObject(doc, partLine, at, 1, TRUE);
            DropIfEmpty(partLine);
        }
    }
    // The line is kept even if it is now empty, because the removal of the marks and the reflow
    // below start from it.
    RemoveAnchoredObject(doc, line, index, 1, TRUE);
    // The frames outlive the lines they were anchored in, so they must not keep pointers to them;
    // redo sets both fields again.
    for (KVFrame* part : parts) {
        part->m_pAnchorLine = nullptr;
        part->m_anchorIndex = 0;
    }
    // The marks after the anchor now start where it stood.
    KVLine* l = line;
    int i = index;
    // The index is not advanced, since each removal brings the next node to the same place;
    // Normalise only steps on when the line has run out of nodes.
    for (int n = 0; n < record->m_marksAfter && Normalise(l, i); ++n) {
        l->RemoveNodes(i, 1);
        l->MarkForLayout();
    }
    // Going backwards, each step lands on the mark in front of the position, and after its removal
    // the same index is again the place to step back from.
    l = line;
    i = index;
    for (int n = 0; n < record->m_marksBefore && StepBack(l, i); ++n) {
        l->RemoveNodes(i, 1);
        l->MarkForLayout();
    }
    // The lines the marks stood in are laid out again from the line before the first of them (a
    // table put into the middle of a paragraph broke it, and the text after the anchor goes back
    // up beside the text before it); lines left empty go with that reflow, so the caret waits on
    // a line that keeps its nodes.
    KVLine* earliest = record->m_marksBefore > 0 ? l : line;
    if (KVLine* previous = earliest->m_pOwner ? earliest->m_pOwner->GetPrev(earliest) : nullptr)
        earliest = previous;
    earliest->MarkForLayout();
    // Searches forward for a line with nodes and turns to the line before only when there is none;
    // PlaceCaret ignores a null line.
    KVLine* safe = earliest;
    while (safe && safe->GetNodeCount() == 0)
        safe = GetNextLineInFlow(safe);
    if (!safe)
        safe = GetPrevLineInFlow(earliest);
    PlaceCaret(op, safe, 0);
    // The parts are stored in text order, first part first, which redo relies on when it inserts
    // them from the back.
    for (KVFrame* part : parts)
        record->m_frames.push_back(part);
    doc->ReflowFrom(earliest, nullptr, TRUE);
    // The recorded position is resolved only after the reflow, so that it names a line that still
    // exists.
    if (KVTextPos pos; record->m_position.Resolve(doc, &pos, 1))
        PlaceCaret(op, pos.m_line, pos.m_offset, TRUE);
    else
        TableUpdateCaret(op->m_caret);
    doc->InvalidateView();
    SwapCounters(doc, editor, *record, true);
    doc->SetModifiedFlag(TRUE);
    return 1;
}

int RedoNewTable(KVUndoManager* /*manager*/, KVKivOp* op, CObject* object, int /*flag*/)
{
    auto* record = dynamic_cast<KVUndoNewTable*>(object);
    CKivDoc* doc = op ? op->m_document : nullptr;
    // Redo needs the frames that undo left in the record; without them there is nothing to insert.
    if (!record || !doc || record->m_tableId < 0 || record->m_position.holderKind == 0 || record->m_frames.empty())
        return 0;
    KVTextPos pos;
    if (!record->m_position.Resolve(doc, &pos, 0) || !pos.IsValid())
        return 0;
    ClearSelectionOf(*op);
    KVLine* line = pos.m_line;
    int offset = pos.m_offset;
    // A position at the end of a line is the same place as the start of the next, so the table
    // goes in there. At the end of the text the offset stays and the marks are appended.
    if (offset >= line->GetNodeCount() && GetNextLineInFlow(line)) {
        line = GetNextLineInFlow(line);
        offset = 0;
    }
    // Read before the marks go in, because afterwards another node stands at this offset. The
    // marks on both sides take this attribute, or 0 at a line's end.
    const WORD att = offset < line->GetNodeCount() ? line->GetNode(offset)->attIndex : 0;
    table_commands::InsertParagraphMarks(line, offset, record->m_marksBefore, att);
    const int at = offset + record->m_marksBefore;
    // All anchors are inserted at one index from the last to the first, each pushing the earlier
    // ones to the right: inserting 2, 1, 0 gives 0, 1, 2. A frame leaves the record only after its
    // insertion has succeeded, so no frame is held by both.
    for (size_t p = record->m_frames.size(); p-- > 0;) {
        KVFrame* frame = record->m_frames[p];
        if (!op->InsertAnchoredObject(line, at, frame, FALSE, KVFrame::kNoOrder))
            return 0;
        frame->m_pAnchorLine = line;
        frame->m_anchorIndex = at;
        record->m_frames.pop_back();
    }
    // The table's frames hold their numbers again: the counter passes them before the layout
    // below makes a frame (a page, a note area), which would take one of them a second time.
    doc->m_frameCounter = std::max(doc->m_frameCounter, record->m_frameCounterAfter);
    // Counts the anchors standing together from the insertion point, so that the closing marks go
    // behind them all. Anchors at 4, 5 and 6 give 3, and the marks start at 7.
    int count = 1;
    for (int p = at; p < line->GetNodeCount() && line->GetNode(p)->kind == node_kind::kAnchor; ++p)
        count = p - at + 1;
    table_commands::InsertParagraphMarks(line, at + count, record->m_marksAfter, att);
    line->MarkForLayout();
    doc->ReflowFrom(line, nullptr, TRUE);
    doc->RelayoutAfterEdit(line, line, edit_kind::kInserted, 2, op);
    KVTableEditor* editor = GetTableEditor(op);
    // The frame counter has already been raised above, so this call matters chiefly for the table
    // id counter.
    SwapCounters(doc, editor, *record, false);
    if (editor) {
        if (KVFrame* frame = TableFindFrameByIdOfKinds(doc, record->m_tableId, KVTableEditor::kAllLists);
            frame && editor->SetCurrentTable(record->m_tableId, frame)) {
            CTable* table = GetFrameTable(frame);
            if (CTableCell* cell = table && table->m_pFirstRow ? table->m_pFirstRow->m_pFirstCell : nullptr)
                table_commands::PutCaretInCell(*editor, cell);
        }
    }
    doc->SetModifiedFlag(TRUE);
    return 1;
}

// Tab in the last cell.

namespace {
// A table placed in the text is laid out through its anchor, which also moves the text around it;
// for other tables it is enough to lay out the parts.
void RelayoutAfterRowChange(CKivDoc* doc, KVFrame* frame)
{
    if (frame->IsPlacedInText()) {
        doc->RelayoutObjectAnchor(frame);
        doc->InvalidateView();
    } else {
        TableRelayoutParts(doc, frame, 1);
    }
}
}  // namespace

int UndoTabAddRow(KVUndoManager* /*manager*/, KVKivOp* op, CObject* object, int /*flag*/)
{
    auto* record = dynamic_cast<KVUndoTabAddRow*>(object);
    KVTableEditor* editor = record ? TableEditorForRecord(op, record->m_tableId) : nullptr;
    CKivDoc* doc = editor ? editor->GetDocument() : nullptr;
    // A row in the record means it has already been taken out of the table.
    if (!doc || record->m_row)
        return 0;
    StopShowingCaret(op, editor);
    CTableCell* caretCell = editor->GetCellAt(record->m_caretCell.m_row, record->m_caretCell.m_column);
    CTable* part = caretCell ? caretCell->GetTable() : nullptr;
    // The added row is the one directly below the caret's row. It must lie in the same part,
    // because the height and the shift below are worked out for that part's frame alone.
    CTableRow* row = part ? editor->GetRowAt(table_commands::FirstPartOfCurrent(*editor), record->m_caretCell.m_row + 1) : nullptr;
    if (!row || !row->m_pFirstCell || row->m_pTable != part)
        return 0;
    KVFrame* frame = part->m_pOwnerFrame;
    // Kept so that redo can tell how far the table has moved sideways in the meantime.
    record->m_tableLeft = frame->m_rect.left;
    // Height and following row are read while the row is still linked. With a height of 30, a
    // frame bottom of 400 becomes 370 and the rows below move up by 30.
    const LONG h = row->m_pFirstCell->GetHeight();
    CTableRow* next = row->m_pNext;
    part->RemoveRow(row);
    record->m_row = row;
    RECT r = frame->m_rect;
    r.bottom -= h;
    frame->SetRect(r, TRUE);
    if (next)
        table_commands::ShiftRowsFrom(next, 0, -h);
    table_commands::PutCaretInCell(*editor, caretCell);
    RelayoutAfterRowChange(doc, frame);
    editor->BuildGridLines(1);
    if (doc->m_frameCounter == record->m_frameCounterAfter)
        doc->m_frameCounter = record->m_frameCounterBefore;
    return 1;
}

int RedoTabAddRow(KVUndoManager* /*manager*/, KVKivOp* op, CObject* object, int /*flag*/)
{
    auto* record = dynamic_cast<KVUndoTabAddRow*>(object);
    KVTableEditor* editor = record ? TableEditorForRecord(op, record->m_tableId) : nullptr;
    CKivDoc* doc = editor ? editor->GetDocument() : nullptr;
    if (!doc || !record->m_row)
        return 0;
    StopShowingCaret(op, editor);
    CTableCell* caretCell = editor->GetCellAt(record->m_caretCell.m_row, record->m_caretCell.m_column);
    CTableRow* last = caretCell ? caretCell->m_pRow : nullptr;
    CTable* part = last ? last->m_pTable : nullptr;
    if (!part || !part->m_pOwnerFrame)
        return 0;
    KVFrame* frame = part->m_pOwnerFrame;
    CTableRow* row = record->m_row;
    // The table takes the row over from here; the cleared pointer is also what allows the next
    // undo to run.
    record->m_row = nullptr;
    last->InsertAfter(row);
    row->m_pTable = part;
    const LONG h = row->m_pFirstCell ? row->m_pFirstCell->GetHeight() : 0;
    // The row still has the coordinates from when it was removed. If its top was 470 and the frame
    // now ends at 500, with the left edge gone from 50 to 60, it moves by 10 and 30. This must
    // happen before the frame grows, as the old bottom is where the row belongs.
    if (row->m_pFirstCell && row->m_pFirstCell->GetTop() != frame->m_rect.bottom)
        table_commands::ShiftRowsFrom(row, frame->m_rect.left - record->m_tableLeft,
                                      frame->m_rect.bottom - row->m_pFirstCell->GetTop());
    RECT r = frame->m_rect;
    r.bottom += h;
    frame->SetRect(r, TRUE);
    RelayoutAfterRowChange(doc, frame);
    editor->BuildGridLines(1);
    if (row->m_pFirstCell)
        table_commands::PutCaretInCell(*editor, row->m_pFirstCell);
    if (doc->m_frameCounter == record->m_frameCounterBefore)
        doc->m_frameCounter = record->m_frameCounterAfter;
    return 1;
}

// Title rows.

int UndoTitleRows(KVUndoManager* /*manager*/, KVKivOp* op, CObject* object, int /*flag*/)
{
    auto* record = dynamic_cast<KVUndoTitleRows*>(object);
    if (!record || !op)
        return 0;
    ClearSelectionOf(*op);
    KVTableEditor* editor = TableEditorForRecord(op, record->m_tableId);
    CTable* first = editor ? table_commands::FirstPartOfCurrent(*editor) : nullptr;
    if (!first)
        return 0;
    // The present count is read before the change and stored in the record only after it has
    // succeeded, so running the same handler again goes the other way.
    const LONG kept = first->m_titleRowCount;
    if (!editor->SetTitleRowCount(record->m_titleRows))
        return 0;
    // Looked up again, because the parts found before the change need not be the ones the table
    // has now.
    first = table_commands::FirstPartOfCurrent(*editor);
    TableRelayoutParts(editor->GetDocument(), first->m_pOwnerFrame, 0);
    editor->BuildGridLines(1);
    if (record->m_caretFlag) {
        if (CTableCell* cell = editor->GetCellAt(record->m_caretCell.m_row, record->m_caretCell.m_column))
            table_commands::PutCaretInCell(*editor, cell);
    } else if (record->m_blockFlag && editor->SelectCellBlock(&record->m_block)) {
        editor->NormalizeCellSelection(0);
    }
    record->m_titleRows = kept;
    return 1;
}

// Split and join.

namespace {
// The editor with the caret in the cell at the coordinate; null when either is missing.
KVTableEditor* CaretAt(KVKivOp* op, LONG tableId, const KVCellCoord& coord)
{
    KVTableEditor* editor = TableEditorForRecord(op, tableId);
    CTableCell* cell = editor ? editor->GetCellAt(coord.m_row, coord.m_column) : nullptr;
    if (!cell)
        return nullptr;
    table_commands::PutCaretInCell(*editor, cell);
    // Splitting and joining are told no cell, so they depend on where the caret stands. The editor
    // is returned only if the caret really arrived in the wanted cell; otherwise the cut could
    // fall at another row.
    return editor->GetCaretCell() == cell ? editor : nullptr;
}

void RelayoutTable(KVKivOp* op, KVTableEditor* editor)
{
    // The reflow starts at the line that anchors the first part, so the later parts and the text
    // behind them are covered too. A table without an anchor line is left as it is.
    CTable* first = table_commands::FirstPartOfCurrent(*editor);
    KVLine* line = first && first->m_pOwnerFrame ? first->m_pOwnerFrame->m_pAnchorLine : nullptr;
    if (!line)
        return;
    op->m_document->ReflowFrom(line, nullptr, TRUE);
    op->m_document->InvalidateView();
}
}  // namespace

namespace {
// After the join, the cut is taken back: the empty cells under the cells that reached across it
// go, the rows that were below it come up to it again and the cells along it get their bottoms
// back. Everything is looked up before anything changes; false when something is missing.
bool RestoreCutCells(KVTableEditor& editor, const KVUndoTableSplit& record)
{
    if (record.m_fillers.empty())
        return true;  // nothing reached across the cut: no bottom was lowered
    CTable* table = table_commands::FirstPartOfCurrent(editor);
    // The cut row and the rows above it may be in different parts; joining puts them into one
    // list, which the search and the shift below walk. The first part is then fetched afresh.
    if (!table || !editor.JoinTableParts(table, nullptr))
        return false;
    table = table_commands::FirstPartOfCurrent(editor);
    // Cells are found by frame number and not by row and column, because coordinates change when
    // tables are split and joined.
    auto findCell = [&](DWORD number, CTableRow** rowOut) -> CTableCell* {
        for (CTableRow* row = table ? table->m_pFirstRow : nullptr; row; row = row->m_pNext)
            for (CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext)
                if (c->m_pFrame && c->m_pFrame->m_frameNumber == number) {
                    if (rowOut)
                        *rowOut = row;
                    return c;
                }
        return nullptr;
    };
    CTableRow* cutRow = nullptr;
    std::vector<CTableCell*> fillers;
    // The empty cells must all stand in one row, since that row marks the cut; finding them in two
    // rows ends the attempt with nothing removed.
    for (DWORD number : record.m_fillers) {
        CTableRow* row = nullptr;
        CTableCell* filler = findCell(number, &row);
        if (!filler || (cutRow && row != cutRow))
            return false;
        cutRow = row;
        fillers.push_back(filler);
    }
    std::vector<std::pair<CTableCell*, LONG>> bottoms;
    for (const KVTableEditor::CellBottom& entry : record.m_cellBottoms) {
        CTableCell* cell = findCell(entry.frameNumber, nullptr);
        if (!cell)
            return false;
        bottoms.emplace_back(cell, entry.bottom);
    }
    // Removing a cell only unlinks it, so it is deleted here as well.
    for (CTableCell* filler : fillers) {
        cutRow->RemoveCell(filler);
        delete filler;
    }
    // Measured after the empty cells are gone, so that only the remaining ones decide the row's
    // top. With the cut recorded at 300 and the row now at 340, dy is -40: this row, those below
    // it and the frame's bottom all go up by 40.
    const LONG dy = record.m_cutTop - cutRow->GetMinCellTop();
    for (CTableRow* row = cutRow; row; row = row->m_pNext)
        for (CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext) {
            CRect rc = c->GetRect();
            rc.OffsetRect(0, dy);
            table_commands::SetCellRect(c, rc);
            editor.AddCellToRelayoutList(c);
        }
    // The recorded bottoms are absolute positions, so they are set after the shift, which would
    // otherwise move those of cells lying in the shifted rows.
    for (auto& [cell, bottom] : bottoms) {
        CRect rc = cell->GetRect();
        rc.bottom = bottom;
        table_commands::SetCellRect(cell, rc);
        editor.AddCellToRelayoutList(cell);
    }
    if (KVFrame* frame = table->m_pOwnerFrame) {
        RECT fr = frame->m_rect;
        fr.bottom += dy;
        frame->SetRect(fr, TRUE);
    }
    editor.RelayoutTouchedCells(0);
    return true;
}
}  // namespace

int UndoTableSplit(KVUndoManager* /*manager*/, KVKivOp* op, CObject* object, int /*flag*/)
{
    auto* record = dynamic_cast<KVUndoTableSplit*>(object);
    KVTableEditor* editor = record ? TableEditorForRecord(op, record->m_tableId) : nullptr;
    CTable* first = editor ? table_commands::FirstPartOfCurrent(*editor) : nullptr;
    CTableCell* last = first ? first->GetLastCell() : nullptr;
    if (!last)
        return 0;
    ClearSelectionOf(*op);
    // The caret goes to the end of the upper table, next to the table that is to be joined on.
    table_commands::PutCaretInCell(*editor, last);
    if (!editor->JoinWithFollowingTable(record->m_newTableId, nullptr))
        return 0;
    // Has to come after the join: until then the empty cells belong to the lower table and would
    // not be found in this one.
    if (!RestoreCutCells(*editor, *record))
        return 0;
    RelayoutTable(op, editor);
    CaretAt(op, record->m_tableId, record->m_caretCell);
    CKivDoc* doc = op->m_document;
    if (doc->m_frameCounter == record->m_frameCounterAfter)
        doc->m_frameCounter = record->m_frameCounterBefore;
    if (editor->m_tableIdCounter == record->m_idCounterAfter)
        editor->m_tableIdCounter = record->m_idCounterBefore;
    return 1;
}

int RedoTableSplit(KVUndoManager* /*manager*/, KVKivOp* op, CObject* object, int /*flag*/)
{
    auto* record = dynamic_cast<KVUndoTableSplit*>(object);
    KVTableEditor* editor = record ? CaretAt(op, record->m_tableId, record->m_caretCell) : nullptr;
    std::vector<DWORD> fillers;
    if (!editor || !editor->SplitTableAt(record->m_newTableId, nullptr, &fillers))
        return 0;
    // The split has made new empty cells with frame numbers of their own. The record must take
    // these over, or the next undo would look for cells that no longer exist.
    record->m_fillers = std::move(fillers);
    RelayoutTable(op, editor);
    CKivDoc* doc = op->m_document;
    // A split that drew exactly one number leaves the counter one above the old value, such as 21
    // after 20; only then is it set to the recorded later value.
    if (doc->m_frameCounter == record->m_frameCounterBefore + 1)
        doc->m_frameCounter = record->m_frameCounterAfter;
    if (editor->m_tableIdCounter == record->m_idCounterBefore)
        editor->m_tableIdCounter = record->m_idCounterAfter;
    if (KVFrame* frame = TableFindFrameByIdOfKinds(doc, record->m_newTableId, KVTableEditor::kAllLists))
        editor->SetCurrentTable(record->m_newTableId, frame);
    // The cut row is now the first row of the lower table, hence row 0, while the column stays the
    // same.
    CaretAt(op, record->m_newTableId, KVCellCoord(0, record->m_caretCell.m_column));
    return 1;
}

int UndoTableJoin(KVUndoManager* /*manager*/, KVKivOp* op, CObject* object, int /*flag*/)
{
    auto* record = dynamic_cast<KVUndoTableJoin*>(object);
    KVTableEditor* editor = record ? TableEditorForRecord(op, record->m_tableId) : nullptr;
    // The first row that came from the lower table is where the cut must fall again, so the caret
    // is put into its first cell.
    CTableCell* cell = editor ? editor->GetCellAt(record->m_firstJoinedRow, 0) : nullptr;
    if (!cell)
        return 0;
    ClearSelectionOf(*op);
    table_commands::PutCaretInCell(*editor, cell);
    CKivDoc* doc = op->m_document;
    // Remembered to see whether the split draws just one frame number, which can then be given
    // back.
    const DWORD counter = doc->m_frameCounter;
    if (!editor->SplitTableAt(record->m_joinedTableId, record))
        return 0;
    // The lower table's frame takes its old number back.
    if (KVFrame* frame = TableFindFrameByIdOfKinds(doc, record->m_joinedTableId, KVTableEditor::kAllLists);
        frame && record->m_joinedFrameNumber && doc->m_frameCounter == counter + 1) {
        // Frame and anchor node must change together, because an anchor finds its frame by this
        // number. If the counter went from 30 to 31 and the old number was 12, both get 12 and the
        // counter returns to 30, as the number just drawn is free again.
        frame->m_frameNumber = record->m_joinedFrameNumber;
        if (frame->m_pAnchorLine && frame->m_anchorIndex < frame->m_pAnchorLine->GetNodeCount())
            frame->m_pAnchorLine->m_pNodes->ElementAt(frame->m_anchorIndex).value = record->m_joinedFrameNumber;
        doc->m_frameCounter = counter;
    }
    // The recorded caret cell is counted in the upper table, so that one is made current before
    // the caret is placed.
    editor->SetCurrentTableById(record->m_tableId);
    RelayoutTable(op, editor);
    CaretAt(op, record->m_tableId, record->m_caretCell);
    return 1;
}

int RedoTableJoin(KVUndoManager* /*manager*/, KVKivOp* op, CObject* object, int /*flag*/)
{
    auto* record = dynamic_cast<KVUndoTableJoin*>(object);
    // The caret is placed twice: here to pick the upper table for the join, and at the end because
    // joining and layout may have moved it.
    KVTableEditor* editor = record ? CaretAt(op, record->m_tableId, record->m_caretCell) : nullptr;
    if (!editor || !editor->JoinWithFollowingTable(record->m_joinedTableId, nullptr))
        return 0;
    RelayoutTable(op, editor);
    CaretAt(op, record->m_tableId, record->m_caretCell);
    return 1;
}
