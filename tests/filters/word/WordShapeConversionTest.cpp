// Drawn shapes of a Word file on shape records built here: which frame and drawing object each
// shape type makes, the line, fill and shadow properties, flips, freeform vertices, groups and
// WordArt text.
#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

#include "WordConverterFixture.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "drawing/KVSimpleShapes.h"
#include "drawing/KVTemplate.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordFspa.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordReader.h"
#include "filters/word/KVWordShape.h"

namespace {

// Covers simple properties only; those with data of their own go through AddComplex.
struct Prop {
    WORD pid;
    DWORD op;
};

// With complex set, op is not a value but the byte length of the data, which the shape keeps in
// complexData.
KVWordShapeProp Property(WORD pid, DWORD op, BYTE complex = 0)
{
    KVWordShapeProp p;
    p.pid = pid;
    p.op = op;
    p.fComplex = complex;
    return p;
}

// The property list is created even when props is empty, because AddComplex appends to it without
// a test. The block of complex data is left for AddComplex to create.
std::unique_ptr<KVWordShape> Shape(int type, std::initializer_list<Prop> props = {}, DWORD spid = 2001)
{
    auto shape = std::make_unique<KVWordShape>();
    shape->spid = spid;
    shape->shapeType = type;
    shape->properties = std::make_unique<std::vector<KVWordShapeProp>>();
    for (const Prop& p : props)
        shape->properties->push_back(Property(p.pid, p.op));
    return shape;
}

// Appends a complex property whose data is the given 16-bit values.
void AddComplex(KVWordShape& shape, WORD pid, const std::vector<WORD>& values)
{
    // The data of the complex properties stands in one block, in the order of the properties and
    // with no offsets stored. Only the lengths in op tell where each part begins, so a property
    // and its data have to be appended together.
    if (!shape.complexData)
        shape.complexData = std::make_unique<KVWordRecordBytes>();
    for (WORD v : values) {
        shape.complexData->bytes.push_back(static_cast<BYTE>(v));
        shape.complexData->bytes.push_back(static_cast<BYTE>(v >> 8));
    }
    shape.properties->push_back(Property(pid, static_cast<DWORD>(2 * values.size()), 1));
}

// Only the right and bottom edges are set. They equal the width and height because the tests count
// on a new anchor having its left and top edges at 0.
KVWordFspa Anchor(LONG width, LONG height)
{
    KVWordFspa anchor;
    anchor.xaRight = width;
    anchor.yaBottom = height;
    return anchor;
}

// Shapes made by the converter over a small built document.
class WordShapes : public WordConverterTest {
protected:
    std::unique_ptr<KVFrame> Make(KVWordShape& shape, LONG width = 2000, LONG height = 1000)
    {
        // CreateShapeFrame hands over a new frame or null, and the unique_ptr frees it even when
        // an assertion ends the test early.
        return std::unique_ptr<KVFrame>(m_converter.CreateShapeFrame(Anchor(width, height), shape, FALSE));
    }
};

} // namespace

TEST_F(WordShapes, ShapeTypesMakeTheirFramesAndOutlines)
{
    // A family of 0 means that the frame has no outline template and holds a drawing object as its
    // content instead. The code is what the outline reports as its own type, which is not the type
    // number in the file: types 1, 24, 136 and 202 all end with code 200.
    struct Case {
        int type;
        int kind; // 0: no frame
        DWORD family;
        LONG code;
    };
    for (auto [type, kind, family, code] : std::initializer_list<Case>{
             {1, 3, 0x11010b01, 200},   {3, 3, 0x11010b01, 107},  {12, 3, 0x11010b04, 308},
             {13, 3, 0x11010b05, 500},  {54, 3, 0x11010b02, 300}, {61, 3, 0x11010b03, 400},
             {202, 3, 0x11010b01, 200}, {136, 3, 0x11010b01, 200}, {24, 3, 0x11010b01, 200},
             {20, 4, 0, 0},             {19, 9, 0, 0},            {14, 0, 0, 0},
             {17, 0, 0, 0},             {32, 0, 0, 0},            {40, 0, 0, 0},
             {189, 0, 0, 0},            {201, 0, 0, 0},           {204, 0, 0, 0}}) {
        SCOPED_TRACE(type);
        // The spid changes with the type, so the check of m_importId shows that the frame took the
        // id of its own shape.
        auto shape = Shape(type, {}, 3000 + type);
        std::unique_ptr<KVFrame> frame = Make(*shape);
        if (kind == 0) {
            EXPECT_EQ(frame, nullptr);
            continue;
        }
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->m_kind, kind);
        EXPECT_EQ(frame->m_importId, static_cast<DWORD>(3000 + type));
        EXPECT_EQ(frame->GetWidth(FALSE), 2000);
        EXPECT_EQ(frame->GetHeight(FALSE), 1000);
        auto* outline = dynamic_cast<KVTemplate*>(frame->m_pOutlineShape);
        if (family == 0) {
            EXPECT_EQ(outline, nullptr);
            EXPECT_NE(dynamic_cast<KVDrawObj*>(frame->m_pContent), nullptr);
            continue;
        }
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->m_classTag, family);
        EXPECT_EQ(frame->m_outlineShapeTag, family);
        EXPECT_EQ(outline->GetShapeType(), code);
        EXPECT_EQ(outline->GetRect().right, 2000) << "the outline covers the frame's own rectangle";
        EXPECT_NE(frame->GetLineList(), nullptr) << "an autoshape holds text";
    }
}

