// Text inserted at the caret as one string: cutting it into lines, the short path's limit, the
// paragraph mark's attribute and the read-only refusal.
#include <gtest/gtest.h>

#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSelectionSet.h"
#include "editing/KVCaret.h"
#include "editing/TextFlow.h"
#include "objedit/TextInsertion.h"
#include "platform/ui/MessageBox.h"

namespace {

std::vector<int> LineLengths(const KVLineList& lines)
{
    std::vector<int> out;
    for (KVLine* l = lines.GetHead(); l; l = lines.GetNext(l))
        out.push_back(l->GetNodeCount());
    return out;
}

struct TextInsertion : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(doc.OnNewDocument());
        op.m_document = &doc;
        op.m_caret = doc.GetCaret();
        op.m_selection = &selection;
        line = GetDocFirstLine(&doc);
        ASSERT_NE(line, nullptr);
        op.m_caret->SetPos(line, 0, caret_mode::kCaret);
    }
    CKivDoc doc;
    KVKivOp op;
    KVSelectionSet selection;
    KVLine* line = nullptr;
    RecordingMessageBoxPresenter boxes;
};

}  // namespace

TEST(TextCutting, LineFeedsEndLinesAndCarriageReturnsAreDropped)
{
    const std::u16string text = u"a\r\nb";
    auto lines = CutIntoLines(text.data(), static_cast<int>(text.size()), 3);
    ASSERT_EQ(LineLengths(*lines), (std::vector<int>{2, 1}));
    EXPECT_EQ(lines->GetHead()->GetNode(0)->value, u'a');
    EXPECT_TRUE(lines->GetHead()->GetNode(1)->IsLineFeed());
    EXPECT_EQ(lines->GetTail()->GetNode(0)->attIndex, 3);
    const std::u16string longRun(5000, u'x');
    EXPECT_EQ(LineLengths(*CutIntoLines(longRun.data(), 5000, 0)), (std::vector<int>{2048, 2048, 904}));
}

TEST_F(TextInsertion, TheShortPathInsertsAtMost30000Characters)
{
    const int before = line->GetNodeCount();
    const std::u16string text(40000, u'y');
    EXPECT_TRUE(op.InsertText(text.data(), 40000, FALSE, FALSE, FALSE, 0));
    EXPECT_EQ(line->GetNodeCount(), before + 30000);
    EXPECT_EQ(op.m_caret->m_offset, 30000);
}

TEST_F(TextInsertion, ALoneLineFeedTakesTheAttributeOfThePlainCharacterBeforeIt)
{
    line->InsertNode(0, MakeCharNode(u'q', 7, node_kind::kText, 0));
    op.m_caret->SetPos(line, 1, caret_mode::kCaret);
    EXPECT_TRUE(op.InsertPlainLine(u"\n", 0, FALSE));
    EXPECT_TRUE(line->GetNode(1)->IsLineFeed());
    EXPECT_EQ(line->GetNode(1)->attIndex, 7);
}

TEST_F(TextInsertion, SeveralLinesAreSplicedAsOneUndoStep)
{
    const std::u16string text = u"one\ntwo\nthree";
    ASSERT_TRUE(op.InsertText(text.data(), static_cast<int>(text.size()), TRUE, FALSE, FALSE, 0));
    KVLineList* list = line->m_pOwner;
    int lines = 0;
    for (KVLine* l = list->GetHead(); l; l = list->GetNext(l))
        ++lines;
    EXPECT_GE(lines, 3);
    EXPECT_EQ(doc.GetUndoManager()->GetUndoStack().count, 1);
}

TEST_F(TextInsertion, AReadOnlyDocumentRefusesInsertTextButNotTypedText)
{
    doc.m_flags |= kivdoc_flags::kReadOnly;
    const int before = line->GetNodeCount();
    EXPECT_FALSE(op.InsertText(u"ab", 2, FALSE, FALSE, FALSE, 0));
    EXPECT_EQ(line->GetNodeCount(), before);
    EXPECT_TRUE(op.InsertTypedText(u"ab", 2, FALSE, FALSE, FALSE));
    EXPECT_EQ(line->GetNodeCount(), before + 2);
    doc.m_flags &= ~kivdoc_flags::kReadOnly;
}
