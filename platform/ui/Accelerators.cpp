/*
 * Looks up accelerator tables from the resources by id and turns matching key presses into
 * WM_COMMAND messages.
 */
#include "platform/ui/Accelerators.h"

#include <map>
#include <span>

#include "platform/ui/Keyboard.h"
#include "resources/AcceleratorTable.h"

struct HACCEL__ {
    std::span<const melvar::AcceleratorEntry> entries;
};

HACCEL LoadAcceleratorTable(UINT id)
{
    static std::map<UINT, HACCEL__> tables;
    const auto entries = melvar::FindAcceleratorTable(id);
    if (entries.empty())
        return nullptr;
    // Map nodes never move, so this address stays valid as a handle while other tables are added;
    // loading an id again returns the same handle.
    HACCEL__& table = tables[id];
    table.entries = entries;
    return &table;
}

int TranslateAcceleratorMessage(HWND wnd, HACCEL table, const MSG* msg)
{
    if (!table || !msg || msg->message != WM_KEYDOWN)
        return 0;
    using namespace melvar::accelerator_modifier;
    // GetKeyState is negative while a key is down. The comparison is exact, so Ctrl+Shift+S does
    // not trigger an entry for Ctrl+S.
    const BYTE held = static_cast<BYTE>((GetKeyState(VK_SHIFT) < 0 ? kShift : 0) |
                                        (GetKeyState(VK_CONTROL) < 0 ? kControl : 0) |
                                        (GetKeyState(VK_MENU) < 0 ? kAlt : 0));
    for (const melvar::AcceleratorEntry& entry : table->entries)
        if (entry.key == msg->wParam && entry.modifiers == held) {
            SendMessage(wnd, WM_COMMAND, MAKEWPARAM(entry.command, 1), 0);
            return 1;
        }
    return 0;
}
