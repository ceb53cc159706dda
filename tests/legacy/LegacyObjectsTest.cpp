// Documents of every kind of object, written by the older document writer, convert and open
// with every object kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ConvertedFileReader.h"
#include "LegacyFixture.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/DocStorage.h"
#include "docmodel/KVDocWalker.h"
#include "legacy/ConvertLegacyDocument.h"
#include "legacy/KVLegacyDoc.h"
#include "legacy/LegacyCharTables.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

using converted_file::ParseRecords;
using ParsedRecord = converted_file::Record;
using converted_file::Tags;
using namespace legacy_fixture;

namespace {
constexpr WORD kSymbolCode = 0xA1DA;  // a KS X 1001 symbol row code
constexpr WORD kHanjaCode = 0x1111;   // the first code of the older Hanja code

// A body text that anchors the table (frame 7) and holds Hangul, Latin, a symbol, a Hanja and a
// character given by its own code.
std::vector<BYTE> BodyNodes()
{
    // The node type 5 carries a coded character: its second argument picks the code (1 symbol, 2
    // older Hanja, 4 the character itself) and the code sits in the upper 16 bits of the value,
    // hence the shifts. With the two plain characters, the anchor and the closing 10 this makes
    // seven nodes, and LegacyObjects reads them back by position, so adding or reordering nodes
    // moves its offsets.
    return Concat({OldTextNodes({'A', 0xB0A1}), OldNode(5, 1, DWORD{kSymbolCode} << 16),
                   OldNode(5, 2, DWORD{kHanjaCode} << 16), OldNode(5, 4, DWORD{0x3042} << 16), OldNode(3, 0, 7),
                   OldTextNodes({10})});
}

std::vector<BYTE> ObjectFrames()
{
    // The first argument of each record is the frame kind and the third its number. The order
    // matters: EveryObjectConvertsAndOpens expects the converted page to list the kinds in exactly
    // this sequence, with the group of kind 1 followed directly by its members 7 and 3. Only the
    // frames of kinds 5 (number 20) and 8 are given points, which is how the test later picks them
    // out.
    return OldFrameList({
        Concat({OldFrameRecordWith(5, 1, 20, true, 0), OldDrawObjGroupWithPoints(2, {{0, 0}, {10, 10}})}),
        Concat({OldFrameRecordWith(8, 1, 21, true, 0), OldDrawObjGroupWithPoints(6, {{0, 0}, {5, 9}, {9, 0}})}),
        Concat({OldFrameRecordWith(4, 1, 22, true, 0), OldDrawObjGroup()}),
        Concat({OldFrameRecordWith(21, 1, 23, true, 0), OldDrawObjGroup(), Record(0x11010a00, Zeros(40))}),
        Concat({OldFrameRecordWith(22, 1, 24, true, 0), OldTextArtGroup("AB", "\xB1\xBC\xB8\xB2")}),
        Concat({OldFrameRecordWith(3, 1, 25, true, 0, 0x11010b05), OldAutoShapeGroup(0x11010b05, 301, {1, 2, 3, 4, 5, 6}),
                OldLineList({OldTextNodes({'S', 10})})}),
        Concat({OldFrameRecordWith(3, 1, 26, true, 0, 0x11010b04), OldAutoShapeGroup(0x11010b04, 401),
                OldLineList({OldTextNodes({'T', 10})})}),
        Concat({OldFrameRecordWith(5, 1, 27, false, 0x8000), OldPictureParts("C:\\pic.gif", 2)}),
        Concat({OldFrameRecordWith(1, 1, 28, true, 0),
                OldFrameList({Concat({OldFrameRecordWith(7, 1, 29, true, 0), OldDrawObjGroup()}),
                              Concat({OldFrameRecordWith(3, 1, 30, true, 0), OldLineList({OldTextNodes({'G', 10})})})})}),
    });
}

// A 2 x 2 table: texts and a diagonal in the first cell, the second row's cells 3 twips apart.
std::vector<BYTE> TableFrame()
{
    // The first four values are top, left, width and height. The rows split at different places,
    // 1000 and 1003, yet both end at 2000 (1000 + 1000 and 1003 + 997), so the table stays
    // rectangular while its inner edges disagree by 3. The conversion has to merge these edges.
    std::vector<OldCell> cells(4);
    // The two texts are code page bytes: C7 D1 is one Hangul syllable and 80 the euro sign. The
    // test checks that they arrive as 0xD55C and 0x20AC. Only this cell has texts and a diagonal,
    // so one record of each is expected.
    cells[0] = {0, 0, 1000, 500, 0, 0, 0, 3, "\xC7\xD1", "\x80", 3, {'a', 10}};
    cells[1] = {0, 1000, 1000, 500, 0, 0, 0, 3, "", "", 0, {'b', 10}};
    cells[2] = {500, 0, 1003, 500, 0, 0, 0, 3, "", "", 0, {'c', 10}};
    cells[3] = {500, 1003, 997, 500, 0, 0, 0, 3, "", "", 0, {'d', 10}};
    // The number 7 must equal the value of the anchor node in BodyNodes, since that number is what
    // ties the table to its place in the text.
    return Concat({OldFrameRecordWith(15, 1, 7, true, 0x100, 0, 2), OldTableContent(2, 2, 2, cells)});
}

std::vector<BYTE> RichAttributes()
{
    OldAttributes old;
    std::vector<BYTE> entry(40, 0);
    StoreU16(entry.data() + 4, 200);
    // Each list is a head record whose first DWORD is the number of entries, here 1, followed by
    // that many entry records. Adding an entry means raising the count in the head as well.
    old.textAtts = Concat({Record(0x11011200, WithU32(Zeros(44), 0, 1)), Record(0x11011201, entry)});
    old.paraAtts = Concat({Record(0x11011500, WithU32(Zeros(100), 0, 1)), Record(0x11011501, Zeros(96))});
    // A hyperlink field with two of its four texts.
    std::vector<BYTE> common(24, 0);
    // The common part names the tag of the record that follows it, 0x11010307, so the two must be
    // changed together.
    StoreU32(common.data(), 0x11010307);
    StoreU32(common.data() + 4, 1);
    // The length in bytes of the name "link" appended to this record below.
    StoreU16(common.data() + 16, 4);
    std::vector<BYTE> kind(16, 0);
    // The two lengths split the joined text bytes: 2 for the Hangul syllable C7 D1 and 3 for
    // "abc", 5 bytes in all. The lengths left at 0 stand for the absent texts.
    StoreU16(kind.data() + 4, 2);
    StoreU16(kind.data() + 8, 3);
    // The literal is split before "abc" because a hex escape takes every hex digit that follows;
    // written as one literal, a, b and c would become part of the escape.
    old.fields = Concat({Record(0x11010300, WithU32(Zeros(4), 0, 1)), Record(0x11010301, common, Bytes("link")),
                         Record(0x11010307, kind, Bytes("\xC7\xD1" "abc"))});
    // The trailer as the writer writes it: empty label, scripts and presentation settings.
    old.trailer = Concat({Record(0x14000000, Zeros(48)), Record(0x11011b00, Zeros(4)),
                          Record(0x15000000, WithU32(Zeros(4), 0, 5)), Record(0x11011e00, Zeros(52)),
                          Record(0x11011f00, Zeros(4)), Record(0x20000000, Zeros(76)), Record(0x11012000, Zeros(8))});
    return old.Stream();
}

Document RichDocument()
{
    // The parts depend on each other: the body text anchors frame 7, which is stored with the
    // anchored frames rather than on the page, while the floating frame 40 is given with the page
    // and is expected to join the anchored frames on conversion.
    Document doc;
    doc.attributeRecords = RichAttributes();
    OldPage master;
    master.bodyFrames = OldFrameList({OldTextFrame({OldTextNodes({'M', 10})}, 2, 1)});
    OldPage body;
    body.bodyFrames = OldFrameList({OldTextFrame({BodyNodes()})});
    body.objectFrames = ObjectFrames();
    body.floatingFrames = OldFrameList({Concat({OldFrameRecordWith(3, 1, 40, true, 0), OldLineList({OldTextNodes({'F', 10})})})});
    doc.masterPageRecords = {master.Stream()};
    doc.bodyPageRecords = {body.Stream()};
    doc.anchoredFrameRecords = OldFrameList({TableFrame()});
    doc.imageStackRecords = OldImageStack({{"\xB1\xD7\xB8\xB2", "GIF89a-bytes"}});  // 그림
    return doc;
}

// Loads an older file into the model and writes it with the older document writer.
void Rewrite(const std::string& from, const std::string& to)
{
    // A file left at the target path is removed first. The result is ignored because the file
    // normally does not exist yet.
    std::remove(to.c_str());
    KVLegacyDoc legacy;
    // A failed ASSERT in this helper returns from the helper only, not from the calling test,
    // which then goes on and fails on the file that was not written.
    ASSERT_TRUE(legacy.CreateStreams());
    ComRef<IStorage> source(OpenOrCreateStorage(CString::FromUtf8(from)));
    ASSERT_TRUE(source);
    legacy.SetSourceStorage(source.Get());
    ASSERT_EQ(legacy.Load(), 1);
    ComRef<IStorage> target(CreateCompoundFile(CString::FromUtf8(to)));
    ASSERT_TRUE(target);
    // The same setter serves both directions: Load reads from the storage set at that moment and
    // Save writes to the one set now. Without this switch Save would go to the source file.
    legacy.SetSourceStorage(target.Get());
    legacy.Save();
}

// Keeps the order of the file. The pointers lead into the given vector, so it must outlive the
// result and stay unchanged; callers therefore hold the parsed records in a named variable and
// never pass a temporary.
std::vector<const ParsedRecord*> WithTag(const std::vector<ParsedRecord>& records, DWORD tag)
{
    std::vector<const ParsedRecord*> found;
    for (const ParsedRecord& r : records)
        if (r.tag == tag)
            found.push_back(&r);
    return found;
}
}  // namespace

