/*
 * Gives a window standard scroll bars made of QScrollBar widgets that lie inside the window's own
 * widget. The stored SCROLLINFO decides: a user action on a bar is sent as WM_HSCROLL or
 * WM_VSCROLL, the window is expected to set its position, and ShowState copies the stored state to
 * the bar. A change of range or page goes through ScrollInfoChanged, which shows or hides the bar;
 * when that changes, the bars are laid out and WM_SIZE is sent. A handler can destroy the window,
 * so IsLive is asked again before its state is used after a message.
 */
#include "platform/ui/ScrollBars.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QStyle>

#include "platform/ui/WindowInternal.h"

namespace ui_internal {

namespace {

QScrollBar* BarOf(HWND wnd, int bar) { return qobject_cast<QScrollBar*>(wnd->scrollBar[bar].data()); }

int Extent(const QWidget* widget) { return widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget); }

// The message carries only 16 bits of the position: 70000 arrives as 4464. The full thumb position
// is in nTrackPos, which MakeBar sets before it sends SB_THUMBTRACK.
void SendScroll(HWND wnd, int bar, UINT code, int pos)
{
    if (IsLive(wnd))
        Dispatch(wnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
}

// The Qt bar shows the stored state; while its thumb is dragged the thumb follows the pointer.
void ShowState(HWND wnd, int bar)
{
    QScrollBar* q = BarOf(wnd, bar);
    if (!q)
        return;
    const SCROLLINFO& s = wnd->scroll[bar];
    // The values come from the window's own state, so the bar must not signal them as changes.
    const QSignalBlocker block(q);
    q->setRange(s.nMin, ScrollMaxPos(s));
    q->setPageStep(std::max(static_cast<int>(s.nPage), 1));
    q->setSingleStep(std::max(static_cast<int>(s.nPage) / 10, 1));
    if (!q->isSliderDown())
        q->setValue(s.nPos);
}

// The bar's own moves become the window's scroll messages; the window sets the position.
class BarFilter : public QObject {
public:
    BarFilter(HWND wnd, int bar, QObject* parent) : QObject(parent), m_wnd(wnd), m_bar(bar) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* q = qobject_cast<QScrollBar*>(watched);
        if (!q || !IsLive(m_wnd))
            return false;
        if (e->type() == QEvent::Wheel) {
            // The wheel scrolls the window as it does over the page.
            if (QWidget* w = m_wnd->widget)
                QCoreApplication::sendEvent(w, e);
            return true;
        }
        // A released arrow or page click ends the scroll; a released thumb ends through
        // sliderReleased.
        if (e->type() == QEvent::MouseButtonRelease && !q->isSliderDown())
            SendScroll(m_wnd, m_bar, SB_ENDSCROLL, 0);
        return false;
    }

private:
    HWND m_wnd;
    int m_bar;
};

UINT CodeOf(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    // One past the last code stands for an action without a message; MakeBar sends only codes up
    // to SB_ENDSCROLL.
    default: return SB_ENDSCROLL + 1;
    }
}

QScrollBar* MakeBar(HWND wnd, int bar)
{
    auto* q = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, wnd->widget);
    q->setFocusPolicy(Qt::NoFocus);
    q->installEventFilter(new BarFilter(wnd, bar, q));
    QObject::connect(q, &QAbstractSlider::actionTriggered, q, [wnd, bar, q](int action) {
        if (!IsLive(wnd))
            return;
        if (action == QAbstractSlider::SliderMove) {
            // A slider move without a held thumb is no drag and sends nothing.
            if (!q->isSliderDown())
                return;
            wnd->scroll[bar].nTrackPos = q->sliderPosition();
            SendScroll(wnd, bar, SB_THUMBTRACK, q->sliderPosition());
            return;
        }
        const UINT code = CodeOf(action);
        if (code <= SB_ENDSCROLL)
            SendScroll(wnd, bar, code, 0);
        // Qt moves the thumb once this returns: keep it where the window put it.
        if (IsLive(wnd))
            q->setSliderPosition(wnd->scroll[bar].nPos);
    });
    QObject::connect(q, &QAbstractSlider::sliderReleased, q, [wnd, bar, q] {
        if (!IsLive(wnd))
            return;
        // ShowState left the thumb alone while it was held, so it is set to the window's position
        // only after both messages are handled.
        SendScroll(wnd, bar, SB_THUMBPOSITION, wnd->scroll[bar].nTrackPos);
        SendScroll(wnd, bar, SB_ENDSCROLL, 0);
        if (!IsLive(wnd))
            return;
        wnd->scroll[bar].nTrackPos = wnd->scroll[bar].nPos;
        ShowState(wnd, bar);
    });
    wnd->scrollBar[bar] = q;
    ShowState(wnd, bar);
    return q;
}

}  // namespace

