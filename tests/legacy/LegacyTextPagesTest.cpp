// Pages, frames and text of an older document arriving in the converted file and in the
// document that opens it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ConvertedFileReader.h"
#include "LegacyFixture.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVTextWriter.h"
#include "legacy/ConvertLegacyDocument.h"
#include "platform/ui/MessageBox.h"

using converted_file::ParseRecords;
using ParsedRecord = converted_file::Record;
using converted_file::Tags;
using namespace legacy_fixture;

namespace {
// A character attribute entry: Hangul and Latin faces 0, size 200.
std::vector<BYTE> TextAttribute(WORD face = 0, WORD secondFace = 0)
{
    // The layout matters to callers: the faces are at 0 and 2 and the sizes at 4 and 6. The symbol
    // test below changes the second size by writing to offset 6 directly.
    std::vector<BYTE> entry(40, 0);
    StoreU16(entry.data(), face);
    StoreU16(entry.data() + 2, secondFace);
    StoreU16(entry.data() + 4, 200);
    StoreU16(entry.data() + 6, 200);
    entry[8] = 100;
    entry[9] = 100;
    return entry;
}

// Builds an attribute stream whose text entries keep the given order, because text nodes refer to
// them by index. One zeroed paragraph entry accompanies them.
std::vector<BYTE> AttributesWithTextEntries(const std::vector<std::vector<BYTE>>& entries)
{
    OldAttributes old;
    // The header states how many entry records follow, so it is derived from the same list that
    // the loop appends.
    old.textAtts = Record(0x11011200, WithU32(Zeros(44), 0, static_cast<DWORD>(entries.size())));
    for (const auto& entry : entries)
        Append(old.textAtts, Record(0x11011201, entry));
    old.paraAtts = Concat({Record(0x11011500, WithU32(Zeros(100), 0, 1)), Record(0x11011501, Zeros(96))});
    return old.Stream();
}

// A file that cannot be opened yields an empty string, so the caller's comparison fails instead of
// the read throwing.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads little-endian UTF-16 and skips the two-byte mark at the start. The bytes 00 AC become
// 0xAC00, and an odd byte at the end is ignored.
std::u16string Utf16File(const std::string& path)
{
    const std::string bytes = ReadAll(path);
    std::u16string text;
    // The casts to BYTE matter where char is signed: a byte such as 0xAC would otherwise extend
    // its sign into the upper half.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<BYTE>(bytes[i]) | (static_cast<BYTE>(bytes[i + 1]) << 8)));
    return text;
}

// The characters are double-byte Korean codes, high byte first, and reach the converted file as
// Unicode: 0xB0A1 becomes 0xAC00.
const std::vector<WORD> kHangulLine = {0xB0A1, 0xB3AA, 0xB4D9, 10};  // 가나다 and a paragraph end
const std::vector<WORD> kLatinLine = {'A', 'B', 'C', 10};
}  // namespace

TEST(LegacyTextPages, TheTextOfAnOlderDocumentOpensInTheConvertedDocument)
{
    for (const char* version : {"5.00", "6.00"}) {
        TempFolder folder;
        Document doc;
        doc.version = version;
        doc.attributeRecords = AttributesWithTextEntries({TextAttribute()});
        OldPage body;
        body.bodyFrames = OldFrameList({OldTextFrame({OldTextNodes(kHangulLine), OldTextNodes(kLatinLine)})});
        doc.bodyPageRecords = {body.Stream()};
        ASSERT_TRUE(Build(folder.Host("old.mlv"), doc));
        ASSERT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), 1) << version;

        RecordingMessageBoxPresenter boxes;
        CKivDoc opened;
        ASSERT_TRUE(opened.OnOpenDocument(folder.Path("new.mlv"))) << version;
        for (const auto& box : boxes.boxes)
            ADD_FAILURE() << box.text.ToUtf8();
        EXPECT_EQ(opened.GetBodyPageCount(), 1);
        // The text is exported from the opened document, so this covers the whole path from older
        // codes through conversion and loading to text. Each node of value 10 comes out as a
        // carriage return and line feed.
        ASSERT_EQ(SaveDocumentAsText(&opened, folder.Path("text.txt"), TRUE), 2);
        EXPECT_EQ(Utf16File(folder.Host("text.txt")), u"가나다\r\nABC\r\n") << version;
    }
}

