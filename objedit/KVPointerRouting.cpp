/*
 * Decides whether a move or left-button message belongs to the objects or to the view's text
 * handling, and on a press runs the matching tracking loop. Moves, presses and releases are first
 * written into the shared PointerEvent record, which the hit test, the tool choice, the cursor and
 * the trackers then work from. TextPointerCode takes its event code from that same record, so
 * RoutePointerToObjects must have seen a message before the code for it is asked.
 */
#include "objedit/KVPointerRouting.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/ProcessFlags.h"
#include "layout/KVSelectionMarks.h"
#include "objedit/KVGuideTracking.h"
#include "objedit/KVSelectionTracking.h"
#include "objedit/KVTextMouseHandler.h"
#include "objedit/KVToolDrag.h"
#include "objedit/ObjectEditing.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Messages.h"
#include "tables/KVPointerHitTest.h"

namespace {
bool ReadOnly(const KVKivOp& op) { return op.m_document && (op.m_document->m_flags & kivdoc_flags::kReadOnly); }

// The event record filled from a pointer message.
KVPointerEvent& EventFor(UINT message, WPARAM wParam, LPARAM lParam)
{
    KVPointerEvent& e = PointerEvent();
    e.message = message;
    e.keyFlags = static_cast<UINT>(wParam);
    // The SHORT casts keep the sign: with the pointer captured, a position left of or above the
    // client area is negative, and a low word of 0xFFFB must become -5, not 65531.
    e.rawPoint = POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    e.devicePoint = e.rawPoint;
    e.keyEnd = 0;
    // A release counts as up whatever wParam says; for other messages than the press, MK_LBUTTON
    // tells whether the button is still held.
    const bool down = message == WM_LBUTTONDOWN || (message != WM_LBUTTONUP && (wParam & MK_LBUTTON));
    int code = AdvancePointerButton(e.rawPoint, down);
    if (message == WM_LBUTTONDOWN && code != pointer_kind::kPress) {
        // A tracker took the last release from its own loop: the history starts again here.
        ResetPointerButtonHistory();
        code = AdvancePointerButton(e.rawPoint, TRUE);
    }
    e.eventCode = static_cast<BYTE>(code);
    return e;
}

// Tools accepted here stay chosen after an object has been created; with the others, a successful
// drag in the edit view falls back to the selection tool.
bool KeepsToolAfterDrawing(SHORT t) { return t <= tool::kTextFrame || t == tool::kTable || t == 150 || t == 151; }

// Runs a tracker with the pointer captured and the keys kept away from the editing.
template <typename Tracker>
int Tracked(KVViewPort* view, Tracker tracker)
{
    // Capture keeps the moves and the release coming when the pointer leaves the window, which a
    // tracking loop needs in order to end.
    if (view && view->m_hWnd)
        view->SetCapture();
    g_pointerOperation = 1;
    const int result = tracker();
    g_pointerOperation = 0;
    if (view && view->m_hWnd)
        ReleaseCapture();
    return result;
}
}  // namespace

void AdjustToolForHit(KVKivOp& op, KVViewPort* view, int hit)
{
    if (op.m_caret) {
        op.m_caret->m_pageKeyX = -1;
        op.m_caret->m_pageKeyY = -1;
    }
    // Lock 2 freezes the tool altogether. Any other nonzero lock only stops the change from
    // selection to text further down; the way back to the selection tool stays open.
    const BYTE lock = view ? view->m_toolLock : 0;
    if (lock == 2 || op.m_mode == edit_mode::kTableDraw || op.m_mode == edit_mode::kTableErase)
        return;
    const SHORT m = op.m_mode;
    const bool modeFits = m == 0 || m == 3 || m == 5 || m == 9;
    // In other modes one case still goes on: the selection tool over text, so that it can become
    // the text tool.
    if (!modeFits && !(op.m_tool == tool::kSelect && (hit == hit_kind::kText || hit == hit_kind::kVerticalText)))
        return;
    if (op.m_tool != tool::kSelect && op.m_tool != tool::kText)
        return;
    if ((hit == hit_kind::kFloating || hit == hit_kind::kInText) && op.m_tool == tool::kText) {
        op.m_tool = tool::kSelect;
    } else if (hit >= 16 && hit <= 25 && op.m_tool == tool::kSelect && !lock) {
        op.m_tool = tool::kText;
    } else if (hit == hit_kind::kNone && op.m_tool == tool::kText) {
        op.m_tool = tool::kSelect;
    }
}

