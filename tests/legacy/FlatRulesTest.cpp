// The rules of the flat-file conversion on their own: units, line widths and classes, the
// attributes of drawing blocks and frame borders, paragraph attributes and tab stops.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "FlatFileBuilder.h"
#include "legacy/FlatConversion.h"
#include "legacy/FlatDrawingData.h"
#include "legacy/KVLegacyTable.h"
#include "legacy/KVOldDrawRecords.h"

using namespace flat_fixture;

namespace {
// The stored drawing must not exceed 32 bytes, because std::copy does not check the end of the
// array. A shorter one leaves zeroes behind it.
std::array<BYTE, 32> Block(const Drawing& drawing)
{
    const Bytes bytes = drawing.Stored();
    std::array<BYTE, 32> block{};
    std::copy(bytes.begin(), bytes.end(), block.begin());
    return block;
}

// These three return raw pointers into the attribute record, read below at byte offsets, so they
// must not be kept beyond the life of that record.
const BYTE* Pen(const KVOldGrapAttRec& a) { return a.m_pen->BodyIfAny(); }
const BYTE* Brush(const KVOldGrapAttRec& a) { return a.m_brush->BodyIfAny(); }
const BYTE* Shade(const KVOldGrapAttRec& a) { return a.m_shade->BodyIfAny(); }
}  // namespace

// The widths 0.5, 1.0 and 3.0 fit width * 1440 / 254 rounded, for example 3.0 gives 17.008 and so
// 17. That formula would turn 2.2677 into 13 and 56.6929 into 321, so the expected 11 and 284 have
// to come from the table. Dropping a table entry therefore changes the result without any error.
TEST(FlatRules, LineWidthsFromTheTableOrTheFormula)
{
    struct Case { float width; LONG expected; };
    for (auto [width, expected] : std::initializer_list<Case>{
             {1.1338f, 6}, {1.0f, 6}, {2.2677f, 11}, {56.6929f, 284}, {0.0f, 0}, {0.5f, 3}, {3.0f, 17}}) {
        EXPECT_EQ(FlatLineWidth(width), expected) << width;
    }
}

// Neighbouring widths pin the class limits: 4 is class 3 but 5 is class 4, 6 is still 4 but 7 is
// 5, and 22 is 7 but 23 is 8. Zero and negative widths give class 0, and 56 and 1000 share class
// 10.
TEST(FlatRules, TableBorderWidthClasses)
{
    struct Case { LONG width, expected; };
    for (auto [width, expected] : std::initializer_list<Case>{
             {5, 4}, {56, 10}, {1000, 10}, {0, 0}, {-3, 0}, {1, 1}, {2, 2}, {4, 3}, {6, 4}, {7, 5}, {22, 7}, {23, 8}}) {
        EXPECT_EQ(ClassifyLineWidth(width), expected) << width;
    }
}

// The rounding differs between the helpers and is part of the rule. Mm(20) is 1133.86 twips and
// rounds up to 1134, while TenthMm(210.0f) comes to 11905.5 and must give 11905.
TEST(FlatRules, UnitsOfTheConversion)
{
    EXPECT_EQ(flat_units::Mm(20), 1134);
    EXPECT_EQ(flat_units::Mm(1), 57);
    EXPECT_EQ(flat_units::TenthMm(210.0f), 11905);
    EXPECT_EQ(flat_units::Fine(20), 11);
    EXPECT_EQ(flat_units::Fine(10), 6);
    // Both small units are 1/75 inch, or 19.2 twips: 40 * 19.2 = 768 and 30 * 19.2 = 576. These
    // values divide evenly, so they check the scale but not the difference between cutting and
    // rounding.
    EXPECT_EQ(flat_units::SmallCut(40), 768);
    EXPECT_EQ(flat_units::SmallRound(30), 576);
    EXPECT_EQ(FlatDotsToTwips(300), 1440);
    EXPECT_EQ(FlatPaletteColour(3), 0x0000FFu);
    EXPECT_EQ(FlatPaletteColour(16), 1u);
}

