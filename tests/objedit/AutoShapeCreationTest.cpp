// Autoshapes made by the edit context: the adjust values they are made with, the white fill of
// the flowchart boxes that have one, the lines and connectors of the drawing tools, and the
// rectangles and ellipses turned into text frames with their outline.
#include <gtest/gtest.h>

#include <memory>

#include "autoshapes/BlockArrow.h"
#include "autoshapes/KVAutoShapeFamilies.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVGrapAtt.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVSelectionSet.h"
#include "drawing/DrawFrameSupport.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVLinker.h"
#include "drawing/KVTemplate.h"
#include "objedit/KVConnectorCreation.h"
#include "objedit/KVObjectCreation.h"
#include "tests/objedit/ObjEditTestSupport.h"

namespace {

// The value a slot holds when a test passes no adjust values. A creator may fall back on a default
// for such a slot, but the slot itself is expected to go on reading -1.
constexpr LONG kUnset[8] = {-1, -1, -1, -1, -1, -1, -1, -1};

struct Doc {
    CKivDoc doc;
    KVSelectionSet selection;

    // Only EXPECT can be used in here, since googletest's ASSERT macros do not work in a
    // constructor. A document that fails to open is therefore recorded as a failure while the
    // setup goes on. The operation and the caret are then made to point at each other, and the
    // operation gets the empty selection of this struct.
    Doc()
    {
        EXPECT_TRUE(doc.OnNewDocument());
        objedit_test::AppendPage(*doc.m_bodyPages);
        KVKivOp& op = Op();
        op.m_document = &doc;
        op.m_caret = doc.GetCaret();
        op.m_selection = &selection;
        doc.GetCaret()->m_context = &op;
    }
    ~Doc() { selection.RemoveAll(FALSE); }
    KVKivOp& Op() { return *doc.m_kivOp; }
    KVPage* Page() { return doc.m_bodyPages->GetAt(0); }
    const KVGrapAtt& Defaults() { return *doc.GetDefaultGrapAtt(); }
    // A frame made by a creator, placed on the page as the tools place theirs.
    KVFrame* Placed(KVFrame* frame)
    {
        // A null frame is passed through unplaced, so that a failed creator shows up in the test's
        // own assertion. The frame comes back as it went in, which lets placing and creating be
        // nested in one expression.
        if (frame)
            Op().InsertFloatingObject(TRUE, frame, Page(), 0, 2, KVFrame::kNoOrder);
        return frame;
    }
    // Each shape is 3000 wide and 2000 high with its corner at (2000, 2000). Without attributes of
    // its own it takes the document's defaults.
    KVFrame* Shape(LONG code, const LONG adjust[8] = kUnset, const KVGrapAtt* att = nullptr)
    {
        return Placed(CreateAutoShape(Op(), Page(), {{2000, 2000}, {5000, 4000}}, att ? *att : Defaults(), code,
                                      adjust));
    }
};

// Null means either that there is no outline or that it is of another class, so a test's null
// check also checks the shape's family.
template <typename T> T* OutlineOf(KVFrame* frame)
{
    return dynamic_cast<T*>(drawframe::OutlineShapeOf(frame));
}

TEST(CreateAutoShape, EachFamilyKeepsTheAdjustValuesItIsMadeWith)
{
    // All eight values differ, so a slot that is dropped or swapped with another shows up under
    // its own index.
    const LONG values[8] = {150, 11, 12, 13, 14, 15, 16, 17};
    Doc d;
    // The basic and flowchart shapes and the block arrows keep all eight.
    for (LONG code : {200, 207, 110, 313}) {
        auto* border = OutlineOf<KVBorder>(d.Shape(code, values));
        ASSERT_NE(border, nullptr) << code;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(border->m_adjust[i], values[i]) << code << " value " << i;
    }
    auto* arrow = OutlineOf<KVBlockArrow>(d.Shape(500, values));
    ASSERT_NE(arrow, nullptr);
    // The block arrow keeps its values in fields of their own instead of an m_adjust array. They
    // are listed here in slot order, which is not the order the names suggest: slots 1 and 2 are
    // the vertical box's height and width, and slot 3 returns to the horizontal box.
    const LONG kept[8] = {arrow->m_nHorzBoxWidth, arrow->m_nVertBoxHeight, arrow->m_nVertBoxWidth,
                          arrow->m_nHorzBoxHeight, arrow->m_nReserved[0], arrow->m_nReserved[1],
                          arrow->m_nReserved[2], arrow->m_nReserved[3]};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(kept[i], values[i]) << "block arrow value " << i;
    // Placards, stars and callouts keep the first four.
    struct Four {
        LONG code;
        const LONG* adjust;
    };
    auto* placard = OutlineOf<KVPlacard>(d.Shape(300, values));
    auto* star = OutlineOf<KVStar>(d.Shape(303, values));
    auto* callout = OutlineOf<KVTag>(d.Shape(400, values));
    // All three must be there before the table below takes the address of their arrays.
    ASSERT_TRUE(placard && star && callout);
    for (const Four& f : {Four{300, placard->m_adjust}, Four{303, star->m_adjust}, Four{400, callout->m_adjust}})
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(f.adjust[i], values[i]) << f.code << " value " << i;
}

TEST(CreateAutoShape, TheFirstAdjustValueIsTheRoundedRectanglesRadius)
{
    Doc d;
    const LONG radius150[8] = {150, -1, -1, -1, -1, -1, -1, -1};
    auto* set = OutlineOf<KVBorder>(d.Shape(207, radius150));
    auto* unset = OutlineOf<KVBorder>(d.Shape(207));
    ASSERT_TRUE(set && unset);
    // The x of the first outline point equals the corner radius, so it shows which radius the
    // outline was really built with.
    EXPECT_EQ(set->m_fillOutline[0].x, 150);
    // 2 mm in twips is 2 / 25.4 * 1440 = 113.4, cut to 113.
    EXPECT_EQ(unset->m_fillOutline[0].x, 113) << "the default radius of 2 mm";
    // The default radius goes into the outline only; it is not written back into the adjust
    // values.
    for (LONG v : unset->m_adjust)
        EXPECT_EQ(v, -1);
}

TEST(CreateAutoShape, FourFlowchartBoxesAreFilledWhiteWhateverTheDefaultFill)
{
    Doc d;
    KVGrapAtt att;
    // The fill is changed on a copy, as the document's default attributes are handed out
    // read-only.
    att.CopyFrom(d.Defaults());
    att.SetFillForeColor(0x123456);
    struct Case {
        LONG code;
        COLORREF fill;
    };
    // The codes that keep the given colour lie right beside the white ones: 200 and 203 around 201
    // and 202, 207 and 210 around 208 and 209. A range drawn one code too wide would fail here.
    for (const Case& c : {Case{201, 0xFFFFFF}, Case{202, 0xFFFFFF}, Case{208, 0xFFFFFF}, Case{209, 0xFFFFFF},
                          Case{200, 0x123456}, Case{203, 0x123456}, Case{207, 0x123456}, Case{210, 0x123456}}) {
        KVTemplate* outline = drawframe::OutlineShapeOf(d.Shape(c.code, kUnset, &att));
        ASSERT_NE(outline, nullptr) << c.code;
        EXPECT_EQ(outline->GetFillPatternColor(), c.fill) << c.code;
        EXPECT_EQ(outline->GetShapeType(), c.code);
    }
}

TEST(CreateAutoShape, ACodeWithoutAFamilyMakesAPlainCentredTextFrame)
{
    for (LONG code : {0L, 250L, 700L}) {
        // A new document for each code, so that a default alignment left changed by one code
        // cannot affect the next.
        Doc d;
        KVFrame* frame = d.Shape(code);
        ASSERT_NE(frame, nullptr) << code;
        EXPECT_EQ(frame->m_kind, frame_kind::kTextFrame);
        EXPECT_EQ(frame->m_textMargins, (RECT{0, 0, 0, 0})) << code;
        ASSERT_NE(frame->GetFirstLine(), nullptr);
        // The line holds a number into the document's paragraph attributes, not the attributes
        // themselves. The low four bits of the options are the alignment, 2 for centred and 0 for
        // the default.
        const KVParaAtt& para = d.doc.m_paraAtts->GetAttOrDefault(frame->GetFirstLine()->m_paraAtt);
        EXPECT_EQ(para.options & 0x0F, 2) << code << ": centred";
        EXPECT_EQ(d.doc.GetDefaultParaAtt().options & 0x0F, 0) << "the default alignment is put back";
        if (code != 0) {
            EXPECT_EQ(drawframe::OutlineShapeOf(frame), nullptr) << code;
        }
    }
}

TEST(CreateObjectByTool, ArrowLinesGetTheirHeadsAndKeepTheDirectionOfTheDrag)
{
    Doc d;
    struct Case {
        KVFrame* (*create)(KVKivOp&, KVPage*, const KVPointList&, const KVGrapAtt&);
        LONG start, end;
    };
    KVGrapAtt att;
    att.CopyFrom(d.Defaults());
    // Two different kinds, neither of them 0 or 1. The plain line must take them in this order,
    // while the two arrow tools must put their own 0 and 1 or 1 and 1 in their place.
    att.m_startArrow = 3;
    att.m_endArrow = 4;
    for (const Case& c : {Case{CreateLine, 3, 4}, Case{CreateArrowLine, 0, 1}, Case{CreateDoubleArrowLine, 1, 1}}) {
        // The drag runs up and to the left, from (5000, 4000) to (3000, 3000). The frame's
        // rectangle comes out with its sides in order, so only the line's own points can still
        // tell the direction.
        KVFrame* frame = d.Placed(c.create(d.Op(), d.Page(), {{5000, 4000}, {3000, 3000}}, att));
        ASSERT_NE(frame, nullptr);
        auto* line = dynamic_cast<KVDrawObj*>(frame->m_pContent);
        ASSERT_NE(line, nullptr);
        // No case expects -1, so an end that is not filled in fails the comparison.
        LONG start = -1, end = -1;
        line->GetArrowKinds(&start, &end);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(frame->m_rect, (RECT{3000, 3000, 5000, 4000}));
        int count = 0;
        const POINT* points = line->GetPointBuffer(&count);
        ASSERT_EQ(count, 2);
        // The points are relative to the frame and have to be brought to page coordinates before
        // they are compared with the drag.
        EXPECT_EQ(drawframe::FrameToPage(*frame, points[0]).x, 5000) << "the line starts where the drag did";
    }
}

// The connector's creator leaves both ends free even on a shape's connection points and the
// shape's list of attached connectors empty: gluing is the tool's own step after the connector
// is placed (the view's drop of an end onto a highlighted point).
TEST(CreateConnector, TheCreatorLeavesBothEndsFreeOnTheShapesConnectionPoints)
{
    Doc d;
    KVFrame* box = d.Shape(200);
    KVTemplate* outline = drawframe::OutlineShapeOf(box);
    ASSERT_NE(outline, nullptr);
    // Points 0 and 1 are both read below, so there must be at least two.
    ASSERT_GT(outline->m_connectionCount, 1);
    POINT a{}, b{};
    outline->GetConnectionPoint(&a, 0);
    outline->GetConnectionPoint(&b, 1);
    // Connection points are given in the frame's coordinates, but the creator takes page
    // coordinates.
    a = drawframe::FrameToPage(*box, a);
    b = drawframe::FrameToPage(*box, b);
    KVFrame* frame = d.Placed(CreateConnector(d.Op(), d.Page(), {a, POINT{b.x + 3000, b.y + 2000}}, d.Defaults()));
    ASSERT_NE(frame, nullptr);
    auto* connector = dynamic_cast<KVLinker*>(frame->m_pContent);
    ASSERT_NE(connector, nullptr);
    EXPECT_EQ(connector->m_startFrameId, 0);
    EXPECT_EQ(connector->m_endFrameId, 0);
    EXPECT_EQ(outline->m_attachments.GetSize(), 0);
}

// The rectangle, rounded rectangle or ellipse selected alone, turned into a text frame.
struct Converted {
    // These starting values are also the answer when the conversion fails; no test expects type
    // -1, so a failure cannot pass.
    LONG type = -1;
    LONG firstAdjust = 0;
    LONG radius = -1;
};

// Makes the shape, selects it alone, runs the command and reads the outline of the text frame that
// results. A roundness of 0 makes a plain rectangle even when the kind asked for is the rounded
// one.
Converted Convert(BYTE kind, LONG roundness)
{
    Doc d;
    KVGrapAtt att;
    att.CopyFrom(d.Defaults());
    att.m_roundness = roundness;
    const KVPointList corners = {{2000, 2000}, {5000, 4000}};
    KVFrame* shape = nullptr;
    if (kind == frame_kind::kEllipse)
        shape = d.Placed(CreateEllipse(d.Op(), d.Page(), corners, att));
    else
        shape = d.Placed(roundness ? CreateRoundRect(d.Op(), d.Page(), corners, att)
                                   : CreateRectangle(d.Op(), d.Page(), corners, att));
    if (!shape)
        return {};
    // The frame is found again by its number after the command, and the old pointer is not used
    // any more.
    const DWORD number = shape->m_frameNumber;
    d.selection.AddTail(shape);
    d.Op().ConvertShapeToTextFrame();
    KVFrame* text = d.doc.GetAnchoredFrameList()->FindByNumber(number);
    auto* border = text ? OutlineOf<KVBorder>(text) : nullptr;
    if (!border || text->m_kind != frame_kind::kTextFrame)
        return {};
    return Converted{border->GetShapeType(), border->m_adjust[0],
                     border->m_fillOutline.GetSize() ? border->m_fillOutline[0].x : -1};
}

TEST(ConvertShapeToTextFrame, TheRoundedRectangleKeepsItsRoundness)
{
    const Converted rounded = Convert(frame_kind::kRoundRect, 150);
    EXPECT_EQ(rounded.type, 207);
    EXPECT_EQ(rounded.firstAdjust, 150);
    EXPECT_EQ(rounded.radius, 150) << "the outline's corners have the rectangle's roundness";
    const Converted square = Convert(frame_kind::kRoundRect, 0);
    EXPECT_EQ(square.type, 200);
    // 0 and not -1: a rectangle's roundness is carried over even when it is zero.
    EXPECT_EQ(square.firstAdjust, 0);
    // The ellipse is made with the same roundness of 150, yet its first adjust value stays unset.
    const Converted ellipse = Convert(frame_kind::kEllipse, 150);
    EXPECT_EQ(ellipse.type, 107);
    EXPECT_EQ(ellipse.firstAdjust, -1);
}

}  // namespace
