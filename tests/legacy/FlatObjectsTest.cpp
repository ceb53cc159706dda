// The objects of a flat file as older frames: drawings, pictures, embedded and grid objects as
// rectangles, tables, groups, anchored objects, hyperlinks, bookmarks, headers, footers and the
// footnote area; and damaged or protected flat files.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "FlatFileSupport.h"
#include "LegacyPasswordFixture.h"
#include "legacy/ConvertLegacyDocument.h"
#include "legacy/KVLegacyFrames.h"
#include "legacy/KVLegacyTable.h"

using namespace flat_fixture;
using legacy_fixture::TempFolder;

namespace {
std::vector<const BYTE*> Nodes(const KVLegacyLine& line)
{
    std::vector<const BYTE*> nodes;
    for (size_t at = 0; line.nodes && at + 8 <= line.nodes->size(); at += 8)
        nodes.push_back(line.nodes->data() + at);
    return nodes;
}

const KVLegacyPage& Body(const Older& older) { return *older.doc->m_bodyPages.at(0); }

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
}  // namespace

TEST(FlatObjects, EveryObjectTypeBecomesItsFrame)
{
    TempFolder folder;
    Older older = Converted(RichFile(), folder);
    ASSERT_TRUE(older.doc);
    EXPECT_EQ(older.doc->m_masterPages.size(), 2u);
    const auto& frames = Body(older).m_bodyFrames.m_frames;
    // The header and footer segments are not frames of the list.
    ASSERT_EQ(frames.size(), 15u);
    struct Expected { size_t index; BYTE kind; bool drawing; };
    for (auto [index, kind, drawing] : std::initializer_list<Expected>{
             {2, 4, true}, {3, 6, true}, {4, 7, true}, {5, 8, true}, {6, 9, true}, {7, 4, true},
             {8, 10, true}, {9, 5, true}, {11, 5, true}, {13, 5, true}}) {
        EXPECT_EQ(frames[index]->Kind(), kind) << index;
        EXPECT_EQ(frames[index]->m_drawing != nullptr, drawing) << index;
        EXPECT_EQ(frames[index]->Record()[122], 1) << index;
    }
    // The degenerate arc is a line; a picture with a RecInf record a text frame of one mark.
    EXPECT_EQ(LoadU16(frames[7]->m_drawing->m_object->BodyIfAny()), 0);
    const KVLegacyFrame& linked = *frames[10];
    EXPECT_EQ(linked.Kind(), 3);
    ASSERT_TRUE(linked.m_recInf && linked.m_lines);
    ASSERT_EQ(linked.m_lines->lines.size(), 1u);
    EXPECT_EQ(LoadU32(Nodes(linked.m_lines->lines[0])[0] + 4), 10u);
    EXPECT_EQ(linked.m_recInf->BodyIfAny()[25], 3);  // no second text, a picture with a link
    EXPECT_EQ(linked.m_recInf->Extra(), (Bytes{'p', 'i', 'c', 'l', 'i', 'n', 'k'}));
    // Pictures, embedded and grid objects are empty rectangles of their size.
    for (size_t index : {9u, 11u, 13u}) {
        const BYTE* object = frames[index]->m_drawing->m_object->BodyIfAny();
        EXPECT_EQ(LoadU16(object), 2) << index;
        EXPECT_EQ(LoadU32(object + 12) - LoadU32(object + 4), index == 13 ? 5760u : 2880u) << index;
    }
    // The text frame with its RecInf record, outline and shade.
    const KVLegacyFrame& frame = *frames[1];
    ASSERT_TRUE(frame.m_recInf && frame.m_shape);
    EXPECT_EQ(frame.m_recInf->Extra(), (Bytes{'o', 'n', 'e', 't', 'h', 'r', 'e', 'e', '4'}));
    EXPECT_EQ(LoadU32(frame.Record() + 116), 0x11010b01u);
    EXPECT_EQ(LoadU32(frame.m_shape->m_shape->BodyIfAny()), 2u);
    EXPECT_EQ(LoadU32(frame.m_shape->m_shape->BodyIfAny() + 44), 18u);  // MulDiv(4, 1440, 300) - 1
    EXPECT_EQ(LoadU16(frame.m_shape->m_shade->BodyIfAny() + 4), 60);
    // A group keeps its members.
    ASSERT_TRUE(frames[14]->m_group);
    EXPECT_EQ(frames[14]->m_group->m_frames.size(), 2u);
    // The table: a header, its cells and one frame per cell.
    const KVLegacyFrame& table = *frames[12];
    ASSERT_TRUE(table.m_table);
    EXPECT_EQ(table.m_table->Rows(), 2);
    EXPECT_EQ(table.m_table->Columns(), 1);
    ASSERT_EQ(table.m_table->m_cellFrames.size(), 2u);
    EXPECT_EQ(LoadU32(table.m_table->CellAt(1, 0)->Record() + 40 + 8), 10u);  // width 56: class 10
    EXPECT_EQ(LoadU32(table.m_table->CellAt(1, 0)->Record() + 108), 3u);
    const KVLegacyFrame& plainCell = *table.m_table->FrameAt(0, 0);
    const KVLegacyFrame& spannedCell = *table.m_table->FrameAt(1, 0);
    EXPECT_EQ(LoadU16(plainCell.m_shape->m_brush->BodyIfAny() + 28), 0);  // white: no fill
    EXPECT_EQ(spannedCell.m_shape->m_brush->BodyIfAny()[30], 2);
    EXPECT_EQ(LoadU32(spannedCell.m_shape->m_brush->BodyIfAny() + 20), 0x00FF00u);
    EXPECT_EQ(static_cast<LONG>(LoadU32(plainCell.Record() + 24)), -58);  // widened by 58 twips
    EXPECT_EQ(static_cast<LONG>(LoadU32(spannedCell.Record() + 24)), 0);
    EXPECT_EQ(LoadU32(older.doc->m_attributes.m_tableEditor->BodyIfAny()), 3u);
}

