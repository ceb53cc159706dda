/*
 * Turns the text tool's pointer events into caret moves, text blocks and block drags.
 * HandleMouseEvent sends each event to Press, Drag or Release, which share one KVTextMouseState:
 * the press records what was hit, the drag moves the state on to selecting, and the release puts
 * it back to idle. For a pressed table cell the table editor is asked first, and its answer, kept
 * in textGoesOn, decides whether the text code goes on. TrackTextDrag scrolls the view, changes
 * frames and hands the point to the operation, which moves the block's end.
 */
#include "objedit/KVTextMouseHandler.h"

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
#include "docmodel/KVViewArea.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/LineHolder.h"
#include "editing/DropMarker.h"
#include "editing/PointerSelection.h"
#include "objedit/KVBlockDragDrop.h"
#include "objedit/ObjectEditing.h"
#include "platform/ui/Keyboard.h"
#include "tables/KVPageNavigation.h"
#include "tables/KVPointerHitTest.h"
#include "docmodel/KVTableEditor.h"

// One state serves the whole program, whichever operation the events come for, so what one press
// leaves behind is visible to the next caller.
KVTextMouseState& TextMouseState()
{
    static KVTextMouseState state;
    return state;
}

// Clears the two frame references and the flags that tell how to use them. The press point,
// dragKeys, columnSelect and textGoesOn keep their old values, because Press or the start of a
// block drag writes them again before they are used.
void ForgetTextPress()
{
    KVTextMouseState& s = TextMouseState();
    s.state = KVTextMouseState::kIdle;
    s.buttonDown = 0;
    s.pressed = nullptr;
    s.anchorHolder = nullptr;
    s.pairMode = 0;
    s.inObject = 0;
}

namespace {
constexpr int kSelectScrollStep = 48;
constexpr int kSlowScrollBand = 30;
constexpr UINT kMoveCursor = 289;
constexpr UINT kCopyCursor = 288;

bool IsCell(const KVFrame* f) { return f && f->m_kind == frame_kind::kCellText; }

// A block whose anchor and moving end share the same line and offset is empty and counts as no
// block, so a press there places the caret instead of starting a drag.
bool HasRealBlock(const KVCaret& c)
{
    return c.m_mode == caret_mode::kBlock && !(c.m_anchorLine == c.m_line && c.m_anchorOffset == c.m_offset);
}

// Either frame may be null, as when the hit test finds nothing; that counts as a different flow.
bool SameFlow(KVKivOp& op, KVFrame* a, KVFrame* b) { return a && b && op.IsSameTextFlow(a, b); }

// The caret at the press point in the frame, which becomes the block's anchor.
void AnchorAtPress(KVKivOp& op, KVFrame* frame)
{
    KVTextMouseState& s = TextMouseState();
    KVCaret* caret = op.m_caret;
    // Without a frame, or without a text position at the press point, SetAnchor is not reached and
    // the block keeps its former anchor.
    if (!frame || !caret->SetFromXY(frame, s.press.x, s.press.y, FALSE))
        return;
    caret->SetAnchor(caret->m_line, caret->m_offset);
    PointerSelection().ordered = 0;
}

void RepaintBlock(KVKivOp& op)
{
    if (op.m_document)
        op.m_document->InvalidateView();
}

// The caret's paragraph becomes the block (Ctrl at the release).
void SelectCaretParagraph(KVCaret& caret)
{
    KVLine* line = caret.m_line;
    if (!line || !line->m_pOwner)
        return;
    // Both walks stay within the list that owns the caret's line and also stop at its ends, so a
    // first or last line without a paragraph flag still bounds the block.
    KVLine* first = line;
    while (!first->IsParagraphStart() && first->m_pOwner->GetPrev(first))
        first = first->m_pOwner->GetPrev(first);
    KVLine* last = line;
    while (!last->IsParagraphEnd() && last->m_pOwner->GetNext(last))
        last = last->m_pOwner->GetNext(last);
    // An offset equal to the node count stands behind the last node. In a paragraph that other
    // lines follow, a last line of 8 nodes ends the block at 8; in the last line of the list the
    // end is 7.
    int end = last->GetNodeCount();
    if (!last->m_pOwner->GetNext(last) && end > 0)
        --end;  // the text's last paragraph mark stays out of the block
    // A last paragraph holding nothing but its mark gives end 0 on the line it starts on. There is
    // nothing to select, so the caret stays as it was.
    if (first == last && end == 0)
        return;
    caret.SetAnchor(first, 0);
    caret.SetPos(last, end, caret_mode::kBlock, TRUE);
}

// The frame of the caret's flow that lies under the point: a body column of the page (or the
// first body frame with placed lines), or the note area.
KVFrame* FlowFrameAtPoint(KVKivOp& op, KVPage* page, POINT device, KVFrame* current)
{
    if (!current || !page)
        return current;
    POINT p = device;
    DevicePointToPage(op, page, p);
    // The right and bottom edges are left out, so two columns that share an edge do not both claim
    // a point on it.
    auto contains = [&](const KVFrame* f) {
        return p.x >= f->m_rect.left && p.x < f->m_rect.right && p.y >= f->m_rect.top && p.y < f->m_rect.bottom;
    };
    if (current->m_kind == frame_kind::kBodyText && page->m_bodyList) {
        KVFrame* firstPlaced = nullptr;
        for (KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f)) {
            if (contains(f))
                return f;
            // Remembers the first column whose first line already has a position; it is the
            // fallback when the point lies in none of the columns.
            if (!firstPlaced && f->GetFirstLine() && f->GetFirstLine()->m_position >= 0)
                firstPlaced = f;
        }
        // Between columns or in a margin the caret keeps its column while it is on this page. Once
        // the pointer is on another page, the block goes on in that page's first column with
        // placed lines, or stays where it is if there is none.
        return current->m_pPage == page || !firstPlaced ? current : firstPlaced;
    }
    if (current->m_kind == frame_kind::kNoteArea && page->m_objectList)
        for (KVFrame* f = page->m_objectList->GetHead(); f; f = page->m_objectList->GetNext(f))
            if (f->m_kind == frame_kind::kNoteArea && contains(f))
                return f;
    return current;
}

