// The older "Attribute" stream read, mapped and written as the current records.
#include <gtest/gtest.h>

#include "ConvertedFileReader.h"
#include "LegacyFixture.h"
#include "docmodel/CKivDoc.h"
#include "legacy/ConvertLegacyDocument.h"
#include "legacy/LegacyAttributeRules.h"
#include "platform/ui/MessageBox.h"

using converted_file::ParseRecords;
using converted_file::Record;
using converted_file::Tags;
using legacy_fixture::Concat;
using legacy_fixture::Append;
using legacy_fixture::Bytes;
using legacy_fixture::OldAttributes;
using legacy_fixture::TempFolder;
using legacy_fixture::WithU16;
using legacy_fixture::WithU32;
using legacy_fixture::Zeros;

namespace {
// Drives the conversion of an older "Attribute" stream end to end and compares the result byte by
// byte. A test takes the sections of `OldAttributes`, replaces those it is about, and hands the
// joined stream to `Convert`. That function builds a document around the stream, converts it,
// parses the new "Attribute" records and opens the new file, so one `Converted` value holds the
// outcome of both readers. The expectations then pick records by tag and read fields at fixed
// offsets. `AttributeEntryRules` alone skips the files and calls the entry converters on plain
// buffers.
const std::vector<DWORD> kDrawObjTags = {0x11010400, 0x11010500, 0x11010600, 0x11010700,
                                         0x11010900, 0x11010800, 0x11010800};

// The defaults describe a failure: if the source document cannot be built, `result` stays 0 and
// `opens` stays false, so the tests' checks on them fail.
struct Converted {
    int result = 0;
    std::vector<Record> attribute;
    bool opens = false;
    std::vector<std::string> messages;

    // The records of a tag, in stream order.
    std::vector<const Record*> All(DWORD tag) const
    {
        // The pointers lead into `attribute`, so they hold only while this object lives and the
        // vector is unchanged.
        std::vector<const Record*> found;
        for (const Record& record : attribute)
            if (record.tag == tag)
                found.push_back(&record);
        return found;
    }
    const Record& First(DWORD tag) const
    {
        // A static record lets the function return a reference even when the tag is absent.
        static const Record none;
        const auto found = All(tag);
        return found.empty() ? none : *found.front();
    }
};

Converted Convert(const std::vector<BYTE>& attributeRecords)
{
    // Declared first and so destroyed last: the folder is removed after the document and the other
    // locals are gone.
    TempFolder folder;
    legacy_fixture::Document doc;
    // Assigning even an empty vector sets the optional, so `Build` writes an empty stream instead
    // of falling back to the default sections. The cut at length 0 relies on this.
    doc.attributeRecords = attributeRecords;
    Converted out;
    if (!legacy_fixture::Build(folder.Host("old.mlv"), doc))
        return out;
    out.result = ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv"));
    {
        // The inner block ends the reader's life before the document class opens the same path.
        converted_file::File file(folder.Path("new.mlv"));
        out.attribute = ParseRecords(file.Decompressed(u"Attribute"));
    }
    // Has to exist before the document is opened, because the boxes shown during opening are read
    // from it afterwards.
    RecordingMessageBoxPresenter boxes;
    CKivDoc opened;
    out.opens = opened.OnOpenDocument(folder.Path("new.mlv"));
    for (const auto& box : boxes.boxes)
        out.messages.push_back(box.text.ToUtf8());
    return out;
}

// `offset` counts bytes and `units` counts 16-bit units. Reading stops at the end of the data, so
// a tail that is too short gives a shorter string and a failed comparison: 6 bytes read from
// offset 4 for 4 units yield one unit.
std::u16string Utf16(const std::vector<BYTE>& bytes, size_t offset, size_t units)
{
    std::u16string text;
    for (size_t i = 0; i < units && offset + 2 * i + 1 < bytes.size(); ++i)
        text.push_back(static_cast<char16_t>(LoadU16(bytes.data() + offset + 2 * i)));
    return text;
}

}  // namespace