TEST_F(WordShapes, AutoShapesOfTheFamilies)
{
    // The template belongs to the caller, which has to delete it.
    std::unique_ptr<KVTemplate> box(KVWordConverter::CreateAutoShape(RECT{0, 0, 300, 200}, 200));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetShapeType(), 200);
    EXPECT_EQ(box->GetRect().bottom, 200);
    // These four codes have a white fill pattern colour from the start, before a fill property is
    // applied.
    for (int code : {201, 202, 208, 209}) {
        std::unique_ptr<KVTemplate> white(KVWordConverter::CreateAutoShape(RECT{0, 0, 10, 10}, code));
        ASSERT_NE(white, nullptr) << code;
        EXPECT_EQ(white->GetFillPatternColor(), 0xFFFFFFu) << code;
    }
    // A code without a shape gives null and no substitute, so callers have to test the result.
    for (int code : {0, 99, 242, 320, 437, 572, 622})
        EXPECT_EQ(KVWordConverter::CreateAutoShape(RECT{0, 0, 10, 10}, code), nullptr) << code;
}

TEST_F(WordShapes, LineProperties)
{
    struct Case {
        WORD pid;
        DWORD value;
        LONG style, width;
        COLORREF colour;
        LONG start, end;
    };
    // Property 459 is a width in EMU, 635 to the twip: 12700 gives 20 and 9525 gives 15. Property
    // 511 carries flags: the high word tells which bits count, the low word their values.
    // 0x000E0006 has bit 8 in the high word but not in the low one, so the line is switched off
    // and loses style, width and colour; 0x00080008 has it in both and changes nothing. Arrow
    // kinds are renumbered too: 4 becomes 5, 2 becomes 1, and 6 gives no arrow.
    for (const Case& c : std::initializer_list<Case>{
             {459, 12700, 1, 20, 0, 0, 0},        {459, 9525, 1, 15, 0, 0, 0},
             {462, 7, 3, 6, 0, 0, 0},             {462, 2, 2, 6, 0, 0, 0},
             {462, 9, 4, 6, 0, 0, 0},             {462, 10, 5, 6, 0, 0, 0},
             {462, 11, 1, 6, 0, 0, 0},            {452, 1, 6, 6, 0, 0, 0},
             {461, 4, 9, 6, 0, 0, 0},             {461, 5, 1, 6, 0, 0, 0},
             {448, 0x123456, 1, 6, 0x123456, 0, 0}, {464, 4, 1, 6, 0, 5, 0},
             {465, 2, 1, 6, 0, 0, 1},             {464, 6, 1, 6, 0, 0, 0},
             {511, 0x000E0006, 0, 0, 0xFFFFFFFF, 0, 0}, {511, 0x00180010, 0, 0, 0xFFFFFFFF, 0, 0},
             {511, 0x00080000, 0, 0, 0xFFFFFFFF, 0, 0}, {511, 0x00080008, 1, 6, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.pid << " " << c.value);
        KVDrawLine line;
        // The pen starts with style 1, width 6 and colour 0, so these values in a row of the table
        // mean that the property left that part alone.
        line.m_pen.style = 1;
        line.m_pen.width = 6;
        line.m_pen.foreColor = 0;
        KVWordConverter::ApplyLineProperty(line, Property(c.pid, c.value));
        EXPECT_EQ(line.m_pen.style, c.style);
        EXPECT_EQ(line.m_pen.width, c.width);
        EXPECT_EQ(line.m_pen.foreColor, c.colour);
        EXPECT_EQ(line.GetStartArrowKind(), c.start);
        EXPECT_EQ(line.GetEndArrowKind(), c.end);
    }
}

TEST_F(WordShapes, FillProperties)
{
    struct Case {
        std::vector<Prop> props;
        LONG kind, angle, centreX, centreY;
    };
    // Angles are 16.16 fixed point, whole degrees in the high word: 0xFFD3 is -45 and ends as 315,
    // 0x005A is 90 and ends as -90. The centre is in percent: 0x10000, which is 1.0, puts centreX
    // at 100, while 0 in property 398 puts centreY at 100. The rows for 384 show which types also
    // reset angle and centre: 5, 6 and 7 do, 3 and 4 leave the 10, 20 and 30 set below.
    const std::vector<Case> cases = {
        {{{384, 7}}, 2, 180, 50, 50},
        {{{384, 7}, {396, 50}}, 4, 0, 50, 50},
        {{{384, 7}, {396, 100}}, 2, 0, 50, 50},
        {{{384, 7}, {396, 30}}, 5, 0, 50, 50},
        {{{384, 5}}, 8, 0, 0, 0},
        {{{384, 6}}, 9, 0, 50, 50},
        {{{384, 4}}, 2, 10, 20, 30},
        {{{384, 3}}, 21, 10, 20, 30},
        {{{395, 0xFFD30000}}, 1, 315, 20, 30},
        {{{395, 0x005A0000}}, 1, -90, 20, 30},
        {{{395, 0xFFA60000}, {396, 50}}, 5, 90, 50, 50},
        {{{397, 0x10000}}, 1, 10, 100, 30},
        {{{398, 0}}, 1, 10, 20, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.props.front().pid << " " << c.props.front().op);
        // The starting values differ from the usual results, so a field that a property does not
        // touch can be told from one it sets.
        KVDBrush brush;
        brush.fillKind = 1;
        brush.gradientAngle = 10;
        brush.centreX = 20;
        brush.centreY = 30;
        // The order of the properties matters, because 396 works on what the earlier ones left in
        // the brush. A value of 50 gives kind 4 after type 7, but kind 5 after an angle of -90 on
        // a brush of kind 1.
        for (const Prop& p : c.props)
            m_converter.ApplyFillProperty(brush, Property(p.pid, p.op));
        EXPECT_EQ(brush.fillKind, c.kind);
        EXPECT_EQ(brush.gradientAngle, c.angle);
        EXPECT_EQ(brush.centreX, c.centreX);
        EXPECT_EQ(brush.centreY, c.centreY);
    }
}

TEST_F(WordShapes, FillColoursAndTheFillSwitch)
{
    KVDBrush brush;
    brush.fillKind = 1;
    m_converter.ApplyFillProperty(brush, Property(385, 0x00112200));
    m_converter.ApplyFillProperty(brush, Property(387, 0x00445566));
    EXPECT_EQ(brush.foreColor, 0x00112200u);
    EXPECT_EQ(brush.backColor, 0x00445566u);
    // Greys from the fill colour: e = 128 x 100 / 255 = 50; darker is 0 - 50 + 255, the other
    // kind 50 - 155 taken as a byte.
    m_converter.ApplyFillProperty(brush, Property(387, 0x10800200));
    // The 0 in the sum is the low byte of the fill colour 0x00112200, so the result depends on 385
    // having been applied before 387. 0 - 50 + 255 = 205 is 0xCD, and it fills all three colour
    // bytes.
    EXPECT_EQ(brush.backColor, 0xCDCDCDu);
    m_converter.ApplyFillProperty(brush, Property(387, 0x10800100));
    // 50 - 155 = -105, which as a byte is 151, or 0x97.
    EXPECT_EQ(brush.backColor, 0x979797u);
    // Fill type 1 also replaces the two colours, with black in front and white behind, so colours
    // set before it are lost.
    m_converter.ApplyFillProperty(brush, Property(384, 1));
    EXPECT_EQ(brush.foreColor, 0u);
    EXPECT_EQ(brush.backColor, 0xFFFFFFu);
    // Bit 0x10 of the low word is the fill switch, and the same bit in the high word says that it
    // counts. With both set the brush stays as it is; with only the high one set, the fill and
    // both colours are taken away.
    m_converter.ApplyFillProperty(brush, Property(447, 0x00100010));
    EXPECT_EQ(brush.fillKind, 1) << "filled";
    m_converter.ApplyFillProperty(brush, Property(447, 0x00100000));
    EXPECT_EQ(brush.fillKind, 0);
    EXPECT_EQ(brush.foreColor, 0xFFFFFFFFu);
    EXPECT_EQ(brush.backColor, 0xFFFFFFFFu);
    // The type gives the brush a kind again although the fill was just switched off, so the later
    // property wins. It also sets a flag on the converter, which is why fill properties need an
    // instance while line and shadow properties do not.
    m_converter.ApplyFillProperty(brush, Property(384, 2));
    EXPECT_EQ(brush.fillKind, 21);
    EXPECT_EQ(m_converter.textureFill, 1);
}

TEST_F(WordShapes, ShadowProperties)
{
    KVDShade shade;
    // An unknown kind is ignored and does not end up in the shade as a number that later code
    // would have to handle.
    KVWordConverter::ApplyShadowProperty(shade, Property(512, 9));
    EXPECT_EQ(shade.importKind, 0) << "no such kind";
    KVWordConverter::ApplyShadowProperty(shade, Property(512, 1));
    KVWordConverter::ApplyShadowProperty(shade, Property(513, 0x00808080));
    // The distance is in EMU: 914400 / 635 = 1440 twips.
    KVWordConverter::ApplyShadowProperty(shade, Property(517, 914400));
    EXPECT_EQ(shade.importKind, 1);
    EXPECT_EQ(shade.foreColor, 0x00808080u);
    EXPECT_EQ(shade.importX, 1440);
    // The high word again selects the flags: bit 0x2 counts but is clear in the low word, so the
    // shadow is off. 0x00030003 has it in both words and turns it on.
    KVWordConverter::ApplyShadowProperty(shade, Property(575, 0x00020000));
    EXPECT_EQ(shade.shadowOn, 0u);
    KVWordConverter::ApplyShadowProperty(shade, Property(575, 0x00030003));
    EXPECT_EQ(shade.shadowOn, 1u);
    // A shape whose shadow is on takes the offsets of its direction.
    auto shape = Shape(1, {{512, 1}, {575, 0x00030003}});
    std::unique_ptr<KVFrame> frame = Make(*shape);
    auto* outline = dynamic_cast<KVTemplate*>(frame->m_pOutlineShape);
    ASSERT_NE(outline, nullptr);
    // The shape has no distance property, so both offsets come from kind 1 alone: 120 twips to the
    // left and 120 up.
    EXPECT_EQ(outline->m_shade.offsetX, -120);
    EXPECT_EQ(outline->m_shade.offsetY, -120);
}

TEST_F(WordShapes, TextMarginsWrapDistancesAndTextFlow)
{
    // Of the four text margins only 129, the left one, and 132, the bottom one, are given: 914400
    // EMU become 1440 twips and 457200 become 720. Top and right keep their defaults of 74 and
    // 142. Properties 900 and 903 are the left and bottom wrap distances.
    auto shape = Shape(202, {{129, 914400}, {132, 457200}, {136, 1}, {900, 914400}, {903, 1828800}});
    std::unique_ptr<KVFrame> frame = Make(*shape);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_textMargins.left, 1440);
    EXPECT_EQ(frame->m_textMargins.top, 74);
    EXPECT_EQ(frame->m_textMargins.right, 142);
    EXPECT_EQ(frame->m_textMargins.bottom, 720);
    EXPECT_EQ(frame->m_direction, 1) << "vertical text";
    // The wrap distances are kept in the converter and not in the frame, so they have to be read
    // before the next shape is converted.
    EXPECT_EQ(m_converter.wrapDistances.left, 1440);
    EXPECT_EQ(m_converter.wrapDistances.bottom, 2880);
    // The next shape starts again from the usual distances.
    auto plain = Shape(1);
    // The frame is dropped at once; only what the call leaves in the converter matters here.
    Make(*plain);
    EXPECT_EQ(m_converter.wrapDistances.left, 180);
    EXPECT_EQ(m_converter.wrapDistances.bottom, 0);
}

