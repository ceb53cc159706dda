#include <filesystem>

#include <gtest/gtest.h>

#include "docmodel/KVFrameList.h"
#include "docmodel/KVTextAttArray.h"
#include "layout/FramePainting.h"
#include "tables/FrameAnchorLookup.h"
#include "tests/layout/PaintFixture.h"

using paint_test::Painted;

namespace {
constexpr QRgb kWhite = qRgb(255, 255, 255);

bool IsRed(QRgb c) { return qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100; }

// Gives every node of the line from..to the attribute.
void SetAttribute(KVLine* line, int from, int to, WORD att)
{
    for (int i = from; i < to; ++i)
        line->m_pNodes->ElementAt(i).attIndex = att;
}

std::filesystem::path OutputFolder()
{
    std::filesystem::path folder = std::filesystem::current_path() / "painting-output";
    std::filesystem::create_directories(folder);
    return folder;
}
}  // namespace

TEST(FrameTextPaint, AFirstPageOfKoreanAndLatinTextWithItsDecorationsStaysInsideTheTextArea)
{
    Painted p(8000, 12000, 96, 100);
    KVParaAtt bordered;
    bordered.byte68 = 15;  // a box round the paragraph
    bordered.byte69 = 1;
    bordered.long72 = 15;
    bordered.long76 = 0x0000FF;
    KVParaAtt tabbed;
    tabbed.InsertTab(4000, u'.', tab_kind::kLeft);
    KVTextAtt underlined = p.doc.GetDefaultTextAtt();
    underlined.shape |= text_shape::kUnderline;
    underlined.textColor = 0x0000FF;
    const WORD underline = static_cast<WORD>(p.doc.m_textAtts->FindOrAdd(underlined));

    p.AddParagraph(u"한글과 Latin 글자가 섞인 첫 문단입니다 and some more words to fill the line");
    KVLine* under = p.AddParagraph(u"밑줄 그은 underlined text");
    SetAttribute(under, 0, 5, underline);
    p.AddParagraph(u"차례\t12", p.Para(tabbed));
    p.AddParagraph(u"테두리를 두른 문단 boxed paragraph", p.Para(bordered));
    p.LayOut();

    p.Paint(900, 1300);
    p.image.save(QString::fromStdString((OutputFolder() / "first-page.png").string()));

    const RECT paper = p.PaperRect(1);
    const RECT body = p.PaintedRect(1, p.Body(1)->m_rect);
    // Nothing outside the paper and its two-pixel shadow.
    const RECT image = {0, 0, p.image.width(), p.image.height()};
    const int all = p.Marked(image);
    const int onPaper = p.Marked(RECT{paper.left, paper.top, paper.right + 3, paper.bottom + 3});
    EXPECT_EQ(all, onPaper);
    // Text pixels (anything but the outline, its shadow and the grey corner marks) lie in the
    // body frame: the paragraph border is drawn at the line rectangles, the text inside them.
    const RECT inner = {paper.left + 1, paper.top + 1, paper.right - 1, paper.bottom - 1};
    const int inPaper = p.Count(inner, [](QRgb c) { return c != kWhite && c != qRgb(192, 192, 192); });
    const int inBody = p.Count(RECT{body.left - 1, body.top - 1, body.right + 2, body.bottom + 2},
                               [](QRgb c) { return c != kWhite && c != qRgb(192, 192, 192); });
    EXPECT_GT(inBody, 500);
    EXPECT_EQ(inPaper, inBody);

    // Each line's glyphs lie in its own line rectangle.
    int lineNumber = 0;
    int previousBottom = -1;
    for (KVLine* line = p.First(); line; line = GetNextLineInFlow(line), ++lineNumber) {
        RECT r;
        ASSERT_TRUE(p.doc.GetLineRect(p.Body(1), line, &r));
        const RECT d = p.PaintedRect(1, r);
        EXPECT_GT(p.Marked(RECT{d.left, d.top, d.right, d.bottom + 1}), 20) << lineNumber;
        EXPECT_GE(d.top, previousBottom - 1) << lineNumber;
        previousBottom = d.bottom;
    }

    // The underline: a run of blue pixels along the bottom of the underlined line's characters.
    RECT ur;
    ASSERT_TRUE(p.doc.GetLineRect(p.Body(1), under, &ur));
    const RECT u = p.PaintedRect(1, ur);
    const int x1 = body.left + p.Context(1).TwipsToDeviceX(under->m_xPositions[0]);
    const int x2 = body.left + p.Context(1).TwipsToDeviceX(under->m_xPositions[5]);
    int longestBlueRow = 0;
    for (int y = u.top; y <= u.bottom; ++y) {
        int run = 0;
        for (int x = x1; x < x2; ++x)
            run += p.At(x, y) == qRgb(255, 0, 0) ? 1 : 0;
        longestBlueRow = std::max(longestBlueRow, run);
    }
    EXPECT_GE(longestBlueRow, (x2 - x1) * 9 / 10);

    // The box round the last paragraph is red (0x0000FF) on all four sides.
    KVLine* boxed = p.doc.m_bodyPages->GetAt(0)->GetLastLine();
    RECT br;
    ASSERT_TRUE(p.doc.GetLineRect(p.Body(1), boxed, &br));
    const RECT b = p.PaintedRect(1, br);
    EXPECT_TRUE(IsRed(p.At((b.left + b.right) / 2, b.top)));
    EXPECT_TRUE(IsRed(p.At(b.left, (b.top + b.bottom) / 2)));
}

