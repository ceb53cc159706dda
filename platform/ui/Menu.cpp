/*
 * Implements menus as trees of HMENU__ nodes, where an item owns the popup below it, with CMenu as
 * an object around a handle. Item edits go through Locate, which finds an item by position or
 * command, and MakeItem, which turns flags into an item. Tracking first lets the owner window
 * update the popups, then leaves showing the menu to the installed presenter, and returns or posts
 * the chosen command. Owner-drawn menus are measured and painted by messages to the owner.
 */
#include "platform/ui/Menu.h"

#include <algorithm>
#include <memory>

#include "platform/ui/CWnd.h"
#include "resources/MenuTable.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

struct HMENU__ {
    // Copying an Item copies only the popup pointer, so just one copy may stay in a menu; FreeMenu
    // would otherwise free the popup twice.
    struct Item {
        UINT id = 0;
        UINT state = 0;  // MF_GRAYED, MF_CHECKED
        CString text;
        bool separator = false;
        bool ownerDraw = false;
        bool menuBreak = false;
        UINT_PTR itemData = 0;
        HMENU popup = nullptr;  // owned
    };
    std::vector<Item> items;
    std::unique_ptr<CMenu> wrapper;  // FromHandle's, never owning the menu
};

namespace {
PopupMenuPresenter* g_presenter = nullptr;

HMENU NewMenu() { return new HMENU__; }

void FreeMenu(HMENU menu)
{
    if (!menu)
        return;
    for (auto& item : menu->items)
        FreeMenu(item.popup);
    // The wrapper dies with the menu. Clearing its handle first keeps ~CMenu from reaching into a
    // menu that is already being destroyed.
    if (menu->wrapper)
        menu->wrapper->m_hMenu = nullptr;
    delete menu;
}

// The index of an item by position or by command (searching popups too); the menu that holds
// it comes back through owner.
int Locate(HMENU menu, UINT item, UINT flags, HMENU* owner)
{
    if (!menu)
        return -1;
    // A position counts only in the given menu; popups are not searched.
    if (flags & MF_BYPOSITION) {
        *owner = menu;
        return item < menu->items.size() ? static_cast<int>(item) : -1;
    }
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const auto& it = menu->items[i];
        // Popups and separators never match by command, so they can be reached by position only.
        // The first match in depth-first order wins, and the index returned belongs to *owner,
        // which may be a nested popup.
        if (!it.popup && !it.separator && it.id == item) {
            *owner = menu;
            return static_cast<int>(i);
        }
        if (it.popup) {
            int found = Locate(it.popup, item, flags, owner);
            if (found >= 0)
                return found;
        }
    }
    return -1;
}

HMENU__::Item MakeItem(UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    HMENU__::Item item;
    item.separator = (flags & MF_SEPARATOR) != 0;
    if (flags & MF_POPUP)
        item.popup = reinterpret_cast<HMENU>(idOrPopup);
    else
        item.id = static_cast<UINT>(idOrPopup);
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    item.menuBreak = (flags & MF_MENUBREAK) != 0;
    item.ownerDraw = (flags & MF_OWNERDRAW) != 0 && !item.separator && !item.popup;
    // For an owner-drawn item the text argument is the owner's own value, kept as itemData and
    // never read as a string.
    if (item.ownerDraw)
        item.itemData = reinterpret_cast<UINT_PTR>(text);
    else
        item.text = text ? text : u"";
    return item;
}

// Flattens the tree with a popup's row directly before its children: a popup holding two commands,
// followed by another item, gives depths 0, 1, 1, 0.
void Describe(HMENU menu, int depth, std::vector<MenuItemView>& out)
{
    for (const auto& it : menu->items) {
        out.push_back(MenuItemView{depth, it.id, it.text, it.popup != nullptr, it.separator,
                                   (it.state & (MF_GRAYED | MF_DISABLED)) == 0, (it.state & MF_CHECKED) != 0,
                                   it.ownerDraw, it.menuBreak, it.itemData});
        if (it.popup)
            Describe(it.popup, depth + 1, out);
    }
}

