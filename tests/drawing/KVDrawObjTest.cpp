/*
 * Pins the stored byte layout, the copying rules and the working state of a drawing object.
 * Objects run through Serialize into memory and back, and the bytes are compared with hand-counted
 * offsets and with a second store of the loaded object. One shared sample with distinctive values
 * feeds most of the larger tests, and its object record can be swapped for a damaged one to follow
 * the path on which loading is refused. Arrow kinds exist twice, in the attribute set and in the
 * two arrowheads, so several tests check which copy wins when they differ.
 */
#include "drawing/KVDrawObj.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/TextModelTestSupport.h"
#include "tests/drawing/DrawingTestSupport.h"

using namespace textmodel_test;

namespace {
// The attribute records of a default set: set 17, pen 37, brush 49, shade 29 bytes.
constexpr size_t kAttributeBytes = 17 + 37 + 49 + 29;
// Offset 144, where the 76 body bytes start. The 12-byte head before it holds the tag, the length
// of body plus extra block, and the length of the extra block alone.
constexpr size_t kObjectBody = kAttributeBytes + 12;  // after the object record's head
// Head, body and checksum byte of one arrowhead record, 41 bytes. Two of these end the stream, and
// they have no extra block.
constexpr size_t kArrowRecordBytes = 12 + 28 + 1;

// Takes a non-const object because storing changes it: the attribute set's arrow kinds are brought
// into line with the arrowheads on the way out.
std::vector<BYTE> Store(KVDrawObj& obj)
{
    return Stored([&](CArchive& ar) { obj.Serialize(ar); });
}

// A closed, free-form, mirrored pentagon with arrowheads and every stored rect and corner set.
void MakeSample(KVDrawObj& obj)
{
    obj.m_kind = KVDrawObj::kPoly;
    const POINT points[] = {{0, 0}, {100, -20}, {250, 80}, {120, 300}, {-40, 90}};
    obj.SetPoints(points, 5);
    // The exact extremes of the five points. The bound rect below holds unrelated numbers, so a
    // mix-up of the two rects would show in the stored bytes.
    obj.m_rect = {-40, -20, 250, 300};
    obj.m_boundRect = {1, 2, 3, 4};
    const POINT corners[] = {{-40, -20}, {250, -20}, {250, 300}, {-40, 300}};
    obj.SetCornerPoints(corners, 4);
    obj.SetClosed(TRUE);
    obj.SetCurved(TRUE);
    obj.SetFreeForm(TRUE);
    obj.m_mirrored = 1;
    obj.SetArrowKinds(3, 12);
    obj.SetEndArrowSize(70, 55);
}

// Pairs can be compared and printed by the test macros. An object without points reports a count
// of 0, so the loop doesn't run and the null buffer isn't read.
std::vector<std::pair<LONG, LONG>> PointsOf(const KVDrawObj& obj)
{
    int count = 0;
    const POINT* p = obj.GetPointBuffer(&count);
    std::vector<std::pair<LONG, LONG>> v;
    for (int i = 0; i < count; ++i)
        v.emplace_back(p[i].x, p[i].y);
    return v;
}

// The object record of bytes with a new body and extra block, its checksum made good.
std::vector<BYTE> WithObjectRecord(const std::vector<BYTE>& bytes, size_t oldExtra,
                                   const std::vector<BYTE>& body, const std::vector<BYTE>& extra)
{
    const size_t start = kAttributeBytes;
    // Skips the old record whole: head, body, extra block and checksum byte. For the sample's five
    // points that is 12 + 76 + 40 + 1 = 129 bytes, from offset 132 to 261, and the 82 bytes left
    // are the two arrowhead records.
    const size_t end = start + 12 + 76 + oldExtra + 1;
    std::vector<BYTE> out(bytes.begin(), bytes.begin() + static_cast<long>(start));
    // The rebuilt record has a matching checksum, so the loader gets past that test and has to
    // judge the contents themselves.
    const std::vector<BYTE> record = Record(KVDrawObj::kRecordTag, body, extra);
    out.insert(out.end(), record.begin(), record.end());
    out.insert(out.end(), bytes.begin() + static_cast<long>(end), bytes.end());
    return out;
}
}  // namespace

