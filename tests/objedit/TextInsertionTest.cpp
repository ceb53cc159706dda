// Text inserted at the caret as one string: cutting it into lines, the short path's limit, the
// paragraph mark's attribute and the read-only refusal.
#include <gtest/gtest.h>

#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextFlow.h"
#include "objedit/TextInsertion.h"
#include "platform/ui/Ime.h"
#include "platform/ui/MessageBox.h"

namespace {

// Counts nodes, not visible characters: a line's closing line feed is a node too, so "a" plus its
// feed counts as 2.
std::vector<int> LineLengths(const KVLineList& lines)
{
    std::vector<int> out;
    for (KVLine* l = lines.GetHead(); l; l = lines.GetNext(l))
        out.push_back(l->GetNodeCount());
    return out;
}

// Each test gets a new document and an operation object of its own, joined by hand through the
// document, caret and selection pointers. The caret starts at offset 0 of the first line, which
// the offset and node checks below rely on.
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
    // The 3 is the attribute index to give the nodes, read back below from the node of b.
    auto lines = CutIntoLines(text.data(), static_cast<int>(text.size()), 3);
    ASSERT_EQ(LineLengths(*lines), (std::vector<int>{2, 1}));
    EXPECT_EQ(lines->GetHead()->GetNode(0)->value, u'a');
    EXPECT_TRUE(lines->GetHead()->GetNode(1)->IsLineFeed());
    EXPECT_EQ(lines->GetTail()->GetNode(0)->attIndex, 3);
    const std::u16string longRun(5000, u'x');
    // A run without line feeds is still cut, at 2048 nodes a line: 5000 = 2048 + 2048 + 904.
    EXPECT_EQ(LineLengths(*CutIntoLines(longRun.data(), 5000, 0)), (std::vector<int>{2048, 2048, 904}));
}

TEST_F(TextInsertion, TheShortPathInsertsAtMost30000Characters)
{
    const int before = line->GetNodeCount();
    const std::u16string text(40000, u'y');
    // Text over the limit is cut short, not refused: of 40000 characters the first 30000 go in and
    // the call still returns true. They all land in the one line, which is not split at 2048 as
    // CutIntoLines would do.
    EXPECT_TRUE(op.InsertText(text.data(), 40000, FALSE, FALSE, FALSE, 0));
    EXPECT_EQ(line->GetNodeCount(), before + 30000);
    EXPECT_EQ(op.m_caret->m_offset, 30000);
}

TEST_F(TextInsertion, ALoneLineFeedTakesTheAttributeOfThePlainCharacterBeforeIt)
{
    line->InsertNode(0, MakeCharNode(u'q', 7, node_kind::kText, 0));
    // Offset 1 is just after q, so the line feed becomes node 1 and q, with attribute 7, is the
    // character before it.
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
    // A lower bound, because the loop counts the whole list and not just the lines this text
    // brought in.
    EXPECT_GE(lines, 3);
    EXPECT_EQ(doc.GetUndoManager()->GetUndoStack().count, 1);
}

TEST_F(TextInsertion, AReadOnlyDocumentRefusesInsertTextButNotTypedText)
{
    doc.m_flags |= kivdoc_flags::kReadOnly;
    const int before = line->GetNodeCount();
    EXPECT_FALSE(op.InsertText(u"ab", 2, FALSE, FALSE, FALSE, 0));
    EXPECT_EQ(line->GetNodeCount(), before);
    // The read-only check is made by InsertText; the typed path goes ahead under the same flag and
    // adds both characters.
    EXPECT_TRUE(op.InsertTypedText(u"ab", 2, FALSE, FALSE, FALSE));
    EXPECT_EQ(line->GetNodeCount(), before + 2);
    doc.m_flags &= ~kivdoc_flags::kReadOnly;
}

namespace {
// The attribute of node i of the line.
const KVTextAtt& NodeAtt(CKivDoc& doc, KVLine* line, int i)
{
    return doc.m_textAtts->GetAttOrDefault(line->GetNode(i)->attIndex);
}
}  // namespace

