#pragma once
// Symbol faces (Wingdings, Symbol) put pictures and letters of their own at the codes of plain
// ASCII and Latin-1 characters. Where such a face is not installed its text would show as those
// letters ("l" for a round bullet); the Unicode character each code stands for shows instead.

#include <span>
#include <string_view>

// The symbol faces whose codes have stand-ins.
std::span<const std::u16string_view> SymbolFaceNames();

// The face is one of those symbol faces (the case of the name does not count).
bool IsSymbolFaceName(std::u16string_view face);

// The Unicode character that a code of the symbol face stands for: codes 0x20-0xFF and the same
// codes in the private-use block 0xF020-0xF0FF, which files also store them as. 0 for any other
// face or code, and for codes the face leaves empty.
char32_t SymbolFaceStandIn(std::u16string_view face, char32_t code);
