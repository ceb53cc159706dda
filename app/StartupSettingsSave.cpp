#include "app/StartupSettingsSave.h"

#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include "platform/base/Registry.h"

namespace {
// Not a static with a destructor: a process that leaves without the program's end (a bench
// fixture, a test) would end the group from the exit's destructors, after the settings store it
// writes to may already be gone. Such a process leaves the kept settings unwritten.
SettingsWriteGroup* g_held = nullptr;
bool g_openWaits = false;

// Receives the low-priority event that writes the kept settings. A repaint asked for by the
// open is a low-priority event posted before it, so the page is painted and shown first.
class WriteLater : public QObject {
public:
    static QEvent::Type Kind()
    {
        static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
        return kind;
    }
    bool event(QEvent* e) override
    {
        if (e->type() != Kind())
            return QObject::event(e);
        WriteStartupSettingsNow();
        return true;
    }
};

WriteLater& Writer()
{
    static auto* writer = new WriteLater;  // lives as long as the event loop may deliver to it
    return *writer;
}
}  // namespace

void HoldStartupSettings()
{
    if (!g_held)
        g_held = new SettingsWriteGroup;
    g_openWaits = false;
}

void WaitForStartupOpen()
{
    if (g_held)
        g_openWaits = true;
}

void StartupOpenDone()
{
    if (!g_openWaits)
        return;
    g_openWaits = false;
    WriteStartupSettingsSoon();
}

void WriteStartupSettingsSoon()
{
    if (!g_held || g_openWaits)
        return;
    if (!QCoreApplication::instance()) {
        WriteStartupSettingsNow();
        return;
    }
    QCoreApplication::postEvent(&Writer(), new QEvent(WriteLater::Kind()), Qt::LowEventPriority);
}

void WriteStartupSettingsNow()
{
    g_openWaits = false;
    delete std::exchange(g_held, nullptr);  // the group's end writes what it kept, in one save
}

bool StartupSettingsHeld() { return g_held != nullptr; }
