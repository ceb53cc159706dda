// An endnote inserted before others numbers the later ones again, anchors and the number marks of
// their texts alike. A text whose paragraph carries a generated outline number or bullet has that
// text before its mark: the mark kept its old number, and the file saved two texts numbered 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {

// The number in the mark of endnote text n, or -1 without one.
int MarkNumber(CKivDoc& doc, int n)
{
    const KVLine* text = doc.FindNoteText(4, n);
    for (int i = 0; text && i < text->GetNodeCount(); ++i)
        if (const KVCharNode* node = text->GetNode(i);
            node->kind == node_kind::kNote && node->flags == node_flag::kEndnoteMark)
            return static_cast<int>(node->value & 0xFFFF);
    return -1;
}

struct BeforeTheMark {
    const char* name;
    std::u16string generated;  // outline-number or bullet text standing before the mark
};

void PrintTo(const BeforeTheMark& c, std::ostream* out) { *out << c.name; }

class EndnoteMarkNumber : public ::testing::TestWithParam<BeforeTheMark> {};

TEST_P(EndnoteMarkNumber, FollowsItsAnchorWhenAnEarlierEndnoteIsInserted)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"abcdef");
    t.LayOut();
    KVCaret* caret = t.doc.GetCaret();
    caret->SetPos(line, 4, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertEndnote(), 1);
    KVLine* text = t.doc.FindNoteText(4, 1);
    ASSERT_NE(text, nullptr);
    const WORD att = text->GetNode(0)->attIndex;
    for (size_t i = 0; i < GetParam().generated.size(); ++i)
        text->m_pNodes->InsertAt(static_cast<int>(i),
                                 KVCharNode{node_kind::kText, node_flag::kGenerated, att, GetParam().generated[i]});
    t.LayOut();

    caret->SetPos(line, 1, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertEndnote(), 1);
    EXPECT_EQ(t.doc.FindNoteText(4, 2), text);
    EXPECT_EQ(MarkNumber(t.doc, 1), 1);
    EXPECT_EQ(MarkNumber(t.doc, 2), 2);
}

INSTANTIATE_TEST_SUITE_P(, EndnoteMarkNumber,
                         ::testing::Values(BeforeTheMark{"MarkFirst", u""},
                                           BeforeTheMark{"AfterAnOutlineNumber", u"1. "},
                                           BeforeTheMark{"AfterABullet", u"\u25CF "}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
