// Emphasis marks and outline numbers on a laid-out document: the numbers of paragraphs at their
// levels, renumbering after a change, restarts, levels changed by command and by Tab, the
// circled-number face rule and undo.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "app/CKivView.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVBullet.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "editing/OutlineNumbering.h"
#include "platform/ui/Controls.h"
#include "tests/app/FontTableTestSupport.h"
#include "tests/layout/LayoutFixture.h"
#include "docmodel/KVUndoManager.h"

namespace {
using layout_test::Layout;

constexpr int kDecimalOutline = 6;  // preset 11 in the settings' table: 1. 1.1. 1.1.1. ...
constexpr int kCircledOutline = 17; // preset 22: level 1 in circled numbers

struct OutlineNumbering : ::testing::Test {
    Layout l{8000, 40000};
    KVCaret* caret = nullptr;
    KVKivOp* op = nullptr;
    std::vector<KVLine*> paras;
    std::vector<std::u16string> texts{u"alpha", u"beta", u"gamma", u"delta", u"omega"};

    void SetUp() override
    {
        for (const std::u16string& text : texts)
            paras.push_back(l.AddParagraph(text));
        l.LayOut();
        op = l.doc.m_kivOp.get();
        caret = l.doc.GetCaret();
        caret->m_context = op;
        GetAppEnv()->bulletOption = 1;
        GetAppEnv()->defaultBullets->m_outlineIndex = kDecimalOutline;
    }
    KVLine* Para(int n) const
    {
        KVLine* p = l.First();
        for (int i = 0; i < n && p; ++i)
            p = GetNextLineInFlow(GetParagraphLastLine(p));
        return p;
    }
    void At(int n) { caret->SetPos(Para(n), 0, caret_mode::kCaret); }
    // The generated characters without the separator.
    std::u16string Mark(int n) const
    {
        KVLine* p = Para(n);
        std::u16string text;
        const int start = GetLineTextStart(p);
        const int count = CountMarkText(p);
        for (int i = 0; i + 1 < count; ++i)
            text.push_back(static_cast<char16_t>(p->GetNode(start + i)->Code()));
        return text;
    }
    void Number(int n, int start = 0)
    {
        At(n);
        op->InsertOutlineNumber(start);
    }
    // Each line's text, paragraph attribute, bullet and counter.
    std::vector<std::tuple<std::u16string, WORD, WORD, WORD>> Looks()
    {
        std::vector<std::tuple<std::u16string, WORD, WORD, WORD>> v;
        const std::vector<std::u16string> texts = l.Texts();
        size_t i = 0;
        for (KVLine* p = l.First(); p; p = GetNextLineInFlow(p))
            v.emplace_back(texts[i++], p->m_paraAtt, p->m_bulletIndex, p->m_numbering);
        return v;
    }
    std::vector<std::u16string> Marks() const
    {
        std::vector<std::u16string> marks;
        for (int i = 0; i < 5; ++i)
            marks.push_back(Mark(i));
        return marks;
    }
};

using MarkList = std::vector<std::u16string>;

TEST_F(OutlineNumbering, NumberingAParagraphBetweenRenumbersTheOnesAfterIt)
{
    Number(0);
    Number(2);
    Number(3);
    EXPECT_EQ(Marks(), (MarkList{u"1.", u"", u"2.", u"3.", u""}));
    Number(1);
    EXPECT_EQ(Marks(), (MarkList{u"1.", u"2.", u"3.", u"4.", u""}));
    EXPECT_TRUE(op->HasOutlineNumberAtCaret());
    EXPECT_FALSE(op->HasSymbolBulletAtCaret());
    // The caret stands behind the mark and its separator.
    EXPECT_EQ(caret->m_offset, 3);
}

TEST_F(OutlineNumbering, DeletingANumberClosesTheGap)
{
    for (int i = 0; i < 4; ++i)
        Number(i);
    At(1);
    op->DeleteOutlineNumber();
    EXPECT_EQ(Marks(), (MarkList{u"1.", u"", u"2.", u"3.", u""}));
    EXPECT_EQ(Para(1)->m_bulletIndex, 0);
    EXPECT_FALSE(op->HasOutlineNumberAtCaret());
}

TEST_F(OutlineNumbering, LevelsCountUnderTheirParent)
{
    for (int i = 0; i < 5; ++i)
        Number(i);
    At(1);
    op->DemoteOutlineLevel(FALSE);
    At(2);
    op->DemoteOutlineLevel(FALSE);
    At(4);
    op->DemoteOutlineLevel(FALSE);
    // A level-1 paragraph after a level-0 one starts at 1, the next continues, a level-0
    // paragraph in between starts the count again.
    EXPECT_EQ(Marks(), (MarkList{u"1.", u"1.1.", u"1.2.", u"2.", u"2.1."}));
    EXPECT_EQ(GetLineLevel(Para(1)), 1);
    At(2);
    op->PromoteOutlineLevel(FALSE);
    EXPECT_EQ(Marks(), (MarkList{u"1.", u"1.1.", u"2.", u"3.", u"3.1."}));
}

TEST_F(OutlineNumbering, AStartNumberRestartsAndStopsEarlierRenumbering)
{
    for (int i = 0; i < 4; ++i)
        Number(i);
    Number(2, 10);
    EXPECT_EQ(Marks(), (MarkList{u"1.", u"2.", u"10.", u"11.", u""}));
    EXPECT_TRUE(Para(2)->m_flags[3] & outline_line::kRestart);
    At(1);
    op->DeleteOutlineNumber();
    EXPECT_EQ(Marks(), (MarkList{u"1.", u"", u"10.", u"11.", u""}));
}

TEST_F(OutlineNumbering, ALevelZeroCounterIsReadFromADeeperNumberBeforeIt)
{
    Number(0);
    At(0);
    op->DemoteOutlineLevel(FALSE);
    ASSERT_EQ(Mark(0), u"1.1.");
    // The first paragraph's number text reads 3.1 as if written by hand.
    KVCharNode node = *Para(0)->GetNode(0);
    node.value = u'3';
    (*Para(0)->m_pNodes)[0] = node;
    Number(1);
    EXPECT_EQ(Mark(1), u"3.");
}

TEST_F(OutlineNumbering, CircledNumbersWithoutTheirFaceShowTheMessageAndWriteNoMark)
{
    KVLine* p = Para(0);
    p->m_flags[2] = static_cast<BYTE>((p->m_flags[2] & 0x0F) | 0x10);  // level 1
    At(0);
    const size_t before = l.boxes.boxes.size();
    op->ApplyOutlineNumbering(GetAppEnv()->defaultBullets->GetAt(kCircledOutline), 0);
    ASSERT_EQ(l.boxes.boxes.size(), before + 1);
    EXPECT_EQ(l.boxes.boxes.back().text, CString(u"16이상의 원문자를 표시하기 위해서는 Q_CIRNUM 서체가 설치되어 있어야 합니다."));
    EXPECT_EQ(CountMarkText(p), 0);
}

// A numbered paragraph whose new number cannot be written keeps the number it had: the message
// is shown and the mark stays. Before, the old mark was taken away first and the paragraph was
// left without a number.
TEST_F(OutlineNumbering, ANumberThatCannotBeWrittenLeavesTheParagraphsMarkAsItWas)
{
    Number(0);
    ASSERT_EQ(Mark(0), u"1.");
    KVLine* p = Para(0);
    p->m_flags[2] = static_cast<BYTE>((p->m_flags[2] & 0x0F) | 0x10);  // level 1
    At(0);
    const size_t before = l.boxes.boxes.size();
    op->ApplyOutlineNumbering(GetAppEnv()->defaultBullets->GetAt(kCircledOutline), 0);
    ASSERT_EQ(l.boxes.boxes.size(), before + 1);
    EXPECT_EQ(Mark(0), u"1.");
}

TEST_F(OutlineNumbering, ALevelWithASymbolFaceWritesItsPrefixAndSuffixWithoutTheLatinFace)
{
    font_test::ScriptedFontTables faces({font_test::Latin(u"Arial"), {u"Symbols", SYMBOL_CHARSET, TRUETYPE_FONTTYPE}});
    KVBullet bullet;
    bullet.CopyFrom(*GetAppEnv()->defaultBullets->GetAt(kDecimalOutline));
    KVBulletLevel* level = bullet.GetLevel(0);
    ASSERT_NE(level, nullptr);
    level->m_prefix = u"(";
    level->m_suffix = u")";
    level->m_face2 = u"Symbols";
    level->m_mask |= text_mask::kFaceLatin;
    At(0);
    ASSERT_EQ(op->ApplyOutlineNumbering(&bullet, 0), 1);
    EXPECT_EQ(Mark(0), u"(1)");
    KVLine* p = Para(0);
    const int start = GetLineTextStart(p);
    auto faceLatin = [&](int i) { return l.doc.m_textAtts->GetAttOrDefault(p->GetNode(start + i)->attIndex).faceLatin; };
    EXPECT_EQ(faceLatin(0), 0) << "prefix";
    EXPECT_EQ(faceLatin(2), 0) << "suffix";
    EXPECT_NE(faceLatin(1), 0) << "the number keeps the symbol face";
}

TEST_F(OutlineNumbering, TabAtANumberedParagraphStartFollowsTheLevelMode)
{
    Number(0);
    Number(1);
    At(1);
    caret->ChangeNumberLevelByKey(TRUE);
    EXPECT_EQ(GetLineLevel(Para(1)), 1);
    EXPECT_EQ(Mark(1), u"1.1.");

    GetAppEnv()->bulletOption = 2;
    At(0);
    const SHORT left = l.doc.m_paraAtts->GetAttOrDefault(Para(0)->m_paraAtt).leftIndent;
    caret->ChangeNumberLevelByKey(TRUE);
    const KVParaAtt& att = l.doc.m_paraAtts->GetAttOrDefault(Para(0)->m_paraAtt);
    EXPECT_EQ(att.leftIndent, left + att.tabInterval);
    EXPECT_EQ(Mark(0), u"1.");

    GetAppEnv()->bulletOption = 0;
    At(1);
    EXPECT_EQ(caret->ChangeNumberLevelByKey(TRUE), 0);
    EXPECT_EQ(GetLineLevel(Para(1)), 1);
}

TEST_F(OutlineNumbering, LevelLimits)
{
    KVLine* p = Para(0);
    p->m_flags[2] = static_cast<BYTE>((p->m_flags[2] & 0x0F) | 0x80);  // level 8
    Number(0);
    const std::u16string mark = Mark(0);
    const WORD att = Para(0)->m_paraAtt;
    At(0);
    EXPECT_EQ(op->DemoteOutlineLevel(FALSE), 0);
    EXPECT_EQ(GetLineLevel(Para(0)), 8);
    EXPECT_EQ(Mark(0), mark);
    EXPECT_EQ(Para(0)->m_paraAtt, att);

    // A plain level-0 paragraph without indent has nowhere to go.
    At(3);
    const int beeps = GetMessageBeepCount();
    EXPECT_EQ(op->PromoteOutlineLevel(FALSE), 0);
    EXPECT_EQ(GetMessageBeepCount(), beeps + 1);
}

TEST_F(OutlineNumbering, UndoAndRedoOfANumber)
{
    Number(0);
    Number(1);
    Number(2);
    KVUndoManager* undo = l.doc.GetUndoManager();
    Number(1, 5);
    EXPECT_EQ(Marks(), (MarkList{u"1.", u"5.", u"6.", u"", u""}));
    ASSERT_TRUE(undo->Undo(op));
    EXPECT_EQ(Marks(), (MarkList{u"1.", u"2.", u"3.", u"", u""}));
    EXPECT_FALSE(Para(1)->m_flags[3] & outline_line::kRestart);
    ASSERT_TRUE(undo->Redo(op));
    EXPECT_EQ(Marks(), (MarkList{u"1.", u"5.", u"6.", u"", u""}));
    ASSERT_TRUE(undo->Undo(op));
    ASSERT_TRUE(undo->Undo(op));
    EXPECT_EQ(Marks(), (MarkList{u"1.", u"2.", u"", u"", u""}));
}

TEST_F(OutlineNumbering, SymbolBulletsToggleAndKeepOutlineNumbersApart)
{
    At(0);
    op->InsertBullet(1);
    EXPECT_EQ(Mark(0), u"-");
    EXPECT_TRUE(op->HasSymbolBulletAtCaret());
    EXPECT_TRUE(op->HasSymbolBulletOfKind(1));
    EXPECT_FALSE(op->HasSymbolBulletOfKind(2));
    EXPECT_FALSE(op->HasOutlineNumberAtCaret());
    EXPECT_EQ(GetAppEnv()->lastSymbolBullet, 0);
    // Outline numbers do not count a bulleted paragraph.
    Number(1);
    EXPECT_EQ(Mark(1), u"1.");
    At(0);
    op->DeleteBullet();
    EXPECT_EQ(Mark(0), u"");
    EXPECT_EQ(Para(0)->m_bulletIndex, 0);
    EXPECT_EQ(Mark(1), u"1.");
    // Deleting outline numbers leaves bullets alone.
    At(0);
    op->InsertBullet(0);
    op->DeleteOutlineNumber();
    EXPECT_EQ(Mark(0), u"-");
}

TEST_F(OutlineNumbering, ABlockNumbersEachParagraphAndOnlyTheFirstTakesTheStart)
{
    caret->SetPos(Para(1), 0, caret_mode::kCaret);
    caret->SetAnchor(Para(1), 0);
    caret->SetPos(Para(3), 2, caret_mode::kBlock);
    op->InsertOutlineNumber(4);
    EXPECT_EQ(Marks(), (MarkList{u"", u"4.", u"5.", u"6.", u""}));
}

TEST_F(OutlineNumbering, EnterInANumberedParagraphNumbersTheNewOneAndTheRest)
{
    Number(0);
    Number(1);
    KVLine* p = Para(0);
    caret->SetPos(p, p->GetNodeCount() - 1, caret_mode::kCaret, TRUE);
    g_keyInputRunning = 1;
    caret->InsertTextRun(13, 1, TRUE);
    g_keyInputRunning = 0;
    EXPECT_EQ(Marks(), (MarkList{u"1.", u"2.", u"3.", u"", u""}));
    // Deleting into the new number takes it away and the rest close up.
    At(1);
    caret->SetPos(Para(1), 1, caret_mode::kCaret);
    caret->DeleteChar(TRUE, TRUE);
    EXPECT_EQ(Marks(), (MarkList{u"1.", u"", u"2.", u"", u""}));
}

// The paragraph an Enter makes in a numbered list takes the separator of the number before it,
// and its text starts where theirs does: the numbers were followed by a space and the text lined
// up after it, the new one by a tab that put its text further right.
TEST_F(OutlineNumbering, EnterInANumberedListLinesTheNewTextUpWithTheTextBeforeIt)
{
    struct Case {
        const char* name;
        int paragraph;  // where Enter splits: at the end of the last numbered one, or in the first
        bool atEnd;
    };
    for (const Case& c : {Case{"after the last", 2, true}, Case{"inside the first", 0, false}}) {
        SCOPED_TRACE(c.name);
        caret->SetAnchor(Para(0), 0);
        caret->SetPos(Para(2), 2, caret_mode::kBlock);
        op->InsertOutlineNumber(0);
        ASSERT_EQ(Marks(), (MarkList{u"1.", u"2.", u"3.", u"", u""}));
        KVLine* p = Para(c.paragraph);
        caret->SetPos(p, c.atEnd ? p->GetNodeCount() - 1 : GetLineTextStart(p) + CountMarkText(p) + 2,
                      caret_mode::kCaret, TRUE);
        g_keyInputRunning = 1;
        caret->InsertTextRun(13, 1, TRUE);
        g_keyInputRunning = 0;
        ASSERT_EQ(Marks(), (MarkList{u"1.", u"2.", u"3.", u"4.", u""}));
        auto separator = [&](int n) {
            KVLine* q = Para(n);
            return q->GetNode(GetLineTextStart(q) + CountMarkText(q) - 1)->Code();
        };
        auto textX = [&](int n) {
            KVLine* q = Para(n);
            return l.doc.GetCharX(q, GetLineTextStart(q) + CountMarkText(q));
        };
        for (int n = 1; n < 4; ++n) {
            EXPECT_EQ(separator(n), separator(0)) << "paragraph " << n;
            EXPECT_EQ(textX(n), textX(0)) << "paragraph " << n;
        }
        KVUndoManager* undo = l.doc.GetUndoManager();
        while (undo->CanUndo())
            ASSERT_TRUE(undo->Undo(op));
        ASSERT_EQ(Marks(), (MarkList{u"", u"", u"", u"", u""}));
    }
}

// The split and the mark the new paragraph takes are one edit: one Undo takes both back and one
// Redo does both again, for an outline number as for a symbol bullet.
TEST_F(OutlineNumbering, EnterInAMarkedParagraphIsOneUndoStep)
{
    struct Case {
        const char* name;
        bool symbol;
        MarkList marked, split;
    };
    for (const Case& c : {Case{"outline number", false, {u"1.", u"", u"", u"", u""}, {u"1.", u"2.", u"", u"", u""}},
                          Case{"symbol bullet", true, {u"-", u"", u"", u"", u""}, {u"-", u"-", u"", u"", u""}}}) {
        SCOPED_TRACE(c.name);
        At(0);
        if (c.symbol)
            op->InsertBullet(1);
        else
            op->InsertOutlineNumber(0);
        ASSERT_EQ(Marks(), c.marked);
        KVLine* p = Para(0);
        caret->SetPos(p, p->GetNodeCount() - 1, caret_mode::kCaret, TRUE);
        g_keyInputRunning = 1;
        caret->InsertTextRun(13, 1, TRUE);
        g_keyInputRunning = 0;
        ASSERT_EQ(Marks(), c.split);
        ASSERT_NE(Para(5), nullptr) << "Enter made a sixth paragraph";

        KVUndoManager* undo = l.doc.GetUndoManager();
        ASSERT_TRUE(undo->Undo(op));
        EXPECT_EQ(Marks(), c.marked);
        EXPECT_EQ(Para(5), nullptr) << "one Undo joins the paragraphs again";
        ASSERT_TRUE(undo->Redo(op));
        EXPECT_EQ(Marks(), c.split);
        EXPECT_NE(Para(5), nullptr) << "one Redo splits them again";
        EXPECT_FALSE(undo->CanRedo());

        // Back to the unmarked five paragraphs for the next case.
        while (undo->CanUndo())
            ASSERT_TRUE(undo->Undo(op));
        ASSERT_EQ(Marks(), MarkList(5));
        undo->Clear();
    }
}

// The outline counter lies on the first line of a paragraph, but the layout makes a paragraph's
// later lines from the line before them; each step that sets the counter sets it on every line,
// or a later relayout of the paragraph would give its lines another counter than the file kept.
struct WrappedOutlineNumbering : OutlineNumbering {
    WrappedOutlineNumbering() { texts[1] = std::u16string(200, u'b'); }
    std::vector<int> CountersOfParagraph(int n) const
    {
        std::vector<int> counters;
        for (KVLine* line = Para(n); line; line = GetNextLineInFlow(line)) {
            counters.push_back(line->m_numbering);
            if (line->IsParagraphEnd())
                break;
        }
        return counters;
    }
    void ExpectOneCounter(int n, int counter, const char* step) const
    {
        const std::vector<int> counters = CountersOfParagraph(n);
        EXPECT_EQ(counters, std::vector<int>(counters.size(), counter)) << step;
    }
};

TEST_F(WrappedOutlineNumbering, EveryLineOfTheParagraphCarriesItsCounter)
{
    ASSERT_GT(CountersOfParagraph(1).size(), 1u) << "the paragraph wraps";
    KVUndoManager* undo = l.doc.GetUndoManager();
    Number(1);
    ExpectOneCounter(1, 1, "numbered");
    Number(0);
    ExpectOneCounter(1, 2, "renumbered after a number before it");
    ASSERT_TRUE(undo->Undo(op));
    ExpectOneCounter(1, 1, "the number before it undone");
    ASSERT_TRUE(undo->Undo(op));
    ExpectOneCounter(1, 0, "its own number undone");
    ASSERT_TRUE(undo->Redo(op));
    ExpectOneCounter(1, 1, "redone");
    At(1);
    op->DeleteOutlineNumber();
    ExpectOneCounter(1, 0, "number deleted");
}

TEST_F(OutlineNumbering, MarkTextQueries)
{
    Number(0);
    KVLine* p = Para(0);
    EXPECT_EQ(CountMarkText(p), 3);
    EXPECT_TRUE(RangeHasMarkText(p, 0, p, 1));
    EXPECT_FALSE(RangeHasMarkText(p, 3, Para(1), 2));
    // A stored level byte of 144 or more reads as level 0.
    p->m_flags[2] = 0x95;
    EXPECT_EQ(GetLineLevel(p), 0);
}
// A paragraph's mark text stands at its text start: a character typed before it or inside it
// goes behind it. Before, it went before the mark, which then no longer counted as the
// paragraph's: the renumbering after it gave the next paragraph the number 1.
TEST_F(OutlineNumbering, WhatIsTypedBeforeOrInsideAMarkGoesBehindIt)
{
    struct Typed {
        const char* name;
        int offset;
        UINT ch;
    };
    const Typed cases[] = {{"a letter before the mark", 0, u'x'},
                           {"a letter inside the mark", 1, u'x'},
                           {"a letter before the separator", 2, u'x'},
                           {"a syllable before the mark", 0, 0xAC00},
                           {"a tab before the mark", 0, 9},
                           {"a line break before the mark", 0, 11}};
    Number(0);
    Number(1);
    KVUndoManager* undo = l.doc.GetUndoManager();
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.name);
        KVLine* p = Para(0);
        caret->SetPos(p, c.offset, caret_mode::kCaret);
        ASSERT_EQ(caret->InsertChar(c.ch, node_kind::kText, 0, TRUE, 4), 1);
        p = Para(0);
        EXPECT_EQ(Mark(0), u"1.");
        ASSERT_GT(p->GetNodeCount(), 3);
        EXPECT_EQ(p->GetNode(3)->Code(), c.ch);
        if (c.ch != 11) {
            EXPECT_EQ(caret->m_line, p);
            EXPECT_EQ(caret->m_offset, 4);
        }
        op->RenumberOutlineFrom(p);
        EXPECT_EQ(Marks(), (MarkList{u"1.", u"2.", u"", u"", u""}));
        ASSERT_TRUE(undo->Undo(op));
        l.LayOut();
        EXPECT_EQ(l.Texts().front(), u"1. alpha|");
    }
}

