// The Word 97 reader on files built here: what it keeps of each table, which stream it takes
// for the tables, and the clean refusal of damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "WordFileBuilder.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordReader.h"
#include "filters/word/KVWordSep.h"
#include "filters/word/KVWordStshi.h"

using namespace wordfile;

namespace {

// The reader fills global property sets such as g_pWordSep and g_pWordStshi, which must exist
// before a file is opened. Creating them anew for each test keeps one document's values out of the
// next.
class WordReader : public ::testing::Test {
protected:
    void SetUp() override { CreateWordPropertySets(); }
    void TearDown() override { DeleteWordPropertySets(); }
};

// Most tables in these files are runs of 32-bit values, so a table can be written as the numbers
// the reader should find.
Bytes U32s(std::initializer_list<DWORD> values)
{
    Bytes b;
    for (DWORD v : values)
        AppendU32(b, v);
    return b;
}

// A list level: the 28-byte LVLF with the property-list sizes, the lists, then the number text.
Bytes Level(const Bytes& papx, const Bytes& chpx, const std::u16string& number)
{
    Bytes b(28, 0);
    // The two sizes stand in the opposite order to the lists: the character list's size comes
    // first, but the paragraph list itself is written first. Each size is a single byte, so a list
    // may have at most 255 bytes.
    b[24] = static_cast<BYTE>(chpx.size());
    b[25] = static_cast<BYTE>(papx.size());
    Append(b, papx);
    Append(b, chpx);
    Append(b, CountedString(number));
    return b;
}

// The main drawing (a patriarch with one shape carrying properties) and the header drawing
// (a patriarch holding a group with two members, one of them a nested group, and a shape).
Bytes DrawingGroup()
{
    Bytes fbse(36, 0);
    fbse[0] = 5;            // a JPEG picture
    PutU32(fbse, 20, 1234); // its size
    // The second argument of ArtRecord is the instance number. Its meaning depends on the record
    // type: here it repeats the picture type, while for the 0xF00B record below it is the number
    // of properties.
    const Bytes store = Container(0xF000, {Container(0xF001, {ArtRecord(2, 5, 0xF007, fbse)})});

    Bytes opt;
    // The two top bits of each id are flags and the rest is the property number: 0x4105 reads back
    // as 0x105 with fBid set, and 0x8106 has fComplex set.
    for (WORD pid : {0x0104, 0x4105, 0x8106}) { // the last one complex
        AppendU16(opt, pid);
        AppendU32(opt, 7);
    }
    // The bytes behind the three six-byte entries are the complex data. The shape test expects all
    // 12 of them back, although the complex property's own value is 7.
    opt.resize(opt.size() + 12, 0xAB);
    // Shape 1025 carries the flags 0x0A00, which are 0x0200 for having an anchor and 0x0800 for
    // having a shape type. The shape test checks both bits.
    const Bytes mainDrawing = Container(
        0xF002, {ArtRecord(0, 1, 0xF008, U32s({2, 1025})),
                 Container(0xF003, {Container(0xF004, {Fsp(0, 1024, kGroup | kPatriarch)}),
                                    Container(0xF004, {Fsp(75, 1025, 0x0A00),
                                                       ArtRecord(3, 3, 0xF00B, opt)})})});
    // The four values are left, top, right and bottom, so the member should come back with left 10
    // and bottom 40.
    const Bytes anchor = ArtRecord(0, 0, 0xF00F, U32s({10, 20, 30, 40}));
    // The first shape container inside a group container describes the group itself, and the ones
    // after it are its members. Here 2050 is the group and 2051 its only member.
    const Bytes nested = Container(
        0xF003, {Container(0xF004, {Fsp(0, 2050, kGroup | kChild)}),
                 Container(0xF004, {Fsp(1, 2051, kChild), anchor})});
    // The patriarch 2048 is no parent in the result: 2048, 2049 and 2053 all become top-level
    // shapes. Only 2049 gets a member list, holding 2050 and 2052.
    const Bytes headerDrawing = Container(
        0xF002,
        {Container(0xF003,
                   {Container(0xF004, {Fsp(0, 2048, kGroup | kPatriarch)}),
                    Container(0xF003, {Container(0xF004, {Fsp(0, 2049, kGroup)}), nested,
                                       Container(0xF004, {Fsp(202, 2052, kChild)})}),
                    Container(0xF004, {Fsp(1, 2053, 0)})})});
    Bytes all = store;
    // A one-byte label stands before each drawing, outside its records, so the drawings cannot be
    // walked as one unbroken sequence of records.
    all.push_back(0); // the label of the main drawing
    Append(all, mainDrawing);
    all.push_back(1); // of the header drawing
    Append(all, headerDrawing);
    return all;
}

// A document with every optional table: notes, text boxes, bookmarks, lists and drawings.
Builder RichDocument()
{
    Document doc;
    Builder& b = doc.Build();
    // The note tables are kept as plain 32-bit values, so the words after the positions come back
    // too: this one reads as 3, 12, 1.
    b.Place(kPlcffndRef, U32s({3, 12, 1}));
    b.Place(kPlcffndTxt, U32s({0, 4, 5}));
    b.Place(kPlcfendRef, U32s({6, 12, 1}));
    b.Place(kPlcfendTxt, U32s({0, 3, 4}));
    // Two boxes need three positions, 0, 5 and 9, followed by two 22-byte records. A box thus adds
    // 26 bytes to the 4 of the closing position, and the 56 bytes here give (56 - 4) / 26 = 2
    // boxes.
    Bytes textBoxes = U32s({0, 5, 9});
    for (LONG c : {5, 4}) {
        Bytes ftxbxs(22, 0);
        // The counts 5 and 4 match the distances between the positions. The second one is read
        // back as cTxbx.
        PutU32(ftxbxs, 0, static_cast<DWORD>(c));
        Append(textBoxes, ftxbxs);
    }
    b.Place(kPlcftxbxTxt, textBoxes);

    Bytes names;
    // 0xFFFF announces names in 16-bit characters. The number of names and the size of the extra
    // data per name follow, here 2 and 0.
    AppendU16(names, 0xFFFF);
    AppendU16(names, 2);
    AppendU16(names, 0);
    Append(names, CountedString(u"_Toc1"));
    Append(names, CountedString(u"책갈피"));
    b.Place(kSttbfBkmk, names);
    // Two starts, the closing position 12, then one 32-bit record for each bookmark. The ends
    // below have no records, only the closing position. The reader drops that position from both
    // lists.
    b.Place(kPlcfBkf, U32s({1, 4, 12, 0, 0}));
    b.Place(kPlcfBkl, U32s({3, 9, 12}));

    Bytes lists;
    AppendU16(lists, 1);
    Bytes lstf(28, 0);
    PutU32(lstf, 0, 77); // lsid
    Append(lists, lstf);
    b.Place(kPlfLst, lists);
    // The levels lie directly behind the list table and are not part of its placed length, so they
    // must be appended before anything else is placed. The overrides that follow mark where they
    // end.
    Append(b.Table(), Level({0x0A, 0x26, 0x00}, {}, u"\x00."));
    Append(b.Table(), Level({}, {0x35, 0x08, 0x01}, u"\x01)"));
    Bytes lfos = U32s({1});
    Bytes lfo(16, 0);
    // The same number 77 as in the list ties this override to it.
    PutU32(lfo, 0, 77);
    Append(lfos, lfo);
    b.Place(kPlfLfo, lfos);

    b.Place(kDggInfo, DrawingGroup());
    // The builder belongs to the local document, so returning by value copies it out before the
    // document is destroyed.
    return b;
}

// gtest's comparison cannot deduce a type from a braced list, so the expected values need a real
// vector.
std::vector<LONG> Longs(std::initializer_list<LONG> values) { return values; }

} // namespace

