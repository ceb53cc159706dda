/*
 * Lets undo handlers find frames again by number, put them back in their list order, and clear
 * what still points into a frame that leaves the document. List order is kept either as the number
 * of the preceding frame or as indexes that a later call replays. Containment is tested by
 * climbing from a frame to its holder, and the caret and table editor functions build on that
 * test. TableEditorLetsGoOf and MoveCaretOutOf follow the frame's links, so they must run before
 * those are cut; LetGoOfRemovedPages belongs to the frame's return.
 */
#include "undo/FrameRecordSupport.h"

#include <algorithm>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVTextPosInfo.h"
#include "docmodel/KVViewPort.h"
#include "drawing/KVDrawObj.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableParts.h"
#include "docmodel/KVTableEditor.h"

namespace frame_records {

KVFrame* FindFrame(CKivDoc* document, DWORD number)
{
    return document ? FindObjectById(document, number) : nullptr;
}

void Select(KVSelectionSet* selection, KVFrame* frame)
{
    if (selection && frame && !selection->FindNode(frame))
        selection->AddTail(frame);
}

KVDrawObj* DrawObjectOf(KVFrame* frame)
{
    if (!frame || !frame->IsGraphicFrame())
        return nullptr;
    // The content pointer is read only after this call, which makes the content current; the cast
    // then gives null for content that is not a drawing object.
    frame->PrepareContent();
    return dynamic_cast<KVDrawObj*>(frame->m_pContent);
}

bool HasContext(const KVKivOp* context)
{
    return context && context->m_document && context->m_selection;
}

SHORT PageNumberOf(CKivDoc* document, const KVFrame* frame)
{
    KVPageArray* pages = document ? document->GetPageArray() : nullptr;
    if (!pages || !frame || !frame->m_pPage)
        return 0;
    for (int i = 0; i < pages->GetSize(); ++i)
        if (pages->GetAt(i) == frame->m_pPage)
            return static_cast<SHORT>(i + 1);
    return 0;
}

// Has to be taken while the frame is still linked in its list. RestoreListPlace accepts the result
// as its previous argument and reads 0 as the head.
DWORD PreviousNumberOf(const KVFrame* frame)
{
    if (!frame || !frame->m_pOwner)
        return 0;
    const KVFrame* previous = frame->m_pOwner->GetPrev(frame);
    return previous ? previous->m_frameNumber : 0;
}

void RestoreListPlace(KVFrameList* list, KVFrame* frame, DWORD previous)
{
    if (!list || !frame || frame->m_pOwner != list)
        return;
    if (previous == 0) {
        if (list->GetHead() != frame) {
            list->Unlink(frame);
            frame->m_pOwner = nullptr;
            list->AddHead(frame);
        }
        return;
    }
    KVFrame* after = list->FindByNumber(previous);
    // The neighbour counts only if this list owns it directly, since InsertAfter works on this
    // list; a frame already behind it is left alone. With 5, 7, 9 in the list, frame 9 and
    // previous 5, the order becomes 5, 9, 7.
    if (!after || after == frame || after->m_pOwner != list || list->GetPrev(frame) == after)
        return;
    list->Unlink(frame);
    frame->m_pOwner = nullptr;
    list->InsertAfter(after, frame);
}

std::vector<std::pair<DWORD, int>> ListPlacesOf(const KVFrameList* list, const KVCharNodeArray& anchors)
{
    std::vector<std::pair<DWORD, int>> places;
    if (!list || anchors.Count() == 0)
        return places;
    int index = 0;
    // Walking the list rather than the anchors yields rising indexes, which MoveToListPlaces
    // relies on. Numbers 4, 6, 8, 9 with anchors for 8 and 4 give (4,0) and (8,2).
    for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f), ++index)
        for (int i = 0; i < anchors.Count(); ++i)
            if (anchors.NodeAt(i)->value == f->m_frameNumber) {
                places.emplace_back(f->m_frameNumber, index);
                // One match is enough: a second anchor node with the same number must not record
                // the frame twice.
                break;
            }
    return places;
}

void MoveToListPlaces(KVFrameList* list, const std::vector<std::pair<DWORD, int>>& places)
{
    if (!list || places.empty())
        return;
    // All out first, then each in at its place in the list's order: the places were taken on the
    // list with all of them in it.
    std::vector<std::pair<KVFrame*, int>> moving;
    for (const auto& [number, index] : places)
        if (KVFrame* frame = list->FindByNumber(number); frame && frame->m_pOwner == list) {
            list->Unlink(frame);
            frame->m_pOwner = nullptr;
            moving.emplace_back(frame, index);
        }
    // Going in by rising index, each frame finds the earlier ones already back, so its index
    // counts as it did when taken. With 6 and 9 left and places (4,0) and (8,2), 4 goes before 6,
    // then index 2 is 9 and 8 goes before it: 4, 6, 8, 9.
    for (const auto& [frame, index] : moving) {
        KVFrame* at = list->GetHead();
        for (int i = 0; at && i < index; ++i)
            at = list->GetNext(at);
        // If the list has become shorter than the recorded index, the frame goes to the end.
        if (at)
            list->InsertBefore(at, frame);
        else
            list->AddTail(frame);
    }
}

bool ResolveRecordedPosition(CKivDoc* document, const KVTextPosInfo& info, KVTextPos* out, int flags)
{
    if (!document || !out || info.holderKind == 0 || info.pageNumber == 0 ||
        (info.frameNumber == 0 && info.holderKind != frame_kind::kBodyText))
        return false;
    // A resolve that succeeds without giving a line counts as failure, so true promises the caller
    // a line.
    return info.Resolve(document, out, flags) && out->m_line;
}

