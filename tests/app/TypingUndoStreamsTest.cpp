// Typing and deleting in the program, undone: the saved file is the one from before the edit,
// stream for stream and byte for byte; redone, the one the edit made.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include <QAbstractEventDispatcher>
#include <QInputMethodEvent>

#include "docmodel/KVCaret.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/TextFlow.h"
#include "tests/app/ProgramFixture.h"
#include "tests/editing/SameStreams.h"
#include "tests/editing/StreamsSupport.h"

namespace {
using namespace app_test;
using stream_test::Streams;

constexpr UINT kUndoCommand = 57643;
constexpr UINT kRedoCommand = 57644;

class TypingUndoStreams;

constexpr const char16_t* kThreeParagraphs = u"첫째 문단 first\r둘째 문단 second\r셋째";

struct Edit {
    const char* name;
    const char16_t* text;  // the new document's text, typed before the edit
    int paragraph;  // where the caret stands: the paragraph counted from 0 ...
    int offset;     // ... and the offset in its first line (-1: before its line feed)
    std::function<void(TypingUndoStreams&)> run;
    bool indentSecond = false;  // the second paragraph has paragraph attributes of its own
    // Undo steps the edit takes: typing over a block deletes the block and then types, each with
    // its own record.
    int steps = 1;
};

void PrintTo(const Edit& edit, std::ostream* out) { *out << edit.name; }

class TypingUndoStreams : public OnANewDocument, public ::testing::WithParamInterface<Edit> {
public:
    TypingUndoStreams() : OnANewDocument(GetParam().text) {}

    KVLine* Paragraph(int n)
    {
        int seen = 0;
        for (KVLine* l = Doc()->GetFirstTextLine(); l; l = GetNextLineInFlow(l))
            if (l->IsParagraphStart() && seen++ == n)
                return l;
        return nullptr;
    }
    void Place(int paragraph, int offset)
    {
        KVLine* line = Paragraph(paragraph);
        ASSERT_NE(line, nullptr);
        Caret()->SetPos(line, offset < 0 ? line->GetNodeCount() - 1 : offset, caret_mode::kCaret, TRUE);
    }
    void SelectBlock(int fromParagraph, int fromOffset, int toParagraph, int toOffset)
    {
        KVLine* from = Paragraph(fromParagraph);
        KVLine* to = Paragraph(toParagraph);
        ASSERT_TRUE(from && to);
        Caret()->Hide();
        Caret()->SetAnchor(from, fromOffset);
        Caret()->SetPos(to, toOffset, caret_mode::kBlock, TRUE, TRUE);
    }
    void IndentParagraph(int n)
    {
        KVLine* first = Paragraph(n);
        ASSERT_NE(first, nullptr);
        KVParaAtt att = Doc()->m_paraAtts->GetAttOrDefault(first->m_paraAtt);
        att.leftIndent = 567;
        const WORD index = static_cast<WORD>(Doc()->m_paraAtts->FindOrAdd(att));
        for (KVLine* l = first; l; l = GetNextLineInFlow(l)) {
            l->m_paraAtt = index;
            l->MarkForLayout();
            if (l->IsParagraphEnd())
                break;
        }
        Doc()->ReflowFrom(first, nullptr, TRUE);
    }
    void Commit(const std::u16string& text)
    {
        QInputMethodEvent event;
        event.setCommitString(QString::fromStdU16String(text));
        QCoreApplication::sendEvent(Widget(), &event);
    }
    using OnANewDocument::Key;
    using OnANewDocument::TypeLatin;

protected:
    void SetUp() override
    {
        OnANewDocument::SetUp();
        ASSERT_EQ(View()->m_mode, view_mode::kEdit);
        Undo().Clear();
        // The file tells whether the document was changed since it was opened, and an undo does
        // not make it unchanged: a document not typed into yet is marked changed beforehand.
        Doc()->SetModifiedFlag(TRUE);
    }
    KVUndoManager& Undo() { return *Doc()->GetUndoManager(); }
    // The caret's line, counted in the flow from 0, and its offset there.
    std::pair<int, int> CaretPlace()
    {
        int n = 0;
        for (KVLine* l = Doc()->GetFirstTextLine(); l && l != Caret()->m_line; l = GetNextLineInFlow(l))
            ++n;
        return {n, Caret()->m_offset};
    }
    // A copy saved as the view's save command saves (the paints still waiting go first, since
    // they lay out what they show); the document keeps its name and its history.
    Streams Saved(const char* name)
    {
        for (int i = 0; i < 100 && QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents); ++i) {
        }
        const fs::path path = P().folder / name;
        View()->PrepareDocumentForSave();
        Doc()->m_bRemember = FALSE;
        EXPECT_TRUE(Doc()->OnSaveDocument(CString(U16(path))));
        Doc()->m_bRemember = TRUE;
        return stream_test::StreamsOf(path);
    }
};

TEST_P(TypingUndoStreams, UndoneGivesTheSavedStreamsBackAndRedoTheEditedOnes)
{
    const Edit& edit = GetParam();
    if (edit.indentSecond)
        IndentParagraph(1);
    Place(edit.paragraph, edit.offset);
    const std::u16string textBefore = Text();
    const Streams before = Saved("before.mlv");
    edit.run(*this);
    ASSERT_TRUE(Undo().CanUndo());
    const std::u16string textAfter = Text();
    ASSERT_NE(textAfter, textBefore);
    const Streams after = Saved("after.mlv");

    auto repeat = [&](UINT command) {
        for (int i = 0; i < edit.steps; ++i)
            Command(command);
    };
    repeat(kUndoCommand);
    EXPECT_EQ(Text(), textBefore);
    stream_test::ExpectSameStreams(before, Saved("undone.mlv"), "after undo");
    repeat(kRedoCommand);
    EXPECT_EQ(Text(), textAfter);
    stream_test::ExpectSameStreams(after, Saved("redone.mlv"), "after redo");
    repeat(kUndoCommand);
    stream_test::ExpectSameStreams(before, Saved("undone-again.mlv"), "after a second undo");
}