TEST_F(OutlineNumbering, ABracketPairTypedBeforeAMarkGoesBehindIt)
{
    Number(0);
    caret->SetPos(Para(0), 0, caret_mode::kCaret);
    ASSERT_EQ(caret->InsertBracketPair(0x2018, 0x2019), 1);
    EXPECT_EQ(Mark(0), u"1.");
    l.LayOut();
    EXPECT_EQ(l.Texts().front(), u"1. \u2018\u2019alpha|");
    EXPECT_EQ(caret->m_offset, 4);
}

// A file written before that held text typed before the mark: Delete on those generated
// characters takes them one by one, as any others, and leaves the paragraph its numbering;
// the undo gives the character back and the next paragraph keeps its number.
TEST_F(OutlineNumbering, DeletingGeneratedCharactersThatDoNotStartTheParagraphLeavesItsNumbering)
{
    Number(0);
    Number(1);
    KVLine* p = Para(0);
    ASSERT_TRUE(l.doc.InsertNode(p, 0, KVCharNode{node_kind::kText, 0, 0, u'q'}, 0));
    l.LayOut();
    const WORD bullet = p->m_bulletIndex;
    const WORD paraAtt = p->m_paraAtt;
    caret->SetPos(p, 1, caret_mode::kCaret);
    ASSERT_EQ(caret->DeleteChar(TRUE, TRUE), 1);
    l.LayOut();
    EXPECT_EQ(l.Texts().front(), u"q. alpha|");
    EXPECT_EQ(Para(0)->m_bulletIndex, bullet);
    EXPECT_EQ(Para(0)->m_paraAtt, paraAtt);
    ASSERT_TRUE(l.doc.GetUndoManager()->Undo(op));
    l.LayOut();
    EXPECT_EQ(l.Texts().front(), u"q1. alpha|");
    EXPECT_EQ(Para(0)->m_bulletIndex, bullet);
    EXPECT_EQ(Mark(1), u"2.");
}

