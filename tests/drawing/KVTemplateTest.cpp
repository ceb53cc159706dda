/*
 * Checks how an autoshape is stored, loaded, copied and rebuilt when its type changes. The storage
 * tests fill a shape, write it to bytes and find where its own record begins behind the
 * drawing-object part; they then read offsets directly or load the bytes into a fresh shape.
 * Damaged records are made from the same good bytes. The rebuild tests use a subclass that logs
 * its overridden steps as letters, so both the order of the steps and their absence can be
 * compared as one string.
 */
#include "drawing/KVTemplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/KVTemplate.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/TextModelTestSupport.h"

using namespace textmodel_test;

namespace {
// A family that builds a box with a text area inset by 100 and four connection points, and
// notes the order in which the rebuild steps run.
class BoxShape : public KVTemplate {
public:
    // One letter a step: lower case for clearing, upper case for defaults and building. Tests that
    // compare it empty it just before the call under test, so earlier rebuilds do not count.
    std::string calls;
    // The base version must still run after the letter is noted: BuildOutline only adds points, so
    // an outline that was not cleared would grow with each rebuild.
    void ClearOutlines() override { calls += "o"; KVTemplate::ClearOutlines(); }
    void ClearHandles() override { calls += "h"; KVTemplate::ClearHandles(); }
    void ClearConnectionPoints() override { calls += "c"; KVTemplate::ClearConnectionPoints(); }
    void SetDefaults() override { calls += "D"; m_pen.width = 99; }
    // Points are relative to the rectangle's top left corner, and the fifth repeats the first to
    // close the box. In an 800 x 400 rectangle the text area becomes {100, 100, 700, 300}.
    void BuildOutline() override
    {
        calls += "O";
        const LONG w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
        const POINT box[] = {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
        const BYTE kinds[] = {kKindStart, kKindLine, kKindLine, kKindLine, kKindClose};
        for (int i = 0; i < 5; ++i) {
            m_outline.Add(box[i]);
            m_outlineKinds.Add(kinds[i]);
        }
        m_handles.Add({w / 2, 0});
        m_textRect = {100, 100, w - 100, h - 100};
    }
    // Copies what BuildOutline has just made, so it must run after it; the O before F in the
    // expected strings holds that order.
    void BuildFillOutline() override
    {
        calls += "F";
        m_fillOutline.Copy(m_outline);
        m_fillOutlineKinds.Copy(m_outlineKinds);
    }
    // Takes right and bottom as width and height, which fits rectangles that start at 0, 0, as the
    // ones in these tests do. The points run top, right, bottom, left and get the side codes 1 to
    // 4.
    void BuildConnectionPoints() override
    {
        calls += "C";
        const LONG w = m_rect.right, h = m_rect.bottom;
        const POINT points[] = {{w / 2, 0}, {w, h / 2}, {w / 2, h}, {0, h / 2}};
        SetConnectionPoints(points, 4);
        for (int i = 0; i < 4; ++i)
            m_connectionSides[i] = i + 1;
    }
};

// A shape with every stored field set, as a loaded document would hold it.
void MakeSample(KVTemplate& t)
{
    t.m_shapeType = 123;
    t.m_rect = {0, 0, 1000, 600};
    // The three outlines get three, one and two points, so counts or blocks that change places
    // show in the stored bytes. Other list lengths here would shift the sizes and offsets the
    // storage tests expect.
    const POINT outline[] = {{0, 0}, {1000, 0}, {500, 600}};
    const BYTE kinds[] = {6, 2, 1};
    for (int i = 0; i < 3; ++i) {
        t.m_outline.Add(outline[i]);
        t.m_outlineKinds.Add(kinds[i]);
    }
    t.m_fillOutline.Add({-5, 7});
    t.m_fillOutlineKinds.Add(6);
    t.m_shadingOutline.Add({11, 12});
    t.m_shadingOutline.Add({13, 14});
    t.m_shadingOutlineKinds.Add(6);
    t.m_shadingOutlineKinds.Add(4);
    t.m_handles.Add({250, 300});
    const POINT connections[] = {{500, 0}, {1000, 300}};
    t.SetConnectionPoints(connections, 2);
    t.m_connectionSides[0] = 1;
    t.m_connectionSides[1] = 2;
    t.m_attachments.Add({77, 3});
    t.m_textRect = {10, 20, 990, 580};
    t.m_textMargins = {1, 2, 3, 4};
    t.m_reserved = -9;
    t.m_shadingMode = 1;
}

std::vector<BYTE> Store(KVTemplate& t)
{
    return Stored([&](CArchive& ar) { t.Serialize(ar); });
}

// The offset of the autoshape record: everything the drawing-object part wrote before it.
size_t TemplateRecordOffset(KVTemplate& t)
{
    // A plain drawing object with the same base fields writes that part alone, so its length is
    // the place where the shape's own record starts.
    KVDrawObj plain;
    plain.CopyFrom(t);
    return Stored([&](CArchive& ar) { plain.Serialize(ar); }).size();
}

std::vector<std::pair<LONG, LONG>> Points(const KVPointArray& a)
{
    std::vector<std::pair<LONG, LONG>> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        v.emplace_back(a[i].x, a[i].y);
    return v;
}
}  // namespace

TEST(KVTemplate, NewShapeIsAnEmptyClosedAutoshape)
{
    KVTemplate t;
    EXPECT_EQ(t.m_classTag, 0x11010b00u);
    EXPECT_EQ(t.GetShapeType(), 0);
    EXPECT_EQ(t.m_kind, KVDrawObj::kAutoShape);
    EXPECT_TRUE(t.IsClosed());
    EXPECT_FALSE(t.IsCurved());
    EXPECT_EQ(t.m_highlightedPoint, -1);
    EXPECT_TRUE(t.m_outline.IsEmpty());
    EXPECT_FALSE(t.HasAdjustHandles());
    EXPECT_EQ(t.GetHandlePointerKind(3), 29);
}

TEST(KVTemplate, StoredRecordHoldsEveryFieldInOrderAndRoundTripsByteForByte)
{
    KVTemplate stored;
    MakeSample(stored);
    const std::vector<BYTE> bytes = Store(stored);
    const size_t at = TemplateRecordOffset(stored);
    // An outline point takes 9 bytes, 8 for its coordinates and 1 for its kind; a handle,
    // connection point or attachment takes 8. The sample gives 9 * 6 + 8 * 4 = 86 bytes, which
    // follow a 12-byte head and a 76-byte body and precede one checksum byte.
    const size_t extraSize = 9 * (3 + 1 + 2) + 8 * (1 + 2 + 1);
    ASSERT_EQ(bytes.size(), at + 12 + 76 + extraSize + 1);

    ByteReader head(bytes.data() + at, 12);
    // The head holds the tag, then the length of body and extra block together, 76 + 86 = 162,
    // then the extra block's length alone.
    EXPECT_EQ(head.U32(), 0x11010b00u);
    EXPECT_EQ(head.U32(), 76 + extraSize);
    EXPECT_EQ(head.U32(), extraSize);
    const BYTE* body = bytes.data() + at + 12;
    // Offsets within the body: the six list counts lie at 4 to 24, the text rectangle starts at
    // 28, the margins at 44, and the last two pairs are m_reserved and the shading mode.
    const std::pair<size_t, LONG> fields[] = {
        {0, 123}, {4, 3},  {8, 1},   {12, 2},  {16, 1},  {20, 2},  {24, 1}, {28, 10},
        {40, 580}, {44, 1}, {56, 4}, {60, -9}, {72, 1},
    };
    for (auto [offset, value] : fields)
        EXPECT_EQ(static_cast<LONG>(LoadU32(body + offset)), value) << offset;
    EXPECT_EQ(LoadU16(body + 64), 1);
    EXPECT_EQ(LoadU16(body + 66), 2);
    // Outline 1 has its three points in bytes 0 to 23 and its kinds in 24 to 26, so outline 2
    // begins at 27 and its only kind sits at 27 + 8 = 35.
    const BYTE* extra = body + 76;
    EXPECT_EQ(LoadU32(extra + 8), 1000u);  // outline 1, second point x
    EXPECT_EQ(extra[24], 6);               // outline 1 kinds follow its points
    EXPECT_EQ(extra[26], 1);
    EXPECT_EQ(static_cast<LONG>(LoadU32(extra + 27)), -5);  // outline 2
    EXPECT_EQ(extra[35], 6);
    EXPECT_EQ(LoadU32(extra + extraSize - 8), 77u);  // the attachment pair comes last
    EXPECT_EQ(LoadU32(extra + extraSize - 4), 3u);

    KVTemplate loaded;
    // Starting from another kind keeps the check after loading from passing on the constructor's
    // value.
    loaded.m_kind = KVDrawObj::kLine;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.m_kind, KVDrawObj::kAutoShape);
    EXPECT_EQ(Points(loaded.m_shadingOutline), Points(stored.m_shadingOutline));
    ASSERT_EQ(loaded.m_attachments.GetSize(), 1);
    EXPECT_EQ(loaded.m_attachments[0], (KVConnectorAttachment{77, 3}));
    // Storing the loaded shape again also covers the fields that are not checked one by one.
    EXPECT_EQ(Store(loaded), bytes);
}

