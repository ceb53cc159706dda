#pragma once
// A Qt widget of a control's own inside the control's window, filling it: the list of the open
// dialog, the text pane of the text view, the bar of the progress box.
#include <utility>

#include <QVBoxLayout>
#include <QWidget>

#include "platform/ui/CWnd.h"

// Null when the window has no widget yet. Further arguments go to the widget's constructor
// after its parent.
template <typename Widget, typename... Args>
Widget* FillWithWidget(CWnd& window, Args&&... args)
{
    QWidget* host = window.GetWidget();
    if (!host)
        return nullptr;
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* widget = new Widget(host, std::forward<Args>(args)...);
    layout->addWidget(widget);
    return widget;
}