TEST(LegacyWriter, WritesBackWhatItRead)
{
    TempFolder folder;
    Document doc = RichDocument();
    // The form parts are optional and not set by RichDocument. Values that are not 0 are put in so
    // that a writer that dropped them and wrote zeros would show up in the comparison.
    doc.formBody = std::vector<BYTE>(68, 0);
    (*doc.formBody)[24] = 1;
    StoreU16(doc.formBody->data() + 64, 2);
    StoreU16(doc.formBody->data() + 66, 1);
    doc.formTail = std::vector<BYTE>(12, 7);
    // RichDocument brings one master page, so a second, empty one is added to keep the number of
    // page records equal to this count.
    doc.masterPages = 2;
    doc.masterPageRecords.push_back(OldPage{}.Stream());
    ASSERT_TRUE(Build(folder.Host("old.mlv"), doc));
    Rewrite(folder.Host("old.mlv"), folder.Host("written.mlv"));

    converted_file::File original(folder.Path("old.mlv"));
    converted_file::File written(folder.Path("written.mlv"));
    ASSERT_TRUE(written.IsOpen());
    const std::vector<BYTE> contents = written.Plain(u"Contents");
    // Contents is stored without compression and is compared byte for byte. The other streams are
    // compared after decompression, so the test does not depend on how the compressor packs the
    // same data.
    EXPECT_EQ(contents, original.Plain(u"Contents"));
    // DetectDocVersion gets a bare pointer without a length, so the size is asserted before the
    // call. The same 56 bytes are skipped below in CountsAndEmptyParts to reach the first record.
    ASSERT_GE(contents.size(), 56u);
    EXPECT_EQ(DetectDocVersion(contents.data()), 7);
    for (const char16_t* name : {u"Attribute", u"MasterPAGE0", u"MasterPAGE1", u"PAGE0", u"Anchored Frame", u"Image Stack"})
        EXPECT_EQ(written.Decompressed(name), original.Decompressed(name)) << CString(name).ToUtf8();
}

