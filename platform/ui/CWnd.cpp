/*
 * Gives Qt widgets the behaviour of message-driven windows. Each window is a heap handle that ties
 * together a widget, an optional CWnd object, a backing picture and an invalid region; the
 * registry of live handles is consulted before a handle is used, since message handlers may
 * destroy windows at almost any point. Sent messages go through Dispatch to the window procedure,
 * from there to WindowProc and OnWndMsg, and end in default handling when nothing takes them;
 * posted ones travel as Qt events first. Drawing lands in the backing picture, and PaintWindow
 * brings that to the screen with the caret on top. DestroyHandle is the common way out, and its
 * order of messages and clean-up matters.
 */
#include "platform/ui/CWnd.h"

#include <algorithm>
#include <unordered_set>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

#include "platform/base/Time.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiQt.h"
#include "platform/ui/ActivationReturn.h"
#include "platform/ui/HandsetScreen.h"
#include "platform/ui/Ime.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ScrollBars.h"
#include "platform/ui/WindowInternal.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace ui_internal {
namespace {
// The handles that exist. A pointer is looked up here before it is dereferenced, so a handle kept
// after its window was destroyed can be turned away without reading freed memory.
std::unordered_set<HWND>& Live()
{
    static std::unordered_set<HWND> live;
    return live;
}
// The widget property that leads back from a QWidget to its handle. RegisterHandle sets it and
// DestroyHandle clears it.
constexpr const char* kHandleProperty = "melvarHwnd";
// Remembered by SetForegroundWindow for the times when Qt reports no active window of ours.
HWND g_foreground = nullptr;
HWND g_capture = nullptr;
}  // namespace

// Makes the application on first need, so windows, timers and drawing can be used without
// AfxWinMain. It does nothing when an application already exists.
void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    // With no platform chosen and no display to connect to, Qt could not start its usual platform
    // plugin. The variable has to be set before QApplication is constructed, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KeepInputMethodKeysInOrder();
    // QApplication keeps references to the count and the argument array, so they are static rather
    // than on the stack.
    static int argc = 1;
    static char name[] = "melvar-adept";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives for the process
}

// Looks at the given widget alone and not at its parents; callers that want the nearest window
// climb themselves. A widget without a handle, or whose handle is going away, gives null.
HWND HandleOfWidget(const QWidget* widget)
{
    for (; widget; widget = nullptr) {
        const QVariant v = widget->property(kHandleProperty);
        if (v.isValid()) {
            auto h = reinterpret_cast<HWND>(v.value<quintptr>());
            return IsLive(h) ? h : nullptr;
        }
    }
    return nullptr;
}

// The handle belongs to the registry from here on and is freed by DestroyHandle. The widget may be
// null, in which case there is no property to lead back to the handle.
HWND RegisterHandle(QWidget* widget)
{
    auto* h = new HWND__;
    h->widget = widget;
    if (widget)
        widget->setProperty(kHandleProperty, QVariant::fromValue(reinterpret_cast<quintptr>(h)));
    Live().insert(h);
    return h;
}

// The order of the tests matters: destroying may be read only after the registry has confirmed
// that the pointer still refers to a handle.
bool IsLive(HWND wnd) { return wnd && Live().count(wnd) && !wnd->destroying; }

// Calls the window's current procedure, which SetWindowLongPtrW may have replaced. A null or
// vanished handle gives 0, so a message sent to a window that an earlier handler destroyed does
// nothing.
LRESULT Dispatch(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!wnd || !Live().count(wnd) || !wnd->proc)
        return 0;
    return wnd->proc(wnd, message, wParam, lParam);
}

// Above zero, both DeliverInput and the message poster put messages into InputQueue instead of
// dispatching them, so the two kinds stay in order of arrival.
int& PumpDepth()
{
    static int depth = 0;
    return depth;
}
std::deque<MSG>& InputQueue()
{
    static std::deque<MSG> queue;
    return queue;
}
// Raised when WM_QUIT is delivered and lowered by CWinApp::Run once the main loop has ended.
bool& QuitPosted()
{
    static bool quit = false;
    return quit;
}
bool& MainLoopRunning()
{
    static bool running = false;
    return running;
}

namespace {
bool PreTranslate(MSG& msg)
{
    // The target first, then each parent up to its top-level window.
    for (QWidget* w = IsLive(msg.hwnd) ? msg.hwnd->widget.data() : nullptr; w; w = w->parentWidget()) {
        HWND h = HandleOfWidget(w);
        if (h && h->wnd && h->wnd->PreTranslateMessage(&msg))
            return true;
        // The top-level window has been asked by now. Stopping here keeps a dialog's messages from
        // reaching the window that its widget has as parent.
        if (w->isWindow())
            break;
    }
    return false;
}
}  // namespace

// DeliverInput raises this when PreTranslate takes a WM_KEYDOWN, and does not lower it itself.
bool& KeyDownTranslated()
{
    static bool translated = false;
    return translated;
}

// Takes an input message through queueing, pre-translation and dispatch. It returns true only when
// the message was dispatched, the window survived and its defaultReached flag was raised
// meanwhile; a queued or pre-translated message gives false.
bool DeliverInput(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg{wnd, message, wParam, lParam, GetTickCount(), {}};
    if (PumpDepth() > 0) {
        InputQueue().push_back(msg);
        return false;
    }
    if (PreTranslate(msg)) {
        if (message == WM_KEYDOWN)
            KeyDownTranslated() = true;
        return false;
    }
    // Deliveries can nest when a handler causes further input for the same window. The outer value
    // is put back afterwards so that the inner delivery does not falsify the outer answer.
    const bool outer = wnd->defaultReached;
    wnd->defaultReached = false;
    Dispatch(wnd, message, wParam, lParam);
    const bool reached = IsLive(wnd) && wnd->defaultReached;
    if (IsLive(wnd))
        wnd->defaultReached = outer;
    return reached;
}

