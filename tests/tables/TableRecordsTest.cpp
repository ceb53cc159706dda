// The records of a table part: what is stored, in which order, what a load makes of stored and
// of damaged bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCellStringPair.h"
#include "docmodel/KVLineList.h"
#include "docmodel/PictureFrameServices.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tables/TableRecords.h"
#include "tests/docmodel/TextModelTestSupport.h"
#include "tests/tables/TableTestSupport.h"

using namespace tables_test;
using textmodel_test::Concat;
using textmodel_test::Load;
using textmodel_test::Record;
using textmodel_test::Stored;
using Bytes = std::vector<BYTE>;

namespace {

Bytes Body(std::initializer_list<DWORD> values)
{
    ByteWriter w;
    for (DWORD v : values)
        w.U32(v);
    return w.Take();
}

Bytes StoredTable(CTable& table)
{
    return Stored([&](CArchive& ar) { table.Serialize(ar); });
}

// Loads a table part from bytes into a new table frame of the rectangle.
std::unique_ptr<KVFrame> LoadedTable(const Bytes& bytes, const RECT& frameRect = {0, 0, 2000, 600},
                                     CKivDoc* document = nullptr)
{
    // The frame gets its kind and an empty table before the load, because the records are read by
    // that table itself. When Serialize throws, the unique_ptr still frees the frame.
    auto frame = std::make_unique<KVFrame>();
    frame->m_kind = frame_kind::kTable;
    frame->m_rect = frameRect;
    frame->m_pContent = CreateTableContent(frame.get());
    Load(bytes, [&](CArchive& ar) {
        ar.m_pDocument = document;
        TableOf(frame)->Serialize(ar);
    });
    return frame;
}

// The records of a stream, one head after the other: their tags and where each starts.
struct StoredRecord {
    DWORD tag;
    size_t offset;
    // Head, body and the one byte behind the body together, so offset + size is where the next
    // record starts.
    size_t size;
};
std::vector<StoredRecord> Records(const Bytes& bytes)
{
    std::vector<StoredRecord> out;
    for (size_t at = 0; at + kRecordHeadSize <= bytes.size();) {
        // The body's length stands four bytes into the head and counts neither the head nor the
        // closing byte: a body of 16 gives a size of kRecordHeadSize + 17. The length is taken as
        // it stands, so the function expects a stream of whole records.
        const DWORD total = LoadU32(&bytes[at + 4]);
        out.push_back({LoadU32(&bytes[at]), at, kRecordHeadSize + total + 1});
        at += kRecordHeadSize + total + 1;
    }
    return out;
}

// One table row of two cells over one row of one cell; the first cell has diagonals, a string
// pair, a minimum height, a locked size and its own border lines. The cell frames have no text,
// so each cell's frame is one record.
std::unique_ptr<KVFrame> SampleTable()
{
    auto frame = MakeTable({0, 0, 2000, 600}, {{{0, 0, 1000, 300}, {1000, 0, 2000, 300}},
                                               {{0, 300, 2000, 600}}});
    CTable* table = TableOf(frame);
    table->m_tableId = 12;
    table->m_titleRowCount = 1;
    table->m_flags = table_flags::kSizesLocked;
    CTableCell* first = table->GetFirstCell();
    first->m_minHeight = 280;
    first->m_flags = cell_flags::kSizeLocked;
    // The colours, width and pattern differ from each other and from zero, so that a field stored
    // or loaded in the place of another shows; 30 is the width and 5 the pattern.
    SetBorderLine(&first->m_borders.Line(KVCellBorders::kTop), 0x0000FF, 0xEEEEEE, 6, 30, 5);
    KVCellDiagonalInfo diagonals;
    InitCellDiagonals(&diagonals);
    diagonals.kind = diagonal_kind::kBoth;
    diagonals.forward.width = 15;
    first->SetDiagonals(&diagonals);
    KVCellStringPair pair;
    pair.SetFirst(u"첫째");
    pair.SetSecond(u"second");
    first->SetStringPair(&pair);
    for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            // The pointer is cleared because the frame stays in use after its content is deleted;
            // a frame without content then stores a single record.
            delete cell->m_pFrame->m_pContent;
            cell->m_pFrame->m_pContent = nullptr;
        }
    return frame;
}

