#pragma once
// The presenters the program installs: message boxes as Qt message dialogs and popup menus as
// Qt menus. The tests keep the recording presenters instead.
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"

class QtMessageBoxPresenter : public MessageBoxPresenter {
public:
    int Show(HWND owner, const CString& text, const CString& caption, UINT flags) override;
};

class QPoint;
class QRect;
class QSize;

// Where a popup of SIZE shows for TrackPopupMenu's point and alignment flags: wholly inside
// SCREEN, as the handset keeps its menus on its screen (here the program's window stands for
// the screen). A popup larger than the screen starts at its top left corner.
QPoint PlacePopup(POINT at, UINT flags, const QSize& size, const QRect& screen);

// Where a submenu of SIZE shows beside the menu PARENTMENU, level with its item's top ITEMTOP:
// at the menu's right where it fits inside SCREEN, else at its left, and wholly inside SCREEN.
QPoint PlaceSubmenu(const QRect& parentMenu, int itemTop, const QSize& size, const QRect& screen);

class QtPopupMenuPresenter : public PopupMenuPresenter {
public:
    UINT Track(HMENU menu, UINT flags, POINT at, HWND owner) override;
};
