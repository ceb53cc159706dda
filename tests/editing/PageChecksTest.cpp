/*
 * Exercises page deletion and the checks made before pages are inserted or copied, on small
 * documents built in memory. The refusal tests put one obstacle on page 2 through Give, run the
 * operation and compare its result with the messages the document collected in Shown. The deletion
 * tests also read the page count, the end of the text on page 1 and the top undo record. Cases run
 * from a table build a new document each time, because a deleted page, a shown message or an undo
 * record would carry over into the next case.
 */
#include <gtest/gtest.h>

#include "docmodel/KVTypesetInfo.h"
#include "editing/PageOperations.h"
#include "tests/editing/PageTestSupport.h"
#include "undo/KVUndoPageRange.h"

namespace {

using page_test::AddNode;
using page_test::Document;
using page_test::LineText;
using page_test::Text;
using page_test::TextLine;

constexpr BYTE kFieldBegin = 1;
constexpr BYTE kFieldEnd = 2;

// What a page of a three-page document holds for one refusal case.
enum class Holds { kNothing, kNoteArea, kFootnote, kEndnoteAnchor, kEndnoteText, kTableFromBefore, kTableOnward };

// Puts one obstacle on the page by setting the marks directly, with no real note or table behind
// them. The page must already hold a line for the cases that mark one, since its first line is
// dereferenced without a test; the note area case needs only the page.
void Give(Document& d, int page, Holds what)
{
    KVLine* line = d.Lines(page)->GetHead();
    switch (what) {
    case Holds::kNothing: break;
    case Holds::kNoteArea: {
        KVFrame* area = d.doc.NewFrame(frame_kind::kNoteArea);
        area->SetPage(d.Page(page), 0);
        d.Page(page)->m_objectList->AddTail(area);
        break;
    }
    case Holds::kFootnote: line->m_flags[0] |= line_flag::kHasFootnote; break;
    case Holds::kEndnoteAnchor: line->m_flags[0] |= line_flag::kHasEndnote; break;
    case Holds::kEndnoteText: line->m_noteNumber = 1; break;
    // The split marks sit in the second flag byte, the note anchors in the first. No table frame
    // is created, so a check that looks for the table itself finds nothing in this line.
    case Holds::kTableFromBefore: line->m_flags[1] |= line_flag::kSplitTableBefore; break;
    case Holds::kTableOnward: line->m_flags[1] |= line_flag::kSplitTableAfter; break;
    }
}

struct ThreePages : Document {
    ThreePages() : Document(3)
    {
        for (int n = 1; n <= 3; ++n)
            Add(n, TextLine(u"ab\n"));
    }
};

TEST(DeletePages, RefusesPagesWhoseTextWouldBeCutWithTheMessageOfTheFirstReason)
{
    struct Case {
        Holds holds;
        UINT message;
    };
    for (auto [holds, message] : std::initializer_list<Case>{
             {Holds::kNoteArea, 20243},       {Holds::kFootnote, 20243},
             {Holds::kEndnoteAnchor, 20212},  {Holds::kEndnoteText, 20212},
             {Holds::kTableFromBefore, 20106}, {Holds::kTableOnward, 20107}}) {
        ThreePages d;
        Give(d, 2, holds);
        EXPECT_EQ(d.doc.DeletePages(2, 2, TRUE), 0) << message;
        EXPECT_EQ(d.doc.GetPageCount(), 3) << message;
        ASSERT_EQ(d.Shown().size(), 1u) << message;
        EXPECT_EQ(d.Shown()[0], Text(message));
        // Masking with the icon bits lets the box carry other flags, such as its buttons, without
        // failing the test.
        EXPECT_EQ(d.boxes.boxes[0].flags & MB_ICONWARNING, MB_ICONWARNING);
        EXPECT_FALSE(d.doc.GetUndoManager()->CanUndo()) << message;
    }
}

TEST(DeletePages, AFootnoteOnAPageIsReportedBeforeAnEndnoteOnTheSamePage)
{
    ThreePages d;
    // The endnote text is the page's first line and the footnote anchor comes on a line after it,
    // yet 20243 is expected: the order of the reasons decides, not the order of the lines.
    d.Lines(2)->GetHead()->m_noteNumber = 1;
    d.Add(2, TextLine(u"x\n", line_flag::kHasFootnote));
    EXPECT_EQ(d.doc.DeletePages(1, 3, TRUE), 0);
    EXPECT_EQ(d.Shown(), std::vector<std::u16string>{Text(20243)});
}

// What the text before the range must end in depends on whether a page follows it. Deleting 2 to 3
// of three pages leaves page 1 last, so it ends in a plain paragraph end; deleting only page 2
// leaves a page after it, so page 1 ends in a page break. The mend value tells whether the last
// node was left alone, changed or had a new one appended.
TEST(DeletePages, MendsTheEndOfTheTextBeforeTheRange)
{
    struct Case {
        int first, last;
        std::u16string lastOfPage1;
        BYTE lastFlag;
        std::u16string mended;
        BYTE mendedFlag;
        int mend;
    };
    const BYTE pb = node_flag::kPageBreak;
    for (const Case& c : std::initializer_list<Case>{
             {2, 3, u"ab\n", pb, u"ab\n", 0, KVUndoPageRange::kNodeChanged},     // last pages: paragraph end
             {2, 3, u"ab\n", 0, u"ab\n", 0, KVUndoPageRange::kNoMend},          // already one
             {2, 2, u"ab\n", 0, u"ab\n", pb, KVUndoPageRange::kNodeChanged},     // middle page: page break
             {2, 2, u"ab\n", pb, u"ab\n", pb, KVUndoPageRange::kNoMend},
             {2, 3, u"ab\v", 0, u"ab\n", 0, KVUndoPageRange::kNodeChanged},      // line break at the end
             {2, 3, u"ab", 0, u"ab\n", 0, KVUndoPageRange::kNodeAppended},
             {2, 2, u"ab", 0, u"ab\n", pb, KVUndoPageRange::kNodeAppended}}) {
        Document d(3);
        std::u16string text = c.lastOfPage1;
        for (char16_t& ch : text)
            if (ch == u'\v')
                ch = 11;
        KVLine* line = d.Add(1, TextLine(text));
        line->m_flags[0] = line_flag::kParaStart;
        // A zero leaves the last node as TextLine built it.
        if (c.lastFlag)
            line->m_pNodes->GetAt(line->GetNodeCount() - 1).flags = c.lastFlag;
        d.Add(2, TextLine(u"x\n"));
        d.Add(3, TextLine(u"y\n"));
        ASSERT_EQ(d.doc.DeletePages(c.first, c.last, TRUE), 1);
        // For 2 to 3 this is 3 - (3 - 2 + 1) = 1 page left; for 2 to 2 it is 2.
        EXPECT_EQ(d.doc.GetPageCount(), 3 - (c.last - c.first + 1));
        EXPECT_EQ(LineText(line), c.mended);
        EXPECT_EQ(line->GetLastNode()->flags, c.mendedFlag);
        // Only the appended cases test the line here: "ab" had no line feed, so the new node has
        // to make it a paragraph end. For the other mends the second operand is already true.
        EXPECT_TRUE(line->IsParagraphEnd() || c.mend != KVUndoPageRange::kNodeAppended);
        ASSERT_TRUE(d.doc.GetUndoManager()->CanUndo());
        const auto* record = dynamic_cast<const KVUndoPageRange*>(d.doc.GetUndoManager()->GetUndoStack().top->record);
        // The cast gives null for a record of another type, so the test has to stop here before
        // the record is read.
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_mend, c.mend);
        EXPECT_EQ(record->m_pages.size(), static_cast<size_t>(c.last - c.first + 1));
        EXPECT_EQ(d.doc.GetUndoManager()->GetUndoStack().top->code, 8399u);
    }
}

