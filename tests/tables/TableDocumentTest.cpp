// Documents with tables: saved, opened again and saved once more, they come back byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocFileLayout.h"
#include "docmodel/KVCellStringPair.h"
#include "docmodel/KVCompressedStream.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVRecordInfo.h"
#include "platform/base/Exceptions.h"
#include "platform/storage/ComRef.h"
#include "platform/storage/Storage.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/DocumentBuilderSupport.h"
#include "tests/tables/TableTestSupport.h"

using Bytes = std::vector<BYTE>;

namespace {

// A cell of the row with a text frame on the page, holding the lines.
CTableCell* TextCell(CTableRow* row, KVPage* page, const RECT& rect, DWORD number,
                     std::initializer_list<docbuild::LineText> lines)
{
    // The cell and its frame come from CellAt with the given rectangle and number. The page,
    // margins and lines are set here, so the first test can check after loading that the frame
    // points at the opened document's page.
    CTableCell* cell = tables_test::CellAt(row, rect, number);
    cell->m_pFrame->m_pageNumber = 1;
    cell->m_pFrame->SetPage(page, 0);
    cell->m_pFrame->m_textMargins = {100, 50, 100, 50};
    docbuild::FillLines(cell->m_pFrame, lines);
    return cell;
}

// A table frame on the page: two rows, the first of two cells (one with diagonals and a string
// pair), the second of one wide cell.
KVFrame* MakeDocumentTable(CKivDoc& doc, KVPage* page, DWORD number, const RECT& rect, LONG tableId)
{
    // The caller gives the table frame's number, while the cell frames inside draw theirs from the
    // document.
    auto* frame = new KVFrame;
    frame->m_kind = frame_kind::kTable;
    frame->m_frameNumber = number;
    frame->m_pageNumber = 1;
    frame->SetRect(rect, TRUE);
    frame->SetPage(page, 0);
    CTable* table = CreateTableContent(frame);
    frame->m_pContent = table;
    table->m_tableId = tableId;
    // For the rectangle {1440, 2000, 7200, 3000} the columns meet at 4320 and the rows at 2500, so
    // the upper cells are 2880 wide and the lower one spans 5760.
    const LONG mid = (rect.left + rect.right) / 2;
    const LONG split = (rect.top + rect.bottom) / 2;
    auto* first = new CTableRow(table, 0);
    CTableCell* a = TextCell(first, page, {rect.left, rect.top, mid, split}, doc.NextFrameNumber(),
                             {{u"가나다\n"}, {u"둘째 줄\n"}});
    TextCell(first, page, {mid, rect.top, rect.right, split}, doc.NextFrameNumber(), {{u"오른쪽\n"}});
    auto* second = new CTableRow(table, 0);
    TextCell(second, page, {rect.left, split, rect.right, rect.bottom}, doc.NextFrameNumber(),
             {{u"아래 칸 전체\n"}});
    // The first row has to hang in the table before the second is linked behind it; the test later
    // counts two rows by that chain.
    table->SetFirstRow(first);
    first->InsertAfter(second);

    // Only the first cell gets diagonals, a string pair and its own bottom line. The other two go
    // without, so one table stores cells both with and without these extras.
    KVCellDiagonalInfo diagonals;
    InitCellDiagonals(&diagonals);
    diagonals.kind = diagonal_kind::kForward;
    a->SetDiagonals(&diagonals);
    KVCellStringPair pair;
    pair.SetFirst(u"보관");
    a->SetStringPair(&pair);
    // No later check reads this field by name; only the byte comparisons cover it.
    a->m_minHeight = 300;
    SetBorderLine(&a->m_borders.Line(KVCellBorders::kBottom), 0xFF0000, 0xFFFFFF, 6, 45, 2);
    return frame;
}

// The decompressed bytes of a stream of a document file, read through a copy.
Bytes StreamBytes(const std::filesystem::path& file, const char16_t* name)
{
    // The peek copy is deleted right after the open, whether that succeeded or not, and the stream
    // is then read through root.
    const std::filesystem::path peek = file.string() + ".peek";
    std::filesystem::copy_file(file, peek, std::filesystem::copy_options::overwrite_existing);
    ComRef<IStorage> root;
    const HRESULT opened = StgOpenStorage(CString::FromUtf8(peek.string()), nullptr,
                                          STGM_READ | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED,
                                          nullptr, 0, root.Out());
    std::filesystem::remove(peek);
    Bytes out;
    // A failed open gives an empty result instead of an error. Two failures would therefore
    // compare equal, so a caller must check that at least one side is not empty.
    if (FAILED(opened))
        return out;
    KVCompressedStream compressed;
    if (!compressed.OpenStream(root.Get(), name, CFile::modeRead | CFile::shareExclusive))
        return out;
    compressed.OpenForRead(1, nullptr, 0);
    BYTE block[512];
    // The last block may be short, so only the bytes actually read are appended; a read of zero
    // bytes ends the loop.
    while (UINT got = compressed.Read(block, sizeof block))
        out.insert(out.end(), block, block + got);
    compressed.Close();
    return out;
}

// Gives each test a scratch directory, made before it and deleted with its contents afterwards.
// The process id in the name keeps test processes running side by side out of each other's files.
class TableDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() / ("table-doc-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    CString Path(const char* name) const { return CString::FromUtf8((m_dir / name).string()); }
    std::filesystem::path m_dir;
};

}  // namespace