TEST_F(TextInsertion, AGivenLanguageTakesACopyOfTheCaretAttributeInThatLanguage)
{
    struct Case {
        int language;
        BYTE stored;
    };
    // Looked up before any insertion, so that the case without a language can be compared by index
    // and not just by its language field.
    const WORD caretIndex = static_cast<WORD>(doc.m_textAtts->FindOrAdd(op.m_caret->GetCharAttr()));
    ASSERT_EQ(op.m_caret->GetCharAttr().kept39, 0);
    for (const Case& c : {Case{2, 2}, Case{3, 3}, Case{0, 0}}) {
        // Back to offset 0 each time, so the new pair is always nodes 0 and 1 and earlier pairs
        // move right. Language 0 comes last, showing that 2 and 3 left nothing behind.
        op.m_caret->SetPos(line, 0, caret_mode::kCaret);
        ASSERT_TRUE(op.InsertText(u"xy", 2, FALSE, FALSE, TRUE, c.language)) << c.language;
        EXPECT_EQ(NodeAtt(doc, line, 0).kept39, c.stored) << c.language;
        EXPECT_EQ(NodeAtt(doc, line, 1).kept39, c.stored) << c.language;
        if (c.language == 0) {
            EXPECT_EQ(line->GetNode(0)->attIndex, caretIndex) << "no language: the caret's own attribute";
        }
        EXPECT_EQ(op.m_caret->GetCharAttr().kept39, 0) << "the caret keeps its attribute";
    }
}

TEST_F(TextInsertion, TypedTextTakesTheInputLanguageWhenAsked)
{
    // The call returns the layout active before, which is put back at the end so that later tests
    // don't inherit this one.
    const HKL before = ActivateKeyboardLayout(reinterpret_cast<HKL>(static_cast<UINT_PTR>(1041)), 0);
    for (const BOOL useInputLanguage : {TRUE, FALSE}) {
        op.m_caret->SetPos(line, 0, caret_mode::kCaret);
        ASSERT_TRUE(op.InsertTypedText(u"z", 1, TRUE, FALSE, useInputLanguage));
        EXPECT_EQ(NodeAtt(doc, line, 0).kept39, useInputLanguage ? 3 : 0) << useInputLanguage;
    }
    ActivateKeyboardLayout(before, 0);
}

TEST_F(TextInsertion, AReadOnlyDocumentTakesTextWhileItIsBeingOpened)
{
    doc.m_flags |= kivdoc_flags::kReadOnly;
    const int before = line->GetNodeCount();
    // The read-only flag stays set throughout; this global alone lets the first insertion in. Once
    // it is 0 again the second is refused, so the count stays at before + 2.
    g_documentBusy = 1;
    EXPECT_TRUE(op.InsertText(u"ab", 2, FALSE, FALSE, FALSE, 0));
    g_documentBusy = 0;
    EXPECT_EQ(line->GetNodeCount(), before + 2);
    EXPECT_FALSE(op.InsertText(u"cd", 2, FALSE, FALSE, FALSE, 0));
    EXPECT_EQ(line->GetNodeCount(), before + 2);
    doc.m_flags &= ~kivdoc_flags::kReadOnly;
}

TEST_F(TextInsertion, WithUndoSuspendedTheTextGoesInWithoutARecord)
{
    g_undoSuspended = 1;
    // The result is kept in a variable so that the global is reset before anything is checked.
    // Text of several lines would otherwise leave one undo record, as the splice test above shows;
    // here the count stays 0.
    const bool inserted = op.InsertText(u"one\ntwo", 7, TRUE, FALSE, FALSE, 0);
    g_undoSuspended = 0;
    EXPECT_TRUE(inserted);
    EXPECT_EQ(doc.GetUndoManager()->GetUndoStack().count, 0);
    EXPECT_EQ(GetDocFirstLine(&doc)->GetNode(0)->value, u'o');
}
