// Qt's events as window messages, the default window procedure and the plain window widget.
#include <map>

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWheelEvent>

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiQt.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollBars.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/WindowInternal.h"

namespace ui_internal {
namespace {

// The widget of a plain window: it shows the window's picture and hands its events over.
class WindowWidget : public QWidget {
public:
    explicit WindowWidget(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_InputMethodEnabled);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    bool event(QEvent* e) override
    {
        if (HWND h = HandleOfWidget(this)) {
            if (TranslateEvent(h, e))
                return true;
        }
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent* e) override
    {
        if (HWND h = HandleOfWidget(this)) {
            QPoint offset;
            QPaintDevice* target = redirected(&offset);
            PaintWindow(h, this, e->region(), target, -offset);
        }
    }
    void resizeEvent(QResizeEvent*) override
    {
        if (HWND h = HandleOfWidget(this)) {
            ResizeBacking(h, width(), height());
            LayoutScrollBars(h);
            const QSize client = ClientSize(h);
            Dispatch(h, WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(static_cast<WORD>(client.width()), static_cast<WORD>(client.height())));
        }
    }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        if (HWND h = HandleOfWidget(this))
            return QueryInputMethod(h, static_cast<int>(query));
        return QWidget::inputMethodQuery(query);
    }
    bool focusNextPrevChild(bool) override { return false; }  // Tab is a key like the others
    // Gaining or losing the focus leaves a window's picture as it is: a window that shows its
    // focus invalidates itself in its WM_SETFOCUS or WM_KILLFOCUS, and the caret repaints its
    // own rectangle. Qt's default would repaint the whole window (and the controls over it).
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}
};

// Hands the events of a Qt control to its window first.
class ControlFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        HWND h = HandleOfWidget(w);
        if (!h)
            return false;
        if (e->type() == QEvent::Resize) {
            ResizeBacking(h, w->width(), w->height());
            Dispatch(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(w->width()), static_cast<WORD>(w->height())));
            return false;
        }
        return TranslateEvent(h, e);
    }
};

ControlFilter& TheControlFilter()
{
    static ControlFilter* filter = new ControlFilter;
    return *filter;
}

std::map<std::u16string, WidgetFactory>& Classes()
{
    // The standard controls are there whether or not a program names their classes in code.
    static WidgetClasses classes = [] {
        WidgetClasses c;
        AddTextAndButtonClasses(c);
        AddComboBoxClass(c);
        AddListBoxClass(c);
        AddSliderClass(c);
        return c;
    }();
    return classes;
}

std::u16string Upper(const char16_t* name)
{
    std::u16string s(name ? name : u"");
    for (char16_t& c : s)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return s;
}

UINT KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

LPARAM PointParam(QPointF p)
{
    const QPoint q = p.toPoint();
    return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(q.x())), static_cast<WORD>(static_cast<SHORT>(q.y())));
}

UINT ButtonMessage(QEvent::Type type, Qt::MouseButton button)
{
    const int row = type == QEvent::MouseButtonPress ? 0 : type == QEvent::MouseButtonRelease ? 1 : 2;
    switch (button) {
    case Qt::LeftButton: return WM_LBUTTONDOWN + row;
    case Qt::RightButton: return WM_RBUTTONDOWN + row;
    case Qt::MiddleButton: return WM_MBUTTONDOWN + row;
    default: return WM_NULL;
    }
}

HWND g_lastFocus = nullptr;

// Sends a message made from the event being translated; true when Qt must not handle it.
bool Deliver(HWND h, const QEvent* e, UINT message, WPARAM wParam, LPARAM lParam)
{
    const QEvent* outer = h->currentEvent;
    const bool control = h->control;
    h->currentEvent = e;
    const bool reachedDefault = DeliverInput(h, message, wParam, lParam);
    if (!IsLive(h))
        return true;  // the window went with the message: Qt must not touch its widget
    h->currentEvent = outer;
    return !(control && reachedDefault);
}

}  // namespace

void RegisterWindowClass(const char16_t* className, WidgetFactory factory)
{
    Classes()[Upper(className)] = factory;
}