TEST(FlatObjects, ParagraphsCharactersHyperlinksAndBookmarks)
{
    TempFolder folder;
    Older older = Converted(RichFile(), folder);
    ASSERT_TRUE(older.doc);
    const KVLegacyFrame& body = *Body(older).m_bodyFrames.m_frames.at(0);
    ASSERT_TRUE(body.m_lines);
    ASSERT_EQ(body.m_lines->lines.size(), 3u);
    const auto nodes = Nodes(body.m_lines->lines[0]);
    // "본문 " and the two spaces, the 0x2100 character, the bookmark pair, the counters, the
    // footnote mark, the control, the nested text, the hyperlink (start, target, two codes, end)
    // and the kind above 10 read as a paragraph mark.
    ASSERT_EQ(nodes.size(), 3u + 2 + 1 + 2 + 2 + 1 + 1 + 1 + 5 + 1);
    // Odd-sized spaces share one added shape of one size less.
    const WORD spaceShape = LoadU16(nodes[3] + 2);
    EXPECT_EQ(spaceShape, LoadU16(nodes[4] + 2));
    EXPECT_EQ(spaceShape, 3);
    ASSERT_LT(spaceShape, older.doc->m_attributes.m_textAtts.items.size());
    EXPECT_EQ(LoadU16(older.doc->m_attributes.m_textAtts.items[spaceShape]->BodyIfAny() + 6),
              flat_units::SmallCut(40));
    // The fixed-width face gives way to the proportional one ("굴림체" font 1 to "굴림" font 2).
    const WORD proportional = LoadU16(nodes[5] + 2);
    EXPECT_NE(proportional, 2);
    EXPECT_EQ(LoadU16(older.doc->m_attributes.m_textAtts.items[proportional]->BodyIfAny()), 2 + 2);
    EXPECT_EQ(nodes[6][0], 1);
    EXPECT_EQ(nodes[6][1], 1);
    EXPECT_EQ(nodes[7][1], 2);
    ASSERT_EQ(older.doc->m_attributes.m_bookmarks.items.size(), 1u);
    EXPECT_EQ(older.doc->m_attributes.m_bookmarks.items[0]->Extra(), (Bytes{'m', 'a', 'r', 'k'}));
    EXPECT_EQ(nodes[8][0], 2);
    EXPECT_EQ(LoadU32(nodes[8] + 4), 1u);
    EXPECT_EQ(nodes[10][1], 2);
    EXPECT_EQ(LoadU32(nodes[10] + 4), 3u);  // footnote 3 of a document whose first is 1
    EXPECT_EQ(nodes[11][1], 2);
    EXPECT_EQ(LoadU32(nodes[11] + 4), 10u);
    EXPECT_EQ(LoadU32(nodes[12] + 4), 32u);  // the nested text is a space
    // The hyperlink: field 2 (the table's first field is "Field1").
    EXPECT_EQ(nodes[13][0], 4);
    EXPECT_EQ(nodes[13][1], 193);
    EXPECT_EQ(LoadU32(nodes[13] + 4), 2u);
    EXPECT_EQ(nodes[14][1], 228);
    EXPECT_EQ(nodes[15][1], 196);
    EXPECT_EQ(LoadU32(nodes[15] + 4), 0xB8B5u);  // "링" in the code page
    EXPECT_EQ(nodes[17][1], 194);
    EXPECT_EQ(LoadU32(nodes[17] + 4), LoadU32(nodes[14] + 4));
    ASSERT_EQ(older.doc->m_attributes.m_fields.size(), 2u);
    const KVLegacyField& field = *older.doc->m_attributes.m_fields[1];
    EXPECT_EQ(LoadU32(field.common->BodyIfAny()), 0x11010307u);
    EXPECT_EQ(LoadU32(field.common->BodyIfAny() + 12), 2u);
    ASSERT_TRUE(field.kind);
    EXPECT_EQ(LoadU16(field.kind->BodyIfAny()), 2);
    EXPECT_EQ(LoadU16(field.kind->BodyIfAny() + 6), 19);
    EXPECT_EQ(nodes[18][0], 0);
    EXPECT_EQ(LoadU32(nodes[18] + 4), 10u);
    // A paragraph ending with an anchored table gains a paragraph mark; an empty one is a space.
    const auto anchored = Nodes(body.m_lines->lines[1]);
    ASSERT_EQ(anchored.size(), 4u);
    EXPECT_EQ(anchored[2][0], 3);
    EXPECT_EQ(LoadU32(anchored[3] + 4), 10u);
    const auto empty = Nodes(body.m_lines->lines[2]);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(LoadU32(empty[0] + 4), 32u);
    // The anchored objects: the hyperlink's target frame and the table.
    ASSERT_EQ(older.doc->m_anchoredFrames.m_frames.size(), 2u);
    EXPECT_EQ(older.doc->m_anchoredFrames.m_frames[1]->Kind(), 15);
    EXPECT_EQ(LoadU32(older.doc->m_anchoredFrames.m_frames[1]->Record() + 4), LoadU32(anchored[2] + 4));
    EXPECT_EQ((LoadU32(older.doc->m_anchoredFrames.m_frames[1]->Record() + 112) >> 8) & 3, 1u);
}

