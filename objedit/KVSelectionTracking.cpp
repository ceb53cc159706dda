/*
 * Turns a press of the selection tool into a change of the op's selection set, or hands it to a
 * move, resize or point tracker. TrackSelect is the entry: it records the press point and page,
 * drops a selection left on another page and dispatches by edit mode. TrackClickSelect then
 * settles a press on an object and leaves other presses to RubberBand. The selection, edit mode
 * and caret mode on the op are shared by these steps, so marks are erased while the old selection
 * still stands and drawn again once the new one is complete.
 */
#include "objedit/KVSelectionTracking.h"

#include "drawing/KVTemplate.h"

#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVSelectionSet.h"
#include "drawing/KVTemplate.h"
#include "imaging/KVImgObj.h"
#include "layout/KVSelectionMarks.h"
#include "objedit/KVGuideTracking.h"
#include "objedit/KVMoveSelection.h"
#include "objedit/KVPointEditing.h"
#include "objedit/KVResizeHandles.h"
#include "objedit/KVToolDrag.h"
#include "objedit/ObjectEditing.h"
#include "platform/ui/WaitCursor.h"
#include "tables/CTable.h"
#include "tables/KVPointerHitTest.h"
#include "tables/TableParts.h"
#include "tables/TableSplit.h"
#include "docmodel/KVUndoManager.h"

namespace {
constexpr LONG kFindEverywhere = 0x31F0300;

// A click on an object placed in the text puts the caret at its anchor in object mode. False
// when the click ends there: the anchor is lost (the page's lost objects go), or the object is a
// table without rows (it goes) or one whose anchor lies between two parts of a split table.
bool PutCaretAtInlineObject(KVKivOp& op, KVPage* page, KVFrame* object)
{
    CKivDoc* doc = op.m_document;
    KVTextPos anchor;
    if (!doc || !FindIdOnPage(doc, page, object->m_frameNumber, &anchor, kFindEverywhere) || !anchor.m_line) {
        CWaitCursor wait;
        PurgeUnresolvedInlineFrames(op, page);
        return false;
    }
    KVLine* line = anchor.m_line;
    if (object->m_kind == frame_kind::kTable) {
        object->PrepareContent();
        CTable* table = GetFrameTable(object);
        if (table && table->GetRowCount() == 0) {
            // The previous line is looked up before the anchor is removed, because this line may
            // not survive the removal; the reflow then starts from there.
            KVLine* before = line->m_pOwner ? line->m_pOwner->GetPrev(line) : nullptr;
            RemoveTablePartAnchor(doc, line, -1, table, nullptr);
            if (before)
                doc->ReflowParagraphsFrom(before);
            return false;
        }
        // The anchor node sits between two caret offsets, so both its front (offset) and its back
        // (offset + 1) are tested.
        if (doc->IsBetweenTableParts(line, anchor.m_offset) || doc->IsBetweenTableParts(line, anchor.m_offset + 1))
            return false;
    }
    if (op.m_caret)
        op.m_caret->SetPos(line, anchor.m_offset, caret_mode::kObjects);
    return true;
}

bool IsLineLike(const KVFrame* f) { return f && (f->m_kind == frame_kind::kLine || f->m_kind == frame_kind::kConnector); }

void ResetCaretMode(KVKivOp& op)
{
    if (op.m_caret) {
        op.m_caret->m_mode = caret_mode::kNone;
        op.m_caret->m_secondHighlight = 0;
    }
}

void EmptySelection(KVKivOp& op, CDC* dc)
{
    if (!op.m_selection || op.m_selection->IsEmpty())
        return;
    // Marks go first: once the set is emptied, nothing tells the drawing code which objects had
    // them.
    DrawSelectionMarks(op, dc, 0);
    op.m_selection->RemoveAll(FALSE);
}

bool ReadOnly(const KVKivOp& op) { return op.m_document && (op.m_document->m_flags & kivdoc_flags::kReadOnly); }

void SelectionMode(KVKivOp& op)
{
    KVSelectionSet* s = op.m_selection;
    // A single line or connector goes straight into shape editing; an empty set, several objects
    // or another kind of object gives plain select mode.
    const bool single = s && s->GetCount() == 1 && IsLineLike(s->GetHeadObject());
    SetEditMode(op, single ? edit_mode::kShapeEdit : edit_mode::kSelect);
}

// Needs a selection set that is not null; TrackClickSelect, its only caller, checks that.
int RubberBand(KVKivOp& op, CDC* dc, KVPointerEvent& event)
{
    // The tool is put back after the drag, so the selection tool stays active whatever the drag
    // tracker leaves in m_tool.
    const SHORT tool = op.m_tool;
    const int dragged = TrackTwoPointDrag(op, dc, event, FALSE);
    op.m_tool = tool;
    KVSelectionSet* selection = op.m_selection;
    // A press without a drag is a click on nothing: it clears the selection and answers 1, or
    // answers 0 if there was nothing to clear.
    if (!dragged || event.points.size() < 2) {
        if (selection && !selection->IsEmpty()) {
            EmptySelection(op, dc);
            return 1;
        }
        return 0;
    }
    const POINT a = event.points[0], b = event.points[1];
    // The drag may run in any direction, so the corners are sorted: (300, 50) to (100, 200) gives
    // left 100, top 50, right 300, bottom 200.
    const RECT band{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    KVSelectionSet collected;
    if (KVFrameList* list = op.m_document ? op.m_document->GetAnchoredFrameList() : nullptr)
        for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f))
            if (f->m_pPage == event.page && !IsAnchoredInText(f) && f->IsInsideRect(band))
                collected.AddTail(f);
    const bool shift = (event.keyFlags & kPointerShift) != 0;
    // Without Shift the band replaces the selection, and a band that catches nothing still clears
    // it. With Shift an empty band leaves the selection as it was.
    if (!shift) {
        EmptySelection(op, dc);
        if (!collected.IsEmpty()) {
            selection->Append(collected);
            DrawSelectionMarks(op, dc, 1);
        }
        collected.RemoveAll(FALSE);
        SelectionMode(op);
        return 1;
    }
    if (collected.IsEmpty())
        return 1;
    if (selection->IsEmpty()) {
        selection->Append(collected);
    } else {
        DrawSelectionMarks(op, dc, 0);
        KVFrame* first = selection->GetHeadObject();
        KVFrame* firstCollected = collected.GetHeadObject();
        // Objects anchored in the text are not mixed with free ones, nor objects of two pages with
        // each other. In those cases the new catch replaces the old selection instead of being
        // combined with it.
        if (IsAnchoredInText(first) || IsAnchoredInText(firstCollected) || first->m_pPage != firstCollected->m_pPage) {
            selection->RemoveAll(FALSE);
            selection->Append(collected);
        } else {
            ToggleSelectionSets(op, selection, &collected);
        }
    }
    collected.RemoveAll(FALSE);
    DrawSelectionMarks(op, dc, 1);
    SelectionMode(op);
    return 1;
}
}  // namespace

