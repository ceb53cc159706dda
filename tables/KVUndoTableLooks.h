#pragma once
// The undo records of table edits that change how cells look or behave without adding or
// removing cells: the cells' diagonals (8311), the whole table's fixed-size flag (8309) and the
// fixed-size flags of a band of rows (8321).
// Both toggle: the record holds the other state and one routine exchanges it with the table's.
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/Types.h"
#include "tables/KVCellBlockList.h"
#include "tables/KVCellDiagonalInfo.h"
#include "docmodel/KVTableEditor.h"

class KVKivOp;
class KVUndoManager;

inline constexpr UINT kUndoTableFixCode = 8309;
inline constexpr UINT kUndoCellDiagonalCode = 8311;
inline constexpr UINT kUndoTableLineFixCode = 8321;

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

// The fixed-size bits of the cells of a range of grid rows. One byte per grid position of the
// range (rows first..last, every grid column), for the cell whose top-left corner lies there:
// its bit, or kNoCell. A byte per row would lose the bits of a row whose cells differ.
class KVUndoTableLineFix : public CObject {
public:
    static constexpr BYTE kNoCell = 2;
    LONG m_tableId = -1;
    LONG m_caretFlag = 0;
    KVCellCoord m_caretCell;
    LONG m_blockFlag = 0;
    KVCellBlockList m_block;
    std::vector<BYTE> m_rowFlags;
    LONG m_firstGridRow = 0;
    LONG m_lastGridRow = -1;
    LONG m_columnCount = 0;
};

// Takes the diagonal records out of the selected cells (or the caret's cell, which becomes a
// one-cell selection for the time of the command); null without either.
KVUndoCellDiagonal* CreateDiagonalUndo(KVUndoManager* manager, KVKivOp* op);
KVUndoTableFix* CreateTableFixUndo(KVUndoManager* manager, KVTableEditor* editor);
// The caret's cell or the selection, and the bits of the grid rows the cells of the sets cover
// (the command's bands); null without caret cell or selection, or when the range is not found.
KVUndoTableLineFix* CreateTableLineFixUndo(KVUndoManager* manager, KVTableEditor* editor,
                                           const std::vector<class KVSelectionSet*>& sets);
// The bits as the table has them now, and the record's bits given to the table (a cut cell's
// later pieces take the bit of the first). The grid must be the current table's.
bool CaptureRowFixedFlags(KVUndoManager* manager, KVTableEditor* editor, const KVUndoTableLineFix* record,
                          std::vector<BYTE>* out);
void ApplyRowFixedFlags(KVUndoManager* manager, KVTableEditor* editor, const KVUndoTableLineFix* record);
