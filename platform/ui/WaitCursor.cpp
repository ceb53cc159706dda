#include "platform/ui/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

namespace {
// The hourglass is one override for every wait object alive at once, and for waits that follow
// each other before the event loop runs again (a find run shows it once per match): the window
// system sees the cursor only when the loop runs, so it is taken down there, once no wait holds
// it, instead of being pushed and popped for every step.
int g_holders = 0;
bool g_shown = false;
bool g_takeDownPosted = false;

void TakeDown()
{
    g_takeDownPosted = false;
    if (g_holders > 0 || !g_shown)
        return;
    g_shown = false;
    QGuiApplication::restoreOverrideCursor();
}
}  // namespace

CWaitCursor::CWaitCursor()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    m_active = true;
    ++g_holders;
    if (!g_shown) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        g_shown = true;
    }
}

void CWaitCursor::Restore()
{
    if (!m_active)
        return;
    m_active = false;
    if (--g_holders > 0 || g_takeDownPosted)
        return;
    g_takeDownPosted = true;
    QTimer::singleShot(0, QCoreApplication::instance(), TakeDown);
}
