#include <gtest/gtest.h>

#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/LineNodes.h"
#include "editing/PageOperations.h"
#include "tests/editing/PageTestSupport.h"

namespace {

using page_test::Document;
using page_test::LineText;
using page_test::TextLine;

// Facing pages: master page 1 gives odd pages 30/10 mm side margins, master page 2 even pages
// 10/30 mm; the body pages are told apart by their top margins.
struct FacingPages : Document {
    explicit FacingPages(int pages) : Document(pages)
    {
        doc.m_pagination->m_arrangement = 1;
        while (doc.m_masterPages->GetSize() < 2)
            doc.m_masterPages->InsertPage(doc.m_masterPages->GetSize(), new KVPage(doc.m_masterPages.get()));
        SetSides(*doc.m_masterPages->GetAt(0), 1700, 570);
        SetSides(*doc.m_masterPages->GetAt(1), 570, 1700);
        doc.m_masterPages->GetAt(1)->m_pageDef->topMargin = 2222;
        for (int n = 1; n <= pages; ++n) {
            Page(n)->m_pageDef->topMargin = static_cast<WORD>(1000 + n);
            if (n % 2)
                SetSides(*Page(n), 1700, 570);
            else
                SetSides(*Page(n), 570, 1700);
        }
    }
    static void SetSides(KVPage& page, WORD left, WORD right)
    {
        page.m_pageDef->leftMargin = left;
        page.m_pageDef->rightMargin = right;
    }
};

TEST(InsertPage, CopiesTheLayoutOfThePageOfTheSameParity)
{
    struct Case {
        int n;
        BOOL before;
        WORD top;   // the top margin the new page copied
        int newNumber;
    };
    for (auto [n, before, top, newNumber] : std::initializer_list<Case>{
             {1, TRUE, 1001, 1}, {1, FALSE, 2222, 2}, {2, TRUE, 1002, 2}, {2, FALSE, 1001, 3},
             {3, FALSE, 1002, 4}}) {
        FacingPages d(3);
        KVFrame* body = d.doc.InsertPage(n, before);
        ASSERT_NE(body, nullptr) << n << " " << before;
        KVPage* page = d.Page(newNumber);
        EXPECT_EQ(body->m_pPage, page);
        EXPECT_EQ(page->m_pageDef->topMargin, top) << n << " " << before;
        EXPECT_EQ(d.doc.GetPageCount(), 4);
        EXPECT_NE(body->m_frameNumber, 0u);
        EXPECT_EQ(page->m_pageNumber, newNumber);
    }
}

TEST(InsertPage, WithoutFacingPagesThePageItselfIsCopiedAndNumberZeroRefused)
{
    Document d(2);
    d.Page(2)->m_pageDef->topMargin = 1234;
    d.Page(2)->m_masterNumber = 2;
    ASSERT_NE(d.doc.InsertPage(2, FALSE), nullptr);
    EXPECT_EQ(d.Page(3)->m_pageDef->topMargin, 1234);
    EXPECT_EQ(d.Page(3)->m_masterNumber, 2);
    EXPECT_EQ(d.doc.InsertPage(0, TRUE), nullptr);
    EXPECT_EQ(d.doc.InsertPage(9, TRUE), nullptr);
    EXPECT_EQ(d.doc.GetPageCount(), 3);
}

TEST(InsertPage, TheNewPageGetsCopiesOfTheSourcePagesHeaderAndFooter)
{
    Document d(1);
    for (BYTE kind : {frame_kind::kHeader, frame_kind::kFooter}) {
        KVFrame* area = d.doc.NewFrame(kind);
        area->SetPage(d.Page(1), 0);
        area->GetLineList()->AddTail(TextLine(kind == frame_kind::kHeader ? u"head" : u"foot"));
        d.Page(1)->m_objectList->AddTail(area);
    }
    ASSERT_NE(d.doc.InsertPage(1, FALSE), nullptr);
    KVFrame* header = d.Page(2)->GetHeaderArea();
    KVFrame* footer = d.Page(2)->GetFooterArea();
    ASSERT_NE(header, nullptr);
    ASSERT_NE(footer, nullptr);
    EXPECT_NE(header, d.Page(1)->GetHeaderArea());
    EXPECT_EQ(header->m_pPage, d.Page(2));
    EXPECT_EQ(LineText(header->GetFirstLine()), u"head");
    EXPECT_EQ(LineText(footer->GetFirstLine()), u"foot");
    EXPECT_NE(header->m_frameNumber, d.Page(1)->GetHeaderArea()->m_frameNumber);
}

TEST(RealignFacingPages, PagesThatChangedParityTakeTheirMastersMarginsAndTheirFramesMove)
{
    FacingPages d(2);
    // Page 2 becomes page 3: an odd page with the even page's margins.
    KVFrame* body = d.Body(2);
    const LONG left = body->m_rect.left;
    d.doc.InsertPage(1, FALSE);
    KVPage* moved = d.Page(3);
    EXPECT_EQ(moved->m_pageDef->leftMargin, 1700);
    EXPECT_EQ(moved->m_pageDef->rightMargin, 570);
    EXPECT_EQ(body->m_rect.left, left + 1700 - 570);
}

TEST(CreateTextFrame, ASmallRectangleGrowsToHoldALineAndTheFrameGetsItsFirstLine)
{
    Document d;
    KVTextAtt att = d.doc.GetDefaultTextAtt();
    att.sizeWide = 200;
    att.sizeLatin = 300;
    d.doc.SetDefaultTextAtt(att);
    d.doc.m_flags |= (1u << 14) | 0x20;
    d.doc.m_defaultInnerMargins = {1, 2, 3, 4};
    KVFrame* frame = d.doc.CreateTextFrame(d.Page(1), RECT{110, 110, 100, 100});
    ASSERT_NE(frame, nullptr);
    std::unique_ptr<KVFrame> owned(frame);
    EXPECT_EQ(frame->m_kind, frame_kind::kTextFrame);
    EXPECT_EQ(frame->m_rect.left, 100);
    EXPECT_EQ(frame->m_rect.top, 100);
    EXPECT_EQ(frame->m_rect.right - frame->m_rect.left, 361);  // 300 * 1.2 + 1
    EXPECT_EQ(frame->m_rect.bottom - frame->m_rect.top, 361);
    EXPECT_EQ(frame->m_direction, 1);
    EXPECT_EQ(frame->GetWrapMode(), 2);
    EXPECT_EQ(CRect(frame->m_textMargins), CRect(1, 2, 3, 4));
    ASSERT_NE(frame->GetFirstLine(), nullptr);
    EXPECT_EQ(LineText(frame->GetFirstLine()), u"\n");
    EXPECT_EQ(d.doc.CreateTextFrame(nullptr, RECT{}), nullptr);
}

TEST(InitFrameLines, GivesAHolderOneParagraphEndOrAPageBreakInBodyText)
{
    struct Case {
        BYTE kind;
        BOOL pageBreak;
        BYTE flag;
    };
    for (auto [kind, pageBreak, flag] : std::initializer_list<Case>{
             {frame_kind::kBodyText, TRUE, node_flag::kPageBreak}, {frame_kind::kBodyText, FALSE, 0},
             {frame_kind::kTextFrame, TRUE, 0}, {frame_kind::kCellText, FALSE, 0}}) {
        Document d;
        std::unique_ptr<KVFrame> frame(new KVFrame);
        frame->m_kind = kind;
        EXPECT_EQ(d.doc.InitFrameLines(frame.get(), pageBreak), 1);
        KVLine* line = frame->GetFirstLine();
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->GetNodeCount(), 1);
        EXPECT_TRUE(line->GetNode(0)->IsLineFeed());
        EXPECT_EQ(line->GetNode(0)->flags, flag);
        EXPECT_TRUE(line->IsParagraphStart() && line->IsParagraphEnd());
        EXPECT_TRUE(line->m_flags[2] & line_flag::kNeedsLayout);
        EXPECT_EQ(line->m_height, 200);
        // A second call leaves a line that has nodes alone.
        EXPECT_EQ(d.doc.InitFrameLines(frame.get(), FALSE), 1);
        EXPECT_EQ(frame->GetLineList()->GetCount(), 1);
        EXPECT_EQ(frame->GetFirstLine()->GetNodeCount(), 1);
    }
    Document d;
    std::unique_ptr<KVFrame> picture(new KVFrame);
    picture->m_kind = frame_kind::kEllipse;
    EXPECT_EQ(d.doc.InitFrameLines(picture.get(), FALSE), 0);
    EXPECT_EQ(d.doc.InitFrameLines(nullptr, FALSE), 0);
}

