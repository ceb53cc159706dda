// The caret's move to the end of the text on a document whose later pages wait for layout: the
// caret goes to the end of the last line where a whole layout puts it, not where it waited.
#include <gtest/gtest.h>

#include <string>

#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/TextFlow.h"
#include "tests/layout/LayoutFixture.h"

namespace {

using layout_test::Layout;

constexpr int kParagraphs = 60;

// Paragraphs of a few lines each, over several pages of the layout.
void Fill(Layout& l)
{
    for (int p = 0; p < kParagraphs; ++p) {
        std::u16string text;
        for (int w = 0; w < 12; ++w)
            text += std::u16string(1, static_cast<char16_t>(u'a' + (p + w) % 26)) + u"bcdef ";
        l.AddParagraph(text + std::u16string(1, static_cast<char16_t>(u'A' + p % 26)));
    }
}

KVLine* LastLine(Layout& l)
{
    KVLine* last = nullptr;
    for (KVLine* line = l.First(); line; line = GetNextLineInFlow(line))
        last = line;
    return last;
}

// What the caret's move gives: the page and place of its line, and its offset there.
struct TextEnd {
    int page = 0;
    LONG position = 0;
    int offset = 0;
    bool onLastLine = false;
};

TextEnd EndOf(Layout& l)
{
    KVCaret* caret = l.doc.GetCaret();
    TextEnd end;
    end.page = caret->m_line && caret->m_line->GetPage() ? GetPageIndex(caret->m_line->GetPage()) + 1 : 0;
    end.position = caret->m_line ? caret->m_line->m_position : 0;
    end.offset = caret->m_offset;
    end.onLastLine = caret->m_line == LastLine(l);
    return end;
}

// The lines of the pages after the first as an import stores them: on their page, never laid
// out there, marked for layout.
void LeaveLaterPagesWaiting(Layout& l)
{
    for (int p = 2; p <= l.Pages(); ++p)
        for (KVLine* line = l.Body(p)->GetFirstLine(); line; line = line->m_pOwner->GetNext(line)) {
            line->m_position = 0;
            line->m_flags[2] = line_flag::kNeedsLayout | line_flag::kInLayout;
        }
}

// An edit at the start as typing leaves it: a new paragraph before the first, the first page
// laid out again, the layout of the rest left for when it is shown.
void EditAtTheStart(Layout& l)
{
    auto* line = new KVLine;
    for (char16_t c : std::u16string(u"zz"))
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
    line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
    line->m_position = KVLine::kUnplaced;
    line->m_flags[2] = line_flag::kNeedsLayout;
    l.Body(1)->GetLineList()->AddHead(line);
    l.doc.m_pendingLayoutPage = 1;
    l.doc.m_kivOp->ReflowToPage(1, FALSE);
}

TEST(TextEndMove, TheCaretGoesToTheEndOfTheLastLineWhereAWholeLayoutPutsIt)
{
    struct Case {
        const char* name;
        void (*leave)(Layout&);
    };
    for (const Case& c : {Case{"later pages waiting as an import leaves them", LeaveLaterPagesWaiting},
                          Case{"an edit at the start, the rest laid out later", EditAtTheStart}}) {
        Layout l(6000, 3000);
        Fill(l);
        l.LayOut();
        ASSERT_GE(l.Pages(), 4) << c.name;
        c.leave(l);

        // The same text laid out whole: where the end of the text stands.
        Layout whole(6000, 3000);
        Fill(whole);
        if (c.leave == EditAtTheStart)
            EditAtTheStart(whole);
        whole.LayOut();
        KVLine* wholeLast = LastLine(whole);
        ASSERT_NE(wholeLast, nullptr);
        const TextEnd expected{GetPageIndex(wholeLast->GetPage()) + 1, wholeLast->m_position,
                               wholeLast->GetNodeCount() - 1, true};

        KVCaret* caret = l.doc.GetCaret();
        caret->m_context = l.doc.m_kivOp.get();
        caret->SetPos(l.First(), 0, caret_mode::kCaret);
        ASSERT_EQ(caret->MoveToTextEnd(), 1) << c.name;
        const TextEnd end = EndOf(l);
        EXPECT_TRUE(end.onLastLine) << c.name;
        EXPECT_EQ(end.page, expected.page) << c.name;
        EXPECT_EQ(end.position, expected.position) << c.name;
        EXPECT_EQ(end.offset, expected.offset) << c.name;
        EXPECT_EQ(l.Pages(), whole.Pages()) << c.name;
    }
}

}  // namespace
