#pragma once
// The pointer with the text tool: a press places the caret, a drag selects text (also across
// the text an object is anchored in), Shift extends the block, Ctrl at the release selects the
// paragraph, a press inside a block drags it to another place, and presses on table cells go to
// the table editor first.
#include "docmodel/LiveObjects.h"
#include "platform/base/Types.h"

class CDC;
class KVFrame;
class KVKivOp;

// What one press of the text tool keeps until the release.
struct KVTextMouseState {
    enum : BYTE { kIdle = 0, kPressed = 2, kSelecting = 4, kDraggingBlock = 5 };
    BYTE state = kIdle;
    BYTE columnSelect = 0;   // Alt was held at the press: a column block
    int textGoesOn = 1;      // the table editor's last answer; 0 when it took the event
    // The object hit at the press, and the holder of its anchor for objects in the text. The
    // layout may free either while the pointer drags (an auto-scroll lays out the pages it
    // reaches and removes a note area left empty): they read null once gone.
    KVFrameRef pressed;
    KVFrameRef anchorHolder;
    BYTE pairMode = 0;       // the pressed object has an anchor holder
    BYTE inObject = 0;       // the selection runs in the pressed object, not in its holder
    BYTE cellDrag = 0;       // whole selected rows or columns of a table are dragged
    UINT dragKeys = 0;       // the key flags of a block drag (Ctrl forced for a copy)
    POINT press{};           // device pixels
    BYTE buttonDown = 0;     // the view routes the moves here while set
};

KVTextMouseState& TextMouseState();
// A new press begins: a press of the text tool whose release went elsewhere (to the table, an
// object tracker, a tool) is over, and what it kept of its pressed object goes with it. Kept,
// the release after a press the text tool never saw read that object, which an undo record may
// have freed since.
void ForgetTextPress();

// One pointer event of the text tool. code is the button history's kind (0 moves without the
// button, 1 press, 3 release after a drag, 4 tap, 5 drag, 6 held); x, y device pixels; keys the
// message's key flags (4 Shift, 8 Ctrl). tableAnswer is the table editor's answer when the
// caller has already given it this event, or -1 to let the handler ask it.
void HandleMouseEvent(KVKivOp& op, CDC* dc, int code, LONG x, LONG y, UINT keys, int tableAnswer = -1);

// The block's moving end follows the pointer while selecting, the view scrolling when the
// pointer leaves it.
void TrackTextDrag(KVKivOp& op, CDC* dc, POINT point);