void InitPopups(HMENU menu, HWND owner, UINT index)
{
    SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(static_cast<WORD>(index), 0));
    // Goes by index and reads the size anew each round, because the owner may add or remove items
    // while handling the message.
    for (size_t i = 0; i < menu->items.size(); ++i)
        if (menu->items[i].popup)
            InitPopups(menu->items[i].popup, owner, static_cast<UINT>(i));
}
}  // namespace

HMENU LoadMenuW(UINT id)
{
    auto entries = melvar::FindMenuResource(id);
    if (entries.empty())
        return nullptr;
    HMENU root = NewMenu();
    std::vector<HMENU> stack{root};
    for (const auto& e : entries) {
        // stack[d] is the menu that takes entries of depth d. After a popup at depth 0 the stack
        // is {root, popup}; an entry of depth 1 goes into the popup, and a following one of depth
        // 0 cuts the stack back to {root}. An entry may therefore be one level deeper only right
        // after a popup.
        stack.resize(static_cast<size_t>(e.depth) + 1);
        HMENU into = stack.back();
        HMENU__::Item item;
        item.text = e.text;
        item.separator = e.kind == 2;
        item.id = e.id;
        if (e.kind == 1)
            item.popup = NewMenu();
        into->items.push_back(item);
        if (item.popup)
            stack.push_back(item.popup);
    }
    return root;
}

BOOL DestroyMenu(HMENU menu)
{
    if (!menu)
        return FALSE;
    // Frees the nested popups and the FromHandle wrappers too, so pointers to any of them end
    // here.
    FreeMenu(menu);
    return TRUE;
}

std::vector<MenuItemView> DescribeMenu(HMENU menu)
{
    std::vector<MenuItemView> out;
    if (menu)
        Describe(menu, 0, out);
    return out;
}

bool IsOwnerDrawnMenu(HMENU menu)
{
    // The empty case needs its own test, since all_of is true for no items.
    if (!menu || menu->items.empty())
        return false;
    return std::all_of(menu->items.begin(), menu->items.end(),
                       [](const HMENU__::Item& it) { return it.ownerDraw; });
}

OwnerDrawnMenuLayout LayOutOwnerDrawnMenu(HMENU menu, HWND owner)
{
    OwnerDrawnMenuLayout layout;
    if (!IsOwnerDrawnMenu(menu))
        return layout;
    LONG x = 0, y = 0, columnWidth = 0;
    for (const auto& it : menu->items) {
        // The sizes start at 0, so an item the owner does not measure gets an empty cell.
        MEASUREITEMSTRUCT measure{ODT_MENU, 0, it.id, 0, 0, it.itemData};
        if (IsWindow(owner))
            SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
        // A size no screen could show is the owner's mistake: the item is kept within reach.
        const LONG w = static_cast<LONG>(std::min<UINT>(measure.itemWidth, 4096));
        const LONG h = static_cast<LONG>(std::min<UINT>(measure.itemHeight, 4096));
        // A break starts a new column at the top, to the right of the widest item so far. Items of
        // 50x10 and 60x10, then a 40x10 one with a break, give the third cell x from 60 to 100, y
        // from 0 to 10, and a total size of 100x20. A break on the first item does nothing.
        if (it.menuBreak && !layout.cells.empty()) {
            x += columnWidth;
            y = 0;
            columnWidth = 0;
        }
        layout.cells.push_back(OwnerDrawnMenuLayout::Cell{it.id, RECT{x, y, x + w, y + h}, it.itemData});
        y += h;
        columnWidth = std::max(columnWidth, w);
        layout.size.cx = std::max(layout.size.cx, x + columnWidth);
        layout.size.cy = std::max(layout.size.cy, y);
    }
    return layout;
}