// Deleting a block that holds a paragraph's mark numbers the paragraphs after it again; the undo
// gives each its own mark, attribute and counter back with the block. Before, it put back the
// block only: the next paragraphs kept the numbers and attributes the renumbering gave them.
TEST_F(OutlineNumbering, ABlockWithAMarkDeletedAndUndoneGivesTheNextParagraphsTheirNumbersBack)
{
    Number(0);
    Number(1);
    Number(2);
    Number(4, 7);
    l.LayOut();
    const auto before = Looks();
    KVLine* p = Para(0);
    caret->SetAnchor(p, 0);
    caret->SetPos(p, 3, caret_mode::kBlock);
    ASSERT_EQ(caret->DeleteChar(TRUE, TRUE), 1);
    l.LayOut();
    EXPECT_EQ(Marks(), (MarkList{u"", u"1.", u"2.", u"", u"7."}));
    KVUndoManager* undo = l.doc.GetUndoManager();
    ASSERT_EQ(undo->Undo(op), 1);
    l.LayOut();
    EXPECT_EQ(Looks(), before);
    ASSERT_EQ(undo->Redo(op), 1);
    l.LayOut();
    EXPECT_EQ(Marks(), (MarkList{u"", u"1.", u"2.", u"", u"7."}));
    ASSERT_EQ(undo->Undo(op), 1);
    l.LayOut();
    EXPECT_EQ(Looks(), before);
}