std::u16string BoxText(const RecordingMessageBoxPresenter& boxes, size_t i)
{
    // A box that was not shown yields a marker text instead of an access past the end, so a test
    // can also expect that there was no message.
    return i < boxes.boxes.size() ? boxes.boxes[i].text.Str() : u"<none>";
}
std::u16string Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text.Str();
}

}  // namespace

TEST(TableRecords, TableWithoutRowsIsOneRecord)
{
    auto frame = MakeTable({0, 0, 100, 100}, {});
    TableOf(frame)->m_tableId = 5;
    TableOf(frame)->m_titleRowCount = 1;
    TableOf(frame)->m_flags = table_flags::kSizesLocked;
    const Bytes bytes = StoredTable(*TableOf(frame));
    EXPECT_EQ(bytes, Record(table_records::kTableTag, Body({5, 1, 4, 0})));

    auto back = LoadedTable(bytes);
    EXPECT_EQ(TableOf(back)->m_pFirstRow, nullptr);
    EXPECT_EQ(TableOf(back)->m_tableId, 5);
    EXPECT_EQ(TableOf(back)->m_titleRowCount, 1);
    EXPECT_EQ(TableOf(back)->m_flags, table_flags::kSizesLocked);
}

TEST(TableRecords, RowsCellsAndTheirRecordsFollowEachOther)
{
    auto frame = SampleTable();
    const Bytes bytes = StoredTable(*TableOf(frame));
    std::vector<DWORD> tags;
    for (const StoredRecord& r : Records(bytes))
        tags.push_back(r.tag);
    // One table record, then for each row its own record and its cells. A cell record is followed
    // by its diagonals and string pair where it has them, and then by its frame, so the first cell
    // takes records 2 to 5 and the second starts at 6.
    EXPECT_EQ(tags, (std::vector<DWORD>{0x11011900, 0x11011904, 0x11011901, 0x11011905, 0x11011902,
                                        0x11010000, 0x11011901, 0x11010000, 0x11011904, 0x11011901,
                                        0x11010000}));
    const auto records = Records(bytes);
    EXPECT_EQ(records[0].size, kRecordHeadSize + 16 + 1);
    EXPECT_EQ(records[1].size, kRecordHeadSize + 4 + 1);
    EXPECT_EQ(LoadU32(&bytes[records[1].offset + kRecordHeadSize]), 2u);  // cells in row 1
    // The 96 bytes are 8 for minimum height, flags and two zero bytes, four border lines of 20
    // each, and two flags of 4: 8 + 80 + 8. The left line thus starts at 8, the top one at 28, and
    // the two flags lie at 88 and 92.
    EXPECT_EQ(records[2].size, kRecordHeadSize + 96 + 1);
    EXPECT_EQ(records[3].size, kRecordHeadSize + 44 + 1);
    EXPECT_EQ(records[4].size, kRecordHeadSize + 1024 + 1);
    // The first cell's body: minimum height, flags, two zero bytes, the top line's colour at
    // 8 + 20, and both follow-up flags.
    const BYTE* cell = &bytes[records[2].offset + kRecordHeadSize];
    EXPECT_EQ(LoadU32(cell), 280u);
    EXPECT_EQ(LoadU16(cell + 4), cell_flags::kSizeLocked);
    EXPECT_EQ(LoadU16(cell + 6), 0);
    EXPECT_EQ(LoadU32(cell + 28), 0x0000FFu);
    EXPECT_EQ(LoadU32(cell + 88), 1u);
    EXPECT_EQ(LoadU32(cell + 92), 1u);
    // Record 6 is the second cell, which has neither diagonals nor a string pair. A loader needs
    // these flags at 0 to expect the frame record next.
    const BYTE* second = &bytes[records[6].offset + kRecordHeadSize];
    EXPECT_EQ(LoadU32(second + 88), 0u);
    EXPECT_EQ(LoadU32(second + 92), 0u);
}

