// The objects an undone block deletion puts back name the lines their anchors come back in, or
// none until the layout places them: never the lines they named when they went, which the block
// record or a later edit may have freed since (the layout cutting a table reads its parts'
// anchor lines).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docmodel/KVUndoManager.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"

namespace {

using layout_test::Layout;
using table_layout_test::AddTableParagraph;
using table_layout_test::PartsOf;

struct Case {
    const char* name;
    bool atTable;    // whether the block starts at the table's own line, not the paragraph before
    int fromOffset;  // where in that line the block starts
    bool keyWaits;   // whether a key waits while the undo lays the text out (it stops early)
};

class UndoneBlockAnchorLines : public ::testing::TestWithParam<Case> {};

// Whether the line is one of the document's body text, found without reading it.
bool IsBodyLine(Layout& l, const KVLine* line)
{
    for (KVLine* x = l.First(); x; x = GetNextLineInFlow(x))
        if (x == line)
            return true;
    return false;
}

// The first character of each line of the cell's pieces, part after part.
std::u16string PartsText(Layout& l, KVFrame* table)
{
    std::u16string text;
    for (const KVFrame* part : PartsOf(l, table)) {
        const CTableCell* piece = GetFrameTable(part)->GetFirstCell();
        const KVLineList* lines = piece && piece->m_pFrame ? piece->m_pFrame->GetLineList() : nullptr;
        for (const KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line))
            if (line->GetNodeCount() > 0)
                text.push_back(static_cast<char16_t>(line->GetNode(0)->Code()));
    }
    return text;
}

TEST_P(UndoneBlockAnchorLines, EveryPartPutBackNamesTheLineHoldingItsAnchorOrNone)
{
    const Case c = GetParam();
    Layout l(6000, 3000);
    KVLine* before = l.AddParagraph(u"ab");
    // A one-cell table a third of the width wide, too tall for one page: the layout cuts it into
    // parts, each anchored at the start of a line of its own.
    KVFrame* table = AddTableParagraph(l, 1, 1, 8000, 2000, u"a");
    KVLineList* cell = GetFrameTable(table)->GetFirstCell()->m_pFrame->GetLineList();
    for (char16_t ch = u'b'; ch < u'a' + 21; ++ch)
        cell->AddTail(table_layout_test::UnplacedTextLine(std::u16string(1, ch)));
    l.AddParagraph(u"cd");
    l.LayOut();
    const std::vector<KVFrame*> parts = PartsOf(l, table);
    ASSERT_GE(parts.size(), 2u);
    ASSERT_EQ(PartsText(l, table), u"abcdefghijklmnopqrstu");
    std::vector<DWORD> numbers;
    for (const KVFrame* part : parts)
        numbers.push_back(part->m_frameNumber);

    // The block takes the table with the text around it; the lines left emptied go at the layout.
    KVLine* last = GetNextLineInFlow(parts.back()->m_pAnchorLine);
    ASSERT_NE(last, nullptr);
    KVCaret* caret = l.doc.GetCaret();
    caret->SetAnchor(c.atTable ? parts.front()->m_pAnchorLine : before, c.fromOffset);
    caret->SetPos(last, 1, caret_mode::kBlock);
    ASSERT_TRUE(caret->DeleteBlock(TRUE));
    l.LayOut();

    if (c.keyWaits)
        LayoutHooks().isKeyInputPending = [] { return TRUE; };
    ASSERT_EQ(l.doc.GetUndoManager()->Undo(l.doc.m_kivOp.get()), 1);
    LayoutHooks().isKeyInputPending = [] { return FALSE; };
    for (DWORD number : numbers) {
        const KVFrame* part = l.doc.m_bodyFrames->FindByNumber(number);
        ASSERT_NE(part, nullptr) << number;
        if (!part->m_pAnchorLine)
            continue;
        ASSERT_TRUE(IsBodyLine(l, part->m_pAnchorLine)) << "part " << number << " names a line gone from the text";
        ASSERT_LT(part->m_anchorIndex, part->m_pAnchorLine->GetNodeCount()) << number;
        EXPECT_EQ(part->m_pAnchorLine->GetNode(part->m_anchorIndex)->value, number);
    }
    // Laid out, the parts read the cell's text once, in order.
    l.LayOut();
    EXPECT_EQ(PartsText(l, table), u"abcdefghijklmnopqrstu");
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, UndoneBlockAnchorLines,
    ::testing::Values(Case{"FromAParagraphsStartLaidOutWhole", false, 0, false},
                      Case{"FromAParagraphsStartWhileAKeyWaits", false, 0, true},
                      Case{"FromInsideAParagraphLaidOutWhole", false, 1, false},
                      Case{"FromInsideAParagraphWhileAKeyWaits", false, 1, true},
                      Case{"FromTheTablesLineLaidOutWhole", true, 0, false},
                      Case{"FromTheTablesLineWhileAKeyWaits", true, 0, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
