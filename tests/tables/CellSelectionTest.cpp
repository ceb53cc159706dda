// Blocks of cells in tables laid out in the text: what kind of block is selected, growing it
// with the keys, and the block the pointer makes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVSelectionSet.h"
#include "platform/ui/Messages.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorQueries.h"
#include "tables/KVTablePointer.h"
#include "tests/tables/TableBlockSupport.h"

namespace {

using table_layout_test::PartsOf;
using tables_test::TableBlock;

TEST(CellSelection, KindsOfBlocks)
{
    {
        TableBlock t(1, 1);
        t.editor.SelectCurrentCell(t.Cell(0, 0));
        EXPECT_EQ(t.editor.GetCellSelectionKind(), 6);  // the one cell is the whole table
    }
    TableBlock t(2, 5);
    EXPECT_EQ(t.editor.GetCellSelectionKind(), 2);  // no block yet
    struct Case { int r0, c0, r1, c1, kind; std::vector<int> rows; };
    for (const Case& c : std::initializer_list<Case>{{1, 0, 2, 1, 4, {2, 2}},     // two whole rows
                                                     {0, 1, 4, 1, 5, {1, 1, 1, 1, 1}},  // one column
                                                     {0, 0, 4, 1, 6, {2, 2, 2, 2, 2}},
                                                     {1, 0, 2, 0, 3, {1, 1}}}) {
        t.SelectBlock(t.Cell(c.r0, c.c0), t.Cell(c.r1, c.c1));
        EXPECT_EQ(t.editor.GetCellSelectionKind(), c.kind) << c.r0 << c.c0 << c.r1 << c.c1;
        EXPECT_EQ(t.RowSizes(), c.rows);
        EXPECT_EQ(t.editor.IsSelectionRectangular(), 1);
    }
}

TEST(CellSelection, AMergedCellReachingIntoTheBlockDoesNotFillIt)
{
    TableBlock t(3, 2);
    // The first row's first two cells become one wide cell.
    CTableRow* row = GetFrameTable(t.table)->m_pFirstRow;
    CTableCell* wide = row->m_pFirstCell;
    CTableCell* gone = wide->m_pNext;
    wide->SetRight(gone->GetRight());
    row->RemoveCell(gone);
    delete gone;
    t.editor.BuildGridLines(0);
    t.SelectBlock(t.Cell(1, 1), t.Cell(0, 1));  // the second column's lower cell up to the last column above
    EXPECT_EQ(t.RowSizes(), (std::vector<int>{2, 2}));
    EXPECT_EQ(t.editor.IsSelectionRectangular(), 0);
    EXPECT_EQ(t.editor.GetCellSelectionKind(), 3);
    EXPECT_EQ(t.editor.GetCellSpanFlags(wide), 2);
}

TEST(CellSelection, AColumnOverTwoPartsIsWholeColumns)
{
    TableBlock t(2, 20, 200, 3000);
    ASSERT_EQ(PartsOf(t, t.table).size(), 2u);
    const int rows = t.editor.GetTotalRowCount(GetFrameTable(t.table));
    ASSERT_EQ(rows, 20);
    t.SelectBlock(t.Cell(0, 0), t.Cell(rows - 1, 0));
    EXPECT_EQ(t.RowSizes(), std::vector<int>(20, 1));
    EXPECT_EQ(t.editor.GetCellSelectionKind(), 5);
    // Ending in the first part it is just a block.
    t.SelectBlock(t.Cell(0, 0), t.Cell(3, 0));
    EXPECT_EQ(t.editor.GetCellSelectionKind(), 3);
}

TEST(CellSelection, ShiftKeysGrowTheBlockButNeverLeaveTheTable)
{
    TableBlock t(2, 3);
    t.CaretInto(t.Cell(1, 0));
    t.editor.ExtendCellSelection(39);  // Shift+Right
    EXPECT_EQ(t.editor.m_selectionState, 1);
    EXPECT_EQ(t.RowSizes(), (std::vector<int>{2}));
    t.editor.ExtendCellSelection(40);  // Shift+Down
    EXPECT_EQ(t.RowSizes(), (std::vector<int>{2, 2}));
    EXPECT_EQ(t.editor.GetCellSelectionKind(), 4);
    EXPECT_EQ(t.doc.GetCaret()->m_mode, caret_mode::kNone);  // the block hides the caret
    // Down in the last row and Right in the last cell change nothing.
    t.editor.ExtendCellSelection(40);
    EXPECT_EQ(t.RowSizes(), (std::vector<int>{2, 2}));
    t.editor.ExtendCellSelection(39);
    EXPECT_EQ(t.RowSizes(), (std::vector<int>{2, 2}));
    EXPECT_EQ(t.editor.m_cursorCell, t.Cell(2, 1));
    // Up shrinks it again.
    t.editor.ExtendCellSelection(38);
    EXPECT_EQ(t.RowSizes(), (std::vector<int>{2}));
}

TEST(CellSelection, QueriesOfTheBlock)
{
    TableBlock t(2, 2);
    t.SelectBlock(t.Cell(0, 0), t.Cell(0, 1));
    const CRect r = t.Cell(0, 0)->GetRect();
    EXPECT_EQ(t.editor.IsCellFrameSelected(t.Cell(0, 1)->m_pFrame), 1);
    EXPECT_EQ(t.editor.IsCellFrameSelected(t.Cell(1, 1)->m_pFrame), 0);
    EXPECT_EQ(t.editor.IsOnSelectedCellEdge(r.right, r.top + 10, 3), 1);
    EXPECT_EQ(t.editor.IsOnSelectedCellEdge(r.right, r.top + 10, 2), 0);
    EXPECT_EQ(t.editor.IsOnSelectedCellEdge(r.left + 10, r.bottom, 2), 1);
    EXPECT_EQ(t.editor.IsOnSelectedCellEdge(r.left + 10, r.bottom + 1, 2), 0);
    EXPECT_EQ(t.editor.SelectionHasLockedCell(), 0);
    t.Cell(0, 1)->m_pFrame->m_flags[2] |= 0x04;
    EXPECT_EQ(t.editor.SelectionHasLockedCell(), 1);
    EXPECT_EQ(t.editor.IsSelectionOneSplitCell(), 0);
    RECT device{};
    t.editor.GetSelectionBounds(&device, t.editor.m_selectedRows, 0);
    EXPECT_GT(device.right - device.left, 0);
    EXPECT_GT(device.bottom - device.top, 0);
}

TEST(CellPointer, PressesOnEdgesSelectColumnsRowsAndCells)
{
    TableBlock t(3, 3);
    const RECT frame = t.table->m_rect;
    CTableCell* middle = t.Cell(1, 1);
    const CRect m = middle->GetRect();
    middle->m_pFrame->m_textMargins.left = 60;
    struct Case { LONG x, y; int hit; int result; std::vector<int> rows; };
    for (const Case& c : std::initializer_list<Case>{
             {m.left + 500, frame.top + 20, 1, 0, {1, 1, 1}},   // near the top edge: the column
             {frame.left + 20, m.top + 100, 0, 0, {3}},         // near the left edge: the row
             {m.left + 40, m.top + 100, 5, 0, {1}},             // in the left margin band: the cell
             {m.left + 10, m.top + 100, 3, 0, {1}},             // just inside: the left cell's right edge
             {m.left + 100, m.top + 100, 4, 1, {}}}) {          // past the band: the caret's text
        CTableCell* found = nullptr;
        EXPECT_EQ(t.editor.HitTestTableEdge(t.Page(1), &found, c.x, c.y), c.hit) << c.x << "," << c.y;
        t.CaretInto(t.Cell(0, 0));
        EXPECT_EQ(t.Press(t.Device(1, c.x, c.y)), c.result) << c.x << "," << c.y;
        t.editor.OnPointer(nullptr, &t.doc, 4, 0, 0, 0);
        if (c.rows.empty())
            EXPECT_EQ(t.editor.m_selectionState, 0);  // a press in the text ends the block
        else
            EXPECT_EQ(t.RowSizes(), c.rows) << c.x << "," << c.y;  // an edge press keeps it
    }
}

TEST(CellPointer, DraggingFromTextIntoTheNextCellSelectsBothAndBackGivesTheTextBack)
{
    TableBlock t(2, 2);
    const CRect a = t.Cell(0, 0)->GetRect();
    const CRect b = t.Cell(0, 1)->GetRect();
    const POINT inA = t.Device(1, a.left + 300, a.top + 150);
    const POINT inB = t.Device(1, b.left + 300, b.top + 150);
    EXPECT_EQ(t.Press(inA), 1);  // the text handling places the caret and drags out a text block
    KVCaret* caret = t.doc.GetCaret();
    t.CaretInto(t.Cell(0, 0));
    caret->m_anchorLine = caret->m_line;
    caret->m_anchorOffset = 0;
    caret->m_offset = 1;
    caret->m_mode = caret_mode::kBlock;
    EXPECT_EQ(t.editor.OnPointer(nullptr, &t.doc, 5, inB.x, inB.y, 0), 0);
    EXPECT_EQ(t.RowSizes(), (std::vector<int>{2}));
    EXPECT_EQ(t.editor.m_selectionState, 1);
    EXPECT_EQ(caret->m_mode, caret_mode::kNone);
    // Back into the start cell: no block of cells, the text block again.
    EXPECT_EQ(t.editor.OnPointer(nullptr, &t.doc, 5, inA.x, inA.y, 0), 1);
    EXPECT_EQ(t.editor.m_selectionState, 0);
    EXPECT_EQ(caret->m_mode, caret_mode::kBlock);
    // Out again and released there: the block stays.
    t.editor.OnPointer(nullptr, &t.doc, 5, inB.x, inB.y, 0);
    EXPECT_EQ(t.editor.OnPointer(nullptr, &t.doc, 3, inB.x, inB.y, 0), 0);
    EXPECT_EQ(t.editor.m_selectionState, 1);
    EXPECT_EQ(t.editor.GetCellSelectionKind(), 4);
}

TEST(CellPointer, AFixedTableIgnoresPressesNearCellEdges)
{
    TableBlock t(2, 2);
    GetFrameTable(t.table)->m_flags |= 0x04;
    const CRect a = t.Cell(0, 0)->GetRect();
    for (POINT p : {POINT{a.right - 20, a.top + 150}, POINT{a.left + 300, a.bottom - 20}}) {
        EXPECT_EQ(t.Press(t.Device(1, p.x, p.y)), 0);
        EXPECT_EQ(t.editor.m_dragKind, 115);
        EXPECT_EQ(t.editor.m_selectionState, 0);
    }
}

TEST(CellPointer, ShiftAndCtrlChooseTheRightEdgeDragMode)
{
    TableBlock t(2, 2);
    int begun = 0;
    static int* counter = nullptr;
    counter = &begun;
    TableEdgeDragHooks().beginEdgeDrag = [](KVTableEditor*, CKivDoc*, CTableCell*, BOOL) { ++*counter; };
    const CRect a = t.Cell(0, 0)->GetRect();
    const POINT edge = t.Device(1, a.right - 20, a.top + 150);
    struct Case { int keys, mode; };
    for (const Case& c : std::initializer_list<Case>{{4, 1}, {8, 2}, {12, 2}, {0, 0}, {12, 0}}) {
        EXPECT_EQ(t.Press(edge, c.keys), 0);
        EXPECT_EQ(t.editor.m_dragKind, 3);
        EXPECT_EQ(t.editor.m_dragMode, c.mode) << c.keys;
    }
    EXPECT_EQ(begun, 5);
    TableEdgeDragHooks() = KVTableEdgeDragHooks();
}

TEST(CellPointer, RowsOfATableOnTwoPagesTakeTheRowsOfTheLaterPart)
{
    TableBlock t(2, 20, 200, 3000);
    ASSERT_EQ(PartsOf(t, t.table).size(), 2u);
    t.editor.SelectFromCell(t.Cell(5, 0), t.Cell(17, 0), 4);
    EXPECT_EQ(t.RowSizes(), std::vector<int>(13, 2));
    EXPECT_EQ(t.editor.m_firstSelectedPart, GetFrameTable(t.table));
    EXPECT_NE(t.editor.m_lastSelectedPart, GetFrameTable(t.table));
    EXPECT_EQ(t.editor.GetCellSelectionKind(), 4);
}

TEST(CellPointer, ThePointerKindsOfTheViewsMessages)
{
    const POINT p{10, 10};
    EXPECT_EQ(TablePointerKind(WM_LBUTTONDOWN, MK_LBUTTON, p), 1);
    EXPECT_EQ(TablePointerKind(WM_MOUSEMOVE, MK_LBUTTON, p), 6);
    EXPECT_EQ(TablePointerKind(WM_MOUSEMOVE, MK_LBUTTON, POINT{11, 10}), 5);
    EXPECT_EQ(TablePointerKind(WM_LBUTTONUP, 0, POINT{11, 10}), 3);
    EXPECT_EQ(TablePointerKind(WM_MOUSEMOVE, 0, p), 0);
    EXPECT_EQ(TablePointerKind(WM_LBUTTONDOWN, MK_LBUTTON, p), 1);
    EXPECT_EQ(TablePointerKind(WM_LBUTTONUP, 0, p), 4);
}

}  // namespace

