// The page, note, master-page, bookmark and paper-form commands reaching the view through its
// command map, with their dialogs answered by a test chooser.
#include <gtest/gtest.h>

#include "app/PageCommandDialogs.h"
#include "app/PageCommands.h"
#include "docmodel/KVBookmark.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFormInfo.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVUndoManager.h"
#include "tables/KVPageNavigation.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

// Adds scripted dialog answers to the new-document fixture. The chooser is installed through a
// free function and not kept in the fixture object, so each test that sets one relies on TearDown
// to take it out.
class PageCommandsInTheView : public OnANewDocument {
protected:
    void TearDown() override
    {
        // Goes before the base teardown: a chooser may hold references to locals of the test that
        // set it, and must not stay to answer a dialog of the next test.
        SetPageCommandDialogChooser(nullptr);
        OnANewDocument::TearDown();
    }
    // Page numbers count from 1, while GetPageArray()->GetAt() counts from 0.
    int Current() { return Op()->GetCurPageNumber(FALSE); }
    // The chooser receives the dialog's data with its proposals filled in, may change them, and
    // returns what the dialog would have returned.
    void Answer(std::function<INT_PTR(PageCommandDialog&)> chooser) { SetPageCommandDialogChooser(std::move(chooser)); }
};

TEST_F(PageCommandsInTheView, APageInsertedAfterTheCurrentOneBecomesCurrentAndUndoTakesItBack)
{
    ASSERT_EQ(Doc()->GetPageCount(), 1);
    Command(4235);
    ASSERT_EQ(Doc()->GetPageCount(), 2);
    EXPECT_EQ(Current(), 2);
    // 8398 is the code an inserted page leaves on top of the undo stack; a deletion leaves 8399.
    EXPECT_EQ(Doc()->GetUndoManager()->GetUndoStack().top->code, 8398u);
    ASSERT_EQ(Doc()->GetUndoManager()->Undo(Op()), 1);
    EXPECT_EQ(Doc()->GetPageCount(), 1);
    // The page break the insertion put at the end of the text went with the page.
    const KVCharNode* last = Doc()->GetFirstTextLine()->GetLastNode();
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->IsPageBreak());
    ASSERT_EQ(Doc()->GetUndoManager()->Redo(Op()), 1);
    EXPECT_EQ(Doc()->GetPageCount(), 2);
}

// A page put in where a paragraph goes on from one page to the next cuts it there with a page
// break; undone, the paragraph is one again, and the redo cuts it anew.
TEST_F(PageCommandsInTheView, APageInsertedInsideAParagraphLeavesItWholeWhenUndone)
{
    KVFrame* body = Doc()->GetFirstTextLine()->m_pOwner->m_pOwnerFrame;
    KVLineList* lines = body->GetLineList();
    // The list takes the raw pointer in AddHead below, so the test does not delete it.
    auto* paragraph = new KVLine;
    for (int p = 0; p < 12; ++p)
        for (char16_t c : Paragraph(p, u"across"))
            paragraph->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
    // Unplaced and flagged for layout, the line is picked up by ReflowFrame, which spreads the
    // long paragraph over two pages.
    paragraph->m_position = KVLine::kUnplaced;
    paragraph->m_flags[2] = line_flag::kNeedsLayout;
    lines->AddHead(paragraph);
    Doc()->ReflowFrame(body);
    ASSERT_EQ(Doc()->GetPageCount(), 2);
    // The baseline is taken after the reflow and before any cut; every undo below has to give back
    // exactly this string.
    const std::u16string text = Text();
    ASSERT_EQ(std::count(text.begin(), text.end(), u'\n'), 1);
    // Both passes aim at the same page boundary from its two sides: 4234 inserts before page 2,
    // 4235 after page 1. Each expects three pages afterwards.
    for (bool before : {true, false}) {
        GoToPageStart(Op(), before ? 2 : 1);
        Command(before ? 4234 : 4235);
        ASSERT_EQ(Doc()->GetPageCount(), 3) << before;
        EXPECT_TRUE(Text() != text) << "the paragraph is cut before the new page";
        KVUndoManager* undo = Doc()->GetUndoManager();
        // The order is undo, redo, undo. The second round shows that a redone cut can be taken
        // back too, and it leaves two pages for the next pass of the outer loop.
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(undo->Undo(Op()), 1) << before;
            EXPECT_EQ(Doc()->GetPageCount(), 2) << before;
            const std::u16string now = Text();
            EXPECT_TRUE(now == text) << before << " round " << round << ": "
                                     << std::count(now.begin(), now.end(), u'\n') << " paragraph ends";
            // The whole flow is walked because a leftover break could end any line. The node count
            // is tested first, so an empty line is not asked for its last node.
            for (KVLine* l = Doc()->GetFirstTextLine(); l; l = GetNextLineInFlow(l))
                EXPECT_FALSE(l->GetNodeCount() > 0 && l->GetLastNode()->IsPageBreak()) << before;
            if (round == 0) {
                ASSERT_EQ(undo->Redo(Op()), 1) << before;
                EXPECT_EQ(Doc()->GetPageCount(), 3) << before;
            }
        }
    }
}

