#pragma once
// The pointer's own message loop for the trackers of object editing (a rubber band, a handle, a
// new shape being drawn), the button history that turns pointer messages into event kinds, and
// the cursor chosen from what lies under the pointer.
#include "platform/base/Types.h"
#include "platform/ui/Cursor.h"

// What a tracking step hands back: the last pointer message, or the key that ended tracking.
struct KVPointerMessage {
    POINT rawPoint{};   // client pixels of the message (signed 16-bit halves of its position)
    UINT message = 0;   // 512-526, or 256 (a key-down) when Esc or Enter ended tracking
    UINT keyFlags = 0;  // the message's key-state word (MK_LBUTTON, MK_SHIFT, MK_CONTROL)
    BYTE keyEnd = 0;    // 1 Esc, 2 Enter
};

inline constexpr UINT kPointerKeyMessage = 256;

// Where the left button was pressed: when the window layer reports no release for the press, a
// tracking loop makes up one (only one), standing there unless a move was seen since.
void SetLastPointerPoint(POINT point);

// Waits for the next pointer message and stores it without dispatching it; every other message
// is dispatched meanwhile (paints, timers). Esc or Enter ends the wait with message 256. 0 when
// the program is quitting, else 1.
int WaitForPointerMessage(KVPointerMessage& event);

// Event kinds of the button history.
namespace pointer_kind {
inline constexpr int kMove = 0;
inline constexpr int kPress = 1;
inline constexpr int kRelease = 3;  // after a drag
inline constexpr int kClick = 4;    // released without movement
inline constexpr int kDrag = 5;
inline constexpr int kHeld = 6;     // held still on the press point
}  // namespace pointer_kind

// Takes the newest left-button sample; returns the event kind. The press point and the moved
// flag are kept between calls (one pointer for the process).
int AdvancePointerButton(POINT point, BOOL buttonDown);
void ResetPointerButtonHistory();

// Sets the pointer where it is again (a move follows, so feedback follows a changed modifier
// key) and makes the cursor visible once.
void RefreshPointer();

// The cursor set: loaded on first use; the count of loads, for the tests.
void SetPointerCursor(UINT cursorId);
int PointerCursorSetLoads();

// What the cursor chooser looks at.
struct KVCursorChoice {
    int hitKind = 0;
    int pointerState = 0;   // the edit context's mode
    int tool = 0;
    int objectKind = 0;     // frame kind of the object under the pointer, 0 for none
    BOOL pointsEditable = FALSE;
    BOOL ctrlHeld = FALSE;
};
// The cursor id for the hit (system cursors as IDC_ values, else the program's resource id); 0
// keeps the cursor as it is.
UINT ChooseCursorIdForHit(const KVCursorChoice& choice);
// Chooses and sets it; returns the id set (0 when the cursor was kept).
UINT ChooseCursorForHit(const KVCursorChoice& choice);
