/*
 * Tests a picture frame that shows an image held by id in a separate image list. Many cases build
 * a Fixture, change the frame through one call, then compare its rectangle, crop, flags or the
 * image's reference counts. Ownership runs on two counts, live references and retired ones, and
 * the image leaves the list once neither holds it. Storage is tested by writing a frame to bytes
 * and loading them into a second frame. Where a test's frame carries an id without a reference of
 * its own, the id is set to 0 before the frame is destroyed.
 */
#include "imaging/KVImgObj.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVRecordInfo.h"
#include "docmodel/KVUndoManager.h"
#include "imaging/KVImgStack.h"
#include "imaging/KVUndoImage.h"
#include "platform/ui/MessageBox.h"
#include "tests/imaging/PictureFrameSupport.h"

using namespace picframetest;

namespace {
// Size of the base frame's record, which Serialize writes ahead of the picture's own: a head, the
// body and one byte after it. Adding it to the start of the stored bytes gives the head of the
// picture record.
constexpr size_t kFrameRecord = kRecordHeadSize + KVFrame::kBodySize + 1;

// A picture frame on its own, showing a stored image of its own list.
struct Fixture {
    // Declared before the frame because members are destroyed in reverse order: the frame's
    // destructor gives its reference back to this list, so the list must still exist then.
    KVImgStack images;
    LONG id = 0;
    std::unique_ptr<KVImgObj> frame;

    // AddDIB returns an id that already counts one reference, and the frame takes that one over
    // instead of adding another. The same embedded value goes to both calls so that the frame
    // later releases the kind of reference that was counted.
    explicit Fixture(LONG width = 30, LONG height = 20, BOOL embedded = TRUE)
    {
        id = images.AddDIB(Picture(width, height, 5), embedded);
        frame = std::make_unique<KVImgObj>(u"C:\\My Documents\\사진.jpg", &images, id, embedded);
    }
    // Looks the item up afresh on each call, so a test sees nullptr once the list has deleted the
    // image instead of holding a dangling pointer.
    KVImgItem* Item() const { return images.FindItem(id); }
};

// Gives the frame a known starting rectangle. The corners are reset first because flips and
// rotation work on them as well as on the rectangle.
void SetFrameRect(KVImgObj& frame, RECT rect)
{
    frame.ResetCorners();
    frame.SetRect(rect, TRUE);
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + ")";
}
}  // namespace

TEST(KVImgObj, NewFrameIsAnEmbeddedPictureSizedToItsImage)
{
    Fixture f(480, 640);
    const KVImgObj& frame = *f.frame;
    EXPECT_TRUE(frame.IsGraphicFrame());
    EXPECT_TRUE(frame.IsImageFrame());
    EXPECT_TRUE(frame.IsEmbedded());
    EXPECT_EQ(frame.m_transparentColor, 0xFFFFFFFFu);
    EXPECT_EQ(frame.m_derivedImageId, -1);
    // A new frame takes 15 units for each pixel of its image: 480 * 15 = 7200 wide and 640 * 15 =
    // 9600 high.
    EXPECT_TRUE(SameRect(frame.m_rect, RECT{0, 0, 7200, 9600})) << Text(frame.m_rect);
    EXPECT_EQ(f.Item()->m_refs, 1) << "the reference came with the id";

    KVImgObj empty;
    EXPECT_TRUE(empty.IsImageFrame());
    EXPECT_TRUE(empty.IsEmbedded());
    EXPECT_EQ(empty.m_imageId, 0);
}

TEST(KVImgObj, DeletingTheFrameDeletesAStoredImageNoOneElseHolds)
{
    Fixture f;
    // A second embedded reference stands in for another holder. Deleting the frame must then lower
    // both counts from 2 to 1, and only the release of this last reference removes the item.
    const LONG shared = f.images.AddRef(f.id, TRUE);
    f.frame.reset();
    ASSERT_NE(f.Item(), nullptr);
    EXPECT_EQ(f.Item()->m_refs, 1);
    EXPECT_EQ(f.Item()->m_embeddedRefs, 1);
    f.images.ReleaseItem(shared, TRUE, FALSE);
    EXPECT_EQ(f.Item(), nullptr);
}

