#pragma once
// Accelerator tables: a key pressed with its modifiers becomes a command of the window.
#include "platform/base/Types.h"
#include "platform/ui/CWnd.h"

struct HACCEL__;
using HACCEL = HACCEL__*;

// Null when the resources have no such table. Tables live as long as the program.
HACCEL LoadAcceleratorTable(UINT id);
// A key-down message matching an entry (the modifiers held exactly as the entry says) is sent
// to wnd as that entry's command; 1 then, else 0.
int TranslateAcceleratorMessage(HWND wnd, HACCEL table, const MSG* msg);
