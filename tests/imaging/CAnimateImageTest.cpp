/*
 * Exercises GIF animation at two levels: the delay counting and rectangle mapping of a bare
 * CAnimateImage, and a KVImgObj that is given a GIF block, advanced, cloned, stored and read back.
 * The second level mostly starts from AnimatedFixture, whose block GifBlock builds from a list of
 * GifFrame entries. Position 0 of an animation is the picture's own image, so an m_current of k
 * above 0 stands for GetFrame(k - 1). The storage tests locate the animation record by its tag and
 * derive the other offsets from the record sizes, so they depend on the exact stored layout.
 */
#include "imaging/CAnimateImage.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "docmodel/KVRecordInfo.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "imaging/codecs/KVGifAnimation.h"
#include "platform/ui/MessageBox.h"
#include "tests/imaging/PictureFrameSupport.h"

using namespace picframetest;

namespace {
// An 8-bit picture whose palette entry 3 is a known colour: the first frame of a GIF.
PackedDib PalettePicture(LONG width, LONG height)
{
    PackedDib dib = CreateDirectDib(width, height, 8);
    // Colour table entries take four bytes each, blue first, so entry 3 starts at byte 12. The
    // fixture passes 3 as its background index, which must come out as RGB(0x10, 0x20, 0x30).
    BYTE* entry = DibColorTable(dib) + 4 * 3;
    entry[0] = 0x30;  // blue
    entry[1] = 0x20;  // green
    entry[2] = 0x10;  // red
    return dib;
}

struct GifFrame {
    // Right and bottom hold the width and height, not edges: {10, 20, 50, 40} is a frame 50 wide
    // and 40 high at (10, 20), ending at (60, 60).
    RECT place;
    DWORD delay;
    // -1 means that the frame has no transparent colour.
    LONG transparentIndex;
};

// The GIF reader's block of the frames after the first.
HLOCAL GifBlock(const std::vector<GifFrame>& frames, DWORD background)
{
    // Header and frames share one allocation. Memory allocated without LMEM_MOVEABLE has a handle
    // that is its address, so the cast is valid; the objects are then constructed in place, and
    // the caller releases the whole with FreeGifAnimation.
    auto* gif = static_cast<KVGifAnimation*>(LocalAlloc(LMEM_ZEROINIT, KVGifAnimation::BlockSize(frames.size())));
    new (gif) KVGifAnimation;
    gif->count = gif->capacity = static_cast<DWORD>(frames.size());
    gif->background = background;
    for (size_t i = 0; i < frames.size(); ++i) {
        KVGifFrameInfo& info = *new (gif->Frames() + i) KVGifFrameInfo;
        info.left = frames[i].place.left;
        info.top = frames[i].place.top;
        info.width = frames[i].place.right;
        info.height = frames[i].place.bottom;
        info.delay = frames[i].delay;
        info.transparentIndex = frames[i].transparentIndex;
        info.dib = Picture(frames[i].place.right, frames[i].place.bottom, static_cast<BYTE>(40 + i));
    }
    return gif;
}

// An animated picture frame of a 100 x 80 GIF with two further frames.
struct AnimatedFixture {
    // Declared before the frame, which keeps a pointer to it: members are destroyed in reverse
    // order, so the stack outlives the picture.
    KVImgStack images;
    LONG id = 0;
    std::unique_ptr<KVImgObj> frame;

    AnimatedFixture()
    {
        id = images.AddDIB(PalettePicture(100, 80), TRUE);
        frame = std::make_unique<KVImgObj>(u"moving.gif", &images, id, TRUE);
        HLOCAL block = GifBlock({{{10, 20, 50, 40}, 10, 4}, {{0, 0, 100, 80}, 250, -1}}, 3);
        frame->SetAnimatedGif(block, 30);
        // Freed straight after the hand-over, so the animation may keep no pointer into the block.
        FreeGifAnimation(block);
    }
};

// Each round is one tick: the animation moves on only if Tick reports the delay as over, and the
// position is noted after that, moved or not.
std::vector<LONG> ShownIndices(CAnimateImage& animation, int ticks)
{
    std::vector<LONG> shown;
    for (int i = 0; i < ticks; ++i) {
        if (animation.Tick())
            animation.Advance();
        shown.push_back(animation.m_current);
    }
    return shown;
}
}  // namespace

