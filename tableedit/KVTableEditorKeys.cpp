// The keyboard in a table: Tab and Shift+Tab from cell to cell (Tab in the last cell adds a
// row), the arrow and paging keys at the edges of a cell's text, and the keys while a block of
// cells is selected.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "platform/ui/Keyboard.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/KVUndoTableStructure.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"
#include "tables/TableRelayout.h"

#include <memory>

namespace {
constexpr UINT kBackspace = 8;
constexpr UINT kTab = 9;
constexpr UINT kEnter = 13;
constexpr UINT kShift = 16;
constexpr UINT kControl = 17;
constexpr UINT kEscape = 27;
constexpr UINT kPageUp = 33;
constexpr UINT kPageDown = 34;
constexpr UINT kEnd = 35;
constexpr UINT kHome = 36;
constexpr UINT kLeft = 37;
constexpr UINT kUp = 38;
constexpr UINT kRight = 39;
constexpr UINT kDown = 40;
constexpr UINT kDelete = 46;

KVLine* FirstLine(const CTableCell* cell) { return cell && cell->m_pFrame ? cell->m_pFrame->GetFirstLine() : nullptr; }
KVLine* LastLine(const CTableCell* cell) { return cell && cell->m_pFrame ? cell->m_pFrame->GetLastLine() : nullptr; }

// The end of a line's text: before the line feed that closes a paragraph.
int TextEnd(const KVLine* line)
{
    // A paragraph "abc" with its line feed has 4 nodes and ends at 3; a wrapped line without a
    // line feed ends at its node count. A null line ends at 0.
    const int count = line ? line->GetNodeCount() : 0;
    const KVCharNode* last = line ? line->GetLastNode() : nullptr;
    return last && last->IsLineFeed() ? count - 1 : count;
}

// The high bit of GetKeyState tells that the key is down; the low bit is only its toggle state.
bool ShiftHeld() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
}  // namespace

// The caret in a cell makes the cell's table current before a key acts on it.
static CTableCell* AttachCaretCell(KVTableEditor& editor)
{
    CTableCell* cell = editor.GetCaretCellAnyMode();
    if (cell && cell->m_pFrame && (!editor.GetCurrentTable() || editor.GetCurrentTable() != cell->GetTable()))
        editor.AttachToCellFrame(cell->m_pFrame);
    return cell;
}

// Adds a row below the table by copying the last row cell by cell, and returns FALSE without
// touching anything unless the cell is the last one of the table's last part.
BOOL KVTableEditor::AppendRowAtEnd(CTableCell* cell)
{
    CKivDoc* doc = GetDocument();
    CTable* part = cell ? cell->GetTable() : nullptr;
    KVFrame* partFrame = part ? part->m_pOwnerFrame : nullptr;
    if (!doc || !part || !partFrame || part->m_flags & table_flags::kSizesLocked)
        return FALSE;
    if (GetNextTablePart(doc, partFrame) || cell != part->GetLastCell() || !CanAppendRow(cell))
        return FALSE;
    CTableRow* last = part->GetLastRow();
    const LONG height = cell->GetHeight();
    const LONG top = partFrame->m_rect.bottom;
    // The undo record is made while the table still lacks the new row; the frame counter after the
    // change is filled in further down.
    std::unique_ptr<KVUndoTabAddRow> record;
    if (table_commands::UndoRecording(doc))
        record.reset(CreateTabAddRowUndo(doc->GetUndoManager(), m_viewContext, cell));
    auto* row = new CTableRow(part, 0);
    // Each copy keeps the left and right edges of its source, so the columns line up, but takes
    // the height of the given cell. With the part's bottom at 500 and a height of 40, the new
    // cells span 500 to 540.
    for (const CTableCell* source = last->m_pFirstCell; source; source = source->m_pNext) {
        auto* copy = new CTableCell(row);
        copy->CopyFrom(doc, source, TRUE);
        copy->SetPieceState(cell_piece::kWhole);
        row->AppendCell(copy);
        if (KVFrame* f = copy->m_pFrame) {
            // The copied frame must point to its new cell, and have its rectangle and page, before
            // its lines are composed.
            f->m_pCell = copy;
            f->SetRect(RECT{source->GetLeft(), top, source->GetRight(), top + height}, TRUE);
            f->SetPage(partFrame->m_pPage, 0);
            if (!f->GetFirstLine())
                doc->InitFrameLines(f, FALSE);
            doc->ComposeFrameLines(f);
        }
    }
    last->InsertAfter(row);
    // The part's frame grows to take in the new row before the parts are laid out again from it.
    RECT r = partFrame->m_rect;
    r.bottom = top + height;
    partFrame->SetRect(r, TRUE);
    doc->SetModifiedFlag(TRUE);
    RelayoutTableParts(doc, partFrame, 0);
    if (table_commands::UndoRecording(doc)) {
        if (record)
            record->m_frameCounterAfter = doc->m_frameCounter;
        table_commands::PushOrClear(doc, record, kUndoTabAddRowCode);
    }
    BuildGridLines(0);
    return TRUE;
}

