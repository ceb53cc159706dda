// Title rows: the rows at the top of a table in the text flow that every later part of the table
// repeats at its top. The command switches them on, down to the end of the band of rows the
// caret's row belongs to, or off again.
#include <memory>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVSelectionSet.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/KVUndoTableStructure.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"

namespace {
// A row no cell of an earlier row reaches into: its cells add up to its part's width.
bool IsCompleteRow(const CTableRow* row)
{
    // In a part 600 wide, cells of 200 and 400 make a complete row. If a 200 wide cell from above
    // reaches in, the row's own cells add up to 400 only. A row without cells or a table is not
    // complete.
    const KVFrame* frame = row && row->m_pTable ? row->m_pTable->m_pOwnerFrame : nullptr;
    return frame && row->m_pFirstCell && row->GetTotalWidth() == frame->m_rect.right - frame->m_rect.left;
}
}  // namespace

// Joins the parts, then stores the count in the first one; a negative count becomes 0. It does no
// layout, so the caller must lay the table out.
int KVTableEditor::SetTitleRowCount(int count)
{
    CKivDoc* document = GetDocument();
    CTable* first = table_commands::FirstPartOfCurrent(*this);
    if (!document || !first)
        return 0;
    JoinTableParts(first, nullptr);
    first = table_commands::FirstPartOfCurrent(*this);
    if (!first)
        return 0;
    first->m_titleRowCount = count < 0 ? 0 : count;
    return 1;
}

int KVTableEditor::OnTitleRow()
{
    CKivDoc* document = GetDocument();
    if (!document || !m_currentTable || !m_currentTable->m_pOwnerFrame ||
        !m_currentTable->m_pOwnerFrame->IsPlacedInText())
        return 0;
    KVFrame* frame = TableFindFrameByIdOfKinds(document, m_currentTableId, kAllLists);
    KVFrame* firstFrame = frame ? GetFirstTablePart(document, frame) : nullptr;
    CTable* first = GetFrameTable(firstFrame);
    if (!first || !firstFrame->IsPlacedInText())
        return 0;
    CTableCell* caretCell = GetCaretCell();
    // Stays 0 when the table already has title rows, which switches them off wherever the caret
    // is.
    int count = 0;
    if (first->m_titleRowCount <= 0) {
        CTableCell* reference = nullptr;
        // With rows selected, the last entry of the selection decides instead of the caret.
        if (m_selectionState == 1 && m_selectedRows.GetSize() > 0) {
            const auto* set = static_cast<const KVSelectionSet*>(m_selectedRows[m_selectedRows.GetSize() - 1]);
            const KVFrame* head = set ? set->GetHeadObject() : nullptr;
            reference = head ? head->m_pCell : nullptr;
        } else {
            reference = caretCell;
        }
        if (!reference || !reference->m_pRow)
            return 0;
        CTableRow* last = reference->m_pRow;
        // Takes in the rows below that a cell from above still reaches into, so the title never
        // ends inside a cell. If the caret is in row 1, row 2 is incomplete and row 3 complete,
        // the title ends with row 2 and the count is 3.
        for (CTableRow* row = GetNextRowAcrossParts(last); row && !IsCompleteRow(row); row = GetNextRowAcrossParts(row))
            last = row;
        count = GetRowIndex(last) + 1;
        // Without this, a row index of -1 would give 0 and count as switching off.
        if (count <= 0)
            return 0;
    }
    std::unique_ptr<KVUndoTitleRows> record;
    if (table_commands::UndoRecording(document))
        record.reset(CreateTitleRowsUndo(document->GetUndoManager(), m_viewContext));
    if (!SetTitleRowCount(count))
        return 0;
    KVCaret* caret = GetCaret();
    if (count > 0 && m_selectionState != 1 && caret)
        TableHideCaret(caret);
    // SetTitleRowCount has joined the parts, so the first part is looked up again before the
    // layout.
    first = table_commands::FirstPartOfCurrent(*this);
    TableRelayoutParts(document, first ? first->m_pOwnerFrame : firstFrame, 0);
    if (table_commands::UndoRecording(document))
        table_commands::PushOrClear(document, record, kUndoTitleRowsCode);
    // Switching on shows the caret hidden above; switching off sets it again at its place and
    // scrolls to it. Switching on in selection state 1 leaves the caret alone.
    if (count > 0 && m_selectionState != 1 && caret && caretCell)
        TableUpdateCaret(caret);
    else if (count == 0 && caret && caretCell) {
        TableSetCaretPos(caret, TableCaretLine(caret), TableCaretOffset(caret), caret_mode::kCaret, FALSE, TRUE);
        TableScrollToTextPos(m_viewContext, TableCaretLine(caret), TableCaretOffset(caret), 0, 0);
    }
    BuildGridLines(1);
    document->SetModifiedFlag(TRUE);
    return 1;
}
