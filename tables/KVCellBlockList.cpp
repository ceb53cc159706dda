#include "tables/KVCellBlockList.h"

void KVCellBlockList::Add(LONG rowIndex, LONG firstCell, LONG cellCount)
{
    m_entries.push_back(std::make_unique<KVCellBlockEntry>(KVCellBlockEntry{rowIndex, firstCell, cellCount}));
}

const KVCellBlockEntry* KVCellBlockList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_entries[static_cast<size_t>(index)].get();
}

void KVCellBlockList::Clear()
{
    m_entries.clear();
    m_rowCount = 0;
}