TEST(DeletePages, WithoutUndoThePagesAreDestroyedAndTheHistoryCleared)
{
    ThreePages d;
    KVFrame* floating = d.doc.NewFrame(frame_kind::kTextFrame);
    floating->SetPage(d.Page(2), 0);
    // The frame is listed with the document, not with page 2, so deleting the page has to find it
    // by the page it stands on.
    d.doc.m_bodyFrames->AddTail(floating);
    ASSERT_EQ(d.doc.DeletePages(2, 3, FALSE), 1);
    EXPECT_EQ(d.doc.GetPageCount(), 1);
    EXPECT_FALSE(d.doc.GetUndoManager()->CanUndo());
    // The floating frame that lay on a deleted page went with it.
    EXPECT_TRUE(d.doc.m_bodyFrames->IsEmpty());
    EXPECT_EQ(d.Page(1)->m_pageNumber, 1);
}

TEST(DeletePages, RefusesBadRangesWithoutMessage)
{
    struct Case {
        int first, last;
    };
    // In turn: a start below page 1, a reversed range, an end past the last page, and a range
    // wholly past it.
    for (auto [first, last] : std::initializer_list<Case>{{0, 1}, {2, 1}, {3, 4}, {4, 4}}) {
        ThreePages d;
        EXPECT_EQ(d.doc.DeletePages(first, last, TRUE), 0) << first << " " << last;
        EXPECT_EQ(d.doc.GetPageCount(), 3);
        EXPECT_TRUE(d.Shown().empty());
    }
    // An edit context without a selection set of its own makes one: the program's contexts
    // start without, and page deletion must still work in them.
    ThreePages d;
    d.doc.m_kivOp->m_selection = nullptr;
    EXPECT_EQ(d.doc.DeletePages(3, 3, TRUE), 1);
    EXPECT_EQ(d.doc.GetPageCount(), 2);
}

