// Undoing and redoing a replace-all in the program: the group's records each lay out what they
// changed, while the view paints and scrolls once, after the last of them, to where the caret
// ends up; the saved document is the one from before the run.
#include <gtest/gtest.h>

#include "docmodel/KVCharNode.h"
#include "editing/KVCaret.h"
#include "editing/KVFindReplace.h"
#include "editing/TextFlow.h"
#include "tests/app/ProgramFixture.h"
#include "tests/editing/StreamsSupport.h"
#include "undo/KVUndoManager.h"

namespace {
using namespace app_test;

class UndoGroupInTheView : public Application {
protected:
    void SetUp() override
    {
        Application::SetUp();
        Doc()->GetUndoManager()->Clear();
        View()->SendMessage(WM_COMMAND, view_command::kEditMode, 0);
    }
    void TearDown() override
    {
        P().Doc()->SetModifiedFlag(FALSE);
        P().app.OpenFromCommandLine(CString(U16(P().document)));
    }
    CKivView* View() { return P().View(); }
    CKivDoc* Doc() { return P().Doc(); }
    stream_test::Streams Saved(const char* name)
    {
        const fs::path path = P().folder / name;
        EXPECT_TRUE(Doc()->SaveToStorage(CString(U16(path))));
        return stream_test::StreamsOf(path);
    }
    // The page of the caret's line is one of those shown.
    bool CaretPageShown()
    {
        KVCaret* caret = Doc()->GetCaret();
        if (!caret || !caret->m_line || !caret->m_frame)
            return false;
        const int page = GetPageIndex(GetHolderPage(caret->m_frame)) + 1;
        KVKivOp& op = *View()->GetKivOp();
        return page >= op.m_firstVisiblePage && page <= op.m_lastVisiblePage;
    }
};

TEST_F(UndoGroupInTheView, AReplaceAllIsTakenBackAndDoneAgainWithOneScrollToTheCaret)
{
    // A word of its own near the start and near the end of the document.
    KVKivOp& op = *View()->GetKivOp();
    op.ReflowToPage(P().pages, FALSE);
    std::vector<KVLine*> paragraphs;
    for (KVLine* l = Doc()->GetFirstTextLine(); l; l = GetNextLineInFlow(l))
        if (l->IsParagraphStart())
            paragraphs.push_back(l);
    ASSERT_GE(paragraphs.size(), 10u);
    for (KVLine* l : {paragraphs[1], paragraphs[paragraphs.size() - 2]}) {
        int at = 0;
        for (char16_t c : std::u16string(u"zebra "))
            Doc()->InsertNode(l, at++, KVCharNode{node_kind::kText, 0, 0, c}, 0);
        l->MarkForLayout();
    }
    Doc()->ReflowFrom(Doc()->GetFirstTextLine(), nullptr, TRUE);
    Doc()->GetUndoManager()->Clear();
    const stream_test::Streams before = Saved("before.mlv");
    KVFindReplace finder(View()->GetKivOp());
    finder.SetSearchText(u"zebra");
    finder.SetReplaceText(u"ZEBRA");
    const int replaced = finder.ReplaceAll();
    ASSERT_EQ(replaced, 2);
    KVUndoManager* undo = Doc()->GetUndoManager();
    ASSERT_TRUE(undo->CanUndo());
    const stream_test::Streams after = Saved("after.mlv");

    // Looking at a page far from the first replacement, which the undo ends at.
    op.m_originY = op.GetPageOriginY(P().pages - 1);
    View()->UpdateScrollBars(3);
    ASSERT_FALSE(CaretPageShown());
    View()->SendMessage(WM_COMMAND, 57643, 0);  // undo
    EXPECT_FALSE(View()->IsRedrawDeferred());
    EXPECT_TRUE(CaretPageShown()) << "the view went to the caret once the group was taken back";
    EXPECT_EQ(Saved("undone.mlv"), before);

    View()->SendMessage(WM_COMMAND, 57644, 0);  // redo
    EXPECT_FALSE(View()->IsRedrawDeferred());
    EXPECT_TRUE(CaretPageShown());
    EXPECT_EQ(Saved("redone.mlv"), after);
}

}  // namespace
