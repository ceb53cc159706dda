/*
 * Checks how a graphic attribute set with its pen, brush and shade is stored, loaded, copied and
 * changed by presets and setters. Serialize works in both directions and puts four records in a
 * fixed order: set, pen, brush, shade. The storage tests pass bytes from Store to Load and look at
 * what returns. The last test damages those bytes and expects the message of the record that was
 * hit, or no box when a head is cut short.
 */
#include "docmodel/KVGrapAtt.h"

#include <gtest/gtest.h>

#include "platform/base/CString.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/TextModelTestSupport.h"

using namespace textmodel_test;

namespace {
// The values include negative numbers and a full 32-bit colour, so a field that is narrowed or
// loses its sign can be noticed. The arrow kinds are left unset because they are not part of the
// stored form.
void FillEveryField(KVGrapAtt& g)
{
    g.m_pen.style = 7;
    g.m_pen.width = 123;
    g.m_pen.foreColor = 0x112233;
    g.m_pen.backColor = 0x445566;
    g.m_pen.pattern = -5;
    g.m_pen.auxValue = 0xBEEF;
    g.m_brush.fillKind = 21;
    g.m_brush.fillMode = 17;
    g.m_brush.foreColor = 0xFFFFFFFF;
    g.m_brush.backColor = 0x00ABCDEF;
    g.m_brush.opacity = 128;
    g.m_brush.colors = {0x010203, 0x040506, 0x070809};
    g.m_brush.gradientAngle = -45;
    g.m_brush.centreX = 100;
    g.m_brush.centreY = 0;
    g.m_brush.paramA = 0x1234;
    g.m_brush.flags = 0x03;
    g.m_brush.reserved = 0x77;
    g.m_shade.foreColor = 0x0000FF;
    g.m_shade.pattern = 9;
    g.m_shade.offsetX = -300;
    g.m_shade.offsetY = 250;
    g.m_shade.shadowOn = 1;
    g.m_roundness = -1;
}

std::vector<BYTE> Store(KVGrapAtt& g)
{
    return Stored([&](CArchive& ar) { g.Serialize(ar); });
}
}  // namespace

TEST(KVGrapAtt, EveryFieldRoundTripsByteForByte)
{
    KVGrapAtt stored;
    FillEveryField(stored);
    const std::vector<BYTE> bytes = Store(stored);

    KVGrapAtt loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    // Equal bytes alone would not reveal a field that Serialize skips in both directions; the
    // value and size checks below cover that.
    EXPECT_EQ(Store(loaded), bytes);
    EXPECT_EQ(loaded.m_pen.auxValue, 0xBEEF);
    EXPECT_EQ(loaded.m_pen.pattern, -5);
    EXPECT_EQ(loaded.m_brush.colors, stored.m_brush.colors);
    EXPECT_EQ(loaded.m_brush.fillMode, 17);
    EXPECT_EQ(loaded.m_shade.offsetX, -300);
    EXPECT_EQ(loaded.m_roundness, -1);
    // Set record (12 + 4 + 1), pen (12 + 24 + 1), brush (12 + 36 + 12 + 1), shade (12 + 16 + 1).
    EXPECT_EQ(bytes.size(), 17u + 37u + 61u + 29u);
}