// Adapts the picture to a new size and marks the whole area for erasing and painting. Before any
// picture exists only the size is recorded, so windows that are never drawn on cost no image
// memory.
void ResizeBacking(HWND wnd, int width, int height)
{
    // A size of zero would make a null QImage, which elsewhere means that nothing has been drawn
    // yet.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (wnd->backing.isNull()) {
        // Nothing was drawn yet: the picture is made when something is.
        if (wnd->pendingSize != QSize(width, height)) {
            wnd->pendingSize = QSize(width, height);
            wnd->invalid = QRegion(0, 0, width, height);
            wnd->erasePending = true;
        }
        return;
    }
    // An unchanged size must not clear the picture or ask for another paint.
    if (wnd->backing.width() == width && wnd->backing.height() == height)
        return;
    // The part common to both sizes is kept and the rest is white: going from 240x320 to 320x240
    // keeps the top left 240x240 pixels.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    if (!wnd->backing.isNull()) {
        for (int y = 0; y < std::min(height, wnd->backing.height()); ++y)
            std::copy_n(reinterpret_cast<const QRgb*>(wnd->backing.constScanLine(y)),
                        std::min(width, wnd->backing.width()), reinterpret_cast<QRgb*>(image.scanLine(y)));
    }
    wnd->backing = std::move(image);
    wnd->invalid = QRegion(0, 0, width, height);
    wnd->erasePending = true;
}

// May change state: a window that was never sized gets its pending size from the widget and
// becomes wholly invalid. PaintWindow relies on that for the first WM_PAINT.
QSize BackingSize(HWND wnd)
{
    if (!wnd->backing.isNull())
        return wnd->backing.size();
    if (wnd->pendingSize.isEmpty()) {
        // Never sized: the window's whole area is to be painted.
        ResizeBacking(wnd, wnd->widget ? wnd->widget->width() : 1, wnd->widget ? wnd->widget->height() : 1);
    }
    return wnd->pendingSize;
}

// Makes the picture on the first drawing, white and in the pending size. Once it exists,
// ResizeBacking replaces it instead of recording a size.
QImage& EnsureBacking(HWND wnd)
{
    if (wnd->backing.isNull()) {
        QImage image(BackingSize(wnd), QImage::Format_RGB32);
        image.fill(qRgb(255, 255, 255));
        wnd->backing = std::move(image);
    }
    return wnd->backing;
}

// Destroys a window from the outside in: WM_DESTROY first, then its children, timers and global
// references, WM_NCDESTROY, and at last the handle and the widget. A handle that is not live is
// ignored.
void DestroyHandle(HWND wnd)
{
    if (!IsLive(wnd))
        return;
    Dispatch(wnd, WM_DESTROY, 0, 0);
    // The WM_DESTROY handler may have destroyed the window itself, and then the handle is already
    // freed.
    if (!Live().count(wnd))
        return;
    // Children go before the parent's last message.
    if (wnd->widget) {
        // The handles are collected first, because destroying a child takes its widget out of the
        // very list being walked.
        std::vector<HWND> children;
        for (QObject* o : wnd->widget->children())
            if (auto* w = qobject_cast<QWidget*>(o))
                if (HWND c = HandleOfWidget(w))
                    children.push_back(c);
        for (HWND c : children)
            DestroyHandle(c);
    }
    for (auto& [id, timer] : wnd->timers) {
        timer->stop();
        // Deleted later, since this may be running inside the timeout of one of these timers.
        timer->deleteLater();
    }
    wnd->timers.clear();
    if (g_capture == wnd)
        g_capture = nullptr;
    if (g_foreground == wnd)
        g_foreground = nullptr;
    // The window object lets go of the handle here (and a frame or view deletes itself).
    Dispatch(wnd, WM_NCDESTROY, 0, 0);
    // Set only after WM_NCDESTROY, whose handler still needs a live handle, and before the widget
    // is touched, so that events caused by hiding or reparenting find no window.
    wnd->destroying = true;
    Live().erase(wnd);
    if (QWidget* w = wnd->widget) {
        w->setProperty(kHandleProperty, QVariant());
        w->hide();
        w->setParent(nullptr);
        // The destruction may have started in one of this widget's own event handlers, so the
        // widget has to survive until control is back in the event loop.
        w->deleteLater();
    }
    delete wnd;
}

}  // namespace ui_internal

using namespace ui_internal;

void EnsureUiApplication() { EnsureApplication(); }

