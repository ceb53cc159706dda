#pragma once
// What lies behind a window handle, and the bridge from Qt's events to window messages. Only
// the window layer's own sources include this.
#include <deque>
#include <map>
#include <memory>
#include <string>

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include "platform/base/CString.h"
#include "platform/ui/CWnd.h"

class QEvent;
class QTimer;

struct HWND__ {
    CWnd* wnd = nullptr;             // the window object, null once detached
    QPointer<QWidget> widget;        // null for the desktop
    WNDPROC proc = &AfxWndProc;      // replaced by SetWindowLongPtrW(GWL_WNDPROC)
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT id = 0;
    CString className;
    CString text;
    HWND owner = nullptr;            // the parent given at creation (also for top-level windows)
    bool control = false;            // a Qt control whose own behaviour is the default processing
    bool destroying = false;

    // Painting: the window's picture, the part still to be painted, and whether the next paint
    // first erases it. The picture is made when first painted or drawn on, at the size the
    // window last had (pendingSize, while there is none yet): a window that is resized before
    // it shows, or never shows, costs no picture of its own.
    QImage backing;
    QSize pendingSize;
    QRegion invalid;
    bool erasePending = false;

    std::map<UINT_PTR, QTimer*> timers;
    SCROLLINFO scroll[2];
    // The standard scroll bars (made when first shown), whether each is shown, and the square
    // between them.
    QPointer<QWidget> scrollBar[2];
    bool scrollShown[2] = {false, false};
    QPointer<QWidget> scrollCorner;

    // The Qt event being turned into a message, and whether that message reached the default
    // processing (then Qt handles the event as usual).
    const QEvent* currentEvent = nullptr;
    bool defaultReached = false;
    // A Qt control is taking an input-method event that it types itself once the default
    // processing lets it: the characters that processing makes of the result are not typed
    // a second time.
    bool controlTypesInputMethod = false;
};

namespace ui_internal {

// A QApplication exists (headless under QT_QPA_PLATFORM=offscreen when no platform is set).
void EnsureApplication();

HWND HandleOfWidget(const QWidget* widget);
// A new live handle over the widget; the widget is told its handle.
HWND RegisterHandle(QWidget* widget);
bool IsLive(HWND wnd);

// Makes the widget of a window class: a plain window for unknown classes.
using WidgetFactory = QWidget* (*)(const CREATESTRUCT& cs, QWidget* parent);
void RegisterWindowClass(const char16_t* className, WidgetFactory factory);
// The standard controls' widgets, which the window classes start with (names in upper case).
using WidgetClasses = std::map<std::u16string, WidgetFactory>;
void AddTextAndButtonClasses(WidgetClasses& classes);  // EDIT, BUTTON, STATIC
void AddComboBoxClass(WidgetClasses& classes);
void AddListBoxClass(WidgetClasses& classes);
void AddSliderClass(WidgetClasses& classes);
QWidget* MakeWidget(const CREATESTRUCT& cs, QWidget* parent, bool* control);

// Sends the message through the handle's procedure.
LRESULT Dispatch(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
// A key, character or pointer message from Qt: queued while a modal pump waits for messages,
// else seen by PreTranslateMessage and dispatched. True when it was dispatched and reached the
// default processing.
bool DeliverInput(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
// Set when PreTranslateMessage took a key-down (an accelerator or a soft key): the key then
// types no characters.
bool& KeyDownTranslated();
// Turns a Qt event of the window into its messages. Returns true when Qt must not handle the
// event any further.
bool TranslateEvent(HWND wnd, QEvent* event);

// Modal pumping (GetMessage and friends): depth above 0 queues the input messages.
int& PumpDepth();
std::deque<MSG>& InputQueue();
bool& QuitPosted();
// True while the application's message loop (CWinApp::Run) runs: a quit ends it.
bool& MainLoopRunning();
// Ends every modal loop (the program is quitting).
void EndAllModalLoops();

// The paint of a plain window: the WM_PAINT when part of it is invalid, then its picture over
// the exposed region. `target` is the image the widget's paint goes to (the window's backing
// store) with the widget's place in it, when the paint is redirected there; else null.
void PaintWindow(HWND wnd, QWidget* widget, const QRegion& exposed, QPaintDevice* target = nullptr,
                 QPoint targetOffset = {});
// The picture takes the window's new size: what it showed stays, the rest is white, and all of
// it is to be painted and erased.
void ResizeBacking(HWND wnd, int width, int height);
// The window's picture, made white at its last size when it has none yet.
QImage& EnsureBacking(HWND wnd);
// The size of the window's picture, made or still to be made (a window never sized takes its
// widget's size, all of it to be painted).
QSize BackingSize(HWND wnd);

// The input method of a plain window (Ime.cpp).
bool TranslateInputMethodEvent(HWND wnd, QEvent* event);
QVariant QueryInputMethod(HWND wnd, int query);
// True for a commit that only repeats text already taken as finished (see Ime.cpp): the event
// is to be dropped. Any other input-method event or a key reaching a window ends the watch.
bool IsInputMethodEcho(QEvent* event);
void NoteKeyReachedWindow();
// The result string of the last composition message of the window.
std::u16string ImeResultString(HWND wnd);

// Destroys children before their parent; called by DestroyWindow.
void DestroyHandle(HWND wnd);

}  // namespace ui_internal
