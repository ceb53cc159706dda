// Masked graphic attributes applied to the selection and the commands over them, vertical-writing
// character properties and the reflow walker.
#include <gtest/gtest.h>

#include <memory>

#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVGrapAtt.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVReflowWalker.h"
#include "docmodel/KVSystemEnv.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/TextFlow.h"
#include "tables/KVGrapAttMask.h"
#include "tests/undo/FrameUndoFixture.h"

namespace {
using GraphicAttributes = FrameUndoFixture;

// Gives a copy of the attributes as they are now, so it has to be called again after each change.
// The frame's content must be a drawing object, as the result of the cast is used unchecked.
std::unique_ptr<KVGrapAtt> AttributesOf(KVFrame* f)
{
    auto a = std::make_unique<KVGrapAtt>();
    dynamic_cast<KVDrawObj*>(f->m_pContent)->GetAttributes(a.get());
    return a;
}

// Reads the whole set, changes three pen fields and writes it back, so that the width and the
// brush keep their values.
void SetPen(KVFrame* f, LONG style, int8_t pattern, COLORREF colour)
{
    auto* obj = dynamic_cast<KVDrawObj*>(f->m_pContent);
    KVGrapAtt a;
    obj->GetAttributes(&a);
    a.m_pen.style = style;
    a.m_pen.pattern = pattern;
    a.m_pen.foreColor = colour;
    obj->SetAttributes(a);
}
}  // namespace

TEST_F(GraphicAttributes, AnInvisibleLineColourHidesTheLineThroughItsPattern)
{
    KVFrame* f = AddFrame(frame_kind::kRectangle);
    SetPen(f, 1, 2, 0x123456);
    SelectOnly({f});
    KVGrapAtt source;
    source.m_pen.foreColor = static_cast<COLORREF>(-1);
    KVGrapAttMask mask;
    // With both bits set, the source colour -1 is not stored as a colour. It turns the line
    // pattern to 0, while the style 1 and the colour 0x123456 stay for when the line is shown
    // again.
    mask.lineColor = mask.makeLineVisible = 1;
    ASSERT_TRUE(op.ApplyGrapAtt(source, mask, FALSE));
    const auto a = AttributesOf(f);
    EXPECT_EQ(a->m_pen.pattern, 0);
    EXPECT_EQ(a->m_pen.style, 1);
    EXPECT_EQ(a->m_pen.foreColor, 0x123456u);
}

TEST_F(GraphicAttributes, ANewWidthMakesAHiddenLineVisible)
{
    struct Case {
        LONG style;
        int8_t pattern;
        LONG wantStyle;
        int8_t wantPattern;
    };
    // A style of 0 or a pattern of 0 hides the line. Only the part that is 0 is replaced, style by
    // 1 and pattern by 2: 3/0 becomes 3/2 and keeps its style, 0/0 becomes 1/2.
    for (const Case c : {Case{0, 2, 1, 2}, Case{3, 0, 3, 2}, Case{0, 0, 1, 2}}) {
        KVFrame* f = AddFrame(frame_kind::kEllipse);
        SetPen(f, c.style, c.pattern, 0);
        SelectOnly({f});
        KVGrapAtt source;
        KVGrapAttMask mask;
        mask.lineWidth = mask.makeLineVisible = 1;
        // The width is taken from the mask itself and not from the pen of the source.
        mask.widthValue = 57;
        ASSERT_TRUE(op.ApplyGrapAtt(source, mask, FALSE));
        const auto a = AttributesOf(f);
        EXPECT_EQ(a->m_pen.width, 57);
        // The pattern is an int8_t, which a stream would print as a character, hence the cast.
        EXPECT_EQ(a->m_pen.style, c.wantStyle) << c.style << "/" << int(c.pattern);
        EXPECT_EQ(a->m_pen.pattern, c.wantPattern) << c.style << "/" << int(c.pattern);
    }
}