TEST(LegacyAttributes, EveryRecordArrivesInTheCurrentLayout)
{
    const Converted c = Convert(OldAttributes{}.Stream());
    ASSERT_EQ(c.result, 1);
    std::vector<DWORD> expected = {0x11012100, 0x11010d00, 0x11010d02};
    // The footnote and the endnote are each followed by a whole drawing-object group: four
    // attribute records, the object and two arrowheads.
    expected.insert(expected.end(), kDrawObjTags.begin(), kDrawObjTags.end());
    expected.push_back(0x11010d02);
    expected.insert(expected.end(), kDrawObjTags.begin(), kDrawObjTags.end());
    // The group 0x11010400 to 0x11010700 stands here without an object or arrowheads, since the
    // stream holds a bare attribute group between fields and bullets. With the notes this makes 3
    // + 7 + 1 + 7 + 19 = 37 records.
    for (DWORD tag : {0x11010e00u, 0x11010f00u, 0x11011600u, 0x11011500u, 0x11011200u, 0x11011a00u, 0x11010300u,
                      0x11010400u, 0x11010500u, 0x11010600u, 0x11010700u, 0x11011000u, 0x14000000u, 0x11011b00u,
                      0x15000000u, 0x11011e00u, 0x11011f00u, 0x20000000u, 0x11012000u})
        expected.push_back(tag);
    EXPECT_EQ(Tags(c.attribute), expected);
    for (const Record& record : c.attribute)
        EXPECT_TRUE(record.checksumOk) << std::hex << record.tag;

    const Record& pagination = c.First(0x11012100);
    EXPECT_EQ(LoadU16(pagination.body.data() + 2), 1);
    // The older record gave 176 here, with a tail of 176 bytes. The stored size has to grow
    // together with the tail.
    EXPECT_EQ(LoadU16(pagination.body.data() + 4), 320);
    EXPECT_EQ(pagination.extra.size(), 320u);

    const auto notes = c.All(0x11010d02);
    ASSERT_EQ(notes.size(), 2u);
    // The length stays 3 because "(#)" is three bytes in the older text and three units in the new
    // one.
    EXPECT_EQ(LoadU16(notes[1]->body.data() + 14), 3);
    EXPECT_EQ(Utf16(notes[1]->extra, 0, 3), u"(#)");

    const Record& fonts = c.First(0x11011600);
    // One entry grows from 64 to 96 bytes: the face at 28 keeps its 32 places, but each is now two
    // bytes wide. The byte that followed it moves from 60 to 28 + 64 = 92.
    ASSERT_EQ(fonts.extra.size(), 96u);
    EXPECT_EQ(LoadU32(fonts.extra.data()), static_cast<DWORD>(-200));
    // The explicit length 3 keeps the terminating zero in the comparison.
    EXPECT_EQ(Utf16(fonts.extra, 28, 3), std::u16string(u"굴림\0", 3));
    EXPECT_EQ(fonts.extra[92], 1);

    // The new byte of pen, brush and shade is 255; their bodies have the current sizes.
    const auto pens = c.All(0x11010500);
    // Two pens belong to the notes' groups, so index 2 is the bare attribute group.
    ASSERT_EQ(pens.size(), 3u);
    EXPECT_EQ(pens[2]->body.size(), 24u);
    // The new byte pushes the line style from offset 12 to 14, and the body grows from 20 to 24
    // bytes.
    EXPECT_EQ(pens[2]->body[12], 255);
    EXPECT_EQ(LoadU16(pens[2]->body.data() + 14), 1);  // the older line style
    EXPECT_EQ(c.All(0x11010600)[2]->body[28], 255);
    EXPECT_EQ(c.All(0x11010700)[2]->body[4], 255);
    EXPECT_EQ(LoadU32(c.First(0x15000000).body.data()), 5u);

    EXPECT_TRUE(c.opens);
    // The streamed part of a gtest check is evaluated only when the check fails, so `front()` is
    // not called on an empty list.
    EXPECT_TRUE(c.messages.empty()) << c.messages.front();
}

