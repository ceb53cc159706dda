/*
 * Finds the container behind a table frame or a cell frame. A table frame holds it as content,
 * while a cell frame goes through one installed function pointer shared by the whole program, so
 * cell queries answer null until it is set.
 */
#include "docmodel/KVCellContainer.h"

#include "docmodel/KVFrame.h"

namespace {
CellContainerLookup g_cellContainerLookup = nullptr;
}  // namespace

KVCellContainer* CellContainerOf(const KVFrame* tableFrame)
{
    if (!tableFrame || tableFrame->m_kind != frame_kind::kTable)
        return nullptr;
    // Content of another class, or none, gives null.
    return dynamic_cast<KVCellContainer*>(tableFrame->m_pContent);
}

KVCellContainer* CellContainerOfCell(const KVFrame* cellFrame)
{
    if (!cellFrame || !cellFrame->m_pCell || !g_cellContainerLookup)
        return nullptr;
    return g_cellContainerLookup(cellFrame);
}

KVFrame* GetCellTableFrame(const KVFrame* cellFrame)
{
    const KVCellContainer* container = CellContainerOfCell(cellFrame);
    return container ? container->GetTableFrame() : nullptr;
}

void SetCellContainerLookup(CellContainerLookup lookup) { g_cellContainerLookup = lookup; }

CellContainerLookup GetCellContainerLookup() { return g_cellContainerLookup; }