TEST(LegacyWriter, CountsAndEmptyParts)
{
    TempFolder folder;
    Document doc;
    // A document without master pages must still give a valid file: the count is written as 0 and
    // the stream MasterPAGE0 has no contents.
    doc.masterPages = 0;
    OldAttributes old;
    old.paraAtts = Record(0x11011500, Zeros(100));  // no entries
    doc.attributeRecords = old.Stream();
    ASSERT_TRUE(Build(folder.Host("old.mlv"), doc));
    Rewrite(folder.Host("old.mlv"), folder.Host("written.mlv"));
    converted_file::File written(folder.Path("written.mlv"));
    const auto records = ParseRecords(written.Plain(u"Contents"), 56);
    EXPECT_EQ(Tags(records), (std::vector<DWORD>{0x10000000, 0x11011100, 0x12000000, 0x12000000}));
    // The first of the two 0x12000000 records starts with the 0 given as masterPages above.
    EXPECT_EQ(LoadU32(records[2].body.data()), 0u);
    EXPECT_TRUE(written.Plain(u"MasterPAGE0").empty());
    const auto attribute = ParseRecords(written.Decompressed(u"Attribute"));
    const auto para = WithTag(attribute, 0x11011500);
    ASSERT_EQ(para.size(), 1u);
    EXPECT_EQ(LoadU32(para[0]->body.data()), 0u);
    // Label, scripts and presentation settings go as their empty records.
    const auto tags = Tags(attribute);
    // Guards the step back by four from the end, which would be undefined on a shorter list.
    ASSERT_GE(tags.size(), 4u);
    EXPECT_EQ(std::vector<DWORD>(tags.end() - 4, tags.end()),
              (std::vector<DWORD>{0x11011e00, 0x11011f00, 0x20000000, 0x11012000}));
    EXPECT_EQ(attribute.back().body, Zeros(8));
    // The sparse result must also be acceptable to the converter, not only match on its records.
    EXPECT_EQ(ConvertLegacyDocument(folder.Path("written.mlv"), folder.Path("new.mlv")), 1);
}