// Typing over a block that holds a paragraph's mark numbers the paragraphs after it again, as
// deleting the block does: before, the next paragraphs kept the numbers they had with the mark
// (1, none, 3) until a later edit closed the gap. Undoing the typing and the block gives every
// paragraph its mark, attribute and counter back, and redoing both numbers them as typed.
TEST_F(OutlineNumbering, ABlockWithAMarkTypedOverRenumbersTheNextParagraphs)
{
    Number(0);
    Number(1);
    Number(2);
    Number(4, 7);
    l.LayOut();
    const auto before = Looks();
    ASSERT_EQ(Marks(), (MarkList{u"1.", u"2.", u"3.", u"", u"7."}));
    struct Case {
        const char* what;
        int paragraph;   // the paragraph whose start the block begins at
        int end;         // where the block ends in it
        MarkList typed;  // the marks after the typing
    };
    // Each case ends undone, back at the numbering it started from.
    for (const Case& c : {Case{"the first paragraph's mark", 0, 3, {u"", u"1.", u"2.", u"", u"7."}},
                          Case{"the first paragraph's mark and some text", 0, 5, {u"", u"1.", u"2.", u"", u"7."}},
                          Case{"the second paragraph's mark and some text", 1, 5, {u"1.", u"", u"2.", u"", u"7."}}}) {
        SCOPED_TRACE(c.what);
        KVLine* p = Para(c.paragraph);
        caret->SetAnchor(p, 0);
        caret->SetPos(p, c.end, caret_mode::kBlock);
        ASSERT_EQ(caret->InsertChar('x', node_kind::kText, 0, TRUE, 4), 1);
        l.LayOut();
        EXPECT_EQ(Marks(), c.typed) << "typed";
        KVUndoManager* undo = l.doc.GetUndoManager();
        ASSERT_EQ(undo->Undo(op), 1);
        ASSERT_EQ(undo->Undo(op), 1);
        l.LayOut();
        EXPECT_EQ(Looks(), before) << "undone";
        ASSERT_EQ(undo->Redo(op), 1);
        ASSERT_EQ(undo->Redo(op), 1);
        l.LayOut();
        EXPECT_EQ(Marks(), c.typed) << "redone";
        ASSERT_EQ(undo->Undo(op), 1);
        ASSERT_EQ(undo->Undo(op), 1);
        l.LayOut();
        ASSERT_EQ(Looks(), before) << "undone again";
    }
}