TEST_F(WordShapes, LinesFollowTheirFlips)
{
    struct Case {
        DWORD flipH, flipV;
        std::vector<Prop> props;
        POINT first, second;
        LONG start, end;
    };
    // The first point is the left one in each case. A vertical flip changes the diagonal and
    // leaves the arrows alone. A horizontal flip changes the diagonal too, but as the points are
    // kept from left to right, the two arrows trade ends: the start arrow of the third case is
    // found at the end. With both flips the diagonal is the first one again, and the end arrow of
    // kind 4 arrives at the start as 5. The last angle is 0xFFA6, or -90, in the high word.
    const std::vector<Case> cases = {
        {0, 0, {{464, 1}}, {0, 0}, {2000, 1000}, 1, 0},
        {0, 1, {{464, 1}}, {0, 1000}, {2000, 0}, 1, 0},
        {1, 0, {{464, 1}}, {0, 1000}, {2000, 0}, 0, 1},
        {1, 1, {{465, 4}}, {0, 0}, {2000, 1000}, 5, 0},
        {0, 0, {{4, 0xFFA60000}}, {0, 1000}, {2000, 0}, 0, 0}, // turned by 90 degrees
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flipH << c.flipV << " " << c.props.front().pid);
        auto shape = std::make_unique<KVWordShape>();
        shape->shapeType = 20;
        shape->fFlipH = c.flipH;
        shape->fFlipV = c.flipV;
        // The list has to be made by hand here, since this shape does not come from the helper.
        shape->properties = std::make_unique<std::vector<KVWordShapeProp>>();
        for (const Prop& p : c.props)
            shape->properties->push_back(Property(p.pid, p.op));
        std::unique_ptr<KVFrame> frame = Make(*shape);
        ASSERT_NE(frame, nullptr);
        auto* line = dynamic_cast<KVDrawLine*>(frame->m_pContent);
        ASSERT_NE(line, nullptr);
        int count = 0;
        const POINT* points = line->GetPointBuffer(&count);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(points[0].x, c.first.x);
        EXPECT_EQ(points[0].y, c.first.y);
        EXPECT_EQ(points[1].x, c.second.x);
        EXPECT_EQ(points[1].y, c.second.y);
        EXPECT_EQ(line->GetStartArrowKind(), c.start);
        EXPECT_EQ(line->GetEndArrowKind(), c.end);
    }
}

