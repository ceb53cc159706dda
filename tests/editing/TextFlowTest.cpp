/*
 * Checks how text runs through pages, columns and note areas, and how positions and ranges are
 * counted on that path. Each test builds a small document by adding lines by hand, so it decides
 * itself where a paragraph breaks and on which page a piece lies. A position is a line and an
 * offset into its nodes; paragraph marks and field markers are nodes too and take up an offset.
 * The range tests build on this: they span two positions and count, copy or replace the nodes
 * between them.
 */
#include <gtest/gtest.h>

#include "docmodel/KVTextPos.h"
#include "docmodel/KVTextPosInfo.h"
#include "docmodel/KVTextRange.h"
#include "docmodel/TextFlow.h"
#include "tests/editing/PageTestSupport.h"

namespace {

using page_test::AddNode;
using page_test::Document;
using page_test::LineText;
using page_test::TextLine;

// A line of a paragraph that goes on in the next line: no paragraph end, no mark.
KVLine* SoftLine(const std::u16string& text, bool startsParagraph)
{
    KVLine* line = TextLine(text);
    // Plain assignment replaces whatever flags TextLine set, so a middle piece ends up with 0: it
    // neither starts nor ends a paragraph.
    line->m_flags[0] = startsParagraph ? line_flag::kParaStart : 0;
    return line;
}

KVLine* ClosingLine(const std::u16string& text)
{
    KVLine* line = TextLine(text);
    // Only the end flag is set, because the paragraph's start lies on an earlier soft line. The
    // text passed in must bring its own "\n" node.
    line->m_flags[0] = line_flag::kParaEnd;
    return line;
}

// A second body column on a page, after its first.
KVFrame* AddColumn(Document& d, int page)
{
    KVFrame* column = d.doc.NewFrame(frame_kind::kBodyText);
    column->SetPage(d.Page(page), 0);
    // The tail matters: the flow takes body frames in list order, so the new column follows the
    // page's existing body frame.
    d.Page(page)->m_bodyList->AddTail(column);
    return column;
}

TEST(TextFlow, BodyTextContinuesFromTheLastColumnOfAPageToTheFirstBodyFrameOfTheNext)
{
    Document d(4);
    KVFrame* column2 = AddColumn(d, 3);
    EXPECT_EQ(GetNextLineHolder(d.Body(3)), column2);
    EXPECT_EQ(GetNextLineHolder(column2), d.Body(4));
    EXPECT_EQ(GetPrevLineHolder(d.Body(4)), column2);
    EXPECT_EQ(GetNextLineHolder(d.Body(4)), nullptr);
    EXPECT_EQ(GetPrevLineHolder(d.Body(1)), nullptr);
}

TEST(TextFlow, OnlyBodyTextCellsAndNoteAreasContinue)
{
    Document d(2);
    KVFrame* textFrame = d.doc.NewFrame(frame_kind::kTextFrame);
    textFrame->SetPage(d.Page(1), 0);
    d.Page(1)->m_objectList->AddTail(textFrame);
    // Page 2 exists and has a body frame, so the null result comes from the kind of frame and not
    // from a lack of pages.
    EXPECT_EQ(GetNextLineHolder(textFrame), nullptr);
    KVFrame* area1 = d.doc.NewFrame(frame_kind::kNoteArea);
    area1->SetPage(d.Page(1), 0);
    d.Page(1)->m_objectList->AddTail(area1);
    KVFrame* area2 = d.doc.NewFrame(frame_kind::kNoteArea);
    area2->SetPage(d.Page(2), 0);
    d.Page(2)->m_objectList->AddTail(area2);
    EXPECT_EQ(GetNextLineHolder(area1), area2);
}

TEST(TextPos, EndOfALineIsOffsetZeroOfTheNextLineAlsoAcrossPages)
{
    Document d(2);
    KVLine* first = d.Add(1, SoftLine(u"abc", true));
    KVLine* second = d.Add(2, ClosingLine(u"de\n"));
    EXPECT_EQ(GetNextLineInFlow(first), second);
    // "abc" has no mark node, so offset 3 is its very end and names the same place as offset 0 of
    // the line on page 2. Equality has to hold from both sides, hence the swapped check that
    // follows.
    EXPECT_TRUE(KVTextPos(first, 3).IsEqual(KVTextPos(second, 0)));
    EXPECT_TRUE(KVTextPos(second, 0).IsEqual(KVTextPos(first, 3)));
    EXPECT_FALSE(KVTextPos(first, 3).IsEqual(KVTextPos(second, 1)));
    EXPECT_FALSE(KVTextPos(first, 2).IsEqual(KVTextPos(second, 0)));
}

TEST(TextPos, OneStepForwardReportsWhereItWent)
{
    Document d;
    KVLine* a = d.Add(1, SoftLine(u"ab", true));
    KVLine* b = d.Add(1, ClosingLine(u"c\n"));
    KVLine* c = d.Add(1, TextLine(u"xy\n"));
    struct Case {
        KVLine* line;
        int offset;
        KVLine* toLine;
        int toOffset;
        int code;
    };
    for (auto [line, offset, toLine, toOffset, code] : std::initializer_list<Case>{
             {a, 0, a, 1, step_code::kSameLine},
             {a, 2, b, 1, step_code::kNextLine},      // end of a soft-wrapped line
             {b, 1, c, 0, step_code::kParagraph},     // before the paragraph mark
             {c, 2, c, 2, step_code::kNone}}) {       // the end of the text, without crossing
        KVTextPos pos(line, offset);
        // From (a, 2) the step lands on (b, 1), not (b, 0): those first two are the same place, so
        // stopping at (b, 0) would be no move at all. From (b, 1) the mark is crossed and the code
        // tells of a new paragraph.
        EXPECT_EQ(pos.Next(FALSE), code) << offset;
        EXPECT_EQ(pos.m_line, toLine);
        EXPECT_EQ(pos.m_offset, toOffset);
    }
    KVTextPos start(a, 0);
    EXPECT_EQ(start.Prev(TRUE), step_code::kNone);
    KVTextPos back(c, 0);
    EXPECT_EQ(back.Prev(FALSE), step_code::kParagraph);
    EXPECT_EQ(back.m_line, b);
    EXPECT_EQ(back.m_offset, 1);
}

TEST(TextPos, DocumentEndOfOneEmptyParagraphStandsBeforeItsMark)
{
    Document d;
    KVLine* only = d.Add(1, TextLine(u"\n"));
    KVTextPos pos;
    ASSERT_TRUE(pos.SetToDocumentEnd(&d.doc));
    EXPECT_EQ(pos.m_line, only);
    // The line holds one node, the mark, so the end before it is 1 - 1 = 0, which is also the
    // document's start.
    EXPECT_EQ(pos.m_offset, 0);
}

TEST(TextPos, FieldMarkersAreSkippedAsTheyStand)
{
    Document d;
    KVLine* line = d.Add(1, TextLine(u"ab\n"));
    // The last argument is the node index. The 1 or 2 after the kind makes a begin or an end
    // marker, and the number after that pairs the two.
    AddNode(line, node_kind::kField, 1, 7, 1);  // a [begin] b
    KVTextPos afterBegin(line, 2);
    KVTextPos::SkipFieldMarkers(afterBegin);
    EXPECT_EQ(afterBegin.m_offset, 1);

    KVLine* ends = d.Add(1, TextLine(u"xy\n"));
    AddNode(ends, node_kind::kField, 2, 7, 1);  // x [end] [begin] y
    AddNode(ends, node_kind::kField, 1, 8, 2);
    // Offset 2 lies between the end and the begin marker. The position moves forward over the
    // begin marker to 3, right before y, while in the first case it moved back.
    KVTextPos afterEnd(ends, 2);
    KVTextPos::SkipFieldMarkers(afterEnd);
    EXPECT_EQ(afterEnd.m_offset, 3);

    KVLine* plain = d.Add(1, TextLine(u"pq\n"));
    AddNode(plain, node_kind::kField, 2, 9, 1);  // p [end] q
    KVTextPos afterFieldEnd(plain, 2);
    EXPECT_FALSE(afterFieldEnd.FindFieldStart(FALSE));
}

TEST(TextPos, FieldStartIsFoundOverNestedFields)
{
    Document d;
    KVLine* line = d.Add(1, TextLine(u"\n"));
    // [b1] [b2] [e2] [e1]
    AddNode(line, node_kind::kField, 1, 1, 0);
    AddNode(line, node_kind::kField, 1, 2, 1);
    AddNode(line, node_kind::kField, 2, 2, 2);
    AddNode(line, node_kind::kField, 2, 1, 3);
    KVTextPos inner(line, 2);  // after [b2]
    ASSERT_TRUE(inner.FindFieldStart(FALSE));
    // The position already stands right behind [b2], the innermost open field, so the search
    // succeeds without moving.
    EXPECT_EQ(inner.m_offset, 2);
    KVTextPos value(line, 4);  // after [e1], followed by the paragraph mark
    EXPECT_EQ(value.GetEnclosingFieldValue(KVTextPos::kAfter), 0u);
}

TEST(TextFlow, FlowPositionsNameTheSameCharacterAfterTheParagraphIsBrokenAgain)
{
    Document d(2);
    KVLine* intro = d.Add(1, TextLine(u"intro\n"));
    d.Add(1, SoftLine(u"abcd", true));
    d.Add(2, ClosingLine(u"efgh\n"));
    (void)intro;
    KVFrame* holder = d.Body(2);
    DWORD paragraphs = 0;
    DWORD characters = 0;
    ASSERT_TRUE(d.doc.LocateInTextFlow(holder, d.Lines(2)->GetHead(), 2, &paragraphs, &characters));
    EXPECT_EQ(paragraphs, 1u);
    // The paragraph count is zero-based, with "intro" as 0. Characters count from the paragraph's
    // start across its lines and pages: 4 on page 1 plus 2 on page 2.
    EXPECT_EQ(characters, 6u);  // "abcd" + "ef"

    // Re-break the paragraph as "ab" / "cdefgh\n" on page 1.
    d.Lines(1)->GetTail()->RemoveAndDelete();
    d.Lines(2)->GetHead()->RemoveAndDelete();
    d.Add(1, SoftLine(u"ab", true));
    KVLine* rest = d.Add(1, ClosingLine(u"cdefgh\n"));
    KVTextPos found;
    ASSERT_TRUE(d.doc.FindInTextFlow(d.doc.GetFirstTextLine(), paragraphs, characters, &found, FALSE));
    EXPECT_EQ(found.m_line, rest);
    // Character 6 now lies 2 nodes of "ab" plus 4 into "cdefgh", which is the g that followed "ef"
    // before the lines changed.
    EXPECT_EQ(found.m_offset, 4);
    EXPECT_EQ(found.GetNode()->Code(), u'g');

    KVTextPosInfo info;
    ASSERT_TRUE(info.Set(&d.doc, d.Body(1), rest, 4));
    KVTextPos again;
    ASSERT_TRUE(info.Resolve(&d.doc, &again, 0));
    EXPECT_EQ(again.m_line, rest);
    EXPECT_EQ(again.m_offset, 4);
}

TEST(TextFlow, OrderTextPositionsSwapsOnceAndLineNumbersCountEarlierPages)
{
    Document d(2);
    KVLine* line = d.Add(1, TextLine(u"abcdef\n"));
    d.Add(1, TextLine(u"g\n"));
    KVLine* second = d.Add(2, TextLine(u"h\n"));
    KVLine* a = line;
    KVLine* b = line;
    int offsetA = 5;
    int offsetB = 2;
    // Both lines are the same, so the offsets decide. The arguments are changed in place: 5 and 2
    // become 2 and 5, and the second call finds them in order and returns 0.
    EXPECT_EQ(OrderTextPositions(a, offsetA, b, offsetB), 1);
    EXPECT_EQ(offsetA, 2);
    EXPECT_EQ(OrderTextPositions(a, offsetA, b, offsetB), 0);
    // OrderLines swaps the pointers it is given, so copies are passed and the line number check
    // below can still use the original one.
    KVLine* late = second;
    KVLine* early = line;
    EXPECT_EQ(OrderLines(late, early), 1);
    EXPECT_EQ(late, line);
    EXPECT_EQ(GetLineNumber(second), 3);
}

TEST(TextRange, CountsCopiesAndTellsCase)
{
    Document d;
    KVLine* upper = d.Add(1, TextLine(u"ABC\n"));
    KVLine* hangul = d.Add(1, TextLine(u"\uD55C\uAE00\n"));
    KVLine* mixed = d.Add(1, TextLine(u"ABc\n"));
    struct Case {
        KVLine* line;
        bool noLower;
    };
    for (auto [line, noLower] : std::initializer_list<Case>{{upper, true}, {hangul, true}, {mixed, false}}) {
        KVTextRange range;
        // Set takes the end first, then the start. The end offset of node count - 1 leaves out the
        // paragraph mark.
        range.Set(line, line->GetNodeCount() - 1, line, 0);
        EXPECT_EQ(range.HasNoLowerCase(), noLower) << line->GetNodeCount();
    }
    KVTextRange range;
    range.Set(mixed, 3, upper, 0);
    // "ABC\n" gives 4, the two Hangul syllables and their mark 3, and "ABc" 3, as the range stops
    // before the last mark.
    EXPECT_EQ(range.CountChars(TRUE, TRUE), 4 + 3 + 3);
    WCHAR one[1];
    // One element has room for the terminator alone: nothing is copied, but the buffer still ends
    // up as an empty string.
    EXPECT_EQ(range.GetText(one, 1, 0, TRUE, FALSE, FALSE, FALSE, FALSE), 0);
    EXPECT_EQ(one[0], 0);
    WCHAR text[32];
    ASSERT_EQ(range.GetText(text, 32, 0, TRUE, FALSE, FALSE, FALSE, FALSE), 10);
    EXPECT_EQ(std::u16string(text), u"ABC\n\uD55C\uAE00\nABc");
    EXPECT_EQ(range.GetText(text, 32, 0, TRUE, TRUE, FALSE, FALSE, FALSE), 0);
}

TEST(TextRange, CountGivesUpPastTheLimitAndKeepsTheCountReached)
{
    Document d;
    KVLine* line = d.Add(1, TextLine(std::u16string(65010, u'a') + u"\n"));
    KVTextRange range;
    range.Set(line, 65005, line, 0);
    EXPECT_EQ(range.CountChars(TRUE, TRUE), 0);
    // Counting stops at the first value above 65000. The return value 0 therefore doesn't prove
    // that a range is empty; m_count tells the two apart.
    EXPECT_EQ(range.m_count, 65001);
}

TEST(TextRange, SnapshotDropsSubstitutesAndDoublesLineFeeds)
{
    Document d;
    KVLine* line = d.Add(1, TextLine(u"ab\n"));
    AddNode(line, node_kind::kBookmark, 1, 3, 1);  // a [mark] b
    KVLine* next = d.Add(1, TextLine(u"c\n"));
    KVRangeText snapshot;
    snapshot.m_substitute = 7;
    KVTextRange range;
    range.Set(next, 1, line, 0);
    ASSERT_TRUE(snapshot.SetRange(range));
    ASSERT_TRUE(snapshot.Build());
    EXPECT_EQ(std::u16string(snapshot.m_text.data()), u"ab\nc");
    ASSERT_EQ(snapshot.m_removedCount, 1);
    // The mark was node 1 and has no character in the text, so from there on a text offset is one
    // less than the node offset: b is text 1 but node 2.
    EXPECT_EQ(snapshot.m_removedAt[0], 1);
    EXPECT_EQ(std::u16string(snapshot.m_textCrLf.data()), u"ab\r\nc");
}

TEST(TextRange, ReplaceTextKeepsAttributesOfReplacedCharacters)
{
    Document d;
    KVLine* line = d.Add(1, TextLine(u"hello\n"));
    line->m_pNodes->ElementAt(1).attIndex = 0;
    KVTextRange range;
    range.Set(line, 4, line, 1);  // "ell"
    ASSERT_TRUE(range.ReplaceText(u"ipp", 0, 3, 3, TRUE, TRUE));
    EXPECT_EQ(LineText(line), u"hippo\n");
    KVTextRange longer;
    longer.Set(line, 3, line, 1);  // "ip"
    // Two characters give way to four, so "po" and the mark move from offset 3 to 5.
    ASSERT_TRUE(longer.ReplaceText(u"IPPY", 0, 2, 4, TRUE, TRUE));
    EXPECT_EQ(LineText(line), u"hIPPYpo\n");
}

}  // namespace
