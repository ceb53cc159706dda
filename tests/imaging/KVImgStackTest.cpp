/*
 * Tests the image list that frames share: how images get ids, how equal ones are merged, how
 * references keep them alive and how they are saved. Loading takes two steps. Serialize reads only
 * the directory of embedded images, and LoadDIB later goes through the same stream again to fetch
 * one picture by its id, using the offset kept in the item. The helpers store to and load from
 * memory, so a test can cut or alter the bytes in between.
 */
#include "imaging/KVImgStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "imaging/PictureDrawing.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

namespace {
// Runs the given store function against a memory file and returns what it wrote. The archive is
// closed before the length is taken because it buffers, and unflushed bytes would be missing.
std::vector<BYTE> Stored(const std::function<void(CArchive&)>& store)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
        ar.Close();
    }
    const ULONGLONG length = file.GetLength();
    // Detach hands the buffer to the caller, so it is copied and freed here and the file no longer
    // touches it.
    BYTE* bytes = file.Detach();
    std::vector<BYTE> out(bytes, bytes + length);
    std::free(bytes);
    return out;
}

// Takes the bytes by value: the memory file needs a writable buffer that outlives the archive, and
// a test's own stream stays unchanged for its next load. Exceptions from the load pass through to
// the caller.
void Load(std::vector<BYTE> bytes, const std::function<void(CArchive&)>& load)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    load(ar);
}

// A 24-bit picture whose pixels follow from the seed.
PackedDib Picture(LONG width, LONG height, BYTE seed, int bits = 24)
{
    PackedDib dib = CreateDirectDib(width, height, bits);
    BYTE* rows = DibRows(dib);
    // The whole stride is filled, row padding included, so two pictures made with the same
    // arguments are equal byte for byte. The list's merging and the memcmp checks rely on that.
    const size_t size = DibStride(width, bits) * static_cast<size_t>(height);
    for (size_t i = 0; i < size; ++i)
        rows[i] = static_cast<BYTE>(seed + i * 7);
    return dib;
}

// Copies the text without its terminator into a fixed local block, whose handle can be used
// directly as a pointer. The item or list that accepts the block owns it afterwards.
HLOCAL Block(const char* text)
{
    const size_t n = std::strlen(text);
    HLOCAL block = LocalAlloc(LMEM_FIXED, n);
    std::memcpy(block, text, n);
    return block;
}

void GiveIds(KVImgStack& stack, std::initializer_list<LONG> ids)
{
    for (LONG id : ids) {
        auto* item = new KVImgItem;
        item->m_name = CString::FromUtf8("item" + std::to_string(id));
        item->m_dataSize = static_cast<DWORD>(id);  // keeps them apart
        item->m_refs = 1;
        stack.AddItem(item, FALSE, FALSE);
        // The new item is the last in the list, and its id is overwritten afterwards because the
        // tests need gaps and unusual ids that the list would not hand out itself.
        stack.GetAt(stack.GetSize() - 1)->SetId(id);
    }
}
}  // namespace

TEST(KVImgStack, NextFreeId)
{
    struct Case {
        std::initializer_list<LONG> ids;
        LONG next;
    } cases[] = {
        {{}, 1}, {{2, 3}, 1}, {{1, 2, 4}, 3}, {{1, 2, 3}, 4}, {{3, 1}, 2}, {{5}, 4},
        // Ids a damaged file gave: the answer is still positive and free.
        {{-1}, 1}, {{1, 1}, 2}, {{0, 1}, 2},
    };
    for (const Case& c : cases) {
        KVImgStack stack;
        GiveIds(stack, c.ids);
        EXPECT_EQ(stack.NextFreeId(), c.next);
    }
}

TEST(KVImgStack, EqualPicturesShareOneStoredImage)
{
    KVImgStack stack;
    const LONG first = stack.AddDIB(Picture(4, 3, 1), TRUE);
    const LONG again = stack.AddDIB(Picture(4, 3, 1), TRUE);  // freed by the list
    EXPECT_EQ(first, again);
    ASSERT_EQ(stack.GetSize(), 1);
    EXPECT_EQ(stack.GetAt(0)->m_refs, 2);
    EXPECT_EQ(stack.GetAt(0)->m_embeddedRefs, 2);

    PackedDib different = Picture(4, 3, 1);
    const size_t size = LocalSize(different);
    // Only the last byte differs, so the pictures stay apart only if the comparison covers the
    // block to its end.
    different[size - 1] ^= 1;
    EXPECT_NE(stack.AddDIB(different, TRUE), first);
    EXPECT_EQ(stack.GetSize(), 2);
    // A null picture adds nothing and returns 0, which is no valid id.
    EXPECT_EQ(stack.AddDIB(nullptr, TRUE), 0);
}

