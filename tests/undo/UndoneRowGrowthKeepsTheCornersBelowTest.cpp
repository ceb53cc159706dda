// A cell's corner points need not lie on its rectangle: a row whose bottom edge moved keeps its
// cells' corners where they were. Typing that grows a row above moves such a row down, and the
// undo moves it back up; both moves shift its cells' corners with the rectangle, so that undone
// they are where they were. The random-use run, undone to the start, saved the cells of a drawn
// table's last row with their corners put onto their rectangles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docmodel/KVCaret.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVUndoManager.h"
#include "tables/TableRelayout.h"
#include "tests/tables/TableBlockSupport.h"

namespace {

using tables_test::TableBlock;

struct CellPlace {
    RECT rect;
    POINT corners[4];
    POINT centre;
};

std::vector<CellPlace> PlacesOfRow(TableBlock& t, int row, int columns)
{
    std::vector<CellPlace> places;
    for (int c = 0; c < columns; ++c) {
        const KVFrame* f = t.Cell(row, c)->m_pFrame;
        CellPlace p{f->m_rect, {}, f->m_rotationCentre};
        for (int i = 0; i < 4; ++i)
            p.corners[i] = f->m_corners[i];
        places.push_back(p);
    }
    return places;
}

void ExpectSamePlaces(const std::vector<CellPlace>& now, const std::vector<CellPlace>& before, const std::string& what)
{
    ASSERT_EQ(now.size(), before.size()) << what;
    for (size_t c = 0; c < now.size(); ++c) {
        EXPECT_TRUE(now[c].rect == before[c].rect) << what << ", cell " << c << ": bottom " << before[c].rect.bottom
                                                   << " now " << now[c].rect.bottom;
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(now[c].corners[i].x == before[c].corners[i].x && now[c].corners[i].y == before[c].corners[i].y)
                << what << ", cell " << c << ", corner " << i << ": y " << before[c].corners[i].y << " now "
                << now[c].corners[i].y;
        EXPECT_TRUE(now[c].centre.x == before[c].centre.x && now[c].centre.y == before[c].centre.y)
            << what << ", cell " << c << ": rotation centre";
    }
}

TEST(UndoneRowGrowth, GivesTheRowBelowItsCornersBack)
{
    constexpr int kColumns = 2;
    TableBlock t(kColumns, 2, 520);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < kColumns; ++c)
            t.doc.ReflowFrame(t.Cell(r, c)->m_pFrame);
    // The second row fitted closer to its one line of text: its cells' bottoms move up, their
    // corners stay.
    CTableCell* low = t.Cell(1, 0);
    ShrinkCellBackTo(&t.doc, low, 420);
    ASSERT_EQ(low->m_pFrame->GetHeight(), 420);
    ASSERT_NE(low->m_pFrame->m_corners[2].y, low->m_pFrame->m_rect.bottom);
    const std::vector<CellPlace> before = PlacesOfRow(t, 1, kColumns);

    KVUndoManager* undo = t.doc.GetUndoManager();
    undo->Clear();
    // A line break and characters in the first row need more than its 520.
    t.CaretInto(t.Cell(0, 0));
    for (char16_t key : std::u16string(u"\x0bwxy"))
        ASSERT_EQ(t.doc.GetCaret()->InsertChar(key, 0, 0, TRUE, 0), 1);
    const LONG movedBy = low->m_pFrame->m_rect.top - before[0].rect.top;
    ASSERT_GT(movedBy, 0);
    for (const CellPlace& place : PlacesOfRow(t, 1, kColumns))
        EXPECT_EQ(place.corners[2].y, before[0].corners[2].y + movedBy) << "moved down with the row above";

    for (int pass = 0; pass < 2; ++pass) {
        const std::string what = pass ? "undone after a redo" : "undone";
        for (int i = 0; undo->CanUndo() && i < 20; ++i)
            ASSERT_EQ(undo->Undo(&t.op), 1) << what;
        ASSERT_FALSE(undo->CanUndo()) << what;
        ExpectSamePlaces(PlacesOfRow(t, 1, kColumns), before, what);
        for (int i = 0; undo->CanRedo() && i < 20; ++i)
            ASSERT_EQ(undo->Redo(&t.op), 1) << what;
        EXPECT_EQ(low->m_pFrame->m_rect.top, before[0].rect.top + movedBy) << what << ", redone";
    }
}

}  // namespace
