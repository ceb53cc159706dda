// HWP 5.0 drawing shapes without text: lines, rectangles, ellipses, arcs, polygons and curves
// become frames of their kinds holding drawing objects, with the shape's line, arrows and fill,
// scaled to the object's size, grouped as the file groups them, and stored and read again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "drawing/KVDrawObj.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "platform/ui/MessageBox.h"
#include "tests/filters/hwp/Hwp5FixtureSupport.h"
#include "tests/filters/hwp/HwpImportSupport.h"

using namespace hwp5test;

namespace {

// Tags of the records that hold a shape's own geometry. Such a record follows the shape's
// component record, tag 76, one level deeper.
constexpr WORD kLine = 78, kRectangle = 79, kEllipse = 80, kArc = 81, kPolygon = 82, kCurve = 83;

// What a SHAPE_COMPONENT says about its shape: its identifier, size and line and fill.
struct Component {
    // Four characters and the terminator, so an identifier is set by copying five characters.
    char id[5] = "$lin";
    DWORD width = 10000, height = 5000;
    DWORD lineColour = 0x0000FF;
    DWORD lineAttribute = 1;  // solid
    DWORD fillKind = 0;
    DWORD backColour = 0;
    WORD groupCount = 0;  // "$con": the members that follow
};

// Writes the fields in the order the reader takes them, so a field added or left out shifts all
// that follow. Only a component directly under the object header starts with "gso "; a member of a
// group starts with its own identifier.
Bytes ComponentBody(const Component& c, bool topLevel)
{
    ByteWriter w;
    if (topLevel)
        w.U32(CtrlId("gso "));
    w.U32(CtrlId(c.id));
    w.I32(0);
    w.I32(0);
    w.U16(0);
    w.U16(1);
    // The size is written twice with the same values, so scaling in these tests can come only from
    // an object header with another size.
    for (int i = 0; i < 2; ++i) {
        w.U32(c.width);
        w.U32(c.height);
    }
    w.U32(0);
    w.U16(0);
    w.I32(0);
    w.I32(0);
    w.U16(0);
    w.Zeros(48);
    // A group has its member count where a shape has its line and fill, so the line and fill
    // fields of Component are not used for it.
    if (std::string(c.id, 4) == "$con") {
        w.U16(c.groupCount);
        return w.Take();
    }
    w.U32(c.lineColour);
    w.I32(0);  // thickness code 0: 5 twips
    w.U32(c.lineAttribute);
    w.U8(0);
    w.U32(c.fillKind);
    // The colours and the pattern are present only when bit 0 of the fill kind is set; without it
    // the record ends after the kind.
    if (c.fillKind & 1) {
        w.U32(c.backColour);
        w.U32(0);  // no pattern colour: a solid fill
        w.U16(0);
        w.U16(0);
    }
    return w.Take();
}

Bytes Ints(std::initializer_list<LONG> values)
{
    ByteWriter w;
    for (LONG v : values)
        w.I32(v);
    return w.Take();
}

// The corners run around the rectangle from the origin: top left, top right, bottom right, bottom
// left, in HWP units.
Bytes RectangleBody(BYTE roundness, LONG w, LONG h)
{
    ByteWriter b;
    b.U8(roundness);
    const Bytes corners = Ints({0, 0, w, 0, w, h, 0, h});
    b.Bytes(corners.data(), corners.size());
    return b.Take();
}

// All 14 coordinates are zero, so the 2000 twips of width that the ellipse test expects must come
// from the component and object sizes.
Bytes EllipseBody(DWORD attribute)
{
    ByteWriter b;
    b.U32(attribute);
    b.Zeros(14 * 4);
    return b.Take();
}

// Makes 25 bytes: five zero bytes, the four given values and a closing zero.
Bytes ArcBody(LONG cx, LONG cy, LONG ax, LONG ay)
{
    ByteWriter b;
    b.U32(0);
    b.U8(0);
    const Bytes rest = Ints({cx, cy, ax, ay, 0});
    b.Bytes(rest.data(), rest.size());
    return b.Take();
}

// The count is written as given and not taken from the coordinates, so a test can claim more
// points than the record holds. Curves use this body as well.
Bytes PolygonBody(LONG count, std::initializer_list<LONG> coordinates)
{
    ByteWriter b;
    b.I32(count);
    const Bytes points = Ints(coordinates);
    b.Bytes(points.data(), points.size());
    return b.Take();
}

// Gives the size the object has on the page. Where it differs from the component's size, the
// drawing is scaled to this one.
Bytes ObjectHeader(DWORD width, DWORD height)
{
    ByteWriter w;
    w.U32(1);  // treated as a character
    w.U32(0);
    w.U32(0);
    w.U32(width);
    w.U32(height);
    w.U32(0);
    w.Zeros(12);
    return CtrlBody("gso ", w.Take());
}

class Hwp5ShapesTest : public ::testing::Test {
protected:
    Hwp5ShapesTest() { Begin(); }