TEST(KVImgStack, ReferencesLiveAndRetired)
{
    KVImgStack stack;
    const LONG id = stack.AddDIB(Picture(2, 2, 9), TRUE);
    // The retired count is set by hand, so the item has one live and one retired reference. It may
    // go only when both are released, and each release has to name its own kind.
    KVImgItem* item = stack.FindItem(id);
    // A second embedding frame that was then retired into the undo history.
    item->m_retiredRefs = 1;
    stack.ReleaseItem(id, TRUE, FALSE);
    ASSERT_NE(stack.FindItem(id), nullptr) << "the retired frame still holds it";
    EXPECT_EQ(item->m_refs, 0);
    // The live count stops at 0 instead of going negative, which would make a later reference
    // appear to be missing.
    EXPECT_EQ(item->ReleaseRef(FALSE, FALSE), 0) << "a live release at count 0 changes nothing";
    EXPECT_EQ(item->m_refs, 0);
    // This deletes the item, so the pointer taken above must not be used after it.
    stack.ReleaseItem(id, TRUE, TRUE);
    EXPECT_EQ(stack.FindItem(id), nullptr);
    stack.ReleaseItem(12345, FALSE, FALSE);  // unknown ids are ignored
}

TEST(KVImgStack, NamedBlocksAreKeptEncodedUnlessTheyAreBitmaps)
{
    struct Case {
        const char16_t* name;
        BOOL keepAsDib;
        bool encoded;
    } cases[] = {
        {u"Photo.JPG", FALSE, true},
        {u"SCAN.BMP", FALSE, false},
        {u".bmp", FALSE, true},  // ".bmp" must follow at least one character
        {u"photo.jpg", TRUE, false},
    };
    for (const Case& c : cases) {
        KVImgItem item;
        HLOCAL block = Block("picture bytes");
        ASSERT_EQ(item.SetData(c.name, block, 7, c.keepAsDib), 1);
        EXPECT_EQ(item.EncodedBlock() != nullptr, c.encoded) << CString(c.name).ToUtf8();
        // The low two bits tell how the block is kept: 1 for encoded data, 2 for a bitmap. Only
        // encoded data has its length recorded, 13 for this text. The extension is matched without
        // regard to case, and the name is stored in lower case.
        EXPECT_EQ(item.m_flags & 3, c.encoded ? 1u : 2u);
        EXPECT_EQ(item.m_dataSize, c.encoded ? 13u : 0u);
        CString lower(c.name);
        lower.MakeLower();
        EXPECT_EQ(item.m_name, lower);
        HLOCAL second = Block("y");
        // A refused call leaves the block with the caller, which is why the test frees it here but
        // not the first one.
        EXPECT_EQ(item.SetData(u"x", second, 8, FALSE), 0) << "an item is filled once";
        LocalFree(second);
    }
}

