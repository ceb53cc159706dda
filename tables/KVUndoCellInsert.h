#pragma once
// The undo record of inserted rows or columns of cells (8303). It takes the cells and rows the
// insertion made out of the table on undo and puts them back on redo, exchanging the table's
// geometry with the one it keeps, as the record of a pen division does; besides, it gives the
// selection back as it was before (undo) or the inserted cells (redo).
#include "tables/KVCellBlockList.h"
#include "tables/KVUndoTablePen.h"

inline constexpr UINT kUndoCellInsertCode = 8303;

// Insertion kinds.
namespace cell_insert {
inline constexpr int kColumnsLeft = 0;
inline constexpr int kColumnsRight = 1;
inline constexpr int kRowsAbove = 2;
inline constexpr int kRowsBelow = 3;
}  // namespace cell_insert

class KVUndoCellInsert : public KVUndoPenDivide {
public:
    LONG m_mode = cell_insert::kRowsBelow;
    LONG m_selectionKind = 1;
    KVCellBlockList m_block;
    // The inserted cells as a block, for the selection after a redo.
    KVCellBlockList m_inserted;
};

// The table's state before an insertion of the kind; null without a current table. Without
// selected cells the block is the cell that held the caret: caretCell, when the command has
// already taken the caret out of it, else the caret's cell.
KVUndoCellInsert* CreateCellInsertUndo(KVUndoManager* manager, KVKivOp* op, int mode,
                                       const CTableCell* caretCell = nullptr);
