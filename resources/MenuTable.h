#pragma once
// The program's menus, generated from resources/menus/*.menu at build time.
#include <cstdint>
#include <span>

namespace melvar {
// One entry of a menu in reading order; depth 0 entries are the menu's top level.
struct MenuResourceEntry {
    uint32_t menu;
    uint8_t depth;
    uint8_t kind;  // 0 command, 1 popup, 2 separator
    uint32_t id;   // the command (a popup's: the soft key that opens it, or 0)
    const char16_t* text;
};
// The entries of the menu, empty when the table has no such menu.
std::span<const MenuResourceEntry> FindMenuResource(uint32_t id);
}