namespace {
using tables_test::TableBlock;

TEST(CellSelection, WhatABlockAllowsToInsertAndDelete)
{
    TableBlock t(3, 3);
    struct Case { int r0, c0, r1, c1, allowed; };
    for (const Case& c : std::initializer_list<Case>{{0, 1, 2, 1, 1},    // whole columns: both
                                                     {0, 0, 2, 2, 4},    // the whole table
                                                     {1, 0, 1, 2, 1},    // a whole row
                                                     {0, 0, 1, 1, 1}}) { // a plain block
        t.SelectBlock(t.Cell(c.r0, c.c0), t.Cell(c.r1, c.c1));
        EXPECT_EQ(ClassifyCellBlock(&t.editor), c.allowed) << c.r0 << c.c0 << c.r1 << c.c1;
    }
    // Without a block the caret's cell is asked about, and no block is left behind.
    t.editor.ClearCellSelection();
    t.editor.SetSelectionState(0);
    t.CaretInto(t.Cell(1, 1));
    EXPECT_EQ(ClassifyCellBlock(&t.editor), 1);
    EXPECT_EQ(t.editor.m_selectedRows.GetSize(), 0);
}
}  // namespace

namespace {
TEST(CellSelection, DeletingTheBlocksContentsKeepsTheBlockSelectedInALaidOutTable)
{
    TableBlock t(2, 2);
    t.doc.GetCaret()->m_context = &t.op;
    t.op.m_caret = t.doc.GetCaret();
    t.SelectBlock(t.Cell(0, 0), t.Cell(0, 1));
    t.op.m_caret->m_mode = caret_mode::kNone;
    ASSERT_EQ(t.op.DeleteSelection(TRUE, 1), 1);
    EXPECT_EQ(t.editor.m_selectionState, 1);
    EXPECT_EQ(t.RowSizes(), (std::vector<int>{2}));
    EXPECT_EQ(t.Cell(0, 0)->m_pFrame->GetFirstLine()->GetNodeCount(), 1);
    EXPECT_EQ(t.Cell(1, 0)->m_pFrame->GetFirstLine()->GetNodeCount(), 2);  // "x" and its mark
}
}  // namespace
