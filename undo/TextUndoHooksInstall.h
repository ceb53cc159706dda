#pragma once
// Gives the document's node operations the typing and deleted-characters undo records
// (docmodel/TextUndoHooks.h). Called once at start-up; without it typing and deleting clear the
// undo history instead of recording.
void InstallTextUndoHooks();