TEST_F(WordReader, ReadsTheTablesOfADocument)
{
    Document doc;
    Opened file(doc.Build());
    // A failed read ends the test here, because the lines below index into the tables and would
    // run past empty ones.
    ASSERT_EQ(file.result, 1);
    const KVWordReader& r = *file.reader;
    EXPECT_EQ(r.ccpText, 12);
    EXPECT_EQ(r.fib.size(), KVWordReader::kFibSize);
    ASSERT_EQ(r.sections.size(), 1u);
    // Position tables have one entry more than they have items, the last being the end of the
    // text: one section, two positions.
    EXPECT_EQ(r.sectionCps, Longs({0, 12}));
    EXPECT_EQ(r.sectionStartValues, Longs({0, 0}));
    EXPECT_EQ(r.sections[0]->xaPage, 11906);
    // The first section is the one in force after reading.
    EXPECT_EQ(g_pWordSep->yaPage, 16838);
    EXPECT_EQ(r.chpxFcCount, 2);
    // Two file positions, then the page number of the interval between them. The 12 one-byte
    // characters run from 0x400 to 0x40C, and their formatting is in the 512-byte page 3 of the
    // main stream.
    EXPECT_EQ(r.chpxBinTable, Longs({0x400, 0x40C, 3}));
    EXPECT_EQ(r.papxBinTable, Longs({0x400, 0x40C, 4}));
    ASSERT_EQ(r.fonts.size(), 2u);
    EXPECT_EQ(r.fonts[0]->bytes, FontRecord(u"Times New Roman"));
    EXPECT_EQ(r.fonts[1]->bytes, FontRecord(u"Symbol"));
    ASSERT_EQ(r.styles.size(), 2u);
    EXPECT_EQ(r.styles[0]->name, CString(u"Normal"));
    EXPECT_EQ(r.styles[1]->name, CString(u"Default Paragraph Font"));
    EXPECT_EQ(g_pWordStshi->stiMaxWhenSaved, 91);
    // -1 stands for no such style, since 0 is a usable style index.
    EXPECT_EQ(r.footnoteRefStyle, -1);
    EXPECT_EQ(r.pieceCps, Longs({0, 12}));
    ASSERT_EQ(r.pieces.size(), 1u);
    EXPECT_TRUE(r.pieces[0].IsCompressed());
    EXPECT_EQ(r.pieces[0].TextPosition(), 0x400u);
    EXPECT_TRUE(r.prcs.empty());
    EXPECT_EQ(r.dop.size(), 500u);
    EXPECT_TRUE(r.bookmarkNames.empty());
    EXPECT_TRUE(r.shapes.empty());
    EXPECT_TRUE(r.footnoteRefs.empty());
    EXPECT_NE(g_pWordDocumentStream, nullptr);
    EXPECT_NE(g_pWordTableStream, nullptr);
    EXPECT_EQ(g_pWordDataStream, nullptr); // a file without "Data" still reads
}

