// Dragging cell edges and moving them by key: the limits of a drag, the movers of each variant
// and mode, and that every finished drag is one undo step giving the saved file back.
#include "tests/tables/TableCommandTestSupport.h"

#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "tables/KVUndoTableSize.h"
#include "tables/TableCommandSupport.h"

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

// Rows of cells from their rectangles, named by their letters.
std::vector<RowCells> Rows(std::initializer_list<std::vector<std::pair<char16_t, RECT>>> rows)
{
    std::vector<RowCells> out;
    for (const auto& row : rows) {
        RowCells cells;
        for (const auto& [name, rect] : row)
            cells.push_back({rect, {std::u16string(1, name)}});
        out.push_back(std::move(cells));
    }
    return out;
}

std::u16string CellNames(CTable* table)
{
    std::u16string names;
    for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext) {
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            KVLine* line = cell->m_pFrame->GetLineList()->GetHead();
            names += line && line->GetNodeCount() > 0 ? char16_t(line->GetNode(0)->value) : u'?';
        }
        names += u'|';
    }
    return names;
}

// A bottom edge drag that brings a row down onto the top of the next one: the two rows become
// one, cells by their left edges, and undo gives the rows and the file back.
TEST_F(TableEdgeDrag, ARowBroughtOntoTheTopOfTheNextBecomesOneRowWithIt)
{
    // The resizer moves the cells ending on the edge and the cells starting on it.
    TableEditorServices().moveCellEdge = [](CTableCell* cell, LONG y, LONG dy, LONG) {
        for (CTableRow* row = cell->GetTable()->m_pFirstRow; row; row = row->m_pNext)
            for (CTableCell* c = row->m_pFirstCell; c; c = c->m_pNext) {
                CRect r = c->GetRect();
                if (r.bottom == y)
                    r.bottom += dy;
                else if (r.top == y)
                    r.OffsetRect(0, dy);
                table_commands::SetCellRect(c, r);
            }
    };
    Open(Rows({{{u'A', {1440, 2000, 2440, 2400}}, {u'B', {2440, 2000, 3440, 2800}}},
               {{u'C', {1440, 2400, 2440, 2800}}},
               {{u'D', {2440, 2800, 3440, 3200}}}}));
    ASSERT_EQ(Drag(Cell(0, 0), 2, 0, 0, 2800), 1);
    EXPECT_EQ(CellNames(Table()), u"AB|CD|");
    EXPECT_EQ(Cell(1, 1)->GetTop(), 2800);
    ExpectUndoRestoresFile();
    EXPECT_EQ(CellNames(Table()), u"AB|CD|") << "redone";
    ASSERT_TRUE(Undo().Undo(Op()));
    EXPECT_EQ(CellNames(Table()), u"AB|C|D|") << "undone";
}

// Rows out of the order of their tops are sorted first; undo gives them their old order.
TEST_F(TableEdgeDrag, JoiningRowsSortsThemByTheirTopsAndUndoRestoresTheirOrder)
{
    Open(Rows({{{u'A', {1440, 2000, 3440, 2400}}},
               {{u'B', {1440, 2400, 2440, 3200}}, {u'C', {2440, 2400, 3440, 3200}}},
               {{u'E', {1440, 3200, 3440, 3600}}}}));
    // The rows as an edit may leave them: E's row before the row of B, C's own row after it.
    CTableRow* first = Table()->m_pFirstRow;
    CTableRow* middle = first->m_pNext;
    CTableRow* last = middle->m_pNext;
    Table()->RemoveRow(last);
    first->InsertAfter(last);
    CTableCell* c = middle->m_pFirstCell->m_pNext;
    middle->RemoveCell(c);
    auto* own = new CTableRow(Table(), 0);
    own->AppendCell(c);
    middle->InsertAfter(own);
    ASSERT_EQ(CellNames(Table()), u"A|E|B|C|");
    Rebase();
    KVUndoCellSize* record = CreateCellSizeUndo(&Undo(), Op());
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(editor->MoveRowCellsUp(Cell(0, 0), record), 1);
    EXPECT_EQ(CellNames(Table()), u"A|BC|E|");
    EXPECT_EQ(record->m_reordered, 1);
    ASSERT_TRUE(Undo().Push(kUndoCellSizeCode, record));
    ExpectUndoRestoresFile();
    EXPECT_EQ(CellNames(Table()), u"A|BC|E|") << "redone";
    ASSERT_TRUE(Undo().Undo(Op()));
    EXPECT_EQ(CellNames(Table()), u"A|E|B|C|") << "undone twice";
}