int ScrollMaxPos(const SCROLLINFO& s)
{
    // The last position that still fills the page: range 0 to 99 with a page of 10 gives 90, with
    // a page of 0 it gives 99. A page larger than the range gives nMin.
    return std::max(s.nMin, s.nMax - std::max(static_cast<int>(s.nPage) - 1, 0));
}

// Worked out from scrollShown and not from the bars, so it is right before they are laid out. A
// window smaller than a bar gives 0, not a negative size.
QSize ClientSize(HWND wnd)
{
    if (!IsLive(wnd) || !wnd->widget)
        return {};
    const QWidget* w = wnd->widget;
    int width = w->width(), height = w->height();
    if (wnd->scrollShown[SB_VERT])
        width -= Extent(w);
    if (wnd->scrollShown[SB_HORZ])
        height -= Extent(w);
    return QSize(std::max(width, 0), std::max(height, 0));
}

void LayoutScrollBars(HWND wnd)
{
    if (!IsLive(wnd) || !wnd->widget)
        return;
    QWidget* w = wnd->widget;
    const QSize client = ClientSize(wnd);
    if (QScrollBar* v = BarOf(wnd, SB_VERT)) {
        v->setGeometry(client.width(), 0, w->width() - client.width(), client.height());
        v->setVisible(wnd->scrollShown[SB_VERT]);
    }
    if (QScrollBar* h = BarOf(wnd, SB_HORZ)) {
        h->setGeometry(0, client.height(), client.width(), w->height() - client.height());
        h->setVisible(wnd->scrollShown[SB_HORZ]);
    }
    const bool corner = wnd->scrollShown[SB_VERT] && wnd->scrollShown[SB_HORZ];
    // The square where the bars meet is made the first time both show; later it is only hidden or
    // shown again.
    if (corner && !wnd->scrollCorner) {
        wnd->scrollCorner = new QWidget(w);
        wnd->scrollCorner->setAutoFillBackground(true);
    }
    if (QWidget* c = wnd->scrollCorner) {
        c->setGeometry(client.width(), client.height(), w->width() - client.width(), w->height() - client.height());
        c->setVisible(corner);
    }
}

void ShowStandardScrollBar(HWND wnd, int bar, bool show)
{
    if (!IsLive(wnd) || !wnd->widget)
        return;
    if (bar == SB_BOTH) {
        ShowStandardScrollBar(wnd, SB_HORZ, show);
        ShowStandardScrollBar(wnd, SB_VERT, show);
        return;
    }
    if (bar != SB_HORZ && bar != SB_VERT)
        return;
    wnd->style = show ? wnd->style | (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)
                      : wnd->style & ~(bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL);
    // The style bit is set even when nothing else changes. Returning here also stops a loop: a
    // WM_SIZE handler that sets the same scroll range again causes no second WM_SIZE.
    if (wnd->scrollShown[bar] == show)
        return;
    if (show && !BarOf(wnd, bar))
        MakeBar(wnd, bar);
    // Set before the layout, because ClientSize reads it.
    wnd->scrollShown[bar] = show;
    LayoutScrollBars(wnd);
    const QSize client = ClientSize(wnd);
    Dispatch(wnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.width()), static_cast<WORD>(client.height())));
}

void ScrollInfoChanged(HWND wnd, int bar, UINT mask)
{
    if (!IsLive(wnd) || !wnd->widget || (bar != SB_HORZ && bar != SB_VERT))
        return;
    if (mask & (SIF_RANGE | SIF_PAGE)) {
        const SCROLLINFO& s = wnd->scroll[bar];
        // Range 0 to 99 with a page of 100 has only position 0, so the bar hides, or with
        // SIF_DISABLENOSCROLL shows disabled.
        const bool scrolls = ScrollMaxPos(s) > s.nMin;
        const bool show = scrolls || (mask & SIF_DISABLENOSCROLL);
        ShowStandardScrollBar(wnd, bar, show);
        if (!IsLive(wnd))
            return;
        if (QScrollBar* q = BarOf(wnd, bar))
            q->setEnabled(scrolls);
    }
    ShowState(wnd, bar);
}

}  // namespace ui_internal