// The builder's file is a Word file to an independent reader too, so the layouts above are the
// format's.
TEST_F(WordReader, BuiltFileIsReadByAnIndependentReader)
{
    if (!std::filesystem::exists("/usr/bin/antiword"))
        GTEST_SKIP() << "antiword is not installed";
    Document doc;
    const std::string path = std::filesystem::temp_directory_path() / "melvar-wordreader.doc";
    ASSERT_TRUE(doc.Build().Save(path));
    // The error output is joined to the pipe, so a complaint from the program appears in the
    // failure message at the end.
    FILE* pipe = popen(("/usr/bin/antiword '" + path + "' 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char chunk[256];
    while (size_t n = fread(chunk, 1, sizeof chunk, pipe))
        out.append(chunk, n);
    // Closing the pipe waits for the program to end, so the file is no longer being read when it
    // is removed.
    pclose(pipe);
    std::filesystem::remove(path);
    EXPECT_NE(out.find("Hello world"), std::string::npos) << out;
}

TEST_F(WordReader, TakesTheTableStreamTheFlagNames)
{
    struct Case {
        WORD flags;
        const char16_t* stream;
        int expected;
    };
    // Bit 0x0200 of the flags selects "1Table", and a clear bit selects "0Table". The file is
    // refused when the selected stream is absent, even though the other one is there: the reader
    // does not fall back to it.
    for (auto [flags, stream, expected] : std::initializer_list<Case>{
             {0x0200, u"1Table", 1}, {0x0000, u"1Table", 0}, {0x0000, u"0Table", 1},
             {0x0200, u"0Table", 0}}) {
        Document doc;
        Builder& b = doc.Build();
        b.SetFib16(10, flags);
        b.SetTableName(stream);
        Opened file(b);
        EXPECT_EQ(file.result, expected) << flags << " " << CString(stream).ToUtf8();
    }
}

TEST_F(WordReader, KeepsTheDataStream)
{
    Document doc;
    Builder& b = doc.Build();
    // The stream's presence is all that matters here; its zero bytes are not examined.
    b.SetData(Bytes(16, 0));
    Opened file(b);
    ASSERT_EQ(file.result, 1);
    EXPECT_NE(g_pWordDataStream, nullptr);
}

TEST_F(WordReader, LayoutFlagsComeFromTheLaterPartOfTheDop)
{
    struct Case {
        DWORD size;
        BYTE flags; // the byte at 512
        BYTE dontAdjust, dontUseHtml;
    };
    // Both answers are 1 when the block does not reach byte 512, as with 510 bytes. With 544
    // bytes, bit 0x08 gives dontAdjust and bit 0x04 gives dontUseHtml. 0xF3 sets every bit except
    // those two, so both answers must be 0.
    for (auto [size, flags, dontAdjust, dontUseHtml] : std::initializer_list<Case>{
             {500, 0, 1, 1}, {84, 0, 1, 1}, {510, 0, 1, 1}, {544, 0x08, 1, 0}, {544, 0x04, 0, 1},
             {544, 0x00, 0, 0}, {544, 0xF3, 0, 0}}) {
        Document doc;
        doc.dopSize = size;
        Builder& b = doc.Build();
        // In a shorter block this position lies past the document properties, and writing there
        // could change another table or miss the stream altogether.
        if (size > 512)
            b.Table()[b.Fib32(kDop) + 512] = flags;
        Opened file(b);
        ASSERT_EQ(file.result, 1) << size;
        EXPECT_EQ(file.reader->dontAdjustLineHeightInTable, dontAdjust) << size << " " << int(flags);
        EXPECT_EQ(file.reader->dontUseHtmlAutoSpacing, dontUseHtml) << size << " " << int(flags);
    }
}

TEST_F(WordReader, KeepsThePieceModifierListsInOrder)
{
    Document doc;
    // Each list is a 1, a 16-bit length and that many bytes, so the first has 3 bytes and the
    // second 2. The reader keeps only the bytes, without this header.
    doc.prcs = {1, 3, 0, 0x03, 0x24, 0x01, 1, 2, 0, 0x35, 0x08};
    // The lowest bit marks the modifier as complex and the bits above it hold the list index:
    // 0x0003 is 1 << 1 | 1.
    doc.pieceModifier = 0x0003; // a complex modifier naming list 1
    Opened file(doc.Build());
    ASSERT_EQ(file.result, 1);
    const KVWordReader& r = *file.reader;
    ASSERT_EQ(r.prcs.size(), 2u);
    EXPECT_EQ(r.prcs[0]->bytes, Bytes({0x03, 0x24, 0x01}));
    EXPECT_EQ(r.prcs[1]->bytes, Bytes({0x35, 0x08}));
    ASSERT_EQ(r.pieces.size(), 1u);
    EXPECT_EQ(r.pieces[0].fComplex, 1);
    EXPECT_EQ(r.pieces[0].isprm, 1);
    EXPECT_EQ(r.pieceCps, Longs({0, 12}));
}

TEST_F(WordReader, FootnoteReferenceStyleIsTheFirstThatNamesIt)
{
    Document doc;
    // A length of zero makes a slot without a style. It must keep its place as a null entry,
    // because styles are referred to by slot number. After the builder's two styles it becomes
    // slot 2, and the named ones become 3 and 4.
    AppendU16(doc.extraStyles, 0); // an empty slot
    Append(doc.extraStyles, Style(38, 0, u"각주 참조 문자", 3));
    Append(doc.extraStyles, Style(38, 0, u"각주 참조", 4));
    Opened file(doc.Build());
    ASSERT_EQ(file.result, 1);
    const KVWordReader& r = *file.reader;
    ASSERT_EQ(r.styles.size(), 5u);
    EXPECT_EQ(r.styles[2], nullptr);
    EXPECT_EQ(r.styles[4]->name, CString(u"각주 참조"));
    // Both names begin with the same words, and the lower slot wins although slot 4 has the
    // shorter name.
    EXPECT_EQ(r.footnoteRefStyle, 3);
}

TEST_F(WordReader, ReadsNotesTextBoxesBookmarksAndLists)
{
    Opened file(RichDocument());
    ASSERT_EQ(file.result, 1);
    const KVWordReader& r = *file.reader;
    EXPECT_EQ(r.footnoteRefs, Longs({3, 12, 1}));
    EXPECT_EQ(r.endnoteTexts, Longs({0, 3, 4}));
    ASSERT_EQ(r.mainTextBoxes.size(), 2u);
    EXPECT_EQ(r.mainTextBoxes[1].cTxbx, 4);
    EXPECT_TRUE(r.headerTextBoxes.empty());
    // Hangul names come back whole through the code page, not as their low bytes.
    ASSERT_EQ(r.bookmarkNames.size(), 2u);
    EXPECT_EQ(r.bookmarkNames[0], CString(u"_Toc1"));
    EXPECT_EQ(r.bookmarkNames[1], CString(u"책갈피"));
    EXPECT_EQ(r.bookmarkStarts, Longs({1, 4}));
    EXPECT_EQ(r.bookmarkEnds, Longs({3, 9}));
    EXPECT_EQ(r.lstfCount, 1);
    ASSERT_EQ(r.lstfs.size(), 1u);
    EXPECT_EQ(r.lstfs[0]->lsid, 77);
    // One list but two levels: the number of levels is not taken from the number of lists.
    ASSERT_EQ(r.levels.size(), 2u);
    EXPECT_EQ(r.levels[0]->grpprlPapx, Bytes({0x0A, 0x26, 0x00}));
    EXPECT_EQ(r.levels[1]->grpprlChpx, Bytes({0x35, 0x08, 0x01}));
    EXPECT_EQ(r.lfoCount, 1);
    EXPECT_EQ(r.lfos[0]->lsid, 77);
}

TEST_F(WordReader, ReadsTheShapeTreesOfEveryDrawing)
{
    Opened file(RichDocument());
    ASSERT_EQ(file.result, 1);
    const KVWordReader& r = *file.reader;
    ASSERT_EQ(r.blips.size(), 1u);
    EXPECT_EQ(r.blips[0]->btWin32, 5);
    EXPECT_EQ(r.blips[0]->size, 1234u);

    // Both drawings put their top-level shapes into the one list.
    ASSERT_EQ(r.shapes.size(), 5u);
    // The ids show the order: first the main drawing's shapes, then the header drawing's. 2050,
    // 2051 and 2052 are absent because they belong to groups.
    const std::vector<DWORD> spids = {r.shapes[0]->spid, r.shapes[1]->spid, r.shapes[2]->spid,
                                      r.shapes[3]->spid, r.shapes[4]->spid};
    EXPECT_EQ(spids, std::vector<DWORD>({1024, 1025, 2048, 2049, 2053}));
    EXPECT_EQ(r.shapes[0]->children, nullptr); // the patriarch has no member list

    const KVWordShape& shape = *r.shapes[1];
    EXPECT_EQ(shape.shapeType, 75);
    EXPECT_EQ(shape.fHaveAnchor, 1u);
    EXPECT_EQ(shape.fHaveSpt, 1u);
    ASSERT_NE(shape.properties, nullptr);
    ASSERT_EQ(shape.properties->size(), 3u);
    EXPECT_EQ((*shape.properties)[1].pid, 0x105);
    EXPECT_EQ((*shape.properties)[1].fBid, 1);
    EXPECT_EQ((*shape.properties)[2].fComplex, 1);
    ASSERT_NE(shape.complexData, nullptr);
    EXPECT_EQ(shape.complexData->bytes, Bytes(12, 0xAB));

    // The group's own shape record became this entry, so its id is not repeated among the
    // children.
    const KVWordShape& group = *r.shapes[3];
    ASSERT_NE(group.children, nullptr);
    ASSERT_EQ(group.children->size(), 2u);
    const KVWordShape& nested = *(*group.children)[0];
    EXPECT_EQ(nested.spid, 2050u);
    EXPECT_EQ((*group.children)[1]->spid, 2052u);
    ASSERT_NE(nested.children, nullptr);
    ASSERT_EQ(nested.children->size(), 1u);
    const KVWordShape& member = *(*nested.children)[0];
    EXPECT_EQ(member.spid, 2051u);
    EXPECT_EQ(member.left, 10);
    EXPECT_EQ(member.bottom, 40);
    EXPECT_EQ(r.shapes[4]->shapeType, 1);
}

TEST_F(WordReader, RefusesDamagedFiles)
{
    struct Case {
        const char* what;
        // Damage to the document's inputs has to come before Build, which lays them out; damage to
        // finished tables and header fields has to come after it. Plain function pointers suffice
        // because none of the lambdas captures anything.
        void (*damage)(Document&);
        void (*damageBuilt)(Builder&);
    };
    const auto none = [](Document&) {};
    const auto built = [](Builder&) {};
    // A table's header entry is an offset, and its length follows 4 bytes on, so "+ 4" changes the
    // length alone. A section table of 4 bytes has room for one position and therefore no section.
    const Case cases[] = {
        {"no section table", none, [](Builder& b) { b.SetFib32(kPlcfSed + 4, 0); }},
        {"a section table without sections", none, [](Builder& b) { b.SetFib32(kPlcfSed + 4, 4); }},
        {"no character bin table", none, [](Builder& b) { b.SetFib32(kPlcfBteChpx + 4, 0); }},
        {"no paragraph bin table", none, [](Builder& b) { b.SetFib32(kPlcfBtePapx + 4, 0); }},
        {"no document properties", none, [](Builder& b) { b.SetFib32(kDop + 4, 0); }},
        {"document properties past the end", none, [](Builder& b) { b.SetFib32(kDop + 4, 100000); }},
        {"no fonts", none, [](Builder& b) { PutU32(b.Table(), b.Fib32(kSttbfFfn), 0); }},
        {"more fonts than bytes", none, [](Builder& b) { PutU32(b.Table(), b.Fib32(kSttbfFfn), 1000); }},
        {"stylesheet past the end", none, [](Builder& b) { b.SetFib32(kStshf, 0x100000); }},
        {"a style past the stylesheet", none,
         [](Builder& b) { PutU16(b.Table(), b.Fib32(kStshf) + 20, 0x7FFF); }},
        {"section table past the end", none, [](Builder& b) { b.SetFib32(kPlcfSed, 0xFFFFFFF0); }},
        {"piece table past the end", none, [](Builder& b) { b.SetFib32(kClx, 0x7FFFFFFF); }},
        {"pieces that begin a billion characters on", none,
         [](Builder& b) {
             // The 16 bytes are two positions and one 8-byte descriptor. The positions are 12
             // apart and the descriptor points at the real text, so only the huge first position
             // can cause the refusal.
             Bytes clx{2};
             AppendU32(clx, 16);
             AppendU32(clx, 1140850688);
             AppendU32(clx, 1140850700);
             AppendU16(clx, 0);
             AppendU32(clx, 0x40000000 | (Builder::kTextStart * 2));
             AppendU16(clx, 0);
             b.Place(kClx, clx);
         }},
        {"pieces past the piece table", none,
         [](Builder& b) { PutU32(b.Table(), b.Fib32(kClx) + 1, 0x10000); }},
        {"a modifier list followed by neither list nor pieces",
         [](Document& d) { d.prcs = {1, 1, 0, 0x00, 7}; }, built},
        {"a modifier list past the piece table", [](Document& d) { d.prcs = {1, 0xFF, 0}; }, built},
        {"a paragraph sprm in the section properties",
         [](Document& d) { d.sepx = {0x03, 0x24, 0x01}; }, built},
        {"footnote references past the end", none,
         [](Builder& b) { b.SetFib32(kPlcffndRef, 0x80000000); b.SetFib32(kPlcffndRef + 4, 8); }},
        {"text boxes past the end", none,
         [](Builder& b) { b.SetFib32(kPlcftxbxTxt, 0); b.SetFib32(kPlcftxbxTxt + 4, 26000); }},
        {"bookmarks without their starts", none,
         [](Builder& b) {
             // One name and its end are placed but no start table, so the bookmark has no position
             // to begin at.
             Bytes names;
             AppendU16(names, 0xFFFF);
             AppendU16(names, 1);
             AppendU16(names, 0);
             Append(names, CountedString(u"a"));
             b.Place(kSttbfBkmk, names);
             b.Place(kPlcfBkl, U32s({0, 1}));
         }},
        {"more bookmark names than bytes", none,
         [](Builder& b) {
             b.Place(kSttbfBkmk, U32s({0xFFFF, 0x00FF0000}));
         }},
        {"list levels past the overrides", none,
         [](Builder& b) {
             // Ten bytes are left between the empty list table and the overrides. A level needs at
             // least its 28-byte header, so reading one would run into the overrides.
             Bytes lists;
             AppendU16(lists, 0);
             b.Place(kPlfLst, lists);
             Append(b.Table(), Bytes(10, 0));
             b.Place(kPlfLfo, U32s({0}));
         }},
        {"more list overrides than bytes", none,
         [](Builder& b) {
             // The overrides claim 5 entries of 16 bytes, which is 80 bytes, but nothing follows
             // the count.
             Bytes lists;
             AppendU16(lists, 0);
             b.Place(kPlfLst, lists);
             b.Place(kPlfLfo, U32s({5}));
         }},
        {"a drawing whose records do not add up", none,
         [](Builder& b) {
             // The container's length grows by 4 and four bytes are added, so it still lies within
             // the stream. The surplus is too short for an 8-byte record header, which is what
             // must be noticed.
             Bytes drawing = Container(0xF002, {Container(0xF004, {Fsp(1, 5, 0)})});
             PutU32(drawing, 4, LoadU32(drawing.data() + 4) + 4); // four bytes more than it holds
             Append(drawing, Bytes(4, 0xFF));
             b.Place(kDggInfo, drawing);
         }},
        {"a drawing past the table stream", none,
         [](Builder& b) { b.SetFib32(kDggInfo, 0); b.SetFib32(kDggInfo + 4, 0x7FFFFFFF); }},
        {"properties claiming more entries than they hold", none,
         [](Builder& b) {
             // Nine properties of 6 bytes would take 54 bytes, but the record has 12.
             b.Place(kDggInfo,
                     Container(0xF002, {Container(0xF004, {Fsp(1, 5, 0),
                                                           ArtRecord(3, 9, 0xF00B, Bytes(12, 0))})}));
         }},
        {"a file information block cut short", none, [](Builder& b) { b.Document().resize(600); }},
    };
    for (const Case& c : cases) {
        Document doc;
        // The document is made afresh for each case, so damage does not carry over from one to the
        // next.
        c.damage(doc);
        Builder& b = doc.Build();
        c.damageBuilt(b);
        Opened file(b);
        EXPECT_EQ(file.result, 0) << c.what;
    }
}

// Found by fuzz_word_streams: a table of one to three bytes holds no position, and the check
// that the positions rise stepped past the start of its empty list.
TEST_F(WordReader, ACharacterBinTableShorterThanOnePositionHoldsNone)
{
    for (DWORD length : {1u, 2u, 3u}) {
        Document doc;
        Builder& b = doc.Build();
        b.SetFib32(kPlcfBteChpx + 4, length);
        Opened file(b);
        EXPECT_EQ(file.result, 1) << length;
        EXPECT_TRUE(file.reader->chpxBinTable.empty()) << length;
        // The count is 1 although the table is empty, so the count alone must not be used to index
        // the table.
        EXPECT_EQ(file.reader->chpxFcCount, 1) << length;
    }
}

TEST_F(WordReader, StylesheetsKeepAtMostTheSlotsAStyleCanName)
{
    Document doc;
    for (int i = 0; i < 5000; ++i)
        AppendU16(doc.extraStyles, 0);
    Opened file(doc.Build());
    ASSERT_EQ(file.result, 1);
    // The document has 5002 slots, the builder's two and 5000 empty ones. Slots 0 to 4094 are
    // kept, since a style index has twelve bits and 0xFFF means no style. The surplus is dropped
    // and the file still reads.
    EXPECT_EQ(file.reader->styles.size(), 4095u);
    EXPECT_EQ(file.reader->styles[0]->name, CString(u"Normal"));
}

TEST_F(WordReader, RefusesAFileWithoutItsMainStream)
{
    ComRef<IStorage> storage;
    StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, storage.Out());
    KVWordReader reader(storage.Get());
    EXPECT_EQ(reader.Read(), 0);
    // This test drives the reader by hand, without Opened, so it releases the global streams
    // itself while the storage is still alive.
    ReleaseWordStreams();
}

TEST_F(WordReader, DeepGroupNestingIsRefused)
{
    // Each record in this nest is well formed and its lengths add up, so the depth alone is the
    // reason for refusal. Following 5000 levels by recursion could exhaust the stack.
    Bytes group = Container(0xF004, {Fsp(1, 5, 0)});
    for (int depth = 0; depth < 5000; ++depth)
        group = Container(0xF003, {group});
    Document doc;
    Builder& b = doc.Build();
    b.Place(kDggInfo, Container(0xF002, {group}));
    Opened file(b);
    EXPECT_EQ(file.result, 0);
}

// Every cut and every changed byte of the tables stays inside the bytes there are.
TEST_F(WordReader, DamagedTablesNeverReadOutsideTheirBytes)
{
    const Builder rich = RichDocument();
    Builder copy = rich;
    const size_t size = copy.Table().size();
    for (size_t cut = 0; cut < size; ++cut) {
        Builder b = rich;
        b.Table().resize(cut);
        Opened file(b);
        // The drawings were placed last and reach the end of the stream, so even a cut of one byte
        // takes something away from a table, and no cut may be accepted.
        EXPECT_EQ(file.result, 0) << cut;
    }
    for (size_t at = 0; at < size; ++at) {
        for (BYTE value : {BYTE{0x00}, BYTE{0x7F}, BYTE{0xFF}}) {
            Builder b = rich;
            b.Table()[at] = value;
            Opened file(b);
            // A changed byte may be harmless, so both answers are allowed. What counts is that
            // reading ends in one of them.
            EXPECT_TRUE(file.result == 0 || file.result == 1) << at;
        }
    }
}

namespace {

// A piece table of 8-bit pieces: n + 1 CPs and one descriptor per text position.
Bytes PieceTable(std::initializer_list<DWORD> cps, std::initializer_list<DWORD> textPositions)
{
    // The caller must pass one CP more than text positions; the function does not check it. {0, 6,
    // 12} with two positions gives 12 + 16 = 28 bytes.
    Bytes pieces;
    for (DWORD cp : cps)
        AppendU32(pieces, cp);
    for (DWORD position : textPositions) {
        AppendU16(pieces, 0);
        // Bit 0x40000000 marks a piece of 8-bit text, whose position is stored doubled: 0x400
        // becomes 0x40000800.
        AppendU32(pieces, 0x40000000 | (position * 2));
        AppendU16(pieces, 0);
    }
    Bytes clx{2};
    AppendU32(clx, static_cast<DWORD>(pieces.size()));
    Append(clx, pieces);
    return clx;
}

} // namespace

// Pieces are checked against the text of "WordDocument" before anything walks them: a piece
// that runs backwards, or one before the last that reaches past the text, refuses the file; the
// last piece is cut to the characters there are.
TEST_F(WordReader, PiecesReachingPastTheTextAreRefusedOrCut)
{
    constexpr DWORD kText = Builder::kTextStart;
    struct Case {
        const char* what;
        Bytes clx;
        int result;
        // A last piece starting at the text start + 6 has 3584 - 6 = 3578 characters left, so its
        // end is cut to 6 + 3578. One that starts past the text keeps no characters, and its end
        // falls back to its start, 6.
        LONG lastCp; // when read
    };
    // "WordDocument" holds 4608 bytes: 3584 8-bit characters from the text start.
    const Case cases[] = {
        {"a sound table", PieceTable({0, 6, 12}, {kText, kText + 6}), 1, 12},
        {"the last piece ends at character 2,131,000,376",
         PieceTable({0, 6, 2131000376}, {kText, kText + 6}), 1, 6 + 3578},
        {"the last piece starts past the text", PieceTable({0, 6, 12}, {kText, 0x100000}), 1, 6},
        {"a middle piece reaches past the text",
         PieceTable({0, 2131000000, 2131000006}, {kText, kText + 6}), 0, 0},
        {"a middle piece starts past the text", PieceTable({0, 6, 12}, {0x7FFFFFF, kText}), 0, 0},
        {"positions running backwards", PieceTable({0, 12, 6}, {kText, kText + 6}), 0, 0},
        {"a negative first position", PieceTable({0xFFFFFFF0, 6}, {kText}), 0, 0},
    };
    for (const Case& c : cases) {
        Document doc;
        Builder& b = doc.Build();
        b.Place(kClx, c.clx);
        Opened file(b);
        EXPECT_EQ(file.result, c.result) << c.what;
        if (file.result == 1) {
            EXPECT_EQ(file.reader->pieceCps.back(), c.lastCp) << c.what;
        }
    }
}

// The stories' character counts are summed to find where each story starts: counts that are
// negative or add up past any text a file can hold refuse the file.
TEST_F(WordReader, StoryCountsThatCannotBeTextRefuseTheFile)
{
    struct Case {
        const char* what;
        int offset;  // of the count in the FIB
        // 0xFFFFFFF0 is -16 as a signed count. 0x7FFFFFF0 is positive, so a check of the sign
        // alone would let it through; the size of the sum has to be checked as well.
        DWORD value;
        int result;
    };
    const Case cases[] = {
        {"a sound footnote count", 80, 0, 1},
        {"a negative footnote count", 80, 0xFFFFFFF0, 0},
        {"counts adding up past 32 bits", 84, 0x7FFFFFF0, 0},
    };
    for (const Case& c : cases) {
        Document doc;
        Builder& b = doc.Build();
        b.SetFib32(c.offset, c.value);
        Opened file(b);
        EXPECT_EQ(file.result, c.result) << c.what;
    }
}
