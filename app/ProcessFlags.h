#pragma once
// Flags of the whole process shared by the shell and the editing engine.
#include "platform/base/Types.h"

// Set while a document is being opened by type: pointer input and painting are ignored, and the
// read-only refusals of saving and sending are waived.
inline BYTE g_documentBusy = 0;