TEST(LegacyTextPages, FramesAndLinesTakeTheCurrentLayout)
{
    TempFolder folder;
    Document doc;
    // Entry 0 has equal faces, entry 1 an unset second face of 0xFFFF, and entry 2 a different
    // second face. The nodes below use entries 2 and 1, which leaves entry 0 for the symbol to
    // find.
    doc.attributeRecords = AttributesWithTextEntries({TextAttribute(), TextAttribute(0, 0xFFFF), TextAttribute(0, 1)});
    OldPage master;
    master.bodyFrames = OldFrameList({OldTextFrame({OldTextNodes({'M', 10})}, 2, 3)});
    std::vector<BYTE> anchored = OldFrameRecord(3, 2, 7, true, 2);
    // The middle line has no nodes. It checks that an empty line neither breaks the conversion nor
    // leaves a node record behind.
    Append(anchored, OldLineList({OldTextNodes({0x0041, 0xA1A4}, 2), {}, OldTextNodes({0xB0A1}, 1)}));
    // A record byte set for kind 11 reads no content; a group nests a drawing object.
    std::vector<BYTE> group = OldFrameRecord(1, 2, 8, true);
    Append(group, OldFrameList({Concat({OldFrameRecord(5, 2, 9, true), OldDrawObjGroup()}), OldFrameRecord(11, 2, 10, true)}));
    OldPage body;
    body.bodyFrames = OldFrameList({anchored});
    body.objectFrames = OldFrameList({group});
    doc.masterPageRecords = {master.Stream()};
    doc.bodyPageRecords = {body.Stream()};
    ASSERT_TRUE(Build(folder.Host("old.mlv"), doc));
    ASSERT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), 1);

    converted_file::File file(folder.Path("new.mlv"));
    const auto masterRecords = ParseRecords(file.Decompressed(u"MasterPAGE0"));
    ASSERT_GE(masterRecords.size(), 1u);
    EXPECT_EQ(masterRecords[0].tag, 0x11000000u);
    EXPECT_EQ(masterRecords[0].body.size(), 652u);
    // Other records may stand between the page record and its first frame, so the frame is
    // searched for by tag, and the iterator is asserted before use.
    const auto masterFrame = std::find_if(masterRecords.begin(), masterRecords.end(),
                                          [](const ParsedRecord& r) { return r.tag == 0x11010000; });
    ASSERT_NE(masterFrame, masterRecords.end());
    // The converted master frame starts with a negative number, so the unsigned load has to be
    // cast before comparing.
    EXPECT_EQ(static_cast<LONG>(LoadU32(masterFrame->body.data())), -3);
    EXPECT_EQ(masterFrame->body.size(), 124u);

    const auto records = ParseRecords(file.Decompressed(u"PAGE0"));
    // These pointers refer into records, which must stay alive and unchanged while they are used.
    std::vector<const ParsedRecord*> frames, nodes;
    for (const ParsedRecord& r : records) {
        if (r.tag == 0x11010000)
            frames.push_back(&r);
        if (r.tag == 0x11010101)
            nodes.push_back(&r);
    }
    // Frames appear in nesting order: the text frame, the group, its drawing object, then the kind
    // 11 frame. That is why index 3 is the frame without content.
    ASSERT_EQ(frames.size(), 4u);  // the text frame, the group and its two members
    EXPECT_EQ(LoadU32(frames[0]->body.data()), 2u);
    EXPECT_EQ(frames[0]->body[14], 3);
    EXPECT_EQ(frames[3]->body[12], 11);
    EXPECT_EQ(frames[3]->body[122], 0);  // no content for kind 11
    ASSERT_EQ(nodes.size(), 2u);  // the line without nodes writes none
    // A node is eight bytes with its attribute index at 2 and its character at 4, so the second
    // node's character is at 12. The symbol 0xA1A4 becomes 0x00B7.
    EXPECT_EQ(LoadU16(nodes[0]->body.data() + 4), 0x0041);
    EXPECT_EQ(LoadU16(nodes[0]->body.data() + 12), 0x00B7);
    EXPECT_EQ(LoadU16(nodes[1]->body.data() + 4), 0xAC00);
    // The symbol takes the first attribute whose second face is its first face (entry 0 here).
    EXPECT_EQ(LoadU16(nodes[0]->body.data() + 2), 2);
    EXPECT_EQ(LoadU16(nodes[0]->body.data() + 10), 0);
    const auto attribute = ParseRecords(file.Decompressed(u"Attribute"));
    std::vector<const ParsedRecord*> textAtts;
    for (const ParsedRecord& r : attribute)
        if (r.tag == 0x11011201)
            textAtts.push_back(&r);
    // Entry 0 already suits the symbol, so no attribute is added and the count stays at three.
    ASSERT_EQ(textAtts.size(), 3u);
    EXPECT_EQ(LoadU16(textAtts[1]->body.data() + 2), 0);  // 0xFFFF became 0
    const std::vector<DWORD> tags = Tags(records);
    EXPECT_NE(std::find(tags.begin(), tags.end(), 0x11010900u), tags.end());  // the group's rectangle
}

