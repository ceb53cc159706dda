#pragma once
// The state of the keys as the window layer last saw them.
#include "platform/base/Types.h"

inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_HANGUL = 0x15;
inline constexpr int VK_HANJA = 0x19;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_APPS = 0x5D;
inline constexpr int VK_ADD = 0x6B;       // the keypad's plus key
inline constexpr int VK_SUBTRACT = 0x6D;  // the keypad's minus key
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F2 = 0x71;
inline constexpr int VK_F24 = 0x87;
// The handset's two soft keys arrive as F1 and F2.
inline constexpr int VK_TSOFT1 = VK_F1;
inline constexpr int VK_TSOFT2 = VK_F2;
inline constexpr int VK_PROCESSKEY = 0xE5;

// The left pointer button, held while the window layer has seen it go down and not up.
inline constexpr int VK_LBUTTON = 0x01;

// Negative while the key is held down, as the platform call answers.
SHORT GetKeyState(int virtualKey);
// The window layer reports each key going down or up here.
void SetKeyState(int virtualKey, bool down);

// The virtual key of a Qt key code (Qt::Key), 0 for a key without one.
int VirtualKeyFromQtKey(int qtKey);
// The Qt key code of a virtual key, 0 when there is none (for synthesized key events).
int QtKeyFromVirtualKey(int virtualKey);
