// A Backspace at the start of a note text cannot join it to the line before (the body's last
// paragraph or another note's text): it deletes nothing and leaves the caret where it was. It
// went one place right of the line before's paragraph end instead, behind it, and a character
// typed then went in after that end: the layout gave it to the note's line, which took the body
// paragraph's attribute, style and note number 0, and the undo took the character out but not
// that look (the random-use run of seed 8123: an endnote's page stream three bytes short undone
// to the start).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "docmodel/KVKivOp.h"
#include "docmodel/KVCaret.h"
#include "tests/layout/LayoutFixture.h"
#include "docmodel/KVUndoManager.h"

using layout_test::Layout;

namespace {

enum NoteKind { kFootnote = 1, kEndnote = 4 };

struct Case {
    const char* name;
    const char16_t* body;  // the body paragraph the notes are anchored at the end of
    NoteKind kind;
    int notes;             // the caret goes to the start of the last one's text
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// What the layout and the undo must give back of every line: its text and its look.
using LineLook = std::tuple<std::u16string, WORD, WORD, WORD>;
std::vector<LineLook> Looks(const Layout& t)
{
    std::vector<LineLook> looks;
    const std::vector<std::u16string> texts = t.Texts();
    size_t i = 0;
    for (KVLine* l = t.First(); l; l = GetNextLineInFlow(l), ++i)
        looks.emplace_back(texts[i], l->m_paraAtt, l->m_styleNumber, l->m_noteNumber);
    return looks;
}

class RefusedBackspace : public ::testing::TestWithParam<Case> {};

TEST_P(RefusedBackspace, AtANoteTextsStartLeavesTheCaretThereAndTypingUndoneGivesTheLinesBack)
{
    const Case& c = GetParam();
    Layout t(9000, 12000);
    KVLine* body = t.AddParagraph(c.body);
    t.LayOut();
    KVCaret* caret = t.doc.GetCaret();
    caret->m_context = t.doc.m_kivOp.get();
    for (int n = 0; n < c.notes; ++n) {
        caret->SetPos(body, body->GetNodeCount() - 1, caret_mode::kCaret);
        ASSERT_EQ(c.kind == kEndnote ? t.doc.m_kivOp->InsertEndnote() : t.doc.m_kivOp->InsertFootnote(), 1);
        t.LayOut();
    }
    KVLine* note = t.doc.FindNoteText(c.kind, c.notes);
    ASSERT_NE(note, nullptr);
    ASSERT_NE(GetPrevLineInFlow(note), nullptr) << "a line stands before the note text";
    KVUndoManager* undo = t.doc.GetUndoManager();
    undo->Clear();
    const std::vector<LineLook> before = Looks(t);

    caret->SetPos(note, 0, caret_mode::kCaret);
    EXPECT_EQ(caret->InsertTextRun(8, 1, TRUE), 0);
    EXPECT_EQ(caret->m_line, note);
    EXPECT_EQ(caret->m_offset, 0);
    EXPECT_EQ(caret->m_mode, caret_mode::kCaret);
    EXPECT_EQ(Looks(t), before) << "nothing was deleted";

    caret->InsertTextRun('v', 1, TRUE);
    t.LayOut();
    while (undo->CanUndo())
        ASSERT_EQ(undo->Undo(t.doc.m_kivOp.get()), 1);
    t.LayOut();
    EXPECT_EQ(Looks(t), before);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, RefusedBackspace,
    ::testing::Values(Case{"EndnoteAfterTheBodysText", u"ab", kEndnote, 1},
                      Case{"EndnoteAfterAParagraphOfItsAnchorAlone", u"", kEndnote, 1},
                      Case{"EndnoteAfterAnotherEndnotesText", u"ab", kEndnote, 2},
                      Case{"FootnoteAfterAnotherFootnotesText", u"ab", kFootnote, 2}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