TEST(CAnimateImage, FramesAdvanceByTheirDelaysOnceASecond)
{
    struct Case {
        const char* what;
        LONG baseDelay;
        std::vector<LONG> delays;
        std::vector<LONG> shown;
    };
    // A tick adds 100 hundredths, and an image gives way once its delay is reached. With delay 250
    // the frame appears at tick 1, has 100 and 200 behind it at ticks 2 and 3, and leaves at tick
    // 4 with 300. The surplus 50 is not carried over, or the next round would be shorter.
    for (const Case& c : std::initializer_list<Case>{
             {"every delay due at each tick", 10, {10, 10, 10}, {1, 2, 3, 0, 1, 2}},
             {"a tenth of a second still lasts a tick", 0, {5}, {1, 0, 1, 0}},
             {"250 hundredths stay three ticks", 100, {250}, {1, 1, 1, 0, 1, 1, 1, 0}},
             {"the base image waits its own delay", 200, {100}, {0, 1, 0, 0, 1}},
         }) {
        CAnimateImage animation;
        animation.m_baseDelay = c.baseDelay;
        animation.SetFrameCount(static_cast<int>(c.delays.size()));
        for (size_t i = 0; i < c.delays.size(); ++i)
            animation.GetFrame(static_cast<int>(i))->m_delay = c.delays[i];
        EXPECT_EQ(ShownIndices(animation, static_cast<int>(c.shown.size())), c.shown) << c.what;
    }
}

TEST(CAnimateImage, FramePlaceIsMappedIntoTheDeviceRectangle)
{
    struct Case {
        RECT place;
        LONG screenWidth, screenHeight;
        RECT device;
        RECT expected;
    };
    // In the second row a 100 x 80 screen is drawn 50 x 40, at half scale: left is 100 + 10 / 2 =
    // 105 and right is 100 + (10 + 50) / 2 = 130. A screen without width gives no scale to divide
    // by, so the rectangle must come back unchanged.
    for (const Case& c : std::initializer_list<Case>{
             {{10, 20, 50, 40}, 100, 80, {0, 0, 200, 160}, {20, 40, 120, 120}},
             {{10, 20, 50, 40}, 100, 80, {100, 50, 150, 90}, {105, 60, 130, 80}},
             {{0, 0, 100, 80}, 100, 80, {3, 4, 5, 6}, {3, 4, 5, 6}},          // the whole screen
             {{10, 20, 50, 40}, 0, 80, {0, 0, 200, 160}, {0, 0, 200, 160}},   // no screen
         }) {
        CAnimateImage animation;
        animation.SetFrameCount(1);
        KVAnimFrame* frame = animation.GetFrame(0);
        frame->m_left = c.place.left;
        frame->m_top = c.place.top;
        frame->m_width = c.place.right;
        frame->m_height = c.place.bottom;
        // Makes frame 0 the current one, as MapFrameRect maps the place of the frame being shown.
        animation.m_current = 1;
        RECT rect = c.device;
        animation.MapFrameRect(rect, c.screenWidth, c.screenHeight);
        EXPECT_EQ(rect.left, c.expected.left);
        EXPECT_EQ(rect.top, c.expected.top);
        EXPECT_EQ(rect.right, c.expected.right);
        EXPECT_EQ(rect.bottom, c.expected.bottom);
    }
}