namespace {
// The one poster of posted messages: a Qt event per message, dispatched (or queued for a modal
// pump) when the event loop reaches it.
class PostedMessageEvent : public QEvent {
public:
    // Registered once and shared by the sender and the receiver. Qt hands out the number at run
    // time, so it cannot be a constant.
    static QEvent::Type Kind()
    {
        static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
        return kind;
    }
    explicit PostedMessageEvent(const MSG& m) : QEvent(Kind()), msg(m) {}
    MSG msg;
};

class MessagePoster : public QObject {
public:
    bool event(QEvent* e) override
    {
        // The poster also gets Qt's own events, which go to the base class.
        if (e->type() != PostedMessageEvent::Kind())
            return QObject::event(e);
        MSG msg = static_cast<PostedMessageEvent*>(e)->msg;
        // A message without a window has no procedure to go to: only WM_QUIT has an effect, others
        // are dropped. Modal loops are ended first, so that control can return through them to the
        // main loop.
        if (msg.hwnd == nullptr) {
            if (msg.message == WM_QUIT) {
                QuitPosted() = true;
                EndAllModalLoops();
                // Qt's exit also stops every later loop until the main one starts again, so it
                // is only for the main loop.
                if (MainLoopRunning())
                    QCoreApplication::exit(static_cast<int>(msg.wParam));
            }
            return true;
        }
        // The window may have gone between posting and delivery; its message is then dropped.
        if (!IsLive(msg.hwnd))
            return true;
        if (PumpDepth() > 0)
            InputQueue().push_back(msg);
        else
            Dispatch(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        return true;
    }
};

MessagePoster& Poster()
{
    // The application has to exist before an event can be posted, so it is made here on the first
    // post if need be.
    EnsureApplication();
    static MessagePoster* poster = new MessagePoster;
    return *poster;
}

// Drawing before any window is made still makes the application widgets need.
const bool g_makerInstalled = [] {
    // Runs during static initialisation. The bool exists to give the call an initializer, and the
    // application itself is made later, when drawing first asks for it.
    SetGuiApplicationMaker(&EnsureApplication);
    return true;
}();

// Windows show their backing images through GetDC; a drawing made that way appears with the
// next paint of the window.
const bool g_providerInstalled = [] {
    SetWindowImageProvider([](HWND wnd) -> QImage* {
        if (!IsLive(wnd) || !wnd->widget)
            return nullptr;
        // Makes the picture if there is none yet, so a window can be drawn on before its first
        // WM_PAINT.
        QImage& backing = EnsureBacking(wnd);
        // Requested before the caller has drawn anything, which works because update only
        // schedules a paint; by the time the event loop performs it, the drawing is in the
        // picture.
        wnd->widget->update();
        return &backing;
    });
    return true;
}();

// The one caret of the program, owned by a single window. shown counts ShowCaret against HideCaret
// and the caret is painted while it is above 0: after two hides and one show it is -1, so the
// caret stays hidden.
struct CaretState {
    HWND owner = nullptr;
    int width = 0, height = 0;
    POINT pos;
    int shown = 0;
} g_caret;

// Kept at least one pixel wide and high, so a caret made with width 0 and height 16 appears as a
// 1x16 line.
QRect CaretRect() { return QRect(g_caret.pos.x, g_caret.pos.y, std::max(g_caret.width, 1), std::max(g_caret.height, 1)); }
}  // namespace

namespace {
// Copies the window's picture over the exposed region of the image the widget paints into, as
// drawing it with a painter would leave those pixels (the picture is opaque), when the image
// is a plain 32-bit one at the widget's own scale. A painter's drawing of the whole window,
// clipped by the region around its child controls, is cut into bands that wait for the
// thread pool, and copies the pixels one span at a time.
bool CopyPictureInto(const QImage& picture, QWidget* widget, const QRegion& exposed, QPaintDevice* target,
                     QPoint offset)
{
    // The cast below depends on this test, because only an image device is a QImage.
    if (!target || target->devType() != QInternal::Image)
        return false;
    auto* image = static_cast<QImage*>(target);
    // Pixels are copied raw, so both sides must be unscaled 32-bit images, and the offset must be
    // the widget's place in its window. Anything else returns false and PaintWindow uses a painter
    // instead.
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        image->devicePixelRatio() != 1.0 || picture.format() != QImage::Format_RGB32 ||
        offset != widget->mapTo(widget->window(), QPoint(0, 0)))
        return false;
    const QRect inPicture = picture.rect();
    // Brings the target's bounds into widget coordinates so all three rectangles can be
    // intersected. With an offset of (10, 20), widget pixel (3, 4) is image pixel (13, 24).
    const QRect inImage = image->rect().translated(-offset);
    for (const QRect& part : exposed) {
        const QRect r = part & inPicture & inImage;
        if (r.isEmpty())
            continue;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y)) + r.left();
            auto* to = reinterpret_cast<QRgb*>(image->scanLine(y + offset.y())) + r.left() + offset.x();
            // A picture's unused alpha bits are whatever its raster operations left there.
            for (int x = 0; x < r.width(); ++x)
                to[x] = from[x] | 0xFF000000u;
        }
    }
    return true;
}
}  // namespace

void ui_internal::PaintWindow(HWND wnd, QWidget* widget, const QRegion& exposed, QPaintDevice* target,
                              QPoint targetOffset)
{
    // Brings a window up to date and shows it: a pending WM_PAINT first draws into the picture,
    // then the exposed part of the picture is put on the widget, and finally the caret is drawn.
    if (!IsLive(wnd))
        return;
    // Called for its effect, not its result: a window that was never sized becomes invalid here
    // and so gets its WM_PAINT.
    BackingSize(wnd);
    if (!wnd->invalid.isEmpty())
        Dispatch(wnd, WM_PAINT, 0, 0);
    // The paint handler may have destroyed the window.
    if (!IsLive(wnd))
        return;
    const bool copied =
        !wnd->backing.isNull() && CopyPictureInto(wnd->backing, widget, exposed, target, targetOffset);
    const bool caret = g_caret.owner == wnd && g_caret.shown > 0;
    // With a visible caret the work goes on, since the XOR below needs a painter on top of the
    // copied pixels.
    if (copied && !caret)
        return;
    QPainter painter(widget);
    const QRect area = exposed.boundingRect();
    if (!copied && wnd->backing.isNull())
        painter.fillRect(area, Qt::white);  // nothing has drawn on the window: it is white
    else if (!copied)
        painter.drawImage(area, wnd->backing, area);
    if (caret) {
        // XOR with white inverts the pixels under the caret. It is done on the widget and not in
        // the picture, so hiding the caret takes no more than repainting that spot.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(CaretRect(), Qt::white);
    }
}

// ---- CWnd ---------------------------------------------------------------------------------

LRESULT AfxWndProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A window without an object, after Detach or while its object is being destroyed, gets
    // default handling.
    if (!wnd || !wnd->wnd)
        return DefWindowProcW(wnd, message, wParam, lParam);
    return wnd->wnd->WindowProc(message, wParam, lParam);
}

namespace {
// The CWnd objects that exist. WindowProc looks itself up here after a handler has run, to find
// out whether the object was deleted meanwhile.
std::unordered_set<const CWnd*>& LiveObjects()
{
    static std::unordered_set<const CWnd*> objects;
    return objects;
}
}  // namespace

CWnd::CWnd() { LiveObjects().insert(this); }

// Takes the window along if it still exists. Derived parts are already destroyed at this point, so
// the closing messages must go to default handling and not to this object's handlers, which is why
// the link is cut before DestroyHandle.
CWnd::~CWnd()
{
    LiveObjects().erase(this);
    if (m_hWnd && IsLive(m_hWnd)) {
        HWND h = m_hWnd;
        // The object is going: the window loses its object first, then goes too.
        h->wnd = nullptr;
        m_hWnd = nullptr;
        DestroyHandle(h);
    }
}

// Gives null for a window without an object; no temporary wrapper is made.
CWnd* CWnd::FromHandle(HWND wnd) { return IsLive(wnd) ? wnd->wnd : nullptr; }

QWidget* CWnd::GetWidget() const { return IsLive(m_hWnd) ? m_hWnd->widget.data() : nullptr; }

