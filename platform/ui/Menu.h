#pragma once
// Menus: the menu resources (resources/menus) loaded into menu handles, changed item by item,
// and popped up. Popping up goes through one presenter, as message boxes do: the program shows
// a real Qt menu, the tests install a recorder that chooses from a script.
#include <deque>
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/OwnerDraw.h"

class CWnd;
struct HMENU__;
using HMENU = HMENU__*;

inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_SEPARATOR = 0x0800;
// The owner draws the item: AppendMenu's text argument is then the item's data, handed back in
// WM_MEASUREITEM and WM_DRAWITEM.
inline constexpr UINT MF_OWNERDRAW = 0x0100;
// The item starts a new column of the popup.
inline constexpr UINT MF_MENUBREAK = 0x0040;


inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

class CMenu : public CObject {
    DECLARE_DYNAMIC(CMenu)

public:
    CMenu() = default;
    ~CMenu() override;  // destroys the menu it holds
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    // The wrapper a menu handle keeps for itself (valid while the menu lives).
    static CMenu* FromHandle(HMENU menu);

    // FALSE when the resources have no such menu.
    BOOL LoadMenu(UINT id);
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    BOOL Attach(HMENU menu);
    HMENU Detach();

    CMenu* GetSubMenu(int pos) const;
    UINT GetMenuItemCount() const;
    // The command of the item, 0 for a separator, (UINT)-1 for a popup or no item.
    UINT GetMenuItemID(int pos) const;
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    // MF_GRAYED, MF_CHECKED, MF_POPUP, MF_SEPARATOR bits, (UINT)-1 for no item.
    UINT GetMenuState(UINT item, UINT flags) const;

    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
    BOOL InsertMenu(UINT pos, UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
    BOOL ModifyMenu(UINT pos, UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
    // Both take a popup item's menu with it.
    BOOL RemoveMenu(UINT pos, UINT flags);
    BOOL DeleteMenu(UINT pos, UINT flags);
    // The previous state, (UINT)-1 for no item.
    UINT EnableMenuItem(UINT item, UINT enable);
    UINT CheckMenuItem(UINT item, UINT check);

    // Sends WM_INITMENUPOPUP for it (and each popup inside) to the owner, shows it at the
    // screen point, then posts the chosen command to the owner as WM_COMMAND; with
    // TPM_RETURNCMD returns the command instead (0 for none).
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT exclude = nullptr);

private:
    UINT SetItemState(UINT item, UINT flags, UINT mask);
};

HMENU LoadMenuW(UINT id);
BOOL DestroyMenu(HMENU menu);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, LPCRECT exclude);

// One item as a presenter and the tests see it.
struct MenuItemView {
    int depth = 0;
    UINT id = 0;
    CString text;
    bool popup = false;
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    bool ownerDraw = false;
    bool columnBreak = false;  // MF_MENUBREAK: the item starts a new column
    UINT_PTR itemData = 0;    // of an owner-drawn item
};
std::vector<MenuItemView> DescribeMenu(HMENU menu);

// An owner-drawn popup laid out: each item where the owner's measure puts it, one column after
// another (an item with MF_MENUBREAK starts the next), and the size of the whole.
struct OwnerDrawnMenuLayout {
    struct Cell {
        UINT id = 0;
        RECT rect{};
        UINT_PTR itemData = 0;
    };
    std::vector<Cell> cells;
    SIZE size{0, 0};
};
// True when the menu holds items and every one of them is owner-drawn (and no popup).
bool IsOwnerDrawnMenu(HMENU menu);
// Asks the owner for each item's size (WM_MEASUREITEM); an item the owner does not measure
// takes 0 x 0.
OwnerDrawnMenuLayout LayOutOwnerDrawnMenu(HMENU menu, HWND owner);
// Has the owner paint every item into dc (WM_DRAWITEM), the highlighted one (an index into the
// layout's cells, or -1 for none) with ODS_SELECTED.
void DrawOwnerDrawnMenu(const OwnerDrawnMenuLayout& layout, HWND owner, HDC dc, int highlighted);

class PopupMenuPresenter {
public:
    virtual ~PopupMenuPresenter() = default;
    // Shows the menu modally at the screen point; the chosen command, or 0.
    virtual UINT Track(HMENU menu, UINT flags, POINT at, HWND owner) = 0;
};
// Installs the presenter of every later popup and returns the previous one. Without one a
// popup chooses nothing.
PopupMenuPresenter* SetPopupMenuPresenter(PopupMenuPresenter* presenter);

// Records every popup and answers from a script (then with 0); installs itself for its life.
class RecordingPopupMenuPresenter : public PopupMenuPresenter {
public:
    struct Shown {
        std::vector<MenuItemView> items;
        UINT flags;
        POINT at;
        HWND owner;
    };
    RecordingPopupMenuPresenter() : m_previous(SetPopupMenuPresenter(this)) {}
    ~RecordingPopupMenuPresenter() override { SetPopupMenuPresenter(m_previous); }
    RecordingPopupMenuPresenter(const RecordingPopupMenuPresenter&) = delete;
    RecordingPopupMenuPresenter& operator=(const RecordingPopupMenuPresenter&) = delete;

    void Choose(UINT command) { m_answers.push_back(command); }
    UINT Track(HMENU menu, UINT flags, POINT at, HWND owner) override;

    std::vector<Shown> shown;

private:
    PopupMenuPresenter* m_previous;
    std::deque<UINT> m_answers;
};