TEST(CAnimateImage, AGifBecomesAnAnimationOfStoredImages)
{
    AnimatedFixture f;
    KVImgObj& frame = *f.frame;
    ASSERT_TRUE(frame.IsAnimated());
    CAnimateImage* animation = frame.GetAnimation();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->m_baseDelay, 30);
    EXPECT_EQ(animation->m_background, RGB(0x10, 0x20, 0x30));
    ASSERT_EQ(animation->GetFrameCount(), 2);
    // The picture's own image and one for each of the two further frames.
    EXPECT_EQ(f.images.GetSize(), 3);
    const KVAnimFrame* first = animation->GetFrame(0);
    EXPECT_EQ(first->m_delay, 10);
    // Index 4 is kept as a palette index, 0x80000000 | 4, and not turned into a colour here; the
    // second frame's -1 becomes all ones, no key.
    EXPECT_EQ(first->m_transparentColor, 0x80000004u);
    EXPECT_EQ(animation->GetFrame(1)->m_transparentColor, 0xFFFFFFFFu);
    EXPECT_EQ(f.images.FindItem(first->m_imageId)->m_embeddedRefs, 1);

    EXPECT_EQ(frame.GetCurrentImageId(), f.id) << "the picture's own image comes first";
    frame.AdvanceAnimation();
    EXPECT_EQ(frame.GetCurrentImageId(), first->m_imageId);
    EXPECT_EQ(frame.GetCurrentTransparentColor(), 0x80000004u);
    RECT rect = {0, 0, 200, 160};
    // Uses the frame now shown and the 100 x 80 size of the picture: left is 10 x 200 / 100 = 20,
    // bottom is (20 + 40) x 160 / 80 = 120.
    frame.MapAnimationRect(rect);
    EXPECT_EQ(rect.left, 20);
    EXPECT_EQ(rect.bottom, 120);

    EXPECT_FALSE(frame.IsUncropped()) << "an animated picture never counts as uncropped";
    EXPECT_FALSE(frame.FlipHorizontal()) << "an animated picture is not mirrored";
    const POINT corner = frame.m_corners[1];
    frame.Rotate(45, nullptr);
    EXPECT_EQ(frame.m_corners[1].x, corner.x) << "nor turned";

    // Must stay last: the reference and the animation pointers taken above dangle from here on.
    f.frame.reset();
    EXPECT_EQ(f.images.GetSize(), 0) << "every frame's stored image is given back";
}

TEST(CAnimateImage, BlocksThatAreNoAnimationLeaveAStillPicture)
{
    KVImgStack images;
    const LONG id = images.AddDIB(Picture(10, 10, 1), TRUE);
    KVImgObj frame(u"still.gif", &images, id, TRUE);
    frame.SetAnimatedGif(nullptr, 10);
    EXPECT_FALSE(frame.IsAnimated());
    HLOCAL empty = GifBlock({}, 0);
    frame.SetAnimatedGif(empty, 10);
    EXPECT_FALSE(frame.IsAnimated());
    FreeGifAnimation(empty);
    HLOCAL wrong = GifBlock({{{0, 0, 4, 4}, 10, -1}}, 0);
    // The block is otherwise valid and has one frame, so only the changed magic can be the reason
    // for its refusal.
    static_cast<KVGifAnimation*>(wrong)->magic = 0x12345678;
    frame.SetAnimatedGif(wrong, 10);
    EXPECT_FALSE(frame.IsAnimated());
    // No frame image may have been added before a block was turned down.
    EXPECT_EQ(images.GetSize(), 1);
    FreeGifAnimation(wrong);
    EXPECT_EQ(frame.AnimationTick(), 0);
    EXPECT_EQ(frame.GetCurrentImageId(), id);
}

TEST(CAnimateImage, ACloneOfAnAnimatedPictureIsStill)
{
    AnimatedFixture f;
    // Moves off the picture's own image first, so that a clone which took over the current
    // position would show the wrong id below.
    f.frame->AdvanceAnimation();
    std::unique_ptr<KVFrame> copy(f.frame->Clone());
    auto* picture = dynamic_cast<KVImgObj*>(copy.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->IsAnimated());
    EXPECT_EQ(picture->GetAnimation(), nullptr);
    EXPECT_EQ(picture->GetCurrentImageId(), f.id);
    EXPECT_TRUE(picture->FlipHorizontal());
}

