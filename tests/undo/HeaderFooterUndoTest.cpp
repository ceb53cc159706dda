/*
 * Runs one footer command on the odd pages of a three-page document and follows it through undo
 * and redo. Making the record already takes the old footers off the pages; the test then builds
 * new ones, and undo and redo exchange the two sets together with the footer distance. Page 2 is
 * the control: its footer must be the same frame throughout.
 */
#include "undo/KVUndoHeaderFooter.h"

#include <gtest/gtest.h>

#include "docmodel/KVPagination.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "layout/HeaderFooterAreas.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

TEST(HeaderFooterUndo, AFooterSetOnOddPagesAndUndoneGivesThosePagesTheirOldFootersBack)
{
    Layout t(9000, 1500);
    for (int i = 0; i < 12; ++i)
        t.AddParagraph(u"body");
    t.LayOut();
    ASSERT_EQ(t.Pages(), 3);
    t.doc.m_kivOp->EditHeaderFooter(t.Page(1), header_footer::kFooter);
    for (int n = 2; n <= 3; ++n)
        t.doc.SetHeaderFooter(n, t.Page(1), header_footer::kFooter, header_footer::kEveryPage);
    KVFrame* old[3] = {t.Page(1)->GetFooterArea(), t.Page(2)->GetFooterArea(), t.Page(3)->GetFooterArea()};
    ASSERT_TRUE(old[0] && old[1] && old[2]);
    const RECT oldRect = old[0]->m_rect;
    t.doc.m_pagination->m_arrangement = 1;
    t.doc.m_pagination->m_defaultDefChoice = 1;  // odd pages

    // The footer command on the odd pages: the old footers go into the record, new ones are made.
    KVUndoHeaderFooter* record = CreateHeaderFooterUndo(t.doc.GetUndoManager(), &t.doc, 1, 3, header_footer::kFooter, 1);
    ASSERT_NE(record, nullptr);
    // Of pages 1 to 3 just 1 and 3 are odd, hence two entries.
    ASSERT_EQ(record->m_footers.size(), 2u);
    EXPECT_EQ(t.Page(1)->GetFooterArea(), nullptr);
    EXPECT_EQ(t.Page(2)->GetFooterArea(), old[1]);
    ASSERT_EQ(t.doc.GetUndoManager()->Push(kUndoHeaderFooter, record), 1);
    for (int n : {1, 3}) {
        // The distance comes first because the new area is placed by it: its bottom edge lands at
        // the paper height less 600.
        t.Page(n)->m_footer->m_distance = 600;
        t.doc.m_kivOp->EditHeaderFooter(t.Page(n), header_footer::kFooter);
    }
    KVFrame* made = t.Page(1)->GetFooterArea();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_rect.bottom, t.Page(1)->m_paper->m_height - 600);

    ASSERT_EQ(t.doc.GetUndoManager()->Undo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(t.Page(1)->GetFooterArea(), old[0]);
    EXPECT_EQ(t.Page(2)->GetFooterArea(), old[1]);
    EXPECT_EQ(t.Page(3)->GetFooterArea(), old[2]);
    // 1134 is the distance from before the command; the record must bring it back along with the
    // frame.
    EXPECT_EQ(t.Page(1)->m_footer->m_distance, 1134);
    EXPECT_TRUE(EqualRect(&old[0]->m_rect, &oldRect));
    ASSERT_EQ(t.doc.GetUndoManager()->Redo(t.doc.m_kivOp.get()), 1);
    EXPECT_EQ(t.Page(1)->GetFooterArea(), made);
    EXPECT_EQ(t.Page(1)->m_footer->m_distance, 600);
    EXPECT_EQ(t.Page(2)->GetFooterArea(), old[1]);
    EXPECT_EQ(CreateHeaderFooterUndo(nullptr, &t.doc, 1, 9, header_footer::kFooter, -1), nullptr);
}
