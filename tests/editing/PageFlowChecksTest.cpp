// The page refusals that look across pages: the text before a page's first line and after its
// last line is found through the flow of body text from page to page.
#include <gtest/gtest.h>

#include "docmodel/KVFrameServices.h"
#include "editing/PageOperations.h"
#include "tables/CTable.h"
#include "tables/TableFrameContent.h"
#include "tests/editing/PageTestSupport.h"

namespace {

using page_test::AddNode;
using page_test::Document;
using page_test::LineText;
using page_test::Text;
using page_test::TextLine;

constexpr BYTE kFieldBegin = 1;
constexpr BYTE kFieldEnd = 2;

TEST(DeletePages, RefusesAFieldThatRunsIntoOrOutOfTheRange)
{
    struct Case {
        int first, last;
        UINT message;  // 0: deleted
    };
    for (auto [first, last, message] :
         std::initializer_list<Case>{{2, 2, 20225}, {1, 1, 20227}, {2, 3, 20225}, {3, 3, 0}}) {
        // A field that begins at the end of page 1 and ends at the start of page 2.
        Document d(3);
        AddNode(d.Add(1, TextLine(u"a")), node_kind::kField, kFieldBegin, 7);
        AddNode(d.Add(2, TextLine(u"b\n")), node_kind::kField, kFieldEnd, 7, 0);
        d.Add(3, TextLine(u"c\n"));
        EXPECT_EQ(d.doc.DeletePages(first, last, TRUE), message == 0 ? 1 : 0) << first << " " << last;
        if (message) {
            EXPECT_EQ(d.Shown(), std::vector<std::u16string>{Text(message)});
        }
    }
}

TEST(CheckPageInsertable, TextRunningOverFromThePreviousPageRefusesInsertingBefore)
{
    struct Case {
        bool endnote;
        UINT message;
    };
    for (auto [endnote, message] : std::initializer_list<Case>{{true, 20222}, {false, 20224}}) {
        Document d(2);
        KVLine* a = d.Add(1, TextLine(u"a"));
        KVLine* b = d.Add(2, TextLine(u"b\n"));
        if (endnote) {
            a->m_noteNumber = b->m_noteNumber = 1;
        } else {
            AddNode(a, node_kind::kField, kFieldBegin, 7);
            AddNode(b, node_kind::kField, kFieldEnd, 7, 0);
        }
        EXPECT_FALSE(CheckPageInsertable(&d.doc, 2, TRUE, TRUE)) << message;
        EXPECT_EQ(d.Shown(), std::vector<std::u16string>{Text(message)});
        // After the page the text does not run on.
        EXPECT_TRUE(CheckPageInsertable(&d.doc, 2, FALSE, TRUE) || endnote) << message;
        if (!endnote) {
            EXPECT_FALSE(CheckPageInsertable(&d.doc, 1, FALSE, FALSE));
        }
    }
}

TEST(SetPageBreakBeforeFrame, TurnsTheLastLineFeedBeforeTheFrameIntoAPageBreakOrAppendsOne)
{
    struct Case {
        const char16_t* text;
        const char16_t* after;
    };
    for (auto [text, after] : std::initializer_list<Case>{{u"ab\n", u"ab\n"}, {u"ab", u"ab\n"}}) {
        Document d(2);
        KVLine* line = d.Add(1, TextLine(text));
        line->m_pNodes->GetAt(1).attIndex = 3;
        line->m_flags[2] |= line_flag::kXPositionsValid;
        d.Add(2, TextLine(u"c\n"));
        SetPageBreakBeforeFrame(&d.doc, d.Body(2));
        EXPECT_EQ(LineText(line), after);
        EXPECT_EQ(line->GetLastNode()->flags, node_flag::kPageBreak);
        EXPECT_EQ(line->GetLastNode()->attIndex, text[2] ? 0 : 3);
        EXPECT_TRUE(line->m_flags[2] & line_flag::kNeedsLayout);
        EXPECT_FALSE(line->m_flags[2] & line_flag::kXPositionsValid);
    }
    Document d(1);
    d.Add(1, TextLine(u"x"));
    SetPageBreakBeforeFrame(&d.doc, d.Body(1));  // nothing before the first line
    EXPECT_EQ(LineText(d.Lines(1)->GetHead()), u"x");
}

// A table of id 8 split over pages 1 and 2: a part anchored at the end of page 1's text and one
// at the start of page 2's, its cell a first and a last piece.
struct SplitTable : Document {
    KVFrameServices saved = FrameServices();
    static inline CKivDoc* s_doc = nullptr;
    SplitTable() : Document(3)
    {
        s_doc = &doc;
        FrameServices().findFrameByNumber = [](const KVLine*, DWORD number) { return s_doc->FindFrameById(number); };
        for (int n = 1; n <= 3; ++n)
            Add(n, TextLine(u"t\n"));
        Part(1, cell_piece::kFirst, line_flag::kHasTable | line_flag::kSplitTableAfter);
        Part(2, cell_piece::kLast, line_flag::kHasTable | line_flag::kSplitTableBefore);
    }
    ~SplitTable() { FrameServices() = saved; }
    void Part(int page, int piece, BYTE flags)
    {
        KVFrame* frame = doc.NewFrame(frame_kind::kTable);
        frame->SetPage(Page(page), 0);
        CTable* table = CreateTableContent(frame);
        delete frame->m_pContent;
        frame->m_pContent = table;
        table->m_tableId = 8;
        auto* row = new CTableRow;
        table->SetFirstRow(row);
        auto* cell = new CTableCell;
        cell->SetPieceState(piece);
        row->AppendCell(cell);
        frame->m_flags[1] |= 1;  // placed in the text
        doc.m_bodyFrames->AddTail(frame);
        // Only anchors may stand between two parts: the first ends its page's text, the next
        // starts the following page's.
        KVLine* line = Lines(page)->GetHead();
        const int index = piece == cell_piece::kFirst ? line->GetNodeCount() : 0;
        AddNode(line, node_kind::kAnchor, 0, frame->m_frameNumber, index);
        frame->m_pAnchorLine = line;
        frame->m_anchorIndex = static_cast<WORD>(index);
        line->m_flags[1] = flags;
    }
};

TEST(CheckPagesCopyable, ASplitTableMustLieWhollyInTheCopiedPages)
{
    struct Case {
        int first, last;
        bool allowed;
    };
    for (auto [first, last, allowed] : std::initializer_list<Case>{
             {1, 3, true}, {1, 2, true}, {1, 1, false}, {2, 2, false}, {2, 3, false}, {3, 3, true}}) {
        SplitTable d;
        EXPECT_EQ(CheckPagesCopyable(&d.doc, first, last), allowed ? TRUE : FALSE) << first << " " << last;
        EXPECT_EQ(d.Shown().size(), allowed ? 0u : 1u);
        if (!allowed) {
            EXPECT_EQ(d.Shown()[0], Text(22099));
        }
    }
}

}  // namespace