BOOL RoutePointerToObjects(KVKivOp& op, KVViewPort* view, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!op.m_document || !view || view->m_mode == view_mode::kView || view->m_mode == view_mode::kTextView)
        return FALSE;
    switch (message) {
    case WM_MOUSEMOVE: {
        // The record is filled before the button test so that the button history also advances
        // during a drag; only the hit test, the tool and the cursor are left alone while the
        // button is held.
        KVPointerEvent& e = EventFor(message, wParam, lParam);
        if (wParam & MK_LBUTTON)
            return FALSE;
        HitTestPointer(op, e);
        AdjustToolForHit(op, view, e.hitKind);
        SetCursorForEvent(op, e);
        return FALSE;
    }
    case WM_LBUTTONDOWN: {
        KVPointerEvent& e = EventFor(message, wParam, lParam);
        e.moved = 0;
        e.clickState = 0;
        e.clickWithoutMove = 0;
        e.points.clear();
        HitTestPointer(op, e);
        // The tool is settled before the branches below test it, so a press on an object with the
        // text tool can already act as a selection.
        AdjustToolForHit(op, view, e.hitKind);
        // The table pen draws or erases table lines whatever the tool.
        if (op.m_mode == edit_mode::kTableDraw || op.m_mode == edit_mode::kTableErase) {
            if (!ReadOnly(op)) {
                CDC* dc = GetTrackingDC(op);
                Tracked(view, [&] { return op.TrackTablePen(dc, e, op.m_mode == edit_mode::kTableDraw); });
                ReleaseTrackingDC(op, dc);
            }
            return TRUE;
        }
        if (op.m_tool == tool::kText) {
            // A press in the text ends the object selection: the pointer's pass over the text
            // took the text tool without it, and the menus and format commands would still
            // act on the objects while the caret stands in the text.
            if (op.m_selection && !op.m_selection->IsEmpty())
                op.ClearSelection();
            return FALSE;
        }
        if (op.m_tool == tool::kSelect) {
            // Guides share the selection tool but are dragged by TrackHandle; any other hit goes
            // to TrackSelect.
            const bool guide = e.hitKind == hit_kind::kVerticalGuide || e.hitKind == hit_kind::kHorizontalGuide;
            Tracked(view, [&] { return guide ? TrackHandle(op, e) : TrackSelect(op, e); });
            return TRUE;
        }
        // The test stands after the selection branch, so objects in a read-only document still
        // reach TrackSelect, while a drawing tool's press is taken and creates nothing.
        if (ReadOnly(op))
            return TRUE;
        // Kept from before the drag, so the choice below rests on the tool that drew, even if
        // op.m_tool changes meanwhile.
        const SHORT drawingTool = op.m_tool;
        const int created = Tracked(view, [&] { return TrackToolDrag(op, e); });
        if (created && !KeepsToolAfterDrawing(drawingTool) && view->m_mode == view_mode::kEdit)
            op.m_tool = tool::kSelect;
        return TRUE;
    }
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        // The release has to enter the button history even when the text handling will take it. A
        // double click does not touch the record.
        if (message == WM_LBUTTONUP)
            EventFor(message, wParam, lParam);
        return op.m_tool != tool::kText;
    default:
        return FALSE;
    }
}

int TextPointerCode(UINT message)
{
    const KVTextMouseState& text = TextMouseState();
    const int code = PointerEvent().eventCode;
    switch (message) {
    case WM_LBUTTONDOWN:
        return pointer_kind::kPress;
    case WM_MOUSEMOVE:
        if (!text.buttonDown)
            return -1;
        // The history decides between the two codes; anything but kHeld counts as a drag, so a
        // pressed move always yields a usable code.
        return code == pointer_kind::kHeld ? pointer_kind::kHeld : pointer_kind::kDrag;
    case WM_LBUTTONUP:
        if (!text.buttonDown)
            return -1;
        return code == pointer_kind::kRelease ? pointer_kind::kRelease : pointer_kind::kClick;
    default:
        return -1;
    }
}
