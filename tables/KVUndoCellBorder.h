#pragma once
// The undo record of changed cell looks (8400): the border lines, diagonals, inner margins and
// border shapes (the fill) of every cell of the table on the other side of the change. Undo and
// redo exchange them with the table's, so one routine serves both.
#include <memory>
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/Types.h"
#include "tables/KVCellBorders.h"
#include "tables/KVCellDiagonalInfo.h"
#include "tables/KVUndoTableSnapshot.h"

class KVKivOp;
class KVUndoManager;

inline constexpr UINT kUndoCellBorderCode = 8400;

class KVFrame;

struct KVCellLookItem {
    virtual ~KVCellLookItem();
    KVCellBorders borders;
    std::unique_ptr<KVCellDiagonalInfo> diagonals;  // null: the cell had none
    RECT margins = {0, 0, 0, 0};
    // The cell frame's border shape (its fill), a copy owned here; null: the frame had none.
    CObject* shape = nullptr;
    DWORD shapeTag = 0;
    // The cell frame on the other side of a change between a picture and a plain frame, owned
    // here without text; captured for a picture frame (a copy), null for a plain one.
    KVFrame* frame = nullptr;
};

class KVUndoCellBorder : public CObject {
public:
    KVUndoCellBorder() = default;
    ~KVUndoCellBorder() override;
    KVUndoCellBorder(const KVUndoCellBorder&) = delete;
    KVUndoCellBorder& operator=(const KVUndoCellBorder&) = delete;

    LONG m_tableId = -1;
    // The cells' rectangles and heights on the other side of the change: new inner margins laid
    // the cells out anew, and laying them out again with the old ones does not shrink them back.
    KVTableSnapshot* m_geometry = nullptr;
    // Per row of the table over all its parts, per cell in row order.
    std::vector<std::vector<std::unique_ptr<KVCellLookItem>>> m_looks;
};

// The looks of the current table's cells; null without a current table.
KVUndoCellBorder* CreateBorderColourUndo(KVUndoManager* manager, KVKivOp* op);
