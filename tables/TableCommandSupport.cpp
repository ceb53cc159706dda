/*
 * Shared groundwork for the table commands: finding cells on the grid, moving cells and rows,
 * reading and setting the cell selection, joining a table cut into parts, and passing questions to
 * the installed choosers. The selection is held in m_selectedRows, one set of cell frames for each
 * selected row, beside a state that is 1 while cells are selected. SelectCellBlock and
 * JoinTableParts change those sets and then call NormalizeCellSelection, which derives the anchor,
 * cursor, parts and bounds from them. Grid lookups compare cell rectangles with the editor's row
 * and column boundaries, so the boundaries must match the current layout.
 */
#include "tables/TableCommandSupport.h"

#include "tables/TableCommandChoosers.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocumentLayoutHooks.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/ProcessFlags.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVCellBlockList.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableParts.h"
#include "tables/TableSplit.h"

namespace table_commands {
namespace {
// Exact match only: a value between two boundaries gives -1, as does an empty list.
int IndexOf(const CArray<LONG, LONG>& values, LONG v)
{
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
        if (values[i] == v)
            return static_cast<int>(i);
    return -1;
}

CTableCell* CellOf(const KVFrame* frame) { return frame ? frame->m_pCell : nullptr; }
}  // namespace

// Turns a cell's rectangle into boundary indexes. With column boundaries 0, 1000 and 2500, a cell
// from 1000 to 2500 gets left 1 and right 2. The fields may have been written even when the result
// is false, so use them only after true.
bool GetCellGridSpan(const KVTableEditor& editor, const CTableCell* cell, GridSpan* span)
{
    const KVFrame* part = cell ? cell->GetTableFrame() : nullptr;
    if (!part || !span)
        return false;
    const CRect r = cell->GetRect();
    // The boundaries count from the top left corner of the table part's frame, so its origin is
    // taken off each edge first.
    span->top = IndexOf(editor.GetRowBoundaries(), r.top - part->m_rect.top);
    span->bottom = IndexOf(editor.GetRowBoundaries(), r.bottom - part->m_rect.top);
    span->left = IndexOf(editor.GetColumnBoundaries(), r.left - part->m_rect.left);
    span->right = IndexOf(editor.GetColumnBoundaries(), r.right - part->m_rect.left);
    // An edge missing from the boundaries is -1. Testing top and left for 0 or more and the far
    // edges for being greater catches all four, and also cells without height or width.
    return span->top >= 0 && span->bottom > span->top && span->left >= 0 && span->right > span->left;
}

void SetCellRect(CTableCell* cell, const RECT& rect)
{
    if (cell && cell->m_pFrame)
        cell->m_pFrame->SetRect(rect, TRUE);
}

// Moves this cell and those after it in the row; the cells before it stay. A negative dx moves
// them left.
void ShiftCellsFrom(CTableCell* cell, LONG dx)
{
    for (; cell; cell = cell->m_pNext) {
        CRect r = cell->GetRect();
        r.OffsetRect(dx, 0);
        SetCellRect(cell, r);
    }
}

// Moves each cell of this row and of the rows after it, so the rows above keep their place.
void ShiftRowsFrom(CTableRow* row, LONG dx, LONG dy)
{
    for (; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            CRect r = cell->GetRect();
            r.OffsetRect(dx, dy);
            SetCellRect(cell, r);
        }
}

// Falls back to the current table itself when it has no frame or no first part is found; null only
// without a current table or when the first frame yields no table.
CTable* FirstPartOfCurrent(const KVTableEditor& editor)
{
    CTable* table = editor.GetCurrentTable();
    KVFrame* frame = table ? table->m_pOwnerFrame : nullptr;
    KVFrame* first = frame ? GetFirstTablePart(editor.GetDocument(), frame) : nullptr;
    return first ? GetFrameTable(first) : table;
}

// False also when there is no current table or it has no frame, so true means a table that is
// there and uncut.
bool IsSinglePart(const KVTableEditor& editor)
{
    CTable* table = editor.GetCurrentTable();
    KVFrame* frame = table ? table->m_pOwnerFrame : nullptr;
    if (!frame)
        return false;
    return !GetPrevTablePart(editor.GetDocument(), frame) && !GetNextTablePart(editor.GetDocument(), frame);
}

bool UndoRecording(CKivDoc* document) { return document && document->GetUndoManager() && !g_undoSuspended; }

KVUndoManager* UndoManagerOf(CKivDoc* document) { return document ? document->GetUndoManager() : nullptr; }

void PutCaretInCell(KVTableEditor& editor, CTableCell* cell)
{
    KVCaret* caret = editor.GetCaret();
    KVLineList* lines = cell && cell->m_pFrame ? cell->m_pFrame->GetLineList() : nullptr;
    // A cell without lines leaves the caret and the active cell as they were.
    if (!caret || !lines || lines->IsEmpty())
        return;
    // The caret goes to index 0 of the cell's first line before the cell is made active and the
    // caret is shown.
    TableSetCaretPos(caret, lines->GetHead(), 0, 1, TRUE, FALSE);
    editor.SetActiveCell(cell);
    editor.ShowCaretForMode();
}

// The cells come row by row in selection order; nodes without a frame and frames without a cell
// are left out. The pointers are not owned by the list.
std::vector<CTableCell*> SelectedCells(const KVTableEditor& editor)
{
    std::vector<CTableCell*> cells;
    for (INT_PTR i = 0; i < editor.m_selectedRows.GetSize(); ++i) {
        const auto* set = static_cast<const KVSelectionSet*>(editor.m_selectedRows[i]);
        for (KVSelectionNode* n = set ? set->GetHeadNode() : nullptr; n; n = set->GetNextNode(n))
            if (CTableCell* cell = CellOf(n->m_object))
                cells.push_back(cell);
    }
    return cells;
}

bool SelectCaretCellAlone(KVTableEditor& editor)
{
    // The caret cell is fetched before the old selection is cleared, so a caret outside any cell
    // returns false with the selection untouched.
    CTableCell* cell = editor.GetCaretCell();
    if (!cell || !cell->m_pFrame)
        return false;
    editor.ClearCellSelection();
    auto* set = new KVSelectionSet;
    set->AddTail(cell->m_pFrame);
    editor.m_selectedRows.Add(set);
    // A single cell is both ends of the selection. The selection state is not set here, in
    // contrast to SelectCellBlock.
    editor.m_anchorCell = editor.m_cursorCell = cell;
    return true;
}

CTableCell* NewEmptyCellCopy(CKivDoc* document, CTableRow* row, const CTableCell* source, const RECT& rect)
{
    auto* copy = new CTableCell(row);
    copy->CopyFrom(document, source, TRUE);
    // The source may be one piece of a cell cut between parts; the copy stands by itself, so it is
    // marked whole.
    copy->SetPieceState(cell_piece::kWhole);
    if (KVFrame* f = copy->m_pFrame) {
        // The frame must point back to the copy, because CellOf and the selection reach a cell
        // through its frame.
        f->m_pCell = copy;
        f->SetRect(rect, TRUE);
        f->SetPage(source->m_pFrame ? source->m_pFrame->m_pPage : nullptr, 0);
        // A frame needs a line before it can take text or the caret, so lines are set up only if
        // the copying left none.
        if (!f->GetFirstLine())
            document->InitFrameLines(f, FALSE);
    }
    return copy;
}

void InsertParagraphMarks(KVLine* line, int at, int count, WORD att)
{
    KVCharNode mark;
    mark.kind = node_kind::kText;
    mark.attIndex = att;
    mark.value = 10;
    // Each mark goes in at the same index; as they are all alike, their order does not matter. A
    // null line or a count of 0 inserts nothing.
    for (int i = 0; line && i < count; ++i)
        line->InsertNode(at, mark);
}

// The smallest rectangle around the selected frames: (0,0,100,50) and (100,0,300,80) give
// (0,0,300,80). Without a selected frame it returns false and leaves rect alone.
bool GetSelectionUnionRect(const KVTableEditor& editor, RECT* rect)
{
    bool any = false;
    CRect box;
    for (INT_PTR i = 0; i < editor.m_selectedRows.GetSize(); ++i) {
        const auto* set = static_cast<const KVSelectionSet*>(editor.m_selectedRows[i]);
        for (KVSelectionNode* node = set ? set->GetHeadNode() : nullptr; node; node = set->GetNextNode(node)) {
            if (!node->m_object)
                continue;
            const CRect r(node->m_object->m_rect);
            // The first rectangle is copied instead of joined, so the empty starting box plays no
            // part in the result.
            if (!any)
                box = r;
            else
                box.UnionRect(box, r);
            any = true;
        }
    }
    if (any && rect)
        *rect = box;
    return any;
}

bool ReflowWrappedTextAround(KVFrame* tableFrame, const RECT& before)
{
    // Text has to flow anew only around a table that is not placed in the text, stands on a page,
    // has text wrap and whose rectangle differs from the one before the change. The caller must
    // therefore take that rectangle before resizing; true tells it that the page was reflowed.
    if (!tableFrame || tableFrame->IsPlacedInText() || !tableFrame->m_pPage || ::EqualRect(&before, &tableFrame->m_rect) ||
        !tableFrame->HasTextWrap())
        return false;
    doc_layout::ReflowText(*tableFrame->m_pPage);
    return true;
}
}  // namespace table_commands