// A block that takes whole numbered paragraphs leaves their start with the mark of the paragraph
// after them: deleted or typed over, that paragraph and the ones after it count on from the
// paragraph before the block. Before, they kept the numbers they had (1, 4, 5).
TEST_F(OutlineNumbering, ABlockTakingWholeParagraphsNumbersTheParagraphItEndsIn)
{
    Number(0);
    Number(1);
    Number(2);
    Number(3);
    l.LayOut();
    ASSERT_EQ(Marks(), (MarkList{u"1.", u"2.", u"3.", u"4.", u""}));
    const MarkList before = Marks();
    struct Case {
        const char* what;
        bool typed;  // else Delete
    };
    // Each case ends undone, back at the numbering it started from.
    for (const Case& c : {Case{"deleted", false}, Case{"typed over", true}}) {
        SCOPED_TRACE(c.what);
        caret->SetAnchor(Para(1), 0);
        caret->SetPos(Para(3), 0, caret_mode::kBlock);
        if (c.typed)
            ASSERT_EQ(caret->InsertChar('x', node_kind::kText, 0, TRUE, 4), 1);
        else
            ASSERT_EQ(caret->DeleteChar(TRUE, TRUE), 1);
        l.LayOut();
        const std::vector<std::u16string> marks = {Mark(0), Mark(1), Mark(2)};
        EXPECT_EQ(marks, (MarkList{u"1.", u"2.", u""}));
        KVUndoManager* undo = l.doc.GetUndoManager();
        while (undo->CanUndo() && Marks() != before)
            ASSERT_EQ(undo->Undo(op), 1);
        l.LayOut();
        ASSERT_EQ(Marks(), before) << "undone";
    }
}