// Overrides may change any field of the structure before the widget is made, or return FALSE to
// call the creation off.
BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, CCreateContext* context)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, LPVOID param)
{
    EnsureApplication();
    // An object holds one window at a time; it has to be destroyed or detached before another can
    // be created.
    if (m_hWnd)
        return FALSE;
    // From PreCreateWindow on, the values come from this structure and not from the arguments, so
    // that an override's changes take effect.
    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hwndParent = parent ? parent->m_hWnd : nullptr;
    cs.hMenu = id;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = style;
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    if (!PreCreateWindow(cs))
        return FALSE;
    // Only a WS_CHILD window sits inside its parent's widget. Any other becomes a top-level widget
    // and keeps the parent merely as owner, which GetParent falls back to.
    QWidget* parentWidget = (cs.style & WS_CHILD) && parent ? parent->GetWidget() : nullptr;
    if (!parentWidget)
        WatchTopLevelWindows();
    bool control = false;
    QWidget* widget = MakeWidget(cs, parentWidget, &control);
    HWND h = RegisterHandle(widget);
    h->wnd = this;
    h->style = cs.style;
    h->exStyle = cs.dwExStyle;
    h->id = static_cast<UINT>(cs.hMenu);
    h->className = cs.lpszClass ? cs.lpszClass : u"";
    h->text = cs.lpszName ? cs.lpszName : u"";
    h->owner = cs.hwndParent;
    h->control = control;
    // Linked both ways before the geometry and WM_CREATE, so handlers that run from here on can
    // already use the window.
    m_hWnd = h;
    widget->setGeometry(cs.x, cs.y, std::max(cs.cx, 0), std::max(cs.cy, 0));
    if (!parentWidget)
        widget->setWindowTitle(QString::fromStdU16String(std::u16string(h->text)));
    if (cs.style & WS_DISABLED)
        widget->setEnabled(false);
    ResizeBacking(h, widget->width(), widget->height());
    // Lets WM_CREATE veto the window with -1. DestroyWindow may then delete this object through
    // PostNcDestroy, so nothing but the return follows.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // Tests the local handle because the object, and m_hWnd with it, may be gone after WM_CREATE.
    if (!IsLive(h))
        return FALSE;
    // Sent explicitly so that the window learns its first size after WM_CREATE, when its children
    // exist and can be laid out.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(widget->width()),
                                                   static_cast<WORD>(widget->height())));
    // A window made without WS_VISIBLE stays hidden, unless its own WM_CREATE showed it (as a
    // frame does after its start-up notice). Hiding that one again would unmap a window the
    // window manager has just mapped, and a show right after could then be lost.
    const bool shownByCreate = widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && !widget->isHidden();
    if (cs.style & WS_VISIBLE)
        widget->setVisible(true);
    else if (!shownByCreate)
        widget->setVisible(false);
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    if (!IsLive(m_hWnd))
        return FALSE;
    DestroyHandle(m_hWnd);
    return TRUE;
}

// Binds the object to an existing window. It refuses a dead handle and an object that already has
// a window.
BOOL CWnd::Attach(HWND wnd)
{
    if (!IsLive(wnd) || m_hWnd)
        return FALSE;
    m_hWnd = wnd;
    wnd->wnd = this;
    return TRUE;
}

// Releases the window without destroying it; the caller gets the handle, and its messages now take
// the default path.
HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (IsLive(h))
        h->wnd = nullptr;
    m_hWnd = nullptr;
    return h;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg{m_hWnd, message, wParam, lParam, 0, {}};
    // Sends can nest, so the previous message is kept and put back afterwards. Otherwise Default
    // in the outer handler would work on the inner message.
    const MSG* outer = m_pCurrentMsg;
    m_pCurrentMsg = &msg;
    LRESULT result = 0;
    // A handler may destroy the window and with it the object (frames and views delete
    // themselves): nothing of the object is touched once it is gone.
    const BOOL handled = OnWndMsg(message, wParam, lParam, &result);
    if (!LiveObjects().count(this))
        return result;
    if (!handled)
        result = DefWindowProc(message, wParam, lParam);
    // Default handling can delete the object as well, for example when it answers WM_CLOSE by
    // destroying the window, so the test is repeated before the member is written.
    if (LiveObjects().count(this))
        m_pCurrentMsg = outer;
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// Repeats the message being handled with its original parameters. Altering the arguments of a
// handler before calling the base class therefore changes nothing. Outside a message it returns 0.
LRESULT CWnd::Default()
{
    if (!m_pCurrentMsg)
        return 0;
    return DefWindowProc(m_pCurrentMsg->message, m_pCurrentMsg->wParam, m_pCurrentMsg->lParam);
}

namespace {
// The words are sign-extended: a low word of 0xFFFF becomes -1, as happens when a captured mouse
// moves left of the window.
CPoint PointOf(LPARAM lp) { return CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); }
}  // namespace