TEST(KVImgStack, SavingWritesOnlyEmbeddedImagesAndReadsTheirDataLater)
{
    KVImgStack stack;
    // One image of each kind: a linked one that must not be saved, an encoded one and a bitmap.
    // The bitmap comes last, so its record lies behind the photo's.
    const LONG linked = stack.AddDIB(Picture(3, 3, 5), FALSE);
    const LONG photo = stack.AddNamedDIB(u"photo.jpg", Block("JPEG bytes"), TRUE, FALSE);
    const LONG picture = stack.AddDIB(Picture(5, 4, 2), TRUE);
    const std::vector<BYTE> stream = Stored([&](CArchive& ar) { stack.Serialize(ar); });

    KVImgStack loaded;
    Load(stream, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_EQ(loaded.GetSize(), 2);
    EXPECT_EQ(loaded.FindItem(linked), nullptr) << "held only by linked pictures: not saved";
    EXPECT_TRUE(loaded.FindItem(photo)->IsUnread());
    EXPECT_TRUE(loaded.FindItem(photo)->m_name.IsEmpty()) << "names are read with the data";

    // The second image is found in the stream even after the first one went away.
    loaded.ReleaseItem(photo, TRUE, FALSE);
    ASSERT_EQ(loaded.FindItem(photo), nullptr);
    PackedDib read = nullptr;
    // LoadDIB gets a new archive over the same bytes, since the one used for the directory is
    // gone.
    Load(stream, [&](CArchive& ar) { read = loaded.LoadDIB(ar, picture); });
    ASSERT_NE(read, nullptr);
    const PackedDib original = stack.FindItem(picture)->CachedDIB();
    ASSERT_EQ(LocalSize(read), LocalSize(original));
    EXPECT_EQ(std::memcmp(read, original, LocalSize(read)), 0);
    EXPECT_EQ(loaded.GetLoadingId(), picture);

    // An id that is not there.
    Load(stream, [&](CArchive& ar) { EXPECT_EQ(loaded.LoadDIB(ar, 99), nullptr); });
    // The loading id names the picture last fetched and falls back to -1 when the id is not found.
    EXPECT_EQ(loaded.GetLoadingId(), -1);
}

TEST(KVImgStack, ALinkedOnlyListWritesCountZero)
{
    KVImgStack stack;
    stack.AddDIB(Picture(3, 3, 5), FALSE);
    const std::vector<BYTE> stream = Stored([&](CArchive& ar) { stack.Serialize(ar); });
    // The head of the list alone takes 17 bytes: 12 bytes, the count in the next four and one more
    // byte. The other tests use this 17 as the start of the first record.
    ASSERT_EQ(stream.size(), 17u);
    EXPECT_EQ(stream[12] | stream[13] | stream[14] | stream[15], 0);
}

TEST(KVImgStack, LargeStoredPicturesShrinkWhenThatSavesMemory)
{
    struct Case {
        int bits;
        LONG width, height;
    } cases[] = {{24, 2000, 1000}, {1, 3000, 1500}};
    for (const Case& c : cases) {
        KVImgStack stack;
        const LONG id = stack.AddDIB(Picture(3000, 1500, 3, c.bits), TRUE);
        const std::vector<BYTE> stream = Stored([&](CArchive& ar) { stack.Serialize(ar); });
        KVImgStack loaded;
        Load(stream, [&](CArchive& ar) { loaded.Serialize(ar); });
        PackedDib read = nullptr;
        Load(stream, [&](CArchive& ar) { read = loaded.LoadDIB(ar, id); });
        ASSERT_NE(read, nullptr) << c.bits;
        const DibInfoHeader header = DibHeader(read);
        EXPECT_EQ(header.biWidth, c.width) << c.bits;
        EXPECT_EQ(header.biHeight, c.height) << c.bits;
        EXPECT_EQ(header.biBitCount, c.bits) << c.bits;
    }
}

TEST(KVImgStack, DamagedStreamsAreRefusedWithTheirMessage)
{
    KVImgStack stack;
    stack.AddDIB(Picture(5, 4, 2), TRUE);
    const std::vector<BYTE> stream = Stored([&](CArchive& ar) { stack.Serialize(ar); });
    struct Case {
        size_t cut;
        const char16_t* message;
    } cases[] = {
        {5, u"ImgStack 읽는 중 오류가 발생하였습니다."},
        {17 + 30, u"그림 항목을 읽는 중 오류가 발생하였습니다."},
    };
    for (const Case& c : cases) {
        RecordingMessageBoxPresenter boxes;
        KVImgStack loaded;
        std::vector<BYTE> cut(stream.begin(), stream.begin() + static_cast<long>(c.cut));
        EXPECT_THROW(Load(cut, [&](CArchive& ar) { loaded.Serialize(ar); }), CUserException);
        // A failing record is reported once: the list lets the exception pass without adding a
        // message of its own.
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.cut;
        EXPECT_EQ(boxes.boxes[0].text, CString(c.message));
    }
    // A record whose data lengths claim more than it holds gives no picture and reads nothing
    // beyond the stream.
    std::vector<BYTE> lying = stream;
    // With two bytes at 0xFF the length is at least 65535, far more than the few dozen pixel bytes
    // of a 5 by 4 picture. Reading the directory still succeeds; LoadDIB is where the length is
    // checked and refused.
    lying[17 + 12 + 40] = 0xFF;  // data length
    lying[17 + 12 + 41] = 0xFF;
    KVImgStack loaded;
    Load(lying, [&](CArchive& ar) { loaded.Serialize(ar); });
    Load(lying, [&](CArchive& ar) { EXPECT_EQ(loaded.LoadDIB(ar, 1), nullptr); });
}

TEST(KVImgStack, EmbeddedImagesOfALoadedListNeverReadTheFileTheirNameNames)
{
    KVImgStack stack;
    stack.AddNamedDIB(u"/etc/hostname.bmp", Block("not a picture"), TRUE, FALSE);
    const std::vector<BYTE> stream = Stored([&](CArchive& ar) { stack.Serialize(ar); });
    KVImgStack loaded;
    Load(stream, [&](CArchive& ar) { loaded.Serialize(ar); });
    KVImgItem* item = loaded.GetAt(0);
    // Set by hand because loading the directory leaves names empty. The item is embedded and
    // unread, so GetDIB has to return nothing instead of opening a file of that name.
    item->m_name = u"/etc/hostname";
    EXPECT_EQ(item->GetDIB(), nullptr);
}

// A frame's derived picture: the settings' effects, and the 24 bits and the mask that a stipple
// or a transparent colour needs; nothing when no setting changes the picture.
TEST(KVImgStack, TheDerivedImageTakesTheEffectsAndTheMaskTheSettingsAskFor)
{
    constexpr DWORD kNone = DWORD(-1);
    struct Case {
        int bits, invert, stipple;
        DWORD transparent;
        bool derived, mask;
    } cases[] = {
        {24, 0, 0, kNone, false, false},
        {24, 1, 0, kNone, true, false},
        {24, 0, 0, RGB(255, 255, 255), true, true},  // a copy of the picture, with its mask
        {8, 0, 0, RGB(255, 255, 255), true, true},   // turned 24-bit first
        {8, 0, 1, kNone, true, true},
    };
    for (const Case& c : cases) {
        KVImgStack stack;
        PackedDib source = Picture(6, 5, 3, c.bits);
        // Copied before AddDIB takes the block over, to show later that building a derived image
        // leaves the source unchanged.
        const std::vector<BYTE> before(source, source + LocalSize(source));
        const LONG id = stack.AddDIB(source, TRUE);
        KVPictureParams settings;
        settings.invert = c.invert;
        settings.stipple = c.stipple;
        settings.transparentColor = c.transparent;
        // Starts at -1, so the cases without a mask pass only if the call itself writes 0.
        LONG mask = -1;
        const LONG derived = stack.BuildDerivedImage(id, &settings, &mask);
        EXPECT_EQ(derived != 0, c.derived) << c.bits << c.invert << c.stipple;
        // The settings decide whether there is a mask, not the pixels: in the 24-bit picture
        // neighbouring bytes differ by 7, so none of its pixels is white, yet asking for white as
        // transparent still yields a copy and a mask.
        EXPECT_EQ(mask != 0, c.mask) << c.bits << c.invert << c.stipple;
        const BYTE* original = stack.GetDIB(id);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), original));  // left as it was
        if (derived) {
            EXPECT_EQ(DibHeader(stack.GetDIB(derived)).biBitCount, c.bits == 8 || c.stipple ? 24 : c.bits);
        }
        if (c.transparent != kNone) {
            // The mask pointer may be null; the derived image is still built.
            EXPECT_NE(stack.BuildDerivedImage(id, &settings, nullptr), 0);  // no mask asked for
        }
    }
}

