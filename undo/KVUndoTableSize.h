#pragma once
// The undo record of cell size changes (8486): the table's geometry on the other side of the
// change. Undo and redo exchange it with the present geometry.
#include "platform/base/CObject.h"
#include "platform/base/Types.h"
#include "tables/KVCellBlockList.h"
#include "tables/KVTableEditor.h"
#include "undo/KVUndoTableSnapshot.h"

class KVKivOp;
class KVUndoManager;

inline constexpr UINT kUndoCellSizeCode = 8486;

class KVUndoCellSize : public CObject {
public:
    ~KVUndoCellSize() override { FreeTableSnapshot(m_geometry); }

    LONG m_tableId = -1;
    LONG m_blockFlag = 0;
    LONG m_caretFlag = 0;
    KVCellCoord m_caretCell;
    KVCellBlockList m_block;
    KVTableSnapshot* m_geometry = nullptr;
};

// Null without a document, a current table or a snapshot.
KVUndoCellSize* CreateCellSizeUndo(KVUndoManager* manager, KVKivOp* op);

int UndoCellSize(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int RedoCellSize(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