TEST(FlatObjects, HeaderSegmentsJoinedByTabsFooterAndFootnoteArea)
{
    TempFolder folder;
    Older older = Converted(RichFile(), folder);
    ASSERT_TRUE(older.doc);
    const auto& extras = Body(older).m_objectFrames.m_frames;
    ASSERT_EQ(extras.size(), 3u);
    EXPECT_EQ(extras[0]->Kind(), 18);
    EXPECT_EQ(LoadU32(extras[0]->Record() + 112), 33u);
    const KVLegacyFrame& header = *extras[1];
    EXPECT_EQ(header.Kind(), 19);
    ASSERT_TRUE(header.m_lines);
    EXPECT_EQ(LineText(*header.m_lines), u"왼쪽\t가운데\t오른쪽\n");
    EXPECT_EQ(LineText(*extras[2]->m_lines), u"꼬리말");
    EXPECT_EQ(LoadU32(extras[2]->Record() + 112), 33u);
    // The footnote area is linked with the column frame of the page's last band, and takes its
    // place below the column's new bottom.
    const KVLegacyFrame& column = *Body(older).m_bodyFrames.m_frames.front();
    EXPECT_EQ(LoadU32(extras[0]->Record() + 8), LoadU32(column.Record() + 4));
    EXPECT_EQ(LoadU32(column.Record() + 8), LoadU32(extras[0]->Record() + 4));
    EXPECT_EQ(LoadU32(column.Record() + 36), LoadU32(extras[0]->Record() + 36));
    EXPECT_EQ(LoadU32(extras[0]->Record() + 28), LoadU32(extras[0]->Record() + 36));
}

TEST(FlatObjects, RichFileOpensAsADocument)
{
    for (bool compressed : {false, true}) {
        TempFolder folder;
        File file = RichFile();
        file.compressed = compressed;
        ASSERT_TRUE(file.Write(folder.Host("flat.mlv")));
        ASSERT_EQ(ConvertOldDocument(folder.Path("flat.mlv"), folder.Path("tmp2.mlv")), 1) << compressed;
        ExpectOpensWithoutMessage(folder.Path("tmp2.mlv"));
    }
}