using namespace table_commands;

// Takes the rows of the parts after firstPart into it, up to and including lastPart, or up to the
// table's end when lastPart is null. Parts belong together by their table id, so a lastPart with
// another id is refused. When both are the same part there is nothing to join and it counts as
// done.
int KVTableEditor::JoinTableParts(CTable* firstPart, CTable* lastPart)
{
    CKivDoc* document = GetDocument();
    if (!document || !firstPart || !firstPart->m_pOwnerFrame)
        return 0;
    if (lastPart && lastPart->m_tableId != firstPart->m_tableId)
        return 0;
    if (lastPart == firstPart)
        return 1;
    KVFrame* firstFrame = firstPart->m_pOwnerFrame;
    KVFrame* stop = lastPart ? lastPart->m_pOwnerFrame : nullptr;
    KVCaret* caret = GetCaret();
    // Kept so that the caret has its mode back at the end, whatever the removals and the change of
    // table do to it.
    const BYTE caretMode = caret ? caret->m_mode : 0;
    // The selected later pieces of cut cells go: their first pieces stand for them.
    if (m_selectionState == 1)
        for (INT_PTR i = m_selectedRows.GetSize(); i-- > 0;) {
            // The rows are walked from the last to the first, so RemoveAt only shifts rows already
            // dealt with.
            auto* set = static_cast<KVSelectionSet*>(m_selectedRows[i]);
            for (KVSelectionNode* n = set ? set->GetHeadNode() : nullptr; n;) {
                // Read before the node may be unlinked and deleted.
                KVSelectionNode* next = set->GetNextNode(n);
                const CTableCell* cell = CellOf(n->m_object);
                if (cell && (cell->GetPieceState() == cell_piece::kMiddle || cell->GetPieceState() == cell_piece::kLast)) {
                    set->UnlinkNode(n);
                    delete n;
                }
                n = next;
            }
            // The row list holds no empty sets after this: one that lost its last node is deleted
            // here and its entry removed.
            if (!set || set->IsEmpty()) {
                delete set;
                m_selectedRows.RemoveAt(i);
            }
        }
    // Each later part gives its rows to the first (its cut cells join their first pieces) and
    // goes with its anchor, the way the layout pulls rows back.
    for (int guard = 0; guard < 100000; ++guard) {
        // Each round asks for the part right after the first one. As the absorbed part is removed,
        // its successor moves up: from parts 1, 2 and 3, the first round takes 2 and the second
        // takes 3. The loop ends when no part of the same id follows.
        KVFrame* nextFrame = GetNextTablePart(document, firstFrame);
        CTable* next = GetFrameTable(nextFrame);
        if (!next || next->m_tableId != firstPart->m_tableId)
            break;
        int index = 0;
        KVLine* nextLine = TableFindAnchorOfFrame(document, nextFrame, &index);
        if (!nextLine)
            return 0;
        // Compared now, because the part's frame may no longer exist once its anchor has been
        // removed below.
        const bool last = nextFrame == stop;
        // The first part's line takes over the split flag of the line about to go. If another part
        // follows, the flag stays set; after the table's last part it is cleared with it.
        if (KVLine* firstLine = firstFrame->m_pAnchorLine)
            firstLine->m_flags[1] = static_cast<BYTE>((firstLine->m_flags[1] & ~line_flag::kSplitTableAfter) |
                                                      (nextLine->m_flags[1] & line_flag::kSplitTableAfter));
        if (next->m_pFirstRow)
            firstPart->AppendRowsFromPart(next->m_pFirstRow);
        // The rows now belong to the first part, so the emptied part must let go of them before it
        // is removed.
        next->SetFirstRow(nullptr);
        nextLine->MarkForLayout();
        // A line holding nothing but the anchor goes as a whole; otherwise only the anchor at
        // index is taken out and the rest of the line stays.
        if (nextLine->GetNodeCount() == 1)
            RemoveTablePartLine(document, nextLine, firstPart, FALSE);
        else
            RemoveTablePartAnchor(document, nextLine, index, next, firstPart);
        if (last)
            break;
    }
    // The current table may have been one of the absorbed parts, so the editor is pointed at the
    // part that remains.
    if (m_currentTable != firstPart)
        SetCurrentTable(firstPart->m_tableId, firstFrame);
    // A table of one part has no cut cells.
    if (!GetNextTablePart(document, firstFrame) && !GetPrevTablePart(document, firstFrame))
        for (CTableRow* row = firstPart->m_pFirstRow; row; row = row->m_pNext)
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
                cell->SetPieceState(cell_piece::kWhole);
    if (caret) {
        caret->m_mode = caretMode;
        caret->m_secondHighlight = 0;
    }
    // The joined table has more rows than the first part had. The grid is rebuilt before
    // NormalizeCellSelection, which looks the selected cells up in its boundaries.
    BuildGridLines(0);
    if (m_selectionState == 1 && m_selectedRows.GetSize() > 0)
        NormalizeCellSelection(0);
    return 1;
}