// A mark command undone gives every paragraph back as it was, the numbered paragraphs after it
// too: their attribute of their own (as a file holds it) stays theirs, not the one a renumbering
// writes from the numbering's levels. Before, the undo numbered on from the paragraphs it put
// back and wrote the list after them anew, or left them the renumbering's attribute.
struct MarkCommand {
    const char* name;
    bool secondNumbered;  // the second paragraph heads the list before the command
    void (*run)(OutlineNumbering&);
};

void PrintTo(const MarkCommand& c, std::ostream* out) { *out << c.name; }

struct UndoneMarkCommand : OutlineNumbering, ::testing::WithParamInterface<MarkCommand> {};

TEST_P(UndoneMarkCommand, GivesTheNumberedParagraphsAfterItTheirOwnAttribute)
{
    At(0);
    op->InsertBullet(1);
    if (GetParam().secondNumbered)
        Number(1);
    Number(2);
    Number(3);
    // The list's paragraphs are indented further than their numbering's levels put them.
    for (int n : {2, 3}) {
        KVLine* p = Para(n);
        KVParaAtt own = l.doc.m_paraAtts->GetAttOrDefault(p->m_paraAtt);
        own.leftIndent = static_cast<SHORT>(own.leftIndent + 700);
        p->m_paraAtt = l.Para(own);
    }
    l.LayOut();
    const auto before = Looks();
    GetParam().run(*this);
    l.LayOut();
    const auto after = Looks();
    ASSERT_NE(after, before);
    KVUndoManager* undo = l.doc.GetUndoManager();
    ASSERT_TRUE(undo->Undo(op));
    l.LayOut();
    EXPECT_EQ(Looks(), before) << "undone";
    ASSERT_TRUE(undo->Redo(op));
    l.LayOut();
    EXPECT_EQ(Looks(), after) << "redone";
    ASSERT_TRUE(undo->Undo(op));
    l.LayOut();
    EXPECT_EQ(Looks(), before) << "undone again";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, UndoneMarkCommand,
    ::testing::Values(MarkCommand{"an Enter in a bulleted paragraph", false,
                                  [](OutlineNumbering& t) {
                                      KVLine* p = t.Para(0);
                                      t.caret->SetPos(p, p->GetNodeCount() - 1, caret_mode::kCaret, TRUE);
                                      g_keyInputRunning = 1;
                                      t.caret->InsertTextRun(13, 1, TRUE);
                                      g_keyInputRunning = 0;
                                  }},
                      MarkCommand{"a bullet put on before the list", false,
                                  [](OutlineNumbering& t) {
                                      t.At(1);
                                      t.op->InsertBullet(1);
                                  }},
                      MarkCommand{"a number put on before the list", false, [](OutlineNumbering& t) { t.Number(1); }},
                      MarkCommand{"a number taken off before the list", true,
                                  [](OutlineNumbering& t) {
                                      t.At(1);
                                      t.op->DeleteOutlineNumber();
                                  }}));


