#pragma once
// What the model asks of the application shell about the screen and the user's settings.
#include "app/KVSystemEnv.h"
#include "platform/base/Types.h"

// The screen's resolution from the environment record; 96 dots per inch before the record has
// measured the screen (a model built without the program, as in the tests).
inline int GetScreenDpiX() { return g_systemEnv.m_dpiX > 0 ? g_systemEnv.m_dpiX : 96; }
inline int GetScreenDpiY() { return g_systemEnv.m_dpiY > 0 ? g_systemEnv.m_dpiY : 96; }

// provisional: the settings object keeps the facing-pages setting with the zoom and view-option
// commands; until they exist it is off.
inline BOOL IsFacingPagesSettingOn() { return FALSE; }