QWidget* MakeWidget(const CREATESTRUCT& cs, QWidget* parent, bool* control)
{
    auto it = Classes().find(Upper(cs.lpszClass));
    if (it != Classes().end()) {
        QWidget* w = it->second(cs, parent);
        w->installEventFilter(&TheControlFilter());
        *control = true;
        return w;
    }
    *control = false;
    return new WindowWidget(parent);
}

// The keypad's plus and minus keys have their own virtual keys.
static int KeypadAwareVirtualKey(const QKeyEvent& k)
{
    if (k.modifiers() & Qt::KeypadModifier) {
        if (k.key() == Qt::Key_Plus)
            return VK_ADD;
        if (k.key() == Qt::Key_Minus)
            return VK_SUBTRACT;
    }
    return VirtualKeyFromQtKey(k.key());
}

bool TranslateEvent(HWND h, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        NoteKeyReachedWindow();
        // The modifiers as the event has them, also when their own presses went elsewhere.
        SetKeyState(VK_SHIFT, k->modifiers() & Qt::ShiftModifier);
        SetKeyState(VK_CONTROL, k->modifiers() & Qt::ControlModifier);
        SetKeyState(VK_MENU, k->modifiers() & Qt::AltModifier);
        const int vk = KeypadAwareVirtualKey(*k);
        const LPARAM data = 1 | ((k->nativeScanCode() & 0xFF) << 16) | (k->isAutoRepeat() ? (1 << 30) : 0);
        bool eat = true;
        KeyDownTranslated() = false;
        if (vk) {
            SetKeyState(vk, true);
            eat = Deliver(h, e, WM_KEYDOWN, static_cast<WPARAM>(vk), data);
        }
        if (!IsLive(h) || KeyDownTranslated())
            return true;
        std::u16string text = k->text().toStdU16String();
        if (text.empty() && (k->modifiers() & Qt::ControlModifier) && k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z)
            text.push_back(static_cast<char16_t>(k->key() - Qt::Key_A + 1));
        // A key that types decides by its characters: a control types them only when they
        // reach its default processing.
        if (!text.empty())
            eat = true;
        for (char16_t c : text) {
            if (!IsLive(h))
                break;
            eat = Deliver(h, e, WM_CHAR, c, data) && eat;
        }
        return eat;
    }
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        const int vk = VirtualKeyFromQtKey(k->key());
        if (!vk)
            return !h->control;
        SetKeyState(vk, false);
        const LPARAM data = static_cast<LPARAM>(1 | ((k->nativeScanCode() & 0xFF) << 16) | 0xC0000000u);
        return Deliver(h, e, WM_KEYUP, static_cast<WPARAM>(vk), data);
    }
    case QEvent::ShortcutOverride:
        e->accept();  // keys reach the window, never a shortcut
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* m = static_cast<QMouseEvent*>(e);
        const UINT message = ButtonMessage(e->type(), m->button());
        if (message == WM_NULL)
            return !h->control;
        if (m->button() == Qt::LeftButton)
            SetKeyState(VK_LBUTTON, e->type() != QEvent::MouseButtonRelease);
        return Deliver(h, e, message, KeyFlags(m->buttons(), m->modifiers()), PointParam(m->position()));
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        return Deliver(h, e, WM_MOUSEMOVE, KeyFlags(m->buttons(), m->modifiers()), PointParam(m->position()));
    }
    case QEvent::Wheel: {
        auto* w = static_cast<QWheelEvent*>(e);
        const WPARAM wp = MAKEWPARAM(static_cast<WORD>(KeyFlags(w->buttons(), w->modifiers())),
                                     static_cast<WORD>(static_cast<SHORT>(w->angleDelta().y())));
        return Deliver(h, e, WM_MOUSEWHEEL, wp, PointParam(w->globalPosition()));
    }
    case QEvent::FocusIn: {
        HWND old = IsLive(g_lastFocus) && g_lastFocus != h ? g_lastFocus : nullptr;
        g_lastFocus = h;
        Dispatch(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
        return false;
    }
    case QEvent::FocusOut: {
        HWND next = HandleOfWidget(QApplication::focusWidget());
        Dispatch(h, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next == h ? nullptr : next), 0);
        return false;
    }
    case QEvent::Close:
        // The window decides: its WM_CLOSE destroys it or not.
        e->ignore();
        Dispatch(h, WM_CLOSE, 0, 0);
        return true;
    case QEvent::InputMethod: {
        if (IsInputMethodEcho(e)) {
            e->accept();
            return true;
        }
        if (!h->control)
            return TranslateInputMethodEvent(h, e);
        // A Qt control (an edit, a combo's edit) shows and types the input method's text
        // itself, unless its window keeps the composition messages from their default
        // processing (a number field keeps the input method out).
        const bool outer = h->defaultReached;
        const bool outerTypes = h->controlTypesInputMethod;
        h->defaultReached = false;
        h->controlTypesInputMethod = true;
        TranslateInputMethodEvent(h, e);
        if (!IsLive(h))
            return true;
        const bool reached = h->defaultReached;
        h->defaultReached = outer;
        h->controlTypesInputMethod = outerTypes;
        return !reached;
    }
    case QEvent::ContextMenu:
        return !h->control;  // the window's own WM_CONTEXTMENU comes from the button release
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (h->widget && h->widget->isWindow())
            Dispatch(h, WM_ACTIVATE, e->type() == QEvent::WindowActivate ? 1 : 0, 0);  // WA_ACTIVE, WA_INACTIVE
        return false;
    default:
        return false;
    }
}

}  // namespace ui_internal

