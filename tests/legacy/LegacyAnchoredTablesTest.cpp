// The matching of anchored frames against the text's anchors, floating frames, and the
// conversion of merged table cells, of cell edges lying close together and of tables split
// across pages.
#include <gtest/gtest.h>

#include <array>

#include "ConvertedFileReader.h"
#include "LegacyFixture.h"
#include "legacy/ConvertLegacyDocument.h"

using converted_file::ParseRecords;
using ParsedRecord = converted_file::Record;
using namespace legacy_fixture;

namespace {
std::vector<const ParsedRecord*> FramesOf(const std::vector<ParsedRecord>& records)
{
    std::vector<const ParsedRecord*> frames;
    for (const ParsedRecord& r : records)
        if (r.tag == 0x11010000)
            frames.push_back(&r);
    return frames;
}

std::vector<BYTE> AnchoredTextFrame(LONG page, DWORD number)
{
    return Concat({OldFrameRecordWith(3, page, number, true, 0x100, 0, 2), OldLineList({OldTextNodes({'x', 10})})});
}

// Converts a document whose body text anchors the numbers and whose "Anchored Frame" holds the
// frames; answers the frame numbers of the converted body anchored list.
std::vector<DWORD> AnchoredNumbers(const std::vector<DWORD>& anchors, const std::vector<std::vector<BYTE>>& frames,
                                   int bodyPages = 2)
{
    TempFolder folder;
    Document doc;
    doc.bodyPages = bodyPages;
    std::vector<BYTE> nodes;
    for (DWORD number : anchors)
        Append(nodes, OldNode(3, 0, number));
    Append(nodes, OldTextNodes({10}));
    OldPage body;
    body.bodyFrames = OldFrameList({OldTextFrame({nodes})});
    doc.bodyPageRecords = {body.Stream()};
    doc.anchoredFrameRecords = OldFrameList(frames);
    if (!Build(folder.Host("old.mlv"), doc) ||
        ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")) != 1)
        return {0xDEAD};
    converted_file::File file(folder.Path("new.mlv"));
    const auto records = ParseRecords(file.Decompressed(u"Anchored Frame"));
    std::vector<DWORD> numbers;
    for (const ParsedRecord* frame : FramesOf(records))
        numbers.push_back(LoadU32(frame->body.data() + 4));
    return numbers;
}
}  // namespace

TEST(LegacyAnchoredFrames, FramesAreMatchedAgainstTheTextsAnchors)
{
    const std::vector<std::vector<BYTE>> three = {AnchoredTextFrame(2, 5), AnchoredTextFrame(1, 6), AnchoredTextFrame(1, 7)};
    struct Case {
        const char* what;
        std::vector<DWORD> anchors;
        std::vector<std::vector<BYTE>> frames;
        std::vector<DWORD> expected;
    };
    for (const Case& c : std::vector<Case>{
             {"two of three named: those two, in page order", {5, 7}, three, {7, 5}},
             {"as many anchors as frames: all in stored order", {9, 9, 9}, three, {5, 6, 7}},
             {"no anchors: none", {}, three, {}},
             {"a frame on no page is not taken by the matching", {5, 8}, {AnchoredTextFrame(1, 5), AnchoredTextFrame(0, 8),
                                                                        AnchoredTextFrame(9, 4)}, {5}},
             // Two anchors of 5 count two matches while one frame was taken: the numbers still
             // open (5 and 8) take every stored frame of their number once more.
             {"open numbers find frames on no page", {5, 5, 8}, {AnchoredTextFrame(1, 5), AnchoredTextFrame(0, 8),
                                                                 AnchoredTextFrame(9, 4), AnchoredTextFrame(1, 3)}, {5, 5, 8}},
         })
        EXPECT_EQ(AnchoredNumbers(c.anchors, c.frames), c.expected) << c.what;
}

TEST(LegacyAnchoredFrames, AnchoringStateAndFloatingFrames)
{
    TempFolder folder;
    Document doc;
    OldPage body;
    body.bodyFrames = OldFrameList({OldTextFrame({Concat({OldNode(3, 0, 5), OldTextNodes({10})})})});
    // A floating frame anchored to the page, with the rectangle (100, 200, 500, 600).
    std::vector<BYTE> floating(128, 0);
    StoreU32(floating.data(), 1);
    StoreU32(floating.data() + 4, 40);
    floating[12] = 3;
    for (auto [at, value] : {std::pair<size_t, DWORD>{24, 100}, {28, 200}, {32, 500}, {36, 600}})
        StoreU32(floating.data() + at, value);
    StoreU32(floating.data() + 112, 0xFFC00000u | 0x4);
    floating[122] = 1;
    body.floatingFrames = OldFrameList({Concat({Record(0x11010000, floating), OldLineList({OldTextNodes({'F', 10})})})});
    doc.bodyPageRecords = {body.Stream()};
    // Anchored in a line (bits 8-9 = 1) with the older anchor kind 3, which becomes 2.
    doc.anchoredFrameRecords = OldFrameList({Concat({OldFrameRecordWith(3, 1, 5, true, 0xFFC00100u, 0, 3),
                                                     OldLineList({OldTextNodes({'x', 10})})})});
    ASSERT_TRUE(Build(folder.Host("old.mlv"), doc));
    ASSERT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), 1);
    converted_file::File file(folder.Path("new.mlv"));
    const auto records = ParseRecords(file.Decompressed(u"Anchored Frame"));
    const auto frames = FramesOf(records);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->body[14], 2);
    EXPECT_EQ(LoadU32(frames[0]->body.data() + 112), 0u);  // anchoring bits and bits 22-31 cleared
    EXPECT_EQ(LoadU32(frames[1]->body.data() + 4), 40u);  // the floating frame follows
    EXPECT_EQ(LoadU32(frames[1]->body.data() + 16), 100u);
    EXPECT_EQ(LoadU32(frames[1]->body.data() + 20), 200u);
    EXPECT_EQ(LoadU32(frames[1]->body.data() + 112), 0x4u);
}