// The cases are tried in a fixed order, and the earlier ones return: a broken cell, a drag of
// selected cells, a drag of the text block, the table editor, a miss, Shift extending the block,
// and last a new caret. Moving the caret before the block test would lose the block that the press
// is meant to drag.
void Press(KVKivOp& op, CDC* dc, POINT p, UINT keys, int tableAnswer, KVTableEditor* editor)
{
    KVTextMouseState& s = TextMouseState();
    KVCaret* caret = op.m_caret;
    CKivDoc* doc = op.m_document;
    // What the previous press kept is dropped before the new hit test, because several of the
    // returns below leave without setting pressed.
    s.pressed = nullptr;
    s.anchorHolder = nullptr;
    s.pairMode = 0;
    s.columnSelect = 0;
    s.cellDrag = 0;
    s.textGoesOn = 1;
    CaretGoalColumn() = -1;
    PointerSelection().dragLine = nullptr;
    PointerSelection().ordered = 0;
    KVFrame* object = HitTestObject(op, p, TRUE);
    DropMarker().line = nullptr;
    op.m_dragPoint = p;
    s.press = p;

    if (object && !HasRealBlock(*caret)) {
        // Returns before pressed is set, since the frame may be gone after UnlinkAndDelete.
        if (IsCell(object) && !object->m_pCell) {
            // A cell frame that lost its cell is taken out.
            if (object->m_pOwner)
                object->m_pOwner->UnlinkAndDelete(object);
            return;
        }
        if (IsCell(object) && (keys & kPointerCtrl) && editor) {
            const int kind = editor->GetCellSelectionKind();
            // Ctrl on a frame that already belongs to a cell selection of one of these kinds drags
            // that selection. pressed stays null, so the release goes by cellDrag and the dragging
            // state alone.
            if ((kind == 4 || kind == 5) && editor->IsCellFrameSelected(object)) {
                s.cellDrag = 1;
                SetPointerCursor(kMoveCursor);
                op.TrackDropMarker(op.m_view, p);
                s.state = KVTextMouseState::kDraggingBlock;
                return;
            }
        }
    }
    if (HasRealBlock(*caret) && op.IsPointInBlock(object, p)) {
        // A column block that is not balanced starts no drag; the press ends here and the block
        // stays as it is.
        if (caret->IsColumnBlockBalanced()) {
            s.dragKeys = keys;
            // The Ctrl bit is stored in dragKeys, and later events add their own keys to it. A
            // drag that began as a copy therefore stays one even if Ctrl is let go on the way.
            if (BlockDragCopies(op, keys))
                s.dragKeys |= kPointerCtrl;
            SetPointerCursor((s.dragKeys & kPointerCtrl) ? kCopyCursor : kMoveCursor);
            op.TrackDropMarker(op.m_view, p);
            s.state = KVTextMouseState::kDraggingBlock;
        }
        return;
    }
    if (object) {
        s.pressed = object;
        if (IsAnchoredInText(object) || IsCell(object)) {
            s.inObject = 1;
            // With a holder the drag can change between two flows: the text inside the object and
            // the text the object is anchored in. inObject tells which of them the selection is
            // in, and it starts inside the object.
            s.anchorHolder = FindInlineObjectHolder(doc, object);
            s.pairMode = s.anchorHolder ? 1 : 0;
        }
    }
    // An answer brought by the caller is used instead of asking again, so the table editor does
    // not get the same press twice.
    if (IsCell(s.pressed))
        s.textGoesOn = tableAnswer >= 0 ? tableAnswer : (editor ? editor->OnPointer(dc, doc, 1, p.x, p.y, keys) : 1);
    if (!s.textGoesOn)
        return;
    // A press that goes on as text drops the cell selection. Cell mode ends as well only when the
    // press landed outside the cells.
    if (editor && editor->GetCurrentTable() && editor->m_selectionState == 1) {
        editor->CancelCellSelection(dc);
        caret->m_mode = caret_mode::kNone;
        if (!IsCell(object))
            editor->EndCellMode(dc);
    }
    if (!object) {
        caret->SetFrame(nullptr);
        op.HideCaretAndBlock();
        if (editor)
            editor->EndCellMode(dc);
        // In the idle state the following drag events go to the table editor alone, so moving on
        // from an empty spot starts no text block.
        s.state = KVTextMouseState::kIdle;
        return;
    }
    // Read before SetFrame gives the caret its new frame, so the flow test below compares the
    // pressed object with the place the caret came from.
    KVFrame* caretHolder = LineHolder(caret->m_line);
    caret->SetFrame(object);
    const bool shown = caret->m_mode == caret_mode::kCaret || caret->m_mode == caret_mode::kBlock;
    // Shift extends the block only when a caret or block is showing in the same flow. Otherwise
    // the old one is hidden and the press starts afresh.
    if (shown && SameFlow(op, object, caretHolder)) {
        if (keys & kPointerShift) {
            op.ExtendBlockToPoint(dc, p);
            s.state = KVTextMouseState::kSelecting;
            return;
        }
        if (caret->m_mode == caret_mode::kBlock)
            RepaintBlock(op);
        else
            caret->Hide();
    } else {
        op.HideCaretAndBlock();
    }
    caret->m_mode = caret_mode::kNone;
    caret->m_columnBlock = 0;
    // The caret shows at the pressed place at once; the release or the first move decides.
    if (object->HoldsLines())
        caret->SetFromPoint(object, p, TRUE);
    s.state = KVTextMouseState::kPressed;
    // GetKeyState is negative while the key is down. Alt counts at the press only; changing it
    // during the drag does not alter the kind of block.
    s.columnSelect = GetKeyState(VK_MENU) < 0 ? 1 : 0;
    PointerSelection().column = s.columnSelect;
}