TEST(FlatObjects, MasterPagesByTheHeader)
{
    for (BYTE masters : {1, 2}) {
        TempFolder folder;
        File file;
        file.header[281] = masters;
        if (masters == 2)
            file.pages.insert(file.pages.begin() + 1, MakePage(10001));
        Older older = Converted(file, folder);
        ASSERT_TRUE(older.doc) << int(masters);
        EXPECT_EQ(older.doc->m_masterPages.size(), masters);
        EXPECT_EQ(older.doc->m_bodyPages.size(), 1u);
    }
}

TEST(FlatObjects, GridObjectsOfEverySizeAreSkippedExactly)
{
    struct Case { SHORT subType, columns, rows, columnLines, rowLines; };
    for (auto [subType, columns, rows, columnLines, rowLines] : std::initializer_list<Case>{
             {0, 2, 2, 1, 1}, {13, 3, 0, 1, 0}, {14, 1, 1, 0, 2}, {16, 0, 3, 0, 0}, {21, 2, 1, 2, 1},
             {1, -1, 2, 1, 1}, {19, 2, 2, 0, 0}}) {
        TempFolder folder;
        File file;
        file.pages[1].first.push_back(GridObject(subType, columns, rows, columnLines, rowLines));
        file.pages[1].first.push_back(TextObject(flat::kTextFrame, {Text(u"뒤")}));
        Older older = Converted(file, folder);
        ASSERT_TRUE(older.doc) << subType;
        const auto& frames = Body(older).m_bodyFrames.m_frames;
        ASSERT_EQ(frames.size(), 3u) << subType;
        EXPECT_EQ(frames[1]->Kind(), 5) << subType;
        ASSERT_TRUE(frames[2]->m_lines) << subType;
        EXPECT_EQ(LineText(*frames[2]->m_lines), u"뒤") << subType;
    }
}

TEST(FlatObjects, DamagedRecordsFailTheConversion)
{
    struct Case {
        const char* what;
        std::function<void(File&)> damage;
    };
    const std::vector<Case> cases = {
        {"an object of type 12", [](File& f) { f.pages[1].first.push_back(MakeObject(12, 0, 0, 1, 1)); }},
        {"an object of type 21", [](File& f) { f.pages[1].first.push_back(MakeObject(21, 0, 0, 1, 1)); }},
        {"a paragraph kind of 4", [](File& f) {
             Paragraph p = Text(u"x");
             p.record[24] = 4;
             f.pages[1].first.push_back(TextObject(flat::kTextFrame, {p}));
         }},
        {"a RecInf record announced on a line", [](File& f) {
             Object line = DrawingObject(flat::kLine, Drawing{});
             line.record[57] = 1;
             f.pages[1].first.push_back(line);
         }},
        {"more pages than the file holds", [](File& f) { PutU16(f.header.data() + 272, 3); }},
        {"a last page before the first", [](File& f) { PutU16(f.header.data() + 270, 5); }},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        File file;
        c.damage(file);
        EXPECT_EQ(ConvertToOlder(file, folder), legacy_result::kFailed) << c.what;
    }
}

// Flat files whose table header counts what its cells are not (files the fuzz target found):
// nearly two billion columns and too few cells for one row, for which converting the older
// document made a list of 7.5 GB; and two billion rows of no columns, for which it made and
// dropped a row each, 18 seconds. Each table converts without cells, at once, and the file opens.
TEST(FlatObjects, TablesCountingRowsOrColumnsWithoutTheirCellsConvert)
{
    for (const char* name : {"columns", "rows-without-columns"}) {
        SCOPED_TRACE(name);
        TempFolder folder;
        const CString older = folder.Path("older.mlv"), converted = folder.Path("converted.mlv");
        const std::string source = std::string(MELVAR_FIXTURES "/legacy/flat-table-of-two-billion-") + name + ".mlv";
        ASSERT_EQ(ConvertFlatDocument(CString::FromUtf8(source), older), legacy_result::kConverted);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(ConvertLegacyDocument(older, converted), legacy_result::kConverted);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        CKivDoc opened;
        EXPECT_TRUE(opened.OnOpenDocument(converted));
    }
}

