#pragma once
// The launcher's message boxes. They go through one hook, so that tests can record them; without
// a hook a real box with an OK button is shown over its owner.
#include <functional>

#include <QString>

class QWidget;

using InstallerMessageHook = std::function<void(QWidget* owner, const QString& text)>;

// Installs the hook of every later box and returns the previous one; an empty hook shows real
// boxes again.
InstallerMessageHook SetInstallerMessageHook(InstallerMessageHook hook);

// Shows text with an OK button, the program's name as caption, modal over owner.
void ShowInstallerMessage(QWidget* owner, const QString& text);
