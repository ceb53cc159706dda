// Dragging cell edges and moving them by key: the limits of a drag, the movers of each variant
// and mode, and that every finished drag is one undo step giving the saved file back.
#include "tests/tables/TableCommandTestSupport.h"

#include "tables/TableCommandSupport.h"
#include "undo/KVUndoTableSize.h"

namespace {
using namespace table_commands_test;

class TableEdgeDrag : public TableCommandDoc {
protected:
    // A drag of the cell's right (kind 3) or bottom (kind 2) edge to the position, as the
    // pointer's release commits it.
    int Drag(CTableCell* cell, int kind, int variant, int mode, LONG to)
    {
        editor->m_dragKind = kind;
        editor->m_dragVariant = variant;
        editor->m_dragMode = mode;
        editor->BeginEdgeDrag(m_doc.get(), tableFrame->m_pPage, cell, FALSE);
        if (editor->m_trackPhase != 0)
            return -1;
        editor->m_dragCurrent = kind == 3 ? std::clamp(to, editor->m_dragLowerLimit, editor->m_dragUpperLimit)
                                          : std::max(to, editor->m_dragLowerLimit);
        editor->m_trackPhase = 1;
        return editor->DragCellEdge(m_doc.get(), nullptr, TRUE);
    }
    LONG Width() const { return tableFrame->m_rect.right - tableFrame->m_rect.left; }
};

TEST_F(TableEdgeDrag, ABottomEdgeStopsSixtyTwipsBelowTheCellsTop)
{
    Open(Grid(2, 2));
    editor->m_dragKind = 2;
    editor->BeginEdgeDrag(m_doc.get(), tableFrame->m_pPage, Cell(0, 0), FALSE);
    EXPECT_EQ(editor->m_trackPhase, 0);
    EXPECT_EQ(editor->m_dragStart, 2400);
    EXPECT_EQ(editor->m_dragLowerLimit, 2060);
}

TEST_F(TableEdgeDrag, ARightEdgeWithoutModifierKeepsTheCellsTextRoomAndNeverGoesBelowAHundredTwips)
{
    Open(Grid(2, 3));
    editor->m_dragKind = 3;
    editor->m_dragVariant = 0;
    editor->m_dragMode = 0;
    editor->BeginEdgeDrag(m_doc.get(), tableFrame->m_pPage, Cell(0, 0), FALSE);
    // 1000 wide with margins of 100 on each side: 800 may go.
    EXPECT_EQ(editor->m_dragLowerLimit, 2440 - 800);
    EXPECT_EQ(editor->m_dragUpperLimit, 2440 + 800);
    Cell(0, 0)->m_pFrame->m_textMargins = {0, 50, 0, 50};
    Cell(1, 0)->m_pFrame->m_textMargins = {0, 50, 0, 50};
    editor->BeginEdgeDrag(m_doc.get(), tableFrame->m_pPage, Cell(0, 0), FALSE);
    EXPECT_EQ(editor->m_dragLowerLimit, 1440 + 100);
}

TEST_F(TableEdgeDrag, MovingAnInnerEdgeMovesItInEveryRowAndUndoGivesTheFileBack)
{
    Open(Grid(2, 3));
    ASSERT_EQ(Drag(Cell(0, 0), 3, 0, 0, 2740), 1);
    EXPECT_EQ(Cell(0, 0)->GetRight(), 2740);
    EXPECT_EQ(Cell(1, 1)->GetLeft(), 2740);
    EXPECT_EQ(Cell(1, 1)->GetRight(), 3440);
    EXPECT_EQ(Width(), 3000);
    ExpectUndoRestoresFile();
}

TEST_F(TableEdgeDrag, CtrlKeepsTheTablesWidthAndShiftWidensIt)
{
    struct Case {
        int mode;
        LONG by;
        LONG width;
        LONG lastLeft;
    } cases[] = {{2, 300, 6000, 6440 + 60}, {1, 300, 6300, 6740}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Open(Grid(1, 6));
        ASSERT_EQ(Drag(Cell(0, 0), 3, 0, c.mode, 2440 + c.by), 1);
        EXPECT_EQ(Width(), c.width);
        EXPECT_EQ(Cell(0, 0)->GetRight(), 2440 + c.by);
        EXPECT_EQ(Cell(0, 5)->GetLeft(), c.lastLeft);
        ExpectUndoRestoresFile();
        m_doc->OnCloseDocument();
        m_doc.reset();
    }
}

TEST_F(TableEdgeDrag, ReleasingWhereTheDragStartedChangesNothing)
{
    Open(Grid(2, 2));
    ASSERT_EQ(Drag(Cell(0, 0), 3, 0, 0, 2440), 1);
    EXPECT_FALSE(Undo().CanUndo());
    ExpectFrames("after an empty drag");
}

TEST_F(TableEdgeDrag, ALockedTableRefusesTheDrag)
{
    Open(Grid(2, 2));
    tableFrame->m_flags[2] |= 0x04;
    EXPECT_EQ(Drag(Cell(0, 0), 3, 0, 0, 2740), -1);
    EXPECT_EQ(editor->DragCellEdge(m_doc.get(), nullptr, TRUE), 0);
    EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(TableEdgeDrag, ABottomEdgeDraggedDownGrowsTheRowAndMovesTheRowsBelow)
{
    TableEditorServices().moveCellEdge = nullptr;
    TableEditorServices().getCellShrink = nullptr;
    Open(Grid(2, 2));
    ASSERT_EQ(Drag(Cell(0, 0), 2, 0, 0, 2600), 1);
    EXPECT_EQ(Cell(0, 1)->GetBottom(), 2600);
    EXPECT_EQ(Cell(1, 0)->GetTop(), 2600);
    EXPECT_EQ(Cell(0, 0)->m_minHeight, 600);
    ExpectUndoRestoresFile();
}

TEST_F(TableEdgeDrag, TheResizeKeysMoveTheCursorCellsEdgeByThreePixels)
{
    Open(Grid(2, 3));
    Select({{0, 1, 1}});
    ASSERT_EQ(editor->KeyResizeCell(39), 1);
    EXPECT_GT(Cell(0, 1)->GetRight(), 3440);
    EXPECT_GT(Width(), 3000) << "widening: the table grows";
    ExpectUndoRestoresFile();
    ASSERT_TRUE(Undo().Undo(Op()));
    Select({{0, 0, 1}});
    ASSERT_EQ(editor->KeyMoveColumnEdge(37), 1);
    EXPECT_LT(Cell(0, 0)->GetRight(), 2440);
    EXPECT_EQ(Cell(0, 1)->GetLeft(), Cell(0, 0)->GetRight());
    EXPECT_EQ(Width(), 3000);
}

TEST_F(TableEdgeDrag, NoKeyResizeWithoutACellBlock)
{
    Open(Grid(2, 2));
    EXPECT_EQ(editor->KeyResizeCell(39), 0);
    EXPECT_EQ(editor->KeyMoveCellEdge(37), 0);
    EXPECT_EQ(editor->KeyMoveColumnEdge(39), 0);
}

}  // namespace
