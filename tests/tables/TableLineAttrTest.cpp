// The view's line and fill commands on a block of cells, each one undo step.
#include "tests/tables/TableCommandTestSupport.h"

#include "drawing/KVDrawObj.h"
#include "tables/KVCellDiagonalInfo.h"

namespace {
using namespace table_commands_test;

// Applies line and fill codes to selected cells through the editor's ApplyLineAttr and checks
// where the value lands: in border lines, diagonal lines or the brush of a cell's outline shape.
// Cells are prepared by hand before Rebase, so that the prepared state is what undo has to give
// back. A refused command must return 0 and leave nothing to undo.
class TableLineAttr : public TableCommandDoc {};

TEST_F(TableLineAttr, StyleWidthAndColourReachEveryLineOfTheSelectedCells)
{
    struct Case {
        int code;
        LONG value;
        LONG KVBorderLineInfo::*field;
    };
    // Code 5 sets the style and code 6 the width; the member pointer lets the same checks read
    // whichever field the code changes.
    for (const Case& c : std::initializer_list<Case>{{5, border_style::kSolid + 2, &KVBorderLineInfo::style},
                                                     {6, 45, &KVBorderLineInfo::width}}) {
        SCOPED_TRACE(c.code);
        if (m_doc) {
            m_doc->OnCloseDocument();
            m_doc.reset();
        }
        Open(Grid(3, 3));
        // Entries are {row, first cell, count}: cells 1 and 2 of rows 1 and 2.
        Select({{1, 1, 2}, {2, 1, 2}});
        ASSERT_EQ(editor->ApplyLineAttr(c.code, c.value), 1);
        for (int side : {KVCellBorders::kLeft, KVCellBorders::kTop, KVCellBorders::kRight, KVCellBorders::kBottom})
            EXPECT_EQ(Cell(1, 1)->m_borders.Line(static_cast<KVCellBorders::Side>(side)).*c.field, c.value) << side;
        // The neighbour above shares the block's top line.
        EXPECT_EQ(Cell(0, 1)->m_borders.Line(KVCellBorders::kBottom).*c.field, c.value);
        // Cell (0, 0) meets the block only at a corner point, so its bottom line is not shared and
        // keeps its value.
        EXPECT_NE(Cell(0, 0)->m_borders.Line(KVCellBorders::kBottom).*c.field, c.value);
        ExpectUndoRestoresFile();
    }
}

TEST_F(TableLineAttr, AColourReachesTheDiagonalsToo)
{
    Open(Grid(2, 2));
    KVCellDiagonalInfo both;
    InitCellDiagonals(&both);
    both.kind = diagonal_kind::kBoth;
    Cell(0, 0)->SetDiagonals(&both);
    Rebase();
    Select({{0, 0, 2}});
    ASSERT_EQ(editor->ApplyLineAttr(8, 0x0000FF), 1);
    EXPECT_EQ(Cell(0, 0)->m_borders.Line(KVCellBorders::kRight).lineColor, 0x0000FFu);
    ASSERT_NE(Cell(0, 0)->m_pDiagonals, nullptr);
    EXPECT_EQ(Cell(0, 0)->m_pDiagonals->forward.lineColor, 0x0000FFu);
    EXPECT_EQ(Cell(0, 0)->m_pDiagonals->reverse.lineColor, 0x0000FFu);
    // This cell is in the block too, but a colour must not create a diagonal record where there
    // was none.
    EXPECT_EQ(Cell(0, 1)->m_pDiagonals, nullptr);
    ExpectUndoRestoresFile();
}

TEST_F(TableLineAttr, AFillGivesTheCellsABorderShapeWithThatColourAndNoFillTakesItAway)
{
    Open(Grid(2, 2));
    Select({{0, 0, 2}});
    ASSERT_EQ(editor->ApplyLineAttr(7, 0x00FF00), 1);
    for (int index = 0; index < 2; ++index) {
        auto* shape = dynamic_cast<KVDrawObj*>(Cell(0, index)->m_pFrame->m_pOutlineShape);
        ASSERT_NE(shape, nullptr) << index;
        EXPECT_EQ(shape->m_brush.fillKind, KVDBrush::kSolidOrPattern);
        EXPECT_EQ(shape->m_brush.fillMode, 2);
        EXPECT_EQ(shape->m_brush.foreColor, 0x00FF00u);
    }
    EXPECT_EQ(Cell(1, 0)->m_pFrame->m_pOutlineShape, nullptr);
    ExpectUndoRestoresFile();
    // The value -1 means no fill. The shape itself stays and only its brush changes, so the cast
    // below still finds it.
    ASSERT_EQ(editor->ApplyLineAttr(7, -1), 1);
    EXPECT_EQ(dynamic_cast<KVDrawObj*>(Cell(0, 0)->m_pFrame->m_pOutlineShape)->m_brush.fillKind, KVDBrush::kNoFill);
}

TEST_F(TableLineAttr, OtherCodesAndNoBlockChangeNothing)
{
    Open(Grid(2, 2));
    // Code 6 is a valid one, refused here for want of a block; the next call has a block but a
    // code that is not handled.
    EXPECT_EQ(editor->ApplyLineAttr(6, 45), 0);
    Select({{0, 0, 1}});
    EXPECT_EQ(editor->ApplyLineAttr(4, 45), 0);
    EXPECT_FALSE(Undo().CanUndo());
}
}  // namespace