// A table-editor step of a pressed cell; the answer becomes text goes on.
int AskTable(KVKivOp& op, CDC* dc, int code, POINT p, UINT keys, int tableAnswer, KVTableEditor* editor)
{
    // Any answer from 0 up comes from the caller and stands. With -1 the editor is asked, and
    // without an editor the answer is 1, so the text code goes on.
    if (tableAnswer >= 0)
        return tableAnswer;
    return editor ? editor->OnPointer(dc, op.m_document, code, p.x, p.y, keys) : 1;
}

void Drag(KVKivOp& op, CDC* dc, POINT p, UINT keys, int tableAnswer, KVTableEditor* editor)
{
    KVTextMouseState& s = TextMouseState();
    KVCaret* caret = op.m_caret;
    switch (s.state) {
    case KVTextMouseState::kPressed:
        if (IsCell(s.pressed)) {
            // A cell whose first line has no position yet gets the caret at its start, because
            // there are no placed lines to take the press point from.
            if (KVLine* first = s.pressed->GetFirstLine(); first && first->m_position < 0)
                caret->SetToFrameStart(s.pressed, FALSE);
            // The first move may already have left the cell for the text around it. The caret is
            // then set at the press point in that text and the table editor is not asked.
            if (s.pairMode && SameFlow(op, HitTestObject(op, p, FALSE), s.anchorHolder)) {
                s.inObject = 0;
                caret->SetFromXY(s.anchorHolder, s.press.x, s.press.y, FALSE);
            } else {
                s.textGoesOn = AskTable(op, dc, 5, p, keys, tableAnswer, editor);
                s.state = KVTextMouseState::kSelecting;
            }
        }
        if (s.textGoesOn) {
            // The block starts here rather than at the press, so a press without a move leaves a
            // plain caret.
            caret->Hide();
            op.BeginPointerSelection(dc, p);
            s.state = KVTextMouseState::kSelecting;
        }
        return;
    case KVTextMouseState::kSelecting:
        if (IsCell(s.pressed)) {
            if (s.pairMode) {
                KVFrame* under = HitTestObject(op, p, FALSE);
                if (!s.inObject) {
                    if (SameFlow(op, under, s.pressed)) {
                        RepaintBlock(op);
                        s.textGoesOn = AskTable(op, dc, 5, p, keys, tableAnswer, editor);
                        s.inObject = 1;
                    } else if (!SameFlow(op, under, s.anchorHolder)) {
                        s.textGoesOn = 0;
                    }
                } else if (SameFlow(op, under, s.anchorHolder)) {
                    s.inObject = 0;
                    // The block changes flow here. Its anchor is looked up again at the same press
                    // point, now among the holder's lines, so both ends lie in one text.
                    AnchorAtPress(op, s.anchorHolder);
                } else {
                    s.textGoesOn = AskTable(op, dc, 5, p, keys, tableAnswer, editor);
                }
            } else {
                s.textGoesOn = AskTable(op, dc, 5, p, keys, tableAnswer, editor);
            }
        }
        if (s.textGoesOn)
            TrackTextDrag(op, dc, p);
        return;
    case KVTextMouseState::kDraggingBlock:
        DragBlockOverView(op, dc, p, s.dragKeys | (keys & kPointerCtrl));
        return;
    default:
        // The answer is not kept, as no text selection is running that it could stop.
        AskTable(op, dc, 5, p, keys, tableAnswer, editor);
        return;
    }
}

