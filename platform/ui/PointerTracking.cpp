/*
 * Turns the message queue into pointer events for tracking loops, sorts button samples into
 * gestures and picks the cursor for what lies under the pointer. WaitForPointerMessage hands over
 * pointer messages and the two ending keys and dispatches the rest. AdvancePointerButton works
 * apart from it, on a point and button state its caller samples. ChooseCursorIdForHit only
 * computes an id, and ChooseCursorForHit also sets that cursor through a set loaded on first use.
 * The button history, the last point and the cursor set are shared by all callers.
 */
#include "platform/ui/PointerTracking.h"

#include <map>

#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageLoop.h"

namespace {
constexpr UINT kEscKey = 27;
constexpr UINT kEnterKey = 13;
// 512 and 526 are WM_MOUSEFIRST (0x0200) and WM_MOUSELAST (0x020E), both included.
constexpr UINT kFirstPointerMessage = 512;
constexpr UINT kLastPointerMessage = 526;

struct ButtonHistory {
    // The last eight button states, one bit each with the newest in bit 0; only the low three bits
    // are examined.
    BYTE samples = 0;
    POINT press{};
    bool moved = false;
};
ButtonHistory& History()
{
    static ButtonHistory history;
    return history;
}

// A marker handle standing for the program's resources.
HINSTANCE ResourceInstance() { return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(1)); }

struct CursorSet {
    std::map<UINT, HCURSOR> cursors;
    bool loaded = false;
    int loads = 0;
};
CursorSet& Cursors()
{
    static CursorSet set;
    return set;
}

// Decides by number alone, so resource cursor ids must stay below IDC_ARROW.
bool IsSystemCursor(UINT id) { return id >= IDC_ARROW; }

void LoadCursorSet()
{
    CursorSet& set = Cursors();
    if (set.loaded)
        return;
    // Set before the loading, so the set is loaded once even when a cursor comes back null. Such a
    // null entry stays in the map and is not tried again.
    set.loaded = true;
    ++set.loads;
    for (UINT id : {IDC_ARROW, IDC_WAIT, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS})
        set.cursors[id] = LoadCursor(nullptr, id);
    // Both ends are included: range(283, 309) loads 27 cursors.
    auto range = [&set](UINT first, UINT last) {
        for (UINT id = first; id <= last; ++id)
            set.cursors[id] = LoadCursor(ResourceInstance(), id);
    };
    range(283, 309);
    range(473, 475);
    range(592, 598);
    range(674, 674);
    range(689, 689);
    range(710, 710);
    range(712, 722);
}

UINT PointEditCursor(int hit)
{
    switch (hit) {
    case 1: case 2: case 3: case 4: return 309;
    case 5: case 7: return 473;
    case 6: case 8: return 474;
    case 14: return 298;
    default: return IDC_ARROW;
    }
}

UINT ToolCursor(int tool)
{
    switch (tool) {
    case 0: case 1: return IDC_ARROW;
    case 2: return 287;
    case 3: case 4: case 5: return 713;
    case 6: return 286;
    case 7: return 714;
    case 8: return 715;
    case 9: return 717;
    case 10: return 716;
    case 11: return 719;
    case 12: return 720;
    case 13: return 721;
    case 14: return 718;
    case 15: return 475;
    case 112: return 299;
    // Tool 16 gives 722, while 17 and above, except 112, give 286.
    default: return tool <= 16 ? 722 : 286;
    }
}
}  // namespace

namespace {
POINT g_lastPointerPoint{};
// A left-button press whose release no tracking loop has taken yet.
bool g_releaseOwed = false;
}  // namespace

// Reports a press made outside the tracking loop. It leaves a release owed, so that the next
// WaitForPointerMessage can end even if no release message arrives.
void SetLastPointerPoint(POINT point)
{
    g_lastPointerPoint = point;
    g_releaseOwed = true;
}

// Returns 1 with an event, or 0 when the program is quitting. Only a key event writes keyEnd, and
// it leaves rawPoint as it was, so callers must check message before reading either.
int WaitForPointerMessage(KVPointerMessage& event)
{
    for (;;) {
        MSG msg{};
        // A loop that waited for a release the window layer will never report (the button is
        // not held, or the press came without a window event) would wait for ever: it ends
        // with a release where the pointer last was. Only one is made up for a press: once the
        // press's release has been taken, real or not, the loop waits for what comes next.
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A negative key state means the button is down. The queue was found empty first, so a
            // real release waiting there is taken before one is made up.
            if (g_releaseOwed && GetKeyState(VK_LBUTTON) >= 0) {
                g_releaseOwed = false;
                event.message = WM_LBUTTONUP;
                event.keyFlags = 0;
                event.rawPoint = g_lastPointerPoint;
                return 1;
            }
            if (!GetMessage(&msg, nullptr, 0, 0))
                return 0;
        }
        TranslateMessage(&msg);
        if (msg.message == WM_KEYDOWN && (msg.wParam == kEscKey || msg.wParam == kEnterKey)) {
            event.message = kPointerKeyMessage;
            event.keyFlags = static_cast<UINT>(msg.wParam);
            // Tells the two ending keys apart: 1 for Esc, 2 for Enter. Other keys go on to their
            // window.
            event.keyEnd = msg.wParam == kEscKey ? 1 : 2;
            return 1;
        }
        if (msg.message >= kFirstPointerMessage && msg.message <= kLastPointerMessage) {
            event.message = msg.message;
            event.keyFlags = static_cast<UINT>(msg.wParam);
            // The SHORT casts keep negative coordinates, as during a drag past the left or top
            // edge.
            event.rawPoint = POINT{static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam))};
            g_lastPointerPoint = event.rawPoint;
            // A quick second press arrives as a double-click message instead of a button-down, and
            // it owes a release too.
            if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK)
                g_releaseOwed = true;
            else if (msg.message == WM_LBUTTONUP)
                g_releaseOwed = false;
            return 1;
        }
        DispatchMessage(&msg);
    }
}