    // Starts over with a new reader and section. A test that reads several shapes calls it before
    // each further one, because Read takes the first page of the reader and the second line on it.
    void Begin()
    {
        m_reader = std::make_unique<KVHwp5Reader>();
        m_reader->m_body = std::make_unique<KVContents>();
        m_reader->SetCurrentStream(StandardDocInfo());
        EXPECT_TRUE(m_reader->ConvertDocInfo());
        m_section = SectionBuilder{};
        m_section.SectionStart(PageDef{}, OneColumn());
    }

    // A paragraph "앞", the object, "뒤", then the paragraph "다음"; the object's header says
    // width x height, its component and shape record follow.
    void Shape(const Component& c, WORD tag, const Bytes& body, DWORD width = 10000, DWORD height = 5000)
    {
        m_section.Paragraph(u"앞" + Control(11, CtrlId("gso ")) + u"뒤");
        m_section.ControlRecord(ObjectHeader(width, height));
        m_section.ControlData(76, ComponentBody(c, true));
        // The shape record stands at level 3 to belong to the component before it; in a group,
        // where the component is itself at level 3, it stands at level 4.
        Record(m_section.bytes, tag, 3, body);
        m_section.Paragraph(u"다음");
    }

    // The frame of the object in the first paragraph after the section's own, or none (then
    // the paragraph keeps the plain object code); the text around it must stay in step.
    KVFrame* Read()
    {
        // The section must read successfully even when the shape is refused: a bad shape costs its
        // frame, not the text around it.
        m_reader->SetCurrentStream(m_section.bytes);
        EXPECT_TRUE(m_reader->ReadSection());
        const KVLineList* list = m_reader->m_body->m_bodyPages->GetAt(0)->m_bodyList->GetHead()->GetLineList();
        const KVLine* line = list->GetNext(list->GetHead());
        EXPECT_EQ(LineText(list->GetNext(line)), CString(u"다음\n"));
        // The four nodes are the character before, the object, the character after and the line
        // end. The eight code units of the object's control in the file must shrink to one node.
        EXPECT_EQ(line->GetNodeCount(), 4);
        const KVCharNode* node = line->GetNode(1);
        if (node->kind != node_kind::kAnchor) {
            EXPECT_EQ(node->value, 11u);
            return nullptr;
        }
        // The anchor holds the number of its frame, not a pointer, so the frame is looked up in
        // the body's frames.
        return m_reader->m_body->m_bodyFrames->FindByNumber(node->value);
    }

    // Gives null for a missing frame and for content that is not a drawing, so a caller can check
    // both with one ASSERT_NE.
    static KVDrawObj* Drawing(KVFrame* frame) { return frame ? dynamic_cast<KVDrawObj*>(frame->m_pContent) : nullptr; }
    // Copies the points, so the result can be compared as a vector and does not depend on the
    // drawing's buffer.
    static std::vector<POINT> Points(const KVDrawObj& d)
    {
        int n = 0;
        const POINT* p = d.GetPointBuffer(&n);
        return std::vector<POINT>(p, p + n);
    }

    std::unique_ptr<KVHwp5Reader> m_reader;
    SectionBuilder m_section;
};

}  // namespace