// Offers a message to the command and notification routes, then to the message map, then to the
// virtual handlers. FALSE tells WindowProc to apply default handling.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        if (!OnNotify(wParam, lParam, &result))
            return FALSE;
        *pResult = result;
        return TRUE;
    }
    // A map entry is used in place of the virtual handler for the same message, so only one of the
    // two is called.
    if (const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0)) {
        AfxCall call{0, wParam, lParam, nullptr, &result};
        entry->pfn(this, call);
        *pResult = result;
        return TRUE;
    }
    switch (message) {
    case WM_CREATE: result = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); break;
    case WM_DESTROY: OnDestroy(); break;
    case WM_NCDESTROY: OnNcDestroy(); break;
    case WM_CLOSE: OnClose(); break;
    case WM_PAINT: OnPaint(); break;
    case WM_ERASEBKGND: {
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        result = OnEraseBkgnd(dc);
        break;
    }
    case WM_SIZE: OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); break;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); break;
    case WM_CHAR:
        OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_KEYUP: OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), PointOf(lParam)); break;
    case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wParam), PointOf(lParam)); break;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), PointOf(lParam)); break;
    case WM_RBUTTONDOWN: OnRButtonDown(static_cast<UINT>(wParam), PointOf(lParam)); break;
    case WM_RBUTTONUP: OnRButtonUp(static_cast<UINT>(wParam), PointOf(lParam)); break;
    case WM_MBUTTONDOWN: OnMButtonDown(static_cast<UINT>(wParam), PointOf(lParam)); break;
    case WM_MBUTTONUP: OnMButtonUp(static_cast<UINT>(wParam), PointOf(lParam)); break;
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), PointOf(lParam)); break;
    case WM_MOUSEWHEEL:
        result = OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), PointOf(lParam));
        break;
    case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); break;
    case WM_COPYDATA:
        result = OnCopyData(FromHandle(reinterpret_cast<HWND>(wParam)),
                            reinterpret_cast<COPYDATASTRUCT*>(lParam));
        break;
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), PointOf(lParam)); break;
    // HIWORD keeps 16 bits of the position, so 70000 would arrive as 4464; GetScrollInfo with
    // SIF_TRACKPOS reads the full number. The null pointer means that no scroll bar control is
    // involved.
    case WM_HSCROLL: OnHScroll(LOWORD(wParam), HIWORD(wParam), nullptr); break;
    case WM_VSCROLL: OnVScroll(LOWORD(wParam), HIWORD(wParam), nullptr); break;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); break;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam), HIWORD(lParam));
        break;
    default: return FALSE;
    }
    *pResult = result;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // An accelerator with wParam 0x0001E141 and lParam 0 gives id 57665 and CN_COMMAND, although
    // its high word is 1. With a control in lParam, the high word is its notification code.
    const UINT id = LOWORD(wParam);
    // Menus (high word 0) and accelerators (1) send no control: both are commands.
    const int code = lParam == 0 ? CN_COMMAND : HIWORD(wParam);
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header)
        return FALSE;
    // Matched by both the notification code and the id of the sending control, so the same code
    // can have a handler for each control. Without a match the notification counts as unhandled.
    const AFX_MSGMAP_ENTRY* entry =
        FindMessageEntry(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom));
    if (!entry)
        return FALSE;
    AfxCall call{static_cast<UINT>(header->idFrom), 0, lParam, nullptr, pResult};
    entry->pfn(this, call);
    return TRUE;
}

// Searches this object's own message map only; classes that pass commands on to other objects
// override it.
BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep)
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    // Copied before anything is sent, because a handler may create or destroy children.
    std::vector<HWND> children;
    for (QObject* o : w->children())
        if (auto* c = qobject_cast<QWidget*>(o))
            if (HWND h = HandleOfWidget(c))
                children.push_back(h);
    for (HWND h : children) {
        ::SendMessage(h, message, wParam, lParam);
        // The child may have vanished while handling the message. Going deeper needs an object, so
        // the children of a window without one are not reached.
        if (deep && IsLive(h) && h->wnd)
            h->wnd->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

// The base handlers from here on hand the message to Default. An override that wants the standard
// behaviour calls its base version, and one that leaves the call out suppresses it.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy()
{
    // Default handling comes first, while the handle is still attached. Then the link is cut on
    // both sides.
    Default();
    HWND h = m_hWnd;
    if (IsLive(h) || (h && h->destroying))
        h->wnd = nullptr;
    m_hWnd = nullptr;
    // Must stay last: frames and views delete themselves in it, and no member may be touched
    // afterwards.
    PostNcDestroy();
}
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }

void CWnd::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }

// Removes an area from the invalid region, or all of it for null. While anything stays invalid,
// PaintWindow sends WM_PAINT again on the next paint.
void CWnd::ValidateRect(LPCRECT rect)
{
    if (!IsLive(m_hWnd))
        return;
    if (rect)
        m_hWnd->invalid -= QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    else
        m_hWnd->invalid = QRegion();
}

void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

BOOL CWnd::GetUpdateRect(LPRECT rect, BOOL)
{
    if (!IsLive(m_hWnd))
        return FALSE;
    const QRect r = m_hWnd->invalid.boundingRect();
    // The right edge is left plus width because QRect::right is the last column inside: left 10
    // and width 5 give 15 here, where right() gives 14.
    if (rect)
        *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return !r.isEmpty();
}

// Makes a new wrapper on each call, which the caller gives back through ReleaseDC. The drawing
// goes into the window's picture and shows with its next paint.
CDC* CWnd::GetDC()
{
    HDC dc = ::GetDC(m_hWnd);
    if (!dc)
        return nullptr;
    auto* wrapper = new CDC;
    wrapper->Attach(dc);
    return wrapper;
}

int CWnd::ReleaseDC(CDC* dc)
{
    if (!dc)
        return 0;
    delete dc;  // deletes the DC it holds
    return 1;
}

void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

// Applies position, size and visibility as the flags allow. The window argument is ignored, so the
// stacking order stays as it is.
BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags)
{
    QWidget* w = GetWidget();
    if (!w)
        return FALSE;
    if (!(flags & SWP_NOMOVE))
        w->move(x, y);
    if (!(flags & SWP_NOSIZE))
        w->resize(std::max(cx, 0), std::max(cy, 0));
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
// Treats the rectangle as two points, left/top and right/bottom, which depends on RECT having the
// layout of two consecutive POINTs.
void CWnd::ClientToScreen(LPRECT rect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(rect));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(rect) + 1);
}
void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
void CWnd::ScreenToClient(LPRECT rect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(rect));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(rect) + 1);
}

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
void CWnd::SetWindowText(LPCTSTR text) { ::SetWindowTextW(m_hWnd, text); }

void CWnd::GetWindowText(CString& text) const
{
    const int length = GetWindowTextLength();
    // One character more than the text, for the terminator that GetWindowTextW writes; the resize
    // below takes it off again.
    std::u16string buffer(static_cast<size_t>(length) + 1, u'\0');
    ::GetWindowTextW(m_hWnd, buffer.data(), length + 1);
    buffer.resize(static_cast<size_t>(length));
    text = CString(buffer);
}

int CWnd::GetWindowTextLength() const
{
    return static_cast<int>(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0));
}

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

