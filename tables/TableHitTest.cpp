/*
 * Turns a page point on a table frame into a hit kind and the frame that was hit. The editor's
 * edge test answers first, then a plain search of the cell rectangles, and last the table as a
 * whole. The edge test works on the editor's current table, so that state is swapped for the call
 * and put back before the result is used.
 */
#include "tables/TableHitTest.h"

#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/TableParts.h"

namespace {
constexpr DWORD kAllSizesFixed = 0x04;

// Right and bottom are exclusive, so a point on the border shared by two cells belongs to one of
// them: x = 100 is outside 0..100 and inside 100..200.
bool Holds(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The edge test reads the current table: this one for the call, the editor's own afterwards.
int EdgeOf(KVTableEditor& editor, KVPage* page, CTable* table, POINT point, CTableCell** cell)
{
    CTable* current = editor.m_currentTable;
    const int currentId = editor.m_currentTableId;
    editor.m_currentTable = table;
    editor.m_currentTableId = table->m_tableId;
    const int edge = editor.HitTestTableEdge(page, cell, point.x, point.y);
    editor.m_currentTable = current;
    editor.m_currentTableId = currentId;
    return edge;
}
}  // namespace

KVFrame* HitTestTableCells(KVKivOp*, KVPage* page, KVFrame* table, POINT point)
{
    const CTable* content = GetFrameTable(table);
    if (!content || !page)
        return nullptr;
    // Cell frames on other pages are passed over, because their rectangles may cover the same
    // coordinates.
    for (const CTableRow* row = content->m_pFirstRow; row; row = row->m_pNext)
        for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
            if (KVFrame* frame = cell->m_pFrame; frame && frame->m_pPage == page && Holds(frame->m_rect, point))
                return frame;
    return nullptr;
}

int HitTestTableEdges(KVKivOp& op, KVPage* page, KVFrame* table, POINT point, BOOL textTool, BOOL anyTool,
                      KVFrame** object)
{
    // A return of 0 leaves *object unwritten, so callers must test the result before they read it.
    KVTableEditor* editor = op.GetTableEditor();
    if (!editor || !page || !table || table->m_kind != frame_kind::kTable)
        return 0;
    table->PrepareContent();
    CTable* content = GetFrameTable(table);
    if (!content || !textTool)
        return 0;
    const bool allFixed = (content->m_flags & kAllSizesFixed) != 0;
    CTableCell* cell = nullptr;
    int kind = 0;
    switch (EdgeOf(*editor, page, content, point, &cell)) {
    case 0: kind = table_hit::kLeftEdge; break;
    case 1: kind = table_hit::kTopEdge; break;
    case 2:
        // Without a cell the kind stays 0 and the search goes on below. Either the table's flag or
        // the cell's own lock selects the fixed variant.
        if (cell)
            kind = allFixed || cell->IsSizeLocked() ? table_hit::kBottomEdgeFixed : table_hit::kBottomEdge;
        break;
    case 3: kind = allFixed ? table_hit::kRightEdgeFixed : table_hit::kRightEdge; break;
    case 4:
        if (cell && cell->m_pFrame)
            kind = table_hit::kInsideCell;
        break;
    case 5: kind = table_hit::kCellLeftZone; break;
    default: break;
    }
    // An edge found without a usable cell frame reports the table itself as the object.
    if (kind) {
        *object = cell && cell->m_pFrame ? cell->m_pFrame : table;
        return kind;
    }
    // Reached when the edge test gave no kind; a point in a cell must be tried before the whole
    // table, which would otherwise hide it.
    if (KVFrame* frame = HitTestTableCells(&op, page, table, point)) {
        *object = frame;
        return table_hit::kInsideCell;
    }
    if (anyTool) {
        *object = table;
        return table->IsPlacedInText() ? table_hit::kTableInText : table_hit::kFloatingTable;
    }
    return 0;
}
