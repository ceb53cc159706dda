// Places in the text kept across an edit that deletes their line: a text position, the find
// range and the drop marker each see that the line is gone and never read it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "docmodel/ActiveDocument.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/LiveLines.h"
#include "editing/DropMarker.h"
#include "editing/KVFindReplace.h"
#include "platform/base/Registry.h"
#include "tests/layout/LayoutFixture.h"

namespace {
using layout_test::Layout;

struct StalePositions : ::testing::Test {
    Layout l{20000, 40000};
    KVLine* second = nullptr;
    std::filesystem::path config;
    void SetUp() override
    {
        // The find histories live in the program's settings: a folder of the test's own.
        char pattern[] = "/tmp/stale-test-XXXXXX";
        config = ::mkdtemp(pattern);
        ::setenv("MELVAR_CONFIG_DIR", config.c_str(), 1);
        ResetSettingsStoreForTest();
        l.AddParagraph(u"first cat");
        second = l.AddParagraph(u"second cat");
        l.AddParagraph(u"third cat");
        l.LayOut();
        second = GetNextLineInFlow(l.First());
        ASSERT_NE(second, nullptr);
        l.doc.GetCaret()->m_context = l.doc.m_kivOp.get();
        l.doc.GetCaret()->SetPos(l.First(), 0, caret_mode::kCaret);
        SetActiveKivDoc(&l.doc);
    }
    void TearDown() override
    {
        DropMarker() = DropMarkerState{};
        SetActiveKivDoc(nullptr);
        ::unsetenv("MELVAR_CONFIG_DIR");
        ResetSettingsStoreForTest();
        std::error_code ec;
        std::filesystem::remove_all(config, ec);
    }
    // The edit: the second paragraph's line is taken out of its list and freed.
    void DeleteSecond() { second->RemoveAndDelete(); }
};

TEST_F(StalePositions, APositionOnADeletedLineIsInvalidAndDoesNothing)
{
    KVTextPos position(second, 3);
    ASSERT_TRUE(position.IsValid());
    const KVTextPos other = position;
    DeleteSecond();
    // A new line may be given the freed line's memory; it is not taken for the old one.
    std::unique_ptr<KVLine> newcomer(new KVLine(l.Body(1)->GetLineList()));
    EXPECT_FALSE(position.IsValid());
    EXPECT_EQ(position.GetDocument(), nullptr);
    EXPECT_EQ(position.Next(TRUE), step_code::kNone);
    EXPECT_EQ(position.Prev(TRUE), step_code::kNone);
    EXPECT_EQ(position.GetNode(), nullptr);
    EXPECT_FALSE(position.DeleteNode());
    EXPECT_FALSE(position.IsEqual(KVTextPos(l.First(), 0)));
    KVTextRange range;
    range.m_start = other;
    range.m_end = position;
    EXPECT_EQ(range.GetState(), KVTextRange::kInvalid);
    EXPECT_EQ(range.GetDocument(), nullptr);
}

TEST_F(StalePositions, TheFindRangeStartsAgainWhenItsLineIsGone)
{
    KVFindReplace finder(l.doc.m_kivOp.get());
    finder.m_searchHistory.RemoveAll();
    finder.m_replaceHistory.RemoveAll();
    finder.SetSearchText(u"cat");
    finder.SetReplaceText(u"dog");
    finder.m_range.Set(second, 0);
    ASSERT_EQ(finder.FindNext(), 1);
    ASSERT_EQ(finder.m_range.m_start.m_line, second);
    finder.SelectMatch(nullptr);
    DeleteSecond();
    EXPECT_FALSE(finder.ReplaceCurrent(true)) << "the match went with its line";
    ASSERT_EQ(finder.FindNext(), 1) << "the search starts again at the document start";
    EXPECT_EQ(finder.m_range.m_start.m_line, l.First());
    EXPECT_EQ(finder.m_range.m_start.m_offset, 6);
}

TEST_F(StalePositions, TheDropMarkerForgetsItsDeletedLine)
{
    DropMarker().line = second;
    DropMarker().offset = 2;
    l.doc.GetCaret()->SetPos(l.First(), 5, caret_mode::kBlock);
    l.doc.GetCaret()->SetAnchor(l.First(), 0);
    std::unique_ptr<KVClipData> clip(l.doc.m_kivOp->CopySelectionForDrag());
    ASSERT_NE(clip, nullptr);
    DeleteSecond();
    EXPECT_EQ(DropMarker().line, nullptr);
    EXPECT_EQ(l.doc.m_kivOp->DropClipData(clip.get(), TRUE, TRUE, nullptr), 0);
    RECT segment{};
    EXPECT_FALSE(DropMarkerSegment(&l.doc, DropMarker().line, DropMarker().offset, &segment));
    EXPECT_EQ(l.Texts().size(), 2u) << "nothing was dropped";
}
}  // namespace
