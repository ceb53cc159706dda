// Body text composed on manuscript and grid paper: the cells each character takes, where it sits
// in its cell, and the rows the lines stand on.
#include <gtest/gtest.h>

#include "docmodel/KVFormInfo.h"
#include "layout/ManuscriptGrid.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {

// A document on grid paper (4620) or manuscript paper (4619) holding the paragraphs.
struct OnForm : Layout {
    OnForm(UINT command, std::initializer_list<std::u16string> paragraphs, bool indent = false)
        : Layout(9000, 12000)
    {
        for (const std::u16string& p : paragraphs)
            AddParagraph(p);
        LayOut();
        EXPECT_TRUE(doc.m_kivOp->SetPaperForm(command));
        // Whether a paragraph starts one cell in.
        if (indent)
            doc.m_formInfo->m_options |= form_option::kIndentFirstCell;
        else
            doc.m_formInfo->m_options &= static_cast<WORD>(~form_option::kIndentFirstCell);
        for (KVLine* l = First(); l; l = GetNextLineInFlow(l))
            l->m_flags[2] |= line_flag::kNeedsLayout;
        LayOut();
    }
    const KVFormInfo& Form() const { return *doc.m_formInfo; }
    // Lines 1..count stand on rows 1..count, their text centred in the row's height.
    void ExpectLinesCentredOnRows(int count) const
    {
        const KVFormInfo& form = Form();
        for (int n = 1; n <= count; ++n) {
            const KVLine* line = Line(n);
            ASSERT_NE(line, nullptr);
            ASSERT_LT(line->m_height, form.m_cellHeight);
            const LONG offset = (form.m_cellHeight - line->m_height + 1) / 2;
            EXPECT_EQ(line->m_position - line->m_height - offset, form.m_rowPositions[static_cast<size_t>(n - 1)]) << n;
        }
    }
    LONG Cell() const { return Form().m_cellWidth; }
    KVLine* Line(int n) const
    {
        KVLine* l = First();
        while (l && --n > 0)
            l = GetNextLineInFlow(l);
        return l;
    }
    // The cell each node of the line starts in.
    std::vector<int> Cells(const KVLine* line, int count) const
    {
        std::vector<int> cells;
        for (int i = 0; i < count; ++i)
            cells.push_back(static_cast<int>(line->m_xPositions[static_cast<size_t>(i)] / Cell()));
        return cells;
    }
    LONG Glyph(const KVLine* line, int i) const
    {
        const KVCharNode& node = *line->GetNode(i);
        return layout_test::FixedMeasure(nullptr, doc.GetNodeTextAtt(node), node.Code(), &node, nullptr, i);
    }
};

}  // namespace

TEST(GridComposition, NarrowCharactersShareACellAndMarksJoinTheirNumber)
{
    struct Case {
        std::u16string text;
        std::vector<int> cells;  // the cell of each character
    };
    for (const auto& [text, cells] : std::initializer_list<Case>{{u"ab가", {0, 0, 1}},
                                                                 {u"abc가", {0, 0, 1, 2}},
                                                                 {u"3.14가", {0, 0, 1, 1, 2}},
                                                                 {u"12.5가", {0, 0, 1, 1, 2}},
                                                                 {u"가나", {0, 1}},
                                                                 {u"A가", {0, 1}}}) {
        OnForm t(4620, {text});
        const KVLine* line = t.First();
        ASSERT_NE(line, nullptr);
        ASSERT_GE(line->m_xPositions.size(), text.size());
        EXPECT_EQ(t.Cells(line, static_cast<int>(text.size())), cells)
            << std::string(text.begin(), text.end()).size();
    }
}

TEST(GridComposition, CharactersSitInsideTheirCells)
{
    OnForm t(4620, {u"가(나)"}, true);
    const KVLine* line = t.First();
    const LONG cell = t.Cell();
    const LONG eighth = t.Form().m_cellHeight / 8;
    // The paragraph starts one cell in; a syllable is centred, "(" keeps to the right of its
    // cell and ")" to the left.
    EXPECT_EQ(line->m_xPositions[0], cell + (cell - t.Glyph(line, 0)) / 2);
    EXPECT_EQ(line->m_xPositions[1], 2 * cell + (cell - t.Glyph(line, 1) - eighth));
    EXPECT_EQ(line->m_xPositions[2], 3 * cell + (cell - t.Glyph(line, 2)) / 2);
    EXPECT_EQ(line->m_xPositions[3], 4 * cell + eighth);
}

TEST(GridComposition, LinesStandOnTheRowsCentredInTheirCells)
{
    OnForm t(4619, {u"가", u"나"});
    const KVFormInfo& form = t.Form();
    ASSERT_NE(form.m_rowGap, 0);
    t.ExpectLinesCentredOnRows(2);
}

TEST(GridComposition, ALineHoldsAsManyCellsAsTheRowHas)
{
    OnForm probe(4620, {u"가"});
    const int columns = probe.Form().m_columns;
    OnForm t(4620, {std::u16string(static_cast<size_t>(columns) + 1, u'가')}, true);
    ASSERT_NE(t.Line(2), nullptr);
    // The first line loses a cell to the paragraph's indent; the next starts flush.
    EXPECT_EQ(t.First()->GetNodeCount(), columns - 1);
    EXPECT_EQ(t.Line(2)->m_xPositions[0], (t.Cell() - t.Glyph(t.Line(2), 0)) / 2);
}

TEST(GridComposition, LetterPaperLinesStandOnTheRuledRowsWithoutCells)
{
    OnForm t(4621, {u"가나다", u"abc", u"라"}, true);
    const KVFormInfo& form = t.Form();
    ASSERT_EQ(form.m_columns, 1);
    ASSERT_EQ(form.m_rowGap, 0);
    t.ExpectLinesCentredOnRows(3);
    // Characters keep their own widths: no cells and no first-cell indent on ruled paper.
    const KVLine* latin = t.Line(2);
    EXPECT_EQ(latin->m_xPositions[0], 0);
    EXPECT_EQ(latin->m_xPositions[1], t.Glyph(latin, 0));
}
