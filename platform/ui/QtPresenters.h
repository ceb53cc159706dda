#pragma once
// The presenters the program installs: message boxes as Qt message dialogs and popup menus as
// Qt menus. The tests keep the recording presenters instead.
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"

class QtMessageBoxPresenter : public MessageBoxPresenter {
public:
    int Show(HWND owner, const CString& text, const CString& caption, UINT flags) override;
};

class QtPopupMenuPresenter : public PopupMenuPresenter {
public:
    UINT Track(HMENU menu, UINT flags, POINT at, HWND owner) override;
};
