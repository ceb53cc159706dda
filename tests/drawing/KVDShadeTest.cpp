/*
 * Exercises a shadow attribute object through its archive record, its value accessors and two
 * calculations. Expected bytes are laid out by hand in ShadeBody and framed by Record, then
 * compared with what Store gets out of Serialize, so the format is pinned apart from the code that
 * writes it. Loading runs the other way: hand-made or damaged bytes go through Load, and the tests
 * then look at the fields, or at the exception and message box. The width and offset calculations
 * are driven by tables.
 */
#include "docmodel/KVDShade.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/TextModelTestSupport.h"

using namespace textmodel_test;

namespace {
std::vector<BYTE> Store(KVDShade& shade)
{
    return Stored([&](CArchive& ar) { shade.Serialize(ar); });
}

// The body is 16 bytes: colour at 0, two zero bytes at 4, the offsets at 6 and 8, pattern at 10,
// on flag at 11, and four zero bytes at the end. Offsets are passed as WORD, so a negative one
// must be given as its two's complement bits.
std::vector<BYTE> ShadeBody(COLORREF color, WORD dx, WORD dy, BYTE pattern, BYTE on)
{
    ByteWriter w;
    w.U32(color);
    w.Zeros(2);
    w.U16(dx);
    w.U16(dy);
    w.U8(pattern);
    w.U8(on);
    w.Zeros(4);
    return w.Take();
}
}  // namespace

TEST(KVDShade, NewShadeAndItsRecord)
{
    KVDShade shade;
    EXPECT_EQ(shade.foreColor, 0x808080u);
    EXPECT_EQ(shade.pattern, 2);
    EXPECT_EQ(shade.offsetX, 0);
    EXPECT_EQ(shade.offsetY, 0);
    EXPECT_EQ(shade.shadowOn, 0u);
    EXPECT_EQ(shade.dashStep, 1);
    // The stored size is 24 bytes more than the 16-byte body, so it counts more than the fields
    // themselves.
    EXPECT_EQ(shade.GetStoredSize(), 40u);
    EXPECT_EQ(Store(shade), Record(0x11010700, ShadeBody(0x808080, 0, 0, 2, 0)));

    // CreateObject returns a heap object that the caller owns, hence the unique_ptr; the cast then
    // proves that the runtime class builds the right type.
    std::unique_ptr<CObject> made(RUNTIME_CLASS(KVDShade)->CreateObject());
    ASSERT_NE(dynamic_cast<KVDShade*>(made.get()), nullptr);
}

TEST(KVDShade, LoadWidensPatternWithSignAndOnFlagWithout)
{
    // All three narrow fields have their top bit set. 0xFED4 is 65236, which as a signed 16-bit
    // value is 65236 - 65536 = -300; pattern 0x80 becomes -128, while the on flag 0xFF must stay
    // 255 and not become -1.
    const std::vector<BYTE> bytes =
        Record(0x11010700, ShadeBody(0x00123456, 0xFED4 /* -300 */, 250, 0x80, 0xFF));
    KVDShade shade;
    Load(bytes, [&](CArchive& ar) { shade.Serialize(ar); });
    EXPECT_EQ(shade.foreColor, 0x123456u);
    EXPECT_EQ(shade.offsetX, -300);
    EXPECT_EQ(shade.offsetY, 250);
    EXPECT_EQ(shade.pattern, -128);
    EXPECT_EQ(shade.shadowOn, 255u);
    EXPECT_EQ(Store(shade), bytes);
}

TEST(KVDShade, OnFlagSurvivesItsOneStoredByte)
{
    struct Case { DWORD on; BYTE stored; };
    // The flag is a DWORD in memory but one byte in the record. 0x1FE keeps its low byte 0xFE, but
    // the low byte of 0x100 is 0, which would read back as off, so 1 is stored in its place.
    for (auto [on, stored] : std::initializer_list<Case>{{0, 0}, {1, 1}, {0x1FE, 0xFE}, {0x100, 1}}) {
        KVDShade shade;
        shade.shadowOn = on;
        EXPECT_EQ(Store(shade), Record(0x11010700, ShadeBody(0x808080, 0, 0, 2, stored))) << on;
    }
}

TEST(KVDShade, DamagedRecords)
{
    KVDShade good;
    const std::vector<BYTE> bytes = Store(good);
    // A record cut short or with a wrong last byte is reported to the user and throws; a
    // well-formed record under another tag throws without a message.
    struct Case {
        std::vector<BYTE> data;
        bool message;
    };
    std::vector<BYTE> shortBody(bytes.begin(), bytes.begin() + 20);
    std::vector<BYTE> badSum = bytes;
    badSum.back() ^= 1;
    const std::vector<BYTE> otherTag = Record(0x11010500, ShadeBody(0, 0, 0, 2, 0));
    for (const auto& [data, message] :
         std::initializer_list<Case>{{shortBody, true}, {badSum, true}, {otherTag, false}}) {
        RecordingMessageBoxPresenter boxes;
        KVDShade shade;
        EXPECT_THROW(Load(data, [&](CArchive& ar) { shade.Serialize(ar); }), CUserException);
        if (message) {
            // ASSERT stops the test here when no box was shown, so the index below stays within
            // the list.
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text,
                      CString(u"그림자 속성을 읽는 중 오류가 발생하였습니다."));
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
        }
    }
}