TEST_F(GraphicAttributes, GroupMembersTakeTheMemberRules)
{
    KVFrame* a = AddFrame(frame_kind::kRectangle, RECT{0, 0, 100, 100});
    KVFrame* b = AddFrame(frame_kind::kRectangle, RECT{200, 0, 300, 100});
    KVFrame* c = AddFrame(frame_kind::kEllipse, RECT{0, 500, 300, 600});
    // Only this member gets a known pen, because it is the one looked at after the change.
    SetPen(a, 1, 2, 0x00FF00);
    SelectOnly({a, b});
    ASSERT_TRUE(op.GroupFrames());
    KVFrame* group = selection.GetHeadObject();
    SelectOnly({c, group});
    KVGrapAtt source;
    source.m_pen.foreColor = static_cast<COLORREF>(-1);
    KVGrapAttMask mask;
    mask.lineColor = mask.makeLineVisible = 1;
    ASSERT_TRUE(op.ApplyGrapAtt(source, mask, FALSE));
    // At the top the colour -1 hides the line; members take the colour itself.
    EXPECT_EQ(AttributesOf(c)->m_pen.pattern, 0);
    EXPECT_EQ(AttributesOf(a)->m_pen.foreColor, static_cast<COLORREF>(-1));
    EXPECT_EQ(AttributesOf(a)->m_pen.pattern, 2);
}

TEST_F(GraphicAttributes, ATextFrameWithoutOutlineGetsARectangleForItsFill)
{
    KVFrame* text = AddFrame(frame_kind::kTextFrame, RECT{1000, 1000, 4000, 3000});
    ASSERT_EQ(text->m_pOutlineShape, nullptr);
    SelectOnly({text});
    KVGrapAtt source;
    source.m_brush.foreColor = 0x0000FF;
    KVGrapAttMask mask;
    mask.fillColor = mask.autoFill = 1;
    ASSERT_TRUE(op.ApplyGrapAtt(source, mask, FALSE));
    // The fill lands in the outline shape and not in the frame's content, so AttributesOf, which
    // reads the content, cannot be used here.
    auto* outline = dynamic_cast<KVDrawObj*>(text->m_pOutlineShape);
    ASSERT_NE(outline, nullptr);
    KVGrapAtt a;
    outline->GetAttributes(&a);
    EXPECT_EQ(a.m_brush.foreColor, 0x0000FFu);
    EXPECT_EQ(a.m_brush.fillKind, 1);
    EXPECT_EQ(a.m_brush.fillMode, 2);
}

TEST_F(GraphicAttributes, TablesOnlyLeavesDrawingObjectsAlone)
{
    KVFrame* f = AddFrame(frame_kind::kRectangle);
    SetPen(f, 1, 2, 0x111111);
    SelectOnly({f});
    KVGrapAtt source;
    source.m_pen.foreColor = 0x222222;
    KVGrapAttMask mask;
    mask.lineColor = 1;
    // TRUE limits the change to tables. The selection holds only a rectangle, so nothing is
    // applied and the result is FALSE.
    EXPECT_FALSE(op.ApplyGrapAtt(source, mask, TRUE));
    EXPECT_EQ(AttributesOf(f)->m_pen.foreColor, 0x111111u);
}

TEST_F(GraphicAttributes, CommandsWithoutASelectionChangeOnlyTheDefaults)
{
    KVFrame* f = AddFrame(frame_kind::kRectangle);
    SetPen(f, 1, 2, 0x111111);
    selection.RemoveAll(FALSE);
    KVUndoManager& undo = *doc.GetUndoManager();
    // The style is not the command number less a constant: 4577 gives 3, while 4581 gives 6 and
    // 4584 gives 9.
    op.SetSelectionLineStyle(4577);
    EXPECT_EQ(doc.GetDefaultGrapAtt()->m_pen.style, 3);
    // With FALSE the picked colour goes to the pen.
    op.ApplyColorPick(0x445566, FALSE);
    EXPECT_EQ(doc.GetDefaultGrapAtt()->m_pen.foreColor, 0x445566u);
    EXPECT_EQ(AttributesOf(f)->m_pen.foreColor, 0x111111u);
    // Changing the defaults leaves nothing to undo, so the count of 1 further down comes from the
    // last command alone.
    EXPECT_EQ(undo.GetUndoStack().count, 0);
    // With the frame selected the same command is one undo step.
    SelectOnly({f});
    op.SetSelectionLineStyle(4581);
    EXPECT_EQ(AttributesOf(f)->m_pen.style, 6);
    EXPECT_EQ(undo.GetUndoStack().count, 1);
}