TEST(FlatObjects, PasswordKeysTheBodyAndIsAskedForTwice)
{
    struct Case {
        const char* what;
        std::deque<std::u16string> entries;
        bool compressed;
        int expected;
    };
    for (Case c : std::initializer_list<Case>{{"right at once", {u"secret"}, true, 1},
                                              {"right at once, plain body", {u"secret"}, false, 1},
                                              {"right the second time", {u"wrong!", u"secret"}, true, 1},
                                              {"wrong twice", {u"wrong!", u"nope!!", u"secret"}, true, -10},
                                              {"cancelled", {}, true, -10},
                                              // the dialog itself refuses a short entry and asks again
                                              {"too short, then right", {u"abc", u"secret"}, true, 1},
                                              {"eleven bytes", {u"secretsecre", u"secret"}, true, -10}}) {
        TempFolder folder;
        File file;
        file.compressed = c.compressed;
        BYTE transform[16] = {};
        const std::string password = "secret";
        ASSERT_EQ(TransformPassword(reinterpret_cast<const BYTE*>(password.data()), password.size(), transform,
                                    file.key),
                  1);
        std::copy_n(transform, password.size(), file.header.begin() + 492);
        file.paraShapes[0][0] = 2;
        auto previous = KVLegacyDoc::s_passwordDialogFactory;
        KVLegacyDoc::s_passwordDialogFactory = [&c]() {
            return std::make_unique<legacy_fixture::ScriptedPasswordDlg>(&c.entries);
        };
        const int result = ConvertToOlder(file, folder);
        KVLegacyDoc::s_passwordDialogFactory = previous;
        EXPECT_EQ(result, c.expected) << c.what;
        if (result == 1) {
            Older older = LoadOlder(folder.Path("old.mlv"));
            ASSERT_TRUE(older.doc) << c.what;
            EXPECT_EQ(LineText(*Body(older).m_bodyFrames.m_frames.at(0)->m_lines), u"한글 text") << c.what;
            EXPECT_EQ(older.doc->m_docFlags & 0x400, 0u) << c.what;  // the 5.00 document has no password
        }
    }
}

TEST(FlatObjects, ProtectedFileWhoseBodyIsNotKeyedIsReadAgainWithoutTheKey)
{
    TempFolder folder;
    File file;
    file.compressed = true;
    BYTE transform[16] = {};
    BYTE key = 0;
    ASSERT_EQ(TransformPassword(reinterpret_cast<const BYTE*>("secret"), 6, transform, key), 1);
    std::copy_n(transform, 6, file.header.begin() + 492);
    file.paraShapes[0][0] = static_cast<BYTE>(key ^ 2) >= 7 ? 2 : 9;  // 7 or more once keyed
    ASSERT_GE(static_cast<BYTE>(file.paraShapes[0][0] ^ key), 7);
    std::deque<std::u16string> entries = {u"secret"};
    auto previous = KVLegacyDoc::s_passwordDialogFactory;
    KVLegacyDoc::s_passwordDialogFactory = [&entries]() {
        return std::make_unique<legacy_fixture::ScriptedPasswordDlg>(&entries);
    };
    Older older = Converted(file, folder);
    KVLegacyDoc::s_passwordDialogFactory = previous;
    ASSERT_TRUE(older.doc);
    EXPECT_EQ(LineText(*Body(older).m_bodyFrames.m_frames.at(0)->m_lines), u"한글 text");
}

TEST(FlatObjects, TruncatedAndFlippedFilesConvertOrFailAndLeaveTheSource)
{
    TempFolder folder;
    File file = RichFile();
    for (bool compressed : {false, true}) {
        file.compressed = compressed;
        const Bytes bytes = file.Stored();
        std::vector<Bytes> damaged;
        for (size_t size = 0; size < bytes.size(); size += compressed ? 173 : 389)
            damaged.emplace_back(bytes.begin(), bytes.begin() + static_cast<long>(size));
        for (size_t at = 37; at < bytes.size(); at += compressed ? 101 : 257) {
            Bytes flipped = bytes;
            flipped[at] ^= static_cast<BYTE>(0x5A + at);
            damaged.push_back(std::move(flipped));
        }
        for (const Bytes& input : damaged) {
            WriteFile(folder.Host("flat.mlv"), input);
            const int result = ConvertOldDocument(folder.Path("flat.mlv"), folder.Path("tmp3.mlv"));
            EXPECT_TRUE(result == 1 || result == -10 || result == -12) << result << " " << input.size();
            EXPECT_EQ(ReadFile(folder.Host("flat.mlv")), input);
            if (result == 1)
                ExpectOpensWithoutMessage(folder.Path("tmp3.mlv"));
        }
    }
}

