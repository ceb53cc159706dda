#pragma once
// The hourglass shown while a long step runs; it ends with the object.
//
// provisional: the cursor belongs to the window layer; until the windows exist there is no
// cursor to change, and the object only marks the span.
class CWaitCursor {
public:
    CWaitCursor() {}
    ~CWaitCursor() { Restore(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore() {}
};