TEST(InitFrameLines, ACellLineTakesTheCellAlignmentAndAtLeastTwentyTwipsOfLine)
{
    struct Case {
        BYTE spacingKind;
        SHORT spacing;
        WORD size;
        SHORT expected;
    };
    for (auto [spacingKind, spacing, size, expected] : std::initializer_list<Case>{
             {1, 160, 200, 160}, {1, 5, 200, 10}, {2, -190, 200, 20}, {2, 0, 200, 0}}) {
        Document d;
        KVParaAtt para = d.doc.GetDefaultParaAtt();
        para.spacingKind = spacingKind;
        para.lineSpacing = spacing;
        d.doc.SetDefaultParaAtt(para);
        KVTextAtt text = d.doc.GetDefaultTextAtt();
        text.sizeWide = text.sizeLatin = size;
        d.doc.SetDefaultTextAtt(text);
        std::unique_ptr<KVFrame> cell(new KVFrame);
        cell->m_kind = frame_kind::kCellText;
        d.doc.InitFrameLines(cell.get(), FALSE);
        const KVParaAtt& got = d.doc.m_paraAtts->ElementAt(cell->GetFirstLine()->m_paraAtt);
        EXPECT_EQ(got.lineSpacing, expected) << int(spacingKind) << " " << spacing;
        if (KVAppEnv* env = GetAppEnv()) {
            EXPECT_EQ(got.GetAlignment(), env->cellDefaults.alignment & 0x0F);
        }
    }
}

}  // namespace