TEST(TableRecords, LoadedTableStoresTheSameBytes)
{
    auto frame = SampleTable();
    // Text in one cell, so that the cell frame's own records come along.
    KVFrame* textFrame = TableOf(frame)->GetLastCell()->m_pFrame;
    textFrame->m_pContent = KVFrame::CreateContent(textFrame, frame_kind::kCellText);
    textFrame->GetLineList()->AddTail(PlacedLine({u'셀', u'글', 10}, 0, 240, 0));
    const Bytes bytes = StoredTable(*TableOf(frame));

    auto back = LoadedTable(bytes);
    // Equal bytes alone do not prove that a value survived, since one left out by both storing and
    // loading would go unnoticed; the checks below therefore look at the loaded values themselves.
    EXPECT_EQ(StoredTable(*TableOf(back)), bytes);

    CTable* table = TableOf(back);
    EXPECT_EQ(table->m_tableId, 12);
    ASSERT_EQ(table->GetRowCount(), 2);
    ASSERT_EQ(table->m_pFirstRow->GetCellCount(), 2);
    const CTableCell* first = table->GetFirstCell();
    EXPECT_EQ(first->m_minHeight, 280);
    EXPECT_EQ(first->m_flags, cell_flags::kSizeLocked);
    EXPECT_EQ(first->m_borders.Line(KVCellBorders::kTop).width, 30);
    EXPECT_EQ(first->m_borders.Line(KVCellBorders::kTop).pattern, 5);
    ASSERT_NE(first->m_pDiagonals, nullptr);
    EXPECT_EQ(first->m_pDiagonals->kind, diagonal_kind::kBoth);
    EXPECT_EQ(first->m_pDiagonals->forward.width, 15);
    ASSERT_NE(first->m_pStringPair, nullptr);
    EXPECT_EQ(std::u16string(first->m_pStringPair->m_first), u"첫째");
    EXPECT_EQ(std::u16string(first->m_pStringPair->m_second), u"second");
    EXPECT_EQ(first->m_pNext->m_pDiagonals, nullptr);
    EXPECT_EQ(first->m_pNext->m_pStringPair, nullptr);
    // The links upwards are not part of the records: loading has to set them again, row to table,
    // cell to row and cell frame to cell.
    for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext) {
        EXPECT_EQ(row->m_pTable, table);
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            EXPECT_EQ(cell->m_pRow, row);
            ASSERT_NE(cell->m_pFrame, nullptr);
            EXPECT_EQ(cell->m_pFrame->m_pCell, cell);
        }
    }
    EXPECT_EQ(first->m_pFrame->m_frameNumber, 1000u);
    const KVFrame* loadedText = table->GetLastCell()->m_pFrame;
    ASSERT_NE(loadedText->GetFirstLine(), nullptr);
    EXPECT_EQ(loadedText->GetFirstLine()->GetNode(1)->Code(), u'글');
}

TEST(TableRecords, ShortCellRecordReadsWithZeroTail)
{
    KVFrame cellFrame;
    cellFrame.m_kind = frame_kind::kCellText;
    cellFrame.m_rect = {0, 0, 2000, 600};
    // This cell record has 12 of the 96 bytes: 4 + 2 + 2 and the colour at offset 8. The remaining
    // 84 read as zero, among them both follow-up flags, so the next record is taken as the cell's
    // frame.
    ByteWriter shortCell;
    shortCell.I32(300);
    shortCell.U16(cell_flags::kSizeLocked);
    shortCell.U16(0);
    shortCell.U32(0x112233);  // the left line's colour, and nothing after it
    const Bytes bytes = Concat({Record(table_records::kTableTag, Body({3, 0, 0, 1})),
                                Record(table_records::kRowTag, Body({1})),
                                Record(table_records::kCellTag, shortCell.Take()),
                                Stored([&](CArchive& ar) { cellFrame.Serialize(ar); })});
    auto back = LoadedTable(bytes);
    const CTableCell* cell = TableOf(back)->GetFirstCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->m_minHeight, 300);
    EXPECT_EQ(cell->m_flags, cell_flags::kSizeLocked);
    const KVBorderLineInfo& left = cell->m_borders.Line(KVCellBorders::kLeft);
    EXPECT_EQ(left.lineColor, 0x112233u);
    EXPECT_EQ(left.backColor, 0u);
    EXPECT_EQ(left.width, 0);
    EXPECT_EQ(cell->m_borders.Line(KVCellBorders::kBottom).pattern, 0);
    EXPECT_EQ(cell->m_pDiagonals, nullptr);
    EXPECT_EQ(cell->m_pStringPair, nullptr);
}

