#include "tables/TableRelayout.h"

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocumentLayoutHooks.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/LineNodes.h"
#include "docmodel/LiveObjects.h"
#include "docmodel/TextFlow.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/KVCellResizer.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorGrid.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableParts.h"

namespace {
KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

bool IsPlaced(const KVLine* line) { return line && line->m_position != KVLine::kUnplaced; }

bool MayResize(const CTableCell* cell)
{
    const CTable* table = cell ? cell->GetTable() : nullptr;
    return table && table->IsCellResizable(cell);
}

// After a row changed: the table laid out again at its anchor, or the text of its page around a
// floating table, the editor kept on it.
void AfterRowChange(CKivDoc* doc, CTableCell* cell)
{
    KVFrameRef tableFrame = cell->GetTableFrame();
    const CTable* table = cell->GetTable();
    if (!tableFrame || !table)
        return;
    // Laid out again, the table may take a later part back into the one before and join the
    // pieces of a cut cell there: the cell, its part and the part's frame may be gone after.
    const LONG tableId = table->m_tableId;
    if (cell->m_pFrame)
        doc_layout::ReflowFrame(*doc, cell->m_pFrame);
    if (!tableFrame)
        return;
    if (tableFrame->IsPlacedInText())
        doc_layout::RelayoutObjectAnchor(*doc, tableFrame);
    else
        RelayoutTableParts(doc, tableFrame, 1);
    KVTableEditor& editor = doc->m_tableEditor;
    if (editor.GetViewContext() && (!editor.GetCurrentTable() || editor.GetCurrentTableId() != tableId)) {
        KVFrame* part = TableFindFrameByIdOfKinds(doc, tableId, KVTableEditor::kAllLists);
        if (KVFrame* first = part ? GetFirstTablePart(doc, part) : nullptr; first && first->m_pPage)
            editor.SetCurrentTable(tableId, first);
    }
    if (editor.GetCurrentTable())
        editor.BuildGridLines(0);
}
}  // namespace

void ResizeRowToCellText(CKivDoc* doc, CTableCell* cell)
{
    for (int depth = 0; doc && cell && depth < 16; ++depth) {
        if (!MayResize(cell) || !cell->m_pFrame)
            return;
        KVCellResizer resizer(cell);
        if (!resizer.LocateCell())
            return;
        const LONG a = cell->GetHeight();
        const LONG b = GetCellTextHeight(doc, resizer.m_tableFrame, cell->m_pFrame, TRUE);
        if (b <= 0)
            return;
        bool moved = false;
        if (a < b) {
            resizer.MoveEdge(cell->GetBottom(), b - a, 0, 0, 0);
            moved = true;
        } else if (a > b) {
            LONG total = 0;
            const LONG shrink = resizer.GetShrink(TRUE, &total, FALSE);
            if (shrink > 0) {
                resizer.MoveEdge(cell->GetBottom(), -shrink, 0, 0, std::max<LONG>(total - shrink, 0));
                moved = true;
            } else if (total > 0) {
                resizer.MoveEdge(cell->GetBottom(), 0, 0, 0, total);
                moved = true;
            }
        }
        if (!moved) {
            if (cell->m_pFrame->m_direction != 0)
                doc_layout::ReflowFrame(*doc, cell->m_pFrame);
            else if (cell->m_pFrame->m_flags[0] & 0x0C)
                doc->ApplyVerticalAlignment(cell->m_pFrame, TRUE);
        }
        // A nested table: the cell holding its anchor follows.
        const KVFrame* tableFrame = cell->GetTableFrame();
        const KVFrame* holder = tableFrame ? HolderOf(tableFrame->m_pAnchorLine) : nullptr;
        cell = holder && holder->m_kind == frame_kind::kCellText ? holder->m_pCell : nullptr;
    }
}

void GrowCellForText(CKivDoc* doc, CTableCell* cell)
{
    if (!doc || !cell || !MayResize(cell) || !cell->m_pFrame)
        return;
    KVCellResizer resizer(cell);
    if (!resizer.LocateCell())
        return;
    const KVLine* last = cell->m_pFrame->GetLastLine();
    if (last && IsPlaced(last))
        return;
    const LONG growth = resizer.GetGrowth();
    if (growth <= 0)
        return;
    resizer.MoveEdge(cell->GetBottom(), growth, 0, 0, 0);
    doc_layout::ReflowFrame(*doc, cell->m_pFrame);
    RelayoutTableParts(doc, cell->GetTableFrame(), 0);
}

namespace {
// The resizer bound to a whole cell whose row may change, located in its table on a page.
bool BindResizable(CTableCell* cell, KVCellResizer& resizer)
{
    if (!cell || cell->IsSplitPiece() || !MayResize(cell) || !cell->m_pFrame)
        return false;
    resizer.Bind(cell);
    return resizer.LocateCell() && resizer.m_tableFrame && resizer.m_tableFrame->m_pPage;
}
}  // namespace