TEST_F(WordShapes, FreeformsTakeTheirVerticesAndSegments)
{
    auto shape = Shape(0, {{322, 4000}, {323, 2000}});
    // Three vertices in a 4000 x 2000 box, one of them left of it; a curve segment and a close.
    AddComplex(*shape, 325, {3, 3, 0xFFF0, 0, 0, 4000, 0, 0xFFFF, 2000});
    // The data begins with the number of entries, the number allocated and the size of one entry,
    // here 2 bytes. It goes behind the vertices in the same block, so it is found only if the
    // length of property 325 is right.
    AddComplex(*shape, 326, {5, 5, 2, 0x4000, 0x2001, 0x2001, 0x6001, 0x8000});
    std::unique_ptr<KVFrame> frame = Make(*shape, 2000, 1000);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_kind, frame_kind::kPolygon);
    auto* poly = dynamic_cast<KVDrawPoly*>(frame->m_pContent);
    ASSERT_NE(poly, nullptr);
    int count = 0;
    const POINT* points = poly->GetPointBuffer(&count);
    ASSERT_EQ(count, 3);
    // The box is 4000 wide and the frame 2000, so x is halved: 4000 becomes 2000. In the same way
    // y = 2000 in a box 2000 high becomes 1000.
    EXPECT_EQ(points[1].x, 2000);
    EXPECT_EQ(points[1].y, 0);
    EXPECT_EQ(points[2].x, 0) << "a negative vertex counts as 0";
    EXPECT_EQ(points[2].y, 1000);
    EXPECT_TRUE(poly->IsCurved());
    EXPECT_TRUE(poly->IsClosed());

    // Vertices of two 32-bit values each.
    auto wide = Shape(0);
    // An entry size of 8 means two 32-bit values, low word first, so the second vertex is (21600,
    // 21600). The shape gives no box of its own, and 21600 then spans the full width and height of
    // the frame. The size 0xFFF0 above stands for two 16-bit values.
    AddComplex(*wide, 325, {2, 2, 8, 0, 0, 0, 0, 21600, 0, 21600, 0});
    frame = Make(*wide, 2000, 1000);
    ASSERT_NE(frame, nullptr);
    // Assigning to frame has freed the polygon of the first part, so the points must be fetched
    // again before they are used.
    points = dynamic_cast<KVDrawPoly*>(frame->m_pContent)->GetPointBuffer(&count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(points[1].x, 2000);
    EXPECT_EQ(points[1].y, 1000);

    // Vertices far outside a tiny coordinate box stay within the range of coordinates.
    auto extreme = Shape(0, {{320, 0x80000000u}, {322, 0x80000001u}});
    // The box is only 1 wide, from 0x80000000 to 0x80000001, and the vertex is 2^32 - 1 away from
    // its left edge. Scaled to the frame this is far more than a coordinate can hold, so it has to
    // stop at 0x7FFFFFFF and must not wrap to a negative value.
    AddComplex(*extreme, 325, {1, 1, 8, 0xFFFF, 0x7FFF, 0xFFFF, 0x7FFF});
    frame = Make(*extreme, 0x7FFFFFFF, 0x7FFFFFFF);
    ASSERT_NE(frame, nullptr);
    points = dynamic_cast<KVDrawPoly*>(frame->m_pContent)->GetPointBuffer(&count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(points[0].x, 0x7FFFFFFF);

    // Without vertices a freeform makes nothing; a count beyond the data reads what is there.
    auto empty = Shape(0);
    EXPECT_EQ(Make(*empty), nullptr);
    auto cut = Shape(0);
    // The header claims 65535 vertices but only one pair of values follows, so the count has to be
    // limited by the length of the data.
    AddComplex(*cut, 325, {0xFFFF, 0xFFFF, 0xFFF0, 100, 100});
    frame = Make(*cut);
    ASSERT_NE(frame, nullptr);
    dynamic_cast<KVDrawPoly*>(frame->m_pContent)->GetPointBuffer(&count);
    EXPECT_EQ(count, 1);
}

TEST_F(WordShapes, GroupMembersFillTheGroup)
{
    // Two members spanning twice the group's width are halved and moved to its left edge.
    KVFrameList members;
    // Together the two frames cover 0 to 2000 across and 0 to 500 down.
    for (LONG left : {0, 1000}) {
        auto* f = new KVFrame;
        f->SetRect(RECT{left, 0, left + 1000, 500}, TRUE);
        members.AddTail(f);
    }
    // The common rectangle of the members is mapped onto the given one: x becomes 500 + x / 2 and
    // y becomes 100 + y. The second member, from 1000 to 2000, therefore lands on 1000 to 1500.
    KVWordConverter::ScaleGroupChildren(RECT{500, 100, 1500, 600}, members);
    KVFrame* first = members.GetHead();
    KVFrame* second = members.GetNext(first);
    EXPECT_EQ(first->m_rect.left, 500);
    EXPECT_EQ(first->m_rect.right, 1000);
    EXPECT_EQ(first->m_rect.top, 100);
    EXPECT_EQ(first->m_rect.bottom, 600);
    EXPECT_EQ(second->m_rect.left, 1000);
    EXPECT_EQ(second->m_rect.right, 1500);
    // The frames are deleted here one by one; the head is null once the list is empty, which ends
    // the loop.
    while (KVFrame* f = members.GetHead())
        members.UnlinkAndDelete(f);

    // A group shape: its members (a nested group among them) in the group's rectangle.
    auto group = Shape(0, {}, 4000);
    group->fGroup = 1;
    group->children = std::make_unique<KVWordShapeList>();
    auto box = Shape(1, {}, 4001);
    box->fChild = 1;
    // With the nested group beside it, the members cover 200 x 100, which is enlarged ten times to
    // fill the 2000 x 1000 of the group. Each of the two gets a width of 1000.
    box->left = 0, box->top = 0, box->right = 100, box->bottom = 100;
    auto nested = Shape(0, {}, 4002);
    nested->fGroup = nested->fChild = 1;
    nested->left = 100, nested->top = 0, nested->right = 200, nested->bottom = 100;
    nested->children = std::make_unique<KVWordShapeList>();
    auto inner = Shape(3, {}, 4003);
    inner->fChild = 1;
    // The inner shape is in the coordinates of the nested group. As the only member it fills that
    // group whatever its own size, first 50 x 50 to 100 x 100, then with the group to 1000 x 1000.
    inner->left = 0, inner->top = 0, inner->right = 50, inner->bottom = 50;
    nested->children->push_back(std::move(inner));
    auto picture = Shape(75, {{260, 1}}, 4004); // no picture store: dropped
    picture->fChild = 1;
    // From here on the group owns its members, and box, nested and picture are null.
    group->children->push_back(std::move(box));
    group->children->push_back(std::move(nested));
    group->children->push_back(std::move(picture));
    std::unique_ptr<KVFrame> frame = Make(*group, 2000, 1000);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_kind, frame_kind::kGroup);
    EXPECT_EQ(frame->m_importId, 4000u);
    KVFrameList* list = frame->GetMemberList();
    ASSERT_NE(list, nullptr);
    // The dropped picture leaves no null entry behind, and its empty rectangle has no part in the
    // scaling of the others.
    ASSERT_EQ(list->GetCount(), 2);
    KVFrame* left = list->GetHead();
    KVFrame* right = list->GetNext(left);
    EXPECT_EQ(left->m_importId, 4001u);
    EXPECT_EQ(left->m_rect.left, frame->m_rect.left);
    EXPECT_EQ(left->GetWidth(FALSE), 1000);
    EXPECT_EQ(right->m_kind, frame_kind::kGroup);
    EXPECT_EQ(right->m_rect.right, frame->m_rect.right);
    ASSERT_EQ(right->GetMemberList()->GetCount(), 1);
    KVFrame* innerFrame = right->GetMemberList()->GetHead();
    EXPECT_EQ(innerFrame->m_rect.left, right->m_rect.left) << "members of a nested group move with it";
    EXPECT_EQ(innerFrame->m_rect.right, right->m_rect.right);
    EXPECT_EQ(innerFrame->m_rect.bottom, frame->m_rect.bottom);
}

