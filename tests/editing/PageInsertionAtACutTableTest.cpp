// A page put between the parts of a table cut across pages would end the text before it with a
// page break, between two parts, and part them: the lines holding parts say where the table goes
// on, and the page insertion refuses those places.
#include <gtest/gtest.h>

#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "editing/PageOperations.h"
#include "platform/ui/MessageBox.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"

namespace {
using layout_test::Layout;
using table_layout_test::AddTableParagraph;
using table_layout_test::PartsOf;

BYTE PartBits(const KVFrame* part)
{
    return static_cast<BYTE>(part->m_pAnchorLine->m_flags[1] &
                             (line_flag::kHasTable | line_flag::kSplitTableBefore | line_flag::kSplitTableAfter));
}

TEST(PageInsertionAtACutTable, TheLinesOfThePartsSayWhereTheTableGoesOn)
{
    // A table of 40 rows 200 high on pages 3000 high, between two paragraphs: three parts.
    Layout l{6000, 3000};
    l.AddParagraph(u"ab");
    KVFrame* table = AddTableParagraph(l, 2, 40, 200);
    l.AddParagraph(u"cd");
    l.LayOut();
    const std::vector<KVFrame*> parts = PartsOf(l, table);
    ASSERT_EQ(parts.size(), 3u);
    const BYTE has = line_flag::kHasTable, before = line_flag::kSplitTableBefore, after = line_flag::kSplitTableAfter;
    EXPECT_EQ(PartBits(parts[0]), has | after);
    EXPECT_EQ(PartBits(parts[1]), has | before | after);
    EXPECT_EQ(PartBits(parts[2]), has | before);

    RecordingMessageBoxPresenter boxes;
    struct Case {
        int page;
        BOOL before;
        BOOL allowed;
    };
    const int first = parts[0]->m_pPage->m_pageNumber, last = parts[2]->m_pPage->m_pageNumber;
    for (auto [page, before, allowed] : std::initializer_list<Case>{{first, TRUE, TRUE},
                                                                   {first, FALSE, FALSE},
                                                                   {first + 1, TRUE, FALSE},
                                                                   {first + 1, FALSE, FALSE},
                                                                   {last, TRUE, FALSE},
                                                                   {last, FALSE, TRUE}})
        EXPECT_EQ(CheckPageInsertable(&l.doc, page, before, FALSE), allowed) << page << " " << before;
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