TEST_F(PageCommandsInTheView, ThePreviousPageItemIsDisabledOnPageOneAndTheNextOnTheLastPage)
{
    Command(4235);
    Command(4235);
    ASSERT_EQ(Doc()->GetPageCount(), 3);
    GoToPageStart(Op(), 1);
    // m_enabled is an optional, so comparing it with a filled one also fails when the command's
    // update handler set nothing.
    EXPECT_EQ(Update(4298).m_enabled, std::optional<BOOL>(FALSE));
    EXPECT_EQ(Update(4297).m_enabled, std::optional<BOOL>(TRUE));
    Command(4297);
    EXPECT_EQ(Current(), 2);
    GoToPageStart(Op(), 3);
    EXPECT_EQ(Update(4297).m_enabled, std::optional<BOOL>(FALSE));
    EXPECT_EQ(Update(4298).m_enabled, std::optional<BOOL>(TRUE));
    Command(4298);
    EXPECT_EQ(Current(), 2);
}

TEST_F(PageCommandsInTheView, AddedPagesAreOneUndoStepAndGoToPageTakesTheEnteredNumber)
{
    // One chooser serves both commands and tells them apart by d.command. The expectations inside
    // check the proposals before they are overwritten: one page, after the current one. Entering 3
    // makes 1 + 3 = 4 pages, which the second dialog then reports as its page count.
    Answer([](PageCommandDialog& d) {
        if (d.command == 4236) {
            EXPECT_EQ(d.count, 1);
            EXPECT_TRUE(d.after);
            EXPECT_EQ(d.number, 1);
            d.count = 3;
        } else if (d.command == 4102) {
            EXPECT_EQ(d.pageCount, 4);
            d.number = 3;
        }
        return INT_PTR{IDOK};
    });
    Command(4236);
    ASSERT_EQ(Doc()->GetPageCount(), 4);
    Command(4102);
    EXPECT_EQ(Current(), 3);
    // A single undo goes from four pages back to one, so the three added pages share one step.
    ASSERT_EQ(Doc()->GetUndoManager()->Undo(Op()), 1);
    EXPECT_EQ(Doc()->GetPageCount(), 1);
}