// Returns 1 when the key was used up here and 0 when it was not. Backspace is only swallowed while
// cells are selected; Tab moves between cells.
int KVTableEditor::OnTabKey(UINT key, KVCaret* caret)
{
    if (!m_viewContext || !caret || TableCaretMode(caret) == 0)
        return 0;
    const KVFrame* frame = TableCaretFrame(caret);
    if (!frame || frame->m_kind != frame_kind::kCellText)
        return 0;
    if (key == kBackspace)
        return m_selectionState == 1 ? 1 : 0;
    if (key != kTab)
        return 0;
    const bool shift = ShiftHeld();
    // With a text block, plain Tab is left alone, while Shift+Tab drops the block and moves. The
    // block is redrawn before the mode changes, while the caret still stands for a block.
    if (TableCaretMode(caret) == caret_mode::kBlock) {
        if (!shift)
            return 0;
        TableRedrawBlock(caret);
        caret->m_mode = caret_mode::kCaret;
    }
    AttachCaretCell(*this);
    CTableCell* cell = GetCaretCell();
    if (!cell)
        return 0;
    if (shift) {
        GoToPrevCell(cell, 1);
        return 1;
    }
    TableHideCaretAndBlock(m_viewContext);
    caret->m_mode = caret_mode::kCaret;
    // Appending is tried first because it refuses every cell but the table's last, and then Tab
    // just moves on. The new row is looked up through the last part, since the relayout has run
    // over the table's parts by then.
    if (AppendRowAtEnd(cell)) {
        CTable* last = GetFrameTable(GetLastTablePart(GetDocument(), cell->GetTableFrame()));
        CTableRow* row = last ? last->GetLastRow() : nullptr;
        CTableCell* target = row ? row->m_pFirstCell : nullptr;
        if (KVLine* line = FirstLine(target)) {
            PlaceCaret(target, line, 0);
            TableScrollToTextPos(m_viewContext, line, 0, 0, 0);
            return 1;
        }
    }
    // The caret was hidden above, so it has to be shown again when there is no cell to go to.
    if (!GoToNextCell(cell, 1))
        ShowCaretForMode();
    return 1;
}

// Leaves cell selection with the caret at the end of the text of the given cell, or of the anchor
// cell when null is passed.
void KVTableEditor::EndCellSelection(CTableCell* cell)
{
    if (!cell)
        cell = m_anchorCell;
    if (!cell)
        return;
    ClearCellSelection();
    SetSelectionState(0);
    if (KVLine* line = LastLine(cell))
        PlaceCaret(cell, line, TextEnd(line));
    if (CKivDoc* doc = GetDocument())
        doc->InvalidateView();
}