TEST(KVImgStack, AnOffsetBeyondFourGigabytesNamesNoOtherRecord)
{
    // Record sizes come from the file; counted in 32 bits, an offset past 4 GB would wrap round
    // onto the bytes of an earlier record and read its picture as this one's.
    KVImgStack stack;
    const LONG first = stack.AddDIB(Picture(5, 4, 2), TRUE);
    const LONG second = stack.AddDIB(Picture(3, 3, 9), TRUE);
    const std::vector<BYTE> stream = Stored([&](CArchive& ar) { stack.Serialize(ar); });
    KVImgStack loaded;
    Load(stream, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_EQ(loaded.GetSize(), 2);
    KVImgItem* wrapped = loaded.FindItem(second);
    const ULONGLONG firstOffset = loaded.FindItem(first)->GetStreamOffset();
    // Records lie directly behind one another, so an offset is the sum of the sizes before it.
    // That is why sizes read from a file can push it past 32 bits.
    EXPECT_EQ(wrapped->GetStreamOffset(), firstOffset + loaded.FindItem(first)->GetRecordSize());
    // Cut to 32 bits, this offset would equal the first record's, and the 5 by 4 picture would
    // come back under the second id. Kept in 64 bits it lies beyond the stream, so nothing is
    // read.
    wrapped->SetStreamOffset(firstOffset + (ULONGLONG{1} << 32));
    Load(stream, [&](CArchive& ar) { EXPECT_EQ(loaded.LoadDIB(ar, second), nullptr); });
    PackedDib read = nullptr;
    // The first image must still load after the failed attempt, which also shows that a valid
    // record does lie at the offset the wrapped value would have hit.
    Load(stream, [&](CArchive& ar) { read = loaded.LoadDIB(ar, first); });
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(DibHeader(read).biWidth, 5);
}
