/*
 * Checks how text is fitted to the cells of manuscript paper and how a document is switched onto
 * such paper and back. Characters are first measured into advances and then placed, and the last
 * position tells how many cells they cover. The rules for paragraph starts are tried on bare lines
 * outside any document, the size rule on plain numbers. Only the paper form needs a laid-out
 * document, because it changes the page, its margins and the text sizes together.
 */
#include "layout/ManuscriptGrid.h"

#include <gtest/gtest.h>

#include "docmodel/KVFormInfo.h"
#include "docmodel/KVPaperSize.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {

std::vector<GridNode> Text(const std::u16string& text)
{
    std::vector<GridNode> nodes;
    for (char16_t c : text)
        nodes.push_back(GridNode{c, true});
    return nodes;
}

// The cells a run of text covers on a grid of 400-twip cells.
LONG Cells(const std::u16string& text)
{
    const LONG cell = 400;
    const auto nodes = Text(text);
    // The available width is far beyond what these texts need, so no advance is cut to 0.
    const auto at = PlaceGridNodes(nodes, MeasureGridAdvances(nodes, cell, 100000), cell);
    // Rounds up to whole cells: an end at 400 gives 799 / 400 = 1, an end at 600 gives 999 / 400 =
    // 2.
    return (at.back() + cell - 1) / cell;
}

KVLine* LineOf(const std::u16string& text)
{
    // Owns the lines until the program ends, so callers may hold several at once. Growing the
    // vector moves only the pointers, never the lines.
    static std::vector<std::unique_ptr<KVLine>> kept;
    auto line = std::make_unique<KVLine>();
    for (char16_t c : text)
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
    line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
    line->m_flags[0] |= line_flag::kParaEnd;
    kept.push_back(std::move(line));
    return kept.back().get();
}

}  // namespace

TEST(ManuscriptGrid, NarrowCharactersPairUpInACellAndMarksJoinTheDigitBefore)
{
    struct Case {
        const char16_t* text;
        LONG cells;
    };
    // In 3.14 the point shares the cell of the 3 and 14 fills the second; in 12.5 the point joins
    // 12 and the 5 stands alone. A narrow letter does not share with a wide character.
    for (auto [text, cells] : std::initializer_list<Case>{
             {u"ab", 1}, {u"abc", 2}, {u"3.14", 2}, {u"12.5", 2}, {u"가나", 2}, {u"A", 1}, {u"a가", 2},
             {u"(가)", 3}, {u"\t", 2}}) {
        EXPECT_EQ(Cells(text), cells) << std::string(text, text + std::char_traits<char16_t>::length(text)).size();
    }
}

TEST(ManuscriptGrid, AdvancesStopAtTheAvailableWidth)
{
    const auto nodes = Text(u"가나다");
    // Two cells use up the 800 twips, so the third character gets no advance.
    EXPECT_EQ(MeasureGridAdvances(nodes, 400, 800), (std::vector<LONG>{400, 400, 0}));
    // A raised small letter after a capital shares its cell.
    std::vector<GridNode> raised = Text(u"H2");
    raised[1].raised = true;
    EXPECT_EQ(MeasureGridAdvances(raised, 400, 10000), (std::vector<LONG>{400, 0}));
}

TEST(ManuscriptGrid, CharacterSizeFromTheCellHeight)
{
    // The size is no fixed share of the cell: 400 gives 240, which is 60 percent, but 300 gives
    // 225, which is 75 percent.
    for (auto [cell, size] : std::initializer_list<std::pair<LONG, int>>{{400, 240}, {320, 200}, {454, 281}, {300, 225}})
        EXPECT_EQ(GetPaperFormCharSize(cell), size) << cell;
}

TEST(ManuscriptGrid, ParagraphsStartOneCellInUnlessANumberOrContinuedSpeechBeginsThem)
{
    EXPECT_TRUE(StartsWithNumberPeriod(LineOf(u"1. 첫째")));
    EXPECT_TRUE(StartsWithNumberPeriod(LineOf(u"12.둘")));
    EXPECT_FALSE(StartsWithNumberPeriod(LineOf(u"1 둘")));
    EXPECT_FALSE(StartsWithNumberPeriod(LineOf(u"a.")));
    EXPECT_TRUE(LineEndsWithClosingQuote(LineOf(u"“가자.”")));
    EXPECT_FALSE(LineEndsWithClosingQuote(LineOf(u"가자.")));
    EXPECT_TRUE(StartsWithQuoteParticle(LineOf(u"라고 말했다")));
    EXPECT_FALSE(StartsWithQuoteParticle(LineOf(u"그래서 라고")));
    KVLine* speech = LineOf(u"“가자.”");
    EXPECT_TRUE(GetsFirstCellIndent(LineOf(u"새 문단"), speech));
    // The same closing quote precedes both lines; only the particle that carries the speech on
    // takes the indent away.
    EXPECT_FALSE(GetsFirstCellIndent(LineOf(u"라고 말했다"), speech));
    // The line before may be null, as for a first paragraph.
    EXPECT_FALSE(GetsFirstCellIndent(LineOf(u"1. 첫째"), nullptr));
    EXPECT_TRUE(IsClosingQuoteChar(0x300F));
    EXPECT_FALSE(IsClosingQuoteChar(u'"'));
}

TEST(ManuscriptGrid, ManuscriptPaperOnAndBackToPlainPaper)
{
    Layout t(9000, 12000);
    KVLine* line = t.AddParagraph(u"원고지");
    t.LayOut();
    ASSERT_TRUE(t.doc.m_kivOp->SetPaperForm(4619));
    EXPECT_TRUE(t.doc.m_flags & kivdoc_flags::kFormMode);
    ASSERT_TRUE(t.doc.m_formInfo);
    const KVFormInfo& form = *t.doc.m_formInfo;
    // A new form already is manuscript paper (200 cells on landscape paper): it is kept.
    EXPECT_EQ(form.m_style, form_style::k200);
    EXPECT_NE(form.m_rowGap, 0);
    EXPECT_EQ(t.Page(1)->m_paper->m_width, form.m_paperWidth);
    EXPECT_EQ(t.Page(1)->m_pageDef->leftMargin, form.m_margins.left);
    const int size = GetPaperFormCharSize(form.m_cellHeight);
    // Both the wide and the Latin size follow the cell height.
    EXPECT_EQ(t.doc.GetNodeTextAtt(*line->GetNode(0))->sizeWide, size);
    EXPECT_EQ(t.doc.GetNodeTextAtt(*line->GetNode(0))->sizeLatin, size);
    ASSERT_TRUE(t.doc.m_kivOp->SetPaperForm(0));
    EXPECT_FALSE(t.doc.m_flags & kivdoc_flags::kFormMode);
    // Grid paper is a form without gaps between rows.
    ASSERT_TRUE(t.doc.m_kivOp->SetPaperForm(4620));
    // Read through the document again, as the form was switched since the reference above was
    // taken.
    EXPECT_EQ(t.doc.m_formInfo->m_style, form_style::kGraph);
    EXPECT_EQ(t.doc.m_formInfo->m_rowGap, 0);
}