using namespace ui_internal;

namespace {
QString ToQ(LPCTSTR text) { return QString::fromUtf16(text ? text : u""); }
}  // namespace

LRESULT DefWindowProcW(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsLive(wnd))
        return 0;
    wnd->defaultReached = true;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(wnd, &ps);
        EndPaint(wnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        // A window's picture not made yet is white already, as the erase would leave it.
        if (GdiDCImagePending(reinterpret_cast<HDC>(wParam)) && wnd->backing.isNull())
            return 1;
        RECT rc;
        ::GetClipBox(reinterpret_cast<HDC>(wParam), &rc);
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        ::FillRect(reinterpret_cast<HDC>(wParam), &rc, white);
        DeleteObject(white);
        return 1;
    }
    case WM_CLOSE:
        DestroyWindow(wnd);
        return 0;
    case WM_SETTEXT: {
        wnd->text = reinterpret_cast<LPCTSTR>(lParam);
        if (wnd->widget && wnd->widget->isWindow())
            wnd->widget->setWindowTitle(ToQ(wnd->text));
        // A dialog's static text shows what it is given, not only what its template said.
        else if (auto* label = qobject_cast<QLabel*>(wnd->widget.data()))
            label->setText(ToQ(wnd->text));
        return TRUE;
    }
    case WM_GETTEXTLENGTH: return wnd->text.GetLength();
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPTSTR>(lParam);
        const int size = static_cast<int>(wParam);
        if (!buffer || size <= 0)
            return 0;
        const int n = std::min(size - 1, wnd->text.GetLength());
        LPCTSTR src = wnd->text;
        std::copy_n(src, n, buffer);
        buffer[n] = 0;
        return n;
    }
    case WM_RBUTTONUP: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(wnd, &p);
        SendMessage(wnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd),
                    MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
        return 0;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        // Unhandled, they go to the parent window.
        if (wnd->widget && !wnd->widget->isWindow())
            if (HWND parent = GetParent(wnd))
                return SendMessage(parent, message, wParam, lParam);
        return 0;
    case WM_IME_COMPOSITION:
        // A result nobody composed in place arrives as characters.
        if (lParam & 0x0800) {
            std::u16string result(ImeResultString(wnd));
            for (char16_t c : result)
                if (IsLive(wnd))
                    SendMessage(wnd, WM_IME_CHAR, c, 1);
        }
        return 0;
    case WM_IME_CHAR:
        return SendMessage(wnd, WM_CHAR, wParam, lParam);
    default:
        return 0;
    }
}
