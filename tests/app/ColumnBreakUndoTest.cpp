// A column break before a line with two footnotes, in a page's only column, sends the line and
// the notes' texts onto a new page; undone, both texts come back with the line and the page goes,
// on the body pages as on the master pages.
#include <gtest/gtest.h>

#include "docmodel/KVUndoManager.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

constexpr UINT kMasterPages = 4244;
constexpr UINT kFootnote = 4250;
constexpr UINT kColumnBreak = 4340;
constexpr UINT kUndo = 57643;

struct Where {
    const char* name;
    bool master;
};

void PrintTo(const Where& c, std::ostream* out) { *out << c.name; }

class ColumnBreakUndo : public OnANewDocument, public ::testing::WithParamInterface<Where> {
protected:
    void Settle()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    KVPage* PageOf(LONG footnote)
    {
        KVLine* text = Doc()->FindNoteText(1, footnote);
        return text ? text->GetPage() : nullptr;
    }
};

TEST_P(ColumnBreakUndo, BringsBackBothNoteTextsAndTakesThePageAway)
{
    ASSERT_EQ(View()->m_mode, view_mode::kEdit);
    if (GetParam().master) {
        Command(kMasterPages);
        ASSERT_TRUE(Doc()->m_flags & kivdoc_flags::kEditingMaster);
    }
    KVPage* first = Doc()->GetPageArray()->GetAt(0);
    KVFrame* body = first->GetFirstFrame();
    ASSERT_NE(body, nullptr);
    if (!body->GetFirstLine())
        Doc()->InitFrameLines(body, FALSE);
    KVLine* line = body->GetFirstLine();
    Caret()->SetPos(line, 0, caret_mode::kCaret, TRUE);
    TypeLatin("ab");
    for (int offset : {1, 3}) {
        Caret()->SetPos(line, offset, caret_mode::kCaret, TRUE);
        Command(kFootnote);
        Settle();
        TypeLatin("n");
    }
    Settle();
    ASSERT_EQ(Doc()->GetPageCount(), 1);
    ASSERT_EQ(PageOf(2), first);
    Caret()->SetPos(line, 0, caret_mode::kCaret, TRUE);
    Command(kColumnBreak);
    Settle();
    ASSERT_EQ(Doc()->GetPageCount(), 2) << "the line after the break stands on a new page";
    ASSERT_NE(PageOf(1), first);
    ASSERT_NE(PageOf(2), first);
    Command(kUndo);
    Settle();
    EXPECT_EQ(PageOf(1), first);
    EXPECT_EQ(PageOf(2), first);
    EXPECT_EQ(Doc()->GetPageCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Pages, ColumnBreakUndo, ::testing::Values(Where{"Body", false}, Where{"Master", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