TEST(CAnimateImage, AnimatedPictureIsStoredAndReadBackStartingAtItsOwnImage)
{
    AnimatedFixture f;
    // Stored while frame 1 is showing, to prove that the position is not part of the record: the
    // copy read back starts at 0 and yet stores to the same bytes.
    f.frame->AdvanceAnimation();
    const std::vector<BYTE> bytes = Stored([&](CArchive& ar) { f.frame->Serialize(ar); });
    const size_t head = Find(bytes, animimage::kRecordTag);
    ASSERT_LT(head, bytes.size());
    EXPECT_EQ(LoadU32(bytes.data() + head + 4), animimage::kBodySize);
    EXPECT_EQ(LoadU32(bytes.data() + head + kRecordHeadSize), 30u);
    EXPECT_EQ(LoadU32(bytes.data() + head + kRecordHeadSize + 4), 2u);
    // The extra byte is the checksum that follows each record body.
    const size_t frameHead = head + kRecordHeadSize + animimage::kBodySize + 1;
    EXPECT_EQ(LoadU32(bytes.data() + frameHead), animimage::kFrameRecordTag);
    const BYTE* frameBody = bytes.data() + frameHead + kRecordHeadSize;
    EXPECT_EQ(LoadU32(frameBody), 10u);       // left
    EXPECT_EQ(LoadU32(frameBody + 16), 10u);  // delay
    EXPECT_EQ(LoadU32(frameBody + 24), 0x80000004u);
    // The two frame records end the stream; nothing is stored after the animation.
    EXPECT_EQ(bytes.size(), frameHead + 2 * (kRecordHeadSize + animimage::kFrameBodySize + 1));

    KVImgObj back;
    Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_TRUE(back.IsAnimated());
    EXPECT_EQ(back.GetAnimation()->m_current, 0);
    EXPECT_EQ(back.GetAnimation()->GetFrame(1)->m_delay, 250);
    EXPECT_EQ(back.GetAnimation()->GetFrame(0)->m_elapsed, 0);
    EXPECT_EQ(Stored([&](CArchive& ar) { back.Serialize(ar); }), bytes);
    back.SetAnimation(nullptr);  // read without its image list: it holds no references
    back.m_imageId = 0;
}

TEST(CAnimateImage, DamagedAnimationRecordsFailWithTheirMessage)
{
    AnimatedFixture f;
    const std::vector<BYTE> bytes = Stored([&](CArchive& ar) { f.frame->Serialize(ar); });
    const size_t head = Find(bytes, animimage::kRecordTag);
    const size_t frameHead = head + kRecordHeadSize + animimage::kBodySize + 1;
    struct Case {
        const char* what;
        size_t at;
        BYTE mask;
    };
    // One altered byte is enough in each case, whether it lies in a body or in the checksum
    // itself.
    for (const Case& c : std::initializer_list<Case>{
             {"the animation body", head + kRecordHeadSize + 1, 0x40},
             {"a frame body", frameHead + kRecordHeadSize + 20, 0x01},
             {"a frame checksum", frameHead + kRecordHeadSize + animimage::kFrameBodySize, 0xFF},
         }) {
        std::vector<BYTE> damaged = bytes;
        damaged[c.at] ^= c.mask;
        // A new presenter for each case, so the single box counted below belongs to this load.
        RecordingMessageBoxPresenter boxes;
        KVImgObj back;
        EXPECT_EQ(TryLoad(damaged, [&](CArchive& ar) { back.Serialize(ar); }), LoadEnd::kUserException) << c.what;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes[0].text, Message(animimage::kReadError)) << c.what;
        EXPECT_FALSE(back.IsAnimated()) << c.what;
    }
    // Starts at the record's tag, so even a stream that ends cleanly before the animation must not
    // count as loaded.
    for (size_t cut = head; cut < bytes.size(); ++cut) {
        RecordingMessageBoxPresenter boxes;
        KVImgObj back;
        const std::vector<BYTE> shorter(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_NE(TryLoad(shorter, [&](CArchive& ar) { back.Serialize(ar); }), LoadEnd::kLoaded) << cut;
        EXPECT_FALSE(back.IsAnimated()) << cut;
    }
    // A frame count the stream does not hold fails at the first missing record.
    std::vector<BYTE> counted = bytes;
    StoreU32(counted.data() + head + kRecordHeadSize + 4, 0xFFFFFFFFu);
    // The checksum is the sum of the body bytes modulo 256. It is renewed for the patched count,
    // as otherwise the load would already fail there and never try the missing frames.
    BYTE sum = 0;
    for (size_t i = 0; i < animimage::kBodySize; ++i)
        sum = static_cast<BYTE>(sum + counted[head + kRecordHeadSize + i]);
    counted[head + kRecordHeadSize + animimage::kBodySize] = sum;
    RecordingMessageBoxPresenter boxes;
    KVImgObj back;
    EXPECT_NE(TryLoad(counted, [&](CArchive& ar) { back.Serialize(ar); }), LoadEnd::kLoaded);
}
