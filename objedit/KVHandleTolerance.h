#pragma once
// provisional: the process-wide handle tolerance of object editing (twips, one unsigned byte),
// which the pointer hit test sets at its start. Until object editing exists it stays 0.
#include "platform/base/Types.h"

inline BYTE g_handleTolerance = 0;