TEST(LegacyWriter, WithoutAStorageNothingIsWritten)
{
    KVLegacyDoc legacy;
    ASSERT_TRUE(legacy.CreateStreams());
    // CreateStreams has succeeded but SetSourceStorage was never called, so the missing storage is
    // the one thing left for Save to report.
    EXPECT_THROW(legacy.Save(), CUserException);
}

TEST(LegacyObjects, EveryObjectConvertsAndOpens)
{
    for (const char* version : {"5.00", "6.00"}) {
        // Created inside the loop so that each version starts with an empty folder and cannot pick
        // up the files of the one before.
        TempFolder folder;
        Document doc = RichDocument();
        doc.version = version;
        ASSERT_TRUE(Build(folder.Host("old.mlv"), doc));
        // 6.00 documents are converted as read; 5.00 ones as the older writer writes them.
        const std::string source = std::string(version) == "5.00" ? folder.Host("written.mlv") : folder.Host("old.mlv");
        if (source != folder.Host("old.mlv"))
            Rewrite(folder.Host("old.mlv"), source);
        ASSERT_EQ(ConvertLegacyDocument(CString::FromUtf8(source), folder.Path("new.mlv")), 1) << version;

        converted_file::File file(folder.Path("new.mlv"));
        const auto page = ParseRecords(file.Decompressed(u"PAGE0"));
        std::vector<BYTE> kinds;
        // Byte 12 of a frame record holds the frame kind.
        for (const ParsedRecord* frame : WithTag(page, 0x11010000))
            kinds.push_back(frame->body[12]);
        // Body text, then the object frames (the group with its two members), each kept.
        EXPECT_EQ(kinds, (std::vector<BYTE>{2, 5, 8, 4, 21, 22, 3, 3, 5, 1, 7, 3})) << version;
        std::vector<const ParsedRecord*> objects;  // the drawing objects that hold points
        // The DWORD at 68 is the number of points, and the points follow the fixed part at 8 bytes
        // each: 2 give 16 bytes and 3 give 24. Drawing objects without points are left out here.
        for (const ParsedRecord* object : WithTag(page, 0x11010900))
            if (LoadU32(object->body.data() + 68) != 0)
                objects.push_back(object);
        ASSERT_EQ(objects.size(), 2u);
        EXPECT_EQ(objects[0]->extra.size(), 16u);  // the rectangle's two points
        EXPECT_EQ(objects[1]->extra.size(), 24u);  // the polygon's three points
        EXPECT_EQ(WithTag(page, 0x11010a00).size(), 1u);
        const auto art = WithTag(page, 0x11010c00);
        ASSERT_EQ(art.size(), 1u);
        // "AB" counts as two characters, and its text follows as UTF-16, low byte first, so four
        // bytes are expected. The font name is converted from the code page too.
        EXPECT_EQ(LoadU16(art[0]->body.data() + 116), 2);
        EXPECT_EQ(LoadU16(art[0]->body.data() + 52), 0xAD74);  // 굴
        EXPECT_EQ(std::vector<BYTE>(art[0]->extra.begin(), art[0]->extra.end()), (std::vector<BYTE>{'A', 0, 'B', 0}));
        const auto shapes = WithTag(page, 0x11010b00);
        ASSERT_EQ(shapes.size(), 2u);
        EXPECT_EQ(LoadU32(shapes[0]->body.data()), 501u);  // older block arrow 301
        EXPECT_EQ(LoadU32(shapes[1]->body.data()), 303u);  // older star 401
        const auto arrow = WithTag(page, 0x11010b05);
        ASSERT_EQ(arrow.size(), 1u);
        // The six older parameters 1 to 6 are expected as DWORDs from the start of the body, so
        // the last one lies at 5 * 4 = 20. The DWORD after them is -1.
        EXPECT_EQ(LoadU32(arrow[0]->body.data() + 20), 6u);
        EXPECT_EQ(static_cast<LONG>(LoadU32(arrow[0]->body.data() + 24)), -1);
        // The star was written with tag 0x11010b04 but arrives under 0x11010b02: the conversion
        // changes the parameter record along with the type number.
        const auto star = WithTag(page, 0x11010b02);
        ASSERT_EQ(star.size(), 1u);
        EXPECT_EQ(star[0]->body.size(), 16u);
        const auto pictures = WithTag(page, 0x11030000);
        ASSERT_EQ(pictures.size(), 1u);
        // The path is stored in two-byte units, so the first unit is the drive letter. The next
        // value read lies at 520, behind room for 260 units.
        EXPECT_EQ(LoadU16(pictures[0]->body.data()), 'C');
        EXPECT_EQ(LoadU32(pictures[0]->body.data() + 520), 77u);
        EXPECT_EQ(WithTag(page, 0x11050000).size(), 2u);

        // The coded characters of the body text.
        const auto nodes = WithTag(page, 0x11010101);
        ASSERT_FALSE(nodes.empty());
        const std::vector<BYTE>& text = nodes[0]->body;
        // Seven nodes of 8 bytes each, with the character at offset 4 of its node; node n is
        // therefore read at n * 8 + 4, such as 20 for the symbol, which is node 2.
        ASSERT_EQ(text.size(), 7u * 8);
        EXPECT_EQ(LoadU16(text.data() + 4), 'A');
        EXPECT_EQ(LoadU16(text.data() + 12), 0xAC00);
        EXPECT_EQ(LoadU16(text.data() + 20), 0x2605);  // the symbol 0xA1DA: ★
        EXPECT_EQ(LoadU16(text.data() + 28), 0x4F3D);  // the first Hanja of KS X 1001
        EXPECT_EQ(LoadU16(text.data() + 36), 0x3042);
        // 0xFFFD is the replacement character for a code without a mapping, so not one of the
        // seven nodes, the anchor included, may hold it.
        for (size_t at = 0; at < text.size(); at += 8)
            EXPECT_NE(LoadU16(text.data() + at + 4), 0xFFFD) << at;

        // The table anchored in the text, and the floating frame, reach the anchored frames.
        const auto anchored = ParseRecords(file.Decompressed(u"Anchored Frame"));
        const auto frames = WithTag(anchored, 0x11010000);
        ASSERT_GE(frames.size(), 1u);
        // The anchored table comes first and the floating frame last, with the frames of the
        // table's cells in between.
        EXPECT_EQ(frames[0]->body[12], 15);
        EXPECT_EQ(frames.back()->body[12], 3);
        const auto table = WithTag(anchored, 0x11011900);
        ASSERT_EQ(table.size(), 1u);
        EXPECT_EQ(LoadU32(table[0]->body.data()), 1u);
        EXPECT_EQ(LoadU32(table[0]->body.data() + 12), 2u);
        EXPECT_EQ(WithTag(anchored, 0x11011904).size(), 2u);
        const auto cells = WithTag(anchored, 0x11011901);
        ASSERT_EQ(cells.size(), 4u);
        EXPECT_EQ(LoadU32(cells[0]->body.data() + 8 + 12), 23u);  // border width class 3
        EXPECT_EQ(WithTag(anchored, 0x11011905).size(), 1u);
        const auto texts = WithTag(anchored, 0x11011902);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(LoadU16(texts[0]->body.data()), 0xD55C);
        // The second text starts at 512, after room for 256 two-byte units for the first.
        EXPECT_EQ(LoadU16(texts[0]->body.data() + 512), 0x20AC);
        // The cell edges 1000 and 1003 of the two rows became one.
        std::vector<LONG> lefts;
        // Kind 16 marks the cell frames and offset 24 holds their left edge. The fourth cell went
        // in at 1003 and must come out at 1000, the edge of the row above.
        for (const ParsedRecord* frame : frames)
            if (frame->body[12] == 16)
                lefts.push_back(static_cast<LONG>(LoadU32(frame->body.data() + 24)));
        EXPECT_EQ(lefts, (std::vector<LONG>{0, 1000, 0, 1000}));

        const auto images = ParseRecords(file.Decompressed(u"Image Stack"));
        // One head record with the count, then one record for the single image.
        ASSERT_EQ(images.size(), 2u);
        EXPECT_EQ(LoadU32(images[0].body.data()), 1u);
        EXPECT_EQ(LoadU16(images[1].body.data() + 52), 2);  // 그림: two units
        // The 12 bytes are the image data "GIF89a-bytes", which must pass through unchanged in
        // length; 4 more bytes are stored with them.
        EXPECT_EQ(images[1].extra.size(), 4u + 12u);

        // Must exist before the document is opened, so that message boxes raised while opening are
        // recorded. Any recorded box then counts as a failure and its text is reported.
        RecordingMessageBoxPresenter boxes;
        CKivDoc opened;
        ASSERT_TRUE(opened.OnOpenDocument(folder.Path("new.mlv"))) << version;
        for (const auto& box : boxes.boxes)
            ADD_FAILURE() << version << ": " << box.text.ToUtf8();
        KVDocWalker walker;
        ASSERT_EQ(walker.Init(&opened, 1, walk_flag::kDefault), 1);
        EXPECT_EQ(walker.Run(), 2) << version;
    }
}

