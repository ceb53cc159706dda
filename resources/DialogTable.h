#pragma once
// The program's dialog templates, generated from resources/dialogs/*.dlg at build time.
#include <cstdint>
#include <span>

namespace melvar {
struct DialogResourceItem {
    const char16_t* className;
    uint32_t id;
    const char16_t* text;
    int32_t rect[4];  // left, top, right, bottom in dialog units
    uint32_t style;
};
struct DialogResource {
    uint32_t id;
    const char16_t* caption;
    std::span<const DialogResourceItem> items;
};
// Every template, by ascending id.
std::span<const DialogResource> AllDialogResources();
}  // namespace melvar