TEST(TableRecords, PieceWithoutChainIdStartsItsOwnChain)
{
    struct Case {
        int state;
        DWORD chainId;
        DWORD number, counter;  // expected
    };
    // The piece is stored with number 50 and the document's counter stands at 40, so each result
    // shows where it came from. A middle or last piece without a chain id takes 41 from the
    // counter as its number; a first piece, and a last one with chain id 7, keeps 50 and leaves
    // the counter alone.
    for (auto [state, chainId, number, counter] : std::initializer_list<Case>{
             {cell_piece::kWhole, 0, 50, 40},
             {cell_piece::kFirst, 0, 50, 40},
             {cell_piece::kMiddle, 0, 41, 41},
             {cell_piece::kLast, 0, 41, 41},
             {cell_piece::kLast, 7, 50, 40}}) {
        auto frame = MakeTable({0, 0, 1000, 300}, {{{0, 0, 1000, 300}}}, 100, 50);
        CTableCell* cell = TableOf(frame)->GetFirstCell();
        cell->SetPieceState(state);
        cell->m_pFrame->m_linkId = chainId;
        CKivDoc document;
        document.m_frameCounter = 40;
        auto back = LoadedTable(StoredTable(*TableOf(frame)), {0, 0, 1000, 300}, &document);
        const KVFrame* loaded = TableOf(back)->GetFirstCell()->m_pFrame;
        // A piece without a chain id gets 50, the number it was stored with, even where its own
        // number has become 41; an id of 7 stays, and a whole cell has none.
        EXPECT_EQ(loaded->m_linkId, state == cell_piece::kWhole ? 0u : chainId ? chainId : 50u) << state;
        EXPECT_EQ(loaded->m_frameNumber, number) << state << " " << chainId;
        EXPECT_EQ(document.m_frameCounter, counter) << state << " " << chainId;
    }
}

TEST(TableRecords, PictureCellFrameIsReadAsPictureFrame)
{
    auto frame = MakeTable({0, 0, 1000, 300}, {{{0, 0, 1000, 300}}});
    KVFrame* cellFrame = TableOf(frame)->GetFirstCell()->m_pFrame;
    delete cellFrame->m_pContent;
    cellFrame->m_pContent = nullptr;
    cellFrame->SetImageFlag(TRUE);
    const Bytes bytes = StoredTable(*TableOf(frame));

    const KVPictureFrameServices saved = PictureFrameServices();
    static int created = 0, bound = 0;
    // The counters are static so that the lambdas can reach them without a capture, and are reset
    // here because they keep their values when the test runs again in the same process.
    created = bound = 0;
    PictureFrameServices().create = [] {
        ++created;
        auto* picture = new KVFrame;
        picture->SetImageFlag(TRUE);
        return picture;
    };
    PictureFrameServices().setImageStack = [](KVFrame* f, KVFrameList*, CArchive&) {
        if (f->IsImageFrame())
            ++bound;
    };
    auto back = LoadedTable(bytes, {0, 0, 1000, 300});
    EXPECT_EQ(created, 1);
    EXPECT_EQ(bound, 1);
    EXPECT_TRUE(TableOf(back)->GetFirstCell()->m_pFrame->IsImageFrame());

    // Without the picture class the cell cannot be read.
    PictureFrameServices() = KVPictureFrameServices{};
    RecordingMessageBoxPresenter boxes;
    EXPECT_THROW(LoadedTable(bytes, {0, 0, 1000, 300}), CUserException);
    EXPECT_EQ(BoxText(boxes, 0), Text(table_records::kCellReadError));
    PictureFrameServices() = saved;
}

