/*
 * Stores two recorder functions' addresses in the hooks object; a repeated call stores the same
 * ones.
 */
#include "undo/TextUndoHooksInstall.h"

#include "docmodel/TextUndoHooks.h"
#include "undo/KVUndoTextRecords.h"

void InstallTextUndoHooks()
{
    KVTextUndoHooks& hooks = TextUndoHooks();
    hooks.recordTyping = &RecordTyping;
    hooks.recordDeletedChars = &RecordDeletedChars;
}
