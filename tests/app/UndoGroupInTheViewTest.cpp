// Undoing and redoing a replace-all in the program: the group's records each lay out what they
// changed, while the view paints and scrolls once, after the last of them, to where the caret
// ends up; the saved document is the one from before the run.
#include <gtest/gtest.h>

#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/TextFlow.h"
#include "editing/KVFindReplace.h"
#include "tests/app/ProgramFixture.h"
#include "tests/editing/StreamsSupport.h"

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
    // A copy saved as the save command saves it; the document keeps its own file open.
    stream_test::Streams Saved(const char* name)
    {
        const fs::path path = P().folder / name;
        View()->PrepareDocumentForSave();
        Doc()->m_bRemember = FALSE;
        EXPECT_TRUE(Doc()->SaveToStorage(CString(U16(path))));
        Doc()->m_bRemember = TRUE;
        stream_test::Streams streams = stream_test::StreamsOf(path);
        EXPECT_FALSE(streams.empty()) << name << " reads back no stream";
        return streams;
    }
    // The streams two saves differ in, by name (empty when they are the same). The shared
    // attribute tables only grow while a document is open, so an undone edit leaves the entries
    // it added; which entry each character uses is in the page streams, compared in full.
    static std::string Differing(const stream_test::Streams& a, const stream_test::Streams& b)
    {
        std::string out;
        for (const std::u16string& name : stream_test::DifferingStreams(a, b, {u"Attribute"}))
            out += QString::fromStdU16String(name).toStdString() + " ";
        return out;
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
    EXPECT_EQ(Differing(Saved("undone.mlv"), before), "");

    View()->SendMessage(WM_COMMAND, 57644, 0);  // redo
    EXPECT_FALSE(View()->IsRedrawDeferred());
    EXPECT_TRUE(CaretPageShown());
    EXPECT_EQ(Differing(Saved("redone.mlv"), after), "");
}

// One group of character edits at places far apart, back and forth through the document:
// paragraph ends deleted (paragraphs joined), characters typed at a paragraph's start and end,
// a paragraph end typed at a paragraph's start. The group is undone and redone in one step each,
// and each record must find its place however the records before it changed the paragraphs.
TEST_F(UndoGroupInTheView, AGroupOfEditsBackAndForthFindsEveryPlaceWhenTakenBackAndDoneAgain)
{
    KVKivOp& op = *View()->GetKivOp();
    op.ReflowToPage(P().pages, FALSE);
    Doc()->ReflowFrom(Doc()->GetFirstTextLine(), nullptr, TRUE);
    Doc()->GetUndoManager()->Clear();
    // The file says whether the document was changed since it was opened, which an undo
    // leaves changed.
    Doc()->SetModifiedFlag(TRUE);
    const stream_test::Streams before = Saved("before.mlv");
    auto paragraphStarts = [&] {
        std::vector<KVLine*> starts;
        for (KVLine* l = Doc()->GetFirstTextLine(); l; l = GetNextLineInFlow(l))
            if (l->IsParagraphStart())
                starts.push_back(l);
        return starts;
    };
    auto lastLineOf = [](KVLine* start) {
        KVLine* l = start;
        while (!l->IsParagraphEnd())
            if (KVLine* next = GetNextLineInFlow(l))
                l = next;
            else
                break;
        return l;
    };
    auto relayout = [&] { Doc()->ReflowFrom(Doc()->GetFirstTextLine(), nullptr, TRUE); };
    ASSERT_GE(paragraphStarts().size(), 20u);
    KVUndoManager* undo = Doc()->GetUndoManager();
    const int grouping = undo->SetGrouping(1);
    int step = 0;
    for (size_t n : {15u, 3u, 12u, 12u, 1u, 7u, 7u, 18u, 0u, 9u, 2u}) {
        const std::vector<KVLine*> starts = paragraphStarts();
        ASSERT_LT(n, starts.size());
        KVLine* start = starts[n];
        switch (step++ % 4) {
        case 0: {  // the paragraph's end deleted: it joins the next
            KVLine* last = lastLineOf(start);
            ASSERT_GT(last->GetNodeCount(), 0);
            ASSERT_TRUE(Doc()->DeleteNodes(last, last->GetNodeCount() - 1, 1, 0, 1));
            break;
        }
        case 1:  // typed at its start
            ASSERT_TRUE(Doc()->InsertNode(start, 0, KVCharNode{node_kind::kText, 0, 0, u'Q'}, 1));
            break;
        case 2:  // a paragraph end typed at its start
            ASSERT_TRUE(Doc()->InsertNode(start, 0, KVCharNode{node_kind::kText, 0, 0, u'\n'}, 1));
            break;
        case 3: {  // typed before its end
            KVLine* last = lastLineOf(start);
            ASSERT_TRUE(Doc()->InsertNode(last, std::max(last->GetNodeCount() - 1, 0),
                                          KVCharNode{node_kind::kText, 0, 0, u'W'}, 1));
            break;
        }
        }
        start->MarkForLayout();
        relayout();
    }
    undo->SetGrouping(grouping);
    const stream_test::Streams after = Saved("after.mlv");
    ASSERT_NE(Differing(after, before), "");

    View()->SendMessage(WM_COMMAND, 57643, 0);  // undo
    EXPECT_FALSE(undo->CanUndo()) << "the edits were one step";
    EXPECT_EQ(Differing(Saved("undone.mlv"), before), "");
    View()->SendMessage(WM_COMMAND, 57644, 0);  // redo
    EXPECT_EQ(Differing(Saved("redone.mlv"), after), "");
    View()->SendMessage(WM_COMMAND, 57643, 0);
    EXPECT_EQ(Differing(Saved("undone-again.mlv"), before), "");
}

}  // namespace