TEST(LegacyAttributes, AttributeEntryRules)
{
    struct ParaCase {
        BYTE spacingKind;
        SHORT spacing;
        std::vector<WORD> leaders;
        WORD expectedKind;
        WORD expectedSpacing;
        std::vector<WORD> expectedLeaders;
    };
    // For spacing kind 1 the results fit 100 + spacing / 20: 0 gives 100, 1200 gives 160 and -40
    // gives 98. Kind 0 keeps its value. Among the leader codes, 0xA1A4, 0xA6A1 and 0xA1A3 are
    // mapped to Unicode, while 0xA1A5 and 0xB0A1 come through unchanged.
    for (const ParaCase& c : std::vector<ParaCase>{
             {1, 0, {}, 1, 100, {}},
             {1, 1200, {}, 1, 160, {}},
             {0x3, -40, {}, 1, 98, {}},
             {0, 160, {}, 0, 160, {}},
             {0, 0, {0xA1A4, 0xA6A1, 0, 0xA1A5}, 0, 0, {0x00B7, 0x2500, 0, 0xA1A5}},
             {0, 0, {'.', 0xA1A3, 0xB0A1}, 0, 0, {'.', 0x3002, 0xB0A1}},
         }) {
        // Different fillers show where each byte came from: 0xEE in the result was copied from the
        // older entry.
        std::vector<BYTE> older(96, 0xEE), current(96, 0);
        older[14] = c.spacingKind;
        // The older kind is a single byte, the current one a word. Copying both bytes would give
        // 0x7701 instead of 1.
        older[15] = 0x77;
        StoreU16(older.data() + 8, static_cast<WORD>(c.spacing));
        // All ten places are written, so that the filler is not taken for leader codes.
        for (int i = 0; i < 10; ++i)
            StoreU16(older.data() + 36 + 2 * i, i < static_cast<int>(c.leaders.size()) ? c.leaders[i] : 0);
        ConvertParaAtt(current.data(), older.data());
        EXPECT_EQ(LoadU16(current.data() + 14), c.expectedKind) << c.spacing;
        EXPECT_EQ(LoadU16(current.data() + 8), c.expectedSpacing) << c.spacing;
        for (size_t i = 0; i < c.expectedLeaders.size(); ++i)
            EXPECT_EQ(LoadU16(current.data() + 36 + 2 * i), c.expectedLeaders[i]) << i;
        EXPECT_EQ(current[0], 0xEE);
        EXPECT_EQ(current[91], 0xEE);
        // The last four bytes must be zero and not carry the older entry's 0xEE.
        EXPECT_EQ(LoadU32(current.data() + 92), 0u);
    }

    struct TextCase {
        WORD size;
        SHORT spacing;
        SHORT expectedLetter;
        SHORT expectedWord;
    };
    // A spacing of 10 at size 200 is 5 percent, but the other rows are not plain rounding: 25
    // would be 12.5 and 11 is expected, and -10 gives -6 for letters but -5 for words. Both fields
    // are therefore checked separately. With size 0 there is nothing to divide by and the spacing
    // stays as it is.
    for (const TextCase& c : std::vector<TextCase>{
             {200, 10, 5, 5}, {200, 25, 11, 11}, {200, -10, -6, -5}, {200, -25, -14, -13}, {0, 25, 25, 25}, {200, 0, 0, 0}}) {
        std::vector<BYTE> older(40, 0x11), current(40, 0);
        StoreU16(older.data() + 6, c.size);
        StoreU16(older.data() + 18, static_cast<WORD>(c.spacing));
        StoreU16(older.data() + 20, static_cast<WORD>(c.spacing));
        ConvertTextAtt(current.data(), older.data());
        EXPECT_EQ(static_cast<SHORT>(LoadU16(current.data() + 18)), c.expectedLetter) << c.size << " " << c.spacing;
        EXPECT_EQ(static_cast<SHORT>(LoadU16(current.data() + 20)), c.expectedWord) << c.size << " " << c.spacing;
        EXPECT_EQ(current[0], 0x11);
    }
}