// Returns the window itself when it is already top-level, and null when its top-level widget has
// no handle or no object.
CWnd* CWnd::GetTopLevelParent() const
{
    QWidget* w = GetWidget();
    return w ? FromHandle(HandleOfWidget(w->window())) : nullptr;
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return IsLive(m_hWnd) ? static_cast<int>(m_hWnd->id) : 0; }
void CWnd::SetDlgCtrlID(int id)
{
    if (IsLive(m_hWnd))
        m_hWnd->id = static_cast<UINT>(id);
}
DWORD CWnd::GetStyle() const { return IsLive(m_hWnd) ? m_hWnd->style : 0; }

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT)
{
    if (!IsLive(m_hWnd))
        return FALSE;
    const DWORD old = m_hWnd->style;
    // Bits are removed before others are added, so one named in both ends up set. Only the
    // recorded style changes; the widget is left alone.
    m_hWnd->style = (old & ~remove) | add;
    return old != m_hWnd->style;
}

void CWnd::SetFont(CFont*, BOOL) {}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void (*timerProc)(HWND, UINT, UINT_PTR, DWORD))
{
    return ::SetTimer(m_hWnd, id, elapse, timerProc);
}
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

namespace {
// std::clamp needs ordered bounds, so ScrollMaxPos must not give less than nMin.
void ClampScroll(SCROLLINFO& s)
{
    const int maxPos = ui_internal::ScrollMaxPos(s);
    s.nPos = std::clamp(s.nPos, s.nMin, maxPos);
    s.nTrackPos = std::clamp(s.nTrackPos, s.nMin, maxPos);
}
}  // namespace

// Merges the fields named by the mask into the stored state and returns the resulting position.
// That is also 0 for a dead window, a null structure or an unknown bar.
BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL)
{
    if (!IsLive(m_hWnd) || !info || bar < SB_HORZ || bar > SB_VERT)
        return FALSE;
    SCROLLINFO& s = m_hWnd->scroll[bar];
    if (info->fMask & SIF_RANGE) {
        s.nMin = info->nMin;
        s.nMax = info->nMax;
    }
    if (info->fMask & SIF_PAGE)
        s.nPage = info->nPage;
    if (info->fMask & SIF_POS)
        s.nPos = info->nPos;
    // Clamped after all fields are in, so a range and a position set together are judged by the
    // new range. Shrinking the range alone can move the position too.
    ClampScroll(s);
    const int pos = s.nPos;
    ui_internal::ScrollInfoChanged(m_hWnd, bar, info->fMask);
    return pos;
}

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) const
{
    if (!IsLive(m_hWnd) || !info || bar < SB_HORZ || bar > SB_VERT)
        return FALSE;
    const SCROLLINFO& s = m_hWnd->scroll[bar];
    // A non-zero mask in the structure wins over the argument. Fields not asked for keep the
    // caller's values.
    const UINT want = info->fMask ? info->fMask : mask;
    if (want & SIF_RANGE) {
        info->nMin = s.nMin;
        info->nMax = s.nMax;
    }
    if (want & SIF_PAGE)
        info->nPage = s.nPage;
    if (want & SIF_POS)
        info->nPos = s.nPos;
    if (want & SIF_TRACKPOS)
        info->nTrackPos = s.nTrackPos;
    return TRUE;
}

int CWnd::SetScrollPos(int bar, int pos, BOOL redraw)
{
    const int old = GetScrollPos(bar);
    SCROLLINFO s;
    s.fMask = SIF_POS;
    s.nPos = pos;
    SetScrollInfo(bar, &s, redraw);
    // Brings the tracking position along, which SetScrollInfo by itself only clamps.
    if (IsLive(m_hWnd) && bar >= SB_HORZ && bar <= SB_VERT)
        m_hWnd->scroll[bar].nTrackPos = m_hWnd->scroll[bar].nPos;
    return old;
}

int CWnd::GetScrollPos(int bar) const
{
    SCROLLINFO s;
    s.fMask = SIF_POS;
    return GetScrollInfo(bar, &s) ? s.nPos : 0;
}

void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw)
{
    SCROLLINFO s;
    s.fMask = SIF_RANGE;
    s.nMin = minPos;
    s.nMax = maxPos;
    SetScrollInfo(bar, &s, redraw);
}

void CWnd::GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const
{
    SCROLLINFO s;
    s.fMask = SIF_RANGE;
    GetScrollInfo(bar, &s);
    // Either pointer may be null when the caller wants just one end of the range.
    if (minPos)
        *minPos = s.nMin;
    if (maxPos)
        *maxPos = s.nMax;
}

void CWnd::ShowScrollBar(int bar, BOOL show) { ui_internal::ShowStandardScrollBar(m_hWnd, bar, show != FALSE); }

void CWnd::CreateSolidCaret(int width, int height)
{
    // There is one caret, so making a new one takes it from its former owner, whose window must
    // repaint the spot to lose it.
    if (g_caret.owner && IsLive(g_caret.owner) && g_caret.owner->widget)
        g_caret.owner->widget->update(CaretRect());
    // Starts at the origin with a count of 0 and thus hidden until ShowCaret.
    g_caret = CaretState{m_hWnd, width, height, {}, 0};
}

void CWnd::ShowCaret()
{
    if (g_caret.owner != m_hWnd)
        return;
    ++g_caret.shown;
    if (QWidget* w = GetWidget())
        w->update(CaretRect());
}

void CWnd::HideCaret()
{
    if (g_caret.owner != m_hWnd)
        return;
    --g_caret.shown;
    if (QWidget* w = GetWidget())
        w->update(CaretRect());
}

// Moves the caret in the window that owns it, whichever window makes the call. The old and the new
// place are both repainted, since one has to lose the caret and the other to gain it.
void CWnd::SetCaretPos(POINT point)
{
    QWidget* w = IsLive(g_caret.owner) ? g_caret.owner->widget.data() : nullptr;
    if (w)
        w->update(CaretRect());
    g_caret.pos = point;
    if (w)
        w->update(CaretRect());
}

// ---- calls on handles ---------------------------------------------------------------------

LRESULT SendMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Dispatch(wnd, message, wParam, lParam);
}

BOOL PostMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is let through, because that is how WM_QUIT travels. A dead one is refused.
    if (wnd && !IsLive(wnd))
        return FALSE;
    // Qt takes ownership of the event and deletes it after delivery. TRUE therefore means queued
    // and not yet handled.
    QCoreApplication::postEvent(&Poster(), new PostedMessageEvent(MSG{wnd, message, wParam, lParam, GetTickCount(), {}}));
    return TRUE;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(wnd, message, wParam, lParam) : 0;
}