TEST(TableRecords, DamagedRecordFailsWithItsMessage)
{
    auto frame = SampleTable();
    const Bytes good = StoredTable(*TableOf(frame));
    const auto records = Records(good);
    ASSERT_EQ(records.size(), 11u);
    // A wrong checksum in each record in turn: the table record has its own message, everything
    // below it the cell message (the frame record included).
    for (size_t i = 0; i < records.size(); ++i) {
        Bytes bad = good;
        // The last byte of a record is its checksum. XOR with a value other than zero changes it
        // whatever it was, so it can no longer match, while the record's tag and length stay
        // intact.
        bad[records[i].offset + records[i].size - 1] ^= 0x5A;
        RecordingMessageBoxPresenter boxes;
        EXPECT_THROW(LoadedTable(bad), CUserException) << i;
        // One box only: a failure in a frame record passes up through the cell and the table
        // without a second message.
        ASSERT_EQ(boxes.boxes.size(), 1u) << i;
        EXPECT_EQ(BoxText(boxes, 0),
                  Text(i == 0 ? table_records::kTableReadError : table_records::kCellReadError))
            << i;
    }
}

TEST(TableRecords, BrokenFramingFailsWithoutMessage)
{
    auto frame = SampleTable();
    const Bytes good = StoredTable(*TableOf(frame));
    const auto records = Records(good);
    struct Case {
        const char* what;
        size_t record;
        size_t offset;  // within the record
        DWORD value;
    };
    // The wrong tags are valid ones of other record types, so a record is refused for standing in
    // the wrong place. The length lies at offset 4 and the extra at 8; 0x100 is far above the row
    // record's total of 4.
    for (auto [what, record, offset, value] : std::initializer_list<Case>{
             {"table tag", 0, 0, 0x11011901},
             {"row tag", 1, 0, 0x11011900},
             {"cell tag", 2, 0, 0x11011904},
             {"diagonal tag", 3, 0, 0x11011902},
             {"zero length", 2, 4, 0},
             {"extra above total", 1, 8, 0x100}}) {
        Bytes bad = good;
        StoreU32(&bad[records[record].offset + offset], value);
        RecordingMessageBoxPresenter boxes;
        EXPECT_THROW(LoadedTable(bad), CUserException) << what;
        EXPECT_TRUE(boxes.boxes.empty()) << what;
    }
}

TEST(TableRecords, CountsBeyondTheDataEndTheLoad)
{
    auto frame = SampleTable();
    const Bytes good = StoredTable(*TableOf(frame));
    const auto records = Records(good);
    // Every cut of the stream fails cleanly.
    for (size_t length = 0; length < good.size(); length += 7) {
        RecordingMessageBoxPresenter boxes;
        EXPECT_THROW(LoadedTable(Bytes(good.begin(), good.begin() + length)), CException) << length;
    }
    // Counts beyond what the stream holds end at the first record that is not there; counts
    // beyond what a part can hold are refused before anything is read for them.
    struct Case {
        DWORD rows, cells;
        UINT message;  // 0: the data simply ends
    };
    // kMaxPartRows itself is accepted and the load ends for lack of data, while one more is
    // refused with a message. 0xFFFFFFFF would be -1 as a signed number and so pass a plain upper
    // limit. A row count is refused with the table's message, a cell count with the cell's.
    for (auto [rows, cells, message] : std::initializer_list<Case>{
             {2, 3, 0},
             {table_records::kMaxPartRows, 2, 0},
             {table_records::kMaxPartRows + 1, 2, table_records::kTableReadError},
             {0x7FFFFFFF, 2, table_records::kTableReadError},
             {2, table_records::kMaxPartCells + 1, table_records::kCellReadError},
             {2, 0xFFFFFFFF, table_records::kCellReadError}}) {
        const Bytes bad = Concat({Record(table_records::kTableTag, Body({1, 0, 0, rows})),
                                  Record(table_records::kRowTag, Body({cells}))});
        RecordingMessageBoxPresenter boxes;
        EXPECT_THROW(LoadedTable(bad), CException) << rows << " " << cells;
        EXPECT_EQ(BoxText(boxes, 0), message ? Text(message) : u"<none>") << rows << " " << cells;
    }
}

