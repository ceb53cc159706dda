/*
 * Exercises CMenu on menu resource 128 and on a popup built by hand: finding items by position or
 * by command, changing them through the top-level menu, and tracking a popup. The expected counts,
 * ids and texts of the first two tests come from that resource and must change along with it.
 */
#include <gtest/gtest.h>

#include "platform/ui/Menu.h"

namespace {

TEST(Menus, ResourceMenuHasItsPopupsInOrder)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(128));
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    // An entry that opens a popup has no command id, and -1 says so.
    EXPECT_EQ(menu.GetMenuItemID(0), static_cast<UINT>(-1));
    CMenu* mode = menu.GetSubMenu(0);
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(mode->GetMenuItemCount(), 4u);
    CString text;
    mode->GetMenuString(33145, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString(u"텍스트 보기"));
    EXPECT_FALSE(menu.LoadMenu(128));  // already holds one
    CMenu missing;
    EXPECT_FALSE(missing.LoadMenu(99999));
}

TEST(Menus, ItemsRemovedRenamedCheckedAndDisabledByCommandInsidePopups)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(128));
    EXPECT_TRUE(menu.RemoveMenu(33134, MF_BYCOMMAND));
    // The first removal reached into the popup, whose count drops from 4 to 3, so the second finds
    // nothing.
    EXPECT_FALSE(menu.RemoveMenu(33134, MF_BYCOMMAND));
    CMenu* mode = menu.GetSubMenu(0);
    EXPECT_EQ(mode->GetMenuItemCount(), 3u);
    EXPECT_EQ(mode->GetMenuItemID(1), 33133u);
    EXPECT_TRUE(menu.ModifyMenu(33133, MF_BYCOMMAND | MF_STRING, 33133, u"미주로 변환"));
    CString text;
    menu.GetMenuString(1, text, MF_BYPOSITION);  // the top level: the second popup
    EXPECT_EQ(text, CString(u"메뉴"));
    mode->GetMenuString(1, text, MF_BYPOSITION);
    EXPECT_EQ(text, CString(u"미주로 변환"));
    // The return value is the state before the call, hence unchecked here although the item is now
    // checked. EnableMenuItem below answers in the same way.
    EXPECT_EQ(menu.CheckMenuItem(33146, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(menu.GetMenuState(33146, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(menu.EnableMenuItem(33147, MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(menu.GetMenuState(33147, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    // The value -1 has every bit set, so a caller has to compare with it before testing a single
    // flag such as MF_CHECKED.
    EXPECT_EQ(menu.GetMenuState(4242, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST(Menus, PopupWithoutPresenterChoosesNothingAndReturnCommandGivesTheChoice)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 11, u"one");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 12, u"two");
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr), 0);
    RecordingPopupMenuPresenter presenter;
    // The answer is set beforehand, because TrackPopupMenu returns only with the choice made.
    presenter.Choose(12);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_BOTTOMALIGN, 3, 4, nullptr), 12);
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].at.x, 3);
    EXPECT_TRUE(presenter.shown[0].items[1].separator);
}

}  // namespace
