// The text after a page or column break starts the body frame that follows the break's: a whole
// layout gives the pages the layout after an edit gives, even where the stored text left a body
// frame without lines between the break and that text.
#include <gtest/gtest.h>

#include <vector>

#include "tests/layout/LayoutFixture.h"

namespace {

using layout_test::Layout;

// The page each line of the text stands on, in flow order.
std::vector<int> PagesOfLines(Layout& l)
{
    std::vector<int> pages;
    for (KVLine* line = l.First(); line; line = GetNextLineInFlow(line))
        pages.push_back(line->GetPage() ? GetPageIndex(line->GetPage()) + 1 : 0);
    return pages;
}

// A file saved with page 2's only line gone and the text after it still on page 3 (the
// random-use run of seed 3907: page 2's body frame empty between a column break ending page 1
// and page 3's first line). Laid out whole, that text stayed on page 3 with page 2 empty, while
// the layout after an edit there drew it back: the undone edit saved one page fewer than the
// file held.
TEST(TextAfterABreak, StartsTheNextBodyFrameWhenTheFileLeftOneEmptyBetween)
{
    const struct {
        const char* name;
        BYTE breakFlag;
    } cases[] = {{"column break ending the page's only column", node_flag::kColumnBreak},
                 {"page break", node_flag::kPageBreak}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Layout l(9000, 12000);
        KVLine* first = l.AddParagraph(u"a");
        first->EnsureNodes().GetAt(1).flags = c.breakFlag;
        KVLine* gone = l.AddParagraph(u"b");
        gone->EnsureNodes().GetAt(1).flags = c.breakFlag;
        l.AddParagraph(u"cd");
        l.LayOut();
        ASSERT_EQ(PagesOfLines(l), (std::vector<int>{1, 2, 3}));
        gone->RemoveAndDelete();
        ASSERT_EQ(l.Body(2)->GetFirstLine(), nullptr);

        l.LayOut();
        EXPECT_EQ(l.Texts(), (std::vector<std::u16string>{u"a|", u"cd|"}));
        EXPECT_EQ(PagesOfLines(l), (std::vector<int>{1, 2}));
        EXPECT_EQ(l.Pages(), 2);
        // Laid out again, it stays so.
        l.LayOut();
        EXPECT_EQ(PagesOfLines(l), (std::vector<int>{1, 2}));
        EXPECT_EQ(l.Pages(), 2);
    }
}

}  // namespace