void GrowCellBackTo(CKivDoc* doc, CTableCell* cell, LONG height)
{
    KVCellResizer resizer;
    if (!doc || !BindResizable(cell, resizer))
        return;
    const LONG growth = height - cell->m_pFrame->GetHeight();
    if (growth <= 0)
        return;
    resizer.MoveEdge(cell->GetBottom(), growth, 0, 0, 0);
    AfterRowChange(doc, cell);
}

void ShrinkCellBackTo(CKivDoc* doc, CTableCell* cell, LONG height)
{
    KVCellResizer resizer;
    if (!doc || !BindResizable(cell, resizer))
        return;
    const LONG most = height - cell->m_pFrame->GetHeight();
    if (most >= 0)
        return;
    LONG pull = 0;
    LONG amount = resizer.GetShrinkAmount(&pull);
    if (amount < most) {
        amount = most;
        pull = 0;
    }
    if (amount >= 0 && pull <= 0)
        return;
    resizer.MoveEdge(cell->GetBottom(), amount, 0, 0, pull);
    AfterRowChange(doc, cell);
}

int RelayoutTableParts(CKivDoc* doc, KVFrame* part, int wrapFlag)
{
    if (!doc || !part || !GetFrameTable(part))
        return 0;
    if (part->IsPlacedInText()) {
        doc_layout::RelayoutObjectAnchor(*doc, part);
        return 1;
    }
    // A floating table the text keeps clear of: grown or shrunk, the text of its page flows
    // around its new size.
    if (wrapFlag && part->GetWrapMode() != 0 && part->m_pPage)
        doc_layout::ReflowText(*part->m_pPage);
    doc->InvalidateView();
    return 1;
}

void RelayoutCellParagraph(CKivDoc* doc, KVFrame* cellFrame, KVLine* first, KVLine* end, int editKind,
                           BYTE redrawFlags, KVKivOp*)
{
    CTableCell* cell = cellFrame ? cellFrame->m_pCell : nullptr;
    if (!doc || !cell)
        return;
    KVCellResizer resizer(cell);
    if (!resizer.m_table || !resizer.LocateCell())
        return;
    // A cell holds little text: it is laid out again from its first line, so that lines an edit
    // emptied go and the rest close up.
    (void)first;
    (void)end;
    (void)redrawFlags;
    doc_layout::ReflowFrame(*doc, cellFrame);
    if (!MayResize(cell) || !cellFrame->GetLastLine() || editKind > edit_kind::kEither)
        return;
    LONG amount = 0;
    LONG pull = 0;
    if (editKind != edit_kind::kRemoved && !IsPlaced(cellFrame->GetLastLine())) {
        const LONG growth = resizer.GetGrowth();
        if (growth > 0)
            amount = growth;
    }
    if (amount == 0 && editKind != edit_kind::kInserted) {
        amount = resizer.GetShrinkAmount(&pull);
        if (amount >= 0 && pull == 0)
            return;
    }
    if ((amount == 0 && pull <= 0) || !resizer.m_tableFrame || !resizer.m_tableFrame->m_pPage)
        return;
    resizer.MoveEdge(cell->GetBottom(), amount, 0, 0, pull);
    AfterRowChange(doc, cell);
}

void RelayoutCellAfterEdit(CKivDoc* doc, KVFrame* cellFrame, KVLine* edited, KVLine* end, int editKind,
                           BYTE redrawFlags, KVKivOp* op)
{
    CTableCell* cell = cellFrame ? cellFrame->m_pCell : nullptr;
    if (!doc || !cell || !edited)
        return;
    KVLine* start = edited->GetNodeCount() > 0 ? edited : GetNextNonEmptyLine(edited);
    const int state = cell->GetPieceState();
    const bool runsOn = state == cell_piece::kFirst || state == cell_piece::kMiddle;
    if (!start && !runsOn)
        return;
    const KVCellRef edit = cell;
    if (runsOn)
        doc_layout::RelayoutAndRedraw(*doc, edited, end ? end : edited, redrawFlags, nullptr);  // on through the pieces
    else
        RelayoutCellParagraph(doc, cellFrame, edited, end, editKind, redrawFlags, op);
    doc->InvalidateView();
    // The layout may have joined the cell's pieces into the one before: the view shows all anew.
    if (!edit)
        return;
    // A title-row cell is shown again at the top of the table's later parts.
    const CTableCell* shown = cell->IsSplitPiece() ? FirstPieceOf(doc, cell) : cell;
    doc->InvalidateTableOfCell(shown ? shown : cell);
}
