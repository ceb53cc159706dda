/*
 * Checks the font table: its two default faces, lookup by name, conversion to a LOGFONTW and its
 * stored form. FindOrAddFace supplies the indexes that MakeLogFont later resolves, and Serialize
 * writes the records as one block of 96 bytes per font. Constructing a table also writes the
 * global g_nDefaultSansFace.
 */
#include "docmodel/KVFontArray.h"

#include <gtest/gtest.h>

#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/TextModelTestSupport.h"

using namespace textmodel_test;

namespace {
KVFontRecord Face(const char16_t* name)
{
    KVFontRecord r;
    // Stops at 31 characters because a LOGFONTW face name has 32 slots and the last is needed for
    // the terminator.
    for (int i = 0; name[i] && i < 31; ++i)
        r.logFont.lfFaceName[i] = name[i];
    r.logFont.lfCharSet = 129;
    r.styleClass = 0x40;
    r.kindFlags = 3;
    return r;
}
}  // namespace

TEST(KVFontArray, NewTableHasTheTwoDefaults)
{
    // Starts from a wrong value so that the check below proves the constructor sets it to 1, the
    // index of the second default.
    g_nDefaultSansFace = 7;
    KVFontArray fonts;
    ASSERT_EQ(fonts.GetSize(), 2);
    EXPECT_EQ(CString(fonts[0].logFont.lfFaceName), u"바탕");
    EXPECT_EQ(CString(fonts[1].logFont.lfFaceName), u"돋움");
    EXPECT_EQ(g_nDefaultSansFace, 1);
}

TEST(KVFontArray, FindOrAddComparesWholeNamesExactly)
{
    KVFontArray fonts;
    KVFontRecord gulim = Face(u"Gulim");
    // The defaults take 0 and 1, so the first new face gets 2. A different case or a leading @
    // makes a different face, and a null record falls back to index 0.
    EXPECT_EQ(fonts.FindOrAddFace(&gulim), 2);
    EXPECT_EQ(fonts.FindOrAddFace(&gulim), 2);
    KVFontRecord lower = Face(u"gulim");
    EXPECT_EQ(fonts.FindOrAddFace(&lower), 3);
    KVFontRecord vertical = Face(u"@Gulim");
    EXPECT_EQ(fonts.FindOrAddFace(&vertical), 4);
    EXPECT_EQ(fonts.FindOrAddFace(&fonts[3]), 3) << "a record inside the table itself";
    EXPECT_EQ(fonts.FindOrAddFace(nullptr), 0);
    EXPECT_EQ(fonts.FindOrAddFaceName(CString(u"돋움")), 1);
    EXPECT_THROW(fonts.SetAtGrow(-1, gulim), CInvalidArgException);
    // Writing at index 7 of a five-entry table grows it to eight, and unlike FindOrAddFace it
    // accepts a name already present.
    fonts.SetAtGrow(7, gulim);
    EXPECT_EQ(fonts.GetSize(), 8);
}

TEST(KVFontArray, MakeLogFont)
{
    KVFontArray fonts;
    KVFontRecord third = Face(u"Third");
    fonts.FindOrAddFace(&third);
    LOGFONTW lf;
    EXPECT_EQ(fonts.MakeLogFont(&lf, 7, 21, 0x8001, 0, 0), 1);
    EXPECT_EQ(CString(lf.lfFaceName), u"바탕") << "index beyond the table: entry 0";
    // The size 21 gives -10, half of it with the fraction dropped.
    EXPECT_EQ(lf.lfHeight, -10);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(fonts.MakeLogFont(nullptr, 0, 20, 0, 0, 0), 0);
    fonts.RemoveAll();
    EXPECT_EQ(fonts.MakeLogFont(&lf, 0, 20, 0, 0, 0), 0);
}

TEST(KVFontArray, RoundTripsByteForByte)
{
    // Covers tables of 0, 2 and 5 fonts; -2 only selects the emptied table.
    for (int extra : {-2, 0, 3}) {
        KVFontArray fonts;
        if (extra < 0)
            fonts.RemoveAll();
        for (int i = 0; i < extra; ++i) {
            KVFontRecord r = Face(u"Face");
            // Gives the names Face0, Face1 and Face2, since equal names would be merged into one
            // entry.
            r.logFont.lfFaceName[4] = static_cast<WCHAR>(u'0' + i);
            r.logFont.lfHeight = -i;
            r.reserved[1] = static_cast<BYTE>(i);
            fonts.FindOrAddFace(&r);
        }
        auto bytes = Stored([&](CArchive& ar) { fonts.Serialize(ar); });
        const size_t n = static_cast<size_t>(fonts.GetSize());
        // A 12-byte header, the 4-byte count, the records and one closing byte: five fonts take 13
        // + 4 + 480 = 497. The header holds the body plus extra size at offset 4 and the extra
        // size alone at offset 8.
        ASSERT_EQ(bytes.size(), 13 + 4 + 96 * n);
        EXPECT_EQ(LoadU32(bytes.data() + 4), 4 + 96 * n);
        EXPECT_EQ(LoadU32(bytes.data() + 8), 96 * n);
        KVFontArray loaded;
        Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
        EXPECT_EQ(static_cast<size_t>(loaded.GetSize()), n);
        EXPECT_EQ(Stored([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);
    }
}

TEST(KVFontArray, CountBeyondTheExtraBlockIsRefused)
{
    ByteWriter body;
    body.U32(3);
    // Holds two records while the counts claim 3 and 0xFFFFFFFF; the second, times 96, also
    // overflows 32 bits.
    std::vector<BYTE> twoRecords(2 * 96, 0);
    for (const auto& bytes : {Record(0x11011600, body.Data(), twoRecords),
                              Record(0x11011600, {0xFF, 0xFF, 0xFF, 0xFF}, twoRecords)}) {
        RecordingMessageBoxPresenter boxes;
        KVFontArray fonts;
        EXPECT_THROW(Load(bytes, [&](CArchive& ar) { fonts.Serialize(ar); }), CUserException);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, u"서체 배열을 읽는 중 오류가 발생하였습니다.");
        EXPECT_EQ(fonts.GetSize(), 2);
    }
}

TEST(KVFontArray, CopyFacePair)
{
    WCHAR source[512] = {};
    WCHAR destination[512];
    // The filler exposes a missing terminator, because the text would then run on into #
    // characters. The second name starts at unit 256 of each buffer.
    std::fill(std::begin(destination), std::end(destination), WCHAR(u'#'));
    source[0] = u'A';
    source[256] = u'B';
    source[257] = u'C';
    CopyFacePair(destination, source);
    EXPECT_EQ(CString(destination), u"A");
    EXPECT_EQ(CString(destination + 256), u"BC");
}
