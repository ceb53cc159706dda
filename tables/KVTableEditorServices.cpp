/*
 * Passes what the table code asks of the caret, view, layout and cell resizer through replaceable
 * function pointers. Most wrappers first turn away a null object, then look in
 * TableEditorServices(); a pointer set there takes the whole call. Otherwise the document model
 * does the work, or a pointer in TableEditorOperations(), and an unset one there gives nothing or
 * 0. Both tables are read anew on each call, so a change takes effect at once. Caret mode,
 * position, update and hiding go straight to KVCaret.
 */
#include "tables/KVTableEditorServices.h"

#include "tables/KVCellResizer.h"
#include "tables/TableRelayout.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTextPos.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/TableParts.h"

KVTableEditorServices& TableEditorServices()
{
    static KVTableEditorServices services;
    return services;
}

// A second table of the same type, apart from TableEditorServices(). The wrappers here read just
// five of its members: scrollToTextPos, hideCaretAndBlock, reflowFrame, getOffsetAtX and getCharX;
// any other one set in it has no effect on them.
KVTableEditorServices& TableEditorOperations()
{
    static KVTableEditorServices operations;
    return operations;
}

KVLine* TableCaretLine(const KVCaret* caret)
{
    if (!caret)
        return nullptr;
    auto hook = TableEditorServices().getCaretLine;
    return hook ? hook(caret) : caret->m_line;
}

int TableCaretOffset(const KVCaret* caret)
{
    if (!caret)
        return 0;
    auto hook = TableEditorServices().getCaretOffset;
    return hook ? hook(caret) : caret->m_offset;
}

// The table frame with the id in a frame list, groups searched through their members.
static KVFrame* FindTableInList(const KVFrameList* list, int tableId, int depth)
{
    // Each frame is tested before its members, so the first match in list order wins. Depths 0 to
    // 15 are searched; the limit also ends the recursion if groups contain each other.
    constexpr int kMaxDepth = 16;
    for (KVFrame* frame = list ? list->GetHead() : nullptr; frame && depth < kMaxDepth; frame = list->GetNext(frame)) {
        if (const CTable* table = GetFrameTable(frame); table && table->m_tableId == tableId)
            return frame;
        if (KVFrame* inner = FindTableInList(frame->GetMemberList(), tableId, depth + 1))
            return inner;
    }
    return nullptr;
}

int TableCaretMode(const KVCaret* caret)
{
    if (!caret)
        return 0;
    return caret->m_mode;
}

void TableSetCaretPos(KVCaret* caret, KVLine* line, int offset, int mode, BOOL reloadAttribute, BOOL show)
{
    if (!caret)
        return;
    caret->SetPos(line, offset, static_cast<BYTE>(mode), reloadAttribute);
    if (show)
        caret->Update();
}

void TableUpdateCaret(KVCaret* caret)
{
    if (!caret)
        return;
    caret->Update();
}

void TableHideCaret(KVCaret* caret)
{
    if (!caret)
        return;
    caret->Hide();
}

void TableResetCaretModes(KVCaret* caret)
{
    if (!caret)
        return;
    caret->m_mode = caret_mode::kNone;
    caret->m_secondHighlight = 0;
}

KVFrame* TableCaretFrame(const KVCaret* caret)
{
    if (!caret)
        return nullptr;
    if (auto hook = TableEditorServices().getCaretFrame)
        return hook(caret);
    // Taken through TableCaretLine, so a getCaretLine hook also decides the frame found here.
    const KVLine* line = TableCaretLine(caret);
    return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
}

void TableLoadCharAttr(KVCaret* caret)
{
    if (!caret)
        return;
    if (auto hook = TableEditorServices().loadCharAttr)
        hook(caret);
    else
        caret->LoadCharAttr();
}

void TableRedrawBlock(KVCaret* caret)
{
    if (!caret)
        return;
    if (auto hook = TableEditorServices().redrawBlock)
        hook(caret);
    else
        caret->RedrawBlock();
}

void TableScrollToTextPos(KVKivOp* op, KVLine* line, int offset, int placement, int flag)
{
    if (!op)
        return;
    if (auto hook = TableEditorServices().scrollToTextPos)
        hook(op, line, offset, placement, flag);
    else if (auto scroll = TableEditorOperations().scrollToTextPos)
        scroll(op, line, offset, placement, flag);
}

void TableHideCaretAndBlock(KVKivOp* op)
{
    if (!op)
        return;
    if (auto hook = TableEditorServices().hideCaretAndBlock)
        hook(op);
    else if (auto hide = TableEditorOperations().hideCaretAndBlock)
        hide(op);
}

// kinds is handed to the hook alone; the built-in search goes by table id. Of several frames with
// one id the first found wins: the text, then page by page, object list before body list.
KVFrame* TableFindFrameByIdOfKinds(CKivDoc* doc, int tableId, LONG kinds)
{
    if (!doc)
        return nullptr;
    if (auto hook = TableEditorServices().findFrameByIdOfKinds)
        return hook(doc, tableId, kinds);
    // The tables in the text first, then the floating ones of the pages being edited.
    if (KVFrame* frame = FindTableInList(doc->GetAnchoredFrameList(), tableId, 0))
        return frame;
    const KVPageArray* pages = doc->GetPageArray();
    for (int i = 0; pages && i < pages->GetSize(); ++i)
        if (const KVPage* page = pages->GetAt(i))
            for (const KVFrameList* list : {page->m_objectList, page->m_bodyList})
                if (KVFrame* frame = FindTableInList(list, tableId, 0))
                    return frame;
    return nullptr;
}