// Replaces the selection with the block's cells, one set for each entry. A null block or no
// current table just leaves the selection cleared and returns 0.
int KVTableEditor::SelectCellBlock(const KVCellBlockList* block)
{
    ClearCellSelection();
    if (!block || !m_currentTable)
        return 0;
    for (int i = 0; i < block->GetCount(); ++i) {
        const KVCellBlockEntry* entry = block->GetAt(i);
        CTableCell* cell = GetCellAt(entry->rowIndex, entry->firstCell);
        if (!cell)
            return 0;
        auto* set = new KVSelectionSet;
        // Follows the row's cells from the entry's first one and stops at the row's end, even if
        // the entry counts more cells.
        for (LONG n = 0; cell && n < entry->cellCount; ++n, cell = cell->m_pNext)
            set->AddTail(cell->m_pFrame);
        m_selectedRows.Add(set);
    }
    // The state must be 1 before the next call, which otherwise returns at once.
    SetSelectionState(1);
    NormalizeCellSelection(0);
    return m_selectedRows.GetSize() > 0 ? 1 : 0;
}

// Derives the ends, parts and bounds from the row sets. It relies on the sets being in table
// order, since the anchor is the head of the first row and the cursor the tail of the last.
void KVTableEditor::NormalizeCellSelection(int redraw)
{
    CKivDoc* document = GetDocument();
    if (m_selectionState != 1 || m_selectedRows.GetSize() == 0 || !document)
        return;
    // A table cut across pages has its selected first pieces followed by their later pieces;
    // the commands here only leave single parts, so the rows stand as they are.
    const auto* firstSet = static_cast<KVSelectionSet*>(m_selectedRows[0]);
    const auto* lastSet = static_cast<KVSelectionSet*>(m_selectedRows[m_selectedRows.GetSize() - 1]);
    m_anchorCell = firstSet ? CellOf(firstSet->GetHeadObject()) : nullptr;
    m_cursorCell = lastSet ? CellOf(lastSet->GetTailObject()) : nullptr;
    m_firstSelectedPart = m_anchorCell ? m_anchorCell->GetTable() : nullptr;
    m_lastSelectedPart = m_cursorCell ? m_cursorCell->GetTable() : nullptr;
    GridSpan a, c;
    // The bounds change only when both ends are found on the grid, and they are relative to the
    // part's frame.
    if (m_anchorCell && m_cursorCell && GetCellGridSpan(*this, m_anchorCell, &a) &&
        GetCellGridSpan(*this, m_cursorCell, &c)) {
        const auto& rows = GetRowBoundaries();
        const auto& columns = GetColumnBoundaries();
        // Takes the outer edges of both cells, as either may reach further. An anchor at columns 0
        // to 3 and a cursor at columns 1 to 2 give columns 0 to 3.
        m_selectionBounds = RECT{columns[std::min(a.left, c.left)], rows[std::min(a.top, c.top)],
                                 columns[std::max(a.right, c.right)], rows[std::max(a.bottom, c.bottom)]};
    }
    if (redraw)
        document->InvalidateView();
}