TEST(TableRecords, PartOfTooManyCellsIsRefused)
{
    // Rows of one cell each, one cell more than a part may hold, with nothing behind the last
    // row record: the refusal comes before the stream runs out.
    KVFrame cellFrame;
    cellFrame.m_kind = frame_kind::kCellText;
    const Bytes cell = Concat({Record(table_records::kCellTag, Bytes(96, 0)),
                               Stored([&](CArchive& ar) { cellFrame.Serialize(ar); })});
    const Bytes row = Concat({Record(table_records::kRowTag, Body({1024})), [&] {
                                  Bytes cells;
                                  for (int i = 0; i < 1024; ++i)
                                      cells.insert(cells.end(), cell.begin(), cell.end());
                                  return cells;
                              }()});
    // The full rows hold exactly kMaxPartCells cells between them and the extra row one more. No
    // row is refused for its own count of 1024; the limit is passed only by the sum over the rows,
    // which brings the table's message and not the cell's.
    Bytes bytes = Record(table_records::kTableTag, Body({1, 0, 0, table_records::kMaxPartCells / 1024 + 1}));
    // With a remainder the full rows would stay below the limit, and the one cell more would not
    // pass it.
    static_assert(table_records::kMaxPartCells % 1024 == 0);
    for (DWORD i = 0; i < table_records::kMaxPartCells / 1024; ++i)
        bytes.insert(bytes.end(), row.begin(), row.end());
    bytes = Concat({bytes, Record(table_records::kRowTag, Body({1})), cell});
    RecordingMessageBoxPresenter boxes;
    EXPECT_THROW(LoadedTable(bytes), CUserException);
    EXPECT_EQ(BoxText(boxes, 0), Text(table_records::kTableReadError));
}

TEST(TableRecords, TablesNestedInCellFramesStopAtALimit)
{
    // Each table's only cell frame is itself a table frame, far deeper than any document.
    auto outer = MakeTable({0, 0, 1000, 300}, {{{0, 0, 1000, 300}}});
    CTable* current = TableOf(outer);
    // Each round turns the only cell frame of the current table into a table frame: its old
    // content goes, the kind is set, and a table with one row and one cell takes its place. That
    // makes 41 tables inside one another.
    for (int depth = 0; depth < 40; ++depth) {
        KVFrame* cellFrame = current->GetFirstCell()->m_pFrame;
        delete cellFrame->m_pContent;
        cellFrame->m_kind = frame_kind::kTable;
        CTable* nested = CreateTableContent(cellFrame);
        cellFrame->m_pContent = nested;
        auto* row = new CTableRow(nested, 0);
        CellAt(row, {0, 0, 1000, 300}, 5000 + depth);
        nested->SetFirstRow(row);
        current = nested;
    }
    const Bytes bytes = StoredTable(*TableOf(outer));
    RecordingMessageBoxPresenter boxes;
    try {
        LoadedTable(bytes, {0, 0, 1000, 300});
    } catch (const CException&) {
    }
    // The levels outside the refused one may show boxes of their own, so the message is looked for
    // in all of them.
    bool refused = false;
    for (size_t i = 0; i < boxes.boxes.size(); ++i)
        refused = refused || BoxText(boxes, i) == Text(table_records::kTableReadError);
    EXPECT_TRUE(refused);
}