TEST(KVImgObj, RecordIsStoredFieldByFieldAndReadBackByteForByte)
{
    Fixture f;
    KVImgObj& frame = *f.frame;
    // Each field gets a value of its own, negative ones among them, so that a swapped offset or a
    // lost sign shows up in the byte checks below.
    frame.m_pictureFlags = imgobj::kEmbedded | imgobj::kMirrorY | imgobj::kTiled;
    frame.m_pictureFlags2 = imgobj::kWashedOut;
    frame.m_edgeEffect = -3;
    frame.m_pictureReserved = 0x01020304;
    frame.m_transparentColor = 0x80000007;
    frame.m_brightness = 12;
    frame.m_contrast = -40;
    frame.m_extraTone = 7;
    frame.m_colorMode = 3;
    frame.m_crop = RECT{1000, 2000, 90000, 80000};
    const std::vector<BYTE> bytes = Stored([&](CArchive& ar) { frame.Serialize(ar); });

    // Two records follow each other, each with one byte after its body, and nothing else may be
    // written.
    ASSERT_EQ(bytes.size(), kFrameRecord + kRecordHeadSize + imgobj::kBodySize + 1);
    const BYTE* head = bytes.data() + kFrameRecord;
    EXPECT_EQ(LoadU32(head), imgobj::kRecordTag);
    EXPECT_EQ(LoadU32(head + 4), imgobj::kBodySize);
    const BYTE* body = head + kRecordHeadSize;
    const std::u16string name = u"C:\\My Documents\\사진.jpg";
    for (size_t i = 0; i < name.size(); ++i)
        EXPECT_EQ(LoadU16(body + 2 * i), name[i]);
    // The name field fills the first 520 bytes, room for 260 UTF-16 units with the terminator, so
    // the next field starts at 520 however short the name is.
    EXPECT_EQ(LoadU16(body + 2 * name.size()), 0);
    EXPECT_EQ(LoadU32(body + 520), 0x01020304u);
    // Two flag bytes read as one 16-bit value: the embedded, mirror and tiled bits make 0x32 in
    // the low half, and the washed-out bit of m_pictureFlags2 makes 0x0100 in the high half.
    EXPECT_EQ(LoadU16(body + 524), 0x0100 | 0x32);
    EXPECT_EQ(static_cast<SHORT>(LoadU16(body + 526)), -3);
    EXPECT_EQ(LoadU32(body + 528), 0x80000007u);
    EXPECT_EQ(static_cast<LONG>(LoadU32(body + 532)), f.id);
    EXPECT_EQ(static_cast<SHORT>(LoadU16(body + 538)), -40);
    EXPECT_EQ(LoadU16(body + 542), 3);
    // The crop is four 32-bit values from 544 on, in the order left, top, right, bottom, which
    // puts the bottom at 544 + 12 = 556.
    EXPECT_EQ(LoadU32(body + 544), 1000u);
    EXPECT_EQ(LoadU32(body + 556), 80000u);
    for (size_t i = 560; i < 568; ++i)
        EXPECT_EQ(body[i], 0) << i;

    KVImgObj back;
    Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.m_fileName, frame.m_fileName);
    EXPECT_EQ(back.m_imageId, f.id);
    EXPECT_EQ(back.m_brightness, 12);
    EXPECT_TRUE(SameRect(back.m_crop, frame.m_crop));
    EXPECT_TRUE(SameRect(back.m_rect, frame.m_rect));
    // Storing the loaded frame again must give identical bytes, which also covers the fields that
    // are not compared one by one above.
    EXPECT_EQ(Stored([&](CArchive& ar) { back.Serialize(ar); }), bytes);
    back.m_imageId = 0;  // read without its image list: it holds no reference
}

