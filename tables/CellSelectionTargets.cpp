/*
 * Reads the table editor's selection out as a plain list of row selection sets: empty unless the
 * selection state is 1 and entries exist, with null entries skipped, so callers can dereference
 * each pointer.
 */
#include "tables/CellSelectionTargets.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTableEditor.h"

bool HasCellSelection(const CKivDoc* doc)
{
    return doc && doc->m_tableEditor.m_selectionState == 1 && doc->m_tableEditor.m_selectedRows.GetSize() > 0;
}

std::vector<KVSelectionSet*> SelectedCellSets(const CKivDoc* doc)
{
    std::vector<KVSelectionSet*> sets;
    if (!HasCellSelection(doc))
        return sets;
    for (INT_PTR i = 0; i < doc->m_tableEditor.m_selectedRows.GetSize(); ++i)
        if (auto* set = static_cast<KVSelectionSet*>(doc->m_tableEditor.m_selectedRows.GetAt(i)))
            sets.push_back(set);
    return sets;
}