// The table editor gets the release unless the selection has moved out of the cell into the
// holder's text.
bool CellTakesRelease(const KVTextMouseState& s) { return IsCell(s.pressed) && (!s.pairMode || s.inObject); }

void Release(KVKivOp& op, CDC* dc, int code, POINT p, UINT keys, int tableAnswer, KVTableEditor* editor)
{
    KVTextMouseState& s = TextMouseState();
    KVCaret* caret = op.m_caret;
    if (s.state == KVTextMouseState::kDraggingBlock) {
        if (code == pointer_kind::kRelease) {
            DropBlockAtPointer(op, dc, p, s.dragKeys | (keys & kPointerCtrl));
        } else {
            // A tap inside the block: the caret goes there.
            op.EraseDropMarker();
            // Dragged cells have no text block to repaint; only the flag is taken back.
            if (s.cellDrag)
                s.cellDrag = 0;
            else if (caret->m_mode == caret_mode::kBlock)
                RepaintBlock(op);
            caret->m_mode = caret_mode::kNone;
            if (KVFrame* object = HitTestObject(op, p, FALSE))
                caret->SetFromPoint(object, p, TRUE);
            DropMarker().line = nullptr;
            if (IsCell(caret->GetFrame()))
                caret->SyncTableEditor();
        }
        s.state = KVTextMouseState::kIdle;
        return;
    }
    if (s.state == KVTextMouseState::kIdle) {
        // The cell pointer is checked because the frame may have lost its cell since the press.
        if (IsCell(s.pressed) && s.pressed->m_pCell)
            AskTable(op, dc, code, p, keys, tableAnswer, editor);
        return;
    }
    if (CellTakesRelease(s))
        s.textGoesOn = AskTable(op, dc, code, p, keys, tableAnswer, editor);
    if (s.textGoesOn) {
        if (code == pointer_kind::kRelease && (keys & kPointerCtrl)) {
            if (caret->m_mode == caret_mode::kBlock)
                caret->OrderBlock();
            SelectCaretParagraph(*caret);
            RepaintBlock(op);
        } else if (code == pointer_kind::kRelease) {
            // The last drag event may lie short of where the button came up, so the block is
            // extended once more to the release point.
            if (s.state == KVTextMouseState::kSelecting)
                op.ExtendBlockWhileDragging(dc, p);
        } else {
            if (caret->m_mode == caret_mode::kBlock && HasRealBlock(*caret))
                caret->OrderBlock();
            // A press without any drag sets the caret again at the point of release and scrolls it
            // into view.
            if (s.state == KVTextMouseState::kPressed && caret->m_frame &&
                caret->SetFromPoint(caret->m_frame, p, TRUE))
                op.ScrollToTextPos(caret->m_line, caret->m_offset, 0, 0);
        }
    }
    s.state = KVTextMouseState::kIdle;
    op.ApplyFrameSelectRule();
}
}  // namespace