LONG_PTR SetWindowLongPtrW(HWND wnd, int index, LONG_PTR value)
{
    if (!IsLive(wnd))
        return 0;
    LONG_PTR old = 0;
    switch (index) {
    case GWL_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(wnd->proc);
        // Returns the former procedure above, so that a replacement can pass messages on through
        // CallWindowProcW. Setting 0 restores AfxWndProc.
        wnd->proc = value ? reinterpret_cast<WNDPROC>(value) : &AfxWndProc;
        break;
    case GWL_STYLE:
        old = static_cast<LONG_PTR>(wnd->style);
        wnd->style = static_cast<DWORD>(value);
        break;
    case GWL_ID:
        old = static_cast<LONG_PTR>(wnd->id);
        wnd->id = static_cast<UINT>(value);
        break;
    default: break;
    }
    return old;
}

LONG_PTR GetWindowLongPtrW(HWND wnd, int index)
{
    if (!IsLive(wnd))
        return 0;
    switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(wnd->proc);
    case GWL_STYLE: return static_cast<LONG_PTR>(wnd->style);
    case GWL_ID: return static_cast<LONG_PTR>(wnd->id);
    default: return 0;
    }
}

BOOL IsWindow(HWND wnd) { return IsLive(wnd); }

BOOL IsWindowEnabled(HWND wnd)
{
    // Asks whether this window was disabled itself. Qt's isEnabled would also be false for a child
    // of a disabled parent, which here still counts as enabled.
    return IsLive(wnd) && wnd->widget && !wnd->widget->testAttribute(Qt::WA_ForceDisabled);
}