TEST(LegacyObjects, ShapesWithoutTheirOlderParametersConvertAndOpen)
{
    TempFolder folder;
    Document doc;
    OldPage body;
    body.bodyFrames = OldFrameList({OldTextFrame({OldTextNodes({'A', 10})})});
    // Builds a shape frame whose group gets an empty parameter list. The tag has to be given
    // twice, once in the frame record and once in the group.
    auto shapeFrame = [](DWORD number, DWORD tag, DWORD olderType) {
        return Concat({OldFrameRecordWith(3, 1, number, true, 0, tag), OldAutoShapeGroup(tag, olderType, {}, false),
                       OldLineList({OldTextNodes({'S', 10})})});
    };
    body.objectFrames = OldFrameList({shapeFrame(20, 0x11010b05, 301), shapeFrame(21, 0x11010b02, 100),
                                      shapeFrame(22, 0x11010b03, 200)});
    doc.bodyPageRecords = {body.Stream()};
    ASSERT_TRUE(Build(folder.Host("old.mlv"), doc));
    ASSERT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), 1);

    converted_file::File file(folder.Path("new.mlv"));
    const auto page = ParseRecords(file.Decompressed(u"PAGE0"));
    std::vector<DWORD> types;
    for (const ParsedRecord* shape : WithTag(page, 0x11010b00))
        types.push_back(LoadU32(shape->body.data()));
    // The type number is converted even when the parameters are absent: 301 becomes 501, 100
    // becomes 300 and 200 becomes 407.
    EXPECT_EQ(types, (std::vector<DWORD>{501, 300, 407}));
    EXPECT_TRUE(WithTag(page, 0x11010b05).empty()) << "a block arrow without measures has no block";
    const auto placard = WithTag(page, 0x11010b02);
    ASSERT_EQ(placard.size(), 1u);
    // This tag does not have one fixed size: the placard's record has 20 bytes where the star's in
    // the test above has 16, so the length depends on the shape type.
    EXPECT_EQ(placard[0]->body.size(), 20u);
    EXPECT_EQ(LoadU32(placard[0]->body.data()), 0u) << "the first parameter is 0 without parameters";
    EXPECT_EQ(static_cast<LONG>(LoadU32(placard[0]->body.data() + 4)), -1);
    const auto callout = WithTag(page, 0x11010b03);
    ASSERT_EQ(callout.size(), 1u);
    EXPECT_EQ(callout[0]->body, std::vector<BYTE>(20, 0)) << "a callout without parameters: all 0";

    RecordingMessageBoxPresenter boxes;
    CKivDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(folder.Path("new.mlv")));
    for (const auto& box : boxes.boxes)
        ADD_FAILURE() << box.text.ToUtf8();
    KVDocWalker walker;
    ASSERT_EQ(walker.Init(&opened, 1, walk_flag::kDefault), 1);
    EXPECT_EQ(walker.Run(), 2);
}

