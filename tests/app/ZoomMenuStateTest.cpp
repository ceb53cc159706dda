// The zoom and view-option items as the menus show them: the zoom step in force checked, the
// user zoom's label with its value, the view options checked by their state and disabled in a
// read-only document; and the first zoom of a new document fits its body to the window.
#include <gtest/gtest.h>

#include "docmodel/KVAppEnv.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

class ZoomMenuState : public OnANewDocument {
protected:
    CCmdUI Update(UINT id)
    {
        CCmdUI ui;
        ui.m_nID = id;
        View()->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui;
    }
    void Command(UINT id) { View()->SendMessage(WM_COMMAND, id, 0); }
};

TEST_F(ZoomMenuState, TheZoomStepInForceIsCheckedAndTheOthersNot)
{
    for (UINT chosen : {4700u, 4704u, 4705u, 4708u}) {
        Command(chosen);
        for (UINT id = 4700; id <= 4708; ++id) {
            const CCmdUI ui = Update(id);
            EXPECT_EQ(ui.m_check.value_or(-1), id == chosen ? 1 : 0) << chosen << " " << id;
            EXPECT_TRUE(ui.m_enabled.value_or(FALSE)) << id;
        }
    }
    // A fitted zoom between the steps checks none of them.
    Command(4711);
    for (UINT id = 4700; id <= 4708; ++id) {
        if (View()->m_zoom[0] != kViewZoomSteps[id - 4700]) {
            EXPECT_EQ(Update(id).m_check.value_or(-1), 0) << id;
        }
    }
}

TEST_F(ZoomMenuState, TheUserZoomItemReadsItsValue)
{
    KVAppEnv* env = GetAppEnv();
    ASSERT_NE(env, nullptr);
    const WORD kept = env->normalZoom;
    for (WORD zoom : {WORD{100}, WORD{85}, WORD{250}}) {
        env->normalZoom = zoom;
        CString expected;
        expected.Format(u"사용자 배율(%d%%)", static_cast<int>(zoom));
        EXPECT_EQ(Update(4709).m_text.value_or(CString()), expected);
    }
    env->normalZoom = kept;
}

TEST_F(ZoomMenuState, ViewOptionsAreCheckedByTheirStateAndDisabledWhenReadOnly)
{
    const int options[] = {1, 4, 18, 5, 16, 20, 7, 8, 6, 9};
    for (UINT id = 4716; id <= 4725; ++id) {
        const int option = options[id - 4716];
        const int before = Op()->m_options.Get(option) ? 1 : 0;
        EXPECT_EQ(Update(id).m_check.value_or(-1), before) << id;
        Command(id);
        EXPECT_EQ(Update(id).m_check.value_or(-1), 1 - before) << id;
        EXPECT_TRUE(Update(id).m_enabled.value_or(FALSE)) << id;
        Command(id);
    }
    Doc()->m_flags |= kivdoc_flags::kReadOnly;
    for (UINT id = 4716; id <= 4725; ++id)
        EXPECT_FALSE(Update(id).m_enabled.value_or(TRUE)) << id;
    Doc()->m_flags &= ~kivdoc_flags::kReadOnly;
}

TEST_F(ZoomMenuState, ANewDocumentShowsItsBodyAcrossTheWindow)
{
    EXPECT_EQ(View()->m_zoom[0], View()->GetFitBodyWidthZoom());
    EXPECT_NE(View()->m_zoom[0], 100);
    // The zoom keys step from there: in to the next step above, out to the one below.
    const LONG fitted = View()->m_zoom[0];
    Command(view_command::kZoomIn);
    const LONG in = View()->m_zoom[0];
    EXPECT_GT(in, fitted);
    Command(view_command::kZoomOut);
    EXPECT_LT(View()->m_zoom[0], in);
}

}  // namespace