TEST_F(Hwp5ShapesTest, EachShapeBecomesAFrameOfItsKindHoldingItsDrawing)
{
    struct Case {
        const char* what;
        WORD tag;
        Bytes body;
        BYTE kind;  // 0: no frame
        std::function<void(const KVDrawObj&)> check;
    };
    // Sizes are 10000 x 5000 units, so frames are 2000 x 1000 twips. The line from (0, 5000) to
    // (10000, 0) must become (0, 1000) to (2000, 0), keeping its slope. A polygon is closed when
    // its last point repeats the first, and a curve shares the polygon's frame kind and differs by
    // IsCurved.
    const std::vector<Case> cases = {
        {"line", kLine, Ints({0, 5000, 10000, 0}), frame_kind::kLine,
         [](const KVDrawObj& d) {
             EXPECT_EQ(Points(d), (std::vector<POINT>{{0, 1000}, {2000, 0}}));
         }},
        {"rounded rectangle", kRectangle, RectangleBody(20, 10000, 5000), frame_kind::kRectangle,
         [](const KVDrawObj& d) {
             EXPECT_EQ(d.GetCornerRoundness(), 20);
             EXPECT_EQ(d.GetRect().right, 2000);
             EXPECT_EQ(d.GetRect().bottom, 1000);
         }},
        {"ellipse", kEllipse, EllipseBody(0), frame_kind::kEllipse,
         [](const KVDrawObj& d) {
             EXPECT_EQ(d.m_kind, KVDrawObj::kEllipse);
             EXPECT_EQ(d.GetRect().right, 2000);
         }},
        {"ellipse of attribute 1", kEllipse, EllipseBody(1), frame_kind::kLine,
         [](const KVDrawObj& d) { EXPECT_EQ(Points(d), (std::vector<POINT>{{0, 0}, {2000, 1000}})); }},
        {"ellipse of another attribute", kEllipse, EllipseBody(2), 0, nullptr},
        {"arc", kArc, ArcBody(0, 5000, 10000, 0), frame_kind::kArc,
         [](const KVDrawObj& d) {
             EXPECT_EQ(d.m_kind, KVDrawObj::kArc);
             EXPECT_GT(d.m_pointCount, 2);
         }},
        {"closed polygon", kPolygon, PolygonBody(4, {0, 0, 10000, 0, 5000, 5000, 0, 0}), frame_kind::kPolygon,
         [](const KVDrawObj& d) {
             EXPECT_TRUE(d.IsClosed());
             EXPECT_FALSE(d.IsCurved());
             EXPECT_EQ(Points(d)[2], (POINT{1000, 1000}));
         }},
        {"open polygon", kPolygon, PolygonBody(3, {0, 0, 10000, 0, 5000, 5000}), frame_kind::kPolygon,
         [](const KVDrawObj& d) { EXPECT_FALSE(d.IsClosed()); }},
        {"curve", kCurve, PolygonBody(4, {0, 0, 3000, 5000, 7000, 5000, 10000, 0}), frame_kind::kPolygon,
         [](const KVDrawObj& d) {
             EXPECT_TRUE(d.IsCurved());
             EXPECT_EQ(d.m_pointCount, 4);
         }},
        {"polygon counting more points than its record holds", kPolygon, PolygonBody(1000, {0, 0, 5, 5}), 0, nullptr},
        {"polygon of no points", kPolygon, PolygonBody(0, {}), 0, nullptr},
    };
    for (const Case& c : cases) {
        Begin();
        // Each case uses the default component, whose identifier is "$lin", so the kind of frame
        // follows from the tag of the shape record.
        Shape(Component{}, c.tag, c.body);
        KVFrame* frame = Read();
        if (c.kind == 0) {
            EXPECT_EQ(frame, nullptr) << c.what;
            // The refused cases have no check function, so they must leave the loop before it is
            // called.
            continue;
        }
        ASSERT_NE(frame, nullptr) << c.what;
        EXPECT_EQ(frame->m_kind, c.kind) << c.what;
        EXPECT_EQ(frame->m_rect.right - frame->m_rect.left, 2000) << c.what;
        EXPECT_EQ(frame->m_rect.bottom - frame->m_rect.top, 1000) << c.what;
        const KVDrawObj* drawing = Drawing(frame);
        ASSERT_NE(drawing, nullptr) << c.what;
        // Names the case in failures raised inside its check function, which does not know which
        // case it serves.
        SCOPED_TRACE(c.what);
        c.check(*drawing);
        // The component's line: solid, 5 twips, its colour.
        EXPECT_EQ(drawing->m_pen.style, 1);
        EXPECT_EQ(drawing->m_pen.width, 5);
        EXPECT_EQ(drawing->m_pen.foreColor, 0x0000FFu);
    }
}

TEST_F(Hwp5ShapesTest, ALineTakesItsArrowsAndARectangleItsFill)
{
    Component arrows;
    // The low bits make the line solid, the start arrow's value 1 sits from bit 10 and the end
    // arrow's value 3 from bit 16. The drawing numbers its arrows differently: 1 is expected as
    // kind 2, and 3 as kind 8.
    arrows.lineAttribute = 1 | (1u << 10) | (3u << 16);
    Shape(arrows, kLine, Ints({0, 0, 10000, 5000}));
    KVDrawObj* line = Drawing(Read());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetStartArrowKind(), 2);
    EXPECT_EQ(line->GetEndArrowKind(), 8);

    Begin();
    Component filled;
    std::copy_n("$rec", 5, filled.id);
    // Line attribute 0 stands for no line, so the pen style is expected to be 0 while the fill is
    // still drawn.
    filled.lineAttribute = 0;
    filled.fillKind = 1;
    filled.backColour = 0x00FF00;
    Shape(filled, kRectangle, RectangleBody(0, 10000, 5000));
    KVDrawObj* box = Drawing(Read());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_pen.style, 0);
    EXPECT_EQ(box->m_brush.fillKind, KVDBrush::kSolidOrPattern);
    EXPECT_EQ(box->m_brush.foreColor, 0x00FF00u);
}