TEST(LegacyObjects, CodedCharacterTables)
{
    using namespace legacy_chars;
    EXPECT_EQ(SymbolCharacter(0xA1DA), 0x2605);
    EXPECT_EQ(SymbolCharacter(0xB0A1), 0xAC00);  // the tables hold every code of the code page
    // A single-byte code maps to itself, while 0x4141 below has no valid lead byte and gives the
    // replacement character.
    EXPECT_EQ(SymbolCharacter(0x41), 0x41);
    EXPECT_EQ(SymbolCharacter(0x4141), 0xFFFD);
    EXPECT_EQ(HanjaIndex(0x1111), 0u);
    // Trail bytes run from 0x11 to 0xFE, which is 238 codes for each lead byte, so the next lead
    // byte starts at index 238.
    EXPECT_EQ(HanjaIndex(0x1211), 238u);
    // Lead byte 0x40 starts a second range that counts from 0 again, so 0x4011 and 0x1111 name the
    // same Hanja.
    EXPECT_EQ(HanjaIndex(0x4011), 0u);
    EXPECT_EQ(HanjaCharacter(0x1111), 0x4F3D);
    EXPECT_EQ(HanjaCharacter(0x1112), 0x4F73);
    // KS X 1001 defines 4888 Hanja; the table must hold more than these.
    EXPECT_GT(kHanjaCount, 4888u);
    // The expected value depends on the size of the table: the entry itself if the index falls
    // inside, otherwise 0xFFFD. The comparison comes first so that the test does not read past the
    // end of kHanja.
    EXPECT_EQ(HanjaCharacter(0xFFFF), kHanjaCount > HanjaIndex(0xFFFF) ? kHanja[HanjaIndex(0xFFFF)] : 0xFFFD);
}
