// A Hangul composition started over a block the caret may not delete: typing is refused, so
// nothing of the composition stands in the text and its end takes nothing away.
#include <gtest/gtest.h>

#include <QInputMethodEvent>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTableEditor.h"
#include "editing/OutlineNumbering.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableRelayout.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

class ImeCompositionInTheView : public OnANewDocument {
protected:
    void Send(QInputMethodEvent& event) { QCoreApplication::sendEvent(Widget(), &event); }
    void Preedit(char16_t c)
    {
        QInputMethodEvent event(QString(QChar(c)), {});
        Send(event);
    }
};

// The random-use run's steps: a block over a footnote's number mark in the note text, a syllable
// composed over it and the composition ended without a result. Before, the composition counted
// its refused syllable as shown, and its end deleted the character before its start, the number
// mark; later undos and redos then left the note's text without its paragraph end.
TEST_F(ImeCompositionInTheView, ACompositionOverABlockTheCaretMayNotDeleteTakesNothingAway)
{
    Op()->InsertTypedText(u"xy", 2, TRUE);
    KVCaret* caret = Caret();
    caret->SetPos(Doc()->GetFirstTextLine(), 1, caret_mode::kCaret);
    ASSERT_EQ(Op()->InsertFootnote(), 1);
    KVLine* note = Doc()->FindNoteText(1, 1);
    ASSERT_NE(note, nullptr);
    ASSERT_GE(note->GetNodeCount(), 2);
    ASSERT_EQ(note->GetNode(0)->kind, node_kind::kNote);
    const int nodes = note->GetNodeCount();

    caret->SetAnchor(note, 1);
    caret->SetPos(note, 0, caret_mode::kBlock);
    const size_t boxes = P().boxes.boxes.size();
    Preedit(u'\u3146');
    Preedit(u'\uC448');
    QInputMethodEvent end;
    Send(end);
    EXPECT_GT(P().boxes.boxes.size(), boxes) << "the block over the mark is not deleted";
    ASSERT_EQ(Doc()->FindNoteText(1, 1), note);
    EXPECT_EQ(note->GetNodeCount(), nodes);
    EXPECT_EQ(note->GetNode(0)->kind, node_kind::kNote) << "the number mark stays";
}

// A syllable composed at the start of a numbered paragraph, before its mark: it goes behind the
// mark, and each step of the composition, its end or its result, replaces it there, so the
// mark stays whole and first.
TEST_F(ImeCompositionInTheView, ASyllableComposedBeforeANumberGoesBehindItAndLeavesItWhole)
{
    Op()->InsertTypedText(u"ab", 2, TRUE);
    KVCaret* caret = Caret();
    KVLine* line = Doc()->GetFirstTextLine();
    caret->SetPos(line, 0, caret_mode::kCaret);
    ASSERT_EQ(Op()->InsertOutlineNumber(0), 1);
    line = Doc()->GetFirstTextLine();
    const int marks = CountMarkText(line);
    ASSERT_GT(marks, 0);
    caret->SetPos(line, 0, caret_mode::kCaret);

    // A composition given up takes away only what it showed.
    Preedit(u'\u3131');
    Preedit(u'\uAC00');
    QInputMethodEvent end;
    Send(end);
    line = Doc()->GetFirstTextLine();
    EXPECT_EQ(CountMarkText(line), marks) << "the mark stays whole";
    ASSERT_GT(line->GetNodeCount(), marks);
    EXPECT_EQ(line->GetNode(marks)->Code(), static_cast<UINT>(u'a'));

    caret->SetPos(line, 0, caret_mode::kCaret);
    Preedit(u'\u3131');
    Preedit(u'\uAC00');
    QInputMethodEvent commit;
    commit.setCommitString(QString(QChar(u'\uAC01')));
    Send(commit);
    line = Doc()->GetFirstTextLine();
    EXPECT_EQ(CountMarkText(line), marks) << "the mark stays whole and first";
    ASSERT_GT(line->GetNodeCount(), marks + 2);
    EXPECT_EQ(line->GetNode(marks)->Code(), 0xAC01u);
    EXPECT_EQ(line->GetNode(marks + 1)->Code(), static_cast<UINT>(u'a'));
}