void ApplySecondClickRule(KVKivOp& op, CDC* dc, KVFrame* frame)
{
    if (!frame)
        return;
    // Select mode turns to rotate, rotate and shape edit turn back to select, and other modes stay
    // as they are.
    auto toggled = [&op] {
        if (op.m_mode == edit_mode::kSelect)
            return edit_mode::kRotate;
        if (op.m_mode == edit_mode::kRotate || op.m_mode == edit_mode::kShapeEdit)
            return edit_mode::kSelect;
        return op.m_mode;
    };
    SHORT mode = op.m_mode;
    bool marks = true;
    if (frame->IsGraphicFrame()) {
        // Lines and connectors have no rotate step here: each second click gives shape edit. Other
        // graphic frames alternate.
        mode = IsLineLike(frame) ? edit_mode::kShapeEdit : toggled();
    } else if (frame->HoldsLines()) {
        // An outline shape with adjust handles shows them on the second click, and the next
        // second click puts them away again.
        const auto* shape = dynamic_cast<const KVTemplate*>(frame->m_pOutlineShape);
        const bool adjustable = shape && shape->HasAdjustHandles();
        mode = adjustable && op.m_mode == edit_mode::kSelect ? edit_mode::kShapeEdit : edit_mode::kSelect;
    } else if (frame->IsImageFrame()) {
        mode = toggled();
    } else {
        mode = edit_mode::kSelect;
        // The remaining kinds of frame only fall back to select mode, and their marks are left
        // untouched.
        marks = false;
    }
    if (marks)
        DrawSelectionMarks(op, dc, 0);
    SetEditMode(op, mode);
    if (marks)
        DrawSelectionMarks(op, dc, 1);
}

