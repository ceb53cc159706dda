// A line deleted lets go of the floating frames anchored in it, as the program runs: with no
// frame lookup installed, the frames are looked for in the line's document. A frame left naming
// a deleted line reads it when it is next laid out or drawn.
#include <gtest/gtest.h>

#include "docmodel/KVFrameServices.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {

enum class Deletion { kRemoveAndDelete, kUnlinkAndDelete, kDeleteAll };

class AnchoredFrameRelease : public ::testing::TestWithParam<Deletion> {
protected:
    void SetUp() override
    {
        m_saved = FrameServices().findFrameByNumber;
        FrameServices().findFrameByNumber = nullptr;
    }
    void TearDown() override { FrameServices().findFrameByNumber = m_saved; }

private:
    KVFrame* (*m_saved)(const KVLine*, DWORD) = nullptr;
};

KVFrame* AnchorFrame(Layout& t, KVLine* line, int index)
{
    KVFrame* frame = t.doc.NewFrame(frame_kind::kRectangle);
    frame->SetRect(RECT{100, 100, 900, 600}, TRUE);
    frame->SetPage(t.Page(1), 0);
    t.doc.m_bodyFrames->AddTail(frame);
    return frame->ReattachAt(line, index) ? frame : nullptr;
}

TEST_P(AnchoredFrameRelease, ADeletedLineLetsGoOfTheFramesAnchoredInIt)
{
    Layout t(9000, 12000);
    t.AddParagraph(u"keep");
    KVLine* line = t.AddParagraph(u"abc");
    t.LayOut();
    KVFrame* frame = AnchorFrame(t, line, 1);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->m_pAnchorLine, line);

    KVLineList* lines = t.Body(1)->GetLineList();
    switch (GetParam()) {
    case Deletion::kRemoveAndDelete:
        line->RemoveAndDelete();
        break;
    case Deletion::kUnlinkAndDelete:
        lines->UnlinkAndDelete(line);
        break;
    case Deletion::kDeleteAll:
        lines->DeleteAll();
        break;
    }
    EXPECT_EQ(frame->m_pAnchorLine, nullptr);
    EXPECT_EQ(frame->m_anchorIndex, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, AnchoredFrameRelease,
                         ::testing::Values(Deletion::kRemoveAndDelete, Deletion::kUnlinkAndDelete,
                                           Deletion::kDeleteAll));

}  // namespace