TEST(KVImgObj, LinkedPictureComesBackWithoutItsStoredImage)
{
    // With the embedded flag off, the record still carries the file name, but loading sets the
    // image id to 0. The image list saves no image that only linked pictures hold, so a kept id
    // would name nothing.
    Fixture f(30, 20, FALSE);
    const std::vector<BYTE> bytes = Stored([&](CArchive& ar) { f.frame->Serialize(ar); });
    KVImgObj back;
    Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_FALSE(back.IsEmbedded());
    EXPECT_EQ(back.m_imageId, 0);
    EXPECT_EQ(back.m_fileName, f.frame->m_fileName);
}

TEST(KVImgObj, NameLongerThanTheRecordHoldsIsCutTo259Characters)
{
    KVImgObj frame;
    // The frame accepts all 300 characters in memory; the cut comes with the record, whose
    // 520-byte name field holds 259 characters and a terminator.
    frame.SetFileName(CString(std::u16string(300, u'가').c_str()));
    KVImgObj back;
    Load(Stored([&](CArchive& ar) { frame.Serialize(ar); }), [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.m_fileName.GetLength(), 259);
}

TEST(KVImgObj, DamagedRecordsFailCleanly)
{
    Fixture f;
    const std::vector<BYTE> bytes = Stored([&](CArchive& ar) { f.frame->Serialize(ar); });
    // Tries every length from an empty stream to one byte short, so the break falls once at each
    // position of both records, heads and final bytes included.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        RecordingMessageBoxPresenter boxes;
        KVImgObj back;
        const std::vector<BYTE> shorter(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_NE(TryLoad(shorter, [&](CArchive& ar) { back.Serialize(ar); }), LoadEnd::kLoaded) << cut;
        // The id has to stay 0 here because this frame has no image list and owns no reference
        // that its destructor could release.
        EXPECT_EQ(back.m_imageId, 0) << "a failed load leaves the frame without the image: " << cut;
    }
    // A picture body that does not match its checksum shows the frame's message.
    std::vector<BYTE> damaged = bytes;
    // Byte 530 lies inside the transparent colour at 528 to 531. Changing it leaves the tag and
    // lengths intact, so the load gets through the structure and only the checksum can tell that
    // the body is wrong.
    damaged[kFrameRecord + kRecordHeadSize + 530] ^= 0x5A;
    RecordingMessageBoxPresenter boxes;
    KVImgObj back;
    EXPECT_EQ(TryLoad(damaged, [&](CArchive& ar) { back.Serialize(ar); }), LoadEnd::kUserException);
    // Exactly one box: the failure is reported once, even though it also ends the load with an
    // exception.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, Message(imgobj::kReadError));
}

TEST(KVImgObj, ResizingInCropModeCropsThePicture)
{
    // One drag: the rectangle asked for, then the rectangle, crop and mirror bits that must
    // result. Crop edges count in 1/100000 of the whole picture, measured from its left and top.
    struct Case {
        const char* what;
        RECT to;
        RECT rect;
        RECT crop;
        BYTE mirror;
    };
    // The frame is 2000 wide and 1000 high. Moving the right edge to 2000 therefore leaves (2000 -
    // 1000) / 2000 of the width, a crop edge of 50000. Reversed edges are put in order and
    // clipped: 3500 to 2500 becomes 2500 to 3000, whose left edge is at 1500 / 2000 = 75000. In
    // the zero-width case the rectangle grows by one unit, while both crop edges stay at 50000.
    const RECT frameRect = {1000, 1000, 3000, 2000};
    for (const Case& c : std::initializer_list<Case>{
             {"its own rectangle is the whole picture", frameRect, frameRect, {0, 0, 0, 0}, 0},
             {"the right edge to the middle", {1000, 1000, 2000, 2000}, {1000, 1000, 2000, 2000}, {0, 0, 50000, 100000}, 0},
             {"beyond the picture stops at its edges", {500, 1500, 4000, 2500}, {1000, 1500, 3000, 2000}, {0, 50000, 100000, 100000}, 0},
             {"the left edge past the right one mirrors", {3500, 1000, 2500, 2000}, {2500, 1000, 3000, 2000}, {75000, 0, 100000, 100000}, imgobj::kMirrorX},
             {"the top edge past the bottom one mirrors", {1000, 2000, 3000, 1500}, {1000, 1500, 3000, 2000}, {0, 50000, 100000, 100000}, imgobj::kMirrorY},
             {"a zero width is widened", {2000, 1000, 2000, 2000}, {2000, 1000, 2001, 2000}, {50000, 0, 50000, 100000}, 0},
         }) {
        Fixture f;
        SetFrameRect(*f.frame, frameRect);
        // Bit 0 of this flag byte is the crop mode. Without it the same ResizeTo call only sizes
        // the frame and leaves the crop alone.
        f.frame->m_flags[2] |= 1;
        f.frame->ResizeTo(&c.to);
        EXPECT_TRUE(SameRect(f.frame->m_rect, c.rect)) << c.what << " " << Text(f.frame->m_rect);
        EXPECT_TRUE(SameRect(f.frame->m_crop, c.crop)) << c.what << " " << Text(f.frame->m_crop);
        EXPECT_EQ(f.frame->m_pictureFlags & (imgobj::kMirrorX | imgobj::kMirrorY), c.mirror) << c.what;
    }
}

TEST(KVImgObj, ACroppedFrameIsCroppedAgainWithinTheWholePicture)
{
    Fixture f;
    SetFrameRect(*f.frame, RECT{1000, 1000, 3000, 2000});
    f.frame->m_flags[2] |= 1;
    const RECT half = {1000, 1000, 2000, 2000};
    f.frame->ResizeTo(&half);
    EXPECT_FALSE(f.frame->IsUncropped());
    // The frame now shows only the left half, yet the new crop is measured against the whole
    // picture, which still spans 1000 to 3000: (1500 - 1000) / 2000 gives 25000. Measuring against
    // the visible half would give 50000.
    const RECT moved = {1500, 1000, 2000, 2000};  // the left edge in by a quarter of the picture
    f.frame->ResizeTo(&moved);
    EXPECT_TRUE(SameRect(f.frame->m_crop, RECT{25000, 0, 50000, 100000})) << Text(f.frame->m_crop);
    const RECT wide = {0, 1000, 9000, 2000};  // dragging out past both edges shows it whole
    f.frame->ResizeTo(&wide);
    EXPECT_TRUE(SameRect(f.frame->m_rect, RECT{1000, 1000, 3000, 2000})) << Text(f.frame->m_rect);
    EXPECT_TRUE(f.frame->IsUncropped());
    f.frame->ResizeTo(&half);
    f.frame->ResizeTo(nullptr);
    EXPECT_TRUE(f.frame->IsUncropped()) << "no rectangle drops the crop";
}

TEST(KVImgObj, ResizingWithoutCropModeOnlySizesTheFrame)
{
    Fixture f;
    const RECT to = {10, 20, 500, 800};
    f.frame->ResizeTo(&to);
    EXPECT_TRUE(SameRect(f.frame->m_rect, to));
    EXPECT_TRUE(f.frame->IsUncropped());
}

TEST(KVImgObj, UncroppedMeansNeitherCropNorTilingNorAnimation)
{
    KVImgObj frame;
    EXPECT_TRUE(frame.IsUncropped());
    // The whole picture has two forms, all zeros and the full range of 0 to 100000, and both count
    // as uncropped.
    frame.m_crop = RECT{0, 0, 100000, 100000};
    EXPECT_TRUE(frame.IsUncropped());
    frame.m_pictureFlags |= imgobj::kTiled;
    EXPECT_FALSE(frame.IsUncropped());
    frame.m_pictureFlags &= static_cast<BYTE>(~imgobj::kTiled);
    // A single edge moved by the smallest step is enough to make the frame cropped.
    frame.m_crop = RECT{1, 0, 100000, 100000};
    EXPECT_FALSE(frame.IsUncropped());
}

TEST(KVImgObj, FlipsToggleTheMirrorFlagsAndMirrorTheCorners)
{
    Fixture f;
    SetFrameRect(*f.frame, RECT{0, 0, 2000, 1000});
    // The derived picture holds a second item in the list. A flip makes it out of date, so the
    // frame must drop both its id and the stored image, leaving only the original.
    f.frame->m_derivedImageId = f.images.AddDIB(Picture(3, 3, 9), FALSE);
    EXPECT_TRUE(f.frame->FlipHorizontal());
    EXPECT_EQ(f.frame->m_pictureFlags & imgobj::kMirrorX, imgobj::kMirrorX);
    // With edges 0 and 2000, a corner at x = 0 goes to 0 + 2000 + 1 - 0 = 2001.
    EXPECT_EQ(f.frame->m_corners[0].x, 2001) << "mirrored about one past the edges' sum (even width)";
    EXPECT_EQ(f.frame->m_derivedImageId, -1) << "the derived picture is dropped";
    EXPECT_EQ(f.images.GetSize(), 1) << "and its stored image with it";
    EXPECT_TRUE(f.frame->FlipVertical());
    EXPECT_TRUE(f.frame->FlipHorizontal());
    // The second horizontal flip clears the bit that the first one set, while the vertical flip's
    // bit stays.
    EXPECT_EQ(f.frame->m_pictureFlags & (imgobj::kMirrorX | imgobj::kMirrorY), imgobj::kMirrorY);
    EXPECT_TRUE(SameRect(f.frame->m_rect, RECT{0, 0, 2000, 1000}));
}

TEST(KVImgObj, RotationAngleIsSetAndReadInWholeDegrees)
{
    for (LONG angle : {0, 30, 90, 135, 180, 270, 359}) {
        Fixture f;
        SetFrameRect(*f.frame, RECT{0, 0, 2000, 1000});
        f.frame->SetRotationAngle(angle);
        EXPECT_EQ(f.frame->GetRotationAngle(), angle);
        // The angle is absolute, not added to the present one: setting 0 after any of these angles
        // must bring the frame back to 0.
        f.frame->SetRotationAngle(0);
        EXPECT_EQ(f.frame->GetRotationAngle(), 0) << angle;
    }
    Fixture f;
    SetFrameRect(*f.frame, RECT{0, 0, 2000, 1000});
    f.frame->SetRotationAngle(90);
    const RECT& r = f.frame->m_rect;
    // A quarter turn swaps the sides of the 2000 by 1000 box around its centre. The tolerance of
    // one unit leaves room for rounding the turned corners.
    EXPECT_NEAR(r.right - r.left, 1000, 1) << "the rectangle is the turned corners' box " << Text(r);
    EXPECT_NEAR(r.bottom - r.top, 2000, 1) << Text(r);
    EXPECT_NEAR((r.left + r.right) / 2, 1000, 1) << "turned about its centre";
}

TEST(KVImgObj, ACloneHoldsItsOwnReference)
{
    Fixture f;
    f.frame->m_crop = RECT{0, 0, 5000, 5000};
    f.frame->m_derivedImageId = f.images.AddDIB(Picture(3, 3, 9), FALSE);
    std::unique_ptr<KVFrame> copy(f.frame->Clone());
    auto* picture = dynamic_cast<KVImgObj*>(copy.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->m_imageId, f.id);
    EXPECT_TRUE(SameRect(picture->m_crop, f.frame->m_crop));
    // A clone shares the stored image and counts its own reference, but it starts without a
    // derived picture. Otherwise two frames would hold the one reference that belongs to the
    // derived image.
    EXPECT_EQ(picture->m_derivedImageId, -1);
    EXPECT_EQ(f.Item()->m_refs, 2);
    EXPECT_EQ(f.Item()->m_embeddedRefs, 2);
    copy.reset();
    EXPECT_EQ(f.Item()->m_refs, 1);

    std::unique_ptr<KVImgObj> temporary(f.frame->CloneWithoutReference());
    EXPECT_EQ(temporary->m_imageId, f.id);
    EXPECT_EQ(f.Item()->m_refs, 1);
    // This copy carries the id without having counted a reference. Clearing the id keeps its
    // destructor from releasing the one that belongs to the original frame.
    temporary->m_imageId = 0;
}

TEST(KVImgObj, RetiringMovesTheReferenceAndRevivingBringsItBack)
{
    for (BOOL embedded : {TRUE, FALSE}) {
        Fixture f(30, 20, embedded);
        const LONG refs = f.Item()->m_refs, embeddedRefs = f.Item()->m_embeddedRefs;
        f.frame->ReleaseImageRefs();
        EXPECT_TRUE(f.frame->IsRetired());
        // Retiring moves one reference from the live count to the retired one, so the image stays
        // in the list although no live frame holds it. The embedded count falls only for an
        // embedded picture; a linked one never raised it.
        EXPECT_EQ(f.Item()->m_retiredRefs, 1);
        EXPECT_EQ(f.Item()->m_refs, refs - 1);
        EXPECT_EQ(f.Item()->m_embeddedRefs, embedded ? embeddedRefs - 1 : embeddedRefs);
        f.frame->RetainImageRefs();
        EXPECT_EQ(f.Item()->m_retiredRefs, 0);
        EXPECT_EQ(f.Item()->m_refs, refs);
        EXPECT_EQ(f.Item()->m_embeddedRefs, embeddedRefs);

        // A retired frame deleted from the undo history takes its image along.
        f.frame->Retire();
        // The destructor has to release the retired reference here, since the live count is
        // already 0 and the item would otherwise stay in the list.
        f.frame.reset();
        EXPECT_EQ(f.Item(), nullptr) << "embedded " << embedded;
    }
}

TEST(KVImgObj, FittingIntoARectangleKeepsTheAspectRatio)
{
    struct Case {
        const char* what;
        RECT frame;
        BYTE anchor;
        RECT area;
        RECT expected;
    };
    // Frames are only ever shrunk, by the tighter side: 1000 by 4000 in an area 2000 by 1000 is
    // scaled by 1/4 to 250 by 1000. An anchored frame moves to the area's top left corner. A
    // floating one, with anchor bits 0, keeps its former position as an offset, so 30 + 1000 =
    // 1030 may pass the area's right edge.
    for (const Case& c : std::initializer_list<Case>{
             {"fits as it is", {0, 0, 500, 400}, 1, {100, 100, 2000, 2000}, {100, 100, 600, 500}},
             {"too wide", {0, 0, 2000, 1000}, 1, {0, 0, 1000, 1000}, {0, 0, 1000, 500}},
             {"too tall", {0, 0, 1000, 4000}, 1, {50, 50, 2050, 1050}, {50, 50, 300, 1050}},
             {"floating: offset by its former place", {30, 40, 2030, 1040}, 0, {0, 0, 1000, 1000}, {30, 40, 1030, 540}},
         }) {
        KVImgObj frame;
        SetFrameRect(frame, c.frame);
        frame.m_flags[1] = static_cast<BYTE>((frame.m_flags[1] & ~3) | c.anchor);
        frame.FitIntoRect(c.area);
        EXPECT_TRUE(SameRect(frame.m_rect, c.expected)) << c.what << " " << Text(frame.m_rect);
    }
}

TEST(KVImgObj, PickedColourBecomesTransparentAndCanBeUndone)
{
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // A 4 x 2 picture: the top row (stored last) holds distinct colours.
    PackedDib picture = CreateDirectDib(4, 2, 24);
    // Rows are stored bottom up, so the top row comes second, one stride of 4 * 3 = 12 bytes in.
    BYTE* top = DibRows(picture) + DibStride(4, 24);
    for (int x = 0; x < 4; ++x) {
        top[3 * x] = static_cast<BYTE>(10 + x);      // blue
        top[3 * x + 1] = static_cast<BYTE>(20 + x);  // green
        top[3 * x + 2] = static_cast<BYTE>(30 + x);  // red
    }
    const LONG id = doc.m_imageStack->AddDIB(picture, TRUE);
    // Declared after the document, so it is destroyed first and can still release its image in the
    // document's list.
    KVImgObj frame(u"", doc.m_imageStack.get(), id, TRUE);
    SetFrameRect(frame, RECT{0, 0, 400, 200});
    frame.SetPage(doc.m_bodyPages->GetAt(0), 0);

    EXPECT_EQ(frame.PickTransparentColor(500, 20), 0) << "outside the frame";
    EXPECT_EQ(frame.m_transparentColor, 0xFFFFFFFFu);
    EXPECT_EQ(doc.GetUndoManager()->GetUndoStack().count, 0);

    // The frame is 400 by 200 units for 4 by 2 pixels, 100 units each: 120 / 100 is column 1 and
    // 40 / 100 is row 0. That pixel has red 31, green 21 and blue 11.
    ASSERT_EQ(frame.PickTransparentColor(120, 40), 1);  // column 1 of the top row
    EXPECT_EQ(frame.m_transparentColor, RGB(31, 21, 11));
    const KVUndoStack& undo = doc.GetUndoManager()->GetUndoStack();
    ASSERT_EQ(undo.count, 1);
    EXPECT_EQ(undo.top->code, kUndoImageCode);
    auto* record = dynamic_cast<KVUndoImage*>(undo.top->record);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->m_items.size(), 1u);
    // A copy, so the swap below leaves the item in the undo stack untouched.
    KVUndoImageItem item = record->m_items[0];
    EXPECT_EQ(item.transparentColor, 0xFFFFFFFFu) << "the item holds the colour before the pick";

    // State is exchanged, not just restored: the item comes back holding the picked colour, so the
    // same call with the same item would redo the pick.
    frame.SwapPictureState(item);
    EXPECT_EQ(frame.m_transparentColor, 0xFFFFFFFFu);
    EXPECT_EQ(item.transparentColor, RGB(31, 21, 11));
    frame.SetPage(nullptr, 0);
}

