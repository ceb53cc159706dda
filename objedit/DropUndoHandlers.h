#pragma once
// The undo handlers of an object placed in the text that was dragged to another text position
// (8521, undo/KVUndoDrop.h): undo and redo replay the drop with objedit's own drag and drop.
#include "platform/base/CObject.h"

class KVKivOp;
class KVUndoManager;

int UndoDrop(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int RedoDrop(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);

// Gives the standard undo table these handlers. Called once at start-up; without it a drop
// cannot be undone.
void InstallObjectEditingUndoHandlers();