TEST_F(Hwp5ShapesTest, AShapeDrawnAtTwiceTheObjectSizeIsScaledByOneHalf)
{
    // The component is 10000 x 5000 units but the object only 5000 x 2500. A corner at 10000 is
    // halved to 5000 units and then divided by 5, which gives 1000 twips.
    Shape(Component{}, kPolygon, PolygonBody(3, {0, 0, 10000, 0, 10000, 5000}), 5000, 2500);
    KVFrame* frame = Read();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_rect.right - frame->m_rect.left, 1000);
    EXPECT_EQ(frame->m_rect.bottom - frame->m_rect.top, 500);
    EXPECT_EQ(Points(*Drawing(frame)), (std::vector<POINT>{{0, 0}, {1000, 0}, {1000, 500}}));
}

TEST_F(Hwp5ShapesTest, AGroupOfTwoLinesIsAGroupFrameWithTwoLineFrames)
{
    m_section.Paragraph(u"앞" + Control(11, CtrlId("gso ")) + u"뒤");
    m_section.ControlRecord(ObjectHeader(10000, 5000));
    Component group;
    std::copy_n("$con", 5, group.id);
    // The count must agree with the number of member components written by the loop below.
    group.groupCount = 2;
    m_section.ControlData(76, ComponentBody(group, true));
    for (int i = 0; i < 2; ++i) {
        // Members stand one level below the group's component and carry no "gso ", since the
        // object header belongs to the group as a whole.
        Record(m_section.bytes, 76, 3, ComponentBody(Component{}, false));
        // The first line is flat, from (0, 0) to (10000, 0), and the second is a diagonal; a
        // member without height must still get its frame.
        Record(m_section.bytes, kLine, 4, Ints({0, 0, 10000, 5000 * i}));
    }
    m_section.Paragraph(u"다음");
    KVFrame* frame = Read();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->m_kind, frame_kind::kGroup);
    KVFrameList* members = frame->GetMemberList();
    ASSERT_EQ(members->GetCount(), 2);
    for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m)) {
        EXPECT_EQ(m->m_kind, frame_kind::kLine);
        EXPECT_NE(Drawing(m), nullptr);
    }
}

class Hwp5ShapesDocumentTest : public NativeImportTest {
protected:
    Hwp5ShapesDocumentTest() : NativeImportTest("hwp5shapes-") {}
};

TEST_F(Hwp5ShapesDocumentTest, ADocumentOfEveryShapeOpensWithItsDrawings)
{
    SectionBuilder s;
    s.SectionStart(PageDef{}, OneColumn());
    const std::vector<std::pair<WORD, Bytes>> shapes = {
        {kLine, Ints({0, 0, 10000, 5000})},
        {kRectangle, RectangleBody(10, 10000, 5000)},
        {kEllipse, EllipseBody(0)},
        {kArc, ArcBody(0, 5000, 10000, 0)},
        {kPolygon, PolygonBody(3, {0, 0, 10000, 0, 0, 5000})},
        {kCurve, PolygonBody(4, {0, 0, 3000, 5000, 7000, 5000, 10000, 0})},
    };
    for (const auto& [tag, body] : shapes) {
        s.Paragraph(Control(11, CtrlId("gso ")));
        s.ControlRecord(ObjectHeader(10000, 5000));
        s.ControlData(76, ComponentBody(Component{}, true));
        Record(s.bytes, tag, 3, body);
    }
    File f;
    f.docInfo = StandardDocInfo();
    f.sections[0] = s.bytes;
    ASSERT_TRUE(WriteFile(Path("shapes.hwp"), f));
    {
        // The reader goes out of scope before the document opens the file it wrote.
        KVHwp5Reader reader;
        ASSERT_EQ(reader.Import(Path("shapes.hwp"), Path("shapes.mlv")), 1);
    }
    // Stands before the document is opened so that it can record any message box shown while
    // opening.
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("shapes.mlv")));
    EXPECT_TRUE(boxes.boxes.empty());
    std::vector<BYTE> kinds;
    for (KVFrame* f = doc.m_bodyFrames->GetHead(); f; f = doc.m_bodyFrames->GetNext(f)) {
        kinds.push_back(f->m_kind);
        const auto* drawing = dynamic_cast<const KVDrawObj*>(f->m_pContent);
        ASSERT_NE(drawing, nullptr) << int(f->m_kind);
        EXPECT_GT(drawing->m_pointCount, 0) << int(f->m_kind);
    }
    // Frames of one stacking order stand in the list in no order of the text.
    std::sort(kinds.begin(), kinds.end());
    // The list must be in ascending order of the kind values to match the sorted kinds. The
    // polygon kind appears twice, once for the polygon and once for the curve.
    EXPECT_EQ(kinds, (std::vector<BYTE>{frame_kind::kLine, frame_kind::kRectangle, frame_kind::kEllipse,
                                        frame_kind::kPolygon, frame_kind::kPolygon, frame_kind::kArc}));
}
