// The drawing tools are in the main menu: "입력" holds "그리기", whose items choose each tool and
// show the chosen one checked. Without it the connector and freehand tools had no way in, and
// the others only keys a user has no means to find.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Menu.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

constexpr UINT kMainMenu = 128, kSelectTool = 5001;

// The items of the popup with the text, looked for below the menu.
CMenu* FindPopup(CMenu* menu, const CString& text)
{
    for (UINT i = 0; menu && i < menu->GetMenuItemCount(); ++i) {
        CMenu* sub = menu->GetSubMenu(static_cast<int>(i));
        if (!sub)
            continue;
        CString caption;
        menu->GetMenuString(i, caption, MF_BYPOSITION);
        if (caption == text)
            return sub;
        if (CMenu* found = FindPopup(sub, text))
            return found;
    }
    return nullptr;
}

class DrawingMenu : public OnANewDocument {};

TEST_F(DrawingMenu, TheInsertMenuChoosesEveryDrawingTool)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMainMenu));
    CMenu* insert = FindPopup(&menu, CString(u"입력"));
    ASSERT_NE(insert, nullptr);
    CMenu* drawing = FindPopup(insert, CString(u"그리기"));
    ASSERT_NE(drawing, nullptr);
    std::vector<UINT> ids;
    for (UINT i = 0; i < drawing->GetMenuItemCount(); ++i)
        ids.push_back(drawing->GetMenuItemID(static_cast<int>(i)));
    EXPECT_EQ(ids, (std::vector<UINT>{5015, 5018, 5019, 5020, 5021, 5022, 5023, 5024, 5025, 5026, 5027}));
    for (UINT id : ids) {
        Command(id);
        EXPECT_EQ(Op()->m_tool, static_cast<SHORT>(id - 5012)) << id;
        EXPECT_EQ(Update(id).m_check.value_or(-1), 1) << id;
        Command(kSelectTool);
    }
}

}  // namespace
