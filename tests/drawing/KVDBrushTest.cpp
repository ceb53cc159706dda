/*
 * Checks a fill description as a stored record, as a set of rules for its kind and colour list,
 * and as a painter of rectangles and polygons. Bit 0x02 of the flags ties these together: loading
 * and setting a kind both adjust it, and it decides whether a gradient takes its colours from the
 * list or from the two plain colours. Painting tests start from a grey canvas and compare the DC
 * before and after. The last test covers the colour array, whose growth step and release at size 0
 * the brush copies rely on.
 */
#include "docmodel/KVDBrush.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "drawing/DashPattern.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/TextModelTestSupport.h"
#include "tests/drawing/DrawingTestSupport.h"

using namespace textmodel_test;

namespace {
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Grey backgrounds tell an unpainted pixel from a white one, which a missing colour can produce in
// a solid fill.
constexpr COLORREF kGrey = RGB(128, 128, 128);

std::vector<BYTE> Store(KVDBrush& brush)
{
    return Stored([&](CArchive& ar) { brush.Serialize(ar); });
}

std::vector<COLORREF> Values(const KVColorArray& a)
{
    return {a.begin(), a.end()};
}

// The values are distinct and include negative and all-ones ones, so a swapped field or a wrong
// sign or width shows up in the record. Three colours make an extra block of 12 bytes.
void FillEveryStoredField(KVDBrush& b)
{
    b.fillKind = 9;
    b.fillMode = -4;
    b.foreColor = 0x00112233;
    b.backColor = KVDBrush::kNoColor;
    b.opacity = 77;
    b.colors = {0x010203, 0x040506, 0x070809};
    b.gradientAngle = -135;
    b.centreX = 100;
    b.centreY = 0;
    b.paramA = 0xBEEF;
    b.flags = 0x03;
    b.reserved = 0x5A;
}
}  // namespace

TEST(KVDBrush, RecordHoldsItsFieldsAndTheColourListAndRoundTrips)
{
    KVDBrush stored;
    FillEveryStoredField(stored);
    // This figure is 72, more than the 61 bytes the record takes in the stream: 12 of head, 36 of
    // body, 12 of colours and one closing byte.
    EXPECT_EQ(stored.GetStoredSize(), (3u + 15u) * 4u);
    const std::vector<BYTE> bytes = Store(stored);
    ASSERT_EQ(bytes.size(), 12u + 36u + 12u + 1u);
    ByteReader head(bytes.data(), 12);
    EXPECT_EQ(head.U32(), KVDBrush::kRecordTag);
    // The second head field counts body and colours together, 36 + 12, and the third counts the
    // colours alone.
    EXPECT_EQ(head.U32(), 48u);
    EXPECT_EQ(head.U32(), 12u);
    const BYTE* body = bytes.data() + 12;
    EXPECT_EQ(static_cast<LONG>(LoadU32(body)), -135);
    // The low 16 bits hold parameter A, the next byte the flags 0x03 and the top byte the reserved
    // 0x5A.
    EXPECT_EQ(LoadU32(body + 12), 0x5A03BEEFu);  // parameter A, flags, reserved
    EXPECT_EQ(LoadU32(body + 16), 3u);
    EXPECT_EQ(LoadU32(body + 24), 0xFFFFFFFFu);
    EXPECT_EQ(body[28], 77);
    EXPECT_EQ(body[29], 0);
    EXPECT_EQ(LoadU16(body + 30), 9);
    EXPECT_EQ(static_cast<int8_t>(body[32]), -4);
    EXPECT_EQ(body[33] | body[34] | body[35], 0);
    EXPECT_EQ(LoadU32(body + 36 + 8), 0x070809u);

    KVDBrush loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    // Storing the loaded brush again also covers the fields that are not compared one by one.
    EXPECT_EQ(Store(loaded), bytes);
    EXPECT_EQ(Values(loaded.colors), Values(stored.colors));
    EXPECT_EQ(loaded.fillMode, -4);
    EXPECT_EQ(loaded.opacity, 77);
    EXPECT_EQ(loaded.reserved, 0x5A);
}

