/*
 * Answers whether a table command's item is enabled, checked or left alone. GetTableCommandUpdate
 * first settles the read-only and busy cases, then has ReadTerms hand the operation to the table
 * editor and take one snapshot of table, caret and selection. The rules follow as a chain of tests
 * on the id: the first test that matches returns the answer, and an id no test matches is
 * disabled. GetTableExportUpdate takes its own snapshot, so it also works when called directly.
 */
#include "tables/TableCommandRules.h"

#include <initializer_list>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorQueries.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableParts.h"

namespace {
constexpr DWORD kReadOnly = 0x800;
constexpr DWORD kAllSizesFixed = 0x04;

// With the default check of -1 the rule says nothing about a check mark; 0 and 1 are for the
// commands that show a state.
KVCommandUpdate Enabled(bool enable, int check = -1)
{
    KVCommandUpdate u;
    u.enable = enable;
    u.check = check;
    return u;
}

// What the rules read, taken once per update.
struct TableTerms {
    KVTableEditor* editor = nullptr;
    CTable* table = nullptr;
    CTableCell* caretCell = nullptr;
    int caretMode = 0;
    bool cellSelection = false;
    bool caretOrSelection = false;
    bool anchoredTable = false;
    const KVFrame* caretFrame = nullptr;
};

// The editor gets its view context first, because the queries below are about the caret and
// selection of this operation.
TableTerms ReadTerms(CKivDoc* document, KVKivOp* op)
{
    TableTerms t;
    t.editor = &document->m_tableEditor;
    t.editor->SetViewContext(op);
    t.table = t.editor->GetCurrentTable();
    t.caretMode = TableCaretMode(op->m_caret);
    t.caretCell = t.editor->GetCaretCell();
    const bool cells = t.editor->m_selectionState == 1;
    // The stricter of the two selection terms: cells are selected and the caret mode is 0.
    // caretOrSelection below is also true for a nonzero caret mode without selected cells.
    t.cellSelection = cells && t.caretMode == 0;
    t.caretOrSelection = t.caretMode != 0 || cells;
    const KVFrame* frame = t.table ? t.table->m_pOwnerFrame : nullptr;
    // True when either of the two low bits of the frame's second flag byte is set; without a table
    // or its frame it stays false.
    t.anchoredTable = frame && (frame->m_flags[1] & 3) != 0;
    t.caretFrame = TableCaretFrame(op->m_caret);
    return t;
}

// One spanning cell in any selected row is enough. A row entry may be null and a node may have no
// frame; both are passed over.
bool SomeSelectedCellSpans(const KVTableEditor& editor)
{
    for (INT_PTR i = 0; i < editor.m_selectedRows.GetSize(); ++i) {
        const auto* set = static_cast<const KVSelectionSet*>(editor.m_selectedRows[i]);
        for (KVSelectionNode* n = set ? set->GetHeadNode() : nullptr; n; n = set->GetNextNode(n))
            if (n->m_object && editor.GetCellSpanFlags(n->m_object->m_pCell))
                return true;
    }
    return false;
}

// The head of the first selected row. It gives null when no row is selected or that row is empty,
// so callers must test the result.
const CTableCell* FirstSelectedCell(const KVTableEditor& editor)
{
    if (editor.m_selectedRows.GetSize() == 0)
        return nullptr;
    const auto* set = static_cast<const KVSelectionSet*>(editor.m_selectedRows[0]);
    const KVFrame* frame = set ? set->GetHeadObject() : nullptr;
    return frame ? frame->m_pCell : nullptr;
}

bool InIds(UINT id, std::initializer_list<UINT> ids)
{
    for (UINT v : ids)
        if (v == id)
            return true;
    return false;
}

bool InRange(UINT id, UINT first, UINT last) { return id >= first && id <= last; }

// Splitting the table at the caret's row: the row spans the table and lies below the title rows.
bool CanSplitAtCaretRow(const TableTerms& t)
{
    const CTableRow* row = t.caretCell ? t.caretCell->m_pRow : nullptr;
    const KVFrame* frame = t.table ? t.table->m_pOwnerFrame : nullptr;
    if (!t.anchoredTable || !row || !frame)
        return false;
    // A row narrower or wider than the table's frame refuses the split, since the cut has to run
    // across the whole width.
    if (frame->m_rect.right - frame->m_rect.left != row->GetTotalWidth())
        return false;
    // The title row count is read from the table's first part, and from the current part only if
    // no first part is found. With 2 title rows, row indexes 0 and 1 are refused and index 2 is
    // the first one accepted; with none, every row passes.
    const CTable* first = GetFrameTable(GetFirstTablePart(t.editor->GetDocument(), const_cast<KVFrame*>(frame)));
    const LONG titleRows = first ? first->m_titleRowCount : t.table->m_titleRowCount;
    return titleRows <= 0 || t.editor->GetRowIndex(row) >= titleRows;
}
}  // namespace

KVCommandUpdate GetTableExportUpdate(CKivDoc* document, KVKivOp* op)
{
    if (!document || !op || (document->m_flags & kReadOnly))
        return Enabled(false);
    const TableTerms t = ReadTerms(document, op);
    if (!t.table)
        return Enabled(false);
    // Either the caret stands in the text of a cell or cells are selected; a current table alone
    // is not enough.
    const bool inCell = t.caretFrame && t.caretFrame->m_kind == frame_kind::kCellText;
    return Enabled(inCell || t.editor->m_selectionState == 1);
}

