// Stepping the caret into and out of an object that sits in the text as a character: a table
// (a part of it, when it is split across line holders) or another frame that holds lines.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVTextPos.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/KVTableEditorServices.h"
#include "docmodel/KVTableEditor.h"
#include "tables/TableParts.h"

namespace {
// The object an anchor node stands for, when it sits in the text as a character.
KVFrame* InlineObjectOf(const KVLine* line, int index)
{
    const KVCharNode* node = line && index >= 0 && index < line->GetNodeCount() ? line->GetNode(index) : nullptr;
    if (!node || !node->IsObjectAnchor())
        return nullptr;
    KVFrame* frame = FrameOfAnchor(line, node->value);
    return frame && frame->IsPlacedInText() ? frame : nullptr;
}

// Before a closing paragraph mark or line break: where text may end in a line.
int TextEnd(const KVLine* line)
{
    const int count = line ? line->GetNodeCount() : 0;
    const KVCharNode* last = line ? line->GetLastNode() : nullptr;
    return last && last->IsTextLike() && (last->Code() == 10 || last->Code() == 11) ? count - 1 : count;
}

void PlaceShown(KVKivOp& op, KVLine* line, int offset)
{
    KVCaret* caret = op.m_caret;
    if (!caret || !line)
        return;
    caret->SetPos(line, offset, caret_mode::kCaret, TRUE);
    if (auto scroll = TableEditorOperations().scrollToTextPos)
        scroll(&op, line, offset, 0, 0);
    caret->Update();
}

KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

// Into the object at the anchor: a table's first cell (forward) or the end of its last cell with
// text (backward); the start or end of another frame's text. False when there is no such text.
bool EnterObject(KVKivOp& op, KVFrame* object, bool forward)
{
    CTable* table = GetFrameTable(object);
    if (table) {
        KVTableEditor* editor = op.GetTableEditor();
        CTableCell* cell = forward ? table->GetFirstCell() : table->GetLastCellWithText();
        KVLine* line = cell && cell->m_pFrame ? (forward ? cell->m_pFrame->GetFirstLine() : cell->m_pFrame->GetLastLine())
                            : nullptr;
        if (!editor || !line)
            return false;
        PlaceShown(op, line, forward ? 0 : TextEnd(line));
        if (!editor->SetCurrentTable(table->m_tableId, object))
            return false;
        editor->SetActiveCell(cell);
        return true;
    }
    if (!object->HoldsLines())
        return false;
    KVLine* line = forward ? object->GetFirstLine() : object->GetLastLine();
    if (!line)
        return false;
    PlaceShown(op, line, forward ? 0 : TextEnd(line));
    return true;
}

// Out of the frame that holds the caret, to its anchor's place: just after it (forward) or at
// it (backward). A cell's frame leaves through its table. Between two parts of one table the
// caret stays (the cell moves take it to the next part); an anchor in a cell makes that cell's
// table current.
bool LeaveObject(KVKivOp& op, KVFrame* holder, bool forward)
{
    CKivDoc* doc = op.m_document;
    KVFrame* object = holder;
    if (holder->m_kind == frame_kind::kCellText)
        object = holder->m_pCell ? holder->m_pCell->GetTableFrame() : nullptr;
    if (!doc || !object || !object->IsPlacedInText())
        return false;
    KVTextPos anchor;
    if (!FindIdInDoc(doc, object->m_frameNumber, &anchor, find_flags::kEverywhere) || !anchor.m_line)
        return false;
    const int offset = anchor.m_offset + (forward ? 1 : 0);
    KVFrame* anchorHolder = HolderOf(anchor.m_line);
    if (!anchorHolder)
        return false;
    if (GetFrameTable(object) && anchorHolder->m_kind == frame_kind::kBodyText &&
        doc->IsBetweenTableParts(anchor.m_line, offset))
        return false;
    if (anchorHolder->m_kind == frame_kind::kCellText && anchorHolder->m_pCell) {
        KVTableEditor* editor = op.GetTableEditor();
        if (editor && editor->AttachToCellFrame(anchorHolder))
            editor->SetActiveCell(anchorHolder->m_pCell);
    } else if (KVTableEditor* editor = op.GetTableEditor(); editor && GetFrameTable(object)) {
        editor->ForgetCurrentTable();
    }
    PlaceShown(op, anchor.m_line, offset);
    return true;
}
}  // namespace

int KVKivOp::StepIntoTablePartForward(KVLine* line, int offset)
{
    if (!line || !m_document)
        return 0;
    if (KVFrame* object = InlineObjectOf(line, offset))
        return EnterObject(*this, object, true) ? 1 : 0;
    KVFrame* holder = HolderOf(line);
    const KVLine* last = holder ? holder->GetLastLine() : nullptr;
    if (line != last || offset < TextEnd(line))
        return 0;
    return LeaveObject(*this, holder, true) ? 1 : 0;
}

int KVKivOp::StepIntoTablePartBackward(KVLine* line, int offset)
{
    if (!line || !m_document)
        return 0;
    // The node before the position, across a line start.
    KVLine* before = line;
    int index = offset - 1;
    if (offset == 0) {
        before = GetPrevLineInFlow(line);
        index = before ? before->GetNodeCount() - 1 : -1;
    }
    if (KVFrame* object = InlineObjectOf(before, index))
        return EnterObject(*this, object, false) ? 1 : 0;
    KVFrame* holder = HolderOf(line);
    if (!holder || offset != 0 || line != holder->GetFirstLine())
        return 0;
    if (holder->m_kind == frame_kind::kCellText) {
        const CTable* table = holder->m_pCell ? holder->m_pCell->GetTable() : nullptr;
        if (!table || table->GetFirstCell() != holder->m_pCell)
            return 0;
    }
    return LeaveObject(*this, holder, false) ? 1 : 0;
}