BOOL EnableWindow(HWND wnd, BOOL enable)
{
    if (!IsLive(wnd) || !wnd->widget)
        return FALSE;
    const BOOL wasDisabled = !IsWindowEnabled(wnd);
    // Nothing changes, so no WM_ENABLE is sent. The result tells whether the window was disabled
    // before the call, not whether the call worked.
    if (wasDisabled == !enable)
        return wasDisabled;
    wnd->widget->setEnabled(enable != FALSE);
    SendMessage(wnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

BOOL IsWindowVisible(HWND wnd) { return IsLive(wnd) && wnd->widget && wnd->widget->isVisible(); }

BOOL ShowWindow(HWND wnd, int command)
{
    if (!IsLive(wnd) || !wnd->widget)
        return FALSE;
    const BOOL wasVisible = wnd->widget->isVisible();
    const bool show = command != SW_HIDE;
    // Two tests, because a child under a hidden parent is not visible and yet not hidden itself.
    // Hiding such a child passes the first test as unchanged, but the second makes it take effect,
    // so it does not appear with its parent.
    if (show != (wasVisible != FALSE) || show != !wnd->widget->isHidden()) {
        SendMessage(wnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
        if (!IsLive(wnd))
            return wasVisible;
        wnd->widget->setVisible(show);
        if (show) {
            // A window that appears is painted afresh as a whole.
            wnd->invalid = QRegion(wnd->widget->rect());
            wnd->erasePending = true;
        }
    }
    return wasVisible;
}

// Paints at once instead of waiting for the event loop. A window that is not visible keeps its
// invalid region for later.
BOOL UpdateWindow(HWND wnd)
{
    if (!IsLive(wnd) || !wnd->widget)
        return FALSE;
    // Painted now into the window's picture; the screen shows it with the next paint.
    if (!wnd->invalid.isEmpty() && wnd->widget->isVisible()) {
        Dispatch(wnd, WM_PAINT, 0, 0);
        if (IsLive(wnd) && wnd->widget)
            wnd->widget->update();
    }
    return TRUE;
}

BOOL InvalidateRect(HWND wnd, LPCRECT rect, BOOL erase)
{
    if (!IsLive(wnd) || !wnd->widget)
        return FALSE;
    const QRect area = rect ? QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top)
                            : wnd->widget->rect();
    // Clipped to the widget: in a 100x50 window, the rectangle 80, 40, 120, 60 adds only the part
    // up to 100, 50.
    wnd->invalid += area & wnd->widget->rect();
    // An erase request is only ever added here; a later call without erase does not withdraw it.
    if (erase)
        wnd->erasePending = true;
    wnd->widget->update(area);
    return TRUE;
}

BOOL GetClientRect(HWND wnd, LPRECT rect)
{
    if (!rect)
        return FALSE;
    *rect = RECT{};
    // The desktop handle is not in the registry, so it has to be recognised before the live test.
    // Its area is the handset screen's.
    if (wnd && wnd == GetDesktopWindow()) {
        *rect = RECT{0, 0, GetHandsetScreen().width, GetHandsetScreen().height};
        return TRUE;
    }
    if (!IsLive(wnd) || !wnd->widget)
        return FALSE;
    const QSize client = ui_internal::ClientSize(wnd);
    *rect = RECT{0, 0, client.width(), client.height()};
    return TRUE;
}

BOOL GetWindowRect(HWND wnd, LPRECT rect)
{
    if (!rect)
        return FALSE;
    if (wnd && wnd == GetDesktopWindow())
        return GetClientRect(wnd, rect);
    *rect = RECT{};
    if (!IsLive(wnd) || !wnd->widget)
        return FALSE;
    // In screen coordinates, with right and bottom just outside the window.
    const QPoint topLeft = wnd->widget->mapToGlobal(QPoint(0, 0));
    *rect = RECT{topLeft.x(), topLeft.y(), topLeft.x() + wnd->widget->width(),
                 topLeft.y() + wnd->widget->height()};
    return TRUE;
}

BOOL MoveWindow(HWND wnd, int x, int y, int width, int height, BOOL repaint)
{
    if (!IsLive(wnd) || !wnd->widget)
        return FALSE;
    wnd->widget->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    if (repaint)
        InvalidateRect(wnd, nullptr, TRUE);
    return TRUE;
}

BOOL SetForegroundWindow(HWND wnd)
{
    if (!IsLive(wnd) || !wnd->widget)
        return FALSE;
    QWidget* top = wnd->widget->window();
    top->raise();
    top->activateWindow();
    // Activation is up to the window system and may come late or not at all, so the wish is
    // remembered for GetForegroundWindow.
    g_foreground = HandleOfWidget(top);
    return TRUE;
}

HWND GetForegroundWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        if (HWND h = HandleOfWidget(active))
            return h;
    return IsLive(g_foreground) ? g_foreground : nullptr;
}

HWND GetActiveWindow() { return GetForegroundWindow(); }

HWND SetFocus(HWND wnd)
{
    HWND old = GetFocus();
    if (IsLive(wnd) && wnd->widget) {
        // A widget that takes no focus by policy is given one that does, so that an explicit
        // request works and clicks and tabs can reach it later.
        if (wnd->widget->focusPolicy() == Qt::NoFocus)
            wnd->widget->setFocusPolicy(Qt::StrongFocus);
        wnd->widget->setFocus(Qt::OtherFocusReason);
    }
    return old;
}

HWND GetFocus() { return HandleOfWidget(QApplication::focusWidget()); }

HWND GetParent(HWND wnd)
{
    if (!IsLive(wnd) || !wnd->widget)
        return nullptr;
    if (QWidget* p = wnd->widget->parentWidget())
        return HandleOfWidget(p);
    // A top-level window has no parent widget, so its owner is reported, provided that it still
    // exists.
    return IsLive(wnd->owner) ? wnd->owner : nullptr;
}

// Searches the direct children only and returns the first with the id, or null.
HWND GetDlgItem(HWND dialog, int id)
{
    if (!IsLive(dialog) || !dialog->widget)
        return nullptr;
    for (QObject* o : dialog->widget->children())
        if (auto* w = qobject_cast<QWidget*>(o))
            if (HWND h = HandleOfWidget(w); h && static_cast<int>(h->id) == id)
                return h;
    return nullptr;
}

// Sends the mouse to this window until ReleaseCapture and returns the previous holder if it still
// exists. A dead handle leaves the capture where it was.
HWND SetCapture(HWND wnd)
{
    HWND old = g_capture;
    if (IsLive(wnd) && wnd->widget) {
        g_capture = wnd;
        wnd->widget->grabMouse();
    }
    return IsLive(old) ? old : nullptr;
}

BOOL ReleaseCapture()
{
    if (IsLive(g_capture) && g_capture->widget)
        g_capture->widget->releaseMouse();
    g_capture = nullptr;
    return TRUE;
}

HWND GetCapture() { return IsLive(g_capture) ? g_capture : nullptr; }

BOOL DestroyWindow(HWND wnd)
{
    if (!IsLive(wnd))
        return FALSE;
    DestroyHandle(wnd);
    return TRUE;
}

BOOL SetWindowTextW(HWND wnd, LPCTSTR text)
{
    if (!IsLive(wnd))
        return FALSE;
    // Goes through the window procedure, so an object or a replaced procedure can react to the new
    // text. Null is sent as empty text.
    return static_cast<BOOL>(SendMessage(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")));
}

int GetWindowTextW(HWND wnd, LPTSTR buffer, int size)
{
    if (!IsLive(wnd) || !buffer || size <= 0)
        return 0;
    return static_cast<int>(SendMessage(wnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

BOOL ClientToScreen(HWND wnd, LPPOINT point)
{
    if (!IsLive(wnd) || !wnd->widget || !point)
        return FALSE;
    const QPoint p = wnd->widget->mapToGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL ScreenToClient(HWND wnd, LPPOINT point)
{
    if (!IsLive(wnd) || !wnd->widget || !point)
        return FALSE;
    const QPoint p = wnd->widget->mapFromGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

HWND WindowFromPoint(POINT screenPoint)
{
    // Climbs past widgets that have no handle of their own to the nearest one that does.
    for (QWidget* w = QApplication::widgetAt(QPoint(screenPoint.x, screenPoint.y)); w; w = w->parentWidget())
        if (HWND h = HandleOfWidget(w))
            return h;
    return nullptr;
}

HWND FindWindowW(LPCTSTR className, LPCTSTR windowName)
{
    // Compares top-level windows for exact equality, and a null argument matches anything. The
    // registry is unordered, so which of several matches is returned is not defined.
    for (HWND h : Live()) {
        if (h->destroying || !h->widget || h->widget->parentWidget())
            continue;
        if (className && h->className != className)
            continue;
        if (windowName && h->text != windowName)
            continue;
        return h;
    }
    return nullptr;
}

// A mere token that is never registered: IsLive is false for it and messages to it do nothing. The
// two rectangle functions treat it specially.
HWND GetDesktopWindow()
{
    static HWND__ desktop;
    return &desktop;
}

UINT_PTR SetTimer(HWND wnd, UINT_PTR id, UINT elapse, void (*timerProc)(HWND, UINT, UINT_PTR, DWORD))
{
    if (!IsLive(wnd))
        return 0;
    EnsureApplication();
    // Setting a timer again under the same id replaces it instead of adding a second one.
    KillTimer(wnd, id);
    // Repeats until killed. It has no parent, so KillTimer or DestroyHandle has to dispose of it.
    auto* timer = new QTimer;
    // Capped because the interval is a signed int: 0xFFFFFFFF would otherwise turn into -1.
    timer->setInterval(static_cast<int>(std::min<UINT>(elapse, 0x7FFFFFFF)));
    QObject::connect(timer, &QTimer::timeout, timer, [wnd, id, timerProc] {
        if (!IsLive(wnd))
            return;
        if (timerProc)
            timerProc(wnd, WM_TIMER, id, GetTickCount());
        else
            Dispatch(wnd, WM_TIMER, id, 0);
    });
    wnd->timers[id] = timer;
    timer->start();
    return id ? id : 1;
}

// Returns FALSE when the window has no timer with this id, so killing one twice has no further
// effect.
BOOL KillTimer(HWND wnd, UINT_PTR id)
{
    if (!IsLive(wnd))
        return FALSE;
    auto it = wnd->timers.find(id);
    if (it == wnd->timers.end())
        return FALSE;
    // The timer may be the one whose timeout is running now: it goes when the loop is back.
    it->second->stop();
    it->second->deleteLater();
    wnd->timers.erase(it);
    return TRUE;
}