TEST_F(WordShapes, WordArtBecomesTheTextOfItsFrame)
{
    auto shape = Shape(136, {{194, 1}, {448, 0}});
    // The text is UTF-16 and its closing 0 is not made into a node. The third node, code 10, ends
    // the line.
    AddComplex(*shape, 192, {u'H', u'i', 0});
    std::unique_ptr<KVFrame> frame = Make(*shape);
    ASSERT_NE(frame, nullptr);
    KVLineList* lines = frame->GetLineList();
    ASSERT_NE(lines, nullptr);
    KVLine* line = lines->GetHead();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetNodeCount(), 3);
    EXPECT_EQ(line->GetNode(0)->Code(), u'H');
    EXPECT_EQ(line->GetNode(1)->Code(), u'i');
    EXPECT_EQ(line->GetNode(2)->Code(), 10);
    // Nodes and lines hold only indexes; the attributes themselves are in the arrays of the body
    // the converter writes to.
    const KVTextAtt& att = (*m_converter.body->m_textAtts)[line->GetNode(0)->attIndex];
    EXPECT_EQ(att.sizeWide, 360) << "without a size of its own";
    EXPECT_EQ(att.shape & 0xC080, 0xC080) << "bold, italic and outlined";
    EXPECT_EQ((*m_converter.body->m_paraAtts)[line->m_paraAtt].GetAlignment(), 2);
    EXPECT_EQ((frame->m_flags[0] >> 2) & 3, 1) << "centred vertically";

    auto large = Shape(136, {{195, 48u << 16}});
    // This text has no closing 0, so its end comes from the length of the property. The size 48 in
    // the high word is in points, and 48 x 20 = 960; the 360 above is 18 points.
    AddComplex(*large, 192, {u'A'});
    frame = Make(*large);
    ASSERT_NE(frame, nullptr);
    const KVTextAtt& big = (*m_converter.body->m_textAtts)[frame->GetLineList()->GetHead()->GetNode(0)->attIndex];
    EXPECT_EQ(big.sizeWide, 960);
}

