/*
 * Looks up a window's bar by orientation, asks the bar's own style where a part lies, and sends
 * mouse events straight to the bar. The rectangle ScrollBarPart returns is in the bar's own
 * coordinates, so its centre can be passed on unchanged as the point to press.
 */
#pragma once
// Finding a window's scroll bars and pressing their parts as the pointer does.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>

namespace uitest {

inline QScrollBar* ChildScrollBar(QWidget* widget, Qt::Orientation orientation)
{
    // Only direct children count, so a bar inside a nested widget is not taken for the window's
    // own.
    for (QScrollBar* b : widget->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        if (b->orientation() == orientation)
            return b;
    return nullptr;
}

// Where the style draws a part of the bar (arrow, thumb, page area).
inline QRect ScrollBarPart(QScrollBar* bar, QStyle::SubControl part)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.pageStep = bar->pageStep();
    opt.singleStep = bar->singleStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

inline void MouseOnScrollBar(QScrollBar* bar, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(at), QPointF(bar->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &e);
}

inline void ClickOnScrollBar(QScrollBar* bar, QPoint at)
{
    MouseOnScrollBar(bar, QEvent::MouseButtonPress, at, Qt::LeftButton);
    // By the release no button is held any more, though the event still names the left one as its
    // cause.
    MouseOnScrollBar(bar, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

}  // namespace uitest