// The body's text numbers on from one page to the next; each master page's text is a text of
// its own, numbered by itself, although the master pages' text continues from one to the next
// as the body's does. A list on the first master page neither counts the second one's list on
// nor renumbers it: before, an Enter on the first master page renumbered the second one's list,
// and the undo numbered it again with an attribute of its own.
struct OverPages {
    const char* name;
    bool masterPages;
    MarkList numbered, entered;
};

void PrintTo(const OverPages& c, std::ostream* out) { *out << c.name; }

struct OutlineNumberingOverPages : OutlineNumbering, ::testing::WithParamInterface<OverPages> {
    void SetUp() override
    {
        OutlineNumbering::SetUp();
        // "alpha" and "beta" on the first page, the rest on the second.
        Para(1)->EnsureNodes().GetAt(Para(1)->GetNodeCount() - 1).flags |= node_flag::kPageBreak;
        if (GetParam().masterPages) {
            // The page the fixture built becomes the first master page, which is being edited.
            std::swap(l.doc.m_bodyPages, l.doc.m_masterPages);
            l.doc.m_flags |= kivdoc_flags::kEditingMaster;
        }
        l.LayOut();
    }
    KVPage* PageOf(int n) const { return Para(n)->GetPage(); }
};

TEST_P(OutlineNumberingOverPages, NumbersOnFromPageToPageInTheBodyOnly)
{
    ASSERT_NE(PageOf(2), PageOf(1));
    ASSERT_EQ(PageOf(2)->m_owner, l.doc.GetPageArray());
    Number(0);
    Number(2);
    Number(3);
    EXPECT_EQ(Marks(), GetParam().numbered);
    const auto before = Looks();
    KVLine* p = Para(0);
    caret->SetPos(p, p->GetNodeCount() - 1, caret_mode::kCaret, TRUE);
    g_keyInputRunning = 1;
    caret->InsertTextRun(13, 1, TRUE);
    g_keyInputRunning = 0;
    l.LayOut();
    EXPECT_EQ(Marks(), GetParam().entered);
    ASSERT_TRUE(l.doc.GetUndoManager()->Undo(op));
    l.LayOut();
    EXPECT_EQ(Looks(), before);
}

INSTANTIATE_TEST_SUITE_P(Texts, OutlineNumberingOverPages,
                         ::testing::Values(OverPages{"body pages", false, {u"1.", u"", u"2.", u"3.", u""},
                                                     {u"1.", u"2.", u"", u"3.", u"4."}},
                                           OverPages{"master pages", true, {u"1.", u"", u"1.", u"2.", u""},
                                                     {u"1.", u"2.", u"", u"1.", u"2."}}));

}  // namespace