// A page the layout removes gives its frame numbers back when they were the last handed out: the
// page made again in its place (an undone deletion laying the text over it) takes the same
// numbers, and the document saves its frame counter as before. A frame made after the page keeps
// the counter where it is, so that no live number is handed out twice.
TEST(InsertPage, APageMadeAgainWhereTheLayoutRemovedOneTakesItsFrameNumbers)
{
    for (bool frameMadeAfter : {false, true}) {
        SCOPED_TRACE(frameMadeAfter);
        Document d(1);
        ASSERT_NE(d.doc.InsertPage(1, FALSE), nullptr);
        const DWORD pageNumber = d.Page(2)->GetFirstFrame()->m_frameNumber;
        ASSERT_EQ(pageNumber, d.doc.m_frameCounter);
        KVFrame* later = frameMadeAfter ? d.doc.NewFrame(frame_kind::kRectangle) : nullptr;
        const DWORD counter = d.doc.m_frameCounter;

        ASSERT_TRUE(d.doc.RemoveEmptyPagesFrom(2));
        ASSERT_EQ(d.doc.GetPageCount(), 1);
        EXPECT_EQ(d.doc.m_frameCounter, frameMadeAfter ? counter : counter - 1);

        ASSERT_NE(d.doc.InsertPage(1, FALSE), nullptr);
        const DWORD again = d.Page(2)->GetFirstFrame()->m_frameNumber;
        if (frameMadeAfter) {
            EXPECT_NE(again, later->m_frameNumber);
            EXPECT_GT(again, counter);
        } else {
            EXPECT_EQ(again, pageNumber);
        }
        delete later;
    }
}

// A caret showing nothing still names the frame it stood in: when the layout removes that frame's
// page, the caret names the page before, which stays, and no freed frame (ending a selection reads
// the caret's frame for the current page).
TEST(InsertPage, ACaretInAPageTheLayoutRemovesNamesThePageBefore)
{
    Document d(1);
    ASSERT_NE(d.doc.InsertPage(1, FALSE), nullptr);
    KVCaret* caret = d.doc.GetCaret();
    ASSERT_NE(caret, nullptr);
    caret->m_mode = caret_mode::kNone;
    caret->m_frame = d.Page(2)->GetFirstFrame();
    // Showing nothing, the caret still names its line: an empty one the layout removed before
    // the page (the random-use run found the page's removal read it freed).
    KVLine* gone = new KVLine;
    d.Lines(2)->AddTail(gone);
    caret->m_line = gone;
    ASSERT_TRUE(RemoveEmptyLine(gone, caret, FALSE));
    ASSERT_TRUE(d.doc.RemoveEmptyPagesFrom(2));
    EXPECT_EQ(caret->m_frame, d.Page(1)->GetFirstFrame());
    EXPECT_EQ(caret->m_line, d.Body(1)->GetFirstLine());
}

// A caret shown in the header or footer copy of a page the layout removes (the page holds no body
// text, so it counts as blank) goes to the start of the page before: the copy's lines go with the
// page, and the caret read its freed line for the next menu's table commands (found by a
// random-use run: a paper form changed, the page behind the text removed).
TEST(InsertPage, ACaretInTheHeaderOfAPageTheLayoutRemovesGoesToThePageBefore)
{
    for (BYTE kind : {frame_kind::kHeader, frame_kind::kFooter}) {
        for (BYTE mode : {caret_mode::kCaret, caret_mode::kBlock}) {
            Document d(1);
            KVLine* text = d.Add(1, TextLine(u"ab\n"));
            KVFrame* area = d.doc.NewFrame(kind);
            area->SetPage(d.Page(1), 0);
            area->GetLineList()->AddTail(TextLine(u"head\n"));
            d.Page(1)->m_objectList->AddTail(area);
            ASSERT_NE(d.doc.InsertPage(1, FALSE), nullptr);
            KVFrame* copy = kind == frame_kind::kHeader ? d.Page(2)->GetHeaderArea() : d.Page(2)->GetFooterArea();
            ASSERT_NE(copy, nullptr);
            KVCaret* caret = d.doc.GetCaret();
            caret->SetPos(copy->GetFirstLine(), 2, caret_mode::kCaret);
            if (mode == caret_mode::kBlock) {
                caret->SetAnchor(copy->GetFirstLine(), 0);
                caret->m_mode = mode;
            }
            ASSERT_TRUE(d.doc.RemoveEmptyPagesFrom(2));
            ASSERT_EQ(d.doc.GetPageCount(), 1);
            EXPECT_EQ(caret->m_line, text) << int(kind) << " " << int(mode);
            EXPECT_EQ(caret->m_offset, 0);
            EXPECT_EQ(caret->m_frame, d.Body(1));
            EXPECT_EQ(caret->m_anchorLine, nullptr);
        }
    }
}