void TypeLatin(TypingUndoStreams& t) { t.TypeLatin("abc"); }
void TypeHangul(TypingUndoStreams& t) { t.Commit(u"한글"); }
void Enter(TypingUndoStreams& t) { t.Key(Qt::Key_Return, Qt::NoModifier, "\r"); }

const Edit kEdits[] = {
    {"LatinTyped", kThreeParagraphs, 0, 3, TypeLatin},
    {"LatinTypedAtTheParagraphEnd", kThreeParagraphs, 1, -1, [](TypingUndoStreams& t) { t.TypeLatin("xy z"); }},
    {"LatinTypedIntoAnEmptyDocument", u"", 0, 0, TypeLatin},
    {"HangulCommittedByTheInputMethod", kThreeParagraphs, 0, 2, TypeHangul},
    {"HangulCommittedIntoAnEmptyDocument", u"", 0, 0, TypeHangul},
    {"Enter", kThreeParagraphs, 0, 3, Enter},
    {"EnterAtTheParagraphEnd", kThreeParagraphs, 1, -1, Enter},
    {"EnterInAnEmptyDocument", u"", 0, 0, Enter},
    {"DeleteAtAParagraphEnd", kThreeParagraphs, 0, -1, [](TypingUndoStreams& t) { t.Key(Qt::Key_Delete); }},
    {"BackspaceAtAParagraphStart", kThreeParagraphs, 1, 0,
     [](TypingUndoStreams& t) { t.Key(Qt::Key_Backspace, Qt::NoModifier, "\b"); }},
    {"DeleteAtTheEndOfAParagraphBeforeAnIndentedOne", kThreeParagraphs, 0, -1,
     [](TypingUndoStreams& t) { t.Key(Qt::Key_Delete); }, true},
    {"BackspaceAtTheStartOfAnIndentedParagraph", kThreeParagraphs, 1, 0,
     [](TypingUndoStreams& t) { t.Key(Qt::Key_Backspace, Qt::NoModifier, "\b"); }, true},
    {"DeleteOfABlockOverTwoParagraphs", kThreeParagraphs, 0, 0,
     [](TypingUndoStreams& t) {
         t.SelectBlock(0, 3, 1, 4);
         t.Key(Qt::Key_Delete);
     }},
    {"DeleteOfABlockIntoAnIndentedParagraph", kThreeParagraphs, 0, 0,
     [](TypingUndoStreams& t) {
         t.SelectBlock(0, 3, 1, 4);
         t.Key(Qt::Key_Delete);
     },
     true},
    {"DeleteOfABlockUpToAnIndentedParagraph", kThreeParagraphs, 0, 0,
     [](TypingUndoStreams& t) {
         t.SelectBlock(0, 3, 1, 0);
         t.Key(Qt::Key_Delete);
     },
     true},
    {"LatinTypedOverABlockIntoAnIndentedParagraph", kThreeParagraphs, 0, 0,
     [](TypingUndoStreams& t) {
         t.SelectBlock(0, 3, 1, 4);
         t.TypeLatin("x");
     },
     true, 2},
    {"HangulTypedOverABlockIntoAnIndentedParagraph", kThreeParagraphs, 0, 0,
     [](TypingUndoStreams& t) {
         t.SelectBlock(0, 3, 1, 4);
         t.Commit(u"한");
     },
     true, 2},
};

INSTANTIATE_TEST_SUITE_P(Edits, TypingUndoStreams, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<Edit>& info) { return std::string(info.param.name); });

// Redone, the edit leaves the caret where doing it did: after typed text, at the start of the
// line that Enter began.
TEST_P(TypingUndoStreams, RedoLeavesTheCaretWhereTheEditDid)
{
    const Edit& edit = GetParam();
    if (edit.indentSecond)
        IndentParagraph(1);
    Place(edit.paragraph, edit.offset);
    edit.run(*this);
    const std::pair<int, int> afterEdit = CaretPlace();
    Command(kUndoCommand);
    Command(kRedoCommand);
    EXPECT_EQ(CaretPlace(), afterEdit) << "(line in the flow, offset)";
}

// Moving the caret is no edit: the file saved after the caret keys and a new caret place is the
// one saved before.
class CaretMoves : public TypingUndoStreams {};

TEST_P(CaretMoves, SaveTheSameStreams)
{
    Place(GetParam().paragraph, GetParam().offset);
    const Streams before = Saved("before.mlv");
    for (int key : {Qt::Key_Home, Qt::Key_Up, Qt::Key_Right, Qt::Key_End, Qt::Key_Down, Qt::Key_Left})
        Key(key);
    stream_test::ExpectSameStreams(before, Saved("keys.mlv"), "after the caret keys");
    Place(1, 4);
    stream_test::ExpectSameStreams(before, Saved("placed.mlv"), "after the caret was placed");
}

// The caret starts inside the first paragraph, or before the second one's line feed.
INSTANTIATE_TEST_SUITE_P(Places, CaretMoves, ::testing::Values(kEdits[0], kEdits[1]),
                         [](const ::testing::TestParamInfo<Edit>& info) {
                             return "Paragraph" + std::to_string(info.param.paragraph) +
                                    (info.param.offset < 0 ? std::string("End") : "Offset" + std::to_string(info.param.offset));
                         });

}  // namespace
