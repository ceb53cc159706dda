#pragma once
// The hit test's pixel tolerance (68 twips at the screen's resolution, one unsigned byte), set at
// the start of every pointer hit test.
#include "platform/base/Types.h"

inline BYTE g_handleTolerance = 0;