TEST_F(TableDocument, OpensAndSavesBackByteForByte)
{
    // Stands ready before any document work, so that a message box raised by a save or an open is
    // recorded and fails the test.
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    KVPage* page = doc.m_bodyPages->GetAt(0);
    docbuild::FillLines(page->GetFirstFrame(), {{u"표 앞의 글\n"}, {u"표 뒤의 글\n"}});
    // The tables use the fixed numbers 50 and 51. Starting the counter at 60 keeps the numbers
    // drawn for the cells clear of them.
    doc.m_frameCounter = 60;
    doc.m_bodyFrames->AddTail(MakeDocumentTable(doc, page, 50, {1440, 2000, 7200, 3000}, 1));
    doc.m_bodyFrames->AddTail(MakeDocumentTable(doc, page, 51, {1440, 4000, 5000, 5200}, 2));
    // Taken before the save, as the reference for the frames of the reopened document.
    const Bytes frames = docbuild::StoredBytes([&](CArchive& ar) { doc.m_bodyFrames->Serialize(ar); });
    ASSERT_TRUE(doc.DoSave(Path("first.mlv")));
    doc.OnCloseDocument();

    CKivDoc back;
    ASSERT_TRUE(back.OnOpenDocument(Path("first.mlv")));
    EXPECT_TRUE(boxes.boxes.empty()) << CString(boxes.boxes.empty() ? u"" : boxes.boxes[0].text).ToUtf8();
    EXPECT_EQ(docbuild::StoredBytes([&](CArchive& ar) { back.m_bodyFrames->Serialize(ar); }), frames);

    // The model behind the bytes.
    const KVFrame* tableFrame = back.m_bodyFrames->GetHead();
    // Equal bytes do not prove that the loaded objects are linked correctly, so the pointers
    // between table, frame, cell and page are checked on the objects themselves.
    ASSERT_NE(tableFrame, nullptr);
    ASSERT_EQ(tableFrame->m_kind, frame_kind::kTable);
    const auto* table = dynamic_cast<const CTable*>(tableFrame->m_pContent);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_pOwnerFrame, tableFrame);
    EXPECT_EQ(table->m_tableId, 1);
    ASSERT_EQ(table->GetRowCount(), 2);
    const CTableCell* a = table->GetFirstCell();
    EXPECT_EQ(a->m_pFrame->m_pCell, a);
    EXPECT_EQ(a->m_pFrame->m_pPage, back.m_bodyPages->GetAt(0));
    EXPECT_EQ(docbuild::FrameText(a->m_pFrame), u"가나다\n둘째 줄\n");
    EXPECT_EQ(docbuild::FrameText(table->GetLastCell()->m_pFrame), u"아래 칸 전체\n");
    ASSERT_NE(a->m_pDiagonals, nullptr);
    EXPECT_EQ(a->m_pDiagonals->kind, diagonal_kind::kForward);
    ASSERT_NE(a->m_pStringPair, nullptr);
    EXPECT_EQ(std::u16string(a->m_pStringPair->m_first), u"보관");
    EXPECT_EQ(a->m_borders.Line(KVCellBorders::kBottom).width, 45);

    // Saved again, the file holds the same frames.
    ASSERT_TRUE(back.DoSave(Path("second.mlv")));
    // Only the decompressed frame stream of the two files is compared, not the files as a whole.
    const Bytes firstStream = StreamBytes(m_dir / "first.mlv", docfile::kAnchoredFrame);
    // Without this check, two unreadable files would pass the comparison below.
    EXPECT_FALSE(firstStream.empty());
    EXPECT_EQ(StreamBytes(m_dir / "second.mlv", docfile::kAnchoredFrame), firstStream);
    back.OnCloseDocument();
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(TableDocument, DamagedTableRecordEndsTheLoadOfTheFrames)
{
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    KVPage* page = doc.m_bodyPages->GetAt(0);
    doc.m_bodyFrames->AddTail(MakeDocumentTable(doc, page, 50, {1440, 2000, 7200, 3000}, 1));
    doc.m_bodyFrames->AddTail(MakeDocumentTable(doc, page, 51, {1440, 4000, 5000, 5200}, 2));
    Bytes bytes = docbuild::StoredBytes([&](CArchive& ar) { doc.m_bodyFrames->Serialize(ar); });
    // The first table record: its tag followed by its 16-byte length; spoil its checksum.
    const BYTE head[] = {0x00, 0x19, 0x01, 0x11, 16, 0, 0, 0, 0, 0, 0, 0};
    // The search stops at the first match, so the record of table 1 is damaged and that of table 2
    // stays whole.
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(head), std::end(head));
    ASSERT_NE(at, bytes.end());
    // Skipping the head and the 16 bytes of data lands on the checksum. Flipping a bit changes the
    // byte whatever it held, which writing a fixed value would not guarantee.
    at[kRecordHeadSize + 16] ^= 0x01;

    RecordingMessageBoxPresenter boxes;
    KVFrameList frames;
    // The file works directly on the buffer of bytes, which must stay alive and keep its size
    // until the archive is done.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    // The frames are loaded here without opening a document, so the archive has to be given one by
    // hand.
    ar.m_pDocument = &doc;
    EXPECT_THROW(frames.Serialize(ar), CException);
    // Must stop the test when nothing was recorded, since the first box is read below.
    ASSERT_FALSE(boxes.boxes.empty());
    CString expected;
    // The expected text comes from the string resource, so rewording the message does not break
    // the test.
    expected.LoadString(20166);
    EXPECT_EQ(boxes.boxes[0].text.Str(), expected.Str());
}