TEST(KVDBrush, LoadedColourListFlagFollowsTheStoredKind)
{
    struct Case { WORD kind; BYTE flags; BYTE expected; };
    // From kind 17 up, loading sets bit 0x02 even if the record lacks it; for 16 and below the
    // stored flags are kept, whether the bit is set or not. The kind itself is not altered.
    for (auto [kind, flags, expected] : std::initializer_list<Case>{
             {25, 0x01, 0x03}, {21, 0x01, 0x03}, {17, 0x00, 0x02}, {16, 0x01, 0x01},
             {2, 0x03, 0x03}, {1, 0x01, 0x01}}) {
        KVDBrush stored;
        // The field is written directly because SetFillKind would turn 17 into 2 before it could
        // be stored.
        stored.fillKind = kind;
        stored.flags = flags;
        KVDBrush loaded;
        Load(Store(stored), [&](CArchive& ar) { loaded.Serialize(ar); });
        EXPECT_EQ(loaded.fillKind, kind);
        EXPECT_EQ(loaded.flags, expected) << kind;
    }
}

TEST(KVDBrush, RecordWithoutExtraBlockKeepsTheColourList)
{
    KVDBrush stored;
    KVDBrush loaded;
    // An empty list stores no extra block, and loading then leaves the list alone. A brush that is
    // loaded twice can thus keep colours from the first load.
    loaded.colors = {7, 8};
    Load(Store(stored), [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(Values(loaded.colors), (std::vector<COLORREF>{7, 8}));
}

TEST(KVDBrush, DamagedRecordsShowTheirMessageAndChangeNothing)
{
    KVDBrush sample;
    sample.colors = {1, 2, 3};
    const std::vector<BYTE> good = Store(sample);
    const std::vector<BYTE> body(good.begin() + 12, good.begin() + 48);
    const std::vector<BYTE> extra(good.begin() + 48, good.begin() + 60);
    // Builds a record whose colour count disagrees with its 12-byte extra block. Record packs the
    // changed body anew, so the load gets as far as the count.
    auto withCount = [&](DWORD n) {
        std::vector<BYTE> b = body;
        StoreU32(b.data() + 16, n);
        b[30] = 5;  // a kind the load would otherwise take
        return Record(KVDBrush::kRecordTag, b, extra);
    };
    std::vector<BYTE> badChecksum = good;
    badChecksum[20] ^= 0x40;
    struct Case { const char* what; std::vector<BYTE> bytes; };
    // A count of 4 needs 16 bytes where 12 are present. The huge count times 4 is 2 to the power
    // 32, which wraps to 0 in 32 bits, so a size check on the wrapped product would let it
    // through.
    const Case cases[] = {
        {"checksum", badChecksum},
        {"count past the extra block", withCount(4)},
        {"negative count", withCount(0xFFFFFFFF)},
        {"huge count", withCount(0x40000000)},
    };
    for (const Case& c : cases) {
        RecordingMessageBoxPresenter boxes;
        KVDBrush loaded;
        loaded.colors = {9};
        EXPECT_THROW(Load(c.bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), CUserException)
            << c.what;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes[0].text, CString(u"면 속성을 읽는 중 오류가 발생하였습니다."))
            << c.what;
        // Kind and colours still have their earlier values, so a load must check the whole record
        // before it assigns a field.
        EXPECT_EQ(loaded.fillKind, 0) << c.what;
        EXPECT_EQ(Values(loaded.colors), std::vector<COLORREF>{9}) << c.what;
    }
}

TEST(KVDBrush, SetFillKindKeepsOnlyKnownKinds)
{
    struct Case { LONG kind, expected; BYTE flags; };
    // Kinds 17, 18, 20 and 22 become 2 and gain bit 0x02. Kind 21 stays but loses the bit, the
    // opposite of what loading does with it. Kinds 16, 1 and -1 pass through with their flags
    // unchanged.
    for (auto [kind, expected, flags] : std::initializer_list<Case>{
             {18, 2, 0x03}, {17, 2, 0x03}, {20, 2, 0x03}, {22, 2, 0x03}, {21, 21, 0x01},
             {16, 16, 0x01}, {1, 1, 0x01}, {-1, -1, 0x01}}) {
        KVDBrush b;
        // Kind 21 starts with the bit set, as otherwise its clearing could not be seen.
        b.flags = kind == 21 ? 0x03 : 0x01;
        b.SetFillKind(kind);
        EXPECT_EQ(b.fillKind, expected) << kind;
        EXPECT_EQ(b.flags, flags) << kind;
    }
}

TEST(KVDBrush, CopyFromTakesStoredFieldsAndParameterB)
{
    KVDBrush from;
    FillEveryStoredField(from);
    from.paramB = 99;
    from.curveForm = 1;
    from.preparedSequence = {5};
    KVDBrush to;
    to.CopyFrom(from);
    EXPECT_EQ(Store(to), Store(from));
    EXPECT_EQ(to.paramB, 99);
    // The curve form and the prepared sequence are not copied, so the target keeps its own initial
    // values.
    EXPECT_EQ(to.curveForm, 0);
    EXPECT_EQ(to.preparedSequence.GetSize(), 0);
    EXPECT_EQ(to.colors.GetGrowBy(), 10);

    KVDBrush empty;
    to.CopyFrom(empty);
    // Copying an empty list releases the three colours copied before instead of leaving them
    // behind.
    EXPECT_EQ(to.colors.GetSize(), 0);
    EXPECT_EQ(to.colors.GetData(), nullptr);
}

TEST(KVDBrush, GradientColorsComeFromTheListOnlyWhenTheBrushUsesIt)
{
    struct Case { BYTE flags; std::vector<COLORREF> list, expected; };
    const Case cases[] = {
        {0x03, {1, 2, 3}, {1, 2, 3}},
        {0x03, {}, {kRed, kBlue}},
        {0x01, {1, 2, 3}, {kRed, kBlue}},
    };
    for (const Case& c : cases) {
        KVDBrush b;
        b.foreColor = kRed;
        b.backColor = kBlue;
        b.flags = c.flags;
        b.colors.SetSize(static_cast<LONG>(c.list.size()), 10);
        for (size_t i = 0; i < c.list.size(); ++i)
            b.colors[static_cast<LONG>(i)] = c.list[i];
        KVColorArray out;
        // Four stale entries show that the call replaces the output and shrinks it to two or three
        // colours rather than appending.
        out = {42, 43, 44, 45};
        b.GetGradientColors(&out);
        EXPECT_EQ(Values(out), c.expected);
    }
}

TEST(KVDBrush, SolidFillsByMode)
{
    struct Case { LONG kind; int8_t mode; COLORREF fore, back, expected; };
    // Kind 1 is the one kind here that paints. Mode 0 leaves the area alone, mode 1 uses the back
    // colour, and mode 2 and the negative mode use the fore colour.
    for (auto [kind, mode, fore, back, expected] : std::initializer_list<Case>{
             {0, 2, kRed, kBlue, kGrey},  // no fill
             {2, 2, kRed, kBlue, kGrey},  // gradients paint nothing
             {21, 2, kRed, kBlue, kGrey},
             {1, 0, kRed, kBlue, kGrey},
             {1, 1, kRed, kBlue, kBlue},
             {1, 2, kRed, kBlue, kRed},
             {1, -7, kRed, kBlue, kRed},
             {1, 1, kRed, KVDBrush::kNoColor, kWhite},  // low 24 bits of -1
         }) {
        Canvas canvas(30, 30, kGrey);
        CanvasDC cdc(canvas);
        const DCState before = DCState::Of(canvas.dc);
        KVDBrush b;
        b.fillKind = kind;
        b.fillMode = mode;
        b.foreColor = fore;
        b.backColor = back;
        b.FillRect(&cdc.dc, 5, 5, 25, 25);
        EXPECT_EQ(canvas.At(15, 15), expected) << kind << " " << int{mode};
        EXPECT_EQ(canvas.At(2, 2), kGrey);
        if (expected != kGrey) {
            // No outline: every painted pixel has the fill colour.
            EXPECT_EQ(30 * 30 - canvas.CountNot(expected), canvas.CountNot(kGrey));
            EXPECT_EQ(canvas.At(6, 6), expected);
        }
        EXPECT_TRUE(DCState::Of(canvas.dc) == before);
    }
}

TEST(KVDBrush, PatternFillPaintsTheTableRowsInBothColours)
{
    Canvas canvas(40, 40, kGrey);
    CanvasDC cdc(canvas);
    const DCState before = DCState::Of(canvas.dc);
    KVDBrush b;
    b.fillKind = 1;
    b.fillMode = 5;  // pattern index 4
    b.foreColor = kRed;
    b.backColor = kBlue;
    b.FillRect(&cdc.dc, 0, 0, 40, 40);
    const PatternRows rows = GetDashPattern(4, FALSE);
    int mismatches = 0;
    for (int y = 8; y < 32; ++y)
        for (int x = 8; x < 32; ++x) {
            // Each row is one byte with its leftmost pixel in the top bit, so x 8 reads bit 7. A
            // set bit means the back colour. The pattern is anchored at the canvas corner, hence
            // the plain remainders by 8.
            const bool background = (rows[y % 8] >> (7 - x % 8)) & 1;
            mismatches += canvas.At(x, y) != (background ? kBlue : kRed);
        }
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(DCState::Of(canvas.dc) == before);
}

TEST(KVDBrush, PatternWithOneMissingColourUsesTheOther)
{
    struct Case { COLORREF fore, back, expected; };
    // In a pattern fill a missing colour gives way to the other one, and two missing colours paint
    // nothing. A solid fill differs: there a missing back colour comes out white.
    for (auto [fore, back, expected] : std::initializer_list<Case>{
             {KVDBrush::kNoColor, kRed, kRed},
             {kBlue, KVDBrush::kNoColor, kBlue},
             {KVDBrush::kNoColor, KVDBrush::kNoColor, kGrey}}) {
        Canvas canvas(20, 20, kGrey);
        CanvasDC cdc(canvas);
        const DCState before = DCState::Of(canvas.dc);
        KVDBrush b;
        b.fillKind = 1;
        b.fillMode = 5;
        b.foreColor = fore;
        b.backColor = back;
        b.FillRect(&cdc.dc, 0, 0, 20, 20);
        EXPECT_EQ(canvas.CountNot(expected), 0) << fore << " " << back;
        EXPECT_TRUE(DCState::Of(canvas.dc) == before);
    }
}

TEST(KVDBrush, EmptyRectanglesPaintNothing)
{
    // The first rectangle has no width and the second no height.
    for (auto [l, t, r, bottom] : std::initializer_list<std::array<int, 4>>{
             {5, 5, 5, 20}, {5, 9, 20, 9}}) {
        Canvas canvas(30, 30, kGrey);
        CanvasDC cdc(canvas);
        KVDBrush b;
        b.fillKind = 1;
        b.FillRect(&cdc.dc, l, t, r, bottom);
        EXPECT_EQ(canvas.CountNot(kGrey), 0);
    }
}

TEST(KVDBrush, PolygonsAreFilledInTurnUntilOneFails)
{
    const POINT points[] = {{2, 2},   {2, 12},  {12, 12}, {12, 2},  // first square
                            {20, 20},                              // a polygon of one point
                            {20, 2},  {20, 12}, {30, 12}, {30, 2}};
    Canvas canvas(40, 40, kGrey);
    CanvasDC cdc(canvas);
    KVDBrush b;
    b.fillKind = 1;
    b.foreColor = kRed;
    // The counts consume the points in order, so the single point belongs to the second polygon.
    // That one cannot be drawn and ends the loop; the first square stays painted and the valid
    // third is never reached.
    const INT counts[] = {4, 1, 4};
    b.FillPolyPolygon(&cdc.dc, points, counts, 3);
    EXPECT_EQ(canvas.At(7, 7), kRed);
    EXPECT_EQ(canvas.At(25, 7), kGrey);  // after the failed one nothing is drawn
    const INT good[] = {4, 4};
    const POINT two[] = {{2, 2}, {2, 12}, {12, 12}, {12, 2}, {20, 2}, {20, 12}, {30, 12}, {30, 2}};
    b.FillPolyPolygon(&cdc.dc, two, good, 2);
    EXPECT_EQ(canvas.At(25, 7), kRed);
    EXPECT_EQ(b.preparedSequence.GetSize(), 0);
}

TEST(KVColorArray, CapacityGrowsInStepsAndKeepsTheValues)
{
    KVColorArray a;
    a.SetSize(3, 10);
    // Capacity rises in whole steps of 10: 3 elements get room for 10, and 11 get 20. Shrinking to
    // 5 keeps the 20, and size 0 alone frees the block.
    EXPECT_EQ(a.GetCapacity(), 10);
    EXPECT_EQ(Values(a), (std::vector<COLORREF>{0, 0, 0}));
    a[0] = 11;
    a[2] = 33;
    a.SetSize(11, 10);
    EXPECT_EQ(a.GetCapacity(), 20);
    EXPECT_EQ(a[0], 11u);
    EXPECT_EQ(a[2], 33u);
    EXPECT_EQ(a[10], 0u);
    a.SetSize(5, 10);
    EXPECT_EQ(a.GetCapacity(), 20);
    EXPECT_EQ(a.GetSize(), 5);
    a.SetSize(0, 10);
    EXPECT_EQ(a.GetCapacity(), 0);
    EXPECT_EQ(a.GetData(), nullptr);

    KVColorArray source = {1, 2};
    a.SetSize(5, 10);
    // Two values copied to index 3 fill the array exactly, and the result 5 is the index just past
    // the last one.
    EXPECT_EQ(a.CopyElementsAt(3, source), 5);
    EXPECT_EQ(a[3], 1u);
    EXPECT_EQ(a[4], 2u);
}