TEST(KVTemplate, ShapeWithoutOutlinesStoresABareBody)
{
    KVTemplate empty;
    const std::vector<BYTE> bytes = Store(empty);
    const size_t at = TemplateRecordOffset(empty);
    ASSERT_EQ(bytes.size(), at + 12 + 76 + 1);
    EXPECT_EQ(LoadU32(bytes.data() + at + 4), 76u);
    EXPECT_EQ(LoadU32(bytes.data() + at + 8), 0u);
    KVTemplate loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    // Starting at -1 shows that the count is written even when the returned pointer is null.
    int count = -1;
    EXPECT_EQ(loaded.GetConnectionPoints(&count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Store(loaded), bytes);
}

TEST(KVTemplate, SideCodesKeepOnlyTheirLowSixteenBits)
{
    KVTemplate t;
    // The record gives a side code two bytes, so 0x10003 comes back as 0x0003.
    t.m_connectionSides[0] = 0x10003;
    KVTemplate loaded;
    Load(Store(t), [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.m_connectionSides[0], 3);
}

TEST(KVTemplate, DamagedRecordsAreRefusedWithTheirMessageAndLeaveTheShapeAlone)
{
    KVTemplate sample;
    MakeSample(sample);
    const std::vector<BYTE> good = Store(sample);
    const size_t at = TemplateRecordOffset(sample);
    const size_t extraSize = good.size() - at - 12 - 76 - 1;
    const std::vector<BYTE> prefix(good.begin(), good.begin() + static_cast<long>(at));
    const std::vector<BYTE> body(good.begin() + static_cast<long>(at + 12),
                                 good.begin() + static_cast<long>(at + 12 + 76));
    const std::vector<BYTE> extra(good.begin() + static_cast<long>(at + 12 + 76),
                                  good.begin() + static_cast<long>(at + 12 + 76 + extraSize));
    // Builds a record with one body value replaced and the given extra block. Its head and
    // checksum are made anew, so the case is refused for its contents and not for a stale
    // checksum. Writing 123 at offset 0 repeats the sample's own type and leaves only the extra
    // block different.
    auto with = [&](size_t offset, DWORD value, std::vector<BYTE> ex) {
        std::vector<BYTE> b = body;
        StoreU32(b.data() + offset, value);
        return Concat({prefix, Record(0x11010b00, b, ex)});
    };
    std::vector<BYTE> badChecksum = good;
    // Flips one bit of the body while the checksum byte stays as it was.
    badChecksum[at + 12] ^= 1;
    const std::vector<BYTE> shortExtra(extra.begin(), extra.end() - 1);
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    // The counts must agree with the extra block: four points in outline 1 would need 95 bytes
    // where 86 are present. 0x7FFFFFFF * 9 does not fit in 32 bits, values with the top bit set
    // are negative as a LONG, and a shape has room for four connection points.
    const Case cases[] = {
        {"checksum", badChecksum},
        {"extra block one byte short", with(0, 123, shortExtra)},
        {"no extra block", with(0, 123, {})},
        {"negative outline count", with(4, 0xFFFFFFFF, extra)},
        {"outline count past the block", with(4, 4, extra)},
        {"huge outline count", with(8, 0x7FFFFFFF, extra)},
        {"five connection points", with(20, 5, extra)},
        {"negative attachment count", with(24, 0x80000000, extra)},
    };
    for (const Case& c : cases) {
        RecordingMessageBoxPresenter boxes;
        KVTemplate loaded;
        EXPECT_THROW(Load(c.bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), CUserException)
            << c.what;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes[0].text, CString(u"도형 템플리트를 읽는 중 오류가 발생하였습니다."))
            << c.what;
        // These are still a new shape's values, so a record has to be checked before its fields
        // are taken over.
        EXPECT_EQ(loaded.GetShapeType(), 0) << c.what;
        EXPECT_TRUE(loaded.m_outline.IsEmpty()) << c.what;
        EXPECT_EQ(loaded.m_connectionCount, 0) << c.what;
    }
}

TEST(KVTemplate, RecordSizeCountsNineBytesAnOutlinePointAndEightForTheRest)
{
    KVTemplate t;
    MakeSample(t);
    KVDrawObj plain;
    plain.CopyFrom(t);
    // The fixed share here is 100, not the 12 + 76 + 1 = 89 bytes that surround the extra block in
    // the archive.
    EXPECT_EQ(t.GetRecordSize(), plain.GetRecordSize() + 100 + 9 * 6 + 8 * 4);
}

TEST(KVTemplate, SettingTheShapeTypeRebuildsInOrderOnlyWhenItChanges)
{
    BoxShape s;
    s.m_rect = {0, 0, 1000, 500};
    s.m_attachments.Add({5, 1});
    s.calls.clear();
    // Clearing comes first, then the defaults, then outline, fill outline and connection points.
    // FALSE keeps the attachments.
    s.SetShapeType(7, FALSE);
    EXPECT_EQ(s.calls, "ohcDOFC");
    EXPECT_EQ(s.m_attachments.GetSize(), 1);
    EXPECT_EQ(s.m_outline.GetSize(), 5);
    EXPECT_EQ(s.m_connectionCount, 4);

    s.calls.clear();
    // With the type unchanged nothing runs, and even TRUE leaves the attachments in place.
    s.SetShapeType(7, TRUE);
    EXPECT_EQ(s.calls, "");
    EXPECT_EQ(s.m_attachments.GetSize(), 1);

    // Type -1 rebuilds even when it is already set, which the second round shows; the outline
    // stays at 5 points instead of reaching 10.
    for (int round = 0; round < 2; ++round) {
        s.calls.clear();
        s.SetShapeType(-1, TRUE);
        EXPECT_EQ(s.calls, "ohcDOFC") << round;
        EXPECT_EQ(s.GetShapeType(), -1);
        EXPECT_EQ(s.m_outline.GetSize(), 5) << "a rebuild never appends to the old outline";
    }
    EXPECT_EQ(s.m_attachments.GetSize(), 0);
}

TEST(KVTemplate, CreateShapePlacesTheShapeAndItsTextBox)
{
    BoxShape s;
    s.CreateShape({0, 0, 800, 400}, 101);
    EXPECT_EQ(s.GetShapeType(), 101);
    EXPECT_EQ(s.m_rect.right, 800);
    EXPECT_EQ(s.m_textRect.left, 100);
    EXPECT_EQ(s.m_textRect.right, 700);
    EXPECT_EQ(Points(s.m_outline)[2], (std::pair<LONG, LONG>{800, 400}));
}

TEST(KVTemplate, CopyTakesTheBuiltShapeButNeverItsConnectors)
{
    KVTemplate source;
    MakeSample(source);
    KVTemplate copy;
    // The copy's own attachment has to go as well, not just the source's stay behind.
    copy.m_attachments.Add({1, 1});
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetShapeType(), 123);
    EXPECT_EQ(Points(copy.m_outline), Points(source.m_outline));
    EXPECT_EQ(copy.m_outlineKinds.GetSize(), 3);
    EXPECT_EQ(Points(copy.m_handles), Points(source.m_handles));
    ASSERT_EQ(copy.m_connectionCount, 2);
    EXPECT_EQ(copy.m_connectionPoints[1].x, 1000);
    EXPECT_EQ(copy.m_connectionSides[1], 2);
    EXPECT_EQ(copy.m_textMargins.bottom, 4);
    EXPECT_EQ(copy.m_textRect.right, 990);
    EXPECT_EQ(copy.m_reserved, -9);
    EXPECT_EQ(copy.m_attachments.GetSize(), 0);
    EXPECT_EQ(copy.m_shadingMode, 0);

    std::unique_ptr<KVTemplate> clone(source.Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->m_attachments.GetSize(), 0);
    // The clone's record is shorter by the one 8-byte attachment; the shading mode lies in the
    // fixed body and does not affect the size.
    EXPECT_EQ(Store(*clone).size(), Store(source).size() - 8);
}