// A damaged anchor may span the whole range of its fields: the frame's width and height, worked
// out from its rectangle, must still fit (fuzz_word_streams found them overflowing).
TEST_F(WordShapes, AnchorsSpanningTheWholeRangeMakeFramesWhoseSizeFits)
{
    const LONG low = std::numeric_limits<LONG>::min(), high = std::numeric_limits<LONG>::max();
    // Types 1 and 202 carry an outline while 19 and 20 hold a drawing object, so both ways of
    // making a frame meet the extreme rectangle.
    for (int type : {1, 19, 20, 202}) {
        SCOPED_TRACE(type);
        auto shape = Shape(type, {}, 4000 + type);
        KVWordFspa anchor;
        anchor.xaLeft = low;
        anchor.yaTop = low;
        anchor.xaRight = high;
        anchor.yaBottom = high;
        std::unique_ptr<KVFrame> frame(m_converter.CreateShapeFrame(anchor, *shape, FALSE));
        ASSERT_NE(frame, nullptr);
        // The distance from low to high is one less than the full range of the type and would wrap
        // to -1 if simply subtracted, which a test for a positive size catches.
        EXPECT_GT(frame->GetWidth(FALSE), 0);
        EXPECT_GT(frame->GetHeight(FALSE), 0);
    }
}