// An input-method result of several characters at the start of a numbered paragraph, before its
// mark, goes behind the mark as one typed character does: alone, or after a composition of
// several characters shown there.
TEST_F(ImeCompositionInTheView, AResultOfSeveralCharactersBeforeANumberGoesBehindIt)
{
    for (const bool shownFirst : {false, true}) {
        SCOPED_TRACE(shownFirst ? "shown first" : "a result alone");
        Op()->InsertTypedText(u"ab", 2, TRUE);
        KVCaret* caret = Caret();
        KVLine* line = Doc()->GetFirstTextLine();
        caret->SetPos(line, 0, caret_mode::kCaret);
        ASSERT_EQ(Op()->InsertOutlineNumber(0), 1);
        line = Doc()->GetFirstTextLine();
        const int marks = CountMarkText(line);
        ASSERT_GT(marks, 0);
        const int nodes = line->GetNodeCount();
        caret->SetPos(line, 0, caret_mode::kCaret);

        const QString text = QString::fromStdU16String(u"\uAC00\uB098");
        if (shownFirst) {
            QInputMethodEvent shown(text, {});
            Send(shown);
        }
        QInputMethodEvent commit;
        commit.setCommitString(text);
        Send(commit);
        line = Doc()->GetFirstTextLine();
        EXPECT_EQ(CountMarkText(line), marks) << "the mark stays whole and first";
        ASSERT_EQ(line->GetNodeCount(), nodes + 2);
        EXPECT_EQ(line->GetNode(marks)->Code(), 0xAC00u);
        EXPECT_EQ(line->GetNode(marks + 1)->Code(), 0xB098u);
        EXPECT_EQ(line->GetNode(marks + 2)->Code(), static_cast<UINT>(u'a'));
        // The next round starts from an empty document.
        caret->SelectAllText();
        Op()->DeleteSelection(TRUE, 0);
    }
}

// A row may be taller than its cells' text needs: a composition shown in one of its cells and
// given up leaves the row as tall as it was (the end of the composition fitted the row to its
// text, and the random-use run, undone to the start, saved a table whose row had lost height).
TEST_F(ImeCompositionInTheView, ACompositionGivenUpInACellLeavesItsRowAsTall)
{
    KVTableEditor& editor = *View()->GetViewTableEditor();
    editor.m_newTableRows = 1;
    editor.m_newTableColumns = 2;
    editor.m_newTableWidthMode = 0;
    editor.m_newTableHeightMode = 0;
    editor.NewTableId();
    editor.InsertNewTable(Doc(), 0, 1);
    KVCaret* caret = Caret();
    CTableCell* cell = editor.GetCaretCell();
    ASSERT_NE(cell, nullptr);
    KVFrame* cellFrame = cell->m_pFrame;
    ASSERT_NE(cellFrame, nullptr);
    for (CTableCell* c = cell->m_pRow->m_pFirstCell; c; c = c->m_pNext)
        c->m_minHeight = 0;
    GrowCellBackTo(Doc(), cell, cellFrame->GetHeight() + 900);
    const LONG height = cellFrame->GetHeight();
    caret->SetPos(cellFrame->GetFirstLine(), 0, caret_mode::kCaret);

    Preedit(u'\u3131');
    Preedit(u'\uAC00');
    QInputMethodEvent end;
    Send(end);
    EXPECT_EQ(cellFrame->GetFirstLine()->GetNodeCount(), 1) << "the composition is gone";
    EXPECT_EQ(cellFrame->GetHeight(), height);
}

