#pragma once
// Where the keyboard goes when one of the program's top-level windows goes. Only the window
// layer's own sources include this.
class QWidget;

namespace ui_internal {

// Starts watching the program's top-level windows (once): each that is hidden hands the
// activation back to its owner, or else to the window shown before it, or to the main window.
void WatchTopLevelWindows();

// Activates the window that is to have the keyboard after one has gone (OWNER when it can take
// it), unless a menu is open or a window of the program that can take it is active already.
void ReturnActivation(QWidget* owner);

}  // namespace ui_internal
