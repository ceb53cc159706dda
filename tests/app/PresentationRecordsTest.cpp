/*
 * Writes presentation settings, sounds, pages and frames to bytes and reads them back, comparing
 * with records put together by hand. StoredOf and LoadInto run an object's own Serialize over an
 * archive, while Record puts a tag around a chosen body, so that short, older or damaged records
 * can be fed in too. The defaults of the settings depend on the application profile, so tests that
 * check them hold a ScratchProfile made before the object. Damaged records are expected to throw,
 * and where a box is recorded its text is checked as well.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "docmodel/CPresentFrame.h"
#include "docmodel/CPresentObj.h"
#include "docmodel/CPresentPage.h"
#include "platform/base/ByteIO.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Profile.h"
#include "platform/ui/MessageBox.h"

using app_test::Concat;
using app_test::Load;
using app_test::Record;
using app_test::ScratchProfile;
using app_test::Stored;

namespace {
template <typename T> std::vector<BYTE> StoredOf(T& object)
{
    return Stored([&](CArchive& ar) { object.Serialize(ar); });
}
template <typename T> void LoadInto(T& object, const std::vector<BYTE>& bytes)
{
    Load(bytes, [&](CArchive& ar) { object.Serialize(ar); });
}
// The values as 32-bit words, followed by zeros, which counts bytes and not words: Words({5, 6, 7,
// 8}, 8) is 24 bytes long.
std::vector<BYTE> Words(std::initializer_list<DWORD> values, size_t zeros = 0)
{
    ByteWriter w;
    for (DWORD v : values)
        w.U32(v);
    w.Zeros(zeros);
    return w.Take();
}
}  // namespace

TEST(CPresentObj, DefaultsWithoutProfileEntries)
{
    ScratchProfile profile;
    CPresentObj settings;
    // The last of the eleven words is the number of list pairs, 0 here. The settings' own record
    // is followed by a separate sound record, which is written even when it holds nothing but a
    // count of 0.
    std::vector<BYTE> fixed = Words({1, 0, 0, 0x870, 0xFFFFFF, 0xFFFFFF, 6, 0, 5, 1, 0}, 32);
    EXPECT_EQ(StoredOf(settings),
              Concat({Record(CPresentObj::kRecordTag, fixed), Record(CPresentSound::kRecordTag, Words({0}))}));
}

TEST(CPresentObj, ProfileSwitchesTakeOnlyTheirLowestBit)
{
    ScratchProfile profile;
    // 3 is odd and counts as on; 2 is even and counts as off although it is not zero. The page
    // effect is a number and not a switch, so 9 arrives whole.
    GetAppProfile().WriteProfileInt(u"Present Default", u"invert black", 3);
    GetAppProfile().WriteProfileInt(u"Present Default", u"auto run", 2);
    GetAppProfile().WriteProfileInt(u"Present Default", u"table color from text color", 0);
    GetAppProfile().WriteProfileInt(u"Present Default", u"page effect", 9);
    CPresentObj settings;
    EXPECT_EQ(settings.m_options, 0x71u);
    EXPECT_EQ(settings.m_effect, 9);
    // A new page info takes its effect from the same profile entry.
    CPresentPageInfo page;
    EXPECT_EQ(page.m_valueP5, 9);
    EXPECT_EQ(page.m_flags, 6u);
}

TEST(CPresentObj, BackgroundPictureIsStoredOnlyForAPictureBackground)
{
    ScratchProfile profile;
    struct Case {
        DWORD options;
        LONG loaded;
    };
    // The picture comes back for 0x10 and 0x50 and is lost for 0x30 and 0x00: it goes with bit
    // 0x10 set while 0x20 is clear, and 0x40 makes no difference.
    for (auto [options, loaded] : {Case{0x10, 42}, Case{0x30, 0}, Case{0x00, 0}, Case{0x50, 42}}) {
        CPresentObj settings;
        settings.m_options = options;
        settings.m_backgroundPicture = 42;
        // The two lists are stored as pairs and must have the same length, or storing throws.
        settings.m_listA.Add(7);
        settings.m_listB.Add(8);
        settings.m_sounds.AddSound(1, 2, u"ab", reinterpret_cast<const BYTE*>("xyz"), 3);
        CPresentObj back;
        LoadInto(back, StoredOf(settings));
        EXPECT_EQ(back.m_backgroundPicture, loaded) << options;
        EXPECT_EQ(back.m_options, options);
        ASSERT_EQ(back.m_listA.GetSize(), 1);
        EXPECT_EQ(back.m_listB[0], 8u);
        ASSERT_EQ(back.m_sounds.GetCount(), 1);
        EXPECT_EQ(back.m_sounds.m_names[0], CString(u"ab"));
        EXPECT_EQ(back.m_sounds.m_data[0], (std::vector<BYTE>{'x', 'y', 'z'}));
    }
}

TEST(CPresentSound, EntryLayoutIsUnaligned)
{
    CPresentSound sounds;
    sounds.AddSound(1, 2, u"ab", reinterpret_cast<const BYTE*>("xyz"), 3);
    // The count takes 4 bytes. The entry takes 21: two values of 4, the name with its terminator
    // in 6, the data size in 4 and the data in 3. No padding follows the name, so the data size
    // starts at offset 18, which is not a multiple of 4.
    std::vector<BYTE> block{1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 'b', 0, 0, 0, 3, 0, 0, 0, 'x', 'y', 'z'};
    EXPECT_EQ(StoredOf(sounds), Record(CPresentSound::kRecordTag, block));
    EXPECT_EQ(block.size(), 4u + 21u);
}

TEST(CPresentSound, MismatchedListsRefuseToStore)
{
    CPresentSound sounds;
    sounds.AddSound(1, 2, u"a", nullptr, 0);
    // One of the parallel lists is now shorter than the others, so there is no complete entry to
    // write.
    sounds.m_valueB.RemoveAll();
    EXPECT_THROW(StoredOf(sounds), CInvalidArgException);
    CPresentObj settings;
    // The same rule for the settings: an entry in m_listA without its partner in m_listB.
    settings.m_listA.Add(1);
    EXPECT_THROW(StoredOf(settings), CInvalidArgException);
}

TEST(CPresentSound, DamagedBlocksShowTheirMessage)
{
    // A count beyond the entries, an unterminated name, a data size beyond the block.
    for (const std::vector<BYTE>& block :
         {Words({2}), std::vector<BYTE>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'a', 0, 'b', 0},
          std::vector<BYTE>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 'x'}}) {
        // A new recorder and a new object for each block, so that one box and no entries are the
        // result of this load alone.
        RecordingMessageBoxPresenter boxes;
        CPresentSound sounds;
        EXPECT_THROW(LoadInto(sounds, Record(CPresentSound::kRecordTag, block)), CUserException);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, CString(u"Presentation Sound를 읽는 중 오류가 발생하였습니다."));
        // A failed load leaves no half-read entry behind.
        EXPECT_EQ(sounds.GetCount(), 0);
    }
}

TEST(CPresentObj, PairsMissingFromTheRecordShowItsMessage)
{
    ScratchProfile profile;
    RecordingMessageBoxPresenter boxes;
    CPresentObj settings;
    // The last word announces 3 pairs, while the values 1 and 2 that follow make up only one.
    std::vector<BYTE> fixed = Words({1, 0, 0, 0x870, 0, 0, 6, 0, 5, 1, 3}, 32);
    EXPECT_THROW(LoadInto(settings, Record(CPresentObj::kRecordTag, fixed, Words({1, 2}))), CUserException);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, CString(u"Presentation Object를 읽는 중 오류가 발생하였습니다."));
}

TEST(CPresentPage, TextRecordRoundTripsWithItsSize)
{
    CPresentPage page;
    page.m_text = u"0123456789";
    page.m_valueP5 = 4;
    page.m_flags = 1;
    page.m_effect = 12;
    std::vector<BYTE> bytes = StoredOf(page);
    // The size stands at offset 4, behind the tag, and counts the body only: 68 fixed bytes and
    // ten characters with their terminator, 68 + 11 * 2 = 90.
    EXPECT_EQ(LoadU32(bytes.data() + 4), 90u);
    CPresentPage back;
    LoadInto(back, bytes);
    EXPECT_EQ(back.m_text, page.m_text);
    EXPECT_EQ(back.m_valueP5, 4);
    EXPECT_EQ(back.m_effect, 12);
    EXPECT_TRUE(back.IsDefault() == FALSE);  // effect 12
}

// The length of the body decides what is read. With 40 bytes there is no text; with eleven words
// the text starts at byte 44; in the longest form it starts at byte 68, after a length word and
// the effect value 11.
TEST(CPresentPage, OlderLayoutsLoadWhatTheyHold)
{
    std::vector<BYTE> nine = Words({2, 3, 4, 5, 6, 7, 8, 9, 10});
    struct Case {
        std::vector<BYTE> body;
        const char16_t* text;
        LONG p5;
    };
    for (const Case& c :
         {Case{Concat({nine, Words({0})}), u"", 0},
          Case{Concat({nine, Words({0, 0}), {'h', 0, 'i', 0, 0, 0}}), u"hi", 0},
          // a length beyond the record reads only what is there
          Case{Concat({nine, Words({0, 500, 11, 0, 1}, 12), {'o', 0, 'k', 0}}), u"ok", 11}}) {
        CPresentPage page;
        // Values set beforehand show what a load leaves alone and what it resets.
        page.m_text = u"kept";
        page.m_valueP5 = 77;
        LoadInto(page, Record(CPresentPage::kRecordTag, c.body));
        EXPECT_EQ(page.m_valueP1, 2);
        EXPECT_EQ(page.m_valueP4, 10);
        // A 40-byte body has no text, so the old one stays, while m_valueP5 goes from 77 to 0 all
        // the same.
        EXPECT_EQ(page.m_text, CString(c.body.size() <= 40 ? u"kept" : c.text));
        EXPECT_EQ(page.m_valueP5, c.p5);
    }
}

TEST(CPresentPage, DefaultNeedsFlagBitAndCopySkipsP3P4)
{
    CPresentPage page;
    EXPECT_FALSE(page.IsDefault());
    page.m_flags = 1;
    EXPECT_TRUE(page.IsDefault());
    CPresentPage other;
    // Nonzero here, so that the zeros checked below prove CopyFrom left the target's own values in
    // place.
    other.m_valueP3 = 5;
    other.m_valueP4 = 6;
    other.m_text = u"t";
    page.CopyFrom(other);
    EXPECT_EQ(page.m_valueP3, 0);
    EXPECT_EQ(page.m_valueP4, 0);
    EXPECT_EQ(page.m_text, CString(u"t"));
}

TEST(CPresentFrame, ShortRecordKeepsF4AndDefaultsDiffer)
{
    ScratchProfile profile;
    CPresentFrame frame;
    EXPECT_TRUE(frame.IsDefault());
    CPresentFrameInfo info;
    EXPECT_FALSE(info.IsDefault());
    // The info class has its own default and is not derived from CPresentFrame.
    EXPECT_FALSE(info.IsKindOf(RUNTIME_CLASS(CPresentFrame)));
    // Cleared first, to tell a value that was read from one that was kept.
    frame.m_valueF4 = 0;
    // Four words alone leave m_valueF4 at 0 although the fourth is 8; the same words with 8 more
    // bytes behind them set it.
    LoadInto(frame, Record(CPresentFrame::kRecordTag, Words({5, 6, 7, 8})));
    EXPECT_EQ(frame.m_effectType, 5);
    EXPECT_EQ(frame.m_valueF3, 7);
    EXPECT_EQ(frame.m_valueF4, 0);
    LoadInto(frame, Record(CPresentFrame::kRecordTag, Words({5, 6, 7, 8}, 8)));
    EXPECT_EQ(frame.m_valueF4, 8);
}
