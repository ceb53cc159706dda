#pragma once
// A table laid out in the text of a layout test's document, with its view context mapped at
// 96 dpi and 100 %, the table editor working in it, and helpers for blocks of cells.
#include <vector>

#include <gtest/gtest.h>

#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTableEditor.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"

namespace tables_test {

using layout_test::Layout;
using table_layout_test::AddTableParagraph;

struct TableBlock : Layout {
    KVFrame* table = nullptr;
    KVTableEditor& editor = doc.m_tableEditor;
    KVKivOp& op = *doc.m_kivOp;
    TableBlock(int columns, int rows, LONG rowHeight = 400, LONG pageHeight = 20000) : Layout(6000, pageHeight)
    {
        table = AddTableParagraph(*this, columns, rows, rowHeight);
        LayOut();
        op.m_dpiX = op.m_dpiY = 96;
        op.m_zoom = 100;
        op.ComputePagePositions(doc.m_bodyPages.get(), 1);
        op.m_firstVisiblePage = 1;
        op.m_lastVisiblePage = static_cast<SHORT>(Pages());
        editor.SetViewContext(&op);
        editor.SetCurrentTable(GetFrameTable(table)->m_tableId, table);
        editor.BuildGridLines(0);
    }
    // Row r, cell c, counting rows over all parts.
    CTableCell* Cell(int r, int c)
    {
        CTableCell* cell = editor.GetCellAt(r, c);
        EXPECT_NE(cell, nullptr) << r << "," << c;
        return cell;
    }
    void CaretInto(CTableCell* cell) { doc.GetCaret()->SetPos(cell->m_pFrame->GetFirstLine(), 0, caret_mode::kCaret); }
    // Selects the grid rectangle of two cells as a drag would leave it.
    void SelectBlock(CTableCell* anchor, CTableCell* cursor)
    {
        editor.m_anchorCell = anchor;
        editor.m_cursorCell = cursor;
        editor.ClearCellSelection();
        editor.CollectSelectedCells(editor.m_selectedRows, 2);
        editor.SetSelectionState(editor.m_selectedRows.GetSize() > 0 ? 1 : 0);
    }
    std::vector<int> RowSizes() const
    {
        std::vector<int> sizes;
        for (INT_PTR i = 0; i < editor.m_selectedRows.GetSize(); ++i)
            sizes.push_back(static_cast<KVSelectionSet*>(editor.m_selectedRows[i])->GetCount());
        return sizes;
    }
    // A page point of page n in device pixels.
    POINT Device(int n, LONG x, LONG y)
    {
        RECT r{x, y, x, y};
        PageRectToDevice(op, Page(n), r);
        return POINT{r.left, r.top};
    }
    int Press(POINT p, int keys = 0) { return editor.OnPointer(nullptr, &doc, 1, p.x, p.y, keys); }
};


}  // namespace tables_test