void HandleMouseEvent(KVKivOp& op, CDC* dc, int code, LONG x, LONG y, UINT keys, int tableAnswer)
{
    if (!op.m_document || !op.m_caret)
        return;
    KVTableEditor* editor = GetTableEditor(&op);
    KVTextMouseState& s = TextMouseState();
    const POINT p{x, y};
    switch (code) {
    case pointer_kind::kMove:
        // Moves without the button go to the table editor whatever lies under the pointer, and the
        // text code does nothing with them.
        s.textGoesOn = AskTable(op, dc, code, p, keys, tableAnswer, editor);
        return;
    case pointer_kind::kPress:
        s.buttonDown = 1;
        Press(op, dc, p, keys, tableAnswer, editor);
        return;
    case pointer_kind::kDrag:
        Drag(op, dc, p, keys, tableAnswer, editor);
        return;
    case pointer_kind::kRelease:
    case pointer_kind::kClick:
        s.buttonDown = 0;
        Release(op, dc, code, p, keys, tableAnswer, editor);
        return;
    default:
        return;
    }
}

void TrackTextDrag(KVKivOp& op, CDC* dc, POINT point)
{
    KVTextMouseState& s = TextMouseState();
    KVPointerSelectionState& sel = PointerSelection();
    KVCaret* caret = op.m_caret;
    RECT client{};
    if (op.m_view)
        op.m_view->GetViewClientRect(&client);
    // PtInRect leaves out the right edge. In a view from 0 to 800 the point 799 becomes 800 and 0
    // becomes -1, so both count as outside and scroll. This lets a view that reaches the screen's
    // edge scroll sideways, where the pointer can go no farther.
    if (point.x == client.left)
        --point.x;
    else if (point.x == client.right - 1)
        ++point.x;
    const bool inside = PtInRect(&client, point) != 0;
    // A pointer at rest inside the view changes nothing. Outside it the work is repeated at the
    // same point, so that scrolling goes on.
    if (inside && point.x == sel.lastPoint.x && point.y == sel.lastPoint.y && caret->m_mode == caret_mode::kBlock)
        return;
    if (!inside) {
        // Near the view the scrolling slows down; farther out it runs at full speed.
        int band = 0;
        PointInViewArea(op, point, kSlowScrollBand, kSlowScrollBand, &band);
        AutoScrollAt(op, dc, point, kSelectScrollStep, kSelectScrollStep, band == 1);
        RepaintBlock(op);
    }
    KVPage* page = op.PageFromPoint(point.x, point.y, TRUE);
    if (!page)
        return;
    if (s.pairMode && s.pressed && s.pressed->m_kind == frame_kind::kTextFrame) {
        // The side the selection is not in at the moment. When the pointer enters its flow, the
        // two change places and the anchor moves along; cells do the same in Drag.
        KVFrame* other = s.inObject ? s.anchorHolder : s.pressed;
        if (SameFlow(op, HitTestObject(op, point, FALSE), other)) {
            RepaintBlock(op);
            s.inObject = s.inObject ? 0 : 1;
            AnchorAtPress(op, other);
        }
    }
    // The caret must be in the frame under the pointer before the block is extended, or its end
    // would be looked for in the column it left.
    if (KVFrame* frame = FlowFrameAtPoint(op, page, point, caret->m_frame); frame && frame != caret->m_frame)
        caret->SetFrame(frame);
    op.ExtendBlockWhileDragging(dc, point);
}
