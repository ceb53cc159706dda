#include <gtest/gtest.h>

#include "docmodel/KVTextAttArray.h"
#include "docmodel/CharGroupMeasuring.h"
#include "tests/layout/LayoutFixture.h"

namespace {

using layout_test::Layout;

// A ruby group: base characters with the base bit, then ruby text; the first starts the group,
// the last ends it. Ruby text is 100 twips (50 wide in the fixed measure), base Hangul 200.
struct Ruby {
    WORD base = 0, baseStart = 0, text = 0, textEnd = 0;
    Ruby(Layout& l, int mode, BYTE gapPoints)
    {
        auto add = [&](BYTE bits, WORD size) {
            KVTextAtt att;
            att.rubyFlags = bits;
            att.ruby = static_cast<WORD>((mode << 12) | gapPoints);
            att.sizeLatin = att.sizeWide = size;
            return static_cast<WORD>(l.doc.m_textAtts->FindOrAdd(att));
        };
        baseStart = add(0x01 | 0x04, 200);
        base = add(0x01, 200);
        text = add(0x02, 100);
        textEnd = add(0x02 | 0x08, 100);
    }
};

KVLine* Line(Layout& l, const std::vector<std::pair<char16_t, WORD>>& nodes)
{
    KVLine* line = l.AddParagraph(u"");
    KVCharNodeArray& array = line->EnsureNodes();
    array.RemoveAt(0, array.Count());
    for (auto [code, att] : nodes)
        array.Add(KVCharNode{node_kind::kText, 0, att, code});
    array.Add(KVCharNode{node_kind::kText, 0, 0, 10});
    return line;
}

TEST(CharGroup, MeasuresBaseAndRubyAsOneUnit)
{
    struct Case {
        int mode;
        int cross, second;
    };
    for (const Case& c : std::vector<Case>{{0, 200 + 100 + 20, 0}, {1, 200, 100 + 20}}) {
        Layout l(2000, 20000);
        Ruby r(l, c.mode, 1);
        KVLine* line = Line(l, {{u'\uAC00', r.baseStart}, {u'\uB098', r.base}, {u'a', r.text}, {u'b', r.textEnd}});
        KVCharGroupMetrics g;
        ASSERT_TRUE(l.doc.MeasureCharGroup(line->m_pNodes, 0, FALSE, &g));
        EXPECT_EQ(g.count, 4);
        EXPECT_EQ(g.baseAdvanceSum, 400);
        EXPECT_EQ(g.rubyAdvanceSum, 100);
        EXPECT_EQ(g.advance, 400);
        EXPECT_EQ(g.crossSize, c.cross) << c.mode;
        EXPECT_EQ(g.secondCrossSize, c.second) << c.mode;
        // Vertical: the sizes run along the line.
        ASSERT_TRUE(l.doc.MeasureCharGroup(line->m_pNodes, 0, TRUE, &g));
        EXPECT_EQ(g.baseAdvanceSum, 400);
        EXPECT_EQ(g.rubyAdvanceSum, 200);
        // One character is no group; nor is a start past the end.
        EXPECT_FALSE(l.doc.MeasureCharGroup(line->m_pNodes, 3, FALSE, &g));
        EXPECT_EQ(g.count, 0);
        EXPECT_FALSE(l.doc.MeasureCharGroup(line->m_pNodes, 99, FALSE, &g));
    }
}

TEST(CharGroup, TheLineGivesTheGroupItsWidthAndMovesItWhole)
{
    Layout l(500, 20000);
    Ruby r(l, 0, 1);
    Line(l, {{u'\uB2E4', 0}, {u'\uAC00', r.baseStart}, {u'\uB098', r.base}, {u'a', r.text}, {u'b', r.textEnd}});
    l.LayOut();
    // "다" (200) and the group (400) do not fit into 500: the group goes down whole.
    ASSERT_EQ(l.Texts(), (std::vector<std::u16string>{u"\uB2E4", u"\uAC00\uB098ab|"}));
    const KVLine* second = GetNextLineInFlow(l.First());
    EXPECT_EQ(second->m_xPositions[1], 400);
    EXPECT_EQ(second->m_xPositions[4], 400);
    EXPECT_EQ(second->m_height, 320);
}

TEST(CharGroup, AGroupCutAtTheLineEndIsTakenUpWhole)
{
    Layout l(2000, 20000);
    Ruby r(l, 1, 0);
    KVLine* first = Line(l, {{u'\uAC00', r.baseStart}, {u'\uB098', r.base}});
    // The rest of the group sits on the next line of the same paragraph.
    KVCharNodeArray& nodes = first->EnsureNodes();
    nodes.RemoveAt(nodes.Count() - 1, 1);
    KVLine* rest = Line(l, {{u'a', r.text}, {u'b', r.textEnd}});
    (void)rest;
    l.LayOut();
    EXPECT_EQ(l.Texts(), (std::vector<std::u16string>{u"\uAC00\uB098ab|"}));
    EXPECT_EQ(l.First()->m_extra, 100);  // the ruby beside the line
}

}  // namespace

namespace {
TEST(CharGroup, TheCaretBesideRubyTextTypesInTheBasesAttribute)
{
    Layout l(20000, 20000);
    Ruby r(l, 0, 1);
    KVLine* line = Line(l, {{u'x', 0}, {u'\uAC00', r.baseStart}, {u'\uB098', r.base}, {u'a', r.text}, {u'b', r.textEnd}});
    l.LayOut();
    line = l.First();
    KVCaret* caret = l.doc.GetCaret();
    caret->SetPos(line, 5, caret_mode::kCaret, TRUE, FALSE);
    caret->LoadCharAttr();
    EXPECT_EQ(caret->m_attribute.sizeWide, 200) << "the base's size, not the ruby text's";
    EXPECT_EQ(caret->m_attribute.rubyFlags, 0) << "the group bits never carry over";
    caret->SetPos(line, 1, caret_mode::kCaret, TRUE, FALSE);
    caret->LoadCharAttr();
    EXPECT_NE(caret->m_attribute.sizeWide, 100);
}
}  // namespace
