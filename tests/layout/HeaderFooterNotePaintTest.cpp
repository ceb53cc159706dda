// A page with a header, a footer with its page number and two footnotes, laid out and painted
// into an image: each part shows where the page's settings put it.
#include <QDir>
#include <gtest/gtest.h>

#include "docmodel/KVPagination.h"
#include "docmodel/KVTypesetInfo.h"
#include "layout/HeaderFooterAreas.h"
#include "layout/NoteAreas.h"
#include "tests/layout/PaintFixture.h"

using paint_test::Painted;

namespace {

bool IsDark(QRgb c) { return qGray(c) < 160; }

// The first and last rows with dark pixels (other than the ignored colour) in the band of columns
// and rows; (-1, -1) when none.
std::pair<int, int> InkRows(const QImage& image, const RECT& r, QRgb ignored = qRgb(255, 255, 255))
{
    int first = -1, last = -1;
    for (int y = std::max<LONG>(0, r.top); y < std::min<LONG>(image.height(), r.bottom); ++y)
        for (int x = std::max<LONG>(0, r.left); x < std::min<LONG>(image.width(), r.right); ++x)
            if (IsDark(image.pixel(x, y)) && image.pixel(x, y) != ignored) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

void SetText(KVLine* line, const std::u16string& text)
{
    const WORD att = line->GetNode(0)->attIndex;
    KVCharNodeArray& nodes = line->EnsureNodes();
    // A note text keeps its mark in front.
    const int keep = nodes.GetAt(0).kind == node_kind::kNote ? 1 : 0;
    while (nodes.Count() > keep)
        nodes.RemoveAt(nodes.Count() - 1);
    for (char16_t c : text)
        nodes.Add(KVCharNode{node_kind::kText, 0, att, c});
    nodes.Add(KVCharNode{node_kind::kText, 0, att, 10});
    line->m_flags[2] |= line_flag::kNeedsLayout;
}

}  // namespace

TEST(HeaderFooterNotePaint, HeaderFooterPageNumberAndTwoFootnotesSitWhereThePageDefinitionPutsThem)
{
    Painted p(9638, 12000);
    KVLine* body = p.AddParagraph(u"Body text with two notes");
    p.LayOut();
    KVPage* page = p.Page(1);
    ASSERT_EQ(p.doc.m_kivOp->EditHeaderFooter(page, header_footer::kBoth), 1);
    KVFrame* header = page->GetHeaderArea();
    KVFrame* footer = page->GetFooterArea();
    ASSERT_TRUE(header && footer);
    SetText(header->GetFirstLine(), u"HEADER");
    SetText(footer->GetFirstLine(), u"FOOTER");
    p.doc.ReflowFrame(header);
    p.doc.ReflowFrame(footer);

    KVPageNumberInfo number;
    number.options = 1;
    number.alignment = 2;      // right
    number.verticalPlace = 6;  // above the footer's edge distance
    number.SetPrefix(u"");
    number.SetSuffix(u"");
    p.doc.m_pagination->ApplyInfo(number, TRUE);

    p.doc.GetCaret()->SetPos(body, 4, caret_mode::kCaret);
    ASSERT_EQ(p.doc.m_kivOp->InsertFootnote(), 1);
    SetText(p.doc.FindNoteText(1, 1), u"First note");
    p.doc.GetCaret()->SetPos(body, 10, caret_mode::kCaret);
    ASSERT_EQ(p.doc.m_kivOp->InsertFootnote(), 1);
    SetText(p.doc.FindNoteText(1, 2), u"Second note");
    p.LayOut();
    KVFrame* notes = GetLinkedNoteArea(page, p.Body(1));
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->GetLineList()->GetCount(), 2);

    p.doc.m_kivOp->m_options.Set(7, 1);
    p.doc.m_kivOp->m_options.Set(8, 1);
    p.doc.m_kivOp->m_options.Set(20, 1);  // no light grey body corners
    const RECT paper = p.PaperRect(1);
    p.Paint(paper.right + 4, paper.bottom + 4);
    const QString png = QDir::current().filePath("header-footer-notes.png");
    ASSERT_TRUE(p.image.save(png)) << png.toStdString();
    // The document beside the picture, to be opened in the program and compared by eye.
    const QString mlv = QDir::current().filePath("header-footer-notes.mlv");
    EXPECT_TRUE(p.doc.SaveToStorage(CString::FromUtf8(mlv.toStdString())));

    const LONG W = page->m_paper->m_width;
    const LONG H = page->m_paper->m_height;
    const LONG left = page->m_pageDef->leftMargin;
    const LONG right = W - page->m_pageDef->rightMargin;
    // The header: its ink lies between its distance from the top and one line below it.
    const LONG D = page->m_header->m_distance;
    const RECT headerBand = p.PaintedRect(1, RECT{left, D, right, header->m_rect.bottom});
    const auto [headerTop, headerBottom] = InkRows(p.image, headerBand);
    EXPECT_GE(headerTop, headerBand.top);
    EXPECT_LE(headerBottom, headerBand.bottom);
    EXPECT_EQ(InkRows(p.image, p.PaintedRect(1, RECT{left, 60, right, D})).first, -1);

    // The footer: one line ending at its distance from the bottom.
    const LONG F = page->m_footer->m_distance;
    EXPECT_EQ(footer->m_rect.bottom, H - F);
    const RECT footerText = p.PaintedRect(1, RECT{left, footer->m_rect.top, (left + right) / 2, H - F});
    const auto [footerTop, footerBottom] = InkRows(p.image, footerText);
    EXPECT_GE(footerTop, footerText.top);
    EXPECT_LE(footerBottom, footerText.bottom);

    // The page number at the right margin, above the footer's distance from the paper's foot.
    const RECT numberBand = p.PaintedRect(1, RECT{(left + right) / 2, H - F - 600, right, H - F});
    EXPECT_GT(p.Count(numberBand, IsDark), 0);
    EXPECT_EQ(InkRows(p.image, p.PaintedRect(1, RECT{left, H - F + 30, right, H - 30})).first, -1);

    // Two footnotes at the foot of the body, one line each, below the separator.
    EXPECT_EQ(notes->m_rect.bottom, p.Body(1)->m_rect.bottom);
    KVLine* first = notes->GetFirstLine();
    KVLine* second = notes->GetLastLine();
    const LONG top = notes->m_rect.top;
    const RECT firstBand = p.PaintedRect(1, RECT{left, top, right, top + first->m_position});
    const RECT secondBand = p.PaintedRect(1, RECT{left, top + first->m_position, right, top + second->m_position});
    EXPECT_GT(p.Count(firstBand, IsDark), 0);
    EXPECT_GT(p.Count(secondBand, IsDark), 0);
    EXPECT_LT(InkRows(p.image, firstBand).second, InkRows(p.image, secondBand).first);
    EXPECT_LE(notes->m_rect.bottom - top, 3 * GetFootnoteLineHeight(&p.doc, first));
    // Between the body's line and the separator above the notes the page is empty.
    const LONG bodyBottom = p.Body(1)->m_rect.top + body->m_position + 200;
    const LONG separator = top - notes->m_outerMargins.top - 40;
    ASSERT_LT(bodyBottom, separator);
    // (The body outline's dotted grey edge runs down its right side there.)
    EXPECT_EQ(InkRows(p.image, p.PaintedRect(1, RECT{left, bodyBottom, right, separator}), qRgb(128, 128, 128)).first, -1);
}