TEST(KVDrawObj, StoredRecordHoldsItsFieldsAndPointsAndRoundTrips)
{
    KVDrawObj stored;
    MakeSample(stored);
    const std::vector<BYTE> bytes = Store(stored);
    // Five points of 8 bytes make the 40-byte extra block, which brings the total to 343. This has
    // to stop the test on failure, since the checks below read at fixed offsets.
    ASSERT_EQ(bytes.size(), kAttributeBytes + 12 + 76 + 40 + 1 + 2 * kArrowRecordBytes);

    ByteReader head(bytes.data() + kAttributeBytes, 12);
    EXPECT_EQ(head.U32(), KVDrawObj::kRecordTag);
    EXPECT_EQ(head.U32(), 76u + 40u);
    EXPECT_EQ(head.U32(), 40u);
    // Body layout: kind at 0, closed and curved at 2 and 3, rect at 4, bound rect at 20, four
    // corners at 36, point count at 68, free-form and mirrored at 72 and 73. The second corner
    // therefore starts at 36 + 8 = 44.
    const BYTE* body = bytes.data() + kObjectBody;
    EXPECT_EQ(LoadU16(body), KVDrawObj::kPoly);
    EXPECT_EQ(body[2], 1);  // closed
    EXPECT_EQ(body[3], 1);  // curved
    EXPECT_EQ(static_cast<LONG>(LoadU32(body + 4)), -40);
    EXPECT_EQ(LoadU32(body + 20), 1u);       // bound rect
    EXPECT_EQ(LoadU32(body + 44), 250u);     // second corner x
    EXPECT_EQ(LoadU32(body + 68), 5u);       // point count
    EXPECT_EQ(body[72], 1);                  // free-form
    EXPECT_EQ(body[73], 1);                  // mirrored
    EXPECT_EQ(LoadU16(body + 74), 0);
    EXPECT_EQ(LoadU32(body + 76 + 8), 100u); // second point x in the extra block

    KVDrawObj loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    // Storing the loaded object again covers the stored fields that aren't checked by name below.
    EXPECT_EQ(Store(loaded), bytes);
    EXPECT_EQ(PointsOf(loaded), PointsOf(stored));
    EXPECT_EQ(loaded.m_kind, KVDrawObj::kPoly);
    EXPECT_TRUE(loaded.IsFreeForm());
    EXPECT_EQ(loaded.GetEndArrowKind(), 12);
    LONG length = 0, width = 0;
    loaded.GetEndArrowSize(&length, &width);
    EXPECT_EQ(length, 70);
    EXPECT_EQ(width, 55);
    EXPECT_EQ(loaded.m_endHead.m_sizeSet, 1);
}

TEST(KVDrawObj, NoPointsMeansNoExtraBlockAndNoArray)
{
    KVDrawObj stored;
    stored.m_rect = {10, 20, 30, 40};
    const std::vector<BYTE> bytes = Store(stored);
    ByteReader head(bytes.data() + kAttributeBytes, 12);
    head.Skip(4);
    EXPECT_EQ(head.U32(), 76u);
    EXPECT_EQ(head.U32(), 0u);

    KVDrawObj loaded;
    // The target starts with two points, so the test shows that loading an empty record drops what
    // was there before and doesn't just leave the array alone.
    loaded.SetPoints(std::vector<POINT>{{1, 1}, {2, 2}}.data(), 2);
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    int count = -1;
    EXPECT_EQ(loaded.GetPointBuffer(&count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(loaded.GetRect().right, 30);
}

// The arrowheads win over the attribute set. Storing turns the stale kinds 1 and 2 into 4 and 9 in
// the object as well as in the bytes, and loading replaces the target's stale 7 in the same way.
TEST(KVDrawObj, ArrowKindsFollowTheArrowheadsOnStoreAndLoad)
{
    KVDrawObj stored;
    stored.SetArrowKinds(4, 9);
    stored.m_startArrow = 1;  // out of step, as a changed attribute set can leave it
    stored.m_endArrow = 2;
    const std::vector<BYTE> bytes = Store(stored);
    EXPECT_EQ(stored.m_startArrow, 4);
    EXPECT_EQ(stored.m_endArrow, 9);

    KVDrawObj loaded;
    loaded.m_startArrow = 7;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    LONG start = -1, end = -1;
    loaded.GetArrowKinds(&start, &end);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 9);
}

TEST(KVDrawObj, DamagedRecordsShowTheirMessageAndFail)
{
    KVDrawObj sample;
    MakeSample(sample);
    const std::vector<BYTE> good = Store(sample);
    const std::vector<BYTE> body(good.begin() + kObjectBody, good.begin() + kObjectBody + 76);
    const std::vector<BYTE> extra(good.begin() + kObjectBody + 76,
                                  good.begin() + kObjectBody + 76 + 40);
    // Copies the good body and changes just the point count at offset 68, so each case differs
    // from a valid record in one respect.
    auto withCount = [&](DWORD count) {
        std::vector<BYTE> b = body;
        StoreU32(b.data() + 68, count);
        return b;
    };
    std::vector<BYTE> badChecksum = good;
    // Flips the stored curved flag from 1 to 0. Both are valid values, so the checksum is what
    // gives the damage away.
    badChecksum[kObjectBody + 3] ^= 0x01;
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    // Each count must be checked against the extra block before it is used. Six points need 48
    // bytes where 40 are present, and five need 40 where none are. 0x20000000 points of 8 bytes
    // come to 2^32, which wraps to 0 in 32 bits, and 0xFFFFFFFF reads as -1 when taken as signed.
    const Case cases[] = {
        {"checksum", badChecksum},
        {"count past the extra block", WithObjectRecord(good, 40, withCount(6), extra)},
        {"count with no extra block", WithObjectRecord(good, 40, withCount(5), {})},
        {"count no array can hold", WithObjectRecord(good, 40, withCount(0x20000000), extra)},
        {"largest count", WithObjectRecord(good, 40, withCount(0xFFFFFFFF), extra)},
    };
    for (const Case& c : cases) {
        // A new recorder and a new object per case, so the single message box and the empty point
        // list belong to this load alone.
        RecordingMessageBoxPresenter boxes;
        KVDrawObj loaded;
        EXPECT_THROW(Load(c.bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), CUserException)
            << c.what;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes[0].text, CString(u"도형 객체를 읽는 중 오류가 발생하였습니다."))
            << c.what;
        // Starting at -1 proves that the count is written even when there is no buffer. After a
        // refused load the object must not keep a count without an array.
        int count = -1;
        EXPECT_EQ(loaded.GetPointBuffer(&count), nullptr) << c.what;
        EXPECT_EQ(count, 0) << c.what;
    }
}

