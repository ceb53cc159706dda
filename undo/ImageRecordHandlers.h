#pragma once
// The undo and redo handlers of the picture settings record, which the dispatch table runs by
// operation code; the record and its capture live with the pictures.
#include "platform/base/CObject.h"

class KVKivOp;
class KVUndoManager;

// Exchanges every found frame's settings and rotation with the record's; with the flag also
// its rectangle. 0 without document or selection set. RedoImage is UndoImage with the flag 1.
int UndoImage(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
int RedoImage(KVUndoManager* manager, KVKivOp* context, CObject* record, int flag);