TEST(KVTemplate, ConnectionPointsAreRefusedBeyondTheirFourSides)
{
    KVTemplate t;
    const POINT points[5] = {};
    EXPECT_FALSE(t.SetConnectionPoints(points, 5));
    EXPECT_FALSE(t.SetConnectionPoints(nullptr, 2));
    EXPECT_TRUE(t.SetConnectionPoints(points, 4));
    EXPECT_EQ(t.m_connectionCount, 4);
    const WORD sides[4] = {4, 3, 2, 1};
    // With FALSE the codes stay at 0; only the call with TRUE takes them over.
    t.SetConnectionSides(sides, FALSE);
    EXPECT_EQ(t.m_connectionSides[0], 0);
    t.SetConnectionSides(sides, TRUE);
    EXPECT_EQ(t.m_connectionSides[0], 4);
}

TEST(KVTemplate, OutlineAccessorsKeepEveryPointWithAKind)
{
    KVTemplate t;
    KVPointArray points;
    points.Add({1, 2});
    points.Add({3, 4});
    CByteArray kinds;
    // One kind for two points: the setter has to bring the kinds up to the number of points.
    kinds.Add(6);
    t.SetFillOutline(points, kinds);
    EXPECT_EQ(t.m_fillOutline.GetSize(), 2);
    EXPECT_EQ(t.m_fillOutlineKinds.GetSize(), 2);
    KVPointArray outPoints;
    CByteArray outKinds;
    // The old entry must be replaced, not added to, so the result has two kinds and begins with 6.
    outKinds.Add(9);
    t.GetFillOutline(outPoints, outKinds);
    EXPECT_EQ(Points(outPoints), Points(points));
    EXPECT_EQ(outKinds.GetSize(), 2);
    EXPECT_EQ(outKinds[0], 6);
}

TEST(KVTemplate, TableCellShapesAreResetToTypeZero)
{
    BoxShape s;
    s.m_rect = {0, 0, 400, 400};
    s.SetShapeType(12, FALSE);
    s.m_attachments.Add({3, 2});
    s.calls.clear();
    ResetOutlineShapeType(&s);
    EXPECT_EQ(s.GetShapeType(), 0);
    EXPECT_EQ(s.calls, "ohcDOFC");
    EXPECT_EQ(s.m_attachments.GetSize(), 0);
    s.calls.clear();
    // The type is already 0, so the second reset runs no step.
    ResetOutlineShapeType(&s);
    EXPECT_EQ(s.calls, "");
    // A drawing object that is no autoshape, and a null pointer, must both be accepted without
    // effect on the test.
    KVDrawObj notAShape;
    ResetOutlineShapeType(&notAShape);
    ResetOutlineShapeType(nullptr);
}
