/*
 * Runs the bookmark dialog modally and works its controls from inside the loop. RunWith takes the
 * steps as a lambda and returns the dialog's result, so each lambda has to end the dialog itself,
 * by the register button or a soft key. The buttons follow the text in the name field: 1686
 * registers a new name, while 1001 deletes and 1011 goes to a known one. The dialog works on the
 * caller's array, which the tests look at again afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/BookmarkDialog.h"
#include "docmodel/KVBookmark.h"
#include "platform/ui/ListBox.h"
#include "tests/dialogs/PageDialogTestSupport.h"

namespace {
using namespace page_dialog_test;

class BookmarkDialog : public ::testing::Test {
protected:
    void SetUp() override { EnsureUiApplication(); }
    static int ListCount(CDlgBookmark& d) { return dynamic_cast<CListBox*>(d.GetDlgItem(10046))->GetCount(); }
    static CString ListText(CDlgBookmark& d, int i)
    {
        CString t;
        dynamic_cast<CListBox*>(d.GetDlgItem(10046))->GetText(i, t);
        return t;
    }
};

TEST_F(BookmarkDialog, ProgramBookmarksAreNotListed)
{
    KVBkMkArray bookmarks;
    bookmarks.AddNew(u"_toc1");
    bookmarks.AddNew(u"_ref");
    CDlgBookmark d(nullptr, &bookmarks);
    // Registering needs a caret as well as a new name; the next test leaves this unset and finds
    // 1686 disabled.
    d.m_nCaretMode = 1;
    ASSERT_EQ(RunWith(d, [&] {
                  EXPECT_EQ(ListCount(d), 0);
                  EXPECT_FALSE(Enabled(&d, 1686));
                  EXPECT_FALSE(Enabled(&d, 1001));
                  Retype(&d, 10011, "새 이름");
                  EXPECT_TRUE(Enabled(&d, 1686));
                  EXPECT_FALSE(Enabled(&d, 1001));
                  ClickItem(&d, 1686);
              }),
              CDlgBookmark::kRegister);
    EXPECT_EQ(d.m_strName, CString(u"새 이름"));
}

TEST_F(BookmarkDialog, AKnownNameEnablesDeleteAndGo)
{
    KVBkMkArray bookmarks;
    bookmarks.AddNew(u"둘째");
    bookmarks.AddNew(u"_hidden");
    bookmarks.AddNew(u"Alpha");
    CDlgBookmark d(nullptr, &bookmarks);
    ASSERT_EQ(RunWith(d, [&] {
                  // Two of three: the name with a leading underscore is held back. The first entry
                  // of the sorted list is already in the name field.
                  ASSERT_EQ(ListCount(d), 2);
                  EXPECT_EQ(ListText(d, 0), CString(u"Alpha"));  // sorted
                  EXPECT_EQ(TextOf(&d, 10011), CString(u"Alpha"));
                  EXPECT_TRUE(Enabled(&d, 1001));
                  EXPECT_FALSE(Enabled(&d, 1686));  // no caret
                  // One changed letter is enough to disable both buttons, since the whole name has
                  // to match.
                  Retype(&d, 10011, "Alphb");
                  EXPECT_FALSE(Enabled(&d, 1001));
                  EXPECT_FALSE(Enabled(&d, 1011));
                  Retype(&d, 10011, "둘째");
                  EXPECT_TRUE(Enabled(&d, 1001));
                  EXPECT_TRUE(Enabled(&d, 1011));
                  d.m_wndSoftKeyBar.PressSoftKey(1);
              }),
              IDCANCEL);
}

TEST_F(BookmarkDialog, DeletingKeepsTheDialogOpen)
{
    KVBkMkArray bookmarks;
    bookmarks.AddNew(u"one");
    bookmarks.AddNew(u"two");
    CDlgBookmark d(nullptr, &bookmarks);
    ASSERT_EQ(RunWith(d, [&] {
                  dynamic_cast<CListBox*>(d.GetDlgItem(10046))->SetCurSel(1);
                  // SetCurSel does not notify the parent, so the selection change is sent by hand;
                  // without it the name field would keep its old text.
                  d.SendMessage(WM_COMMAND, MAKEWPARAM(10046, LBN_SELCHANGE), 0);
                  EXPECT_EQ(TextOf(&d, 10011), CString(u"two"));
                  ClickItem(&d, 1001);
                  EXPECT_TRUE(d.IsWindowVisible());
                  EXPECT_EQ(ListCount(d), 1);
                  EXPECT_EQ(ListText(d, 0), CString(u"one"));
                  EXPECT_EQ(TextOf(&d, 10011), CString(u""));
                  EXPECT_FALSE(Enabled(&d, 1001));
                  d.m_wndSoftKeyBar.PressSoftKey(1);
              }),
              IDCANCEL);
    // The deletion reached the array at once and stands although the dialog ended with IDCANCEL.
    EXPECT_EQ(bookmarks.GetSize(), 1);
    EXPECT_EQ(bookmarks.FindByName(u"two"), nullptr);
}

TEST_F(BookmarkDialog, LayoutsFitTheScreens)
{
    // Static, so that the lambda can use it without a capture and it outlives the dialogs made
    // from it.
    static KVBkMkArray bookmarks;
    ExpectLayouts([] { return std::make_unique<CDlgBookmark>(nullptr, &bookmarks); }, {460, 10011, 10046, 1686, 1001},
                  "bookmark");
}

}  // namespace
