#pragma once
// What the model reads of the environment record and the settings object about the screen and
// the user's settings.
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVSystemEnv.h"
#include "platform/base/Types.h"

// The screen's resolution from the environment record; 96 dots per inch before the record has
// measured the screen (a model built without the program, as in the tests).
inline int GetScreenDpiX() { return g_systemEnv.m_dpiX > 0 ? g_systemEnv.m_dpiX : 96; }
inline int GetScreenDpiY() { return g_systemEnv.m_dpiY > 0 ? g_systemEnv.m_dpiY : 96; }

// The settings object's facing-pages display setting (off before the program has made its
// settings object).
inline BOOL IsFacingPagesSettingOn()
{
    const KVAppEnv* env = GetAppEnv();
    return env && env->pageArrangement ? TRUE : FALSE;
}
