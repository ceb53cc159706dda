#pragma once
// The undo records of table edits that remove or merge cells: rows or columns of cells deleted
// (8300) and a block of cells merged into one (8318). What the edit takes out of the table (the
// very rows and cells with their frames and text) lives in the record while the edit is in
// force and goes back on undo; the rest is named by table id and cell coordinates.
#include <memory>
#include <vector>

#include "docmodel/KVBorderLineInfo.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"
#include "tables/KVCellBlockList.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVUndoTableSnapshot.h"

class CKivDoc;
class CTableCell;
class KVBkMkArray;
class KVFrameList;
class CTableRow;
class KVKivOp;
class KVLine;
class KVUndoManager;

inline constexpr UINT kUndoCellDeleteCode = 8300;
inline constexpr UINT kUndoCellMergeCode = 8318;

// One selected cell of a merge: the cell merged away (null for the kept cell) and where its
// lines begin inside the kept cell (-1 when its text was not moved).
struct KVUndoMergeItem {
    virtual ~KVUndoMergeItem();
    CTableCell* cell = nullptr;  // owned while merged
    int firstLine = -1;
};

class KVUndoCellMerge : public CObject {
public:
    ~KVUndoCellMerge() override;
    // Frees what the merge took out (after an undo there is nothing left to free).
    void FreeMerged();

    LONG m_tableId = -1;
    KVCellBlockList m_block;
    std::vector<CTableRow*> m_removedRows;  // owned while merged
    std::vector<int> m_removedRowIndexes;
    std::vector<std::vector<std::unique_ptr<KVUndoMergeItem>>> m_mergedCells;
    // The geometry before the deletion: mode 3 restores it, mode 2 the cells' corner points.
    KVTableSnapshot* m_geometry = nullptr;
    KVBorderLineInfo m_keptRight;
    KVBorderLineInfo m_keptBottom;
    KVLine* m_droppedLine = nullptr;  // owned
    WORD m_pageNumber = 0;
    LONG m_titleRows = 0;
    LONG m_keptFixed = 0;
};

// Modes of a deletion: whole rows or whole columns.
namespace cell_delete {
inline constexpr int kRows = 2;
inline constexpr int kColumns = 3;
}  // namespace cell_delete

class KVUndoCellDelete : public CObject {
public:
    ~KVUndoCellDelete() override;
    // Deletes the removed rows (mode 2) or cell arrays (mode 3) the record holds.
    void FreeRemoved();

    LONG m_tableId = -1;
    LONG m_mode = cell_delete::kRows;
    LONG m_selectionKind = 0;
    LONG m_height = 0;
    LONG m_titleRows = 0;
    KVCellBlockList m_block;
    // Mode 2: CTableRow* per removed row with its removed cells; mode 3: CPtrArray* of the
    // removed CTableCell* of every row of the table. Owned while deleted.
    CPtrArray* m_removedRows = nullptr;
    std::vector<BYTE> m_rowRemoved;
    KVTableSnapshot* m_geometry = nullptr;
    std::vector<KVCellCoord> m_spanningCells;
    // Their minimum heights before the deletion lowered them to their new heights.
    std::vector<LONG> m_spanningMinHeights;
    std::vector<int> m_mergedRows;
    std::vector<std::vector<int>> m_movedCellIndexes;
    std::vector<int> m_firstRemovedCell;
    // Mode 3: the first removed grid column and how many went.
    LONG m_firstColumn = 0;
    LONG m_columnCount = 0;
    // What lay in the removed cells' text, out of the document while the deletion is in force:
    // the bookmarks and the anchored objects. Owned; null when none.
    KVBkMkArray* m_bookmarks = nullptr;
    KVFrameList* m_objects = nullptr;
    std::vector<int> m_objectPlaces;  // where each object stood in the anchored-frame list
};

// Takes the bookmarks and anchored objects of the removed cells' text out of the document into
// the record. False when an anchored object could not be taken off its list.
bool TakeRemovedCellControls(CKivDoc* document, KVUndoCellDelete& record);

// Null unless cells are selected.
KVUndoCellMerge* CreateCellMergeUndo(KVUndoManager* manager, KVKivOp* op);
KVUndoCellDelete* CreateCellDeleteUndo(KVUndoManager* manager, KVKivOp* op, int mode);