int TrackClickSelect(KVKivOp& op, CDC* dc, KVPointerEvent& event)
{
    if (op.m_tool != tool::kSelect || !event.page || !op.m_selection)
        return 0;
    KVSelectionSet* selection = op.m_selection;
    KVFrame* object = event.object;
    const bool shift = (event.keyFlags & kPointerShift) != 0;
    if (object && (event.hitKind == hit_kind::kFloating || event.hitKind == hit_kind::kInText)) {
        // A press on an object already selected: Shift takes it out of the set, otherwise the
        // whole selection is handed to the move tracker. A clickState of 3 marks this case, and 2
        // further down marks an object selected by this very press.
        if (KVSelectionNode* node = selection->FindNode(object)) {
            if (shift) {
                DrawSelectionMarks(op, dc, 0);
                selection->RemoveNode(node);
                // An object anchored in the text is selected alone by this function, so nothing is
                // left to mark after its removal.
                if (!IsAnchoredInText(object))
                    DrawSelectionMarks(op, dc, 1);
                return 1;
            }
            event.clickState = 3;
            return TrackMoveSelection(op, dc, event);
        }
        // Must come before ResetCaretMode, which overwrites the mode tested here and would leave
        // the caret showing.
        if (op.m_caret && op.m_caret->m_mode == caret_mode::kCaret)
            op.m_caret->Hide();
        ResetCaretMode(op);
        DrawSelectionMarks(op, dc, 0);
        bool shiftAdd = false;
        if (IsAnchoredInText(object)) {
            selection->RemoveAll(FALSE);
            // On failure the object may already have been deleted, by the purge of lost anchors,
            // so it must not be touched after this returns false. The selection was emptied
            // beforehand and holds no pointer to it.
            if (!PutCaretAtInlineObject(op, event.page, object))
                return 0;
        } else if (shift) {
            // A free object cannot join one anchored in the text, so Shift starts a new set in
            // that case.
            if (IsAnchoredInText(selection->GetHeadObject()))
                selection->RemoveAll(FALSE);
            shiftAdd = true;
        } else {
            selection->RemoveAll(FALSE);
        }
        selection->AddTail(object);
        // TrackSelect reads this mode on the next press: a press on nothing then empties the
        // selection at once.
        if (op.m_caret && !selection->IsEmpty())
            op.m_caret->m_mode = caret_mode::kObjects;
        SelectionMode(op);
        event.clickState = 2;
        DrawSelectionMarks(op, dc, 1);
        // Shift-click that extends a selection ends here. When the object is the only one
        // selected, the press goes on to the move tracker as a plain click does.
        if (shiftAdd && selection->GetCount() > 1)
            return 1;
        return TrackMoveSelection(op, dc, event);
    }
    return RubberBand(op, dc, event);
}

void PurgeUnresolvedInlineFrames(KVKivOp& op, KVPage* page)
{
    CKivDoc* doc = op.m_document;
    KVFrameList* list = doc ? doc->GetAnchoredFrameList() : nullptr;
    if (!list || !page)
        return;
    // Collected first: the walk must not step onto a frame already deleted.
    std::vector<KVFrame*> lost;
    for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f))
        if (f->m_pPage == page && IsAnchoredInText(f) &&
            !FindIdOnPage(doc, page, f->m_frameNumber, nullptr, kFindEverywhere))
            lost.push_back(f);
    // These frames are destroyed, so a caller must not keep pointers to them, in the selection or
    // elsewhere.
    for (KVFrame* f : lost)
        list->UnlinkAndDelete(f);
}

int PickTransparentColorAt(KVKivOp& op, CDC* /*dc*/, KVPointerEvent& event)
{
    if (op.m_mode != edit_mode::kPickTransparent || !event.page || !event.object)
        return 0;
    // A press on another kind of object cancels picking and is reported as unhandled; a press on
    // no object at all returned earlier and leaves the mode on.
    if (!event.object->IsImageFrame()) {
        SetEditMode(op, edit_mode::kSelect);
        return 0;
    }
    // Converted in a copy, so the event keeps its device coordinates.
    POINT at = event.devicePoint;
    DevicePointToPage(op, event.page, at);
    // The picture records its own undo step for the colour it takes.
    if (auto* picture = dynamic_cast<KVImgObj*>(event.object))
        if (picture->PickTransparentColor(at.x, at.y) && op.m_document)
            op.m_document->InvalidateSelectionSet(op.m_selection);
    // Picking is a one-shot mode: it ends here whether or not the picture took a colour.
    SetEditMode(op, edit_mode::kSelect);
    return 1;
}