void DrawOwnerDrawnMenu(const OwnerDrawnMenuLayout& layout, HWND owner, HDC dc, int highlighted)
{
    if (!IsWindow(owner) || !dc)
        return;
    for (size_t i = 0; i < layout.cells.size(); ++i) {
        const auto& cell = layout.cells[i];
        // An index outside the cells, such as -1, highlights nothing.
        const bool selected = static_cast<int>(i) == highlighted;
        DRAWITEMSTRUCT draw{ODT_MENU, 0, cell.id, ODA_DRAWENTIRE, selected ? ODS_SELECTED : 0u, nullptr, dc,
                            cell.rect, cell.itemData};
        SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    }
}

PopupMenuPresenter* SetPopupMenuPresenter(PopupMenuPresenter* presenter)
{
    // The presenter is not owned here: it must outlive its installation, and the previous one is
    // returned so that a caller can put it back.
    PopupMenuPresenter* previous = g_presenter;
    g_presenter = presenter;
    return previous;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, LPCRECT)
{
    if (!menu)
        return FALSE;
    // Done before tracking, so the presenter already sees the changes the owner makes in answer to
    // WM_INITMENUPOPUP.
    if (IsWindow(owner))
        InitPopups(menu, owner, 0);
    // Without a presenter nothing is shown, which counts as nothing chosen.
    const UINT chosen = g_presenter ? g_presenter->Track(menu, flags, POINT{x, y}, owner) : 0;
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    // The owner is checked again because its window may have gone while the menu was up.
    if (chosen && IsWindow(owner))
        PostMessage(owner, WM_COMMAND, chosen, 0);
    return TRUE;
}