TEST(CheckPageInsertable, RefusesWhatWouldBeCutAndShowsTheMessageOnlyWhenAsked)
{
    struct Case {
        BOOL before;
        Holds holds;
        UINT message;  // 0: allowed
    };
    // The side of the page decides: a table coming from the page before blocks only an insertion
    // before page 2, and one running onward only an insertion after it. Endnote text blocks the
    // insertion after the page but not the one before.
    for (auto [before, holds, message] : std::initializer_list<Case>{
             {TRUE, Holds::kTableFromBefore, 20104}, {FALSE, Holds::kTableOnward, 20105},
             {FALSE, Holds::kEndnoteText, 20223},    {TRUE, Holds::kEndnoteText, 0},
             {TRUE, Holds::kTableOnward, 0},         {FALSE, Holds::kNothing, 0}}) {
        for (BOOL show : {FALSE, TRUE}) {
            ThreePages d;
            Give(d, 2, holds);
            // The answer must be the same whether or not a message is asked for; only the number
            // of boxes differs.
            EXPECT_EQ(CheckPageInsertable(&d.doc, 2, before, show), message == 0) << message;
            EXPECT_EQ(d.Shown().size(), message && show ? 1u : 0u) << message;
            if (message && show) {
                EXPECT_EQ(d.Shown()[0], Text(message));
            }
        }
    }
    ThreePages d;
    EXPECT_FALSE(CheckPageInsertable(&d.doc, 4, TRUE, TRUE));
    EXPECT_FALSE(CheckPageInsertable(nullptr, 1, TRUE, TRUE));
    // Pages without any lines hold nothing that could be cut, so the insertion is allowed.
    Document empty(2);
    EXPECT_TRUE(CheckPageInsertable(&empty.doc, 2, TRUE, TRUE));
}

TEST(CheckPagesCopyable, AllPagesOrAnEmptyRangeAreAlwaysAllowed)
{
    ThreePages d;
    Give(d, 2, Holds::kTableFromBefore);
    EXPECT_TRUE(CheckPagesCopyable(&d.doc, 1, 3));
    EXPECT_TRUE(CheckPagesCopyable(&d.doc, 3, 2));
    EXPECT_TRUE(CheckPagesCopyable(&d.doc, 2, 2)) << "no table is anchored in the line";
    EXPECT_FALSE(CheckPagesCopyable(&d.doc, 2, 4));
    EXPECT_FALSE(CheckPagesCopyable(nullptr, 1, 1));
    // Covers the refusals above as well: this check answers without showing a message.
    EXPECT_TRUE(d.Shown().empty());
}

}  // namespace