// Shifts the new sample in and judges the last three. Down, down, up after a pause gives 1, 3, 6:
// press, held or drag, then release or click. A button down for a single sample gives 1, 2: press,
// then click. Call it once per sample, since each call advances the history.
int AdvancePointerButton(POINT point, BOOL buttonDown)
{
    ButtonHistory& h = History();
    h.samples = static_cast<BYTE>((h.samples * 2 + (buttonDown ? 1 : 0)) & 0xFF);
    switch (h.samples & 7) {
    case 1: case 5:
        h.press = point;
        h.moved = false;
        return pointer_kind::kPress;
    case 2:
        h.moved = false;
        return pointer_kind::kClick;
    case 3: case 7:
        // Once moved is set it stays set until the gesture ends, so coming back to the press point
        // is still a drag.
        if (!h.moved && point.x == h.press.x && point.y == h.press.y)
            return pointer_kind::kHeld;
        h.moved = true;
        return pointer_kind::kDrag;
    case 6:
        // Up after at least two down samples: a release if the pointer had moved, else a click.
        return h.moved ? pointer_kind::kRelease : pointer_kind::kClick;
    default:
        h.moved = false;
        return pointer_kind::kMove;
    }
}

// Forgets earlier samples, so a button still held is reported as a new press by the next call.
void ResetPointerButtonHistory() { History() = ButtonHistory{}; }

void RefreshPointer()
{
    POINT p{};
    if (GetCursorPos(&p))
        SetCursorPos(p.x, p.y);
    // ShowCursor(TRUE) returns the raised display count. From 0 it gives 1 and is undone; from -1
    // it gives 0 and is kept, so a cursor hidden once shows again.
    if (ShowCursor(TRUE) > 0)
        ShowCursor(FALSE);
}

void SetPointerCursor(UINT cursorId)
{
    LoadCursorSet();
    auto it = Cursors().cursors.find(cursorId);
    // A cursor outside the set is loaded on each call and not added to the map. A null result
    // leaves the current cursor in place.
    HCURSOR cursor = it != Cursors().cursors.end()
                         ? it->second
                         : LoadCursor(IsSystemCursor(cursorId) ? nullptr : ResourceInstance(), cursorId);
    if (cursor)
        SetCursor(cursor);
}

int PointerCursorSetLoads() { return Cursors().loads; }

UINT ChooseCursorIdForHit(const KVCursorChoice& c)
{
    // The order of these tests matters: point editing and states 11 to 13 win over the object
    // kind, which wins over the general hit table.
    if (c.pointerState == 3 && c.pointsEditable)
        return PointEditCursor(c.hitKind);
    if (c.pointerState == 11)
        return 598;
    if (c.pointerState == 12)
        return 710;
    if (c.pointerState == 13)
        return 712;
    if (c.objectKind == 21 || c.objectKind == 4) {
        if (c.hitKind == 0)
            return IDC_ARROW;
        if ((c.hitKind >= 1 && c.hitKind <= 4) || c.hitKind == 10)
            return 305;
        return c.hitKind == 14 ? 298 : IDC_ARROW;
    }
    // In state 10 the eight sizing hits all show 597 in place of their directional arrows.
    auto sizing = [&c](UINT system) { return c.pointerState == 10 ? 597u : system; };
    switch (c.hitKind) {
    case 0:
        switch (c.pointerState) {
        case 0: return ToolCursor(c.tool);
        case 2: case 4: case 6: case 7: return 284;
        case 10: return 597;
        case 11: return 598;
        default: return IDC_ARROW;
        }
    case 1: case 3: return sizing(IDC_SIZENWSE);
    case 2: case 4: return sizing(IDC_SIZENESW);
    case 5: case 7: return sizing(IDC_SIZENS);
    case 6: case 8: return sizing(IDC_SIZEWE);
    case 9: case 10: return 305;
    case 11: return IDC_ARROW;
    case 12: return 291;
    case 13: return 308;
    case 14: return 298;
    case 15: return 283;
    case 16: return 296;
    case 17: return 297;
    case 18: return 295;
    case 19: return 304;
    case 20: case 22: return 303;
    case 21: return 302;
    case 23: return 306;
    case 24: return 294;
    case 25: return 290;
    case 26: return c.tool == 1 && !c.ctrlHeld ? 292 : 293;
    case 27: return 592;
    case 28: return 593;
    case 29: return 594;
    case 30: return 595;
    case 31: return 596;
    case 33: return 689;
    // 0 means no cursor for this hit, and ChooseCursorForHit then leaves the current one
    // unchanged.
    default: return 0;
    }
}

UINT ChooseCursorForHit(const KVCursorChoice& choice)
{
    const UINT id = ChooseCursorIdForHit(choice);
    if (id)
        SetPointerCursor(id);
    return id;
}