KVCommandUpdate GetTableCommandUpdate(CKivDoc* document, KVKivOp* op, UINT id, BOOL busy)
{
    // Tested before busy, so the items of a read-only document are disabled even while the others
    // would be left as they are.
    if (document && (document->m_flags & kReadOnly))
        return Enabled(false);
    if (!document || !op || busy) {
        KVCommandUpdate leave;
        leave.leave = true;
        return leave;
    }
    const TableTerms t = ReadTerms(document, op);
    KVTableEditor& editor = *t.editor;
    const bool table = t.table != nullptr;
    const bool cell = t.caretCell != nullptr;

    // Refused in one case only: there is a current table and a caret or cell selection, but the
    // caret is in no cell. It therefore stays enabled outside tables.
    if (id == 4400)
        return Enabled(!(table && !cell && t.caretOrSelection));
    if (id == 4401)
        return Enabled(table && ((cell && t.caretOrSelection) || t.cellSelection));
    if (id == 4402)
        return Enabled(table && ClassifyCellBlock(&editor) > 0);
    if (InIds(id, {4403, 4407, 4425}) || InRange(id, 4410, 4413) || InRange(id, 4421, 4424))
        return Enabled(table && (cell || t.cellSelection));
    // These need selected cells with the caret in none, and the selection must be more than a
    // single split cell.
    if (InRange(id, 4404, 4406) || id == 4434 || id == 4435)
        return Enabled(table && !cell && t.cellSelection && !editor.IsSelectionOneSplitCell());
    if (id == 4408)
        return Enabled(editor.IsSelectionRectangular() && !editor.IsSelectionOneSplitCell());
    // A caret cell is asked for its own span; without one, a selected cell that spans will do.
    if (id == 4409)
        return Enabled(table && ((cell && editor.GetCellSpanFlags(t.caretCell)) ||
                                 (!cell && t.cellSelection && SomeSelectedCellSpans(editor))));
    if (id == 4414) {
        if (!(table && (cell || t.cellSelection)))
            return Enabled(false);
        // The check mark shows the table's flag, while the enabling depends on the caret or the
        // selection.
        return Enabled(true, (t.table->m_flags & kAllSizesFixed) ? 1 : 0);
    }
    if (id == 4415) {
        if (table && cell)
            return Enabled(true, t.caretCell->IsSizeLocked() ? 1 : 0);
        if (table && t.cellSelection) {
            // For selection kinds 4 and 6 the first selected cell speaks for the whole selection
            // in the check mark; any other kind disables the item.
            const int kind = editor.GetCellSelectionKind();
            if (kind == 4 || kind == 6) {
                const CTableCell* first = FirstSelectedCell(editor);
                return Enabled(true, first && first->IsSizeLocked() ? 1 : 0);
            }
        }
        return Enabled(false);
    }
    if (id == 4416)
        return Enabled(cell && CanSplitAtCaretRow(t));
    if (id == 4417) {
        const KVFrame* frame = cell ? t.caretCell->GetTableFrame() : nullptr;
        return Enabled(frame && (frame->m_flags[1] & 3) != 0);
    }
    if (id == 4418)
        return Enabled(table && t.cellSelection);
    if (id == 4419) {
        // Only the first part of a table qualifies: a part with another one before it is refused,
        // whatever the caret or selection.
        if (!t.anchoredTable || GetPrevTablePart(document, t.table->m_pOwnerFrame))
            return Enabled(false);
        if (cell)
            return Enabled(true, t.table->m_titleRowCount >= 1 ? 1 : 0);
        if (t.cellSelection)
            return Enabled(true, t.table->m_titleRowCount > 0 ? 1 : 0);
        return Enabled(false);
    }
    if (id == 4426 || id == 4427) {
        const BYTE kind = t.caretFrame ? t.caretFrame->m_kind : 0;
        // Both commands accept body text, but only 4426 also accepts a text frame. The caret must
        // be outside any table and in mode 1 or 2.
        const bool holder = kind == frame_kind::kBodyText || (id == 4426 && kind == frame_kind::kTextFrame);
        return Enabled(!table && !cell && holder && (t.caretMode == 1 || t.caretMode == 2));
    }
    if (id == 4428) {
        // Adds one condition to the export rule: a current table must be anchored. Without a table
        // the export rule itself refuses.
        if (table && !t.anchoredTable)
            return Enabled(false);
        return GetTableExportUpdate(document, op);
    }
    if (id == 4429 || id == 4431)
        return GetTableExportUpdate(document, op);
    if (id == 4430)
        return Enabled(table && editor.m_selectionState == 1);
    if (InIds(id, {4432, 4433, 4497, 4498}) || InRange(id, 4485, 4487))
        return Enabled(table);
    if (id == 4488) {
        const KVSelectionSet* selection = op->m_selection;
        // A table frame selected as the only object enables the command even when the editor has
        // no current table. Two selected tables do not.
        const KVFrame* only = selection && selection->GetCount() == 1 ? selection->GetHeadObject() : nullptr;
        return Enabled(table || (only && only->m_kind == frame_kind::kTable));
    }
    // Past the read-only and busy tests these need no table, caret or selection.
    if (InRange(id, 4489, 4496))
        return Enabled(true);
    return Enabled(false);
}