TEST_F(PageCommandsInTheView, ACancelledDialogChangesNothing)
{
    Answer([](PageCommandDialog&) { return INT_PTR{IDCANCEL}; });
    for (UINT id : {4236u, 4237u, 4102u, 4246u, 4248u, 4622u}) {
        Command(id);
        EXPECT_EQ(Doc()->GetPageCount(), 1) << id;
    }
    // Checked once after the loop, for all six commands together.
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(PageCommandsInTheView, DeletedPagesComeBackWithUndo)
{
    Command(4235);
    Command(4235);
    ASSERT_EQ(Doc()->GetPageCount(), 3);
    // Kept to show that undo puts the same page object back at index 1, not a newly made one.
    KVPage* second = Doc()->GetPageArray()->GetAt(1);
    Answer([](PageCommandDialog& d) {
        // The range is entered backwards on purpose: from 3 to 2 still deletes pages 2 and 3 and
        // leaves one page.
        d.from = 3;
        d.to = 2;
        return INT_PTR{IDOK};
    });
    Command(4237);
    ASSERT_EQ(Doc()->GetPageCount(), 1);
    EXPECT_EQ(Doc()->GetUndoManager()->GetUndoStack().top->code, 8399u);
    ASSERT_EQ(Doc()->GetUndoManager()->Undo(Op()), 1);
    ASSERT_EQ(Doc()->GetPageCount(), 3);
    EXPECT_EQ(Doc()->GetPageArray()->GetAt(1), second);
    ASSERT_EQ(Doc()->GetUndoManager()->Redo(Op()), 1);
    EXPECT_EQ(Doc()->GetPageCount(), 1);
}

TEST_F(PageCommandsInTheView, ManuscriptPaperTwiceSwitchesTheFormOnAndOff)
{
    EXPECT_EQ(Update(4619).m_check, std::optional<int>(0));
    Command(4619);
    ASSERT_TRUE(Doc()->m_flags & kivdoc_flags::kFormMode);
    ASSERT_NE(Doc()->m_formInfo, nullptr);
    // A positive row gap shows that the form was filled in and not merely allocated.
    EXPECT_GT(Doc()->m_formInfo->m_rowGap, 0);
    EXPECT_EQ(Update(4619).m_check, std::optional<int>(1));
    EXPECT_EQ(Update(4620).m_check, std::optional<int>(0));
    EXPECT_EQ(Update(4239).m_enabled, std::optional<BOOL>(FALSE)) << "no sections on a form";
    // The same command again leaves form mode, whereas a different form command replaces the form,
    // as the next test does.
    Command(4619);
    EXPECT_FALSE(Doc()->m_flags & kivdoc_flags::kFormMode);
    EXPECT_EQ(Update(4619).m_check, std::optional<int>(0));
}

TEST_F(PageCommandsInTheView, APaperFormCannotBeUndoneAndEndsTheUndoHistory)
{
    // A page inserted and its insertion undone: one step to undo and one to redo, on pages the
    // form then lays out anew with frames of new numbers.
    Command(4235);
    // This second insertion is the one undone, taking three pages back to two. The first stays
    // undoable, so both histories hold a step before a form is applied.
    Command(4235);
    ASSERT_EQ(Doc()->GetUndoManager()->Undo(Op()), 1);
    ASSERT_TRUE(Doc()->GetUndoManager()->CanUndo());
    ASSERT_TRUE(Doc()->GetUndoManager()->CanRedo());
    for (UINT command : {4619u, 4620u, 4621u}) {
        Command(command);
        EXPECT_TRUE(Doc()->m_flags & kivdoc_flags::kFormMode) << command;
        EXPECT_FALSE(Doc()->GetUndoManager()->CanUndo()) << command;
        EXPECT_FALSE(Doc()->GetUndoManager()->CanRedo()) << command;
        // Gives the next form an undo step to discard; without it CanUndo would already be false
        // before 4620 and 4621 run.
        Command(4235);
    }
}

TEST_F(PageCommandsInTheView, ThePaperFormDialogProposesAFormOfTheCurrentPaper)
{
    LONG proposedWidth = 0;
    Answer([&](PageCommandDialog& d) {
        EXPECT_EQ(d.command, 4622u);
        // Zero stands for a dialog that came without a form, which then fails the comparison
        // below.
        proposedWidth = d.form ? d.form->m_paperWidth : 0;
        return INT_PTR{IDCANCEL};
    });
    Command(4622);
    KVPage* page = Doc()->GetPageArray()->GetAt(0);
    // The smaller side of the paper is the expected width, however width and height are stored.
    EXPECT_EQ(proposedWidth, std::min(page->m_paper->m_width, page->m_paper->m_height))
        << "a portrait page proposes portrait manuscript paper";
    EXPECT_EQ(Doc()->m_formInfo, nullptr);
}

TEST_F(PageCommandsInTheView, ABookmarkIsAddedUnderTheEnteredName)
{
    Answer([](PageCommandDialog& d) {
        d.name = u"first";
        // This dialog reports success with its own result code in place of IDOK.
        return kBookmarkAdded;
    });
    Command(4247);
    KVBkMkArray* bookmarks = Doc()->m_typesetInfo->m_bookmarks;
    ASSERT_NE(bookmarks, nullptr);
    EXPECT_NE(bookmarks->FindByName(u"first"), nullptr);
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(PageCommandsInTheView, NotesGoInOnlyWhereTheCaretStandsInBodyText)
{
    EXPECT_EQ(Update(4250).m_enabled, std::optional<BOOL>(TRUE));
    // Inserting the note also moves the caret into it, which is what disables both note items
    // afterwards.
    Command(4250);
    EXPECT_EQ(Doc()->GetFootnoteCount(), 1);
    // The caret now stands in the footnote's text.
    EXPECT_EQ(Update(4250).m_enabled, std::optional<BOOL>(FALSE));
    EXPECT_EQ(Update(4249).m_enabled, std::optional<BOOL>(FALSE));
}

TEST_F(PageCommandsInTheView, ApplyMasterTogglesTheCurrentPagesBit)
{
    KVPage* page = Doc()->GetPageArray()->GetAt(0);
    // Later expectations derive from the starting bit, so the test holds for either default: from
    // 0 the check goes 0 to 1, from 1 it goes 1 to 0.
    const DWORD before = page->m_flags & 1;
    EXPECT_EQ(Update(4245).m_check, std::optional<int>(before ? 1 : 0));
    Command(4245);
    EXPECT_EQ(page->m_flags & 1, before ^ 1);
    EXPECT_EQ(Update(4245).m_check, std::optional<int>(before ? 0 : 1));
}

}  // namespace

namespace {

TEST_F(PageCommandsInTheView, TheKindOfNoteUnderAPointIsTold)
{
    Command(4250);
    ASSERT_EQ(Doc()->GetFootnoteCount(), 1);
    KVCaret* caret = Doc()->GetCaret();
    KVLine* text = caret->m_line;
    ASSERT_NE(text, nullptr);
    // A nonzero note number on the caret's line proves that the caret is in the note and not in
    // the body.
    ASSERT_NE(text->m_noteNumber, 0);
    caret->SetPos(text, 1, caret_mode::kCaret);
    caret->ComputeScreenPos();
    // The screen fields are read only after ComputeScreenPos. One unit to the right and half the
    // caret's height down puts the point within the line instead of on its edge.
    const POINT inNote{caret->m_screenX + 1, caret->m_screenY + caret->m_caretHeight / 2};
    EXPECT_EQ(Op()->GetNoteKindAtPoint(inNote.x, inNote.y), 2);
    // Right after the anchor in the body text.
    KVLine* body = Doc()->GetFirstTextLine();
    // The note was inserted at the start of an empty text, so its anchor is node 0 and offset 1 is
    // just behind it. The anchor has to give the same kind, 2, as the note's own text.
    caret->SetPos(body, 1, caret_mode::kCaret);
    caret->ComputeScreenPos();
    const POINT atAnchor{caret->m_screenX + 1, caret->m_screenY + caret->m_caretHeight / 2};
    EXPECT_EQ(Op()->GetNoteKindAtPoint(atAnchor.x, atAnchor.y), 2);
    EXPECT_EQ(Op()->GetNoteKindAtPoint(-50, -50), 0) << "no page there";
}

}  // namespace
