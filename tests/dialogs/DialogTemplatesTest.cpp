/*
 * Looks up registered dialog templates by number and compares a sample of their items with literal
 * class names, texts and style bits. RegisterDialogTemplates runs before the first lookup, because
 * FindDialogTemplate can only find what has been registered.
 */
#include <gtest/gtest.h>

#include "dialogs/DialogTemplates.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/Controls.h"

namespace {

// Gives null for an unknown template as well as for an unknown item. If an id occurs twice, the
// first item wins.
const DialogItemTemplate* Item(UINT templateId, UINT id)
{
    const DialogTemplate* t = FindDialogTemplate(templateId);
    if (!t)
        return nullptr;
    for (const DialogItemTemplate& item : t->items)
        if (item.id == id)
            return &item;
    return nullptr;
}

// The templates come from the resource files with their texts and styles as written there.
TEST(DialogTemplates, TextsAndStylesComeThroughTheTable)
{
    RegisterDialogTemplates();
    struct Case {
        UINT templateId, id;
        const char16_t* className;
        const char16_t* text;
        DWORD styleBits;     // must be set
        DWORD absentBits;    // must be clear
    };
    // Styles are compared by mask, so a bit named in neither column is not checked. Items 10057
    // and 10058 need both columns: the first radio button opens the group with WS_GROUP, and the
    // second must lack it to belong to the same group.
    for (const Case& c : {Case{9901, 460, u"STATIC", u"화살 모양", WS_VISIBLE, 0},
                          Case{9901, 2401, u"kivshadow", u"", WS_VISIBLE | WS_TABSTOP, 0},
                          Case{569, 11410, u"STATIC", u"preview", 0, WS_VISIBLE},
                          Case{475, 1012, u"BUTTON", u"   너비", BS_AUTOCHECKBOX | WS_TABSTOP, 0},
                          Case{372, 10057, u"BUTTON", u"위로", BS_AUTORADIOBUTTON | WS_GROUP, 0},
                          Case{372, 10058, u"BUTTON", u"가운데", BS_AUTORADIOBUTTON, WS_GROUP},
                          Case{398, 1248, u"BUTTON", u"Ratio", WS_DISABLED, WS_VISIBLE},
                          Case{406, 101, u"kivcolor", u"선 확장 속성...", WS_TABSTOP, 0}}) {
        const DialogItemTemplate* item = Item(c.templateId, c.id);
        ASSERT_NE(item, nullptr) << c.templateId << " " << c.id;
        EXPECT_EQ(item->className, CString(c.className)) << c.id;
        EXPECT_EQ(item->text, CString(c.text)) << c.id;
        EXPECT_EQ(item->style & c.styleBits, c.styleBits) << c.id;
        EXPECT_EQ(item->style & c.absentBits, 0u) << c.id;
    }
    EXPECT_EQ(FindDialogTemplate(10040)->caption, CString(u"선/면 속성"));
    EXPECT_TRUE(FindDialogTemplate(10056)->items.empty());
}

}  // namespace
