#pragma once
// The undo record of cell size changes (8486): the table's geometry on the other side of the
// change. Undo and redo exchange it with the present geometry.
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/Types.h"
#include "tables/KVCellBlockList.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVUndoTableSnapshot.h"

class CTableRow;
class KVKivOp;
class KVUndoManager;

inline constexpr UINT kUndoCellSizeCode = 8486;

class KVUndoCellSize : public CObject {
public:
    ~KVUndoCellSize() override;

    LONG m_tableId = -1;
    LONG m_blockFlag = 0;
    LONG m_caretFlag = 0;
    KVCellCoord m_caretCell;
    KVCellBlockList m_block;
    KVTableSnapshot* m_geometry = nullptr;
    // A row the edit emptied into the row above it: held while it is out of the table, with the
    // indexes its cells took in that row and its own row index (-1: none moved).
    CTableRow* m_movedRow = nullptr;
    std::vector<int> m_movedCellIndexes;
    LONG m_movedRowIndex = -1;
    // The rows were sorted by their tops: for each position, the position its row had before.
    LONG m_reordered = 0;
    std::vector<int> m_rowOrder;
    // The objects anchored in the cells' text moved with them (a drag widening the table).
    LONG m_objectsMoved = 0;
};

// Null without a document, a current table or a snapshot.
KVUndoCellSize* CreateCellSizeUndo(KVUndoManager* manager, KVKivOp* op);