// For kind 2 the detail byte selects the style by ranges, with a change between 153 (style 2) and
// 154 (style 0). For kind 3 the details 4 and 7 give the detail plus 2, so 6 and 9, while 8 falls
// back to style 0.
TEST(FlatRules, PenStyleOfTheLineKindAndDetail)
{
    struct Case { BYTE kind, detail; WORD style; BYTE pattern; };
    for (auto [kind, detail, style, pattern] : std::initializer_list<Case>{
             {1, 4, 1, 5}, {2, 153, 2, 2}, {2, 154, 0, 2}, {2, 195, 3, 2}, {2, 213, 5, 2}, {2, 235, 4, 2},
             {3, 4, 6, 2}, {3, 7, 9, 2}, {3, 8, 0, 2}, {4, 1, 0, 0}}) {
        Drawing drawing;
        drawing.kind = kind;
        drawing.detail = detail;
        drawing.line = {0x11, 0x22, 0x33};
        // A new attribute record for each case keeps a value of the previous case from passing as
        // the result of this one.
        KVOldGrapAttRec attributes;
        FillFlatAttributes(attributes, Block(drawing));
        EXPECT_EQ(LoadU16(Pen(attributes) + 12), style) << int(kind) << " " << int(detail);
        EXPECT_EQ(Pen(attributes)[16], pattern) << int(kind) << " " << int(detail);
        // The bytes 11 22 33 keep their order in the record, and a little-endian load turns them
        // into 0x332211.
        EXPECT_EQ(LoadU32(Pen(attributes) + 4), 0x332211u);
        EXPECT_EQ(LoadU32(Pen(attributes) + 8), 0xFFFFFFu);
    }
}

TEST(FlatRules, FillAndCornerOfADrawingBlock)
{
    Drawing drawing;
    drawing.fill = 255;
    drawing.corner = 30;
    drawing.fillColour = {1, 2, 3};
    KVOldGrapAttRec attributes;
    FillFlatAttributes(attributes, Block(drawing));
    EXPECT_EQ(LoadU16(Brush(attributes) + 28), 0);
    // The brush stores the fill byte plus one in a single byte, so 255 wraps to 0, and the fill of
    // 4 further down becomes 5. The word at 28 follows it: 0 for the fill of 255, 1 for the fill
    // of 4.
    EXPECT_EQ(Brush(attributes)[30], 0);  // 255 + 1
    EXPECT_EQ(LoadU32(Brush(attributes) + 12), 0x0001001Eu);
    EXPECT_EQ(LoadU32(Brush(attributes) + 20), 0x030201u);
    // The corner is in dots of 300 to the inch: 30 * 1440 / 300 = 144 twips.
    EXPECT_EQ(LoadU32(attributes.m_corner->BodyIfAny()), 144u);
    drawing.fill = 4;
    drawing.corner = -5;
    // The same record is filled a second time, so old values must be overwritten: the corner has
    // to go from 144 to 0, not stay as it was.
    FillFlatAttributes(attributes, Block(drawing));
    EXPECT_EQ(LoadU16(Brush(attributes) + 28), 1);
    EXPECT_EQ(Brush(attributes)[30], 5);
    EXPECT_EQ(LoadU32(attributes.m_corner->BodyIfAny()), 0u);  // at least 0
    EXPECT_EQ(LoadU32(Shade(attributes)), 0xC6C6C6u);
    EXPECT_EQ(Shade(attributes)[9], 0);
}

