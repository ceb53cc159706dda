// Case conversion and style application on a laid-out document: what each case command makes
// of the text, and what a style does to characters, paragraphs, their undo and the paragraph
// after Enter.
#include <gtest/gtest.h>

#include <string>

#include "app/CKivView.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVStyleAtt.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTextRange.h"
#include "docmodel/KVUndoManager.h"
#include "tests/layout/LayoutFixture.h"

namespace {
using layout_test::Layout;

// Gives the line's characters without code 10, the paragraph end, so expected texts can be written
// as plain words. It reads one line only, so a paragraph must fit on its line to be compared
// whole.
std::u16string TextOf(const KVLine* line)
{
    std::u16string text;
    for (int i = 0; i < line->GetNodeCount(); ++i)
        if (line->GetNode(i)->Code() != 10)
            text.push_back(static_cast<char16_t>(line->GetNode(i)->Code()));
    return text;
}

// One conversion: the text, the command, where the block or caret stands, and the text wanted.
// With blockFrom at 0 or more the block runs from there up to caretAt, which is not included.
struct CaseCase {
    const char* name;
    std::u16string text;
    UINT command;
    int blockFrom;  // -1: a plain caret at caretAt
    int caretAt;
    std::u16string expected;
};

class CaseChange : public ::testing::TestWithParam<CaseCase> {};

TEST_P(CaseChange, ConvertsTheBlockOrTheWordAtTheCaret)
{
    const CaseCase& c = GetParam();
    Layout l{8000, 20000};
    l.AddParagraph(c.text);
    l.LayOut();
    KVCaret* caret = l.doc.GetCaret();
    caret->m_context = l.doc.m_kivOp.get();
    if (c.blockFrom >= 0) {
        // The caret is placed first as a plain caret, then the anchor is set at the same spot, and
        // only the last move, in block mode, stretches the selection from the anchor to caretAt.
        caret->SetPos(l.First(), c.blockFrom, caret_mode::kCaret);
        caret->SetAnchor(l.First(), c.blockFrom);
        caret->SetPos(l.First(), c.caretAt, caret_mode::kBlock);
    } else {
        caret->SetPos(l.First(), c.caretAt, caret_mode::kCaret);
    }
    KVTextRange range;
    ASSERT_TRUE(range.ChangeCase(caret, c.command));
    EXPECT_EQ(TextOf(l.First()), c.expected);
}

// A block start at offset 0, not a flag: caretAt must still be the text's length for the block to
// cover everything.
const int kWhole = 0;
// Word and sentence commands reach beyond the block. In "hello wORLD" the block 8 to 9 holds only
// R, yet the whole word becomes World while hello stays; in the sentence case the block holds a
// single l, yet the h before it is raised and the W after it lowered. The upper case command with
// a plain caret at 2 likewise takes the word around it and no more.
INSTANTIATE_TEST_SUITE_P(
    Commands, CaseChange,
    ::testing::Values(
        CaseCase{"UpperOnTheWordAtTheCaret", u"hello world", case_command::kUpper, -1, 2, u"HELLO world"},
        CaseCase{"LowerOverABlock", u"HELLO WORLD", case_command::kLower, kWhole, 11, u"hello world"},
        CaseCase{"FullWidthLettersKeepTheirWidth", u"\uFF41\uFF42 \uFF23", case_command::kUpper, kWhole, 4,
                 u"\uFF21\uFF22 \uFF23"},
        CaseCase{"GreekAndCyrillic", u"\u03b1\u03b2 \u0434\u0430", case_command::kUpper, kWhole, 5,
                 u"\u0391\u0392 \u0414\u0410"},
        CaseCase{"SwapBothWays", u"aBc \uFF21", case_command::kSwap, kWhole, 5, u"AbC \uFF41"},
        CaseCase{"FirstLetterOfEachWord", u"hello wORLD", case_command::kWords, kWhole, 11, u"Hello World"},
        CaseCase{"WordsWidenToWholeWords", u"hello wORLD", case_command::kWords, 8, 9, u"hello World"},
        CaseCase{"SentenceAfterTwoSpaces", u"  hello World.", case_command::kSentence, 4, 5,
                 u"  Hello world."},
        CaseCase{"HangulHasNoCase", u"한글 abc", case_command::kUpper, kWhole, 6, u"한글 ABC"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaseChangeRuby, RubyTextInsideABlockKeepsItsCase)
{
    Layout l{8000, 20000};
    l.AddParagraph(u"abcd");
    l.LayOut();
    KVTextAtt ruby = l.doc.m_textAtts->GetAttOrDefault(0);
    ruby.rubyFlags = 0x2;
    // The attribute is added to the table and the nodes of b and c are pointed at it directly. The
    // block covers all four letters, so only the ruby flag can keep these two small, which gives
    // AbcD.
    const WORD rubyIndex = static_cast<WORD>(l.doc.m_textAtts->FindOrAdd(ruby));
    (*l.First()->m_pNodes)[1].attIndex = rubyIndex;
    (*l.First()->m_pNodes)[2].attIndex = rubyIndex;
    KVCaret* caret = l.doc.GetCaret();
    caret->m_context = l.doc.m_kivOp.get();
    caret->SetPos(l.First(), 0, caret_mode::kCaret);
    caret->SetAnchor(l.First(), 0);
    caret->SetPos(l.First(), 4, caret_mode::kBlock);
    KVTextRange range;
    ASSERT_TRUE(range.ChangeCase(caret, case_command::kUpper));
    EXPECT_EQ(TextOf(l.First()), u"AbcD");
}

// Both a caret in mode none and a null caret must be refused with false, and the text must stay as
// it was.
TEST(CaseChangeRefusal, NothingWithoutACaret)
{
    Layout l{8000, 20000};
    l.AddParagraph(u"abc");
    l.LayOut();
    KVCaret* caret = l.doc.GetCaret();
    caret->m_mode = caret_mode::kNone;
    KVTextRange range;
    EXPECT_FALSE(range.ChangeCase(caret, case_command::kUpper));
    EXPECT_FALSE(range.ChangeCase(nullptr, case_command::kUpper));
    EXPECT_EQ(TextOf(l.First()), u"abc");
}

// The block runs from offset 1 of the first paragraph to offset 4 of the second. The H before it
// and the D behind it keep their case: Hello becomes HELLO and wORLD becomes WorlD.
TEST(CaseChangeUndo, AConversionAcrossParagraphsIsOneUndoStepAndRedoesToo)
{
    Layout l{8000, 20000};
    l.AddParagraph(u"Hello");
    l.AddParagraph(u"wORLD 한글");
    l.LayOut();
    KVKivOp* op = l.doc.m_kivOp.get();
    KVCaret* caret = l.doc.GetCaret();
    caret->m_context = op;
    KVLine* second = GetNextLineInFlow(l.First());
    caret->SetPos(l.First(), 1, caret_mode::kCaret);
    caret->SetAnchor(l.First(), 1);
    caret->SetPos(second, 4, caret_mode::kBlock);
    // Cleared after the setup, so that the flag seen below can only come from the conversion.
    l.doc.SetModifiedFlag(FALSE);
    KVTextRange range;
    ASSERT_TRUE(range.ChangeCase(caret, case_command::kSwap));
    EXPECT_TRUE(l.doc.IsModified());
    // Looks the lines up from the start of the flow at each call, so no line pointer is kept
    // across the conversion, undo and redo.
    auto texts = [&] { return TextOf(l.First()) + u"|" + TextOf(GetNextLineInFlow(l.First())); };
    EXPECT_EQ(texts(), u"HELLO|WorlD 한글");

    KVUndoManager& undo = *l.doc.GetUndoManager();
    ASSERT_TRUE(undo.Undo(op));
    // A single undo has to empty the undo list, which shows that both paragraphs went into one
    // step.
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_EQ(texts(), u"Hello|wORLD 한글");
    EXPECT_EQ(caret->m_mode, caret_mode::kBlock);
    ASSERT_TRUE(undo.Redo(op));
    EXPECT_EQ(texts(), u"HELLO|WorlD 한글");
}

// The call still returns true, since there was a block to work on; but Hangul, a space and digits
// have no case, so neither an undo step nor the modified flag may appear.
TEST(CaseChangeUndo, AConversionThatChangesNothingRecordsNothing)
{
    Layout l{8000, 20000};
    l.AddParagraph(u"한글 123");
    l.LayOut();
    KVCaret* caret = l.doc.GetCaret();
    caret->m_context = l.doc.m_kivOp.get();
    caret->SetPos(l.First(), 0, caret_mode::kCaret);
    caret->SetAnchor(l.First(), 0);
    caret->SetPos(l.First(), 6, caret_mode::kBlock);
    l.doc.SetModifiedFlag(FALSE);
    KVTextRange range;
    ASSERT_TRUE(range.ChangeCase(caret, case_command::kUpper));
    EXPECT_FALSE(l.doc.GetUndoManager()->CanUndo());
    EXPECT_FALSE(l.doc.IsModified());
}

// Three short paragraphs and a paragraph style, heading, that makes text bold and centres it. The
// masks name the fields a style sets.
struct Styles : ::testing::Test {
    Layout l{8000, 20000};
    KVKivOp* op = nullptr;
    KVCaret* caret = nullptr;
    WORD heading = 0;

    void SetUp() override
    {
        l.AddParagraph(u"first");
        l.AddParagraph(u"second");
        l.AddParagraph(u"third");
        l.LayOut();
        op = l.doc.m_kivOp.get();
        caret = l.doc.GetCaret();
        caret->m_context = op;
        KVStyleAtt style;
        style.m_name = u"굵은 제목";
        style.m_textAtt.shape = text_shape::kBold;
        style.m_textMask = text_mask::kBold;
        // The low four bits hold the alignment, which Alignment reads back; the high four are kept
        // as they were.
        style.m_para.att.options = static_cast<BYTE>((style.m_para.att.options & 0xF0) | 2);  // centred
        style.m_para.mask = para_mask::kAlignment;
        heading = l.doc.m_styles->AddStyle(style);
        // AddStyle gives the new style's number, and 0 means that it was not added.
        ASSERT_NE(heading, 0);
    }
    // Counts lines from 0, not paragraphs; the two agree here as long as each paragraph stays on
    // one line. Past the last line the result is null.
    KVLine* Line(int n) const
    {
        KVLine* line = l.First();
        while (line && n-- > 0)
            line = GetNextLineInFlow(line);
        return line;
    }
    // A node holds only an index, so the attribute itself is looked up in the document's table.
    const KVTextAtt& AttAt(KVLine* line, int offset) const
    {
        return l.doc.m_textAtts->GetAttOrDefault(line->GetNode(offset)->attIndex);
    }
    int Alignment(KVLine* line) const { return l.doc.m_paraAtts->GetAt(line->m_paraAtt).options & 0x0F; }
    void Block(KVLine* a, int ao, KVLine* b, int bo)
    {
        caret->SetPos(a, ao, caret_mode::kCaret);
        caret->SetAnchor(a, ao);
        caret->SetPos(b, bo, caret_mode::kBlock);
    }
    // ApplyStyleByNumber takes a position in the style table in spite of its name, while lines and
    // characters store the style's number, so tests convert with this before they apply a style.
    int IndexOf(WORD number) const { return l.doc.m_styles->IndexOfNumber(number); }
};

// The block starts and ends inside its paragraphs, yet the character at offset 0 of the first,
// which lies before the block, turns bold too: a paragraph style takes whole paragraphs. The third
// paragraph, which the block does not touch, must keep its look.
TEST_F(Styles, AParagraphStyleReachesTheBlocksParagraphsOnlyAndUndoesAsOneStep)
{
    Block(Line(0), 2, Line(1), 3);
    ASSERT_EQ(op->ApplyStyleByNumber(IndexOf(heading)), 1);
    for (int n : {0, 1}) {
        EXPECT_EQ(Line(n)->m_styleNumber, heading) << n;
        EXPECT_EQ(Alignment(Line(n)), 2) << n;
        EXPECT_TRUE(AttAt(Line(n), 0).shape & text_shape::kBold) << n;
    }
    EXPECT_NE(Line(2)->m_styleNumber, heading);
    EXPECT_EQ(Alignment(Line(2)), 0);
    EXPECT_FALSE(AttAt(Line(2), 0).shape & text_shape::kBold);
    // The block is given back.
    EXPECT_EQ(caret->m_mode, caret_mode::kBlock);

    KVUndoManager& undo = *l.doc.GetUndoManager();
    ASSERT_TRUE(undo.Undo(op));
    EXPECT_FALSE(undo.CanUndo());
    for (int n : {0, 1}) {
        // Style number 1 is what these paragraphs had before the change.
        EXPECT_EQ(Line(n)->m_styleNumber, 1) << n;
        EXPECT_EQ(Alignment(Line(n)), 0) << n;
        EXPECT_FALSE(AttAt(Line(n), 0).shape & text_shape::kBold) << n;
    }
    ASSERT_TRUE(undo.Redo(op));
    EXPECT_EQ(Line(1)->m_styleNumber, heading);
    EXPECT_EQ(Alignment(Line(1)), 2);
}

// The block from 1 to 4 covers characters 1, 2 and 3 of "second". Each of them gets the style's
// number in word24 as well as the italic bit, and characters outside keep 0 there.
TEST_F(Styles, ACharacterStyleMarksOnlyTheBlocksCharacters)
{
    KVStyleAtt marker;
    marker.m_name = u"강조";
    marker.m_keptByte1 = 1;  // a character style
    marker.m_textAtt.shape = text_shape::kItalic;
    marker.m_textMask = text_mask::kItalic;
    const WORD emphasis = l.doc.m_styles->AddStyle(marker);
    ASSERT_NE(emphasis, 0);
    Block(Line(1), 1, Line(1), 4);
    ASSERT_EQ(op->ApplyStyleByNumber(IndexOf(emphasis)), 1);
    for (int i = 0; i < 6; ++i) {
        const bool inside = i >= 1 && i < 4;
        EXPECT_EQ(AttAt(Line(1), i).word24, inside ? emphasis : 0) << i;
        EXPECT_EQ((AttAt(Line(1), i).shape & text_shape::kItalic) != 0, inside) << i;
    }
    // The paragraph keeps its own style.
    EXPECT_EQ(Line(1)->m_styleNumber, 1);
    ASSERT_TRUE(l.doc.GetUndoManager()->Undo(op));
    EXPECT_EQ(AttAt(Line(1), 2).word24, 0);
    EXPECT_FALSE(AttAt(Line(1), 2).shape & text_shape::kItalic);
}

TEST_F(Styles, APositionOutsideTheTableAppliesNothing)
{
    caret->SetPos(Line(0), 1, caret_mode::kCaret);
    // Count() is the first position past the table's end, so the list tries just below the range,
    // just above it and far above it.
    for (int index : {-1, l.doc.m_styles->Count(), 1000})
        EXPECT_EQ(op->ApplyStyleByNumber(index), 0) << index;
    EXPECT_EQ(Line(0)->m_styleNumber, 1);
    EXPECT_FALSE(l.doc.GetUndoManager()->CanUndo());
}

TEST_F(Styles, NothingSelectedAndNoCaretIsAnUnexpectedError)
{
    caret->m_mode = caret_mode::kNone;
    EXPECT_EQ(op->ApplyStyleByNumber(IndexOf(heading)), 0);
    // The refusal is also shown to the user: the fixture has collected a message box.
    ASSERT_FALSE(l.boxes.boxes.empty());
}

TEST_F(Styles, EnterAtTheEndOfAParagraphSwitchesToTheFollowingStyle)
{
    KVStyleAtt title;
    title.m_name = u"제목 다음";
    title.m_next = heading;
    const WORD leading = l.doc.m_styles->AddStyle(title);
    ASSERT_NE(leading, 0);
    // The number is written straight into the lines, so the paragraphs name the style without its
    // look being applied to them.
    for (KVLine* line = Line(0); line; line = GetNextLineInFlow(line))
        line->m_styleNumber = leading;
    caret->SetPos(Line(0), 5, caret_mode::kCaret);
    // The flag is global, so it is put back to 0 right after the insertion; otherwise later input
    // in the same run would still count as typed.
    g_keyInputRunning = 1;  // Enter from the keyboard
    caret->InsertTextRun(10, 1, TRUE);
    g_keyInputRunning = 0;
    KVLine* added = Line(1);
    ASSERT_TRUE(added);
    // The new paragraph takes the style named by m_next together with its centring, while the one
    // that Enter was pressed in keeps alignment 0.
    EXPECT_EQ(added->m_styleNumber, heading);
    EXPECT_EQ(Alignment(added), 2);
    EXPECT_EQ(Alignment(Line(0)), 0);
}
}  // namespace
