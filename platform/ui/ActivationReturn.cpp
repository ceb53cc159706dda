// The activation goes back to the program's windows when one of them goes: a dialog, a message
// box or a menu that closes hands the keyboard to its owner, as the handset's windowing does.
// A window manager would mostly do it too; without one (a kiosk session) nobody does: the X
// server gives the input focus to the root window and every key typed next is lost.
#include "platform/ui/ActivationReturn.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/ui/CWinApp.h"
#include "platform/ui/WindowInternal.h"

namespace ui_internal {
namespace {

// The program's top-level windows in the order they were last shown, the latest last.
std::vector<QPointer<QWidget>>& ShownWindows()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

bool CanTakeActivation(const QWidget* w)
{
    return w && w->isWindow() && w->isVisible() && w->isEnabled() && w->windowType() != Qt::Popup &&
           w->windowType() != Qt::ToolTip && !w->testAttribute(Qt::WA_DontShowOnScreen);
}

bool Skipped(const QWidget* w) { return w->windowType() == Qt::ToolTip || w->windowType() == Qt::SplashScreen; }

// The window that names the closing one as its owner: its window handle's owner, else its Qt
// parent's window.
QWidget* OwnerWindowOf(const QWidget* w)
{
    if (HWND h = HandleOfWidget(w); h && IsLive(h->owner) && h->owner->widget)
        return h->owner->widget->window();
    if (QWidget* parent = w->parentWidget())
        return parent->window();
    return nullptr;
}

QWidget* MainWindow()
{
    CWnd* main = AfxGetMainWnd();
    QWidget* w = main ? main->GetWidget() : nullptr;
    return w ? w->window() : nullptr;
}

// The window that is to have the keyboard now: a modal window still up, else the owner, else
// the window shown last, else the main window.
QWidget* ActivationTarget(QWidget* owner)
{
    if (QWidget* modal = QApplication::activeModalWidget(); CanTakeActivation(modal))
        return modal;
    if (CanTakeActivation(owner))
        return owner;
    auto& shown = ShownWindows();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (CanTakeActivation(*it))
            return *it;
    QWidget* main = MainWindow();
    return CanTakeActivation(main) ? main : nullptr;
}

class TopLevelWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::Show && e->type() != QEvent::Hide)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow() || Skipped(w))
            return false;
        auto& shown = ShownWindows();
        shown.erase(std::remove_if(shown.begin(), shown.end(), [w](const QPointer<QWidget>& p) { return !p || p == w; }),
                    shown.end());
        if (e->type() == QEvent::Show) {
            if (w->windowType() != Qt::Popup)
                shown.emplace_back(w);
            return false;
        }
        // After the hide has run its course (a modal loop ends, the window is unmapped).
        QPointer<QWidget> owner = OwnerWindowOf(w);
        QTimer::singleShot(0, [owner] { ReturnActivation(owner.data()); });
        return false;
    }
};

}  // namespace

void WatchTopLevelWindows()
{
    static TopLevelWatcher* watcher = nullptr;
    if (watcher || !QCoreApplication::instance())
        return;
    watcher = new TopLevelWatcher;
    QCoreApplication::instance()->installEventFilter(watcher);
}

void ReturnActivation(QWidget* owner)
{
    // A menu still open keeps the keyboard; so does a visible window that has it already.
    if (QApplication::activePopupWidget())
        return;
    QWidget* active = QApplication::activeWindow();
    if (CanTakeActivation(active) && (!QApplication::activeModalWidget() || active == QApplication::activeModalWidget()))
        return;
    QWidget* target = ActivationTarget(owner);
    if (!target)
        return;
    target->raise();
    target->activateWindow();
}

}  // namespace ui_internal