// The shade kind gives the direction and the offset byte the distance, 20 for each step. Kinds 2
// and 31 go right and down, so offset 4 gives 80, 80; kinds 3 and 32 go left and down, so offset 1
// gives -20, 20. Kind 0 switches the shade off and leaves both distances 0 although its offset
// byte is 4.
TEST(FlatRules, FrameBorderOfAnObjectRecord)
{
    struct Case { BYTE style; LONG width; WORD penStyle; BYTE shadeKind, shadeOffset; SHORT x, y; BYTE on; };
    for (const Case& c : std::initializer_list<Case>{{0, 5, 1, 0, 4, 0, 0, 0},
                                                     {2, 19, 1, 2, 4, 80, 80, 1},
                                                     {5, 6, 7, 3, 4, -80, 80, 1},
                                                     {1, 10, 1, 32, 1, -20, 20, 1},
                                                     {3, 29, 1, 31, 2, 40, 40, 1}}) {
        std::array<BYTE, 63> record{};
        record[0] = flat::kTextFrame;
        record[32] = 0;
        record[33] = c.style;
        // One byte packs two palette indexes: the high half, 3, colours the line and the low half,
        // 5, the fill.
        record[47] = 0x35;
        record[49] = c.shadeKind;
        record[50] = 9;
        record[51] = c.shadeOffset;
        KVOldGrapAttRec attributes;
        FillFlatBorderAttributes(attributes, record.data());
        EXPECT_EQ(static_cast<LONG>(LoadU32(Pen(attributes))), c.width) << int(c.style);
        EXPECT_EQ(LoadU16(Pen(attributes) + 12), c.penStyle) << int(c.style);
        EXPECT_EQ(LoadU32(Pen(attributes) + 4), 0x0000FFu);  // palette 3
        EXPECT_EQ(LoadU32(Brush(attributes) + 20), 0x00FF00u);  // palette 5
        EXPECT_EQ(static_cast<SHORT>(LoadU16(Shade(attributes) + 4)), c.x) << int(c.shadeKind);
        EXPECT_EQ(static_cast<SHORT>(LoadU16(Shade(attributes) + 6)), c.y) << int(c.shadeKind);
        EXPECT_EQ(Shade(attributes)[9], c.on) << int(c.shadeKind);
        EXPECT_EQ(LoadU32(Shade(attributes)), 0x808080u);
        EXPECT_EQ(Brush(attributes)[30], c.on ? 1 : 0);  // a shaded border's empty fill byte becomes 1
    }
}

// The type of the flat object selects the kind number of the older record. The point counts are
// lower limits only, so a curve may be drawn with more points without breaking the test.
TEST(FlatRules, DrawingObjectRecordsByType)
{
    const LONG frame[4] = {0, 0, 2880, 1440};
    struct Case { BYTE type; SHORT kind; size_t minPoints; };
    for (auto [type, kind, minPoints] : std::initializer_list<Case>{
             {flat::kLine, 0, 2}, {flat::kRectangle, 2, 4}, {flat::kEllipse, 5, 8}, {flat::kArc, 3, 3},
             {flat::kArcByEnds, 4, 3}}) {
        Drawing drawing;
        drawing.x1 = 30;
        drawing.y1 = 60;
        drawing.x2 = 330;
        drawing.y2 = 210;
        KVOldDrawObjRec object;
        FillFlatDrawObject(object, type, Block(drawing), frame);
        const BYTE* record = object.m_object->BodyIfAny();
        EXPECT_EQ(static_cast<SHORT>(LoadU16(record)), kind) << int(type);
        const DWORD points = LoadU32(record + 68);
        EXPECT_GE(points, minPoints) << int(type);
        // A point is two LONGs, 8 bytes, and the count at offset 68 must agree with the bytes that
        // follow the record.
        ASSERT_EQ(object.m_object->Extra().size(), 8 * points) << int(type);
        // Steps of 4 bytes visit x and y in turn, and no coordinate may be negative.
        for (size_t i = 0; i < object.m_object->Extra().size(); i += 4)
            EXPECT_GE(static_cast<LONG>(LoadU32(object.m_object->Extra().data() + i)), 0) << int(type);
        // The box is checked for these three types alone. With 4.8 twips to a dot, the left edge
        // is 30 * 4.8 = 144 and the bottom 210 * 4.8 = 1008.
        if (type == flat::kLine || type == flat::kRectangle || type == flat::kEllipse) {
            EXPECT_EQ(static_cast<LONG>(LoadU32(record + 4)), 144) << int(type);
            EXPECT_EQ(static_cast<LONG>(LoadU32(record + 16)), 1008) << int(type);
        }
    }
}

