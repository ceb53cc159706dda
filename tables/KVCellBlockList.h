#pragma once
// A list of blocks of cells, one entry per row: which row (counted over all parts of the table
// from the first row of the first part), where the block starts in that row and how many cells
// it takes. The table undo records name a cell selection with it.
#include <memory>
#include <vector>

#include "platform/base/Types.h"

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

    LONG m_rowCount = 0;
    LONG m_one = 1;
    std::vector<std::unique_ptr<KVCellBlockEntry>> m_entries;
};