// Returns 1 when the key was dealt with here, 0 when it was not. With a plain caret, a key leaves
// the cell only from the edge of the text it points to.
int KVTableEditor::OnKey(UINT key)
{
    if (m_selectionState == 1) {
        // A block of cells is selected: the keys end it, the moving ones going on from its
        // anchor cell.
        if (!m_anchorCell)
            return 1;
        // These keys leave the selection standing, so pressing Shift or Control alone does not
        // lose it.
        if (key == kBackspace || key == kShift || key == kControl || key == kDelete)
            return 0;
        // The range 33 to 40 covers the paging keys, End, Home and the arrows. Any other key, such
        // as a letter, ends the selection too but still returns 0.
        const bool moves = key == kEnter || key == kEscape || (key >= kPageUp && key <= kDown);
        // Kept in a local, so the moves below do not depend on m_anchorCell once the selection is
        // cleared.
        CTableCell* anchor = m_anchorCell;
        EndCellSelection(anchor);
        if (!moves)
            return 0;
        switch (key) {
        case kPageUp: GoToCellInFirstRow(anchor); break;
        case kPageDown: GoToCellInLastRow(anchor); break;
        case kEnd: GoToLastCellInRow(anchor); break;
        case kHome: GoToFirstCellInRow(anchor); break;
        case kLeft: GoToPrevCell(anchor, 1); break;
        case kUp: GoToCellAbove(anchor, 1); break;
        case kRight: GoToNextCell(anchor, 1); break;
        case kDown: GoToCellBelow(anchor, 1); break;
        // Enter and Escape move nowhere: the caret stays at the end of the anchor cell's text.
        default: break;
        }
        return 1;
    }
    KVCaret* caret = GetCaret();
    if (!caret || TableCaretMode(caret) != caret_mode::kCaret)
        return 0;
    CTableCell* cell = AttachCaretCell(*this);
    if (!m_currentTable || !cell || !cell->m_pFrame)
        return 0;
    if (key == kBackspace || key == kDelete || key == kShift || key == kControl)
        return 0;
    KVLine* line = TableCaretLine(caret);
    const int offset = TableCaretOffset(caret);
    KVLine* first = FirstLine(cell);
    KVLine* last = LastLine(cell);
    const bool vertical = cell->m_pFrame->m_direction != 0;
    const bool atStart = line == first && offset == 0;
    const bool atEnd = line == last && offset >= TextEnd(line);
    switch (key) {
    case kPageUp:
        if (!first)
            return 1;
        if (!atStart || !GoToCellInFirstRow(cell))
            return 0;
        RememberedCaretX() = -1;
        return 1;
    case kPageDown:
        if (!atEnd || !GoToCellInLastRow(cell))
            return 0;
        RememberedCaretX() = -1;
        return 1;
    case kEnd:
        if (!line)
            return 1;
        // End first goes to the end of the line, and only from there to the row's last cell. On a
        // wrapped line of 10 nodes that takes offset 10, on a paragraph's last line the place
        // before the line feed.
        if (offset < (line->IsParagraphEnd() ? TextEnd(line) : line->GetNodeCount()))
            return 0;
        GoToLastCellInRow(cell);
        RememberedCaretX() = -1;
        return 1;
    case kHome:
        if (offset != 0)
            return 0;
        GoToFirstCellInRow(cell);
        RememberedCaretX() = -1;
        return 1;
    case kLeft:
        // In vertical text the lines follow each other from right to left, so Left leaves the cell
        // from any place in the last line; in horizontal text only from the very start.
        if (vertical ? line != last : !atStart)
            return 0;
        GoToPrevCell(cell, 1);
        // The remembered caret position is dropped only for moves along the text; a move across
        // the lines leaves it as it is. Up and Down do the reverse test.
        if (!vertical)
            RememberedCaretX() = -1;
        return 1;
    case kUp:
        // In vertical text Up runs along the line, so it must be at the start of the text; in
        // horizontal text any place in the first line will do.
        if (vertical ? !atStart : line != first)
            return 0;
        GoToCellAbove(cell, 1);
        if (vertical)
            RememberedCaretX() = -1;
        return 1;
    case kRight:
        if (vertical ? line != first : !atEnd)
            return 0;
        GoToNextCell(cell, 1);
        if (!vertical)
            RememberedCaretX() = -1;
        return 1;
    case kDown:
        if (vertical ? !atEnd : line != last)
            return 0;
        GoToCellBelow(cell, 1);
        if (vertical)
            RememberedCaretX() = -1;
        return 1;
    default:
        return 0;
    }
}
