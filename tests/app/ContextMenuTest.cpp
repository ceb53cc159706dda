// The view's context menu as a user opens it: the right button's release asks for it, the menu
// depends on what is selected or under the caret, it opens at the pointer (from the soft key: at
// the view's bottom-right corner), and the item chosen runs its command.
#include <gtest/gtest.h>

#include "docmodel/KVCaret.h"
#include "docmodel/KVSelectionSet.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

// Fixture for the menu tests, on a new document given a line of text. The tests either ask the
// view which menu its state calls for, or open one by right click or soft key and inspect the
// newest entry in the recorded list of shown menus.
class ContextMenu : public OnANewDocument {
protected:
    ContextMenu() : OnANewDocument(u"some text") {}
    void SetUp() override
    {
        OnANewDocument::SetUp();
        // Cleared after the base set-up, so the counts the tests check start at zero.
        P().menus.shown.clear();
    }
    void RightClick(int x, int y)
    {
        View()->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(x, y));
        View()->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(x, y));
    }
    bool ShownHas(const char16_t* text)
    {
        // back() on an empty list is undefined, so no menu shown counts as text not found.
        if (P().menus.shown.empty())
            return false;
        for (const MenuItemView& item : P().menus.shown.back().items)
            if (item.text == CString(text))
                return true;
        return false;
    }
};

TEST_F(ContextMenu, TheRightButtonOpensTheCaretsMenuAtThePointer)
{
    EXPECT_EQ(View()->GetContextMenuId(), context_menu::kCaret);
    RightClick(20, 30);
    ASSERT_EQ(P().menus.shown.size(), 1u);
    const auto& shown = P().menus.shown.back();
    RECT window;
    View()->GetWindowRect(&window);
    EXPECT_EQ(shown.at.x, window.left + 20);
    EXPECT_EQ(shown.at.y, window.top + 30);
    // Left and top alignment are both zero in the TPM flags, so they can only be checked by the
    // absence of the others.
    EXPECT_FALSE(shown.flags & (TPM_BOTTOMALIGN | TPM_RIGHTALIGN | TPM_CENTERALIGN)) << "its top-left corner there";
    EXPECT_TRUE(ShownHas(u"붙여넣기"));
    EXPECT_TRUE(ShownHas(u"단락..."));
}

TEST_F(ContextMenu, TheChosenItemRunsItsCommand)
{
    // The choice is set before the click, because the release opens the menu and the answer must
    // be waiting by then.
    P().menus.Choose(57642);  // select all
    RightClick(20, 30);
    RunUntil([&] { return Caret()->m_mode == caret_mode::kBlock; }, 2000);
    EXPECT_EQ(Caret()->m_mode, caret_mode::kBlock);
}

TEST_F(ContextMenu, NothingWhileContextMenusAreOffOrAPointerOperationRuns)
{
    // Each switch is set alone and put back before the other is tried, so each must suppress the
    // menu by itself; the one check at the end covers both clicks.
    g_contextMenusEnabled = 0;
    RightClick(20, 30);
    g_contextMenusEnabled = 1;
    g_pointerOperation = 1;
    RightClick(20, 30);
    g_pointerOperation = 0;
    EXPECT_TRUE(P().menus.shown.empty());
}

struct SelectionCase {
    const char* name;
    // The 100 is a marker of this test and never reaches m_kind: the loop turns it into a
    // kRoundRect frame with bit 0x80 set in m_flags[1].
    std::vector<BYTE> kinds;  // 100: a picture frame
    UINT menu;
};

class ContextMenuOfObjects : public ContextMenu, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(ContextMenuOfObjects, DependsOnTheKindsSelected)
{
    // Owns the frames, while the selection set is handed plain pointers; the set is therefore
    // emptied before this vector goes out of scope.
    std::vector<std::unique_ptr<KVFrame>> frames;
    KVSelectionSet* set = View()->GetKivOp()->Selection();
    for (BYTE kind : GetParam().kinds) {
        auto frame = std::make_unique<KVFrame>();
        frame->m_kind = kind == 100 ? frame_kind::kRoundRect : kind;
        if (kind == 100)
            frame->m_flags[1] |= 0x80;
        set->AddTail(frame.get());
        frames.push_back(std::move(frame));
    }
    // An EXPECT, so that a mismatch still reaches the RemoveAll below.
    EXPECT_EQ(View()->GetContextMenuId(), GetParam().menu);
    set->RemoveAll(FALSE);
}

// The order of kinds matters for the OLE case: a text frame followed by a picture gives kMixed,
// but a text frame followed by an OLE object gives kOleObject. An ellipse with a group still
// counts as kDrawing.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ContextMenuOfObjects,
    ::testing::Values(SelectionCase{"TextFrame", {frame_kind::kTextFrame}, context_menu::kTextFrame},
                      SelectionCase{"TextFrameAndPicture", {frame_kind::kTextFrame, 100}, context_menu::kMixed},
                      SelectionCase{"Picture", {100}, context_menu::kPicture},
                      SelectionCase{"Drawings", {frame_kind::kEllipse, frame_kind::kGroup}, context_menu::kDrawing},
                      SelectionCase{"Table", {frame_kind::kTable}, context_menu::kTable},
                      SelectionCase{"OleObjectEndsTheScan", {frame_kind::kTextFrame, frame_kind::kOleObject},
                                    context_menu::kOleObject},
                      SelectionCase{"OnlyUnclassified", {frame_kind::kHeader}, context_menu::kMixed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContextMenu, TheRightSoftKeyShowsTheSelectionsMenuInsteadOfTheMainMenu)
{
    // The caret's own menu (2001) is not one of them: the main menu opens.
    ASSERT_EQ(View()->GetContextMenuId(), context_menu::kCaret);
    P().Frame()->OnSoftKeyMenu();
    ASSERT_EQ(P().menus.shown.size(), 1u);
    // A selected picture has one (2007).
    KVFrame picture;
    picture.m_kind = frame_kind::kRoundRect;
    picture.m_flags[1] |= 0x80;
    KVSelectionSet* set = View()->GetKivOp()->Selection();
    set->AddTail(&picture);
    ASSERT_EQ(View()->GetContextMenuId(), context_menu::kPicture);
    P().Frame()->OnSoftKeyMenu();
    // The picture is a local, so it leaves the selection before the next ASSERT can return from
    // the test.
    set->RemoveAll(FALSE);
    ASSERT_EQ(P().menus.shown.size(), 2u);
    RECT window;
    View()->GetWindowRect(&window);
    EXPECT_EQ(P().menus.shown.back().at.x, window.right) << "from the soft key: at the view's corner";
    EXPECT_EQ(P().menus.shown.back().at.y, window.bottom);
    // The front entry is the main menu from the first key press, the back one the picture's; they
    // are told apart by their number of items.
    EXPECT_NE(P().menus.shown.back().items.size(), P().menus.shown.front().items.size())
        << "the picture's menu, not the main menu";
}

TEST_F(ContextMenu, WithoutCaretTheToolDecides)
{
    Caret()->m_mode = caret_mode::kNone;
    KVKivOp* op = View()->GetKivOp();
    // Kept so that the tool can be put back at the end, along with the caret mode.
    const SHORT tool = op->m_tool;
    op->m_tool = 0;
    EXPECT_EQ(View()->GetContextMenuId(), context_menu::kSelectTool);
    op->m_tool = 6;
    EXPECT_EQ(View()->GetContextMenuId(), context_menu::kMixed);
    op->m_tool = tool;
    Caret()->m_mode = caret_mode::kCaret;
}
}  // namespace