// A syllable begun where no caret stood (cells selected), and shown once a press has put the
// caret into the text, stands there once however the input method ends it: the composition's
// start was never taken, the shown syllable was not found to replace, and the result typed it
// a second time.
TEST_F(ImeCompositionInTheView, ASyllableBegunWithoutACaretIsTypedOnceWhereTheCaretThenStands)
{
    for (const bool clearedFirst : {false, true}) {
        SCOPED_TRACE(clearedFirst ? "the composition cleared before the result" : "the result alone");
        KVCaret* caret = Caret();
        if (clearedFirst)  // the second case on a paragraph of its own
            caret->InsertTextRun(13, 1, TRUE);
        Op()->InsertTypedText(u"xy", 2, TRUE);
        KVLine* line = caret->m_line;
        ASSERT_NE(line, nullptr);
        Preedit(u'\uAC00');
        QInputMethodEvent earlier;
        earlier.setCommitString(QString(QChar(u'\uAC00')));
        Send(earlier);

        caret->SetPos(line, 0, caret_mode::kNone);
        Preedit(u'\u314E');
        Preedit(u'\uD558');
        View()->CompleteImeComposition();  // as a press in the text does
        caret->SetPos(line, 1, caret_mode::kCaret);
        Preedit(u'\uD568');
        if (clearedFirst) {
            QInputMethodEvent cleared;
            Send(cleared);
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString(QChar(u'\uD568')));
        Send(commit);
        std::u16string text;
        for (int i = 0; i < line->GetNodeCount(); ++i)
            text.push_back(static_cast<char16_t>(line->GetNode(i)->Code()));
        EXPECT_EQ(text.substr(0, 4), std::u16string(u"x\uD568y\uAC00"));
        EXPECT_EQ(text.size(), 5u);
        caret->SetPos(line, line->GetNodeCount() - 1, caret_mode::kCaret);
    }
}

// A floating text frame's deletion undone and redone leaves no caret. Hangul typed then has
// nowhere to go: the composition ends at once, so that nothing keeps composing unseen to go in
// where a press next puts the caret; the engine's repeat of the dropped jamo when it is reset is
// not typed either, and the syllable typed after the press goes in alone.
TEST_F(ImeCompositionInTheView, HangulTypedWithoutACaretIsDroppedAtOnce)
{
    Op()->InsertTypedText(u"xy", 2, TRUE);
    KVLine* line = Caret()->m_line;
    ASSERT_NE(line, nullptr);
    KVFrame* frame = Doc()->NewFrame(frame_kind::kTextFrame);
    frame->SetRect(RECT{1000, 4000, 3000, 5000}, TRUE);
    Op()->InsertFloatingObject(TRUE, frame, Doc()->m_bodyPages->GetAt(0), 0, anchor_kind::kParagraph,
                               KVFrame::kNoOrder);
    frame->PrepareContent();
    Caret()->m_mode = caret_mode::kNone;
    Op()->m_selection->RemoveAll(FALSE);
    Op()->m_selection->AddTail(frame);
    Command(57632);  // delete
    Command(57643);  // undo
    Command(57644);  // redo
    ASSERT_EQ(Caret()->m_mode, caret_mode::kNone);
    const std::u16string before = Text();

    Preedit(u'\u314E');
    EXPECT_EQ(View()->m_imeComposing, 0) << "the composition goes on unseen";
    HIMC context = ImmGetContext(View()->m_hWnd);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0), 0);
    ImmReleaseContext(View()->m_hWnd, context);
    QInputMethodEvent repeat;
    repeat.setCommitString(QString(QChar(u'\u314E')));
    Send(repeat);
    EXPECT_EQ(Text(), before);

    View()->CompleteImeComposition();  // as a press in the text does
    line = Doc()->GetFirstTextLine();
    Caret()->SetPos(line, 2, caret_mode::kCaret);
    Preedit(u'\u3131');
    Preedit(u'\uAC00');
    QInputMethodEvent commit;
    commit.setCommitString(QString(QChar(u'\uAC00')));
    Send(commit);
    std::u16string expected = before;
    expected.insert(2, 1, u'\uAC00');
    EXPECT_EQ(Text(), expected);
}

}  // namespace
