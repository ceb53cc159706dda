// The first endnote's paragraph carries the space that parts the endnotes from the body. When
// another note becomes the first one, or stops being it, every line of that paragraph takes the
// new attribute: only the first line did, and a later edit of the paragraph gave all its lines
// one, which the edit's undo did not take back (random use).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "docmodel/KVTypesetInfo.h"
#include "tests/layout/LayoutFixture.h"

using layout_test::Layout;

namespace {

constexpr int kFootnote = 1;
constexpr int kEndnote = 4;

// Fills the text of a note with letters before its paragraph end, enough to take several lines.
void LengthenNoteText(Layout& t, int kind, int number)
{
    KVLine* text = t.doc.FindNoteText(kind, number);
    ASSERT_NE(text, nullptr);
    const WORD att = text->GetNode(0)->attIndex;
    for (int i = 0; i < 90; ++i)
        text->m_pNodes->InsertAt(1, KVCharNode{node_kind::kText, 0, att, u'x'});
    text->MarkForLayout();
    t.LayOut();
}

int NoteLineCount(Layout& t, int kind, int number)
{
    int count = 0;
    for (KVLine* l = t.doc.FindNoteText(kind, number); l && l->m_noteNumber == number; l = GetNextLineInFlow(l))
        ++count;
    return count;
}

// The first line in flow after which the next one, in the same paragraph, has another attribute
// or style; null when every paragraph agrees.
const KVLine* DisagreeingLine(Layout& t)
{
    for (KVLine* line = t.First(); line; line = GetNextLineInFlow(line)) {
        const KVLine* next = GetNextLineInFlow(line);
        const KVCharNode* last = line->GetNodeCount() > 0 ? line->GetLastNode() : nullptr;
        if (next && !(last && last->IsLineFeed()) &&
            (next->m_paraAtt != line->m_paraAtt || next->m_styleNumber != line->m_styleNumber))
            return next;
    }
    return nullptr;
}

struct NoteLookCase {
    const char* name;
    // Makes the notes, one of whose texts is lengthened, and gives the note whose text is that one
    // after the edit (kind and number).
    std::function<void(Layout&, KVLine* body)> make;
    std::function<void(Layout&, KVLine* body)> edit;
    int kind, number;
};

void PrintTo(const NoteLookCase& c, std::ostream* out) { *out << c.name; }

void InsertEndnoteAt(Layout& t, KVLine* body, int offset)
{
    t.doc.GetCaret()->SetPos(body, offset, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertEndnote(), 1);
}

void InsertFootnoteAt(Layout& t, KVLine* body, int offset)
{
    t.doc.GetCaret()->SetPos(body, offset, caret_mode::kCaret);
    ASSERT_EQ(t.doc.m_kivOp->InsertFootnote(), 1);
}

void ConvertNote(Layout& t, int kind, int number)
{
    t.doc.GetCaret()->SetPos(t.doc.FindNoteText(kind, number), 1, caret_mode::kCaret);
    t.doc.m_kivOp->ConvertNotesAtCaret();
}

class NoteParagraphLook : public ::testing::TestWithParam<NoteLookCase> {};

TEST_P(NoteParagraphLook, EveryLineOfTheTextTakesTheAttributeItsPlaceGives)
{
    const NoteLookCase& c = GetParam();
    Layout t(3000, 40000);
    t.doc.m_typesetInfo->m_endnote->m_placement = 1;
    t.doc.m_typesetInfo->m_endnote->m_gap = 300;
    KVLine* body = t.AddParagraph(u"abcdefgh");
    t.LayOut();
    c.make(t, body);
    c.edit(t, body);
    t.LayOut();
    ASSERT_GT(NoteLineCount(t, c.kind, c.number), 2) << "the lengthened text takes several lines";
    const KVLine* disagreeing = DisagreeingLine(t);
    EXPECT_TRUE(disagreeing == nullptr) << "a line of note " << disagreeing->m_noteNumber << " has attribute "
                                        << disagreeing->m_paraAtt << ", the line before it another";
    // The space before the endnotes stays on the first one alone.
    if (const KVLine* second = t.doc.FindNoteText(kEndnote, 2)) {
        const KVLine* first = t.doc.FindNoteText(kEndnote, 1);
        ASSERT_NE(first, nullptr);
        EXPECT_GT(t.doc.m_paraAtts->GetAttOrDefault(first->m_paraAtt).spaceBefore, 0);
        EXPECT_EQ(t.doc.m_paraAtts->GetAttOrDefault(second->m_paraAtt).spaceBefore, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    , NoteParagraphLook,
    ::testing::Values(
        NoteLookCase{"AnEndnoteInsertedBeforeTheFirst",
                     [](Layout& t, KVLine* body) {
                         InsertEndnoteAt(t, body, 4);
                         LengthenNoteText(t, kEndnote, 1);
                     },
                     [](Layout& t, KVLine* body) { InsertEndnoteAt(t, body, 1); }, kEndnote, 2},
        NoteLookCase{"AFootnoteConvertedIntoTheFirstEndnote",
                     [](Layout& t, KVLine* body) {
                         InsertFootnoteAt(t, body, 2);
                         LengthenNoteText(t, kFootnote, 1);
                         InsertEndnoteAt(t, body, 6);
                     },
                     [](Layout& t, KVLine*) { ConvertNote(t, kFootnote, 1); }, kEndnote, 1},
        NoteLookCase{"AFootnoteConvertedBeforeTheFirstEndnote",
                     [](Layout& t, KVLine* body) {
                         InsertEndnoteAt(t, body, 6);
                         LengthenNoteText(t, kEndnote, 1);
                         InsertFootnoteAt(t, body, 2);
                     },
                     [](Layout& t, KVLine*) { ConvertNote(t, kFootnote, 1); }, kEndnote, 2},
        NoteLookCase{"TheFirstEndnoteConvertedIntoAFootnote",
                     [](Layout& t, KVLine* body) {
                         InsertEndnoteAt(t, body, 2);
                         InsertEndnoteAt(t, body, 6);
                         LengthenNoteText(t, kEndnote, 2);
                     },
                     [](Layout& t, KVLine*) { ConvertNote(t, kEndnote, 1); }, kEndnote, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
