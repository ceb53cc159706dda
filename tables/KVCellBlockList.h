#pragma once
// A list of blocks of cells, one entry per row: which row (counted over all parts of the table
// from the first row of the first part), where the block starts in that row and how many cells
// it takes. The table undo records name a cell selection with it.
#include <memory>
#include <vector>

#include "platform/base/Collections.h"
#include "platform/base/Types.h"

class CTable;
class CTableRow;

struct KVCellBlockEntry {
    LONG rowIndex = 0;
    LONG firstCell = 0;
    LONG cellCount = 0;
};

class KVCellBlockList {
public:
    KVCellBlockList() = default;
    virtual ~KVCellBlockList() = default;
    KVCellBlockList(const KVCellBlockList&) = delete;
    KVCellBlockList& operator=(const KVCellBlockList&) = delete;

    void Add(LONG rowIndex, LONG firstCell, LONG cellCount);
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // Null outside the list.
    const KVCellBlockEntry* GetAt(int index) const;
    // Frees every entry; the row count becomes 0.
    void Clear();
    // One entry per selected row of a cell block. selectedRows holds a KVSelectionSet* per row,
    // top to bottom, each with the cell frames of that row's selected cells from left to right.
    // Nothing (false) without a selected row or when a set names no cell.
    BOOL BuildFromSelection(const CPtrArray& selectedRows);

    LONG m_rowCount = 0;
    LONG m_one = 1;
    std::vector<std::unique_ptr<KVCellBlockEntry>> m_entries;
};

// The 0-based index of a row counted over every part of its table from the first row of the
// first part; -1 without row.
int GetRowIndexAcrossParts(const CTableRow* row);

// The cells a border change touches: the block of the selection bounds (grid coordinates,
// placed at the first selected part's frame to find the first row and at the last one's for
// the rest) with the ring of cells around it, one entry per row from the row just above the
// block to the row just below it.
BOOL CollectCellBorderRects(KVCellBlockList* list, const RECT& bounds, const CTable* firstPart,
                            const CTable* lastPart);