TEST_F(GraphicAttributes, TheTablePenModeChangesOnlyThePensLine)
{
    KVFrame* f = AddFrame(frame_kind::kRectangle);
    SelectOnly({f});
    // In mode 12 the line commands go to the table line in g_systemEnv, even though a frame is
    // selected.
    op.m_mode = 12;
    const LONG before = AttributesOf(f)->m_pen.style;
    op.SetSelectionLineStyle(4584);
    EXPECT_EQ(g_systemEnv.m_tableLine.style, 9);
    EXPECT_EQ(AttributesOf(f)->m_pen.style, before);
    op.m_mode = 0;
}

TEST_F(GraphicAttributes, OnlyOnePlainShapeCanBecomeATextFrame)
{
    KVFrame* r = AddFrame(frame_kind::kRoundRect);
    KVFrame* l = AddFrame(frame_kind::kLine);
    SelectOnly({r});
    EXPECT_TRUE(op.CanConvertToTextFrame());
    SelectOnly({l});
    EXPECT_FALSE(op.CanConvertToTextFrame());
    SelectOnly({r, l});
    EXPECT_FALSE(op.CanConvertToTextFrame());
}

TEST_F(GraphicAttributes, GatheringABlockTwiceAddsNoAttributes)
{
    KVLine* line = GetDocFirstLine(&doc);
    ASSERT_NE(line, nullptr);
    // Each letter goes in at offset 0 and pushes the earlier ones along; the checks below go by
    // position and not by letter.
    for (WCHAR c : std::u16string(u"abcdef"))
        line->InsertNode(0, MakeCharNode(c, 0, 0, 0));
    KVCaret* caret = doc.GetCaret();
    op.m_caret = caret;
    caret->SetPos(line, 1, caret_mode::kCaret);
    caret->SetAnchor(line, 1);
    caret->SetPos(line, 4, caret_mode::kBlock);
    // The anchor is written directly after the last SetPos, so the block runs from 1 to 4 whatever
    // that call did with it.
    caret->m_anchorLine = line;
    caret->m_anchorOffset = 1;
    KVTextAttArray& atts = *doc.m_textAtts;
    op.GatherVerticalText(4335);
    // Counted after the first command, which may add entries for the changed characters. The
    // second command asks for the same result, so it must reuse those entries and leave the size
    // alone.
    const int entries = static_cast<int>(atts.GetSize());
    // The block from 1 to 4 covers nodes 1, 2 and 3. Nodes 0 and 4 lie just outside it and must
    // keep the bit 0x40 clear.
    EXPECT_EQ(atts.GetAttOrDefault(line->GetNode(1)->attIndex).dateOption17 & 0x40, 0x40);
    EXPECT_EQ(atts.GetAttOrDefault(line->GetNode(3)->attIndex).dateOption17 & 0x40, 0x40);
    EXPECT_EQ(atts.GetAttOrDefault(line->GetNode(0)->attIndex).dateOption17 & 0x40, 0);
    EXPECT_EQ(atts.GetAttOrDefault(line->GetNode(4)->attIndex).dateOption17 & 0x40, 0);
    op.GatherVerticalText(4335);
    EXPECT_EQ(static_cast<int>(atts.GetSize()), entries);
    op.GatherVerticalText(4336);
    EXPECT_EQ(atts.GetAttOrDefault(line->GetNode(2)->attIndex).dateOption17 & 0x40, 0);
}

TEST_F(GraphicAttributes, WithOnlyACaretLayingDownChangesTheTypingAttribute)
{
    KVLine* line = GetDocFirstLine(&doc);
    ASSERT_NE(line, nullptr);
    KVCaret* caret = doc.GetCaret();
    op.m_caret = caret;
    caret->SetPos(line, 0, caret_mode::kCaret);
    // No block is selected, so the bit 0x80 changes in the caret's own attribute. Here the higher
    // number, 4338, sets the bit and 4337 clears it; in the other pair 4335 sets 0x40 and 4336
    // clears it.
    op.GatherVerticalText(4338);
    EXPECT_EQ(caret->GetCharAttr().dateOption17 & 0x80, 0x80);
    op.GatherVerticalText(4337);
    EXPECT_EQ(caret->GetCharAttr().dateOption17 & 0x80, 0);
}

TEST_F(GraphicAttributes, TheReflowWalkerNeedsADocument)
{
    KVReflowWalker walker;
    EXPECT_FALSE(walker.Run(nullptr));
    EXPECT_TRUE(walker.Run(&doc));
}
