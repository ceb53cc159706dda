// Two tables placed side by side in one line stand for the seam of a table split over pages: a
// table whose anchor touches another table's is taken out of the object selection.
#include <gtest/gtest.h>

#include "docmodel/KVCaret.h"
#include "tests/objedit/SplitTableSeamFixture.h"

namespace {
class TableBreakSelection : public objedit_test::SplitTableSeam {};

TEST_F(TableBreakSelection, TablesTouchingAnotherTableLeaveTheSelectionAndALoneOneStays)
{
    KVFrame* lone = TableAt(1, 50, 50);     // a|b
    KVFrame* first = TableAt(3, 51, 51);    // a T b | T2 right after it, a part of the same table
    KVFrame* second = TableAt(4, 52, 51);
    for (KVFrame* f : {lone, first, second})
        op->m_selection->AddTail(f);
    op->m_caret->m_mode = caret_mode::kObjects;
    EXPECT_TRUE(op->DeselectTableBreaks());
    EXPECT_EQ(op->m_selection->GetCount(), 1);
    EXPECT_EQ(op->m_selection->GetHeadObject(), lone);
    EXPECT_EQ(op->m_caret->m_mode, caret_mode::kNone);
    EXPECT_FALSE(first->m_flags[2] & KVSelectionSet::kSelectedMark);

    op->m_caret->m_mode = caret_mode::kObjects;
    EXPECT_FALSE(op->DeselectTableBreaks()) << "nothing left to take out";
    EXPECT_EQ(op->m_caret->m_mode, caret_mode::kObjects);
}

}  // namespace
