#include <gtest/gtest.h>

#include <vector>

#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/LineNodes.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextFlow.h"
#include "tests/editing/PageTestSupport.h"

namespace {

using page_test::Document;
using page_test::LineText;
using page_test::TextLine;

KVLine* SoftLine(const std::u16string& text)
{
    KVLine* line = TextLine(text);
    line->m_flags[0] = line_flag::kParaStart;
    return line;
}

TEST(LineNodes, InsertingCreatesTheArrayAndPutsALaterInsertFirst)
{
    Document d;
    auto* line = new KVLine;
    d.Lines(1)->AddTail(line);
    ASSERT_TRUE(d.doc.InsertNode(line, 0, MakeCharNode(u'a', 0, 0, 0), -1));
    ASSERT_TRUE(d.doc.InsertNode(line, 0, MakeCharNode(u'b', 0, 0, 0), -1));
    EXPECT_EQ(LineText(line), u"ba");
    EXPECT_TRUE(line->m_flags[2] & line_flag::kNeedsLayout);
    EXPECT_TRUE(d.doc.IsModified());
}

TEST(LineNodes, WhileUndoIsSuspendedTypingClearsTheHistory)
{
    Document d;
    KVLine* line = d.Add(1, TextLine(u"\n"));
    d.doc.GetUndoManager()->Push(1, new KVCharNodeArray);
    g_undoSuspended = 1;
    d.doc.InsertNode(line, 0, MakeCharNode(u'x', 0, 0, 0), -1);
    g_undoSuspended = 0;
    EXPECT_FALSE(d.doc.GetUndoManager()->CanUndo());
}

TEST(LineNodes, DeletingRunsOnIntoTheNextLineOfTheFlow)
{
    Document d(2);
    KVLine* first = d.Add(1, SoftLine(u"abc"));
    KVLine* second = d.Add(2, TextLine(u"def\n"));
    ASSERT_TRUE(d.doc.DeleteNodes(first, 2, 3, 1, 0));
    EXPECT_EQ(LineText(first), u"ab");
    EXPECT_EQ(LineText(second), u"f\n");
    EXPECT_FALSE(d.doc.DeleteNodes(second, 0, 5, 1, 0));
}

TEST(LineNodes, SplittingMovesTheTailAndTheCaret)
{
    struct Case {
        int splitAt;
        int caretAt;
        std::u16string head;
        std::u16string tail;
        bool caretMoves;
        int caretOffset;
    };
    for (const auto& c : std::initializer_list<Case>{
             {0, 2, u"", u"abcd", true, 2}, {2, 2, u"ab", u"cd", true, 0}, {2, 1, u"ab", u"cd", false, 1}}) {
        Document d;
        KVLine* line = d.Add(1, TextLine(u"abcd"));
        KVCaret* caret = d.doc.GetCaret();
        caret->SetPos(line, c.caretAt, caret_mode::kCaret);
        KVLine* tail = SplitLineAt(line, c.splitAt, nullptr, caret);
        ASSERT_NE(tail, nullptr);
        EXPECT_EQ(LineText(line), c.head);
        EXPECT_EQ(LineText(tail), c.tail);
        EXPECT_EQ(caret->m_line, c.caretMoves ? tail : line);
        EXPECT_EQ(caret->m_offset, c.caretOffset);
    }
    Document d;
    KVLine* line = d.Add(1, TextLine(u"ab"));
    EXPECT_EQ(SplitLineAt(line, 2, nullptr, nullptr), nullptr);
}

TEST(LineNodes, MovingHeadNodesTakesACaretAtTheirEndToTheTargetsEnd)
{
    Document d;
    KVLine* target = d.Add(1, TextLine(u"xy"));
    KVLine* line = d.Add(1, TextLine(u"abcd"));
    KVCaret* caret = d.doc.GetCaret();
    caret->SetPos(line, 2, caret_mode::kCaret);
    ASSERT_EQ(MoveHeadNodesToLine(line, 2, target, caret), target);
    EXPECT_EQ(LineText(target), u"xyab");
    EXPECT_EQ(LineText(line), u"cd");
    EXPECT_EQ(caret->m_line, target);
    EXPECT_EQ(caret->m_offset, 4);
}

// A block's anchor on the line goes too (1602), though clearing the caret first left it no
// longer in block mode: it named the destroyed line.
TEST(LineNodes, RemovingTheOnlyLineUnderTheCaretReportsAndClearsTheCaret)
{
    for (const BYTE mode : {caret_mode::kCaret, caret_mode::kBlock}) {
        SCOPED_TRACE(int(mode));
        Document d;
        auto* line = new KVLine;
        d.Lines(1)->AddTail(line);
        KVCaret* caret = d.doc.GetCaret();
        caret->SetPos(line, 0, mode);
        if (mode == caret_mode::kBlock)
            caret->SetAnchor(line, 0);
        ASSERT_TRUE(RemoveEmptyLine(line, caret, FALSE));
        EXPECT_EQ(caret->m_mode, caret_mode::kNone);
        EXPECT_EQ(caret->m_anchorLine, nullptr);
        ASSERT_EQ(d.boxes.boxes.size(), mode == caret_mode::kBlock ? 2u : 1u);
        EXPECT_NE(d.boxes.boxes[0].text.Str().find(u"1601"), std::u16string::npos);
        if (mode == caret_mode::kBlock) {
            EXPECT_NE(d.boxes.boxes[1].text.Str().find(u"1602"), std::u16string::npos);
        }
    }
}

// A caret showing nothing still names the line it stood in, and others read it (the table
// commands' update, the objects' undo): when that empty line goes, it names a neighbour, or no
// line (the random-use runs found them reading the freed line).
TEST(LineNodes, RemovingTheLineOfACaretShowingNothingNamesANeighbour)
{
    for (const bool withNeighbour : {true, false}) {
        Document d;
        KVLine* before = withNeighbour ? d.Add(1, TextLine(u"ab\n")) : nullptr;
        auto* line = new KVLine;
        d.Lines(1)->AddTail(line);
        KVCaret* caret = d.doc.GetCaret();
        caret->SetPos(line, 0, caret_mode::kCaret);
        caret->m_mode = caret_mode::kNone;
        ASSERT_TRUE(RemoveEmptyLine(line, caret, FALSE));
        EXPECT_EQ(caret->m_line, before) << withNeighbour;
        EXPECT_EQ(caret->m_mode, caret_mode::kNone);
    }
}

TEST(LineNodes, RemoveEmptyLinesStopsAtTheNextLineWithNodes)
{
    Document d;
    KVLine* start = d.Add(1, TextLine(u"a"));
    d.Lines(1)->AddTail(new KVLine);
    d.Lines(1)->AddTail(new KVLine);
    KVLine* kept = d.Add(1, TextLine(u"b\n"));
    d.Lines(1)->AddTail(new KVLine);
    EXPECT_TRUE(RemoveEmptyLines(start, d.doc.GetCaret(), FALSE));
    EXPECT_EQ(d.Lines(1)->GetNext(start), kept);
    EXPECT_EQ(d.Lines(1)->GetCount(), 3);
}

// A frame keeps the line it was last laid out on until it is laid out again. A split at the
// line's start moves its nodes, the frame's anchor with them, to a new line and leaves it empty;
// the emptied line that goes hands the frame on to the line its anchor went to, or to no line
// when the anchor is gone too, so that it never names a freed line.
TEST(LineNodes, AnEmptiedLineThatGoesHandsItsFramesOnToTheirAnchors)
{
    for (const bool anchorKept : {true, false}) {
        Document d;
        d.Add(1, TextLine(u"a\n"));
        KVLine* line = d.Add(1, TextLine(u"b\n"));
        KVFrame* frame = d.doc.NewFrame(frame_kind::kTextFrame);
        d.doc.m_bodyFrames->AddTail(frame);
        line->EnsureNodes().InsertAt(1, KVCharNode{node_kind::kAnchor, 0, 0, frame->m_frameNumber});
        frame->m_pAnchorLine = line;
        frame->m_anchorIndex = 1;
        KVCaret* caret = d.doc.GetCaret();
        KVLine* receiver = SplitLineAt(line, 0, nullptr, caret);
        ASSERT_NE(receiver, nullptr);
        if (!anchorKept)
            receiver->m_pNodes->RemoveAt(1, 1);
        ASSERT_EQ(line->GetNodeCount(), 0);
        ASSERT_EQ(frame->m_pAnchorLine, line);

        ASSERT_TRUE(RemoveEmptyLines(line, caret, FALSE));
        EXPECT_EQ(frame->m_pAnchorLine, anchorKept ? receiver : nullptr) << anchorKept;
        EXPECT_EQ(frame->m_anchorIndex, anchorKept ? 1 : 0) << anchorKept;
    }
}

TEST(LineNodes, PreparingSplitsALineAfterItsParagraphEnd)
{
    Document d;
    KVLine* line = d.Add(1, TextLine(u"ab\nde"));
    KVLine* next = d.Add(1, TextLine(u"f\n"));
    d.doc.PrepareLinesForLayout(d.Body(1), line);
    EXPECT_EQ(LineText(line), u"ab\n");
    EXPECT_TRUE(line->IsParagraphEnd());
    EXPECT_EQ(LineText(next), u"def\n");
    EXPECT_EQ(line->m_position, KVLine::kUnplaced);
    EXPECT_TRUE(next->IsParagraphStart());
}

TEST(LineNodes, CuttingTextIntoALineListTakesWholeLinesBetween)
{
    Document d;
    KVLine* a = d.Add(1, TextLine(u"abc\n"));
    d.Add(1, TextLine(u"middle\n"));
    KVLine* c = d.Add(1, TextLine(u"xyz\n"));
    KVLineList cut;
    ASSERT_TRUE(MoveTextToLineList(a, c, 1, 2, &cut));
    ASSERT_EQ(cut.GetCount(), 3);
    EXPECT_EQ(LineText(cut.GetHead()), u"bc\n");
    EXPECT_EQ(LineText(cut.GetNext(cut.GetHead())), u"middle\n");
    EXPECT_EQ(LineText(cut.GetTail()), u"xy");
    EXPECT_EQ(LineText(a), u"a");
    EXPECT_EQ(LineText(c), u"z\n");
}

// Frames anchored in the text cut into a line list name the lines their anchors went to, even
// a frame that named a line its anchor had left: the frames leave the text with them (into an
// undo record), and the text's lines they named may go later without telling them. Frames
// anchored behind the cut in a line step back; the others keep what they named.
TEST(LineNodes, CuttingTextIntoALineListTakesTheAnchorsAlong)
{
    struct Where {
        int cutLine;  // the line of the cut list, or -1 for
        int line;     // the text's line
        int index;
    };
    constexpr Where kKept{-1, 0, 3};  // frame 1 as it was: the first line, a stale index
    struct Case {
        const char* name;
        int fromLine, fromOffset, toLine, toOffset;
        Where expected[3];  // where frames 0, 1 and 2 are anchored then
    };
    for (const Case& c : std::initializer_list<Case>{
             {"WithinALine", 0, 1, 0, 3, {{0, 0, 0}, kKept, {-1, 2, 2}}},
             {"BeforeTheAnchor", 2, 0, 2, 1, {{-1, 0, 1}, kKept, {-1, 2, 1}}},
             {"AcrossLines", 0, 1, 2, 1, {{0, 0, 0}, {1, 0, 0}, {-1, 2, 1}}},
             {"AcrossLinesToTheLastAnchor", 0, 3, 2, 3, {{-1, 0, 1}, {1, 0, 0}, {2, 0, 2}}},
         }) {
        Document d;
        // a [0] b \n | [1] m \n | x y [2] \n
        KVLine* lines[3] = {d.Add(1, TextLine(u"ab\n")), d.Add(1, TextLine(u"m\n")), d.Add(1, TextLine(u"xy\n"))};
        const int at[3][2] = {{0, 1}, {1, 0}, {2, 2}};
        KVFrame* frames[3];
        for (int i = 0; i < 3; ++i) {
            frames[i] = d.doc.NewFrame(frame_kind::kTextFrame);
            d.doc.m_bodyFrames->AddTail(frames[i]);
            KVLine* line = lines[at[i][0]];
            line->EnsureNodes().InsertAt(at[i][1], KVCharNode{node_kind::kAnchor, 0, 0, frames[i]->m_frameNumber});
            frames[i]->m_pAnchorLine = line;
            frames[i]->m_anchorIndex = static_cast<WORD>(at[i][1]);
        }
        frames[1]->m_pAnchorLine = lines[kKept.line];
        frames[1]->m_anchorIndex = kKept.index;

        KVLineList cut;
        MoveTextToLineList(lines[c.fromLine], lines[c.toLine], c.fromOffset, c.toOffset, &cut);
        std::vector<KVLine*> cutLines;
        for (KVLine* l = cut.GetHead(); l; l = cut.GetNext(l))
            cutLines.push_back(l);
        for (int i = 0; i < 3; ++i) {
            const Where& w = c.expected[i];
            ASSERT_LT(w.cutLine, static_cast<int>(cutLines.size())) << c.name;
            KVLine* expected = w.cutLine >= 0 ? cutLines[w.cutLine] : lines[w.line];
            EXPECT_EQ(frames[i]->m_pAnchorLine, expected) << c.name << " frame " << i;
            EXPECT_EQ(frames[i]->m_anchorIndex, w.index) << c.name << " frame " << i;
            if (i == 1 && w.cutLine < 0)
                continue;
            ASSERT_LT(w.index, expected->GetNodeCount()) << c.name << " frame " << i;
            EXPECT_EQ(expected->GetNode(w.index)->value, frames[i]->m_frameNumber) << c.name << " frame " << i;
        }
    }
}

TEST(LineNodes, PullingBackAPageBreakLineFromTheNextColumnOfThePageStopsThere)
{
    Document d;
    KVFrame* column2 = d.doc.NewFrame(frame_kind::kBodyText);
    column2->SetPage(d.Page(1), 0);
    d.Page(1)->m_bodyList->AddTail(column2);
    KVLine* breakLine = TextLine(u"p");
    breakLine->EnsureNodes().Add(MakeCharNode(10, 0, node_kind::kText, node_flag::kPageBreak));
    column2->GetLineList()->AddTail(breakLine);
    KVLine* after = TextLine(u"q\n");
    column2->GetLineList()->AddTail(after);
    d.Add(1, TextLine(u"a\n"));
    ASSERT_TRUE(AppendHolderLines(d.Body(1), column2));
    EXPECT_EQ(d.Lines(1)->GetTail(), breakLine);
    EXPECT_EQ(column2->GetFirstLine(), after);
    EXPECT_EQ(GetLineBreakKind(breakLine), 2);
}

}  // namespace

