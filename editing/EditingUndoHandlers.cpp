/*
 * Ties each undo code to its own pair of replay functions, one call per code.
 */
#include "editing/EditingUndoHandlers.h"

#include "editing/BookmarkUndoRecord.h"
#include "editing/KVUndoMarkOutline.h"
#include "editing/NoteUndoRecord.h"
#include "editing/PageClip.h"
#include "undo/KVUndoDispatch.h"

void InstallEditingUndoHandlers()
{
    // The undo handler comes before the redo handler: taking back a set bookmark removes its
    // marks, and repeating it inserts them.
    KVUndoDispatchTable::InstallStandardHandlers(kUndoBookmarkSet, RemoveBookmarkMarks, InsertBookmarkMarks);
    KVUndoDispatchTable::InstallStandardHandlers(kUndoBookmarkDelete, UndoBookmarkDelete, RedoBookmarkDelete);
    KVUndoDispatchTable::InstallStandardHandlers(kUndoNote, UndoNoteOperation, RedoNoteOperation);
    KVUndoDispatchTable::InstallStandardHandlers(kUndoMarkOutlineCode, UndoMarkOutline, RedoMarkOutline);
    KVUndoDispatchTable::InstallStandardHandlers(kUndoPagePasteCode, UndoPagePaste, RedoPagePaste);
}