TEST(LegacyTextPages, PageRecordsTakeTheCurrentLayout)
{
    TempFolder folder;
    Document doc;
    // The page count has to agree with the two streams supplied further down.
    doc.bodyPages = 2;
    OldPage first;
    // These two bytes announce the run-around and presentation records in flaggedRecords. They
    // move to 648 and 649 in the converted page record.
    first.record[432] = 1;
    first.record[433] = 1;
    // Widths grow from 16 to 32 bits in conversion. 0xFFFF must arrive as 65535 and not as -1,
    // which the check at 132 + 68 confirms.
    StoreU16(first.record.data() + 132 + 40 + 2, 0xFFFF);  // the second column width
    std::vector<BYTE> run(24, 0x44);
    // The 1 at offset 36 counts the items that follow, here the single 32-byte record. The
    // converted record is one byte longer, 70 instead of 69.
    std::vector<BYTE> present = WithU32(WithU32(WithU32(Zeros(69), 0, 1), 4, 0x800000), 36, 1);
    first.flaggedRecords = Concat({Record(0x11011700, WithU32(Zeros(4), 0, 1), run), Record(0x16000000, present),
                                   Record(0x11011802, WithU32(Zeros(32), 8, 1))});
    // The text ends with an anchored object; the next page does not start with one.
    std::vector<BYTE> anchor(8, 0);
    anchor[0] = 3;
    StoreU16(anchor.data() + 2, 0);
    StoreU32(anchor.data() + 4, 77);
    first.bodyFrames = OldFrameList({OldTextFrame({Concat({OldTextNodes({'A'}), anchor})})});
    OldPage second;
    second.record[28] = 2;
    second.bodyFrames = OldFrameList({OldTextFrame({OldTextNodes({'B', 10})})});
    doc.bodyPageRecords = {first.Stream(), second.Stream()};
    ASSERT_TRUE(Build(folder.Host("old.mlv"), doc));
    ASSERT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), 1);

    converted_file::File file(folder.Path("new.mlv"));
    const auto records = ParseRecords(file.Decompressed(u"PAGE0"));
    // At least four records are needed because the page record, run-around entries, presentation
    // record and item are read by position below.
    ASSERT_GE(records.size(), 4u);
    const std::vector<BYTE>& page = records[0].body;
    ASSERT_EQ(page.size(), 652u);
    EXPECT_EQ(LoadU32(page.data()), 11906u);
    EXPECT_EQ(LoadU16(page.data() + 132), 1417);
    // With the page measures used throughout these tests, 14004 is 16838 - 2 * 1417 and the first
    // column's 9638 is 11906 - 2 * 1134.
    EXPECT_EQ(LoadU32(page.data() + 132 + 16), 14004u);
    EXPECT_EQ(LoadU32(page.data() + 132 + 64), 9638u);
    EXPECT_EQ(LoadU32(page.data() + 132 + 68), 65535u);
    EXPECT_EQ(page[132 + 448], 1);
    EXPECT_EQ(page[648], 1);
    EXPECT_EQ(page[649], 1);
    EXPECT_EQ(records[1].tag, 0x11011700u);
    ASSERT_EQ(records[1].extra.size(), 24u);
    // Only the last byte of the 24-byte entry is cleared; its neighbour at 22 still holds the 0x44
    // it was filled with.
    EXPECT_EQ(records[1].extra[22], 0x44);
    EXPECT_EQ(records[1].extra[23], 0);
    EXPECT_EQ(records[2].tag, 0x16000000u);
    ASSERT_EQ(records[2].body.size(), 70u);
    // Both values come out as 0xFFFFFF although the older record holds 0x800000 at 4 and zero at
    // 8.
    EXPECT_EQ(LoadU32(records[2].body.data() + 4), 0xFFFFFFu);
    EXPECT_EQ(LoadU32(records[2].body.data() + 8), 0xFFFFFFu);
    EXPECT_EQ(records[3].tag, 0x11011802u);
    EXPECT_EQ(records[3].body.size(), 32u);

    std::vector<const ParsedRecord*> nodes;
    for (const ParsedRecord& r : records)
        if (r.tag == 0x11010101)
            nodes.push_back(&r);
    ASSERT_EQ(nodes.size(), 1u);
    ASSERT_EQ(nodes[0]->body.size(), 24u);  // 'A', the anchor and the paragraph mark added
    // The added mark is the third node, so its kind is at 16 and its character at 16 + 4.
    EXPECT_EQ(nodes[0]->body[16], 0);
    EXPECT_EQ(LoadU16(nodes[0]->body.data() + 20), 10);
    // The last page never gets one.
    const auto last = ParseRecords(file.Decompressed(u"PAGE1"));
    // The second page already ends in 10, and its two nodes of eight bytes must remain 16 bytes.
    for (const ParsedRecord& r : last) {
        if (r.tag == 0x11010101) {
            EXPECT_EQ(r.body.size(), 16u);
        }
    }
}

