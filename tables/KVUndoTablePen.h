#pragma once
// The undo records of the table pen: a drawn line that divided cells (8535) and an erased line
// that merged cells, or a diagonal drawn or erased (8536). One routine per record serves both
// directions: it exchanges the table's present state with the one the record keeps.
#include <memory>
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/Types.h"
#include "tables/KVCellDiagonalInfo.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVUndoTableSnapshot.h"

class CTableCell;
class CTableRow;
class KVKivOp;
class KVLine;
class KVTablePenStroke;
class KVUndoManager;

inline constexpr UINT kUndoPenDivideCode = 8535;
inline constexpr UINT kUndoPenStrokeCode = 8536;

// What a horizontal division did to a divided cell's text: whether it ended the staying text
// with a paragraph mark, and how many lines stayed (0: no text moved).
struct KVUndoPenTextMove {
    LONG markFlag = 0;
    LONG keptLines = 0;
};

class KVUndoPenDivide : public CObject {
public:
    ~KVUndoPenDivide() override;

    LONG m_tableId = -1;
    KVCellCoord m_firstCell;
    LONG m_titleRows = 0;
    std::vector<KVCellCoord> m_createdCells;
    std::vector<int> m_createdRows;
    std::vector<CTableCell*> m_removedCells;  // owned while the division is undone
    std::vector<CTableRow*> m_removedRows;    // likewise
    KVTableSnapshot* m_snapshot = nullptr;
    // One per created cell, in the same order.
    std::vector<KVUndoPenTextMove> m_textMoves;
    // The document's frame counter before and after the division: the new cells' frame numbers
    // are handed back on undo while nothing else has drawn a number since.
    DWORD m_counterBefore = 0;
    DWORD m_counterAfter = 0;
};

// One pair of cells an erased line merged.
struct KVUndoPenSplitItem {
    virtual ~KVUndoPenSplitItem();
    KVCellCoord keptCell;
    KVCellCoord mergedCell;
    CTableCell* cell = nullptr;  // owned while merged
    int firstLine = -1;          // where its lines begin in the kept cell; -1: not moved
    KVLine* droppedLine = nullptr;
    int dropFlag = 0;
};

class KVUndoPenStroke : public CObject {
public:
    ~KVUndoPenStroke() override;

    LONG m_tableId = -1;
    LONG m_strokeKind = 0;
    LONG m_pageNumber = 0;
    LONG m_titleRows = 0;
    KVCellCoord m_strokeCell;
    std::vector<int> m_removedRowIndexes;
    std::vector<std::unique_ptr<KVUndoPenSplitItem>> m_mergedCells;
    std::vector<CTableRow*> m_removedRows;  // owned while merged
    KVTableSnapshot* m_snapshot = nullptr;
    // Diagonal strokes: the cell's diagonal record to give back (null: the cell had none).
    KVCellDiagonalInfo* m_diagonals = nullptr;
};

KVUndoPenDivide* CreatePenDivideUndo(KVUndoManager* manager, KVTableEditor* editor, CTableCell* firstCell);
void AddPenDivideCellsToUndo(KVUndoPenDivide* record, KVTableEditor* editor, const std::vector<CTableCell*>& cells,
                             const std::vector<CTableRow*>& rows);
KVUndoPenStroke* CreatePenStrokeUndo(KVUndoManager* manager, KVTableEditor* editor, KVTablePenStroke* stroke);