TEST(FlatObjects, OldKoreanFaceAndCodedCharacters)
{
    TempFolder folder;
    File file;
    file.fonts.push_back(Cp949(u"도래고어명조"));
    std::array<BYTE, 25> oldFace{};
    PutU16(oldFace.data(), 1);
    PutU16(oldFace.data() + 4, 40);
    file.charShapes.push_back(oldFace);
    Paragraph text;
    PutU16(text.record.data() + 20, 0xFFFF);
    text.chars = {Code('A', 1), Code(0x1234, 0), Code('B', 0), Char{9, 0x77, 0, {}}};
    file.pages[1].first[0] = TextObject(flat::kBodyText, {text});
    Older older = Converted(file, folder);
    ASSERT_TRUE(older.doc);
    const auto nodes = Nodes(Body(older).m_bodyFrames.m_frames.at(0)->m_lines->lines.at(0));
    ASSERT_EQ(nodes.size(), 4u);
    struct Expected { BYTE kind, flags; DWORD value; };
    const Expected expected[4] = {{5, 4, DWORD{'A'} << 16}, {5, 2, 0x1234u << 16}, {0, 0, 'B'}, {5, 1, 0x77u << 16}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(nodes[i][0], expected[i].kind) << i;
        EXPECT_EQ(nodes[i][1], expected[i].flags) << i;
        EXPECT_EQ(LoadU32(nodes[i] + 4), expected[i].value) << i;
    }
    // The old face's shape takes the first default face.
    EXPECT_EQ(LoadU16(older.doc->m_attributes.m_textAtts.items.at(1)->BodyIfAny()), 2);
}

TEST(FlatObjects, FormRectangleOfTheMasterPageGivesTheFormColour)
{
    struct Case { BYTE form; size_t kept; };
    for (auto [form, kept] : std::initializer_list<Case>{{1, 0}, {4, 1}, {3, 3}}) {
        TempFolder folder;
        File file;
        file.header[959] = form;
        Drawing rectangle;
        rectangle.line = {0x12, 0x34, 0x56};
        Page& master = file.pages[0];
        master.second.push_back(TextObject(flat::kHeaderSegment, {Text(u"머리")}));
        master.second.push_back(DrawingObject(flat::kLine, rectangle));
        master.second.push_back(DrawingObject(flat::kLine, Drawing{}));
        master.second.push_back(DrawingObject(flat::kRectangle, Drawing{}));
        Older older = Converted(file, folder);
        ASSERT_TRUE(older.doc) << int(form);
        const KVLegacyPage& page = *older.doc->m_masterPages.at(0);
        // The segments of a list that went are no header of the page.
        EXPECT_EQ(page.m_floatingFrames.m_frames.size(), kept) << int(form);
        EXPECT_EQ(page.m_objectFrames.m_frames.size(), form == 1 ? 0u : 1u) << int(form);
        if (form == 1 || form == 4) {
            ASSERT_TRUE(older.doc->m_formInfo) << int(form);
            const BYTE* info = older.doc->m_formInfo->BodyIfAny();
            EXPECT_EQ(LoadU32(info + 40), 0x563412u) << int(form);
            EXPECT_EQ(older.doc->m_docFlags & 0x40400000u, 0x40400000u) << int(form);
        } else {
            ASSERT_TRUE(older.doc->m_formInfo);
            EXPECT_EQ(older.doc->m_formInfo->BodyIfAny()[28], 9);
        }
    }
}

TEST(FlatObjects, HyperlinkTextsStayInsideTheirRecord)
{
    TempFolder folder;
    File file;
    Char link = Hyperlink("ab", "", {});
    std::fill(link.after.begin() + 781, link.after.begin() + 835, 'z');  // no terminator
    Paragraph text;
    PutU16(text.record.data() + 20, 0xFFFF);
    text.chars = {link};
    file.pages[1].first[0] = TextObject(flat::kBodyText, {text});
    Older older = Converted(file, folder);
    ASSERT_TRUE(older.doc);
    ASSERT_EQ(older.doc->m_attributes.m_fields.size(), 2u);
    const KVLegacyField& field = *older.doc->m_attributes.m_fields[1];
    // The fourth text ends where the serial number begins.
    EXPECT_EQ(LoadU16(field.kind->BodyIfAny() + 10), 50);
    // Two display codes: field start, the codes, field end (no target, so no target node).
    EXPECT_EQ(Nodes(Body(older).m_bodyFrames.m_frames.at(0)->m_lines->lines.at(0)).size(), 4u);
}