TEST_F(TableEdgeDrag, CompactingRowsJoinsRowsOfOneTopByLeftEdgeAndDropsEmptyRows)
{
    Open(Rows({{{u'A', {1440, 2000, 2440, 2400}}, {u'B', {2440, 2000, 3440, 2400}}},
               {{u'C', {1440, 2400, 3440, 2800}}}}));
    // B in a row of its own before A's, and an empty row at the end.
    CTableRow* first = Table()->m_pFirstRow;
    CTableCell* b = first->m_pFirstCell->m_pNext;
    first->RemoveCell(b);
    auto* own = new CTableRow(Table(), 0);
    own->AppendCell(b);
    first->InsertBefore(own);
    Table()->GetLastRow()->InsertAfter(new CTableRow(Table(), 0));
    ASSERT_EQ(CellNames(Table()), u"B|A|C||");
    editor->CompactRows(Table());
    EXPECT_EQ(CellNames(Table()), u"AB|C|");
    EXPECT_EQ(Table()->GetRowCount(), 2);
}

// A right edge let go within a device pixel of another row's cell edge lands on that edge.
TEST_F(TableEdgeDrag, ARightEdgeLetGoNextToAnotherCellsEdgeLandsOnIt)
{
    struct Case {
        const char* what;
        int pixels;  // device pixels from the edge below
        LONG twips;  // and twips more
        LONG lands;
    } cases[] = {{"a pixel left of the edge below", -1, 0, 2600},
                 {"a pixel right of it", 1, 0, 2600},
                 {"far from it", 0, -300, 2300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(Rows({{{u'A', {1440, 2000, 2440, 2400}}, {u'B', {2440, 2000, 3440, 2400}}},
                   {{u'C', {1440, 2400, 2600, 2800}}, {u'D', {2600, 2400, 3440, 2800}}}}));
        const LONG pixel = DeviceToDocX(*Op(), 1);
        ASSERT_GE(pixel, 1);
        ASSERT_LT(pixel, 100);
        const LONG to = 2600 + c.pixels * pixel + c.twips;
        ASSERT_EQ(Drag(Cell(0, 0), 3, 1, 0, to), 1);
        EXPECT_EQ(Cell(0, 0)->GetRight(), c.lands);
        EXPECT_EQ(Cell(0, 1)->GetLeft(), c.lands);
        m_doc->OnCloseDocument();
        m_doc.reset();
    }
}

// Widening with Shift pushes the cells right of the edge aside with the objects anchored in
// their text; undo and redo move the objects back and forth with the cells.
TEST_F(TableEdgeDrag, ShiftWideningMovesTheObjectsOfThePushedCells)
{
    struct Case {
        const char* what;
        int holder;  // the cell of the first row holding the object
        LONG moved;
    } cases[] = {{"in a pushed cell", 1, 300}, {"in the widened cell", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(Grid(2, 2));
        KVFrame* holder = Cell(0, c.holder)->m_pFrame;
        KVLine* line = holder->GetLineList()->GetHead();
        ASSERT_NE(line, nullptr);
        KVFrame* object = m_doc->NewFrame(frame_kind::kRectangle);
        object->SetRect(RECT{0, 0, 300, 200}, TRUE);
        object->SetPage(holder->m_pPage, 0);
        ASSERT_NE(Op()->InsertAnchoredObject(line, line->GetNodeCount() - 1, object, FALSE, KVFrame::kNoOrder), nullptr);
        const DWORD number = object->m_frameNumber;
        line->m_flags[2] = static_cast<BYTE>((line->m_flags[2] & ~line_flag::kNeedsLayout) | line_flag::kXPositionsValid);
        line->m_xPositions.assign(static_cast<size_t>(line->GetNodeCount()) + 1, holder->m_rect.left + 100);
        line->m_position = holder->m_rect.top + 50;
        object->SetRect(RECT{holder->m_rect.left + 100, holder->m_rect.top + 50, holder->m_rect.left + 400,
                             holder->m_rect.top + 250}, TRUE);
        Rebase();
        const LONG left = object->m_rect.left;
        ASSERT_EQ(Drag(Cell(0, 0), 3, 0, 1, 2440 + 300), 1);
        EXPECT_EQ(Width(), 2300);
        KVFrame* found = m_doc->GetAnchoredFrameList()->FindByNumber(number);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->m_rect.left, left + c.moved);
        ExpectUndoRestoresFile();
        EXPECT_EQ(m_doc->GetAnchoredFrameList()->FindByNumber(number)->m_rect.left, left + c.moved) << "redone";
        m_doc->OnCloseDocument();
        m_doc.reset();
    }
}

// The right edge of a selected tall cell takes along the left edges of every cell beside it that
// ends within it, not only of its row neighbour.
TEST_F(TableEdgeDrag, TheSelectedCellsEdgeTakesEveryCellBesideThemAlong)
{
    Open(Rows({{{u'A', {1440, 2000, 2440, 2800}}, {u'B', {2440, 2000, 3440, 2400}}},
               {{u'C', {2440, 2400, 3440, 2800}}}}));
    Select({{0, 0, 1}});
    ASSERT_EQ(Drag(Cell(0, 0), 3, 2, 0, 2640), 1);
    EXPECT_EQ(Cell(0, 0)->GetRight(), 2640);
    EXPECT_EQ(Cell(0, 1)->GetLeft(), 2640);
    EXPECT_EQ(Cell(1, 0)->GetLeft(), 2640) << "the cell beside it in the next row";
    ExpectUndoRestoresFile();
}

// A cell across the bottom of the selected cells' run, with an edge on the dragged line, would
// be torn from its neighbours: nothing moves and nothing is recorded.
TEST_F(TableEdgeDrag, ACellReachingAcrossTheSelectedCellsStopsTheirEdge)
{
    Open(Rows({{{u'A', {1440, 2000, 2440, 2400}}, {u'B', {2440, 2000, 3440, 2800}}},
               {{u'C', {1440, 2400, 2440, 2800}}}}));
    Select({{0, 0, 1}});
    ASSERT_EQ(Drag(Cell(0, 0), 3, 2, 0, 2640), 1);
    EXPECT_EQ(Cell(0, 0)->GetRight(), 2440);
    EXPECT_EQ(Cell(0, 1)->GetLeft(), 2440);
    EXPECT_FALSE(Undo().CanUndo());
}

}  // namespace

