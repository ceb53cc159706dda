/*
 * Sends a message to the installed hook or, with none, to a modal box. The hook is a single
 * global, and setting one hands back the old one so that it can be restored.
 */
#include "installer/InstallerMessage.h"

#include <utility>

#include <QCoreApplication>
#include <QMessageBox>

namespace {
InstallerMessageHook g_hook;
}

InstallerMessageHook SetInstallerMessageHook(InstallerMessageHook hook)
{
    return std::exchange(g_hook, std::move(hook));
}

void ShowInstallerMessage(QWidget* owner, const QString& text)
{
    if (g_hook) {
        g_hook(owner, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                    owner);
    box.exec();
}
