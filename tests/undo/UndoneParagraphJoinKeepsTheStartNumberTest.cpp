// Undoing the deletion of a paragraph end leaves the start-number mark on the paragraph that had
// it. Delete at the end of a one-line paragraph joins it to the next one on the next one's line;
// put back, the end splits that line again, and the line made for the second paragraph did not
// carry the mark while the line before kept it. A block taken out and put back splits the line
// the same way.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVUndoManager.h"
#include "editing/OutlineNumbering.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {

enum class Deletion {
    kDelete,     // Delete at the first paragraph's end
    kBackspace,  // Backspace at the second paragraph's start
    kBlock,      // a block from the first paragraph's end to the second's start
    kBlockFrom1  // a block from the first paragraph's second character to the second's start
};

struct Case {
    const char* name;
    const char16_t* first;  // the text of the paragraph whose end is deleted
    int marked;             // which of the three paragraphs carries the mark
    Deletion how;
    bool pageBreak;         // the first paragraph ends its page
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class UndoneParagraphJoin : public ::testing::TestWithParam<Case> {};

TEST_P(UndoneParagraphJoin, TheMarkStaysWithItsParagraph)
{
    const Case& c = GetParam();
    Layout t(9000, 12000);
    std::vector<KVLine*> lines{t.AddParagraph(c.first), t.AddParagraph(u"cd"), t.AddParagraph(u"ef")};
    lines[c.marked]->m_numbering = 1;
    lines[c.marked]->m_flags[3] |= outline_line::kRestart;
    KVLine* first = lines.front();
    if (c.pageBreak)
        first->EnsureNodes().GetAt(first->GetNodeCount() - 1).flags = node_flag::kPageBreak;
    t.LayOut();
    const std::vector<std::u16string> texts = t.Texts();
    KVCaret* caret = t.doc.GetCaret();
    caret->m_context = t.doc.m_kivOp.get();
    KVUndoManager* undo = t.doc.GetUndoManager();
    undo->Clear();

    switch (c.how) {
    case Deletion::kDelete:
        caret->SetPos(first, first->GetNodeCount() - 1, caret_mode::kCaret);
        ASSERT_EQ(caret->DeleteChar(TRUE, TRUE), 1);
        break;
    case Deletion::kBackspace:
        caret->SetPos(lines[1], 0, caret_mode::kCaret);
        ASSERT_EQ(caret->DeleteChar(FALSE, TRUE), 1);
        break;
    case Deletion::kBlock:
    case Deletion::kBlockFrom1:
        caret->SetAnchor(first, c.how == Deletion::kBlock ? first->GetNodeCount() - 1 : 1);
        caret->SetPos(lines[1], 0, caret_mode::kBlock);
        ASSERT_TRUE(caret->DeleteBlock(TRUE));
        break;
    }
    t.LayOut();
    ASSERT_EQ(t.Texts().size(), texts.size() - 1);
    while (undo->CanUndo())
        ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    t.LayOut();

    ASSERT_EQ(t.Texts(), texts);
    std::vector<bool> marked;
    for (KVLine* l = t.First(); l; l = GetNextLineInFlow(l))
        marked.push_back((l->m_flags[3] & outline_line::kRestart) != 0);
    std::vector<bool> expected(3, false);
    expected[static_cast<size_t>(c.marked)] = true;
    EXPECT_EQ(marked, expected);
}

INSTANTIATE_TEST_SUITE_P(
    DeletedEnds, UndoneParagraphJoin,
    ::testing::Values(Case{"EmptyBeforeMarked", u"", 1, Deletion::kDelete, false},
                      Case{"EmptyEndingItsPageBeforeMarked", u"", 1, Deletion::kDelete, true},
                      Case{"EmptyBeforeMarkedBackspace", u"", 1, Deletion::kBackspace, false},
                      Case{"EmptyBeforeMarkedAsABlock", u"", 1, Deletion::kBlock, false},
                      Case{"EmptyEndingItsPageBeforeMarkedAsABlock", u"", 1, Deletion::kBlock, true},
                      Case{"TextBeforeMarked", u"ab", 1, Deletion::kDelete, false},
                      Case{"TextBeforeMarkedAsABlock", u"ab", 1, Deletion::kBlockFrom1, false},
                      Case{"MarkedBeforeText", u"ab", 0, Deletion::kDelete, false},
                      Case{"MarkedBeforeTextAsABlock", u"ab", 0, Deletion::kBlockFrom1, false},
                      Case{"MarkedEmptyBeforeText", u"", 0, Deletion::kDelete, false},
                      Case{"MarkedEmptyBeforeTextAsABlock", u"", 0, Deletion::kBlock, false},
                      Case{"TextEndingItsPageBeforeMarked", u"ab", 1, Deletion::kDelete, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