TEST(LegacyTextPages, CodedCharactersAndMarkedLines)
{
    // Takes the value as two 16-bit halves because the cases differ in which half carries the
    // character. Low 0x1234 and high 0x5678 read back as 0x56781234.
    auto node = [](BYTE kind, BYTE flags, WORD low, WORD high) {
        std::vector<BYTE> bytes(8, 0);
        bytes[0] = kind;
        bytes[1] = flags;
        StoreU16(bytes.data() + 4, low);
        StoreU16(bytes.data() + 6, high);
        return bytes;
    };
    TempFolder folder;
    Document doc;
    OldPage body;
    // Three lines ending in a marked node: all but the last lose the mark; coded characters of
    // flags 4 become their code, kind 4 without the object bits is text.
    body.bodyFrames = OldFrameList({OldTextFrame({Concat({node(5, 4, 0xEEEE, 0x3042), node(0, 2, 'a', 0)}),
                                                  Concat({node(4, 0, 0xB0A1, 0), node(0, 2, 'b', 0)}),
                                                  Concat({node(5, 9, 0x1234, 0x5678), node(0, 2, 'c', 0)})})});
    doc.bodyPageRecords = {body.Stream()};
    ASSERT_TRUE(Build(folder.Host("old.mlv"), doc));
    ASSERT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), 1);
    converted_file::File file(folder.Path("new.mlv"));
    // The bodies are copied because the parsed records are a temporary that lives only as long as
    // the loop.
    std::vector<std::vector<BYTE>> lines;
    for (const ParsedRecord& r : ParseRecords(file.Decompressed(u"PAGE0")))
        if (r.tag == 0x11010101)
            lines.push_back(r.body);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0][0], 0);
    EXPECT_EQ(lines[0][1], 0);
    // With flags 4 the high half is the character: 0x3042 replaces the whole value, 0xEEEE is
    // dropped, and kind and flags both become 0.
    EXPECT_EQ(LoadU32(lines[0].data() + 4), 0x3042u);
    // This node is converted like ordinary text, from 0xB0A1 to 0xAC00, yet keeps its kind of 4.
    EXPECT_EQ(LoadU16(lines[1].data() + 4), 0xAC00);
    EXPECT_EQ(lines[1][0], 4);
    EXPECT_EQ(LoadU32(lines[2].data() + 4), 0x56781234u);  // other flags keep the value
    // The mark is the flag value 2 in the second node of each line, at byte 8 + 1. It survives in
    // the last line alone.
    EXPECT_EQ(lines[0][8 + 1], 0);
    EXPECT_EQ(lines[1][8 + 1], 0);
    EXPECT_EQ(lines[2][8 + 1], 2);
}

TEST(LegacyTextPages, SymbolsTakeAnAttributeWithTheirFirstFaceTwice)
{
    TempFolder folder;
    Document doc;
    std::vector<BYTE> larger = TextAttribute(0, 1);
    // The different second size keeps entry 0 from serving the symbols although its faces fit, so
    // the conversion has to add an entry.
    StoreU16(larger.data() + 6, 300);
    doc.attributeRecords = AttributesWithTextEntries({TextAttribute(), larger});
    OldPage body;
    body.bodyFrames = OldFrameList({OldTextFrame({OldTextNodes({0xA1A4, 'x', 0xA8A1, 10}, 1)})});
    doc.bodyPageRecords = {body.Stream()};
    ASSERT_TRUE(Build(folder.Host("old.mlv"), doc));
    ASSERT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), 1);
    converted_file::File file(folder.Path("new.mlv"));
    std::vector<BYTE> nodes;
    for (const ParsedRecord& r : ParseRecords(file.Decompressed(u"PAGE0")))
        if (r.tag == 0x11010101)
            nodes = r.body;
    ASSERT_EQ(nodes.size(), 32u);
    // The symbols at 0 and 2 move to the new entry 2, while 'x' and the paragraph end keep entry
    // 1.
    for (auto [at, attribute] : {std::pair<size_t, WORD>{0, 2}, {1, 1}, {2, 2}, {3, 1}})
        EXPECT_EQ(LoadU16(nodes.data() + 8 * at + 2), attribute) << at;
    std::vector<std::vector<BYTE>> attributes;
    for (const ParsedRecord& r : ParseRecords(file.Decompressed(u"Attribute")))
        if (r.tag == 0x11011201)
            attributes.push_back(r.body);
    // Two symbols need the same change, yet only one entry is added: the second symbol reuses the
    // one made for the first.
    ASSERT_EQ(attributes.size(), 3u);
    // The added entry is a copy of the one the symbols used, size 300 included, with the second
    // face alone replaced by the first.
    std::vector<BYTE> expected = larger;
    StoreU16(expected.data() + 2, 0);
    EXPECT_EQ(attributes[2], expected);
}