// A recorded anchor answers 1 without use of doc, so doc may be null there. It is needed only for
// the search, and 0 comes back without it.
int TableLocateSplitFrameAnchor(CKivDoc* doc, KVFrame* frame)
{
    if (!frame)
        return 0;
    if (auto hook = TableEditorServices().locateSplitFrameAnchor)
        return hook(doc, frame);
    // The composer records the anchor of every frame it places; the search is for the others.
    if (frame->m_pAnchorLine)
        return 1;
    return doc ? doc->LocateSplitFrameAnchor(frame) : 0;
}

void TableReflowFrame(CKivDoc* doc, KVFrame* frame)
{
    if (!frame)
        return;
    if (auto hook = TableEditorServices().reflowFrame)
        hook(doc, frame);
    else if (auto reflow = TableEditorOperations().reflowFrame; reflow && doc)
        reflow(doc, frame);
}

// page is read by the hook only. Without a document no text can be measured, so the present height
// of cellFrame is returned.
LONG TableGetCellTextHeight(CKivDoc* doc, KVPage* page, KVFrame* tableFrame, KVFrame* cellFrame,
                            BOOL atLeastMinimum)
{
    if (!cellFrame)
        return 0;
    if (auto hook = TableEditorServices().getCellTextHeight)
        return hook(doc, page, tableFrame, cellFrame, atLeastMinimum);
    return doc ? GetCellTextHeight(doc, tableFrame, cellFrame, atLeastMinimum) : cellFrame->GetHeight();
}

int TableRelayoutParts(CKivDoc* doc, KVFrame* part, int wrapFlag)
{
    if (auto hook = TableEditorServices().relayoutTableParts)
        return hook(doc, part, wrapFlag);
    return doc ? RelayoutTableParts(doc, part, wrapFlag) : 1;
}

void TableMoveCellEdge(CTableCell* cell, LONG edgeY, LONG dy, LONG pullUp)
{
    if (!cell)
        return;
    if (auto hook = TableEditorServices().moveCellEdge) {
        hook(cell, edgeY, dy, pullUp);
        return;
    }
    KVCellResizer resizer(cell);
    // LocateCell must succeed before the resizer is used; a cell it cannot locate is left unmoved.
    if (resizer.LocateCell())
        resizer.MoveEdge(edgeY, dy, 0, 0, pullUp);
}

LONG TableGetCellShrink(CTableCell* cell, LONG* total)
{
    // Cleared before the checks, so total is defined on the early returns too, as when the cell is
    // null or cannot be located.
    if (total)
        *total = 0;
    if (!cell)
        return 0;
    if (auto hook = TableEditorServices().getCellShrink)
        return hook(cell, total);
    KVCellResizer resizer(cell);
    return resizer.LocateCell() ? resizer.GetShrink(TRUE, total, FALSE) : 0;
}

// Hands out the one shared variable, so an assignment to the call's result changes it for every
// editor.
int& RememberedCaretX()
{
    static int x = -1;
    return x;
}

int TableStepIntoPartForward(KVKivOp* op, KVLine* line, int offset)
{
    if (!op)
        return 0;
    if (auto hook = TableEditorServices().stepIntoTablePartForward)
        return hook(op, line, offset);
    return op->StepIntoTablePartForward(line, offset);
}

int TableStepIntoPartBackward(KVKivOp* op, KVLine* line, int offset)
{
    if (!op)
        return 0;
    if (auto hook = TableEditorServices().stepIntoTablePartBackward)
        return hook(op, line, offset);
    return op->StepIntoTablePartBackward(line, offset);
}

int TableOffsetAtX(KVCaret* caret, KVLine* line, LONG x)
{
    if (!caret || !line)
        return 0;
    if (auto hook = TableEditorServices().getOffsetAtX)
        return hook(caret, line, x);
    auto offsetAtX = TableEditorOperations().getOffsetAtX;
    return offsetAtX ? offsetAtX(caret, line, x) : 0;
}

// A null doc stops the operation but not the hook. A result of 0 does not prove that a position
// was worked out.
LONG TableCharX(CKivDoc* doc, KVLine* line, int offset)
{
    if (!line)
        return 0;
    if (auto hook = TableEditorServices().getCharX)
        return hook(doc, line, offset);
    auto charX = TableEditorOperations().getCharX;
    return doc && charX ? charX(doc, line, offset) : 0;
}

KVLine* TableFindAnchorOfFrame(CKivDoc* doc, KVFrame* frame, int* offset)
{
    if (offset)
        *offset = 0;
    if (!frame)
        return nullptr;
    if (auto hook = TableEditorServices().findAnchorOfFrame)
        return hook(doc, frame, offset);
    // The anchor the frame recorded while its node is still there, else the node searched for.
    KVLine* line = frame->m_pAnchorLine;
    // The record is checked before use: its index must be inside the line, and the node there must
    // be an object anchor with the frame's number. If inserted text moves the anchor of frame 12
    // from index 5 to 6 and the record still says 5, node 5 no longer fits and the document is
    // searched.
    const KVCharNode* node = line && frame->m_anchorIndex < line->GetNodeCount() ? line->GetNode(frame->m_anchorIndex)
                                                                                 : nullptr;
    if ((!node || !node->IsObjectAnchor() || node->value != frame->m_frameNumber) && doc) {
        KVTextPos pos;
        if (FindIdInDoc(doc, frame->m_frameNumber, &pos, find_flags::kEverywhere) && pos.m_line) {
            if (offset)
                *offset = pos.m_offset;
            return pos.m_line;
        }
    }
    // Reached when the record fits, but also when there is no doc or the search found nothing. The
    // recorded pair is then returned as it stands, so a caller has to allow for a null line.
    if (offset)
        *offset = frame->m_anchorIndex;
    return line;
}
