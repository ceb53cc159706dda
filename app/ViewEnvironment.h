#pragma once
// What the model asks of the application shell about the screen and the user's settings.
#include "platform/base/Types.h"

// provisional: the system environment record owns the screen resolution; until it exists the
// screen has 96 dots per inch both ways.
inline int GetScreenDpiX() { return 96; }
inline int GetScreenDpiY() { return 96; }

// provisional: the settings object keeps the facing-pages setting; until it exists it is off.
inline BOOL IsFacingPagesSettingOn() { return FALSE; }
