#pragma once
// What the window-layer tests share: the Qt application, running the event loop for a while,
// and sending Qt events to a window's widget as the platform would.
#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include "platform/ui/CWnd.h"

namespace uitest {

inline void Init() { EnsureUiApplication(); }

// Runs the event loop until done() or the time is up; returns done().
inline bool RunUntil(const std::function<bool()>& done, int milliseconds = 2000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

inline void Pump() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

inline void Send(CWnd& wnd, QEvent* event)
{
    QCoreApplication::sendEvent(wnd.GetWidget(), event);
    delete event;
}

}  // namespace uitest
