#pragma once
// The hourglass shown while a long step runs; the previous cursor comes back when the event loop
// next runs with no wait object left.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor() { Restore(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();

private:
    bool m_active = false;
};
