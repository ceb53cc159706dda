#include "platform/ui/Keyboard.h"

#include <array>

namespace {
std::array<bool, 256> g_keysDown{};
}

SHORT GetKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey >= static_cast<int>(g_keysDown.size()))
        return 0;
    return g_keysDown[static_cast<size_t>(virtualKey)] ? static_cast<SHORT>(0x8000) : 0;
}

void SetKeyState(int virtualKey, bool down)
{
    if (virtualKey >= 0 && virtualKey < static_cast<int>(g_keysDown.size()))
        g_keysDown[static_cast<size_t>(virtualKey)] = down;
}