TEST(FlatRules, ArrowheadsAndPolygons)
{
    KVOldDrawObjRec object;
    // Arrow value 2 means an arrowhead at the end and none at the start.
    FillFlatArrows(object, 2);
    EXPECT_EQ(LoadU16(object.m_startArrow->BodyIfAny() + 24), 0);
    EXPECT_EQ(LoadU16(object.m_endArrow->BodyIfAny() + 24), 1);

    // A polygon without points must still get a complete record, with a count of 0 and no point
    // bytes.
    for (size_t count : {0u, 3u}) {
        KVFlatObject polygon;
        polygon.record[0] = flat::kPolygon;
        // The polygon block is optional in the object and has to exist before its bytes are set.
        polygon.polygon.emplace();
        (*polygon.polygon)[12] = 7;
        (*polygon.polygon)[13] = 8;
        for (size_t i = 0; i < count; ++i)
            polygon.points.emplace_back(static_cast<LONG>(100 * i), -50);
        const LONG frame[4] = {1000, 1000, 3000, 2000};
        KVOldDrawObjRec target;
        FillFlatPolygonObject(target, polygon, frame);
        const BYTE* record = target.m_object->BodyIfAny();
        EXPECT_EQ(LoadU16(record), 6);
        EXPECT_EQ(record[2], 7);
        EXPECT_EQ(record[3], 8);
        EXPECT_EQ(record[72], 1);
        EXPECT_EQ(LoadU32(record + 68), count);
        EXPECT_EQ(target.m_object->Extra().size(), 8 * count);
        EXPECT_EQ(static_cast<LONG>(LoadU32(record + 12)), 2000);  // the frame moved to the origin
        // Offset 12 is the y of the second point, which an empty polygon does not have. With three
        // points it went in as -50.
        if (count) {
            EXPECT_EQ(LoadU32(target.m_object->Extra().data() + 12), 0u);  // below 0 becomes 0
        }
    }
}

// Codes 0 and 2 keep their value and gain the 0x40 bit, 5 and 6 map to values of their own, and 7
// and 200 both end as 0, so an unexpected byte in a file still gives a defined alignment.
TEST(FlatRules, ParagraphAlignmentAndBorders)
{
    struct Case { BYTE align, expected; };
    for (auto [align, expected] : std::initializer_list<Case>{{2, 0x42}, {0, 0x40}, {5, 3}, {6, 195}, {7, 0}, {200, 0}}) {
        std::array<BYTE, 39> shape{};
        shape[0] = align;
        EXPECT_EQ(KVFlatConverter::ParagraphAttribute(shape.data())[0], expected) << int(align);
    }
    // A new zeroed shape, so that nothing from the alignment cases reaches the border checks.
    std::array<BYTE, 39> shape{};
    shape[31] = 9;
    shape[34] = 5;
    shape[32] = 0x12;
    const std::vector<BYTE> a = KVFlatConverter::ParagraphAttribute(shape.data());
    EXPECT_EQ(a[68], 47);
    EXPECT_EQ(a[69], 7);
    EXPECT_EQ(LoadU32(a.data() + 72), 6u);
    EXPECT_EQ(LoadU32(a.data() + 76), 0x000000u);
    EXPECT_EQ(LoadU32(a.data() + 80), 0xC0C0C0u);
}