TEST(KVDShade, ShorterOlderBodyReadsWithZeroTail)
{
    std::vector<BYTE> body = ShadeBody(0x0000FF, 5, 6, 9, 1);
    // Ten bytes cover the colour (4), the gap (2) and both offsets (2 + 2); pattern and on flag
    // are cut off.
    body.resize(10);  // up to the offsets
    KVDShade shade;
    // Nonzero values beforehand show that the load writes zeros for the missing fields instead of
    // leaving the old contents.
    shade.pattern = 7;
    shade.shadowOn = 1;
    Load(Record(0x11010700, body), [&](CArchive& ar) { shade.Serialize(ar); });
    EXPECT_EQ(shade.foreColor, 0x0000FFu);
    EXPECT_EQ(shade.offsetY, 6);
    EXPECT_EQ(shade.pattern, 0);
    EXPECT_EQ(shade.shadowOn, 0u);
}

TEST(KVDShade, ValuesInAndOut)
{
    KVDShade shade;
    // The argument order is colour, pattern, x offset, y offset, on flag. 0x10000 comes back whole
    // from GetValues, since the flag is narrowed to a byte only in the record.
    shade.SetValues(0x00FF00, -3, -40, 70, 0x10000);
    COLORREF color = 0;
    int8_t pattern = 0;
    SHORT dx = 0, dy = 0;
    DWORD on = 0;
    shade.GetValues(&color, &pattern, &dx, &dy, &on);
    EXPECT_EQ(color, 0x00FF00u);
    EXPECT_EQ(pattern, -3);
    EXPECT_EQ(dx, -40);
    EXPECT_EQ(dy, 70);
    EXPECT_EQ(on, 0x10000u);
}

TEST(KVDShade, EffectiveWidthOfTheShadowOutline)
{
    // With a stored width of 7, style 0 gives no width and styles 6 to 9 give one value for the
    // screen (FALSE) and a larger one for print (TRUE). The other styles listed, 0x8001 among
    // them, return the stored width.
    struct Case { LONG style; LONG screen, print; };
    for (auto [style, screen, print] : std::initializer_list<Case>{
             {0, 0, 0}, {1, 7, 7}, {3, 7, 7}, {6, 4, 16}, {7, 5, 17}, {8, 5, 17}, {9, 6, 18},
             {10, 7, 7}, {0x8001, 7, 7}}) {
        KVDShade shade;
        shade.outlineStyle = style;
        shade.outlineWidth = 7;
        EXPECT_EQ(shade.GetEffectiveWidth(FALSE), screen) << style;
        EXPECT_EQ(shade.GetEffectiveWidth(TRUE), print) << style;
    }
}

TEST(KVDShade, OffsetFromTheImportersDirection)
{
    // Kind 0 copies x and y, clamped to the SHORT range, so 70000 becomes 32767 while importX
    // keeps 70000. Kind 1 sets both offsets to -120. Kind 2 picks a direction from the signs of a,
    // b and c, not their size, and also depends on whether x and y are zero. Kind 5 zeroes the
    // offsets and, when x and y share a sign, replaces them with 120 or -120. Kinds 3, 4 and 9
    // change nothing.
    struct Case {
        LONG kind, x, y, a, b, c;
        SHORT offsetX, offsetY;  // starting from (7, 8)
        LONG importX, importY;   // afterwards
    };
    for (const Case& t : std::initializer_list<Case>{
             {0, 300, -200, 5, 5, 5, 300, -200, 300, -200},
             {0, 70000, -70000, 0, 0, 0, 32767, -32768, 70000, -70000},
             {1, 55, 66, 1, 1, 1, -120, -120, 55, 66},
             {2, 50, 60, 1, -1, 0, 50, 60, 50, 60},
             {2, 50, 60, -1, -2, 0, -120, -120, -120, -120},
             {2, 0, 60, 3, 4, 0, -120, 120, 0, 60},
             {2, 0, 0, -3, 4, 0, 120, -120, 0, 0},
             {2, 0, 0, 3, -4, 0, -120, 120, 0, 0},
             {2, 0, 0, -3, -4, 0, 120, 120, 0, 0},
             {2, 0, 0, 3, 0, -1, -120, 120, 0, 0},
             {2, 0, 0, -3, 0, -1, 120, 120, 0, 0},
             {2, 0, 0, 3, -4, -1, -120, 120, 0, 0},
             {2, 0, 0, -3, -4, -1, 120, 120, 0, 0},
             {2, 0, 0, 0, 4, -1, 0, 0, 0, 0},
             {2, 0, 0, 0, -4, 0, 120, 120, 0, 0},
             {2, 0, 0, 0, 0, 0, 7, 8, 0, 0},    // no row matches
             {2, 0, 0, 1, 1, 1, 7, 8, 0, 0},
             {5, 30, 40, 0, 0, 0, 0, 0, 120, 120},
             {5, -30, -40, 0, 0, 0, 0, 0, -120, -120},
             {5, 30, -40, 0, 0, 0, 0, 0, 30, -40},
             {3, 30, 40, 1, 1, 1, 7, 8, 30, 40},
             {4, 30, 40, 1, 1, 1, 7, 8, 30, 40},
             {9, 30, 40, 1, 1, 1, 7, 8, 30, 40}}) {
        KVDShade shade;
        // The start values differ from every result in the table, so a row expecting (7, 8) proves
        // that the offsets were left alone.
        shade.offsetX = 7;
        shade.offsetY = 8;
        shade.importKind = t.kind;
        shade.importX = t.x;
        shade.importY = t.y;
        shade.importSignA = t.a;
        shade.importSignB = t.b;
        shade.importSignC = t.c;
        EXPECT_EQ(shade.SetOffsetFromDirection(), &shade);
        EXPECT_EQ(shade.offsetX, t.offsetX) << t.kind << " " << t.x << " " << t.a << t.b << t.c;
        EXPECT_EQ(shade.offsetY, t.offsetY) << t.kind << " " << t.x << " " << t.a << t.b << t.c;
        EXPECT_EQ(shade.importX, t.importX) << t.kind;
        EXPECT_EQ(shade.importY, t.importY) << t.kind;
    }
}
