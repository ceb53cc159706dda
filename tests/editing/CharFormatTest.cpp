// Character and paragraph format changes on a laid-out document: where a change goes, which
// fields it changes, the steps and their limits, and their undo.
#include <gtest/gtest.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/LineNodes.h"
#include "editing/CharAttrChange.h"
#include "editing/ParaAttChanges.h"
#include "platform/ui/Controls.h"
#include "tests/layout/LayoutFixture.h"

namespace {
using layout_test::Layout;

// Two paragraphs on a text area 4000 wide, with a plain caret at the very start. The paragraph
// tests further down build on this fixture as well.
struct CharFormat : ::testing::Test {
    Layout l{4000, 20000};
    KVCaret* caret = nullptr;
    KVKivOp* op = nullptr;

    void SetUp() override
    {
        l.AddParagraph(u"abcdef");
        l.AddParagraph(u"ghij");
        l.LayOut();
        op = l.doc.m_kivOp.get();
        caret = l.doc.GetCaret();
        // The caret and the commands are tied together here, before the first caret move.
        caret->m_context = op;
        caret->SetPos(l.First(), 0, caret_mode::kCaret, TRUE);
    }
    // Selects from a up to b, with the end offset left out: offsets 0 and 2 take characters 0 and
    // 1.
    void Block(KVLine* a, int ao, KVLine* b, int bo)
    {
        caret->SetPos(a, ao, caret_mode::kCaret);
        caret->SetAnchor(a, ao);
        caret->SetPos(b, bo, caret_mode::kBlock);
    }
    // The result refers to the table's own entry, which other characters may share, so a test that
    // wants a different attribute copies it, changes the copy and adds that to the table.
    const KVTextAtt& AttAt(KVLine* line, int offset) const
    {
        return l.doc.m_textAtts->GetAttOrDefault(line->GetNode(offset)->attIndex);
    }
    // The next line, not the next paragraph: once the first paragraph wraps, this is that
    // paragraph's second line.
    KVLine* Second() const { return GetNextLineInFlow(l.First()); }
    // What the view's shape command does: the first character decides whether it switches off.
    void ToggleShape(WORD code)
    {
        // A shape's code plus 3 is the command that takes the shape off, as 0x803 does for 0x800
        // in the shade test.
        op->ApplyCharShape((op->GetCurrentCharAttr() & code) ? static_cast<WORD>(code + 3) : code);
    }
};

TEST_F(CharFormat, PlainLeavesOnlyTheScriptPositionAndTheUnsetBits)
{
    Block(l.First(), 0, l.First(), 2);
    KVCharAttrChange change;
    op->GetSelectionCharAttr(change, false);
    change.att.shape = text_shape::kBold | text_shape::kUnderline | 0x0030 | 1;  // superscript
    // Only fields named in the mask are applied, whatever else the attribute holds.
    change.mask = text_mask::kBold | text_mask::kUnderline | text_mask::kScript;
    ASSERT_TRUE(op->ApplyCharAttr(change));
    // Bits 4-5 are never set by a command; set them in the characters' attribute directly.
    KVTextAtt marked = AttAt(l.First(), 0);
    marked.shape |= 0x0030;
    const WORD index = static_cast<WORD>(l.doc.m_textAtts->FindOrAdd(marked));
    for (int i = 0; i < 2; ++i)
        (*l.First()->m_pNodes)[i].attIndex = index;
    Block(l.First(), 0, l.First(), 2);
    op->ApplyCharShape(0);
    // Bold and underline are gone; what is left is 0x0030, the two bits set by hand, plus 1 for
    // the script position.
    EXPECT_EQ(AttAt(l.First(), 0).shape, 0x0031);
    EXPECT_EQ(AttAt(l.First(), 1).shape, 0x0031);
}

// The first toggle leaves the block and the caret where they were, so the second one works on the
// same three letters and is decided by c, which is bold by then.
TEST_F(CharFormat, BoldFollowsTheCharacterBeforeTheCaretOverAPartlyBoldBlock)
{
    Block(l.First(), 1, l.First(), 2);
    op->ApplyCharShape(text_shape::kBold);
    ASSERT_TRUE(AttAt(l.First(), 1).shape & text_shape::kBold);
    // "abc" with only b bold: the caret stands after c, which is not bold, so bold goes on.
    Block(l.First(), 0, l.First(), 3);
    ToggleShape(text_shape::kBold);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(AttAt(l.First(), i).shape & text_shape::kBold) << i;
    // Now the character before the caret is bold: the same command takes bold away from all.
    ToggleShape(text_shape::kBold);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(AttAt(l.First(), i).shape & text_shape::kBold) << i;
    EXPECT_FALSE(AttAt(l.First(), 3).shape & text_shape::kBold) << "outside the block";
}

TEST_F(CharFormat, AShadeLevelSetsShadeAndLevelInOneStepAndShadeOffClearsBoth)
{
    Block(l.First(), 0, l.First(), 2);
    // Flag and level share one word: 0x800 with level 5 shifted up by 8, 0x500, makes 0x0D00. The
    // index read back below is 6 for this level and 0 without shade.
    op->ApplyCharShape(static_cast<WORD>(0x800 | (5 << 8)));
    EXPECT_EQ(AttAt(l.First(), 0).shape & 0x0F00, 0x0D00);
    EXPECT_EQ(op->GetCurrentCharShapeIndex(), 6);
    op->ApplyCharShape(0x803);
    EXPECT_EQ(AttAt(l.First(), 0).shape & 0x0F00, 0);
    EXPECT_EQ(op->GetCurrentCharShapeIndex(), 0);
}

// Ratios of 85 and 115 have the numbers 11 and 12, behind the steps of ten, so the command number
// does not follow the size of the ratio. A ratio that has no command, such as 95, gives -1.
TEST_F(CharFormat, WidthRatiosZeroAndHundredAreTheSameCommand)
{
    struct Case {
        int ratio;
        int command;
    } cases[] = {{0, 0}, {100, 0}, {90, 1}, {50, 5}, {150, 10}, {85, 11}, {115, 12}, {95, -1}};
    for (const Case& c : cases) {
        KVTextAtt att = caret->GetCharAttr();
        // Only the caret's own attribute is changed; with no block selected, the query goes by
        // that and the text can stay as it is.
        att.widthWide = static_cast<BYTE>(c.ratio);
        caret->SetCharAttr(att);
        EXPECT_EQ(op->GetWidthRatioCommand(), c.command) << c.ratio;
    }
}

// Without a block the shape goes into the caret's attribute, ready for the next typed character.
// The first and last letters keep their indexes, and as no text changed there is nothing to undo.
TEST_F(CharFormat, TheCaretAloneChangesOnlyTheAttributeOfTheNextCharacter)
{
    const std::vector<WORD> before = {l.First()->GetNode(0)->attIndex, l.First()->GetNode(5)->attIndex};
    op->ApplyCharShape(text_shape::kItalic);
    EXPECT_TRUE(caret->GetCharAttr().shape & text_shape::kItalic);
    EXPECT_EQ(l.First()->GetNode(0)->attIndex, before[0]);
    EXPECT_EQ(l.First()->GetNode(5)->attIndex, before[1]);
    EXPECT_FALSE(l.doc.GetUndoManager()->CanUndo());
}

TEST_F(CharFormat, ABlockOfTwoSizesLeavesTheSizeBitsOutOfTheQuery)
{
    // Only the first letter gets the new size, so the block of four selected next holds two sizes.
    Block(l.First(), 0, l.First(), 1);
    KVCharAttrChange size;
    op->GetSelectionCharAttr(size, false);
    size.att.sizeWide = size.att.sizeLatin = 400;
    size.mask = text_mask::kSizeWide | text_mask::kSizeLatin;
    op->ApplyCharAttr(size);
    Block(l.First(), 0, l.First(), 4);
    KVCharAttrChange query;
    // The query starts with every field in the mask, and the call takes out those that differ
    // within the block. Size must drop out; bold, which is the same in all four letters, must
    // stay.
    query.mask = text_mask::kAll;
    op->GetSelectionCharAttr(query, true);
    EXPECT_FALSE(query.mask & (text_mask::kSizeWide | text_mask::kSizeLatin));
    EXPECT_TRUE(query.mask & text_mask::kBold);
}

TEST_F(CharFormat, ASizeChangeReLaysTheTextOutAndAColourChangeDoesNot)
{
    Block(l.First(), 0, l.First(), 6);
    KVCharAttrChange change;
    op->GetSelectionCharAttr(change, false);
    change.att.sizeWide = change.att.sizeLatin = 1400;  // six letters of 700 twips: 4200 > 4000
    change.mask = text_mask::kSizeWide | text_mask::kSizeLatin;
    op->ApplyCharAttr(change);
    EXPECT_EQ(l.Texts().size(), 3u) << "the first paragraph now takes two lines";
    // The first paragraph has wrapped, so this is the position of its second line, which a new
    // layout could move.
    const LONG position = Second()->m_position;
    Block(l.First(), 0, l.First(), 2);
    KVCharAttrChange colour;
    op->GetSelectionCharAttr(colour, false);
    colour.att.textColor = 0x0000FF;
    colour.mask = text_mask::kTextColor;
    op->ApplyCharAttr(colour);
    EXPECT_EQ(AttAt(l.First(), 0).textColor, 0x0000FF);
    EXPECT_EQ(Second()->m_position, position);
}

// Ten steps of 10 lead from 0 to 100. The eleventh is refused: it returns false, beeps once and
// leaves the value at 100.
TEST_F(CharFormat, TheBaselineStepsByTenAndBeepsPastNinety)
{
    Block(l.First(), 0, l.First(), 3);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(op->ShiftBaseline(true)) << i;
    EXPECT_EQ(AttAt(l.First(), 0).baselineRaise, 100);
    const int beeps = GetMessageBeepCount();
    EXPECT_FALSE(op->ShiftBaseline(true));
    EXPECT_EQ(GetMessageBeepCount(), beeps + 1);
    EXPECT_EQ(AttAt(l.First(), 0).baselineRaise, 100);
    op->ShiftBaseline(false);  // a positive shift goes straight back to 0
    EXPECT_EQ(AttAt(l.First(), 0).baselineRaise, 0);
    caret->SetPos(l.First(), 1, caret_mode::kCaret);
    EXPECT_FALSE(op->ShiftBaseline(true)) << "only a block shifts";
}

// The flag is set on a document that is already laid out and has a block selected, so nothing but
// the flag can be the reason for the refusal.
TEST_F(CharFormat, AReadOnlyDocumentIgnoresEveryChange)
{
    l.doc.m_flags |= kivdoc_flags::kReadOnly;
    Block(l.First(), 0, l.First(), 3);
    EXPECT_FALSE(op->ApplyCharShape(text_shape::kBold));
    EXPECT_FALSE(AttAt(l.First(), 0).shape & text_shape::kBold);
}

// Undo gives the old indexes back; the entry the change added stays in the table, unused, and
// redo points the text at it again.
TEST_F(CharFormat, UndoOfABlockChangeRestoresTheIndexesAndKeepsTheTable)
{
    const INT_PTR tableSize = l.doc.m_textAtts->GetSize();
    const WORD index = l.First()->GetNode(0)->attIndex;
    // The block ends at offset 2 of the second paragraph, so characters 0 and 1 there turn bold
    // and character 2 does not; the last lines check this edge after redo.
    Block(l.First(), 0, Second(), 2);
    op->ApplyCharShape(text_shape::kBold);
    const INT_PTR changedSize = l.doc.m_textAtts->GetSize();
    // The bold variant was not in the table before, so the change had to add an entry; the later
    // size checks rest on that.
    ASSERT_GT(changedSize, tableSize);
    const WORD bold = l.First()->GetNode(0)->attIndex;
    KVUndoManager& undo = *l.doc.GetUndoManager();
    ASSERT_TRUE(undo.Undo(op));
    EXPECT_EQ(l.First()->GetNode(0)->attIndex, index);
    EXPECT_EQ(l.doc.m_textAtts->GetSize(), changedSize);
    ASSERT_TRUE(undo.Redo(op));
    EXPECT_EQ(l.First()->GetNode(0)->attIndex, bold);
    EXPECT_EQ(l.doc.m_textAtts->GetSize(), changedSize);
    EXPECT_TRUE(AttAt(l.First(), 0).shape & text_shape::kBold);
    EXPECT_TRUE(AttAt(Second(), 1).shape & text_shape::kBold);
    EXPECT_FALSE(AttAt(Second(), 2).shape & text_shape::kBold);
}

TEST_F(CharFormat, UndoKeepsTableEntriesThatOtherTextStillUses)
{
    const INT_PTR tableSize = l.doc.m_textAtts->GetSize();
    Block(l.First(), 0, l.First(), 2);
    op->ApplyCharShape(text_shape::kBold);
    const WORD bold = l.First()->GetNode(0)->attIndex;
    // Text outside the record takes the new entry without an undo step of its own.
    (*Second()->m_pNodes)[0].attIndex = bold;
    ASSERT_TRUE(l.doc.GetUndoManager()->Undo(op));
    EXPECT_GT(l.doc.m_textAtts->GetSize(), tableSize);
    EXPECT_TRUE(AttAt(Second(), 0).shape & text_shape::kBold);
}

// ---- Paragraphs ----

struct ParaFormat : CharFormat {
    // The paragraph's look is stored as a table index on its lines, not on its characters.
    const KVParaAtt& ParaOf(KVLine* line) const { return l.doc.m_paraAtts->GetAttOrDefault(line->m_paraAtt); }
    // With step 0 the value and kind are stored as given; step 1 raises the present spacing and
    // step 2 lowers it.
    void SetSpacing(int value, int kind)
    {
        ASSERT_TRUE(op->ApplyLineSpacing(value, kind, 0));
    }
};

// The percentage, kind 1, moves by 5: 160 goes down to 155, and 498 would reach 503 but stops at
// 500. A line pitch, kind 2, moves by 20, from 100 to 120. The spacing of kind 0 stops at 0 and at
// 5000.
TEST_F(ParaFormat, LineSpacingStepsStopAtTheirLimits)
{
    struct Case {
        int value;
        int kind;
        int step;
        int expected;
    } cases[] = {
        {498, 1, 1, 500}, {500, 1, 1, 500}, {10, 0, 2, 0}, {4990, 0, 1, 5000}, {160, 1, 2, 155}, {100, 2, 1, 120},
    };
    for (const Case& c : cases) {
        SetSpacing(c.value, c.kind);
        // The value and kind passed along with a step are both 0, yet the step goes by the kind
        // the paragraph already has, as the different step sizes in the cases show.
        op->ApplyLineSpacing(0, 0, c.step);
        EXPECT_EQ(ParaOf(l.First()).lineSpacing, c.expected) << c.value << " kind " << c.kind;
    }
}

// One step is 20. Lowering 15 would pass below zero, so the value stays at 15 and is not cut to 0
// as line spacing is; raising it gives 35.
TEST_F(ParaFormat, SpaceAfterBelowOneStepStaysWhenLowered)
{
    op->SetParaSpacing(15, 0);
    op->SetParaSpacing(0, 2);
    EXPECT_EQ(ParaOf(l.First()).spaceAfter, 15);
    op->SetParaSpacing(0, 1);
    EXPECT_EQ(ParaOf(l.First()).spaceAfter, 35);
}

// Kind 0 is space added to the line's height, kind 1 a percentage of that height and kind 2 the
// whole pitch. On a line of 240, 200 percent is 480 and so 240 added; a pitch of 360 is 120 added
// or 150 percent. If both kinds are the same, or the stored one is unknown like 7, the value comes
// back unchanged.
TEST_F(ParaFormat, ConvertingLineSpacingBetweenKinds)
{
    struct Case {
        int value, height, wanted, stored, expected;
    } cases[] = {
        {240, 240, 1, 0, 200},  // 240 added on a 240 line is 200 percent
        {200, 240, 0, 1, 240},  {360, 240, 0, 2, 120}, {360, 240, 1, 2, 150},
        {100, 240, 2, 0, 340},  {150, 200, 2, 1, 300}, {77, 240, 1, 1, 77}, {77, 240, 1, 7, 77},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertLineSpacing(c.value, c.height, c.wanted, c.stored), c.expected)
            << c.value << " " << c.stored << "->" << c.wanted;
}

// A block whose paragraphs differ gives -1 for the alignment, and the general query drops the
// alignment bit from its mask. Setting one alignment over the whole block makes the answer
// definite again.
TEST_F(ParaFormat, AlignmentOfTwoDifferentParagraphsIsMixed)
{
    op->SetHorizontalAlign(2);
    EXPECT_EQ(op->GetHorizontalAlign(), 2);
    Block(l.First(), 0, Second(), 2);
    EXPECT_EQ(op->GetHorizontalAlign(), -1);
    KVParaAttChange query;
    query.mask = 0x7FFF;
    op->GetBlockParaAttr(query);
    EXPECT_FALSE(query.mask & para_mask::kAlignment);
    op->SetHorizontalAlign(4);
    EXPECT_EQ(ParaOf(l.First()).GetAlignment(), 4);
    EXPECT_EQ(ParaOf(Second()).GetAlignment(), 4);
    EXPECT_EQ(op->GetHorizontalAlign(), 4);
}

// Unlike a character shape, letter spacing set at a plain caret goes into the text: each node of
// the paragraph takes it, as does the caret's attribute for further typing, while the next
// paragraph keeps 0.
TEST_F(ParaFormat, LetterSpacingAtTheCaretChangesTheWholeParagraphAsOneUndoStep)
{
    caret->SetPos(l.First(), 2, caret_mode::kCaret);
    op->SetLetterSpacing(30, 0);
    for (int i = 0; i < l.First()->GetNodeCount(); ++i)
        EXPECT_EQ(AttAt(l.First(), i).letterSpacing, 30) << i;
    EXPECT_EQ(AttAt(Second(), 0).letterSpacing, 0);
    EXPECT_EQ(caret->GetCharAttr().letterSpacing, 30);
    EXPECT_EQ(op->GetCurrentLetterSpacing(), 30);
    // The paragraph's characters changed, so undo takes them back.
    KVUndoManager& undo = *l.doc.GetUndoManager();
    ASSERT_TRUE(undo.Undo(op));
    for (int i = 0; i < l.First()->GetNodeCount(); ++i)
        EXPECT_EQ(AttAt(l.First(), i).letterSpacing, 0) << i;
    EXPECT_FALSE(undo.CanUndo());
}

TEST_F(ParaFormat, AParagraphChangeOverABlockIsOneUndoStep)
{
    // Both paragraphs start with the same index, so this one value is enough to check the two of
    // them after undo.
    const WORD first = l.First()->m_paraAtt;
    Block(l.First(), 1, Second(), 1);
    op->SetHorizontalAlign(1);
    EXPECT_EQ(ParaOf(Second()).GetAlignment(), 1);
    KVUndoManager& undo = *l.doc.GetUndoManager();
    ASSERT_TRUE(undo.Undo(op));
    EXPECT_EQ(l.First()->m_paraAtt, first);
    EXPECT_EQ(Second()->m_paraAtt, first);
    EXPECT_FALSE(undo.CanUndo());
}

TEST_F(ParaFormat, AParagraphBorderOverABlockIsOneUndoStep)
{
    const WORD first = l.First()->m_paraAtt;
    const int entries = l.doc.m_paraAtts->GetSize();
    Block(l.First(), 1, Second(), 1);
    BYTE border[kParaBorderSize] = {};
    border[0] = 15;  // the four sides
    ASSERT_EQ(op->ApplyParaBorder(border), 1);
    EXPECT_NE(l.First()->m_paraAtt, first);
    // Both paragraphs had the same look before, so with the border added they must share one index
    // again.
    EXPECT_EQ(Second()->m_paraAtt, l.First()->m_paraAtt);
    EXPECT_GT(l.doc.m_paraAtts->GetSize(), entries);
    const int changed = l.doc.m_paraAtts->GetSize();
    KVUndoManager& undo = *l.doc.GetUndoManager();
    ASSERT_TRUE(undo.Undo(op));
    EXPECT_EQ(l.First()->m_paraAtt, first);
    EXPECT_EQ(Second()->m_paraAtt, first);
    EXPECT_EQ(l.doc.m_paraAtts->GetSize(), changed) << "the entry the border added stays, unused";
    EXPECT_FALSE(undo.CanUndo());
}

TEST_F(ParaFormat, WithoutCaretTheDefaultsChange)
{
    caret->m_mode = caret_mode::kNone;
    op->SetHorizontalAlign(2);
    // Entry 0 of the table is what changes when there is no caret to name a paragraph.
    EXPECT_EQ(l.doc.m_paraAtts->GetAt(0).GetAlignment(), 2);
}

// The text of the default paragraph entry stands where a layout from the changed entry puts it,
// as it does when the saved document is opened again, not where the old entry had put it.
TEST(DefaultParaFormat, WithoutCaretTheTextOfTheDefaultsIsLaidOutAgain)
{
    struct Case {
        const char* what;
        void (*apply)(KVKivOp&);
    } cases[] = {
        {"line spacing 200 percent", [](KVKivOp& o) { o.ApplyLineSpacing(200, 1, 0); }},
        {"line pitch 600", [](KVKivOp& o) { o.ApplyLineSpacing(600, 2, 0); }},
        {"space after 400", [](KVKivOp& o) { o.SetParaSpacing(400, 0); }},
    };
    for (const Case& c : cases) {
        // Each case needs a document of its own, because the command changes the default entry and
        // the next case would start from that.
        Layout l{4000, 20000};
        for (const char16_t* text : {u"abc", u"def", u"ghi"})
            l.AddParagraph(text);
        l.LayOut();
        auto positions = [&] {
            std::vector<LONG> out;
            for (KVLine* line = l.First(); line; line = GetNextLineInFlow(line))
                out.push_back(line->m_position);
            return out;
        };
        const std::vector<LONG> before = positions();
        KVKivOp* op = l.doc.m_kivOp.get();
        l.doc.GetCaret()->m_context = op;
        l.doc.GetCaret()->m_mode = caret_mode::kNone;
        c.apply(*op);
        // Taken before the test calls for any layout, so these positions come from the command
        // itself.
        const std::vector<LONG> shown = positions();
        EXPECT_NE(shown, before) << c.what;
        for (KVLine* line = l.First(); line; line = GetNextLineInFlow(line)) {
            EXPECT_FALSE(line->m_flags[2] & line_flag::kNeedsLayout) << c.what;
            // With every line marked, the next LayOut places all the text afresh from the changed
            // entry. Equal positions then show that the command had already put each line where a
            // full layout puts it.
            MarkLineForLayout(line);
        }
        l.LayOut();
        EXPECT_EQ(shown, positions()) << c.what;
    }
}
}  // namespace
