#pragma once
// Flags of the whole process shared by the shell and the editing engine.
#include "platform/base/Types.h"

// Set while a document is being opened by type: pointer input and painting are ignored, and the
// read-only refusals of saving and sending are waived.
inline BYTE g_documentBusy = 0;

// Set while a document is opened or imported: no undo record is made (the node operations clear
// the history instead).
inline BYTE g_undoSuspended = 0;
// Set while the program itself fills a document: read-only refusals are waived.
inline BYTE g_internalEdit = 0;
// Set while input is held back (a busy marker besides the document's own): the tool items are
// left untouched, the glyph-style items disabled and the alignment commands refused.
inline BYTE g_inputSuspended = 0;
// Set while a pointer operation runs its modal loop.
inline BYTE g_pointerOperation = 0;
// Set while a key or character is being passed to the editing.
inline BYTE g_keyInputRunning = 0;