TEST(KVGrapAtt, ArrowKindsAreNotStored)
{
    KVGrapAtt stored;
    stored.m_startArrow = 3;
    stored.m_endArrow = 4;
    KVGrapAtt loaded;
    Load(Store(stored), [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.m_startArrow, 0);
    EXPECT_EQ(loaded.m_endArrow, 0);
}

TEST(KVGrapAtt, CopyFromTakesEveryStoredFieldAndTheArrowKinds)
{
    KVGrapAtt from;
    FillEveryField(from);
    from.m_startArrow = 2;
    from.m_endArrow = 5;
    KVGrapAtt to;
    to.CopyFrom(from);
    EXPECT_EQ(Store(to), Store(from));
    EXPECT_EQ(to.m_startArrow, 2);
    EXPECT_EQ(to.m_endArrow, 5);
    // The sum is 188, while the same fields take 144 bytes in the archive, so GetRecordSize does
    // not give the archive length.
    EXPECT_EQ(to.GetRecordSize(), 48u + (3u + 15u) * 4u + 40u + 28u);
}

// The listed presets from 0 to 23 set the kind and clear flag bit 0x02, but change angle and
// centre only in some cases: preset 4 gives angle 270 and centre (50, 50), preset 2 keeps angle
// 33. Presets 24 and -1 leave these fields untouched.
TEST(KVGrapAtt, FillPresets)
{
    struct Case {
        int preset;
        LONG kind, angle, centreX, centreY;
    };
    // The brush starts at angle 33 and centre (7, 8) so that kept fields show.
    for (auto [preset, kind, angle, x, y] : std::initializer_list<Case>{
             {0, 0, 33, 7, 8},    {1, 1, 33, 7, 8},    {2, 8, 33, 50, 50},  {4, 3, 270, 50, 50},
             {8, 9, 33, 0, 0},    {9, 8, 33, 100, 0},  {15, 2, 45, 50, 50}, {16, 10, 33, 50, 50},
             {18, 12, 0, 50, 50}, {23, 5, 90, 50, 50}, {24, 99, 33, 7, 8},  {-1, 99, 33, 7, 8}}) {
        KVGrapAtt g;
        g.m_brush.fillKind = 99;
        g.m_brush.gradientAngle = 33;
        g.m_brush.centreX = 7;
        g.m_brush.centreY = 8;
        g.m_brush.flags = 0x03;
        g.SetFillPreset(preset);
        EXPECT_EQ(g.m_brush.fillKind, kind) << preset;
        EXPECT_EQ(g.m_brush.gradientAngle, angle) << preset;
        EXPECT_EQ(g.m_brush.centreX, x) << preset;
        EXPECT_EQ(g.m_brush.centreY, y) << preset;
        EXPECT_EQ(g.m_brush.flags, preset >= 0 && preset <= 23 ? 0x01 : 0x03) << preset;
    }
}

// Each colour is read after the other was set. GetFillPatternColor returns the fore colour, and
// 0xFFFFFF is the default back colour.
TEST(KVGrapAtt, ColourSettersLeaveTheOtherColour)
{
    KVGrapAtt g;
    g.SetFillForeColor(0x123456);
    EXPECT_EQ(g.GetFillBackColor(), 0xFFFFFFu);
    g.SetFillBackColor(0x654321);
    EXPECT_EQ(g.GetFillPatternColor(), 0x123456u);
}

TEST(KVGrapAtt, DamagedRecordsShowTheirMessage)
{
    KVGrapAtt good;
    good.m_brush.colors = {1, 2};
    const std::vector<BYTE> bytes = Store(good);
    struct Case {
        size_t cut;        // bytes kept
        size_t flip;       // byte whose value is changed (SIZE_MAX: none)
        const char16_t* message;
    };
    // The set and pen records take 54 bytes, so the brush record starts at offset 54. The flip at
    // 54 + 12 + 16 = 82 therefore changes its body and leaves its 12-byte head intact.
    const size_t brushAt = 17 + 37;
    for (auto [cut, flip, message] : std::initializer_list<Case>{
             {10, SIZE_MAX, nullptr},                  // head cut short: archive end of file
             {14, SIZE_MAX, u"GrapAtt를 읽는 중 오류가 발생하였습니다."},
             {17, 16, u"GrapAtt를 읽는 중 오류가 발생하였습니다."},   // checksum
             {brushAt - 5, SIZE_MAX, u"선 속성을 읽는 중 오류가 발생하였습니다."},
             {bytes.size(), brushAt + 12 + 16, u"면 속성을 읽는 중 오류가 발생하였습니다."},
             {bytes.size() - 3, SIZE_MAX, u"그림자 속성을 읽는 중 오류가 발생하였습니다."}}) {
        std::vector<BYTE> damaged(bytes.begin(), bytes.begin() + cut);
        if (flip != SIZE_MAX)
            damaged[flip] ^= 0x40;
        // Must exist before Load so that the error box lands in its list; a new one per case
        // starts empty.
        RecordingMessageBoxPresenter boxes;
        KVGrapAtt loaded;
        bool threw = false;
        try {
            Load(damaged, [&](CArchive& ar) { loaded.Serialize(ar); });
        } catch (const CException&) {
            threw = true;
        }
        EXPECT_TRUE(threw) << cut;
        if (message) {
            ASSERT_EQ(boxes.boxes.size(), 1u) << cut;
            EXPECT_EQ(boxes.boxes[0].text, CString(message)) << cut;
        } else {
            EXPECT_TRUE(boxes.boxes.empty()) << cut;
        }
    }
}
