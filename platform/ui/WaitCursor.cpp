#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>

CWaitCursor::CWaitCursor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // One cursor object for every wait: a step that shows the hourglass many times a
        // second (a find run match by match) shares it instead of building a cursor each time.
        static const QCursor* const wait = new QCursor(Qt::WaitCursor);
        QGuiApplication::setOverrideCursor(*wait);
        m_active = true;
    }
}

void CWaitCursor::Restore()
{
    if (!m_active)
        return;
    m_active = false;
    QGuiApplication::restoreOverrideCursor();
}