namespace {

TEST(LineNodes, DeletingATextRangePutsBackTheMarkWhosePartnerStays)
{
    Document d;
    KVLine* line = d.Add(1, TextLine(u"abcdef\n"));
    // a [begin 1] b [begin 2] c [end 2] d [end 1 after e] e f
    line->m_pNodes->InsertAt(1, KVCharNode{node_kind::kBookmark, 1, 0, 1});
    line->m_pNodes->InsertAt(3, KVCharNode{node_kind::kBookmark, 1, 0, 2});
    line->m_pNodes->InsertAt(5, KVCharNode{node_kind::kBookmark, 2, 0, 2});
    line->m_pNodes->InsertAt(8, KVCharNode{node_kind::kBookmark, 2, 0, 1});
    // Cut from before [begin 1] to after d: bookmark 2 is inside, bookmark 1 keeps its end.
    ASSERT_TRUE(d.doc.DeleteTextRange(line, line, 1, 7));
    ASSERT_EQ(line->GetNodeCount(), 6);
    EXPECT_EQ(line->GetNode(0)->Code(), u'a');
    EXPECT_EQ(line->GetNode(1)->kind, node_kind::kBookmark);
    EXPECT_EQ(line->GetNode(1)->value, 1u);
    EXPECT_EQ(line->GetNode(2)->Code(), u'e');
    EXPECT_FALSE(d.doc.DeleteTextRange(line, line, 2, 2));
}

TEST(LineNodes, AnAnchorNamesItsFrame)
{
    Document d;
    KVFrame* frame = d.doc.NewFrame(frame_kind::kTextFrame);
    frame->SetPage(d.Page(1), 0);
    KVCharNode anchor{node_kind::kAnchor, 0, 0, 0};
    anchor.SetAnchoredFrame(&d.doc, frame);
    EXPECT_EQ(anchor.value, frame->m_frameNumber);
    EXPECT_EQ(anchor.GetAnchoredFrame(&d.doc), frame);
    EXPECT_EQ(anchor.GetAnchoredFrame(nullptr), nullptr);
    KVLine* line = d.Add(1, TextLine(u"a\n"));
    EXPECT_EQ(line->GetDocument(), &d.doc);
}

}  // namespace