// Stops at one regular distance are stored as the default tab alone; stops before the regular run
// stay explicit. In the last case 10 and 25 are kept, and the steps of 30 from 25 onwards become
// the default. With no stops at all the default is 30, that is 30 * 19.2 = 576 twips.
TEST(FlatRules, TabStopsEvenOrExplicit)
{
    struct Case {
        const char* what;
        std::array<SHORT, 10> tabs;
        size_t explicitTabs;
        LONG defaultTab;  // in 1/75 inch
    };
    for (const Case& c : std::initializer_list<Case>{
             {"even, every step the first stop", {20, 40, 60, 80, 100, 120, 140, 160, 180, 200}, 0, 20},
             {"all zero", {}, 0, 30},
             {"first step zero", {20, 20, 50, 80, 110, 140, 170, 200, 230, 260}, 0, 30},
             {"two explicit stops, then even", {10, 25, 55, 85, 115, 145, 175, 205, 235, 265}, 2, 30}}) {
        std::array<BYTE, 39> shape{};
        // The ten stops are words starting at the odd offset 11, so they are written bytewise
        // through PutU16 and not through a WORD pointer.
        for (int i = 0; i < 10; ++i)
            PutU16(shape.data() + 11 + 2 * i, static_cast<WORD>(c.tabs[i]));
        const std::vector<BYTE> a = KVFlatConverter::ParagraphAttribute(shape.data());
        size_t explicitTabs = 0;
        // A zero word ends the explicit stops. The limit of 10 is tested first, so a full list
        // does not run on into the fields behind it.
        while (explicitTabs < 10 && LoadU16(a.data() + 16 + 2 * explicitTabs) != 0)
            ++explicitTabs;
        EXPECT_EQ(explicitTabs, c.explicitTabs) << c.what;
        EXPECT_EQ(LoadU16(a.data() + 66), flat_units::SmallRound(c.defaultTab)) << c.what;
        for (size_t i = 0; i < c.explicitTabs; ++i)
            EXPECT_EQ(LoadU16(a.data() + 16 + 2 * i), flat_units::SmallRound(c.tabs[i])) << c.what;
    }
}

// The span depends on two fields: 1 becomes 3 when the value at offset 100 is zero and stays 1
// when it is 5, while 0 and 2 pass through unchanged.
TEST(FlatRules, TableCellsInTwipsWithSpansAndBorders)
{
    struct Case { LONG span, word100, expectedSpan; };
    for (auto [span, word100, expectedSpan] : std::initializer_list<Case>{{1, 0, 3}, {1, 5, 1}, {0, 0, 0}, {2, 0, 2}}) {
        std::array<BYTE, 136> flatCell{};
        PutI32(flatCell.data(), 1);
        PutI32(flatCell.data() + 4, 1);
        PutI32(flatCell.data() + 8, 1);
        PutI32(flatCell.data() + 12, 1);
        flatCell[24] = 0x10;
        flatCell[25] = 0x20;
        flatCell[26] = 0x30;
        PutI32(flatCell.data() + 28, 4);
        PutI32(flatCell.data() + 32, 5);
        PutI32(flatCell.data() + 92, span);
        PutI32(flatCell.data() + 100, word100);
        PutI32(flatCell.data() + 128, 1);
        auto cell = KVFlatConverter::ConvertFlatTableCell(flatCell.data());
        const BYTE* r = cell->Record();
        // One dot is 4.8 twips, which rounds to 5.
        EXPECT_EQ(LoadU32(r), 5u);
        EXPECT_EQ(LoadU32(r + 8), 5u);   // MulDiv(2, 1440, 300) - MulDiv(1, 1440, 300)
        // The bytes 10 20 30 come out as 0x102030, the first one highest. This is the reverse of
        // the drawing blocks, where the first byte ends up lowest, so the two colour readers
        // cannot be exchanged.
        EXPECT_EQ(LoadU32(r + 20), 0x102030u);
        EXPECT_EQ(LoadU32(r + 24), 4u);
        EXPECT_EQ(LoadU32(r + 28), 4u);  // width 5: class 4
        EXPECT_EQ(LoadU32(r + 32), 2u);
        EXPECT_EQ(static_cast<LONG>(LoadU32(r + 108)), expectedSpan) << span << " " << word100;
        // The 1 set at offset 128 of the flat cell must not carry over to the same offset of the
        // older record.
        EXPECT_EQ(r[128], 0);
        EXPECT_EQ(LoadU32(r + 132), 0u);
    }
}
