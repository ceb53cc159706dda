// A row may be taller than its cells' text needs. An edit in one of its cells, undone, leaves the
// table as it was: the layout after an edit grows a row only when its text needs it and fits it
// to its text when text goes, so typing undone shrank such a row and a deletion undone did not
// give it back its height (the random-use run, undone to the start, saved a table whose first row
// had lost 90 twips).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "docmodel/KVCaret.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVUndoManager.h"
#include "tables/TableSplit.h"
#include "tests/tables/TableBlockSupport.h"

namespace {

using tables_test::TableBlock;

struct CellGeometry {
    RECT rect;
    POINT corners[4];
};

std::vector<CellGeometry> GeometryOf(TableBlock& t, int rows, int columns)
{
    std::vector<CellGeometry> cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            KVFrame* f = t.Cell(r, c)->m_pFrame;
            CellGeometry& g = cells.emplace_back();
            g.rect = f->m_rect;
            f->GetCorners(g.corners);
        }
    return cells;
}

void ExpectSameGeometry(const std::vector<CellGeometry>& was, const std::vector<CellGeometry>& is, const char* what)
{
    ASSERT_EQ(was.size(), is.size()) << what;
    for (size_t i = 0; i < was.size(); ++i) {
        EXPECT_TRUE(was[i].rect == is[i].rect) << what << ": cell " << i << " top " << was[i].rect.top << " now "
                                               << is[i].rect.top << ", bottom " << was[i].rect.bottom << " now "
                                               << is[i].rect.bottom;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(was[i].corners[k].y, is[i].corners[k].y) << what << ": cell " << i << " corner " << k;
    }
}

TEST(UndoneCellEdit, GivesARowTallerThanItsTextItsHeightBack)
{
    struct Case {
        const char* what;
        bool typing;  // else a Backspace over the cell's character
    };
    for (const Case& c : {Case{"typing", true}, Case{"a deletion", false}}) {
        TableBlock t(2, 2, 1500);
        const LONG rowHeight = t.Cell(0, 0)->m_pFrame->GetHeight();
        ASSERT_EQ(rowHeight, 1500) << c.what;
        const std::vector<CellGeometry> before = GeometryOf(t, 2, 2);
        const RECT tableBefore = t.table->m_rect;
        KVUndoManager* undo = t.doc.GetUndoManager();
        undo->Clear();
        KVCaret* caret = t.doc.GetCaret();
        caret->SetPos(t.Cell(0, 0)->m_pFrame->GetFirstLine(), 1, caret_mode::kCaret);
        if (c.typing) {
            ASSERT_EQ(caret->InsertChar('y', 0, 0, TRUE, 0), 1) << c.what;
            EXPECT_EQ(t.Cell(0, 0)->m_pFrame->GetHeight(), rowHeight) << c.what << ": the text fits, the row stays";
        } else {
            ASSERT_NE(caret->DeleteChar(FALSE, TRUE), 0) << c.what;
            ASSERT_LT(t.Cell(0, 0)->m_pFrame->GetHeight(), rowHeight) << c.what << ": the row is fitted to its text";
        }

        ASSERT_EQ(undo->Undo(&t.op), 1) << c.what;
        EXPECT_EQ(t.Cell(0, 0)->m_pFrame->GetHeight(), rowHeight) << c.what;
        EXPECT_TRUE(t.table->m_rect == tableBefore) << c.what;
        ExpectSameGeometry(before, GeometryOf(t, 2, 2), c.what);
    }
}

// A table moved as a whole takes its cells' corner points with their rectangles: left behind,
// the next resize of a cell mapped them from where they stayed, and a table moved away and back
// no longer saved as it was read.
TEST(UndoneCellEdit, ATableMovedTakesItsCellsCornersWithIt)
{
    TableBlock t(2, 2, 800);
    const std::vector<CellGeometry> before = GeometryOf(t, 2, 2);
    MoveTableFrameBy(t.table, 120, 300);
    const std::vector<CellGeometry> moved = GeometryOf(t, 2, 2);
    for (size_t i = 0; i < before.size(); ++i)
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(moved[i].corners[k].x, before[i].corners[k].x + 120) << i << " " << k;
            EXPECT_EQ(moved[i].corners[k].y, before[i].corners[k].y + 300) << i << " " << k;
        }
    MoveTableFrameBy(t.table, -120, -300);
    ExpectSameGeometry(before, GeometryOf(t, 2, 2), "moved back");
}

// A cell resized from a box of no width has its rotation centre mapped by the new width, which
// can take it to the edge of the coordinate range; moving the table then overflowed.
TEST(UndoneCellEdit, ATableMovedTakesARotationCentreAtTheRangesEdgeAndBack)
{
    TableBlock t(2, 2, 800);
    KVFrame* cell = t.Cell(0, 0)->m_pFrame;
    const RECT noWidth{100000, cell->m_rect.top, 100000, cell->m_rect.bottom};
    cell->MapCornersToRect(noWidth, RECT{0, cell->m_rect.top, 30000, cell->m_rect.bottom});
    const POINT centre = cell->m_rotationCentre;
    ASSERT_EQ(centre.x, INT32_MIN);
    MoveTableFrameBy(t.table, -283, 300);
    MoveTableFrameBy(t.table, 283, -300);
    EXPECT_EQ(cell->m_rotationCentre.x, centre.x);
    EXPECT_EQ(cell->m_rotationCentre.y, centre.y);
}

}  // namespace
