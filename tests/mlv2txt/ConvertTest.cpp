/*
 * Converts documents to text files and compares the result code and the exact bytes written. Most
 * documents are put together from nodes, frames and pages for version 5.00, 9.00 or 9.01; two are
 * fixtures on disk. Version 9 text is UTF-16 with a leading FF FE, version 5 text is in the Korean
 * code page without a mark, and lines end in CR LF. Code 1 is success. A version 9 document that
 * fails is tried again by the older reader, which refuses its signature, so such failures end as
 * 4.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "MlvBuilder.h"
#include "TestUtil.h"
#include "mlv2txt/KVOutputLine.h"
#include "mlv2txt/KVText5Reader.h"
#include "mlv2txt/KVTextReader.h"
#include "mlv2txt/Mlv2txt.h"
#include "platform/base/CString.h"
#include "platform/base/CodePage.h"

using namespace mlvtest;

namespace {

const std::string kFixtures = std::string(MELVAR_FIXTURES) + "/mlv2txt/";

// Puts a node with code 10 after each paragraph, since that code ends a line of output. An empty
// string therefore still adds its end node, which makes an empty paragraph.
std::vector<Node> Paragraphs(std::initializer_list<std::u16string> paragraphs)
{
    std::vector<Node> nodes;
    for (const auto& p : paragraphs) {
        auto n = TextNodes(p);
        nodes.insert(nodes.end(), n.begin(), n.end());
        nodes.push_back({0, 0, 10});
    }
    return nodes;
}

// Builds the smallest document with text: one body page whose first frame list holds one text
// frame. Pages of version 5.00 have three frame lists, the others two, and the count must fit the
// version.
Document OnePage(const std::vector<Node>& nodes, Version v = Version::k901)
{
    Document d;
    d.version = v;
    Page page;
    page.frameLists = {{TextFrame(nodes, v)}, {}};
    if (v == Version::k500)
        page.frameLists.push_back({});
    d.bodyPages.push_back(page);
    return d;
}

// Joins the expected lines of a version 5 conversion: each is followed by CR LF, and there is no
// byte order mark in front.
Bytes Narrow(std::initializer_list<Bytes> lines)
{
    Bytes b;
    for (const Bytes& l : lines) {
        Append(b, l);
        b.insert(b.end(), {0x0D, 0x0A});
    }
    return b;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The fixtures made by another program, and their exact outputs

TEST(Convert, AVersion9DocumentWithGaGivesItsUtf16Line)
{
    TempDir dir;
    Bytes out;
    ASSERT_EQ(ConvertFile((kFixtures + "v9-ga.mlv").c_str(), (dir / "out.txt").c_str()), 1);
    out = ReadFile(dir / "out.txt");
    // FF FE is the mark, 00 AC is U+AC00 with its low byte first, and the rest is CR LF in two
    // units.
    EXPECT_EQ(out, (Bytes{0xFF, 0xFE, 0x00, 0xAC, 0x0D, 0x00, 0x0A, 0x00}));
    // The same document built here gives the same bytes.
    EXPECT_EQ(ConvertBytes(dir, OnePage(Paragraphs({u"가", u""})).File(), &out), 1);
    // The empty second paragraph adds no line, so the bytes are those of the fixture.
    EXPECT_EQ(out, (Bytes{0xFF, 0xFE, 0x00, 0xAC, 0x0D, 0x00, 0x0A, 0x00}));
}

TEST(Convert, AVersion5DocumentGivesItsCodePageLine)
{
    TempDir dir;
    ASSERT_EQ(ConvertFile((kFixtures + "v5-a-b0a1.mlv").c_str(), (dir / "out.txt").c_str()), 1);
    // 41 is the letter A, B0 A1 is one double-byte character, and the line end follows in single
    // bytes.
    EXPECT_EQ(ReadFile(dir / "out.txt"), (Bytes{0x41, 0xB0, 0xA1, 0x0D, 0x0A}));
}

// ---------------------------------------------------------------------------------------------
// Result codes

TEST(Convert, TheExtensionDecidesBeforeAnythingIsRead)
{
    TempDir dir;
    Bytes doc = OnePage(Paragraphs({u"A"})).File();
    std::filesystem::create_directories(dir / "folder.mlv");
    struct Case {
        std::string name;
        int expected;
    };
    // The same good document is stored under each name, so a result of 3 can come from the name
    // alone. The extension is accepted in all capitals or all small letters but not mixed. In
    // "folder.mlv/plain" the dot belongs to the folder, and the file itself has no extension.
    for (const Case& c : std::initializer_list<Case>{{"upper.MLV", 1},
                                                     {"lower.mlv", 1},
                                                     {"mixed.Mlv", 3},
                                                     {"backup.mlv.bak", 3},
                                                     {"nodot", 3},
                                                     {"folder.mlv/plain", 3},
                                                     {"other.txt", 3}}) {
        Bytes out;
        EXPECT_EQ(ConvertBytes(dir, doc, &out, c.name), c.expected) << c.name;
    }
    // A missing file with a good extension is a file that cannot be opened.
    EXPECT_EQ(ConvertFile((dir / "missing.mlv").c_str(), (dir / "o.txt").c_str()), 2);
    // So is a folder.
    EXPECT_EQ(ConvertFile((dir / "folder.mlv").c_str(), (dir / "o.txt").c_str()), 2);
}

TEST(Convert, EachCauseGivesItsCode)
{
    TempDir dir;
    struct Case {
        const char* what;
        Bytes file;
        int expected;
    };
    // Replaces just the header and leaves the pages as they were built, so the signature alone
    // decides the result.
    auto withHeader = [](Bytes header, Version v = Version::k500) {
        Document d = OnePage(Paragraphs({u"A"}), v);
        d.header = std::move(header);
        return d.File();
    };
    Document noPage = OnePage(Paragraphs({u"A"}));
    auto streams = noPage.Streams();
    // The page stream goes while Contents still counts one page, so the reader looks for a stream
    // that isn't there.
    streams.erase("PAGE0");
    Document noPage5 = OnePage(Paragraphs({u"A"}), Version::k500);
    auto streams5 = noPage5.Streams();
    streams5.erase("PAGE0");
    auto noContents = noPage.Streams();
    noContents.erase("Contents");
    Document password9 = OnePage(Paragraphs({u"A"}));
    // Flag 0x400 marks a document with a password.
    password9.flags = 0x400;
    Document password5 = OnePage(Paragraphs({u"A"}), Version::k500);
    password5.flags = 0x400;
    Bytes damagedPage = OnePage(Paragraphs({u"A"}), Version::k500).Streams()["PAGE0"];
    // Half the page's bytes are left, so its records break off before the end.
    damagedPage.resize(damagedPage.size() / 2);
    auto truncated5 = OnePage(Paragraphs({u"A"}), Version::k500).Streams();
    truncated5["PAGE0"] = damagedPage;
    Bytes textFile = {'h', 'e', 'l', 'l', 'o', '\n'};

    // The same cause can give different codes by version. A missing page is 7 in version 5 but 4
    // in version 9, and a password is 8 against 4, because a failed version 9 document goes on to
    // the older reader and the code of that second attempt is returned.
    for (const Case& c : std::initializer_list<Case>{
             {"not a compound file", textFile, 4},
             {"an empty file", {}, 4},
             {"no Contents stream", Document::ToFile(noContents), 4},
             {"unknown signature", withHeader(RawHeader("Some other file")), 4},
             {"version 8.00", withHeader(Header("8.00")), 4},
             {"version 7.00", withHeader(Header("7.00")), 4},
             {"version 6.00", withHeader(Header("6.00")), 4},
             {"QZQ", withHeader(RawHeader("QZQ")), 12},
             {"QZQ and more", withHeader(RawHeader("QZQ and more")), 4},
             {"version 2.00", withHeader(Header("2.00")), 13},
             {"version 3.00", withHeader(Header("3.00")), 14},
             {"version 4.00", withHeader(Header("4.00")), 15},
             {"version 4.50", withHeader(Header("4.50")), 16},
             {"signature one byte short", withHeader(RawHeader(std::string(
                                              reinterpret_cast<const char*>(Header("5.00").data()), 36))),
              4},
             {"version 9 without its page stream", Document::ToFile(streams), 4},
             {"version 5 without its page stream", Document::ToFile(streams5), 7},
             {"version 5 with a damaged page stream", Document::ToFile(truncated5), 7},
             {"version 9 with a password", password9.File(), 4},
             {"version 5 with a password", password5.File(), 8}}) {
        Bytes out;
        EXPECT_EQ(ConvertBytes(dir, c.file, &out), c.expected) << c.what;
        if (c.expected == 8) {
            // A document refused for its password must not leave text behind in the target.
            EXPECT_TRUE(out.empty()) << c.what;
        }
    }
}

TEST(Convert, ATargetInAMissingFolderGivesFiveAndNoFile)
{
    TempDir dir;
    std::string src = dir / "doc.mlv";
    ASSERT_TRUE(WriteFile(src, OnePage(Paragraphs({u"A"})).File()));
    // Folders missing from the target path are not created; the conversion gives 5 instead.
    std::string dst = dir / "no/such/folder/out.txt";
    EXPECT_EQ(ConvertFile(src.c_str(), dst.c_str()), 5);
    EXPECT_FALSE(std::filesystem::exists(dst));
}

TEST(Convert, TheDocumentItselfIsNeverTheTarget)
{
    TempDir dir;
    Bytes doc = OnePage(Paragraphs({u"A"})).File();
    std::string src = dir / "doc.mlv";
    ASSERT_TRUE(WriteFile(src, doc));
    // The link has another path than the document but leads to the same file, so comparing the two
    // path strings would not be enough. Opening such a target for writing would destroy the
    // document, which the last check rules out.
    std::filesystem::create_symlink(src, dir / "link.txt");
    EXPECT_EQ(ConvertFile(src.c_str(), src.c_str()), 5);
    EXPECT_EQ(ConvertFile(src.c_str(), (dir / "link.txt").c_str()), 5);
    EXPECT_EQ(ReadFile(src), doc);
}

TEST(Convert, AVersion9FailureAfterSomeLinesLeavesTheOlderReadersEmptyOutput)
{
    // The first page converts, the second is missing: the text of the first page was written
    // and is then emptied by the second attempt, which refuses the signature.
    TempDir dir;
    Document d = TextDocument({{u"first page"}, {u"second page"}});
    auto streams = d.Streams();
    // Contents still counts two pages, so the failure comes after the text of the first has been
    // written.
    streams.erase("PAGE1");
    Bytes out;
    EXPECT_EQ(ConvertBytes(dir, Document::ToFile(streams), &out), 4);
    EXPECT_TRUE(out.empty());
}

TEST(Convert, AnExistingLongerTargetHoldsOnlyWhatTheConversionWrote)
{
    // The target is written over, not emptied first: what the old file held past the new text
    // must be gone, after a success and after a failure alike.
    auto twoPages = TextDocument({{u"first page"}, {u"second page"}}).Streams();
    // With the second page gone, the conversion writes a line before it fails, which is the
    // hardest case for leaving the target empty.
    twoPages.erase("PAGE1");
    struct Case {
        const char* what;
        Bytes document;
        int expected;
        Bytes text;
    };
    const Bytes ga = {0xFF, 0xFE, 0x00, 0xAC, 0x0D, 0x00, 0x0A, 0x00};
    // The block of 600 bytes is longer than a 512-byte header, so it is not refused for being too
    // short.
    for (const Case& c : std::initializer_list<Case>{
             {"a converted document", OnePage(Paragraphs({u"가", u""})).File(), 1, ga},
             {"no compound file", Bytes(600, 0x41), 4, {}},
             {"a version 9 failure after some lines", Document::ToFile(twoPages), 4, {}},
         }) {
        TempDir dir;
        // The old target is far longer than any expected text, the longest being 8 bytes. Bytes of
        // 0x5A left at the end would make the comparison fail.
        ASSERT_TRUE(WriteFile(dir / "out.txt", Bytes(100000, 0x5A)));
        Bytes out;
        EXPECT_EQ(ConvertBytes(dir, c.document, &out), c.expected) << c.what;
        EXPECT_EQ(out, c.text) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------
// What the text is made of

TEST(Convert, Version9TextDropsTabsAndKeepsFormFeedsAndCarriageReturns)
{
    TempDir dir;
    // The tab goes, while form feed and carriage return stay inside the line. Just the node with
    // code 10 ends it.
    std::vector<Node> nodes = TextNodes(u"a\tb\fc\rd");
    nodes.push_back({0, 0, 10});
    Bytes out;
    ASSERT_EQ(ConvertBytes(dir, OnePage(nodes).File(), &out), 1);
    EXPECT_EQ(out, Utf16Text({u"ab\fc\rd"}));
}

TEST(Convert, Version5TextKeepsTabsAndDropsCarriageReturns)
{
    TempDir dir;
    // The first line keeps its tab and writes the code 0xB0A1 as the two bytes B0 A1. In the
    // second, code 13 between x and y is dropped and form feed stays, which is the opposite of
    // version 9 for tabs and carriage returns.
    std::vector<Node> nodes = CodeNodes({9, 0x41, 0xB0A1, 10, 'x', 13, 'y', 12, 10});
    Bytes out;
    ASSERT_EQ(ConvertBytes(dir, OnePage(nodes, Version::k500).File(), &out), 1);
    EXPECT_EQ(out, Narrow({{0x09, 0x41, 0xB0, 0xA1}, {'x', 'y', 0x0C}}));
}

TEST(Convert, FieldTextIsKeptAndOtherNodesAreDropped)
{
    TempDir dir;
    // Nodes whose first number is 0 are plain text. Of those with 4, the ones with 0x04 and 0xC4
    // are kept and the one with 0x01 is dropped; bit 0x04 is set in both kept values. Nodes with
    // 1, 2, 3 or 8 give no text, so X, Y, Z, W and V must be missing.
    std::vector<Node> nodes = {{0, 0, 'a'},   {4, 0x01, 'X'}, {4, 0x04, 'b'}, {4, 0xC4, 'c'},
                               {1, 0x01, 'Y'}, {2, 0x01, 'Z'}, {3, 0, 'W'},   {8, 0, 'V'},
                               {0, 0, 10}};
    for (Version v : {Version::k901, Version::k500}) {
        Bytes out;
        ASSERT_EQ(ConvertBytes(dir, OnePage(nodes, v).File(), &out), 1);
        EXPECT_EQ(out, v == Version::k901 ? Utf16Text({u"abc"}) : Narrow({{'a', 'b', 'c'}}));
    }
}

TEST(Convert, AParagraphOverSeveralLayoutLinesIsOneLineAndEmptyParagraphsNone)
{
    TempDir dir;
    std::vector<Node> nodes = Paragraphs({u"", u"one paragraph spread over many layout lines", u"",
                                          u"", u"last"});
    Document d;
    Page page;
    // The nodes are spread over short layout lines. A break in the layout must not reach the
    // output, as a line ends at a node with code 10, and a paragraph with nothing but that node
    // writes no line.
    page.frameLists = {{TextFrame(nodes, Version::k901, 2, 5)}, {}};
    d.bodyPages.push_back(page);
    Bytes out;
    ASSERT_EQ(ConvertBytes(dir, d.File(), &out), 1);
    EXPECT_EQ(out, Utf16Text({u"one paragraph spread over many layout lines", u"last"}));
}

TEST(Convert, MasterPagesComeFirstThenBodyPagesThenAnchoredFramesAndNeverWebPages)
{
    TempDir dir;
    for (Version v : {Version::k901, Version::k500}) {
        Document d;
        d.version = v;
        // The number of frame lists on a page follows the version here too, 3 for version 5.00 and
        // 2 for 9.01.
        size_t lists = v == Version::k500 ? 3 : 2;
        auto page = [&](const std::u16string& text) {
            Page p;
            p.frameLists.assign(lists, {});
            p.frameLists[0] = {TextFrame(Paragraphs({text}), v)};
            return p;
        };
        d.bodyPages = {page(u"body 0"), page(u"body 1")};
        d.masterPages = {page(u"master 0")};
        d.webPages = 3;  // counted, never read (there are no streams for them)
        d.anchored = {TextFrame(Paragraphs({u"anchored"}), v, 3)};
        // Both versions get the same master anchored frame, but its text is expected in the
        // version 9 output alone.
        d.masterAnchored = {TextFrame(Paragraphs({u"master anchored"}), v, 3)};
        Bytes out;
        ASSERT_EQ(ConvertBytes(dir, d.File(), &out), 1);
        // The output order is not the order in which the parts are set above: master pages come
        // before body pages, and anchored frames follow after all pages.
        if (v == Version::k901) {
            EXPECT_EQ(out, Utf16Text({u"master 0", u"body 0", u"body 1", u"anchored",
                                      u"master anchored"}));
        } else {
            EXPECT_EQ(out, Narrow({{'m', 'a', 's', 't', 'e', 'r', ' ', '0'},
                                   {'b', 'o', 'd', 'y', ' ', '0'},
                                   {'b', 'o', 'd', 'y', ' ', '1'},
                                   {'a', 'n', 'c', 'h', 'o', 'r', 'e', 'd'}}));
        }
    }
}

TEST(Convert, Version900PagesTakeTheirFlagsAt432And901PagesAt648)
{
    TempDir dir;
    for (Version v : {Version::k900, Version::k901}) {
        Document d = OnePage(Paragraphs({u"text"}), v);
        // Values other than zero make the place they are read from matter.
        d.bodyPages[0].runAround = true;
        d.bodyPages[0].sounds = 2;
        Bytes out;
        EXPECT_EQ(ConvertBytes(dir, d.File(), &out), 1);
        EXPECT_EQ(out, Utf16Text({u"text"}));
    }
    // A 9.00 page whose flags are at 648 (as in 9.01) does not read.
    Document wrong = OnePage(Paragraphs({u"text"}), Version::k901);
    wrong.bodyPages[0].runAround = true;
    // The page is laid out as in 9.01 and then given a 9.00 header, so the reader looks for the
    // flags at 432. The failure ends as 4 after the older reader's attempt.
    wrong.header = Header("9.00");
    Bytes out;
    EXPECT_EQ(ConvertBytes(dir, wrong.File(), &out), 4);
}

TEST(Convert, FormsAttachmentsFramesAndPicturesAreWalkedOver)
{
    TempDir dir;
    for (Version v : {Version::k901, Version::k500}) {
        Document d;
        d.version = v;
        d.form = true;
        d.attachments = 2;
        size_t lists = v == Version::k500 ? 3 : 2;
        std::vector<Bytes> frames;
        // Every kind of content, with every optional record.
        Frame image;
        image.kind = 11;
        image.flags = 0x8000;
        image.animated = true;
        image.presentation = image.extra = true;
        frames.push_back(FrameRecord(image, v));
        for (uint8_t kind : {4, 5, 6, 7, 8, 9, 10, 21, 22, 14, 12, 13, 17, 23}) {
            Frame f;
            f.kind = kind;
            // The content has to fit the kind: 4 to 10 carry a drawing block, 21 and 22 a drawing
            // block with one more record appended below, 14 a record of its own, and 12, 13, 17
            // and 23 nothing.
            f.content = kind == 21   ? DrawingBlock()
                        : kind == 22 ? DrawingBlock()
                        : kind == 14 ? Record(0x11011400, 30)
                        : kind >= 4 && kind <= 10 ? DrawingBlock()
                                                  : Bytes{};
            if (kind == 21)
                Append(f.content, Record(0x11010a00, 8));
            if (kind == 22)
                Append(f.content, Record(0x11010c00, 8));
            frames.push_back(FrameRecord(f, v));
        }
        // The bounds are inclusive, so six outlines are made, and each gives one "shape" line in
        // the output.
        for (uint32_t outline = 0x11010b00; outline <= 0x11010b05; ++outline) {
            Frame f;
            f.kind = 3;
            f.outline = outline;
            f.content = WrappedLines(Paragraphs({u"shape"}), 40);
            frames.push_back(FrameRecord(f, v));
        }
        Frame group;
        group.kind = 1;
        // A group holds a frame list of its own, and the text inside it comes out at the group's
        // place among the other frames.
        group.content = FrameList({TextFrame(Paragraphs({u"in group"}), v, 3)});
        frames.push_back(FrameRecord(group, v));
        // Four more kinds hold text in the same way as a text frame, which gives the four "k"
        // lines.
        for (uint8_t kind : {16, 18, 19, 20})
            frames.push_back(TextFrame(Paragraphs({u"k"}), v, kind));
        Page p;
        p.frameLists.assign(lists, {});
        p.frameLists[0] = frames;
        p.runAround = true;
        p.sounds = 1;
        d.bodyPages = {p};
        Bytes out;
        ASSERT_EQ(ConvertBytes(dir, d.File(), &out), 1);
        if (v == Version::k901) {
            EXPECT_EQ(out, Utf16Text({u"shape", u"shape", u"shape", u"shape", u"shape", u"shape",
                                      u"in group", u"k", u"k", u"k", u"k"}));
        } else {
            Bytes shape = {'s', 'h', 'a', 'p', 'e'};
            EXPECT_EQ(out, Narrow({shape, shape, shape, shape, shape, shape,
                                   {'i', 'n', ' ', 'g', 'r', 'o', 'u', 'p'}, {'k'}, {'k'}, {'k'},
                                   {'k'}}));
        }
    }
}

TEST(Convert, TheOutlineFamilyOfTag0b04ReadsWithA0b02Record)
{
    TempDir dir;
    // Puts the frame's records together one by one, so that the tag of the family record can be
    // chosen apart from the outline. The frame f serves just to hold the content.
    auto shape = [](uint32_t outline, uint32_t familyTag) {
        Frame f;
        f.kind = 3;
        f.outline = outline;
        f.content = WrappedLines(Paragraphs({u"s"}), 40);
        Bytes body(128, 0);
        // The frame body has the kind at byte 12 and the outline at byte 116.
        body[12] = 3;
        PutU32(body, 116, outline);
        body[122] = 1;
        Bytes r = Record(tag::kFrame, body);
        Append(r, DrawingBlock());
        Append(r, Record(tag::kAutoShape, 24));
        Append(r, Record(familyTag, 12));
        Append(r, f.content);
        return r;
    };
    // The outline is 0x11010b04 both times. Its family record must carry the tag 0x11010b02; with
    // the outline's own tag the page does not read, and the result is 4.
    for (auto [familyTag, expected] : {std::pair<uint32_t, int>{0x11010b02, 1}, {0x11010b04, 4}}) {
        Document d;
        Page p;
        p.frameLists = {{shape(0x11010b04, familyTag)}, {}};
        d.bodyPages = {p};
        Bytes out;
        EXPECT_EQ(ConvertBytes(dir, d.File(), &out), expected) << std::hex << familyTag;
    }
}

TEST(Convert, TableTextComesRowByRowAndCellByCellInItsPlace)
{
    TempDir dir;
    for (Version v : {Version::k901, Version::k500}) {
        // Cells are frames of kind 16, and the table that holds them is a frame of kind 15.
        auto cell = [&](const std::u16string& t) { return TextFrame(Paragraphs({t}), v, 16); };
        // The two versions store a table differently, so each has its own builder, but the rows
        // and cells are the same.
        Bytes table = v == Version::k901
                          ? Table9({{cell(u"r1c1"), cell(u"r1c2")}, {cell(u"r2c1"), cell(u"r2c2")}})
                          : Table5({{cell(u"r1c1"), cell(u"r1c2")}, {cell(u"r2c1"), cell(u"r2c2")}});
        Frame t;
        t.kind = 15;
        t.content = table;
        Document d;
        d.version = v;
        Page p;
        p.frameLists.assign(v == Version::k500 ? 3 : 2, {});
        // The text frames on both sides show that the table's text comes out where the table
        // stands, and that the reader goes on at the right place after it.
        p.frameLists[0] = {TextFrame(Paragraphs({u"before"}), v), FrameRecord(t, v),
                           TextFrame(Paragraphs({u"after"}), v)};
        d.bodyPages = {p};
        Bytes out;
        ASSERT_EQ(ConvertBytes(dir, d.File(), &out), 1);
        if (v == Version::k901) {
            EXPECT_EQ(out, Utf16Text({u"before", u"r1c1", u"r1c2", u"r2c1", u"r2c2", u"after"}));
        } else {
            EXPECT_EQ(out, Narrow({{'b', 'e', 'f', 'o', 'r', 'e'}, {'r', '1', 'c', '1'},
                                   {'r', '1', 'c', '2'}, {'r', '2', 'c', '1'}, {'r', '2', 'c', '2'},
                                   {'a', 'f', 't', 'e', 'r'}}));
        }
    }
}

TEST(Convert, AVersion9CellWhoseFrameRecordDoesNotReadIsPassedOver)
{
    TempDir dir;
    Frame broken;
    broken.kind = 16;
    // A wrong checksum makes the first cell's frame record unreadable.
    broken.badChecksum = true;
    Frame t;
    t.kind = 15;
    t.content = Table9({{FrameRecord(broken, Version::k901),
                         TextFrame(Paragraphs({u"second cell"}), Version::k901, 16)}},
                       false);
    Document d;
    Page p;
    p.frameLists = {{FrameRecord(t, Version::k901)}, {}};
    d.bodyPages = {p};
    Bytes out;
    // One bad cell does not fail the document: the table goes on with the next cell and the result
    // is still 1.
    ASSERT_EQ(ConvertBytes(dir, d.File(), &out), 1);
    EXPECT_EQ(out, Utf16Text({u"second cell"}));
}

TEST(Convert, Version5FindsTextInAllThreeFrameListsOfAPage)
{
    TempDir dir;
    Document d;
    d.version = Version::k500;
    Page p;
    // Each list has a text of one digit, so a list left out or read out of order shows at once.
    p.frameLists = {{TextFrame(CodeNodes({'1', 10}), Version::k500)},
                    {TextFrame(CodeNodes({'2', 10}), Version::k500)},
                    {TextFrame(CodeNodes({'3', 10}), Version::k500)}};
    d.bodyPages = {p};
    Bytes out;
    ASSERT_EQ(ConvertBytes(dir, d.File(), &out), 1);
    EXPECT_EQ(out, Narrow({{'1'}, {'2'}, {'3'}}));
}

TEST(Convert, KoreanTextOverSeveralPagesConvertsToExactlyItsText)
{
    TempDir dir;
    std::vector<std::vector<std::u16string>> pages;
    // The expected text grows along with the pages, 12 pages of 9 paragraphs, so it holds 108
    // lines in reading order.
    std::u16string all;
    for (int p = 0; p < 12; ++p) {
        std::vector<std::u16string> paragraphs;
        for (int i = 0; i < 9; ++i) {
            std::u16string s = u"제" + CString::FromUtf8(std::to_string(p)).Str() +
                               u"쪽 도래채별 가나다라마바사 " +
                               CString::FromUtf8(std::to_string(i)).Str();
            paragraphs.push_back(s);
            all += s + u"\r\n";
        }
        pages.push_back(paragraphs);
    }
    Bytes out;
    ASSERT_EQ(ConvertBytes(dir, TextDocument(pages).File(), &out), 1);
    Bytes expected = {0xFF, 0xFE};
    // Each unit is written with its low byte first, so U+AC00 becomes 00 AC.
    for (char16_t c : all) {
        expected.push_back(static_cast<uint8_t>(c));
        expected.push_back(static_cast<uint8_t>(c >> 8));
    }
    EXPECT_EQ(out, expected);
    // The same text in a version 5.00 document, in the Korean code page.
    Document d5;
    d5.version = Version::k500;
    std::string cp949;
    for (const auto& paragraphs : pages) {
        std::vector<Node> nodes;
        for (const auto& s : paragraphs) {
            std::string bytes = Utf16ToCp949(s);
            for (size_t i = 0; i < bytes.size(); ++i) {
                uint8_t b = static_cast<uint8_t>(bytes[i]);
                // A byte from 0x81 up begins a double-byte character, and the two bytes make one
                // node: B0 A1 becomes 0xB0A1. The extra step of i skips the second byte, which
                // would otherwise be taken as a character by itself. The length check keeps the
                // read inside the string.
                if (b >= 0x81 && i + 1 < bytes.size()) {
                    nodes.push_back({0, 0, static_cast<uint16_t>((b << 8) | static_cast<uint8_t>(bytes[i + 1]))});
                    ++i;
                } else {
                    nodes.push_back({0, 0, b});
                }
            }
            // Each paragraph needs its end node here, as the nodes are made by hand and not by
            // Paragraphs.
            nodes.push_back({0, 0, 10});
            cp949 += bytes + "\r\n";
        }
        Page p;
        p.frameLists = {{TextFrame(nodes, Version::k500)}, {}, {}};
        d5.bodyPages.push_back(p);
    }
    ASSERT_EQ(ConvertBytes(dir, d5.File(), &out), 1);
    // The comparison covers the whole file, so it also shows that no byte order mark was written.
    EXPECT_EQ(std::string(out.begin(), out.end()), cp949);
}

TEST(Convert, AParagraphLongerThanTheLineBufferIsWrittenWhole)
{
    TempDir dir;
    // The paragraph has 40000 units. The short one after it shows that the next line starts clean
    // and carries nothing over from the long one.
    std::u16string longText(40000, u'가');
    Bytes out;
    ASSERT_EQ(ConvertBytes(dir, OnePage(Paragraphs({longText, u"next"})).File(), &out), 1);
    EXPECT_EQ(out, Utf16Text({longText, u"next"}));
}

TEST(Convert, TheSignaturesOfOlderVersionsAreToldApart)
{
    struct Case {
        Bytes header;
        int expected;
    };
    // The classifier tells more versions apart than a conversion reports: 6.00, 7.00 and 8.00 give
    // 18, 19 and 20 here, but converting such documents gives 4. Codes 12 to 16 come through
    // unchanged. The text must match in full, so "QZ" and "QZQQ" are as unknown as an empty one.
    // Signatures of version 9 give 4 as well, which is the code a failed version 9 document ends
    // with.
    for (const Case& c : std::initializer_list<Case>{{Header("8.00"), 20},
                                                     {Header("7.00"), 19},
                                                     {Header("6.00"), 18},
                                                     {Header("5.00"), 17},
                                                     {Header("4.50"), 16},
                                                     {Header("4.00"), 15},
                                                     {Header("3.00"), 14},
                                                     {Header("2.00"), 13},
                                                     {Header("9.01"), 4},
                                                     {Header("9.00"), 4},
                                                     {RawHeader("QZQ"), 12},
                                                     {RawHeader("QZ"), 4},
                                                     {RawHeader("QZQQ"), 4},
                                                     {RawHeader(""), 4}})
        EXPECT_EQ(KVText5Reader::ClassifySignature(c.header.data()), c.expected)
            << std::string(c.header.begin(), c.header.begin() + 37);
    // A null signature is treated as an unknown one and not read.
    EXPECT_EQ(KVText5Reader::ClassifySignature(nullptr), 4);
}

TEST(Convert, TheStoredSignatureIsTheCodePageFormOfItsText)
{
    // One byte more than the signature's length leaves room for the closing zero, which the string
    // built from sig below depends on.
    char sig[KVSignature::kLength + 1];
    KVSignature::Make("9.01", sig);
    std::string expected = Utf16ToCp949(u"TALVERN 도래채별 9.01 Document File") + "\x07\x1A";
    EXPECT_EQ(std::string(sig), expected);
    // The length counts code page bytes, not characters: the four Korean characters take 8, the
    // rest of the text 27, and the two closing control bytes make 37.
    EXPECT_EQ(expected.size(), 37u);
}

// ---------------------------------------------------------------------------------------------
// The export

TEST(Convert, TheExportTakesUtf16PathsAndGivesTheSameResults)
{
    TempDir dir;
    // Names outside ASCII show that the UTF-16 paths are turned into the names the host's files
    // really have.
    std::string src = dir / "문서.mlv";
    ASSERT_TRUE(WriteFile(src, OnePage(Paragraphs({u"가"})).File()));
    std::u16string wideSrc = CString::FromUtf8(src).Str();
    std::u16string wideDst = CString::FromUtf8(dir / "결과.txt").Str();
    EXPECT_EQ(mxConvertText(u"id", u"-a", wideSrc.c_str(), wideDst.c_str()), 1);
    EXPECT_EQ(ReadFile(dir / "결과.txt"), Utf16Text({u"가"}));
    // Twice in a row: each file has its mark.
    EXPECT_EQ(mxConvertText(u"id", u"-a", wideSrc.c_str(), wideDst.c_str()), 1);
    EXPECT_EQ(ReadFile(dir / "결과.txt"), Utf16Text({u"가"}));
    std::u16string noDot = CString::FromUtf8(dir / "nodot").Str();
    // The first two arguments may be null or empty here. The source path decides the result, and a
    // null path counts as one without the extension, giving 3.
    EXPECT_EQ(mxConvertText(nullptr, nullptr, noDot.c_str(), wideDst.c_str()), 3);
    EXPECT_EQ(mxConvertText(u"", u"", nullptr, wideDst.c_str()), 3);
}

TEST(Convert, TheByteOrderMarkIsWrittenOnlyAtTheStartOfAFile)
{
    TempDir dir;
    // The remembered state is shared with other conversions in the same process, so it is cleared
    // before the test counts on it and again at the end.
    ClearMark();
    FILE* f = std::fopen((dir / "m.txt").c_str(), "wb");
    // One byte is already in the file, so the position is no longer 0, and the call must neither
    // write the mark nor record it as written.
    std::fputs("x", f);
    WriteByteOrderMark(f);
    EXPECT_EQ(MarkWritten(), 0);
    std::fclose(f);
    // Opening with "wb" again empties the file, so the mark lands at position 0 and is all the
    // file holds.
    f = std::fopen((dir / "m.txt").c_str(), "wb");
    WriteByteOrderMark(f);
    EXPECT_EQ(MarkWritten(), 1);
    std::fclose(f);
    EXPECT_EQ(ReadFile(dir / "m.txt"), (Bytes{0xFF, 0xFE}));
    ClearMark();
}

TEST(Convert, TheProgramsBackslashPathsNameHostFiles)
{
    TempDir dir;
    WriteFile(dir / "doc.mlv", OnePage(Paragraphs({u"가", u""})).File());
    // The program's form of the same paths: backslashes for slashes.
    auto programPath = [](std::string host) {
        // The path is passed by value, so the slashes are changed in a copy. The file itself was
        // written under its host path, and the export has to find it again from the backslash
        // form.
        for (char& c : host)
            if (c == '/')
                c = '\\';
        return CString::FromUtf8(host);
    };
    CString source = programPath(dir / "doc.mlv"), target = programPath(dir / "out.txt");
    EXPECT_EQ(mxConvertText(u"id", u"-a", source, target), 1);
    // The result is read back under its host path, which shows that the target's backslashes were
    // understood as folders too and did not become part of a file name.
    EXPECT_EQ(ReadFile(dir / "out.txt"), (Bytes{0xFF, 0xFE, 0x00, 0xAC, 0x0D, 0x00, 0x0A, 0x00}));
}
