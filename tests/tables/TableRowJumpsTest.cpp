// The caret's jumps to the start and end of its row and to the top and bottom of its table.
#include "tests/tables/TableCommandTestSupport.h"

#include "tables/TableCommandSupport.h"

namespace {
using namespace table_commands_test;

// Three columns; the first column's cell of the first row reaches over the second row, and the
// last column's cell of the second row reaches over the third:
//   [ a ][ b ][ c ]
//   [   ][ d ][ e ]
//   [ f ][ g ][   ]
std::vector<RowCells> SpanningTable()
{
    return {
        {{{1440, 2000, 2440, 2800}, {u"a"}}, {{2440, 2000, 3440, 2400}, {u"b"}}, {{3440, 2000, 4440, 2400}, {u"c"}}},
        {{{2440, 2400, 3440, 2800}, {u"d"}}, {{3440, 2400, 4440, 3200}, {u"e"}}},
        {{{1440, 2800, 2440, 3200}, {u"f"}}, {{2440, 2800, 3440, 3200}, {u"g"}}},
    };
}

class RowJumps : public TableCommandDoc {
protected:
    std::u16string CaretCellText() { return Text(editor->GetCaretCell()); }
};

TEST_F(RowJumps, EachJumpReachesTheCellOnTheTablesSideUnderOrBesideTheCaret)
{
    enum Jump { kRowStart, kRowEnd, kTableTop, kTableBottom };
    struct Case {
        const char* name;
        int row, index;
        Jump jump;
        int moved;
        const char16_t* to;
    };
    auto run = [&](Jump jump, CTableCell* cell) {
        switch (jump) {
        case kRowStart: return editor->MoveToRowStart(cell);
        case kRowEnd: return editor->MoveToRowEnd(cell);
        case kTableTop: return editor->MoveToTableTop(cell);
        default: return editor->MoveToTableBottom(cell);
        }
    };
    for (const Case& c : std::initializer_list<Case>{
             {"row start in a plain row", 2, 1, kRowStart, 1, u"f\n"},
             {"row start of a row a tall cell starts", 1, 0, kRowStart, 1, u"a\n"},
             {"row start already there", 0, 0, kRowStart, 0, u"a\n"},
             {"row end of a row a tall cell covers", 2, 0, kRowEnd, 1, u"e\n"},
             {"row end in the first row", 0, 1, kRowEnd, 1, u"c\n"},
             {"table top", 2, 1, kTableTop, 1, u"b\n"},
             {"table top from the first row", 0, 2, kTableTop, 0, u"c\n"},
             {"table bottom", 0, 1, kTableBottom, 1, u"g\n"},
             {"table bottom under a tall cell", 0, 2, kTableBottom, 1, u"e\n"},
             {"table bottom from the bottom", 2, 0, kTableBottom, 0, u"f\n"},
         }) {
        SCOPED_TRACE(c.name);
        if (!m_doc)
            Open(SpanningTable());
        table_commands::PutCaretInCell(*editor, Cell(c.row, c.index));
        EXPECT_EQ(run(c.jump, Cell(c.row, c.index)), c.moved);
        EXPECT_EQ(CaretCellText(), std::u16string(c.to));
    }
}

TEST_F(RowJumps, SettingTheCaretIntoACellEndsABlock)
{
    Open(Grid(2, 2));
    Select({{0, 0, 2}});
    ASSERT_EQ(editor->SetCaretToCell(Cell(1, 1)), 1);
    EXPECT_EQ(editor->m_selectionState, 0);
    EXPECT_EQ(editor->GetCaretCell(), Cell(1, 1));
    EXPECT_EQ(editor->SetCaretToCell(nullptr), 0);
}
}  // namespace