namespace {
// "한글" and "가" in code page 949.
const std::string kHangul = "\xC7\xD1\xB1\xDB";
// Each syllable takes two bytes here and one unit in UTF-16, so stored lengths of 4 and 2 must
// become 2 and 1.
const std::string kGa = "\xB0\xA1";

// Builds a bullet record and its level records. The 40-byte text attribute sits at offset 12 of
// the header, so its size and spacing are written at 12 + 6 and 12 + 18. The lengths at 52 and 54
// are in bytes and must add up to the tail: 4 + 1.
std::vector<BYTE> OldBullet(BYTE levels)
{
    std::vector<BYTE> header(56, 0);
    header[1] = levels;
    StoreU32(header.data() + 8, 0x00ABCDEF);  // change mask
    StoreU16(header.data() + 12 + 6, 200);     // attribute: size 200
    StoreU16(header.data() + 12 + 18, 10);     // letter spacing 10 twips
    StoreU16(header.data() + 52, 4);
    StoreU16(header.data() + 54, 1);
    std::vector<BYTE> bytes = legacy_fixture::Record(0x11011001, header, Bytes(kHangul + "A"));
    for (BYTE i = 0; i < levels; ++i) {
        std::vector<BYTE> level(24, 0);
        StoreU16(level.data() + 6, 0xA1DB);  // a symbol of the Korean code page
        // The lengths at 12, 16 and 20 are 2, 0 and 1, so the middle text is empty and the tail
        // holds three bytes.
        StoreU32(level.data() + 12, 2);
        StoreU32(level.data() + 20, 1);
        Append(bytes, legacy_fixture::Record(0x11011002, level, Bytes(kGa + "x")));
    }
    return bytes;
}

// Builds a field's common record followed by the records of its kind. The two text lengths, at 16
// and 20, count bytes, while the block sizes at 8 and 12 count 16-bit units.
std::vector<BYTE> OldField(DWORD kind, const std::vector<BYTE>& kindRecords, std::vector<WORD> firstBlock = {},
                           std::vector<WORD> secondBlock = {})
{
    std::vector<BYTE> common(24, 0);
    StoreU32(common.data(), kind);
    StoreU32(common.data() + 4, 9);
    StoreU32(common.data() + 8, static_cast<DWORD>(firstBlock.size()));
    StoreU32(common.data() + 12, static_cast<DWORD>(secondBlock.size()));
    StoreU16(common.data() + 16, 4);
    StoreU16(common.data() + 20, 1);
    std::vector<BYTE> tail = Bytes(kHangul + "z");
    // The blocks follow the texts, first then second, with the low byte of each unit first.
    for (const auto* block : {&firstBlock, &secondBlock})
        for (WORD unit : *block) {
            tail.push_back(static_cast<BYTE>(unit));
            tail.push_back(static_cast<BYTE>(unit >> 8));
        }
    std::vector<BYTE> bytes = legacy_fixture::Record(0x11010301, common, tail);
    Append(bytes, kindRecords);
    return bytes;
}
}  // namespace

