// Undoing a deletion gives every paragraph's first line the reserved value it had (the anchor byte
// an import gives the line that anchors a table, stored with the line). A block put back goes in
// as nodes and its paragraph ends split lines of their own off the line it went into, so that
// the paragraph taken whole came back on a line without the value; a paragraph end put back
// likewise splits a line made anew.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVUndoManager.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {

enum class Deletion {
    kDelete,         // Delete at the end of paragraph `at`
    kBackspace,      // Backspace at the start of paragraph `at`
    kBlock,          // a block from the second character of paragraph `at` to the second of the next
    kTypedOver,      // the same block, typed over
    kWholeBlock,     // a block from the second character of paragraph `at` to the second of the
                     // one after the next: the paragraph between goes whole
    kWholeTypedOver  // the same block, typed over
};

struct Case {
    const char* name;
    int marked;  // which of the three paragraphs carries the value
    int at;
    Deletion how;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class UndoneDeletionReservedValue : public ::testing::TestWithParam<Case> {};

TEST_P(UndoneDeletionReservedValue, StaysWithItsParagraph)
{
    const Case& c = GetParam();
    Layout t(9000, 12000);
    std::vector<KVLine*> lines{t.AddParagraph(u"ab"), t.AddParagraph(u"cd"), t.AddParagraph(u"ef")};
    lines[static_cast<size_t>(c.marked)]->m_reserved = 1;
    t.LayOut();
    const std::vector<std::u16string> texts = t.Texts();
    KVCaret* caret = t.doc.GetCaret();
    caret->m_context = t.doc.m_kivOp.get();
    KVUndoManager* undo = t.doc.GetUndoManager();
    undo->Clear();

    KVLine* at = lines[static_cast<size_t>(c.at)];
    switch (c.how) {
    case Deletion::kDelete:
        caret->SetPos(at, at->GetNodeCount() - 1, caret_mode::kCaret);
        ASSERT_EQ(caret->DeleteChar(TRUE, TRUE), 1);
        break;
    case Deletion::kBackspace:
        caret->SetPos(at, 0, caret_mode::kCaret);
        ASSERT_EQ(caret->DeleteChar(FALSE, TRUE), 1);
        break;
    case Deletion::kBlock:
    case Deletion::kTypedOver:
    case Deletion::kWholeBlock:
    case Deletion::kWholeTypedOver: {
        const bool whole = c.how == Deletion::kWholeBlock || c.how == Deletion::kWholeTypedOver;
        caret->SetAnchor(at, 1);
        caret->SetPos(lines[static_cast<size_t>(c.at + (whole ? 2 : 1))], 1, caret_mode::kBlock);
        if (c.how == Deletion::kTypedOver || c.how == Deletion::kWholeTypedOver)
            ASSERT_EQ(caret->InsertChar('x', node_kind::kText, 0, TRUE, 0), 1);
        else
            ASSERT_TRUE(caret->DeleteBlock(TRUE));
        break;
    }
    }
    t.LayOut();
    ASSERT_NE(t.Texts(), texts);
    while (undo->CanUndo())
        ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    t.LayOut();

    ASSERT_EQ(t.Texts(), texts);
    std::vector<WORD> values;
    for (KVLine* l = t.First(); l; l = GetNextLineInFlow(l))
        values.push_back(l->m_reserved);
    std::vector<WORD> expected(3, 0);
    expected[static_cast<size_t>(c.marked)] = 1;
    EXPECT_EQ(values, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Deletions, UndoneDeletionReservedValue,
    ::testing::Values(Case{"MarkedJoinedByDelete", 0, 0, Deletion::kDelete},
                      Case{"NextJoinedToMarkedByDelete", 1, 0, Deletion::kDelete},
                      Case{"MarkedJoinedByBackspace", 1, 1, Deletion::kBackspace},
                      Case{"MarkedStartingABlock", 0, 0, Deletion::kBlock},
                      Case{"MarkedEndingABlock", 1, 0, Deletion::kBlock},
                      Case{"MarkedEndingATypedOverBlock", 1, 0, Deletion::kTypedOver},
                      Case{"MarkedTakenWholeInABlock", 1, 0, Deletion::kWholeBlock},
                      Case{"MarkedTakenWholeInATypedOverBlock", 1, 0, Deletion::kWholeTypedOver}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
