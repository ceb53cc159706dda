#include "platform/ui/MessageLoop.h"

#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "platform/ui/WindowInternal.h"

using namespace ui_internal;

namespace {
struct ModalLoop {
    QEventLoop* loop;
    int result;
    bool ended;
};
std::vector<ModalLoop*>& Loops()
{
    static std::vector<ModalLoop*> loops;
    return loops;
}

// Messages a step's own loop dispatches (DispatchMessage is called by no other loop).
int g_dispatchDepth = 0;

bool InRange(UINT message, UINT low, UINT high)
{
    return (low == 0 && high == 0) || (message >= low && message <= high);
}
}  // namespace

BOOL GetMessage(LPMSG msg, HWND, UINT, UINT)
{
    EnsureApplication();
    ++PumpDepth();
    while (InputQueue().empty() && !QuitPosted())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    --PumpDepth();
    if (QuitPosted() && InputQueue().empty()) {
        QuitPosted() = false;  // WM_QUIT is taken once
        if (msg)
            *msg = MSG{nullptr, WM_QUIT, 0, 0, 0, {}};
        return FALSE;
    }
    MSG m = InputQueue().front();
    InputQueue().pop_front();
    if (msg)
        *msg = m;
    return TRUE;
}

namespace {
// Messages that arrived while a PeekMessage ran and that it left in the queue reach their
// windows once the loop that called it is back in charge, as a message left in the queue by a
// peek is dispatched by the message loop later.
void ScheduleQueueDrain()
{
    static bool scheduled = false;
    if (scheduled)
        return;
    scheduled = true;
    QTimer::singleShot(0, [] {
        scheduled = false;
        while (PumpDepth() == 0 && !InputQueue().empty()) {
            MSG m = InputQueue().front();
            InputQueue().pop_front();
            if (IsLive(m.hwnd))
                DeliverInput(m.hwnd, m.message, m.wParam, m.lParam);
        }
        // Inside another pump the queue waits for that pump's own end (or its GetMessage).
    });
}
}  // namespace

BOOL PeekMessage(LPMSG msg, HWND, UINT low, UINT high, UINT remove)
{
    EnsureApplication();
    ++PumpDepth();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --PumpDepth();
    if (PumpDepth() == 0 && !InputQueue().empty())
        ScheduleQueueDrain();
    auto& queue = InputQueue();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!InRange(it->message, low, high))
            continue;
        if (msg)
            *msg = *it;
        if (remove & PM_REMOVE)
            queue.erase(it);
        return TRUE;
    }
    return FALSE;
}

BOOL IsKeyMessageWaiting()
{
    for (const MSG& m : InputQueue())
        if (m.message == WM_KEYDOWN || m.message == WM_CHAR)
            return TRUE;
    return FALSE;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg || !IsLive(msg->hwnd))
        return 0;
    struct Dispatching {
        Dispatching() { ++g_dispatchDepth; }
        ~Dispatching() { --g_dispatchDepth; }
    } dispatching;
    return Dispatch(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) { PostMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

int RunModalLoop()
{
    EnsureApplication();
    QEventLoop loop;
    ModalLoop state{&loop, 0, false};
    Loops().push_back(&state);
    // Inside a dialog every message is dispatched, also while an outer pump waits.
    const int outerDepth = PumpDepth();
    PumpDepth() = 0;
    if (!QuitPosted())
        loop.exec();
    PumpDepth() = outerDepth;
    Loops().pop_back();
    return state.result;
}

void EndModalLoop(int result)
{
    if (Loops().empty())
        return;
    ModalLoop* top = Loops().back();
    top->result = result;
    top->ended = true;
    top->loop->exit(result);
}

void ui_internal::EndAllModalLoops()
{
    for (ModalLoop* l : Loops()) {
        l->ended = true;
        l->loop->exit(l->result);
    }
}

int ModalLoopDepth() { return static_cast<int>(Loops().size()); }

BOOL IsInNestedMessageLoop()
{
    // The main loop is Qt's own event loop once the program runs; every dialog, box and menu
    // runs one more.
    const int mainLoops = MainLoopRunning() ? 1 : 0;
    return QThread::currentThread()->loopLevel() > mainLoops || PumpDepth() > 0 || g_dispatchDepth > 0;
}