void TogglePointEdit(KVKivOp& op, CDC* dc)
{
    KVSelectionSet* s = op.m_selection;
    if (!s || s->IsEmpty())
        return;
    DrawSelectionMarks(op, dc, 0);
    // Nodes are gathered first and removed afterwards, since removing the current node would break
    // the step to the next one.
    std::vector<KVSelectionNode*> drop;
    for (KVSelectionNode* n = s->GetHeadNode(); n; n = s->GetNextNode(n))
        if (!n->m_object || !n->m_object->IsGraphicFrame())
            drop.push_back(n);
    for (KVSelectionNode* n : drop)
        s->RemoveNode(n);
    SetEditMode(op, edit_mode::kShapeEdit);
    DrawSelectionMarks(op, dc, 0);
}

int TrackSelect(KVKivOp& op, KVPointerEvent& event)
{
    if (op.m_tool != tool::kSelect || !event.page)
        return 0;
    // The trackers measure from this point, and edge-mode snapping uses it as its reference, so it
    // is set before any of them starts.
    TrackState().anchor = event.devicePoint;
    op.m_currentPage = static_cast<SHORT>(event.page->m_pageNumber);
    CDC* dc = GetTrackingDC(op);
    KVSelectionSet* selection = op.m_selection;
    KVFrame* first = selection ? selection->GetHeadObject() : nullptr;
    // A selection belongs to one page; a press on another page drops it. The frame is still read
    // after the set is emptied, so emptying must not delete frames.
    if (first && first->m_pPage != event.page) {
        EmptySelection(op, dc);
        if (IsAnchoredInText(first))
            ResetCaretMode(op);
    }
    if (event.hitKind == hit_kind::kNone) {
        // Only a selection made in object caret mode is dropped here. RubberBand does not set that
        // mode, so its selection can survive until the next band, which Shift may then extend.
        if (op.m_caret && op.m_caret->m_mode == caret_mode::kObjects)
            EmptySelection(op, dc);
        ResetCaretMode(op);
    }
    int result = 0;
    // A read-only document skips the mode switch, so resize handles, point handles and colour
    // picking are out of reach while clicks still select.
    if (ReadOnly(op)) {
        result = TrackClickSelect(op, dc, event);
    } else {
        switch (op.m_mode) {
        case edit_mode::kSelect:
            // A press on a held table looks for an object under the point and puts the caret into
            // it; if there is none, the press is treated like any other below.
            if (event.hitKind == hit_kind::kHeldTable) {
                if (KVFrame* inner = HitTestObject(op, event.devicePoint, FALSE)) {
                    EmptySelection(op, dc);
                    if (op.m_caret)
                        op.m_caret->SetFromPoint(inner, event.devicePoint, TRUE);
                    result = 1;
                    break;
                }
            }
            // Both the hit kind and the handle must lie in 1 to 8 for a resize; anything else is a
            // click.
            if (event.hitKind >= 1 && event.hitKind <= 8 && event.handle >= 1 && event.handle <= 8)
                result = TrackResizeHandle(op, dc, event);
            else
                result = TrackClickSelect(op, dc, event);
            break;
        case edit_mode::kShapeEdit:
            if (event.hitKind == hit_kind::kNone) {
                EmptySelection(op, dc);
                SetEditMode(op, edit_mode::kSelect);
                // A press on nothing ends shape editing first, so the click or rubber band that
                // follows starts from select mode.
                result = TrackClickSelect(op, dc, event);
            } else if (event.object && selection && selection->FindNode(event.object)) {
                if (event.hitKind == hit_kind::kFloating) {
                    event.clickState = 3;
                    result = TrackMoveSelection(op, dc, event);
                } else if (event.handle != -1) {
                    result = TrackPointHandle(op, dc, event);
                } else {
                    result = TrackClickSelect(op, dc, event);
                }
            } else {
                result = TrackClickSelect(op, dc, event);
            }
            break;
        case edit_mode::kPickTransparent:
            result = PickTransparentColorAt(op, dc, event);
            break;
        case edit_mode::kTableDraw: case edit_mode::kTableErase:
            result = 0;  // the table pen belongs to the table editor's pen strokes
            break;
        case 1: case 2: case 4: case 6: case 7:
            result = 0;
            break;
        default:
            result = TrackClickSelect(op, dc, event);
            break;
        }
    }
    // Every branch above leaves by break, not return, so that the DC obtained at the top is
    // released here.
    ReleaseTrackingDC(op, dc);
    return result;
}