void SetSelectTool(KVKivOp* context)
{
    if (context && context->m_view)
        context->m_view->SetSelectTool();
}

void InvalidateSelectionSet(KVKivOp* context)
{
    if (context && context->m_document)
        context->m_document->InvalidateSelectionSet(context->m_selection);
}

bool FrameLiesIn(const KVFrame* inner, const KVFrame* outer)
{
    auto holderOf = [](const KVLine* line) -> const KVFrame* {
        return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    };
    // From the inner frame outwards: a group member to its group, a frame in the text to the
    // frame holding its anchor, a table cell's text to the table.
    const KVFrame* frame = inner;
    // The number of steps is bounded so that frames holding each other in a circle end in false
    // instead of an endless climb. A frame lies in itself, and a null on either side gives false.
    for (int depth = 0; frame && outer && depth <= 2 * KVFrameList::kMaxGroupDepth; ++depth) {
        if (frame == outer)
            return true;
        if (frame->m_pCell)
            frame = frame->m_pCell->GetTableFrame();
        else if (frame->m_pOwner && frame->m_pOwner->m_pOwnerGroup)
            frame = frame->m_pOwner->m_pOwnerGroup;
        else
            frame = holderOf(frame->m_pAnchorLine);
    }
    return false;
}

bool CaretStandsIn(CKivDoc* document, const KVFrame* frame)
{
    const KVCaret* caret = document && frame ? document->GetCaret() : nullptr;
    const KVLine* line = caret ? caret->m_line : nullptr;
    return line && line->m_pOwner && FrameLiesIn(line->m_pOwner->m_pOwnerFrame, frame);
}

namespace {
constexpr int kMaxInnerDepth = 64;  // a damaged file's frames may hold each other

void LetGoOfPagesOutside(const std::vector<const KVPage*>& held, KVFrame* frame, int depth)
{
    if (!frame || depth > kMaxInnerDepth)
        return;
    // Only this frame's own page is settled here. Members and cell frames carry page pointers of
    // their own, so the walk goes on into them even when this page is still held.
    if (frame->m_pPage && std::find(held.begin(), held.end(), frame->m_pPage) == held.end())
        frame->m_pPage = nullptr;
    if (KVFrameList* members = frame->GetMemberList())
        for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m))
            LetGoOfPagesOutside(held, m, depth + 1);
    if (CTable* table = GetFrameTable(frame))
        for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext)
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
                LetGoOfPagesOutside(held, cell->m_pFrame, depth + 1);
}
}  // namespace

void LetGoOfRemovedPages(CKivDoc* document, KVFrame* frame)
{
    KVPageArray* pages = document ? document->GetPageArray() : nullptr;
    if (!pages || !frame)
        return;
    std::vector<const KVPage*> held;
    for (int i = 0; i < pages->GetSize(); ++i)
        held.push_back(pages->GetAt(i));
    LetGoOfPagesOutside(held, frame, 0);
}

void TableEditorLetsGoOf(CKivDoc* document, const KVFrame* frame)
{
    KVTableEditor* editor = document ? &document->m_tableEditor : nullptr;
    if (!editor)
        return;
    if (const CTable* table = editor->GetCurrentTable(); table && FrameLiesIn(table->m_pOwnerFrame, frame)) {
        // A running block of cells is cancelled while the editor still has its table; only then is
        // the table forgotten.
        if (editor->m_selectionState == 1)
            editor->CancelCellSelection(nullptr);
        editor->ForgetCurrentTable();
    }
    // The two ends of the last block of cells outlive the block (ending a block takes the
    // caret to its anchor cell), and the editor may have gone on into another table since.
    auto goes = [frame](const CTableCell* cell) { return cell && FrameLiesIn(cell->GetTableFrame(), frame); };
    if (goes(editor->m_anchorCell) || goes(editor->m_cursorCell)) {
        if (editor->m_selectionState == 1)
            editor->CancelCellSelection(nullptr);
        // One end lying in the frame is enough to clear both, so that no half pair of cells stays
        // behind.
        editor->m_anchorCell = editor->m_cursorCell = nullptr;
    }
}

void MoveCaretOutOf(CKivDoc* document, KVFrame* frame)
{
    if (!CaretStandsIn(document, frame))
        return;
    KVCaret* caret = document->GetCaret();
    KVLine* anchor = frame->m_pAnchorLine;
    const KVFrame* anchorHolder = anchor && anchor->m_pOwner ? anchor->m_pOwner->m_pOwnerFrame : nullptr;
    // The anchor line is a usable target only if its holder lies outside the leaving frame;
    // otherwise the caret would stay among the lines that go.
    if (anchorHolder && !anchorHolder->LiesWithin(frame)) {
        int offset = anchor->GetNodeCount() - 1;
        // Searches backwards for the node that anchors this frame: with five nodes and the anchor
        // at 2, the offset runs 4, 3, 2. If no node matches, the search stops at 0.
        while (offset > 0 && !(anchor->GetNode(offset)->IsObjectAnchor() &&
                               anchor->GetNode(offset)->value == frame->m_frameNumber))
            --offset;
        // An empty line starts the search at -1, which the maximum turns into 0.
        caret->SetPos(anchor, std::max(offset, 0), caret_mode::kCaret);
        return;
    }
    KVFrame* first = frame->m_pPage ? frame->m_pPage->GetFirstFrame() : nullptr;
    // Without a usable anchor the caret goes to the first frame of the page, unless that is the
    // leaving frame or lies within it; then the caret is reset.
    if (first && !first->LiesWithin(frame))
        caret->SetToFrameStart(first, TRUE);
    else
        caret->Reset();
}

}  // namespace frame_records
