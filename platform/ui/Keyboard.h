#pragma once
// The state of the keys as the window layer last saw them.
#include "platform/base/Types.h"

inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_ESCAPE = 0x1B;

// Negative while the key is held down, as the platform call answers.
SHORT GetKeyState(int virtualKey);
// The window layer reports each key going down or up here.
void SetKeyState(int virtualKey, bool down);