KVTableCommandChoosers& TableCommandChoosers()
{
    // One instance for the whole program, built on the first call with all choosers null, so every
    // question counts as cancelled until an answer is installed.
    static KVTableCommandChoosers choosers;
    return choosers;
}

int ChooseNewTable(CKivDoc* document, KVNewTableChoice* choice)
{
    auto choose = TableCommandChoosers().chooseNewTable;
    return choose && choice ? choose(document, choice) : 0;
}

int ChooseCellInsertion(KVTableEditor* editor, int* direction, int* position, int* repeat)
{
    auto choose = TableCommandChoosers().chooseInsertion;
    // A missing pointer counts as cancelled too, so an installed chooser can write all three
    // answers without testing them.
    return choose && direction && position && repeat ? choose(editor, direction, position, repeat) : 0;
}

int ChooseCellDivision(KVTableEditor* editor, KVDivideChoice* choice)
{
    auto choose = TableCommandChoosers().chooseDivision;
    return choose && choice ? choose(editor, choice) : 0;
}

int ChooseCellShape(KVTableEditor* editor, KVCellShapeInfo* info)
{
    auto choose = TableCommandChoosers().chooseCellShape;
    return choose && info ? choose(editor, info) : 0;
}

int ChooseCellDeletion(KVTableEditor* editor)
{
    return TableCommandChoosers().chooseDeletion ? TableCommandChoosers().chooseDeletion(editor) : 0;
}

int ChooseSizeAdjust(KVTableEditor* editor, int* heights, int* widths)
{
    auto choose = TableCommandChoosers().chooseSizeAdjust;
    // The pointers are passed on untested, so the caller gives valid ones, preset as the chooser
    // expects.
    return choose ? choose(editor, heights, widths) : 0;
}

int ChooseCellSize(KVTableEditor* editor, LONG* height, LONG* width, int* setHeight, int* setWidth)
{
    auto choose = TableCommandChoosers().chooseCellSize;
    return choose ? choose(editor, height, width, setHeight, setWidth) : 0;
}
