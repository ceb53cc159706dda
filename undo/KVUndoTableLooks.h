#pragma once
// The undo records of table edits that change how cells look or behave without adding or
// removing cells: the cells' diagonals (8311) and the whole table's fixed-size flag (8309).
// Both toggle: the record holds the other state and one routine exchanges it with the table's.
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/Types.h"
#include "tables/KVCellBlockList.h"
#include "tables/KVCellDiagonalInfo.h"
#include "tables/KVTableEditor.h"

class KVKivOp;
class KVUndoManager;

inline constexpr UINT kUndoTableFixCode = 8309;
inline constexpr UINT kUndoCellDiagonalCode = 8311;

class KVUndoCellDiagonal : public CObject {
public:
    ~KVUndoCellDiagonal() override;

    LONG m_tableId = -1;
    BYTE m_caretFlag = 0;
    KVCellBlockList m_block;
    // Per block row, per cell: the diagonal record to give back, null for a cell without one.
    std::vector<std::vector<KVCellDiagonalInfo*>> m_diagonals;
};

class KVUndoTableFix : public CObject {
public:
    LONG m_tableId = -1;
    LONG m_caretFlag = 0;
    KVCellCoord m_caretCell;
    LONG m_blockFlag = 0;
    KVCellBlockList m_block;
    LONG m_fixed = 0;
};

// Takes the diagonal records out of the selected cells (or the caret's cell, which becomes a
// one-cell selection for the time of the command); null without either.
KVUndoCellDiagonal* CreateDiagonalUndo(KVUndoManager* manager, KVKivOp* op);
KVUndoTableFix* CreateTableFixUndo(KVUndoManager* manager, KVTableEditor* editor);

int UndoCellDiagonal(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int RedoCellDiagonal(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int UndoTableFix(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
int RedoTableFix(KVUndoManager* manager, KVKivOp* op, CObject* record, int flag);
