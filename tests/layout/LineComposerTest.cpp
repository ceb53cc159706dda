#include <gtest/gtest.h>

#include "docmodel/KVAppEnv.h"
#include "layout/KVLineComposer.h"
#include "layout/LayoutQueries.h"
#include "tests/layout/LayoutFixture.h"

namespace {

using layout_test::Layout;

// Latin characters of the default size measure 100, Hangul 200.
struct BreakCase {
    const char* name;
    std::u16string text;
    LONG width;
    DWORD docFlags;
    BYTE paraOptions;
    std::vector<std::u16string> lines;
};

TEST(LineBreaking, CorrectionsOfTheBreak)
{
    const std::u16string closing = u"\u3002";
    const std::vector<BreakCase> cases = {
        {"word moves whole", u"abc defghi", 700, 0, 0x40, {u"abc ", u"defghi|"}},
        {"hyphen ends a word", u"well-known", 700, 0, 0x40, {u"well-", u"known|"}},
        {"no protection breaks inside", u"abc defghi", 700, 0, 0x00, {u"abc def", u"ghi|"}},
        {"one long word breaks between characters", u"abcdefghij", 700, 0, 0x40, {u"abcdefg", u"hij|"}},
        {"closing brackets only: the break stays", u"))))))", 400, 0x4, 0x00, {u"))))", u"))|"}},
        {"Korean word protection off breaks syllables", u"\uAC00\uB098\uB2E4 \uB77C\uB9C8\uBC14", 1000, 0, 0x00,
         {u"\uAC00\uB098\uB2E4 \uB77C", u"\uB9C8\uBC14|"}},
        {"Korean word protection moves the word", u"\uAC00\uB098\uB2E4 \uB77C\uB9C8\uBC14", 1000, 0, 0x80,
         {u"\uAC00\uB098\uB2E4 ", u"\uB77C\uB9C8\uBC14|"}},
    };
    for (const BreakCase& c : cases) {
        Layout l(c.width, 20000);
        l.doc.m_flags |= c.docFlags;
        KVParaAtt att;
        att.options = c.paraOptions;
        l.AddParagraph(c.text, l.Para(att));
        l.LayOut();
        EXPECT_EQ(l.Texts(), c.lines) << c.name;
    }
}

TEST(LineBreaking, IdeographicFullStopTakesTheCharacterBefore)
{
    Layout l(1000, 20000);
    // The full stop is also a hanging mark: with hanging on it would stay at the line end.
    l.doc.m_flags = (l.doc.m_flags | layout_flags::kLineStartEndRules) & ~layout_flags::kHangingMarks;
    // The user's list of characters kept off a line start holds the ideographic full stop.
    KVAppEnv* env = GetAppEnv();
    std::vector<TCHAR> saved(env->notAtLineStart, env->notAtLineStart + KVAppEnv::kLineBreakUnits);
    std::u16string list = u".,)\u3002";
    std::copy(list.begin(), list.end(), env->notAtLineStart);
    env->notAtLineStart[list.size()] = 0;
    KVParaAtt att;
    att.options = 0;
    l.AddParagraph(u"\uAC00\uB098\uB2E4\uB77C\uB9C8\u3002\uBC14", l.Para(att));
    l.LayOut();
    EXPECT_EQ(l.Texts(), (std::vector<std::u16string>{u"\uAC00\uB098\uB2E4\uB77C", u"\uB9C8\u3002\uBC14|"}));
    std::copy(saved.begin(), saved.end(), env->notAtLineStart);
}

TEST(LineBreaking, TwoEqualHangingMarksOnlyTheFirstHangs)
{
    Layout l(400, 20000);
    // Without the line-start rules, which would take "d." down with the second period.
    l.doc.m_flags = (l.doc.m_flags | layout_flags::kHangingMarks) & ~layout_flags::kLineStartEndRules;
    KVParaAtt att;
    att.options = 0;
    l.AddParagraph(u"abcd..e", l.Para(att));
    l.LayOut();
    EXPECT_EQ(l.Texts(), (std::vector<std::u16string>{u"abcd.", u".e|"}));
}

TEST(LineAlignment, JustifyingSevenTwipsOverThreeSpaces)
{
    Layout l(1107, 20000);
    KVParaAtt att;
    att.options = 0x40 | 3;
    l.AddParagraph(u"ab cd ef gh ijkl", l.Para(att));
    l.LayOut();
    KVLine* first = l.First();
    ASSERT_EQ(l.Texts()[0], u"ab cd ef gh ");
    const std::vector<LONG> expected = {0, 100, 200, 303, 403, 503, 605, 705, 805, 907, 1007, 1107};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(first->m_xPositions[i], expected[i]) << i;
    // The paragraph's last line stays left-aligned.
    KVLine* last = GetNextLineInFlow(first);
    EXPECT_EQ(last->m_xPositions[0], 0);
    EXPECT_EQ(last->m_xPositions[1], 100);
}

TEST(LineAlignment, ValuesOnOneLine)
{
    struct Case {
        int value;
        std::u16string text;
        LONG width;
        LONG firstX;
    };
    for (const Case& c : std::vector<Case>{{1, u"ab  ", 1000, 800},  // trailing spaces do not count
                                           {2, u"ab", 401, 100},       // room 201: shift 100
                                           {2, u"ab", 201, 0},         // room 1: unchanged
                                           {4, u"abc", 500, 0},        // distributed
                                           {5, u"ab c", 600, 0}}) {
        Layout l(c.width, 20000);
        KVParaAtt att;
        att.options = static_cast<BYTE>(0x40 | c.value);
        l.AddParagraph(c.text, l.Para(att), false);
        l.LayOut();
        EXPECT_EQ(l.First()->m_xPositions[0], c.firstX) << c.value;
    }
    // Distributing 200 twips of room over the two gaps of "abc".
    Layout d(500, 20000);
    KVParaAtt att;
    att.options = 0x40 | 4;
    d.AddParagraph(u"abc", d.Para(att), false);
    d.LayOut();
    EXPECT_EQ(d.First()->m_xPositions[1], 200);
    EXPECT_EQ(d.First()->m_xPositions[2], 400);
    // Justifying also the last line (value 5) widens the one space by the room.
    Layout j(600, 20000);
    att.options = 0x40 | 5;
    j.AddParagraph(u"ab c", j.Para(att), false);
    j.LayOut();
    EXPECT_EQ(j.First()->m_xPositions[3], 500);
}

TEST(Tabs, RightTabEndsANumberAndDecimalTabAlignsTheStop)
{
    Layout l(8000, 20000);
    KVParaAtt att;
    att.InsertTab(2000, 0, tab_kind::kRight);
    att.InsertTab(4000, 0, tab_kind::kDecimal);
    l.AddParagraph(u"\t12\t3.5", l.Para(att));
    l.LayOut();
    const KVLine* line = l.First();
    ASSERT_EQ(line->GetNodeCount(), 8);
    EXPECT_EQ(line->m_xPositions[1], 1800);  // '1'
    EXPECT_EQ(line->m_xPositions[3], 2000);  // the number ends at the stop
    EXPECT_EQ(line->m_xPositions[5], 4000);  // '.' at the decimal stop
}

TEST(Tabs, LeftTabAdvancesToTheStop)
{
    Layout l(8000, 20000);
    KVParaAtt att;
    att.InsertTab(1500, 0, tab_kind::kLeft);
    l.AddParagraph(u"a\tb", l.Para(att));
    l.LayOut();
    EXPECT_EQ(l.First()->m_xPositions[2], 1500);
}

TEST(LineBreaking, LineBreakSplitsAndTheNextLineKeepsItsLeadingSpaces)
{
    // After a line the user broke, leading spaces are the user's indent: they keep their width.
    // Only the continuation of a line the composer wrapped loses them.
    Layout l(2000, 20000);
    l.AddParagraph(u"ab\u000B  cd");
    l.LayOut();
    ASSERT_EQ(l.Texts(), (std::vector<std::u16string>{u"ab\u000B", u"  cd|"}));
    const KVLine* second = GetNextLineInFlow(l.First());
    EXPECT_EQ(second->m_xPositions[2], 200);
}

// A line with less room than one character keeps that character, and the paragraph end, line
// break or spaces after it hang past the edge with it; so do spaces after a line already full.
// Typing can leave them on the next line (a syllable composed after a line break in a paragraph
// whose hanging indent leaves its continuation lines 100 twips): composed again, the line takes
// them up, as it keeps them when the paragraph is laid out in one piece, so that a later layout
// does not move them.
TEST(LineBreaking, WhatHangsAfterAnOverflowingCharacterComesUpFromTheNextLine)
{
    struct Case {
        const char* name;
        LONG width;
        SHORT leftIndent;
        std::vector<std::u16string> pieces;  // the paragraph's lines as typing left them
        std::vector<std::u16string> lines;
    };
    const std::vector<Case> cases = {
        {"paragraph end", 2000, 1900, {u"\uAC00\uB098\u000B", u"\uB2E4", u"\n"}, {u"\uAC00\uB098\u000B", u"\uB2E4|"}},
        {"spaces and the paragraph end", 2000, 1900, {u"\uAC00\uB098\u000B", u"\uB2E4", u"  \n"},
         {u"\uAC00\uB098\u000B", u"\uB2E4  |"}},
        {"a second line break", 2000, 1900, {u"\uAC00\uB098\u000B", u"\uB2E4", u"\u000B\uB77C\n"},
         {u"\uAC00\uB098\u000B", u"\uB2E4\u000B", u"\uB77C|"}},
        {"a holder narrower than a syllable", 150, 0, {u"\uAC00", u"\n"}, {u"\uAC00|"}},
        {"spaces after a full line", 500, 0, {u"abcde", u"  f\n"}, {u"abcde  ", u"f|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVParaAtt att;
        att.leftIndent = c.leftIndent;
        att.firstIndent = static_cast<SHORT>(-c.leftIndent);
        Layout split(c.width, 20000);
        std::u16string whole;
        for (const std::u16string& piece : c.pieces) {
            split.AddParagraph(piece, split.Para(att), false);
            whole += piece;
        }
        split.LayOut();
        EXPECT_EQ(split.Texts(), c.lines);
        split.LayOut();
        EXPECT_EQ(split.Texts(), c.lines);

        Layout joined(c.width, 20000);
        joined.AddParagraph(whole, joined.Para(att), false);
        joined.LayOut();
        EXPECT_EQ(joined.Texts(), c.lines);
    }
}

TEST(LineComposer, DeletingAWordPullsTheNextWordUpOnlyWhenItFits)
{
    Layout l(900, 20000);
    l.AddParagraph(u"aaaa bbbb cccccc");
    l.LayOut();
    ASSERT_EQ(l.Texts(), (std::vector<std::u16string>{u"aaaa bbbb ", u"cccccc|"}));
    // Deleting "bbbb " leaves 500 twips: "cccccc" (600) does not come up.
    KVLine* first = l.First();
    l.doc.DeleteNodes(first, 5, 5, 0, 2);
    l.doc.ReflowParagraphsFrom(first);
    EXPECT_EQ(l.Texts(), (std::vector<std::u16string>{u"aaaa ", u"cccccc|"}));
    // One more character gone: still no room for the word.
    l.doc.DeleteNodes(first, 0, 1, 0, 2);
    l.doc.ReflowParagraphsFrom(first);
    EXPECT_EQ(l.Texts(), (std::vector<std::u16string>{u"aaa ", u"cccccc|"}));
    l.doc.DeleteNodes(first, 0, 3, 0, 2);
    l.doc.ReflowParagraphsFrom(l.First());
    EXPECT_EQ(l.Texts(), (std::vector<std::u16string>{u" cccccc|"}));
}

TEST(LineComposer, KeyWaitingStopsAfterTheCaretsLine)
{
    Layout l(1000, 20000);
    for (int i = 0; i < 10; ++i)
        l.AddParagraph(u"abcdefghijklmno");
    l.LayOut();
    // Typing in the first paragraph while a key waits: composing stops with 7 there.
    KVLine* first = l.First();
    l.doc.GetCaret()->SetPos(first, 0, caret_mode::kCaret);
    l.doc.InsertNode(first, 0, KVCharNode{node_kind::kText, 0, 0, u'x'}, 2);
    LayoutHooks().isKeyInputPending = [] { return TRUE; };
    EXPECT_EQ(l.doc.ComposeParagraph(first, TRUE, TRUE), compose_result::kKeyWaiting);
    EXPECT_EQ(l.doc.m_pendingLayoutPage, 1);
    EXPECT_TRUE(GetNextLineInFlow(first)->m_flags[2] & line_flag::kNeedsLayout);
}

TEST(LineComposer, UnchangedParagraphEndStopsTheReflow)
{
    Layout l(1000, 20000);
    for (int i = 0; i < 20; ++i)
        l.AddParagraph(u"abcdefghijklmnopq");
    l.LayOut();
    KVLine* first = l.First();
    // A character typed on the paragraph's first line re-breaks only that paragraph: it keeps its
    // two lines, so the next paragraph stays where it is and composing stops there. The line split
    // off is a new one, composed with the next line pulled into it; the next paragraph's lines are
    // composed once more before they are known to be unchanged.
    l.doc.InsertNode(first, 3, KVCharNode{node_kind::kText, 0, 0, u'x'}, 2);
    KVLineComposer::s_composedLines = 0;
    l.doc.ReflowParagraphsFrom(first);
    EXPECT_LE(KVLineComposer::s_composedLines, 4);
    EXPECT_EQ(l.Texts()[0], u"abcxdefghi");
    EXPECT_EQ(l.Texts()[1], u"jklmnopq|");
    EXPECT_EQ(l.Texts()[2], u"abcdefghij");
}

TEST(LineComposer, InlineObjectTallerThanTextRaisesTheLine)
{
    Layout l(4000, 20000);
    KVFrame* picture = l.doc.NewFrame(frame_kind::kRectangle);
    picture->m_flags[1] |= 1;  // placed in the text
    picture->SetRect(RECT{0, 0, 300, 50}, TRUE);
    picture->SetPage(l.Page(1), 0);
    l.doc.m_bodyFrames->AddTail(picture);
    KVLine* line = l.AddParagraph(u"ab");
    line->EnsureNodes().InsertAt(1, KVCharNode{node_kind::kAnchor, 0, 0, picture->m_frameNumber});
    l.LayOut();
    // A picture 50 twips high counts as 100; the text of 200 stays the taller.
    EXPECT_EQ(l.First()->m_height, 200);
    EXPECT_EQ(l.First()->m_xPositions[2], 400);
}

// An object in the text belongs to the page its line stands on: pushed on to the next page by a
// break before it, and drawn back with its line when the break goes. Before, the object kept the
// page it had, and a document saved after its text was laid out anew (a page setup applied)
// named another page for it than the one its line stood on.
TEST(LineComposer, AnInlineObjectGoesWithItsLineToTheLinesPage)
{
    Layout l(4000, 20000);
    KVLine* first = l.AddParagraph(u"");
    first->EnsureNodes().GetAt(0).flags = node_flag::kPageBreak;
    KVFrame* picture = l.doc.NewFrame(frame_kind::kRectangle);
    picture->m_flags[1] |= 1;  // placed in the text
    picture->SetRect(RECT{0, 0, 300, 50}, TRUE);
    picture->SetPage(l.Page(1), 0);
    l.doc.m_bodyFrames->AddTail(picture);
    KVLine* line = l.AddParagraph(u"ab");
    line->EnsureNodes().InsertAt(1, KVCharNode{node_kind::kAnchor, 0, 0, picture->m_frameNumber});
    l.LayOut();
    ASSERT_EQ(l.Pages(), 2);
    ASSERT_EQ(line->GetPage(), l.Page(2));
    EXPECT_EQ(picture->m_pPage, l.Page(2));

    first->EnsureNodes().GetAt(0).flags = 0;
    first->MarkForLayout();
    l.LayOut();
    ASSERT_EQ(l.First()->GetPage(), l.Page(1));
    KVLine* anchor = picture->m_pAnchorLine;
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->GetPage(), l.Page(1));
    EXPECT_EQ(picture->m_pPage, l.Page(1));
}

}  // namespace