TEST(LegacyTables, MergedBlocksNumbersAndEmptyTables)
{
    struct Case {
        const char* what;
        LONG number, rows, columns;
        std::vector<OldCell> cells;
        size_t visibleCells;
        DWORD convertedNumber;
    };
    OldCell merged{0, 0, 1000, 500, 2, 1, 1, 1, "", "", 0, {'m', 10}};
    merged.height = 1000;
    OldCell covered{0, 1000, 1000, 500, 1, 0, 0, 5};
    OldCell below{500, 0, 1000, 500, 1, 0, 0, 7};
    OldCell flat{0, 0, 1000, 3, 2, 0, 0, 1};
    const std::vector<Case> cases = {
        {"a 2 x 2 merged block is one cell", 3, 2, 2, {merged, covered, below, covered}, 1, 2},
        {"a block three twips high is not built", 3, 1, 2, {flat, OldCell{0, 1000}}, 1, 2},
        {"number 0 takes the table editor's next number", 0, 1, 1, {OldCell{}}, 1, 5},
        {"a table of no columns", 1, 1, 0, {}, 0, 0},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        Document doc;
        OldPage body;
        body.bodyFrames = OldFrameList({OldTextFrame({Concat({OldNode(3, 0, 7), OldTextNodes({10})})})});
        doc.bodyPageRecords = {body.Stream()};
        doc.anchoredFrameRecords = OldFrameList(
            {Concat({OldFrameRecordWith(15, 1, 7, true, 0x100, 0, 2), OldTableContent(c.number, c.rows, c.columns, c.cells)})});
        ASSERT_TRUE(Build(folder.Host("old.mlv"), doc)) << c.what;
        ASSERT_EQ(ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")), 1) << c.what;
        converted_file::File file(folder.Path("new.mlv"));
        const auto records = ParseRecords(file.Decompressed(u"Anchored Frame"));
        std::vector<const ParsedRecord*> cells;
        const ParsedRecord* table = nullptr;
        for (const ParsedRecord& r : records) {
            if (r.tag == 0x11011901)
                cells.push_back(&r);
            if (r.tag == 0x11011900)
                table = &r;
        }
        ASSERT_TRUE(table) << c.what;
        EXPECT_EQ(LoadU32(table->body.data()), c.convertedNumber) << c.what;
        ASSERT_EQ(cells.size(), c.visibleCells) << c.what;
        if (c.number == 3 && c.rows == 2) {
            // The block carries the right border of the cell to its right (class 5: 45 twips)
            // and the bottom border of the cell below (class 7: 113 twips).
            EXPECT_EQ(LoadU32(cells[0]->body.data() + 48 + 12), 45u);
            EXPECT_EQ(LoadU32(cells[0]->body.data() + 68 + 12), 113u);
            EXPECT_EQ(LoadU32(cells[0]->body.data() + 8 + 12), 6u);
        }
    }
}

namespace {
// Converts a document whose body text anchors tables 7, 8, ... (given as their older contents,
// the n-th on page n) and answers the records of the converted anchored frames.
std::vector<ParsedRecord> ConvertedTables(const std::vector<std::vector<BYTE>>& contents)
{
    TempFolder folder;
    Document doc;
    doc.bodyPages = static_cast<int>(contents.size());
    std::vector<BYTE> nodes;
    std::vector<std::vector<BYTE>> frames;
    for (size_t i = 0; i < contents.size(); ++i) {
        const DWORD number = static_cast<DWORD>(7 + i);
        Append(nodes, OldNode(3, 0, number));
        frames.push_back(Concat({OldFrameRecordWith(15, static_cast<LONG>(i + 1), number, true, 0x100, 0, 2), contents[i]}));
    }
    Append(nodes, OldTextNodes({10}));
    OldPage body;
    body.bodyFrames = OldFrameList({OldTextFrame({nodes})});
    doc.bodyPageRecords = {body.Stream()};
    doc.anchoredFrameRecords = OldFrameList(frames);
    if (!Build(folder.Host("old.mlv"), doc) ||
        ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv")) != 1)
        return {};
    converted_file::File file(folder.Path("new.mlv"));
    return ParseRecords(file.Decompressed(u"Anchored Frame"));
}

std::vector<const ParsedRecord*> Tagged(const std::vector<ParsedRecord>& records, DWORD tag)
{
    std::vector<const ParsedRecord*> found;
    for (const ParsedRecord& r : records)
        if (r.tag == tag)
            found.push_back(&r);
    return found;
}

// The rectangles of the converted cell frames, in order: {left, top, right, bottom}.
std::vector<std::array<LONG, 4>> CellRects(const std::vector<ParsedRecord>& records)
{
    std::vector<std::array<LONG, 4>> rects;
    for (const ParsedRecord* frame : Tagged(records, 0x11010000))
        if (frame->body[12] == 16)
            rects.push_back({static_cast<LONG>(LoadU32(frame->body.data() + 24)),
                             static_cast<LONG>(LoadU32(frame->body.data() + 28)),
                             static_cast<LONG>(LoadU32(frame->body.data() + 32)),
                             static_cast<LONG>(LoadU32(frame->body.data() + 36))});
    return rects;
}
}  // namespace

// A top or a bottom within 4 twips of a row edge becomes that edge in every cell; 6 twips apart
// they stay.
TEST(LegacyTables, RowEdgesWithinFourTwipsBecomeOne)
{
    struct Case {
        LONG apart;
        LONG top, bottom;  // of the second row's second cell, and the first row's second cell
    };
    for (auto [apart, top, bottom] : std::initializer_list<Case>{{3, 500, 500}, {4, 500, 500}, {6, 506, 506}}) {
        std::vector<OldCell> cells(4);
        cells[0] = {0, 0, 1000, 500};
        cells[1] = {0, 1000, 1000, 500 + apart};
        cells[2] = {500, 0, 1000, 500};
        cells[3] = {500 + apart, 1000, 1000, 500 - apart};
        const auto records = ConvertedTables({OldTableContent(2, 2, 2, cells)});
        const auto rects = CellRects(records);
        ASSERT_EQ(rects.size(), 4u) << apart;
        EXPECT_EQ(rects[1][3], bottom) << apart;
        EXPECT_EQ(rects[3][1], top) << apart;
        EXPECT_EQ(rects[0][3], 500) << apart;
        EXPECT_EQ(rects[2][1], 500) << apart;
    }
}

// A table the older document split across two pages: the block that goes on past the first
// part's last row is marked as continuing, the second part's first row as continued; the second
// part's cell edges take those of the first part within 4 twips, and the block's start takes the
// bottom border of the cell that ends it.
TEST(LegacyTables, TheTwoPartsOfASplitTableAreJoined)
{
    std::vector<OldCell> first(4);
    first[0] = {0, 0, 1000, 500};
    first[1] = {0, 1000, 1000, 500};
    first[2] = {500, 0, 1000, 500, 2, 1, 0};  // a block going on into the next part
    first[3] = {500, 1000, 1000, 500};
    std::vector<OldCell> second(2);
    second[0] = {0, 0, 1003, 500, 3, 0, 0, 3};  // its end, bordered 0.4 mm
    second[1] = {0, 1003, 997, 500, 0, 0, 0, 3};
    const auto records = ConvertedTables({OldTableContent(4, 2, 2, first), OldTableContent(4, 1, 2, second)});
    const auto cells = Tagged(records, 0x11011901);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(LoadU16(cells[2]->body.data() + 4) & 3, 1) << "the block continues on the next part";
    EXPECT_EQ(LoadU16(cells[4]->body.data() + 4) & 3, 3) << "continued, ending in this part";
    EXPECT_EQ(LoadU32(cells[2]->body.data() + 68 + 12), 23u) << "the bottom border of the block's end";
    EXPECT_EQ(LoadU32(cells[0]->body.data() + 68 + 12), 6u) << "other cells keep theirs";
    const auto rects = CellRects(records);
    ASSERT_EQ(rects.size(), 6u);
    EXPECT_EQ(rects[4][2], 1000);
    EXPECT_EQ(rects[5][0], 1000);
    EXPECT_EQ(rects[5][2], 2000);
}

// A cell lying above its row puts its line among the row edges, so that another cell's edge
// within 4 twips of that line meets it.
TEST(LegacyTables, ALineAboveItsRowIsARowEdgeToo)
{
    struct Case {
        const char* what;
        LONG rows;
        std::vector<OldCell> cells;
        size_t cell;
        int side;  // 1 top, 3 bottom
        LONG expected;
    };
    const std::vector<Case> cases = {
        {"a cell ending above its row's top", 2,
         {{0, 0, 1000, 500}, {0, 1000, 1000, 402}, {500, 0, 1000, 500}, {100, 1000, 1000, 300}}, 1, 3, 400},
        {"a cell starting above the row before", 3,
         {{0, 0, 1000, 500}, {0, 1000, 1000, 300}, {500, 0, 1000, 500}, {500, 1000, 1000, 500},
          {1000, 0, 1000, 500}, {302, 1000, 1000, 800}},
         1, 3, 302},
        {"no line near: the edge stays", 2,
         {{0, 0, 1000, 500}, {0, 1000, 1000, 410}, {500, 0, 1000, 500}, {100, 1000, 1000, 300}}, 1, 3, 410},
    };
    for (const Case& c : cases) {
        const auto records = ConvertedTables({OldTableContent(2, c.rows, 2, c.cells)});
        const auto rects = CellRects(records);
        ASSERT_EQ(rects.size(), c.cells.size()) << c.what;
        EXPECT_EQ(rects[c.cell][static_cast<size_t>(c.side)], c.expected) << c.what;
    }
}
