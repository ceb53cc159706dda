#pragma once
// What frame painting and the selection display ask of tables before their owners offer it.
#include "docmodel/KVFrame.h"
#include "platform/gdi/CDC.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/KVTableEditor.h"

class KVDrawContext;

// provisional: DrawTableFrame paints a table frame: borders, diagonals and fills of the visible
// cells. Until the table painter exists only the text of every cell is painted (through the
// cells' own frames); borders, diagonals and fills are not.
inline void DrawTableFrame(CDC* dc, KVDrawContext* context, KVFrame* tableFrame, int /*flags*/)
{
    auto* table = tableFrame ? dynamic_cast<CTable*>(tableFrame->m_pContent) : nullptr;
    if (!table)
        return;
    for (int n = 0; n < table->GetRowCount(); ++n)
        if (CTableRow* row = table->GetRow(n))
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
                if (cell->m_pFrame)
                    cell->m_pFrame->Draw(dc, context);
}

// provisional: KVTableEditor::InvertCellSelection inverts the selected cells of the current
// table. Until the table selection paints itself nothing is inverted.
inline void InvertCellSelection(KVTableEditor& /*editor*/, CDC* /*dc*/) {}

// provisional: KVTableEditor::EndCellMode clears a pending cell selection with a redraw and
// forgets the current table. Until the table editor offers it, the selection is cleared and the
// table forgotten without a redraw of their own (the caller's invalidation repaints).
inline void EndCellMode(KVTableEditor& editor)
{
    editor.ClearCellSelection();
    editor.SetSelectionState(0);
    editor.ForgetCurrentTable();
}