UINT RecordingPopupMenuPresenter::Track(HMENU menu, UINT flags, POINT at, HWND owner)
{
    // Stores a description rather than the handle, so the record stays usable after the menu is
    // destroyed. With no answers left, the menu counts as dismissed.
    shown.push_back(Shown{DescribeMenu(menu), flags, at, owner});
    if (m_answers.empty())
        return 0;
    const UINT answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

CMenu::~CMenu()
{
    // A wrapper made by FromHandle does not own its menu and must not destroy it; any other CMenu
    // does.
    if (m_hMenu && m_hMenu->wrapper.get() != this)
        DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu)
{
    if (!menu)
        return nullptr;
    // One wrapper per menu, made on first use; repeated calls return the same pointer, valid until
    // the menu is freed.
    if (!menu->wrapper) {
        menu->wrapper = std::make_unique<CMenu>();
        menu->wrapper->m_hMenu = menu;
    }
    return menu->wrapper.get();
}

BOOL CMenu::LoadMenu(UINT id)
{
    // Checked before loading, because Attach would refuse the new menu and nobody would own it.
    if (m_hMenu)
        return FALSE;
    HMENU menu = LoadMenuW(id);
    return menu ? Attach(menu) : FALSE;
}

BOOL CMenu::CreateMenu() { return Attach(NewMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(NewMenu()); }

BOOL CMenu::DestroyMenu()
{
    // Detached first so that the destructor finds no handle to free again. On a FromHandle wrapper
    // the next call deletes this object as well, so no member may be used after it.
    HMENU menu = Detach();
    return ::DestroyMenu(menu);
}

BOOL CMenu::Attach(HMENU menu)
{
    // A held menu is never replaced. Once attached, the handle is this object's to destroy; to
    // destroy it elsewhere, call Detach first.
    if (m_hMenu || !menu)
        return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}

CMenu* CMenu::GetSubMenu(int pos) const
{
    if (!m_hMenu || pos < 0 || static_cast<size_t>(pos) >= m_hMenu->items.size())
        return nullptr;
    return FromHandle(m_hMenu->items[static_cast<size_t>(pos)].popup);
}

UINT CMenu::GetMenuItemCount() const
{
    return m_hMenu ? static_cast<UINT>(m_hMenu->items.size()) : static_cast<UINT>(-1);
}

UINT CMenu::GetMenuItemID(int pos) const
{
    if (!m_hMenu || pos < 0 || static_cast<size_t>(pos) >= m_hMenu->items.size())
        return static_cast<UINT>(-1);
    const auto& item = m_hMenu->items[static_cast<size_t>(pos)];
    // A popup answers -1 like a bad position, and a separator answers 0.
    return item.popup ? static_cast<UINT>(-1) : item.separator ? 0 : item.id;
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const
{
    HMENU owner = nullptr;
    const int at = Locate(m_hMenu, item, flags, &owner);
    text = at >= 0 ? owner->items[static_cast<size_t>(at)].text : CString();
    return text.GetLength();
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const
{
    HMENU owner = nullptr;
    const int at = Locate(m_hMenu, item, flags, &owner);
    // -1 has all bits set, so callers must test for it before looking at single flags.
    if (at < 0)
        return static_cast<UINT>(-1);
    const auto& it = owner->items[static_cast<size_t>(at)];
    return it.state | (it.popup ? MF_POPUP : 0) | (it.separator ? MF_SEPARATOR : 0);
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    if (!m_hMenu)
        return FALSE;
    // With MF_POPUP the menu takes over the popup handle and frees it along with the item.
    m_hMenu->items.push_back(MakeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT pos, UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    if (!m_hMenu)
        return FALSE;
    HMENU owner = m_hMenu;
    int at = Locate(m_hMenu, pos, flags, &owner);
    // An unknown command also ends up here and is appended to the top level, not to a popup.
    if (at < 0) {
        owner = m_hMenu;
        at = static_cast<int>(m_hMenu->items.size());  // past the end: appended
    }
    owner->items.insert(owner->items.begin() + at, MakeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT pos, UINT flags, UINT_PTR idOrPopup, LPCTSTR text)
{
    HMENU owner = nullptr;
    const int at = Locate(m_hMenu, pos, flags, &owner);
    if (at < 0)
        return FALSE;
    auto& item = owner->items[static_cast<size_t>(at)];
    HMENU__::Item changed = MakeItem(flags, idOrPopup, text);
    // State and text are replaced as a whole: a check mark is lost unless the flags carry
    // MF_CHECKED. The old popup is freed only when a different one takes its place, so passing the
    // same handle again keeps it alive.
    if (!(flags & MF_POPUP)) {
        changed.popup = item.popup;  // an item keeps its popup unless it is given a new one
        if (item.popup)
            changed.id = item.id;
    } else if (item.popup && item.popup != changed.popup) {
        FreeMenu(item.popup);
    }
    item = changed;
    return TRUE;
}

// Frees the item's popup too, so a handle to it cannot be used again afterwards.
BOOL CMenu::RemoveMenu(UINT pos, UINT flags) { return DeleteMenu(pos, flags); }

BOOL CMenu::DeleteMenu(UINT pos, UINT flags)
{
    HMENU owner = nullptr;
    const int at = Locate(m_hMenu, pos, flags, &owner);
    if (at < 0)
        return FALSE;
    // Must come before the erase, which would drop the only owning pointer; plain items pass null,
    // which FreeMenu accepts.
    FreeMenu(owner->items[static_cast<size_t>(at)].popup);
    owner->items.erase(owner->items.begin() + at);
    return TRUE;
}

// Sets the item's state bits of the mask from the flags; the old ones, (UINT)-1 for no item.
UINT CMenu::SetItemState(UINT item, UINT flags, UINT mask)
{
    HMENU owner = nullptr;
    const int at = Locate(m_hMenu, item, flags & MF_BYPOSITION, &owner);
    if (at < 0)
        return static_cast<UINT>(-1);
    auto& it = owner->items[static_cast<size_t>(at)];
    const UINT old = it.state & mask;
    // Bits outside the mask survive: graying a checked item leaves it checked and returns 0 as its
    // old enable state.
    it.state = (it.state & ~mask) | (flags & mask);
    return old;
}

// Both bits are in the mask, so setting one clears the other; DescribeMenu reports an item with
// either as disabled.
UINT CMenu::EnableMenuItem(UINT item, UINT enable) { return SetItemState(item, enable, MF_GRAYED | MF_DISABLED); }
UINT CMenu::CheckMenuItem(UINT item, UINT check) { return SetItemState(item, check, MF_CHECKED); }

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT exclude)
{
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, exclude);
}
