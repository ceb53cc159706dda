/*
 * Keeps an up-or-down flag for 256 virtual keys and translates between Qt key codes and virtual
 * keys. SetKeyState writes the flags and GetKeyState reads them; neither translates, so a Qt code
 * must go through VirtualKeyFromQtKey first. Both translations handle digits, letters and function
 * keys by range, then search one shared table.
 */
#include "platform/ui/Keyboard.h"

#include <array>

namespace {
std::array<bool, 256> g_keysDown{};
}

SHORT GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey >= static_cast<int>(g_keysDown.size()))
        return 0;
    // 0x8000 as a SHORT is -32768, hence the negative answer for a held key.
    return g_keysDown[static_cast<size_t>(virtualKey)] ? static_cast<SHORT>(0x8000) : 0;
}

void SetKeyState(int virtualKey, bool down)
{
    if (virtualKey >= 0 && virtualKey < static_cast<int>(g_keysDown.size()))
        g_keysDown[static_cast<size_t>(virtualKey)] = down;
}

namespace {
// Searched from the top in both directions, so the first row wins where a virtual key occurs
// twice: VK_TAB turns back into 0x01000001, not the Backtab code.
struct KeyPair {
    int qt;
    int vk;
};
// Qt::Key values, written as numbers so this file needs no Qt header.
constexpr KeyPair kKeys[] = {
    {0x01000003, VK_BACK},   {0x01000001, VK_TAB},     {0x01000002, VK_TAB},  // Backtab
    {0x01000004, VK_RETURN}, {0x01000005, VK_RETURN},  {0x01000020, VK_SHIFT},
    {0x01000021, VK_CONTROL}, {0x01000023, VK_MENU},   {0x01000008, VK_PAUSE},
    {0x01000024, VK_CAPITAL}, {0x01001131, VK_HANGUL}, {0x01001134, VK_HANJA},
    {0x01000000, VK_ESCAPE}, {0x20, VK_SPACE},         {0x01000016, VK_PRIOR},
    {0x01000017, VK_NEXT},   {0x01000011, VK_END},     {0x01000010, VK_HOME},
    {0x01000012, VK_LEFT},   {0x01000013, VK_UP},      {0x01000014, VK_RIGHT},
    {0x01000015, VK_DOWN},   {0x01000006, VK_INSERT},  {0x01000007, VK_DELETE},
    {0x01000055, VK_APPS},   {0x01100000, VK_TSOFT1},  {0x01100001, VK_TSOFT2},  // Context1/2
    {0x3B, 0xBA}, {0x3D, 0xBB}, {0x2C, 0xBC}, {0x2D, 0xBD}, {0x2E, 0xBE}, {0x2F, 0xBF},
    {0x60, 0xC0}, {0x5B, 0xDB}, {0x5C, 0xDC}, {0x5D, 0xDD}, {0x27, 0xDE},
};
}  // namespace

int VirtualKeyFromQtKey(int qtKey)
{
    if ((qtKey >= '0' && qtKey <= '9') || (qtKey >= 'A' && qtKey <= 'Z'))
        return qtKey;
    if (qtKey >= 0x01000030 && qtKey <= 0x01000047)  // F1 to F24
        return VK_F1 + (qtKey - 0x01000030);
    for (const KeyPair& k : kKeys)
        if (k.qt == qtKey)
            return k.vk;
    return 0;
}

int QtKeyFromVirtualKey(int virtualKey)
{
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return virtualKey;
    // Tested before the table, so VK_TSOFT1, being equal to VK_F1, gives 0x01000030 and not
    // 0x01100000.
    if (virtualKey >= VK_F1 && virtualKey <= VK_F24)
        return 0x01000030 + (virtualKey - VK_F1);
    for (const KeyPair& k : kKeys)
        if (k.vk == virtualKey)
            return k.qt;
    return 0;
}
