/*
 * Maps cursor ids to Qt's cursor shapes and keeps the current cursor and a show count for the
 * whole program. LoadCursor hands out pointers into a table that lives as long as the program.
 * SetCursor records the cursor and puts its shape on one widget, the one PointerWindow picks, and
 * ShowCursor changes the count and goes through SetCursor again. SetCursorPos moves the pointer
 * and queues the matching mouse move.
 */
#include "platform/ui/Cursor.h"

#include <map>

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include "platform/ui/Keyboard.h"
#include "platform/ui/WindowInternal.h"

struct HCURSOR__ {
    UINT id;
    Qt::CursorShape shape;
};

namespace {
Qt::CursorShape SystemShape(UINT id)
{
    switch (id) {
    case IDC_ARROW: return Qt::ArrowCursor;
    case IDC_IBEAM: return Qt::IBeamCursor;
    case IDC_WAIT: return Qt::WaitCursor;
    case IDC_CROSS: return Qt::CrossCursor;
    case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
    case IDC_SIZENESW: return Qt::SizeBDiagCursor;
    case IDC_SIZEWE: return Qt::SizeHorCursor;
    case IDC_SIZENS: return Qt::SizeVerCursor;
    case IDC_SIZEALL: return Qt::SizeAllCursor;
    case IDC_NO: return Qt::ForbiddenCursor;
    case IDC_HAND: return Qt::PointingHandCursor;
    // BitmapCursor serves as the mark for an unknown id here and in ResourceShape; LoadCursor
    // turns it into a null handle.
    default: return Qt::BitmapCursor;
    }
}

// The program's cursor resources by what they show: text, drawing tools, moving, rotating.
Qt::CursorShape ResourceShape(UINT id)
{
    // The single ids are tested before the ranges below: 294 lies within 283 to 309 but gets the
    // I-beam, while 288 falls through to the hand.
    switch (id) {
    case 294: case 292: return Qt::IBeamCursor;
    case 286: case 287: case 475: return Qt::CrossCursor;
    case 283: case 290: case 298: case 305: return Qt::SizeAllCursor;
    case 596: case 597: case 598: return Qt::SizeAllCursor;
    case 710: case 712: return Qt::CrossCursor;
    default:
        if ((id >= 283 && id <= 309) || (id >= 473 && id <= 475) || (id >= 592 && id <= 598) || id == 674 ||
            id == 689 || id == 710 || (id >= 712 && id <= 722))
            return Qt::PointingHandCursor;
        return Qt::BitmapCursor;
    }
}

std::map<UINT, HCURSOR__>& Loaded()
{
    // A map's entries stay where they are when others are added, so the handles given out remain
    // valid.
    static std::map<UINT, HCURSOR__> cursors;
    return cursors;
}

HCURSOR g_current = nullptr;
// The cursor shows while this is 0 or more. Two calls of ShowCursor(FALSE) bring it to -2, and two
// with TRUE are needed before it shows again.
int g_showCount = 0;

QWidget* PointerWindow()
{
    // A window that has captured the mouse comes first, wherever the pointer is; the active window
    // is the last resort and may be null.
    if (HWND capture = GetCapture())
        return capture->widget;
    if (QWidget* under = QApplication::widgetAt(QCursor::pos()))
        return under;
    return QApplication::activeWindow();
}
}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, UINT id)
{
    const Qt::CursorShape shape = instance ? ResourceShape(id) : SystemShape(id);
    if (shape == Qt::BitmapCursor)
        return nullptr;
    const UINT key = instance ? id : id;
    auto [it, inserted] = Loaded().try_emplace(key, HCURSOR__{id, shape});
    return &it->second;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = g_current;
    g_current = cursor;
    // Without an application the cursor is only recorded. A null cursor or a negative show count
    // gives a blank one.
    if (QCoreApplication::instance())
        if (QWidget* w = PointerWindow())
            w->setCursor(cursor && g_showCount >= 0 ? QCursor(cursor->shape) : QCursor(Qt::BlankCursor));
    return previous;
}

HCURSOR GetCursor() { return g_current; }
UINT GetCursorId(HCURSOR cursor) { return cursor ? cursor->id : 0; }

int ShowCursor(BOOL show)
{
    g_showCount += show ? 1 : -1;
    SetCursor(g_current);
    return g_showCount;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    const QPoint p = QCursor::pos();
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    ui_internal::EnsureApplication();
    QCursor::setPos(x, y);
    HWND target = GetCapture();
    if (!target)
        target = ui_internal::HandleOfWidget(QApplication::widgetAt(QPoint(x, y)));
    // The pointer has been moved all the same; there is just no window to tell.
    if (!ui_internal::IsLive(target) || !target->widget)
        return TRUE;
    // The message carries coordinates relative to the target. Under capture they can be negative:
    // -5 travels as 0xFFFB in its word.
    const QPoint local = target->widget->mapFromGlobal(QPoint(x, y));
    UINT flags = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        flags |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        flags |= MK_CONTROL;
    if (QApplication::mouseButtons() & Qt::LeftButton)
        flags |= MK_LBUTTON;
    // The move the pointer made is queued, as the system queues it: delivered at once it would
    // reach the handler that moved the pointer inside itself (a drag scrolling at the view's
    // edge moved the pointer, got the move, scrolled and moved it again, without end).
    PostMessage(target, WM_MOUSEMOVE, flags, MAKELPARAM(static_cast<WORD>(local.x()), static_cast<WORD>(local.y())));
    return TRUE;
}
