#include <gtest/gtest.h>

#include <memory>

#include "dialogs/OutlineDialogs.h"
#include "tests/dialogs/PageDialogTestSupport.h"

namespace {
using namespace page_dialog_test;

TEST(OutlineDialogs, StartNumberIsCorrectedWhileTyping)
{
    EnsureUiApplication();
    struct Case {
        const char* typed;
        const char16_t* shown;
        LONG stored;
    };
    for (auto [typed, shown, stored] : {Case{"300", u"256", 256}, Case{"0", u"1", 1}, Case{"42", u"42", 42}}) {
        CDlgOutlineStartNumber d;
        ASSERT_EQ(RunWith(d, [&, typed = typed, shown = shown] {
                      EXPECT_EQ(TextOf(&d, 10011), CString(u"1"));
                      Retype(&d, 10011, typed);
                      EXPECT_EQ(TextOf(&d, 10011), CString(shown));
                      ClickItem(&d, 1);
                  }),
                  IDOK);
        EXPECT_EQ(d.m_nStart, stored);
    }
}

TEST(OutlineDialogs, LayoutsFitTheScreens)
{
    EnsureUiApplication();
    ExpectLayouts([] { return std::make_unique<CDlgOutlineStartNumber>(); }, {100, 10011, 1003, 1, 2},
                  "outline-start-number");
}

}  // namespace
