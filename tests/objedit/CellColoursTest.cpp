// The colour command on a block of table cells: the sides of every selected cell take the line
// colour, as one undo step that gives the saved file back.
#include <gtest/gtest.h>

#include <functional>

#include "layout/DrawingHelpers.h"

#include "tables/CTableCell.h"
#include "tables/KVCellBorders.h"
#include "tests/tables/TableCommandTestSupport.h"

namespace {
using table_commands_test::Grid;
using table_commands_test::TableCommandDoc;

using CellColours = TableCommandDoc;

TEST_F(CellColours, TheColourCommandPaintsEverySideOfTheSelectedCells)
{
    Open(Grid(2, 3));
    KVSelectionSet selection;
    // The operation only borrows this local selection, so the pointer is taken back at the end of
    // the test, after the undo check.
    Op()->m_selection = &selection;
    // Each entry is a row, its first cell and the cell after its last: cells 0 and 1 of both rows,
    // with column 2 left outside.
    Select({{0, 0, 2}, {1, 0, 2}});
    const COLORREF red = RGB(200, 0, 0), white = RGB(255, 255, 255);
    const BYTE pattern = 2;
    // Read before the command runs, as the width that every side is compared with afterwards.
    const LONG width = Cell(0, 0)->m_borders.Line(KVCellBorders::kLeft).width;
    ASSERT_TRUE(Op()->SetSelectionColor(&red, &white, nullptr, nullptr, &pattern, nullptr, nullptr, 0x10));
    for (int row : {0, 1})
        for (int index : {0, 1})
            for (auto side : {KVCellBorders::kLeft, KVCellBorders::kTop, KVCellBorders::kRight, KVCellBorders::kBottom}) {
                const KVBorderLineInfo& line = Cell(row, index)->m_borders.Line(side);
                EXPECT_EQ(line.lineColor, red) << row << " " << index << " " << side;
                EXPECT_EQ(line.width, width) << "the width stays";
            }
    EXPECT_NE(Cell(0, 2)->m_borders.Line(KVCellBorders::kRight).lineColor, red) << "a cell outside the block";
    // Neighbouring cells each hold a line for the side between them, so painting the right side of
    // cell 1 has to reach the left side of cell 2 as well.
    EXPECT_EQ(Cell(0, 2)->m_borders.Line(KVCellBorders::kLeft).lineColor, red) << "the side it shares with the block";
    // The dialog starts from the first selected cell's line.
    COLORREF pen = 0, back = 0;
    BYTE shownPattern = 0;
    // All bits start set, so the call itself has to clear those tested below; flags left untouched
    // would fail.
    UINT flags = 0xFFFFFFFF;
    ASSERT_TRUE(Op()->GetSelectionColors(&pen, &back, nullptr, nullptr, &shownPattern, nullptr, nullptr, &flags));
    EXPECT_EQ(pen, red);
    EXPECT_EQ(shownPattern, pattern);
    EXPECT_EQ(flags & 0xF70u, 0u);
    ExpectUndoRestoresFile();
    Op()->m_selection = nullptr;
}

// The line commands on cells: each changes only its own part of every side's line.
TEST_F(CellColours, TheLineCommandsChangeTheirPartOfEverySideOfTheSelectedCells)
{
    // The second function gets the line from before the command and the line after it. It checks
    // the new value of one part and that the other two are as they were.
    struct Case {
        const char* name;
        std::function<void(KVKivOp*)> run;
        std::function<bool(const KVBorderLineInfo&, const KVBorderLineInfo&)> changed;
    };
    const Case cases[] = {
        {"style 4577 (dashes)", [](KVKivOp* op) { op->SetSelectionLineStyle(4577); },
         [](const KVBorderLineInfo& was, const KVBorderLineInfo& now) {
             return now.style == 3 && now.width == was.width && now.lineColor == was.lineColor;
         }},
        {"width 4570 (1.0 mm)", [](KVKivOp* op) { op->SetSelectionLineWidth(4570); },
         [](const KVBorderLineInfo& was, const KVBorderLineInfo& now) {
             // The expected width comes from the same index table, entry 6, so the test does not
             // repeat its rounding.
             return now.width == LineWidthIndexToTwips(6) && now.style == was.style && now.lineColor == was.lineColor;
         }},
        {"colour pick", [](KVKivOp* op) { op->ApplyColorPick(RGB(0, 0, 255), FALSE); },
         [](const KVBorderLineInfo& was, const KVBorderLineInfo& now) {
             return now.lineColor == RGB(0, 0, 255) && now.width == was.width && now.style == was.style;
         }},
    };
    for (const Case& c : cases) {
        Open(Grid(2, 2));
        KVSelectionSet selection;
        Op()->m_selection = &selection;
        Select({{0, 0, 1}, {1, 0, 1}});
        // One side of one cell stands for all of them, which relies on the new grid's cells
        // starting with equal lines.
        const KVBorderLineInfo was = Cell(0, 0)->m_borders.Line(KVCellBorders::kTop);
        c.run(Op());
        for (int row : {0, 1})
            for (auto side : {KVCellBorders::kLeft, KVCellBorders::kTop, KVCellBorders::kRight, KVCellBorders::kBottom})
                EXPECT_TRUE(c.changed(was, Cell(row, 0)->m_borders.Line(side))) << c.name << " " << row << " " << side;
        EXPECT_TRUE(c.changed(was, Cell(0, 1)->m_borders.Line(KVCellBorders::kLeft))) << c.name << " the shared side";
        ExpectUndoRestoresFile();
        // The selection ends with this pass of the loop, so the operation lets go of it before the
        // document is closed. The next case then opens a grid that no earlier command has touched.
        Op()->m_selection = nullptr;
        m_doc->OnCloseDocument();
        m_doc.reset();
    }
}

}  // namespace