// The target's rotation, shear, bound rect, zoom and mirrored flag differ from the source's, so a
// value copied by mistake would show. The arrowheads hand over their kinds but not their length
// factor.
TEST(KVDrawObj, CopyFromTakesShapeAndAttributesButNotTheWorkingState)
{
    KVDrawObj source;
    MakeSample(source);
    source.m_pen.width = 99;
    source.m_brush.fillKind = 1;
    source.m_startHead.m_lengthFactor = 5.0f;

    KVDrawObj target;
    target.SetRotation(30.0);
    target.m_shearX = 0.5;
    target.m_boundRect = {7, 7, 8, 8};
    target.m_zoom = 250;
    target.m_mirrored = 0;
    target.SetPoints(std::vector<POINT>{{9, 9}}.data(), 1);
    target.CopyFrom(source);

    EXPECT_EQ(PointsOf(target), PointsOf(source));
    EXPECT_EQ(target.m_kind, KVDrawObj::kPoly);
    EXPECT_EQ(target.m_pen.width, 99);
    EXPECT_EQ(target.m_brush.fillKind, 1);
    EXPECT_EQ(target.GetStartArrowKind(), 3);
    EXPECT_EQ(target.m_endArrow, 12);
    EXPECT_EQ(target.m_corners[2].y, 300);
    EXPECT_EQ(target.GetRect().bottom, 300);
    EXPECT_TRUE(target.IsClosed() && target.IsCurved() && target.IsFreeForm());
    EXPECT_NE(target.m_startHead.m_lengthFactor, 5.0f);
    EXPECT_EQ(target.GetRotation(), 30.0);
    EXPECT_EQ(target.m_shearX, 0.5);
    EXPECT_EQ(target.m_boundRect.left, 7);
    EXPECT_EQ(target.m_zoom, 250);
    EXPECT_EQ(target.m_mirrored, 0);

    // Copying from an object without points must also drop the five points the target holds by
    // now.
    KVDrawObj empty;
    target.CopyFrom(empty);
    int count = -1;
    EXPECT_EQ(target.GetPointBuffer(&count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST(KVDrawObj, CloneIsAnEqualObjectOfTheSameClass)
{
    KVDrawObj source;
    MakeSample(source);
    std::unique_ptr<KVDrawObj> copy(source.Clone());
    // Like every copy, a clone leaves out the bound rect and the mirrored flag.
    EXPECT_EQ(copy->m_boundRect.right, 0);
    EXPECT_EQ(copy->m_mirrored, 0);
    // Both fields are part of the stored record, so they are cleared in the source before the two
    // byte streams are compared.
    source.m_boundRect = {};
    source.m_mirrored = 0;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetRuntimeClass(), RUNTIME_CLASS(KVDrawObj));
    EXPECT_EQ(Store(*copy), Store(source));
}

// IsKindOf follows the chain of runtime class records and not the C++ bases, so the answer depends
// on which base the class record names.
TEST(KVDrawObj, ClassRecordNamesCObjectAsItsBase)
{
    KVDrawObj obj;
    EXPECT_FALSE(obj.IsKindOf(RUNTIME_CLASS(KVGrapAtt)));
    EXPECT_TRUE(obj.IsKindOf(RUNTIME_CLASS(CObject)));
}

// After Init the two copies of the start arrow kind disagree: the attribute set says 0 and the
// arrowhead still says 3. The rotation centre also survives, although the angle goes back to 0.
TEST(KVDrawObj, InitResetsShapeAndMappingButKeepsArrowheads)
{
    KVDrawObj obj;
    MakeSample(obj);
    obj.m_roundness = 5;
    obj.m_zoom = 300;
    obj.m_dpiX = 192;
    obj.SetDeviceOrigin(4, 5);
    obj.SetRotation(45);
    obj.SetRotationCentre(11, 12);
    obj.Init();
    int count = -1;
    EXPECT_EQ(obj.GetPointBuffer(&count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(obj.m_roundness, 200);
    EXPECT_EQ(obj.m_startArrow, 0);
    EXPECT_EQ(obj.GetStartArrowKind(), 3);  // the arrowheads keep theirs
    EXPECT_EQ(obj.m_zoom, 100);
    EXPECT_EQ(obj.m_dpiX, 100);
    EXPECT_EQ(obj.GetDeviceOrigin().x, 0);
    EXPECT_EQ(obj.GetRotation(), 0.0);
    POINT centre;
    obj.GetRotationCentre(&centre);
    EXPECT_EQ(centre.x, 11);  // left as it was
    EXPECT_FALSE(obj.IsClosed() || obj.IsCurved() || obj.IsFreeForm());
    EXPECT_EQ(obj.m_rect.right, 0);
    EXPECT_EQ(obj.m_corners[1].x, 0);
    EXPECT_EQ(obj.m_mirrored, 0);
}

// SetAttributes passes the set's arrow kinds on to the arrowheads. Changing one end later updates
// both copies of that end and leaves the other end at 16.
TEST(KVDrawObj, SetAttributesKeepsTheArrowheadsInStep)
{
    KVGrapAtt attributes;
    attributes.m_pen.width = 44;
    attributes.m_startArrow = 5;
    attributes.m_endArrow = 16;
    KVDrawObj obj;
    obj.SetAttributes(attributes);
    EXPECT_EQ(obj.m_pen.width, 44);
    EXPECT_EQ(obj.GetStartArrowKind(), 5);
    EXPECT_EQ(obj.GetEndArrowKind(), 16);

    obj.SetStartArrowKind(2);
    EXPECT_EQ(obj.GetEndArrowKind(), 16);
    KVGrapAtt out;
    obj.GetAttributes(&out);
    EXPECT_EQ(out.m_startArrow, 2);
    EXPECT_EQ(out.m_pen.width, 44);
}

TEST(KVDrawObj, TrackingReturnsTheObjectToItsStateBeforeTheDrag)
{
    KVDrawObj obj;
    MakeSample(obj);
    const auto points = PointsOf(obj);

    obj.EndTracking();  // without a begin: nothing
    EXPECT_EQ(PointsOf(obj), points);

    obj.BeginTracking();
    obj.m_rect = {0, 0, 1, 1};
    obj.m_points[0] = {500, 500};
    obj.m_corners[0] = {600, 600};
    // By now the first point is already at (500, 500). Saving again here would make that the state
    // to return to, and the drag could no longer be undone in full.
    obj.BeginTracking();  // a second begin keeps the first saved state
    obj.m_points[1] = {700, 700};
    obj.EndTracking();
    EXPECT_FALSE(obj.IsTracking());
    EXPECT_EQ(PointsOf(obj), points);
    EXPECT_EQ(obj.m_corners[0].x, -40);
    EXPECT_EQ(obj.GetRect().bottom, 300);
    // Ending the drag also gives up the saved arrays, so the next begin starts from a clean slate.
    EXPECT_EQ(obj.m_savedPoints, nullptr);
    EXPECT_EQ(obj.m_savedCorners, nullptr);
}

TEST(KVDrawObj, CornerPointsTakeExactlyFour)
{
    KVDrawObj obj;
    MakeSample(obj);
    const POINT five[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    // The accepted count comes last. Once four corners are taken the first x is 1, and the refused
    // counts could no longer be checked against the sample's -40.
    for (int count : {0, 3, 5, 4}) {
        const BOOL taken = obj.SetCornerPoints(five, count);
        EXPECT_EQ(taken, count == 4) << count;
        EXPECT_EQ(obj.m_corners[0].x, count == 4 ? 1 : -40) << count;
    }
    int count = 0;
    PointBuffer corners = obj.GetCornerPoints(&count);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(corners[3].y, 4);
}

TEST(KVDrawObj, PointExtremes)
{
    const POINT points[] = {{5, -3}, {-7, 10}, {2, 4}};
    EXPECT_EQ(KVDrawObj::GetMinX(points, 3), -7);
    EXPECT_EQ(KVDrawObj::GetMinY(points, 3), -3);
    EXPECT_EQ(KVDrawObj::GetMaxX(points, 3), 5);
    EXPECT_EQ(KVDrawObj::GetMaxY(points, 3), 10);
    EXPECT_EQ(KVDrawObj::GetMaxX(points, 1), 5);
}

// The kind is set first because the outcome depends on it. A rounded rectangle with roundness 0 or
// -5 loses its curved flag, while an ellipse keeps it at 0. The roundness is stored as given, even
// when negative.
TEST(KVDrawObj, CornerRoundnessMakesBoxesCurved)
{
    struct Case { LONG kind, roundness; BOOL curved; };
    for (auto [kind, roundness, curved] : std::initializer_list<Case>{
             {KVDrawObj::kRectangle, 30, TRUE}, {KVDrawObj::kRoundRect, 0, FALSE},
             {KVDrawObj::kRoundRect, -5, FALSE}, {KVDrawObj::kPoly, 30, TRUE},
             {KVDrawObj::kEllipse, 0, TRUE}}) {
        KVDrawObj obj;
        obj.m_kind = kind;
        obj.SetCurved(TRUE);
        obj.SetCornerRoundness(roundness);
        EXPECT_EQ(obj.IsCurved(), curved) << kind << " " << roundness;
        EXPECT_EQ(obj.GetCornerRoundness(), roundness);
    }
}

TEST(KVDrawObj, NoFillSetsKind21AndDropsTheColourList)
{
    KVDrawObj obj;
    obj.m_brush.fillKind = 2;
    // Two bits are set so the test can tell a cleared bit from a cleared field: switching the fill
    // off drops 0x02 and keeps 0x01.
    obj.m_brush.flags = 0x03;
    obj.SetNoFill(FALSE);
    EXPECT_FALSE(obj.HasNoFill());
    obj.SetNoFill(TRUE);
    EXPECT_TRUE(obj.HasNoFill());
    EXPECT_EQ(obj.m_brush.flags, 0x01);
}

// The limits are converted to pixels with resolution and zoom. At 100 dpi and 100 percent, 0.2 mm
// is 0.79 and 3 mm is 11.8, giving 1 and 12. At 96 dpi and 400 percent they are 3.02 and 45.4,
// giving 3 and 45; using the 120 of the other axis would give a different upper limit.
TEST(KVDrawObj, PaintWidthIsClampedToTwoTenthsToThreeMillimetres)
{
    struct Case { LONG zoom, dpiX, dpiY, width, expected; };
    for (auto [zoom, dpiX, dpiY, width, expected] : std::initializer_list<Case>{
             {100, 100, 100, 0, 1}, {100, 100, 100, 5, 5}, {100, 100, 100, 100000, 12},
             {400, 96, 120, 0, 3}, {400, 96, 120, 1000, 45}, {400, 120, 96, 20, 20}}) {
        KVDrawObj obj;
        obj.m_zoom = zoom;
        obj.m_dpiX = dpiX;
        obj.m_dpiY = dpiY;
        EXPECT_EQ(obj.ClampPaintWidth(width), expected) << zoom << " " << width;
    }
}

TEST(KVDrawObj, PolylineWithPenDrawsAndPutsTheContextBack)
{
    Canvas canvas(40, 40);
    CanvasDC cdc(canvas);
    // Taken before drawing, so the last check can show that the pen and the other recorded
    // settings were put back. The 3-pixel line is centred on row 20 and so reaches row 21 but not
    // row 25.
    const DCState before = DCState::Of(canvas.dc);
    const POINT points[] = {{5, 20}, {35, 20}};
    KVDrawObj::DrawPolylineWithPen(&cdc.dc, 3, RGB(0, 0, 255), points, 2);
    EXPECT_EQ(canvas.At(20, 20), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(20, 21), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(20, 25), RGB(255, 255, 255));
    EXPECT_TRUE(DCState::Of(canvas.dc) == before);
}