TEST(KVImgObj, SwappingPictureStateClampsTonesAndKeepsHowTheImageIsHeld)
{
    Fixture f;
    KVUndoImageItem item;
    item.flags = imgobj::kMirrorX | imgobj::kAnimated;  // no embedded bit, an animation bit
    item.brightness = 500;
    item.contrast = -500;
    item.extraTone = 20;
    item.crop = RECT{1, 2, 3, 4};
    f.frame->SwapPictureState(item);
    // The embedded bit stays with the frame because it decides which counts its destructor lowers;
    // taking it from the item would upset them. The animation bit is not taken over either.
    EXPECT_EQ(f.frame->m_pictureFlags, imgobj::kMirrorX | imgobj::kEmbedded);
    EXPECT_EQ(f.frame->m_brightness, 127);
    EXPECT_EQ(f.frame->m_contrast, -127);
    EXPECT_EQ(f.frame->m_extraTone, 20);
    EXPECT_TRUE(SameRect(f.frame->m_crop, RECT{1, 2, 3, 4}));
    // The item receives the frame's previous flags whole, the embedded bit included.
    EXPECT_EQ(item.flags, imgobj::kEmbedded);
    EXPECT_TRUE(SameRect(item.crop, RECT{0, 0, 0, 0}));
}

TEST(KVImgObj, PictureFromMemoryIsStoredUnderItsName)
{
    KVImgStack images;
    KVImgObj frame;
    const BYTE data[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    // A null block and a zero size are both refused with -1 before the valid call.
    EXPECT_EQ(frame.SetImageFromMemory(&images, 7, nullptr, 8, u"a.gif"), -1);
    EXPECT_EQ(frame.SetImageFromMemory(&images, 7, data, 0, u"a.gif"), -1);
    const LONG id = frame.SetImageFromMemory(&images, 7, data, sizeof data, u"Pictures\\A.GIF");
    ASSERT_GT(id, 0);
    EXPECT_EQ(frame.m_imageId, id);
    KVImgItem* item = images.FindItem(id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_name, CString(u"pictures\\a.gif"));
    EXPECT_EQ(item->m_dataSize, sizeof data);
    frame.m_imageId = 0;  // the frame is not bound to this list
}