TEST(LegacyAttributes, TextsAreWidenedAndLengthsCountUnits)
{
    OldAttributes old;
    old.bookmarks = Concat({legacy_fixture::Record(0x11010d00, WithU16(WithU16(Zeros(4), 0, 3), 2, 1)),
                            legacy_fixture::Record(0x11010d01, WithU16(Zeros(4), 2, 4), Bytes(kHangul))});
    old.captions = Concat({legacy_fixture::Record(0x11010e00, WithU16(Zeros(8), 4, 1)),
                           legacy_fixture::Record(0x11010d03, WithU16(Zeros(16), 4, 2), Bytes(kGa))});
    // The two lengths lie in the tail, ahead of the texts: 4 bytes of Hangul, then 2 of ASCII.
    old.bookBinding = legacy_fixture::Record(0x11010f00, WithU16(Zeros(4), 0, 2),
                                             Concat({WithU16(WithU16(Zeros(4), 0, 4), 2, 2), Bytes(kHangul + "ab")}));
    std::vector<BYTE> style(164, 0);
    StoreU16(style.data() + 2, 4);
    StoreU16(style.data() + 6, 2);
    // Goes with the bullet records placed right after this style. The second style leaves the byte
    // zero and has none.
    style[158] = 1;
    std::vector<BYTE> plainStyle(164, 0);
    old.styles = Concat({legacy_fixture::Record(0x11011a00, WithU32(Zeros(4), 0, 2)),
                         legacy_fixture::Record(0x11011a01, style, Bytes(kHangul + kGa)), OldBullet(3),
                         legacy_fixture::Record(0x11011a01, plainStyle)});
    // The count of 2 must match the bullets that follow, one without levels and one with three.
    old.bullets = Concat({legacy_fixture::Record(0x11011000, WithU32(Zeros(4), 0, 2)), OldBullet(0), OldBullet(3)});

    std::vector<BYTE> hyper(16, 0);
    // The lengths add up to the tail: 6 + 0 + 10 + 4 = 20 bytes, or ten syllables. The empty
    // second text checks that the later ones are still cut at the right place.
    for (auto [at, length] : {std::pair<size_t, WORD>{4, 6}, {6, 0}, {8, 10}, {10, 4}})
        StoreU16(hyper.data() + at, length);
    const std::string hyperTexts = "\xB0\xA1\xB3\xAA\xB4\xD9" + std::string("\xB0\xA1\xB3\xAA\xB4\xD9\xB6\xF3\xB8\xB6") + "\xB0\xA1\xB3\xAA";
    std::vector<BYTE> indexParagraph = WithU16(Zeros(8), 0, 2);
    indexParagraph[6] = 1;
    // Two nodes of 8 bytes, each with its code at offset 4, hence 4 and 12.
    std::vector<BYTE> nodes = Zeros(16);
    StoreU16(nodes.data() + 4, 0xB0A1);
    StoreU16(nodes.data() + 12, 0x0041);
    old.fields = Concat({legacy_fixture::Record(0x11010300, WithU32(Zeros(4), 0, 5)),
                         OldField(0x11010307, legacy_fixture::Record(0x11010307, hyper, Bytes(hyperTexts))),
                         OldField(0x1101030e, legacy_fixture::Record(0x1101030e, Zeros(8))),
                         OldField(0x11010399, {}, {0xB0A1, 0x1111, 0x41}, {0xB0A1, 0x42}),
                         OldField(0x11010302, Concat({legacy_fixture::Record(0x11010102, indexParagraph, Bytes(kGa)),
                                                      legacy_fixture::Record(0x11010101, nodes)})),
                         OldField(0x11010304, {}, {0, 0, 0, 0, 0, 0xA1A4, 7})});
    std::vector<BYTE> label = WithU16(Zeros(52), 40, 4);
    std::vector<BYTE> kivOp = WithU32(Zeros(48), 8, 0x01000002);
    std::vector<BYTE> present = WithU32(WithU32(WithU32(Zeros(76), 12, 0x3), 16, 0x800000), 40, 1);
    // The sound entry has no offsets of its own: the count, two numbers, a zero-ended name, a data
    // length and the data follow one another, so the order of these appends is the layout.
    std::vector<BYTE> sounds = WithU32(Zeros(4), 0, 1);
    Append(sounds, WithU32(WithU32(Zeros(8), 0, 7), 4, 0x1234));
    Append(sounds, Bytes(kGa));
    sounds.push_back(0);
    Append(sounds, WithU32(Zeros(4), 0, 3));
    Append(sounds, Bytes("wav"));
    old.trailer = Concat({legacy_fixture::Record(0x14000000, kivOp),
                          legacy_fixture::Record(0x11011b00, WithU32(Zeros(4), 0, 1), {1, 2, 3, 4, 5, 6, 7, 8}),
                          legacy_fixture::Record(0x15000000, Zeros(4)),
                          legacy_fixture::Record(0x11011e00, label, Bytes(kHangul)),
                          legacy_fixture::Record(0x11011f00, WithU32(Zeros(4), 0, 2)),
                          legacy_fixture::Record(0x11011f01, Zeros(12), Bytes("script")),
                          legacy_fixture::Record(0x11011f01, Zeros(3)),
                          legacy_fixture::Record(0x20000000, present, Zeros(8)), legacy_fixture::Record(0x11012000, sounds)});

    const Converted c = Convert(old.Stream());
    ASSERT_EQ(c.result, 1);
    EXPECT_TRUE(c.opens);
    EXPECT_TRUE(c.messages.empty()) << c.messages.front();

    const Record& bookmark = c.First(0x11010d01);
    EXPECT_EQ(LoadU16(bookmark.body.data() + 2), 2);
    EXPECT_EQ(Utf16(bookmark.extra, 0, 2), u"한글");
    EXPECT_EQ(LoadU16(c.First(0x11010d00).body.data() + 2), 1);
    const Record& caption = c.First(0x11010d03);
    EXPECT_EQ(LoadU16(caption.body.data() + 4), 1);
    EXPECT_EQ(Utf16(caption.extra, 0, 1), u"가");
    const Record& binding = c.First(0x11010f00);
    EXPECT_EQ(LoadU16(binding.extra.data()), 2);
    // The second length stays 2 because "ab" has as many units as bytes.
    EXPECT_EQ(LoadU16(binding.extra.data() + 2), 2);
    EXPECT_EQ(Utf16(binding.extra, 4, 4), u"한글ab");

    // Styles: texts widened; the bullet of the first style and none for the second.
    const auto styles = c.All(0x11011a01);
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(LoadU16(styles[0]->body.data() + 2), 2);
    EXPECT_EQ(LoadU16(styles[0]->body.data() + 6), 1);
    EXPECT_EQ(Utf16(styles[0]->extra, 0, 3), u"한글가");
    EXPECT_TRUE(styles[1]->extra.empty());

    // Bullets: 3 levels each for the style and the second bullet, none for the first; every
    // level carries the change mask, the converted attribute and both face names.
    const auto levels = c.All(0x11011002);
    // Three levels from the style's bullet, none from the first listed bullet and three from the
    // second.
    ASSERT_EQ(levels.size(), 6u);
    for (const Record* level : levels) {
        const BYTE* body = level->body.data();
        // The 24 older bytes are followed by the change mask at 24, the 40-byte attribute at 28
        // and the two face name lengths at 68 and 70: 24 + 4 + 40 + 4 = 72.
        EXPECT_EQ(level->body.size(), 72u);
        EXPECT_EQ(LoadU32(body + 24), 0x00ABCDEFu);
        EXPECT_EQ(LoadU16(body + 28 + 18), 5);  // 10 twips at size 200: 5 percent
        EXPECT_EQ(LoadU32(body + 12), 1u);
        EXPECT_EQ(LoadU32(body + 20), 1u);
        EXPECT_EQ(LoadU16(body + 68), 2);
        EXPECT_EQ(LoadU16(body + 70), 1);
        EXPECT_EQ(LoadU16(body + 6), 0x25CB);  // the symbol in the Korean code page
        // The level's own three texts come first, then the two face names from the bullet's
        // header: five units, 10 bytes.
        EXPECT_EQ(level->extra.size(), 2u * (1 + 0 + 1 + 2 + 1));
        EXPECT_EQ(Utf16(level->extra, 0, 5), u"가x한글A");
    }
    const auto bullets = c.All(0x11011001);
    // The style's bullet comes first in the stream, so the listed bullets are at 1 and 2.
    ASSERT_EQ(bullets.size(), 3u);
    EXPECT_EQ(bullets[1]->body[1], 0);
    EXPECT_EQ(bullets[2]->body[1], 3);

    // Fields.
    EXPECT_EQ(LoadU32(c.First(0x11010300).body.data()), 5u);
    const auto commons = c.All(0x11010301);
    ASSERT_EQ(commons.size(), 5u);
    for (const Record* common : commons) {
        EXPECT_EQ(LoadU16(common->body.data() + 16), 2);
        EXPECT_EQ(LoadU16(common->body.data() + 20), 1);
        EXPECT_EQ(Utf16(common->extra, 0, 3), u"한글z");
    }
    const Record& link = c.First(0x11010307);
    // The byte lengths 6, 0, 10 and 4 become 3, 0, 5 and 2 units, ten in all.
    EXPECT_EQ(LoadU16(link.body.data() + 4), 3);
    EXPECT_EQ(LoadU16(link.body.data() + 6), 0);
    EXPECT_EQ(LoadU16(link.body.data() + 8), 5);
    EXPECT_EQ(LoadU16(link.body.data() + 10), 2);
    EXPECT_EQ(Utf16(link.extra, 0, 10), u"가나다가나다라마가나");
    const Record& list = c.First(0x1101030e);
    EXPECT_EQ(list.body.size(), 8u);
    EXPECT_TRUE(list.extra.empty());
    // An unknown kind: only its common record; a code in every other unit of the first block.
    const Record& unknown = *commons[2];
    EXPECT_EQ(LoadU32(unknown.body.data() + 8), 3u);
    // The texts fill 6 bytes, so the blocks start there. The codes at units 0 and 2 of the first
    // block are packed into its first two places, 0x1111 is dropped and the third place is zero,
    // so the count remains 3. The second block is converted unit by unit.
    EXPECT_EQ(Utf16(unknown.extra, 6, 5), (std::u16string{u'가', u'A', 0, u'가', u'B'}));
    const Record& index = c.First(0x11010102);
    EXPECT_EQ(Utf16(index.extra, 0, 1), u"가");
    EXPECT_EQ(index.body[6], 1);
    const Record& indexNodes = c.First(0x11010101);
    ASSERT_EQ(indexNodes.body.size(), 16u);
    EXPECT_EQ(LoadU16(indexNodes.body.data() + 4), 0xAC00);
    EXPECT_EQ(LoadU16(indexNodes.body.data() + 12), 0x0041);
    const Record& toc = *commons[4];
    // For this kind the units keep their places: unit 5, at 6 + 10, is converted from 0xA1A4, and
    // unit 6 stays 7.
    EXPECT_EQ(LoadU16(toc.extra.data() + 6 + 10), 0x00B7);
    EXPECT_EQ(LoadU16(toc.extra.data() + 6 + 12), 7);

    const Record& labelRecord = c.First(0x11011e00);
    EXPECT_EQ(LoadU16(labelRecord.body.data() + 40), 2);
    EXPECT_EQ(Utf16(labelRecord.extra, 0, 2), u"한글");
    EXPECT_EQ(LoadU32(c.First(0x14000000).body.data() + 8), 0x11000002u);
    EXPECT_EQ(c.First(0x11011b00).extra, (std::vector<BYTE>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The two script records are not carried over, so the count of 2 has to become 0 to agree with
    // the stream.
    EXPECT_EQ(c.First(0x11011f00).body, Zeros(4));
    EXPECT_TRUE(c.All(0x11011f01).empty());
    const Record& presentation = c.First(0x20000000);
    EXPECT_EQ(LoadU32(presentation.body.data() + 16), 0xFFFFFFu);
    EXPECT_EQ(LoadU32(presentation.body.data() + 20), 0xFFFFFFu);
    // The older value 0x3 loses its lowest bit, and both colours above are expected to be white
    // whatever the source held.
    EXPECT_EQ(LoadU32(presentation.body.data() + 12), 0x2u);
    EXPECT_EQ(presentation.extra.size(), 8u);
    const Record& sound = c.First(0x11012000);
    // In order: the count, the number 7 as one byte, three bytes of filling, the number 0x1234,
    // the name as two units with its end, the data length and three data bytes.
    ASSERT_EQ(sound.body.size(), 4u + 1 + 3 + 4 + 4 + 4 + 3);
    EXPECT_EQ(LoadU32(sound.body.data()), 1u);
    EXPECT_EQ(sound.body[4], 7);
    EXPECT_EQ(LoadU32(sound.body.data() + 8), 0x1234u);
    EXPECT_EQ(Utf16(sound.body, 12, 2), std::u16string(u"가\0", 2));
    EXPECT_EQ(LoadU32(sound.body.data() + 16), 3u);
}

TEST(LegacyAttributes, ADamagedStreamKeepsWhatWasReadBeforeTheDamage)
{
    // `damage` edits the sections before they are joined. The two counts are the font and
    // paragraph entries that must survive it.
    struct Case {
        const char* what;
        std::function<void(OldAttributes&)> damage;
        size_t fontsRead;
        size_t paraAttsRead;
    };
    std::vector<BYTE> entry = Zeros(96);
    // Fonts and paragraph entries precede styles and bullets in the stream, so damage in the later
    // sections leaves them at 1 and 2. Without the first record nothing after it is read, and both
    // are 0.
    const std::vector<Case> cases = {
        {"bullet of ten levels", [](OldAttributes& a) { a.bullets = Concat({legacy_fixture::Record(0x11011000, WithU32(Zeros(4), 0, 1)), OldBullet(10)}); }, 1, 2},
        {"style tail longer than its lengths",
         [](OldAttributes& a) {
             a.styles = Concat({legacy_fixture::Record(0x11011a00, WithU32(Zeros(4), 0, 1)),
                                legacy_fixture::Record(0x11011a01, WithU16(Zeros(164), 2, 1), Bytes("ab"))});
         },
         1, 2},
        {"paragraph table counting more than it holds",
         [entry](OldAttributes& a) {
             // The table claims five entries and holds two. The two are kept and the written count
             // must say 2.
             a.paraAtts = Concat({legacy_fixture::Record(0x11011500, WithU32(Zeros(100), 0, 5)),
                                  legacy_fixture::Record(0x11011501, entry), legacy_fixture::Record(0x11011501, entry)});
         },
         1, 2},
        {"stream without its first record", [](OldAttributes& a) { a.pagination.clear(); }, 0, 0},
    };
    for (const Case& c : cases) {
        OldAttributes old;
        // The default section has no entries, so two are put in to make survival visible. This
        // comes before `damage`, which may replace the section again.
        old.paraAtts = Concat({legacy_fixture::Record(0x11011500, WithU32(Zeros(100), 0, 2)),
                               legacy_fixture::Record(0x11011501, entry), legacy_fixture::Record(0x11011501, entry)});
        c.damage(old);
        const Converted converted = Convert(old.Stream());
        EXPECT_EQ(converted.result, 1) << c.what;
        EXPECT_TRUE(converted.opens) << c.what;
        EXPECT_EQ(LoadU32(converted.First(0x11011600).body.data()), c.fontsRead) << c.what;
        EXPECT_EQ(LoadU32(converted.First(0x11011500).body.data()), c.paraAttsRead) << c.what;
        // The stored count and the records present are checked apart, since a reader relies on
        // their agreement.
        EXPECT_EQ(converted.All(0x11011501).size(), c.paraAttsRead) << c.what;
    }
}

TEST(LegacyAttributes, EveryCutOfTheStreamStillConvertsAndOpens)
{
    const std::vector<BYTE> whole = OldAttributes{}.Stream();
    // Steps of 41 bytes start with an empty stream and stop short of the whole one. Every step is
    // a full conversion and opening of its own, so a smaller step makes the test slower.
    for (size_t length = 0; length < whole.size(); length += 41) {
        const Converted c = Convert(std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<long>(length)));
        EXPECT_EQ(c.result, 1) << length;
        EXPECT_TRUE(c.opens) << length;
        // Even a stream cut to nothing must come out with records in it.
        EXPECT_FALSE(c.attribute.empty()) << length;
    }
}
