// The units a dialog's template is laid out with: its items, with a margin like their own at the
// left and the top repeated at the right and the bottom, fill the width they are given.
#include <gtest/gtest.h>

#include "platform/ui/CDialog.h"
#include "platform/ui/DialogLayout.h"

TEST(DialogUnits, TheTemplatesOwnMarginIsRepeatedAtTheRight)
{
    struct Case {
        RECT item;        // the one item, dialog units
        double extentX;   // its right edge and the margin taken
    };
    for (auto [item, extentX] : std::initializer_list<Case>{
             {{7, 7, 93, 40}, 100},   // a margin of 7
             {{4, 5, 96, 40}, 100},   // of 4
             {{0, 0, 98, 40}, 100},   // none: at least 2
             {{20, 20, 92, 40}, 100}}) {  // wide: at most 8
        DialogTemplate t;
        t.items.push_back(DialogItemTemplate{CString(u"STATIC"), 1, CString(), item});
        // Tall enough that the width decides.
        const DialogUnits units = DialogUnitsFor(t, 300, 3000);
        EXPECT_DOUBLE_EQ(units.x, 300 / extentX) << item.left;
    }
}