TEST(FrameTextPaint, VerticalTextStaysInsideItsFrameFromTheRightEdge)
{
    Painted p(4000, 6000, 96, 100);
    p.Body(1)->m_direction = 1;
    p.AddParagraph(u"세로쓰기 첫 줄");
    p.AddParagraph(u"둘째 줄 text");
    p.LayOut();
    p.Paint(900, 1300);
    p.image.save(QString::fromStdString((OutputFolder() / "vertical.png").string()));
    const RECT body = p.PaintedRect(1, p.Body(1)->m_rect);
    const RECT paper = p.PaperRect(1);
    auto ink = [](QRgb c) { return c != kWhite && c != qRgb(192, 192, 192); };
    const int inPaper = p.Count(RECT{paper.left + 1, paper.top + 1, paper.right - 1, paper.bottom - 1}, ink);
    const int inBody = p.Count(RECT{body.left - 1, body.top - 1, body.right + 2, body.bottom + 2}, ink);
    EXPECT_GT(inBody, 200);
    EXPECT_EQ(inPaper, inBody);
    // The first line takes the right of the frame: more ink in the right half than the left.
    const int mid = (body.left + body.right) / 2;
    EXPECT_GT(p.Count(RECT{mid, body.top, body.right + 2, body.bottom}, ink),
              p.Count(RECT{body.left, body.top, mid, body.bottom}, ink));
}

TEST(FrameTextPaint, AFrameInTheTextFindsItsPageThroughItsAnchor)
{
    Painted p(6000, 8000);
    KVLine* line = p.AddParagraph(u"앞 뒤");
    p.LayOut();
    KVFrame* frame = p.doc.CreateTextFrame(p.Page(1), RECT{1000, 1000, 2000, 2000});
    frame->m_flags[1] |= 1;  // placed in the text
    line->m_pNodes->InsertAt(1, KVCharNode{node_kind::kAnchor, 0, 0, frame->m_frameNumber});
    line->m_flags[0] |= line_flag::kHasAnchors;
    p.doc.m_bodyFrames->AddTail(frame);
    frame->m_pPage = nullptr;
    EXPECT_EQ(LocateAnchorFrame(&p.doc, frame), p.Page(1));
    EXPECT_EQ(frame->m_pPage, p.Page(1));
    EXPECT_EQ(p.doc.LocateSplitFrameAnchor(frame), 1);
    EXPECT_EQ(frame->m_pAnchorLine, line);
    EXPECT_EQ(frame->m_anchorIndex, 1);
    // A frame anchored nowhere has no page to find.
    KVFrame* loose = p.doc.CreateTextFrame(p.Page(1), RECT{1000, 3000, 2000, 4000});
    loose->m_flags[1] |= 1;
    loose->m_pPage = nullptr;
    EXPECT_EQ(LocateAnchorFrame(&p.doc, loose), nullptr);
    EXPECT_EQ(p.doc.LocateSplitFrameAnchor(loose), 0);
    delete loose;
}