TEST_F(WordShapes, AFloatingShapeWithoutAnAnchorMakesNothing)
{
    // The shape itself is in the reader's list, so that the null result comes from the missing
    // anchor and not from an unknown shape.
    m_file->reader->shapes.push_back(Shape(1, {}, 1026));
    EXPECT_EQ(m_converter.ImportFloatingShape(0), nullptr);
}

// After the import the frames of shapes stand in the drawing order of the shapes, in the places
// the frames of shapes had; frames of no shape and frames placed in the text keep theirs.
TEST_F(WordShapes, AnchoredFramesFollowTheDrawingOrder)
{
    struct Frame {
        DWORD id;
        bool inText = false; // its id is its picture's, not that of a drawn shape
    };
    struct Case {
        const char* name;
        std::vector<DWORD> shapes; // spids in drawing order
        std::vector<Frame> frames; // in anchor order
        std::vector<DWORD> expected;
    };
    // Only the places held by frames of listed shapes are filled anew. In the third case these are
    // the second and the fourth place; the drawing order is 1028 before 1026, so {0, 1026, 7,
    // 1028} becomes {0, 1028, 7, 1026}. An id listed twice serves two frames, one for each entry,
    // which is how 1027 can stand on both sides of 1026.
    const std::vector<Case> cases = {
        {"reversed", {1024, 1027, 1026}, {{1026}, {1027}}, {1027, 1026}},
        {"already in order", {1024, 1026, 1027, 1028}, {{1026}, {1027}, {1028}}, {1026, 1027, 1028}},
        {"frames of no shape keep their places", {1024, 1028, 1026}, {{0}, {1026}, {7}, {1028}}, {0, 1028, 7, 1026}},
        {"a shape without frame is passed over", {1024, 1030, 1027, 1026}, {{1026}, {1027}}, {1027, 1026}},
        {"two frames of one id take two entries", {1027, 1026, 1027}, {{1027}, {1027}, {1026}}, {1027, 1026, 1027}},
        {"one shape leaves the order", {1027}, {{1026}, {1027}}, {1026, 1027}},
        {"a frame in the text is no shape", {1024, 1027, 1025, 1026}, {{1025, true}, {1025}, {1026}, {1027}},
         {1025, 1027, 1025, 1026}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reader and the body are shared by all cases, so both the shapes and the frames of
        // the previous case have to go first.
        m_file->reader->shapes.clear();
        for (DWORD spid : c.shapes)
            m_file->reader->shapes.push_back(Shape(1, {}, spid));
        KVFrameList& frames = *m_converter.body->m_bodyFrames;
        frames.DeleteAll();
        std::vector<KVFrame*> inText;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            auto* frame = new KVFrame;
            frame->m_kind = frame_kind::kRectangle;
            frame->m_frameNumber = static_cast<DWORD>(i + 1);
            frame->m_importId = c.frames[i].id;
            if (c.frames[i].inText) {
                // Bit 0 of the second flag word marks a frame placed in the text. Without it the
                // first frame of the last case would be taken for shape 1025.
                frame->m_flags[1] |= 1;
                inText.push_back(frame);
            }
            // The list owns the frame from here on; DeleteAll frees it at the start of the next
            // case.
            frames.AddTail(frame);
        }
        m_converter.ReorderAnchoredFrames();
        std::vector<DWORD> ids;
        for (KVFrame* f = frames.GetHead(); f; f = frames.GetNext(f))
            ids.push_back(f->m_importId);
        EXPECT_EQ(ids, c.expected);
        // Two frames of the last case have the id 1025, so the ids alone could not show that they
        // were exchanged. The pointers can.
        for (KVFrame* f : inText)
            EXPECT_EQ(frames.GetHead(), f) << "the frame in the text stays first";
    }
}