namespace {
using namespace table_commands_test;

class TableEdgeDragWrap : public TableCommandDoc {
protected:
    KVLine* BodyLine() const { return m_doc->m_bodyPages->GetAt(0)->GetFirstFrame()->GetFirstLine(); }
};

// The text of the page wraps around a floating table: a drag that changes the table's frame,
// and its undo, lay that text out again; without wrapping, and for a drag that keeps the frame,
// the text stays as it was.
TEST_F(TableEdgeDragWrap, AFrameChangedByADragLaysOutTheTextWrappingAroundIt)
{
    struct Case {
        int wrap, mode;
        bool reflowed;
    } cases[] = {{1, 1, true}, {0, 1, false}, {1, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wrap " << c.wrap << " mode " << c.mode);
        Open(Grid(1, 2));
        tableFrame->SetWrapMode(c.wrap);
        Rebase();
        KVLine* line = BodyLine();
        ASSERT_NE(line, nullptr);
        m_doc->m_bodyPages->GetAt(0)->ReflowText();
        const LONG placed = line->m_position;
        constexpr LONG kStale = 77777;
        line->m_position = kStale;
        editor->m_dragKind = 3;
        editor->m_dragVariant = 0;
        editor->m_dragMode = c.mode;
        editor->BeginEdgeDrag(m_doc.get(), tableFrame->m_pPage, Cell(0, 0), FALSE);
        ASSERT_EQ(editor->m_trackPhase, 0);
        editor->m_dragCurrent = Cell(0, 0)->GetRight() + 200;
        editor->m_trackPhase = 1;
        ASSERT_EQ(editor->DragCellEdge(m_doc.get(), nullptr, TRUE), 1);
        EXPECT_EQ(line->m_position, c.reflowed ? placed : kStale);
        line->m_position = kStale;
        ASSERT_TRUE(Undo().Undo(Op()));
        EXPECT_EQ(BodyLine()->m_position, c.reflowed ? placed : kStale) << "undone";
        m_doc->OnCloseDocument();
        m_doc.reset();
    }
}
}  // namespace
