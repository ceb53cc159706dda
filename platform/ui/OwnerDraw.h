#pragma once
// The records of items their owner draws: the owner answers an item's size to WM_MEASUREITEM
// (lParam a MEASUREITEMSTRUCT) and paints it into hDC at rcItem for WM_DRAWITEM (lParam a
// DRAWITEMSTRUCT), as pressed or highlighted when itemState has ODS_SELECTED.
#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"

inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODS_SELECTED = 0x0001;

struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    UINT_PTR itemData;
};

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    UINT_PTR itemData;
};
