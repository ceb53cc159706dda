#pragma once
// A saved document with one table beside the body text, opened again with its table editor
// pointed at the table, and the streams of saved files for byte-for-byte comparisons.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <ostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/DocStorage.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "platform/storage/ComRef.h"
#include "platform/storage/StorageInterfaces.h"
#include "platform/ui/MessageBox.h"
#include "tables/CTable.h"
#include "tables/KVCellBlockList.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableFrameContent.h"
#include "tables/TableParts.h"
#include "tests/docmodel/DocumentBuilderSupport.h"
#include "tests/editing/StreamsSupport.h"
#include "tests/tables/TableTestSupport.h"

inline void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace table_commands_test {
namespace fs = std::filesystem;
using stream_test::Streams;

// Read through a copy: the document that saved the file may still hold it.
inline Streams StreamsOf(const fs::path& path)
{
    const fs::path peek = path.string() + ".peek";
    fs::copy_file(path, peek, fs::copy_options::overwrite_existing);
    Streams streams = stream_test::StreamsOf(peek);
    fs::remove(peek);
    return streams;
}

// One cell of the table to build: its rectangle and the texts of its lines (each ends in a
// paragraph mark).
struct CellPlan {
    RECT rect;
    std::vector<std::u16string> lines;
};
using RowCells = std::vector<CellPlan>;

// The table frame of the table with the id on the page, as a file would hold it.
inline KVFrame* BuildTable(CKivDoc& doc, KVPage* page, DWORD number, const RECT& rect, LONG tableId,
                           const std::vector<RowCells>& rows)
{
    auto* frame = new KVFrame;
    frame->m_kind = frame_kind::kTable;
    frame->m_frameNumber = number;
    frame->m_pageNumber = 1;
    frame->SetRect(rect, TRUE);
    frame->SetPage(page, 0);
    CTable* table = CreateTableContent(frame);
    frame->m_pContent = table;
    table->m_tableId = tableId;
    CTableRow* last = nullptr;
    for (const RowCells& planned : rows) {
        auto* row = new CTableRow(table, 0);
        for (const CellPlan& c : planned) {
            CTableCell* cell = tables_test::CellAt(row, c.rect, doc.NextFrameNumber());
            cell->m_pFrame->SetRect(c.rect, TRUE);  // the corners on the rectangle, as a cell frame has them
            cell->m_pFrame->m_pageNumber = 1;
            cell->m_pFrame->SetPage(page, 0);
            cell->m_pFrame->m_textMargins = {100, 50, 100, 50};
            KVLineList* list = cell->m_pFrame->GetLineList();
            list->DeleteAll();
            for (const std::u16string& text : c.lines)
                list->AddTail(docbuild::MakeLine({text + u"\n"}));
        }
        if (last)
            last->InsertAfter(row);
        else
            table->SetFirstRow(row);
        last = row;
    }
    return frame;
}

// A grid of rows x columns equal cells named by their place ("r0c1"), from (1440, 2000).
inline std::vector<RowCells> Grid(int rows, int columns, LONG width = 1000, LONG height = 400)
{
    std::vector<RowCells> out;
    for (int r = 0; r < rows; ++r) {
        RowCells row;
        for (int c = 0; c < columns; ++c) {
            const LONG x = 1440 + c * width, y = 2000 + r * height;
            std::u16string name = u"r" + std::u16string(1, char16_t(u'0' + r)) + u"c" +
                                  std::u16string(1, char16_t(u'0' + c));
            row.push_back({{x, y, x + width, y + height}, {name}});
        }
        out.push_back(std::move(row));
    }
    return out;
}

inline RECT Bounds(const std::vector<RowCells>& rows)
{
    RECT r = rows.front().front().rect;
    for (const RowCells& row : rows)
        for (const CellPlan& c : row)
            ::UnionRect(&r, &r, &c.rect);
    return r;
}

class TableCommandDoc : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table's cells keep their sizes: these tests are about what the commands and
        // their undo do to the table, not about fitting rows to their text.
        m_savedServices = TableEditorServices();
        TableEditorServices().getCellTextHeight = [](CKivDoc*, KVPage*, KVFrame*, KVFrame* cell, BOOL) {
            return cell->GetHeight();
        };
        TableEditorServices().moveCellEdge = [](CTableCell*, LONG, LONG, LONG) {};
        TableEditorServices().getCellShrink = [](CTableCell*, LONG* total) {
            *total = 0;
            return LONG(0);
        };
        TableEditorServices().reflowFrame = [](CKivDoc*, KVFrame*) {};
        TableEditorServices().relayoutTableParts = [](CKivDoc*, KVFrame*, int) { return 1; };
        m_dir = fs::temp_directory_path() / ("table-cmd-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        if (m_doc)
            m_doc->OnCloseDocument();
        m_doc.reset();
        fs::remove_all(m_dir);
        TableEditorServices() = m_savedServices;
    }
    CString Path(const char* name) const { return CString::FromUtf8((m_dir / name).string()); }

    // Saves a document holding the table as before.mlv and opens it again.
    void Open(const std::vector<RowCells>& rows, LONG titleRows = 0)
    {
        m_base = "before.mlv";
        {
            CKivDoc doc;
            ASSERT_TRUE(doc.OnNewDocument());
            KVPage* page = doc.m_bodyPages->GetAt(0);
            docbuild::FillLines(page->GetFirstFrame(), {{u"표 앞의 글\n"}});
            doc.m_frameCounter = 60;
            KVFrame* frame = BuildTable(doc, page, 50, Bounds(rows), 1, rows);
            GetFrameTable(frame)->m_titleRowCount = titleRows;
            doc.m_bodyFrames->AddTail(frame);
            // A document that has been edited, as every command leaves it: the file carries
            // its changed-since-open bit before the command as after the undo.
            doc.SetModifiedFlag(TRUE);
            ASSERT_TRUE(doc.DoSave(Path("before.mlv")));
            doc.OnCloseDocument();
        }
        m_doc = std::make_unique<CKivDoc>();
        ASSERT_TRUE(m_doc->OnOpenDocument(Path("before.mlv")));
        KVKivOp* op = m_doc->m_kivOp.get();
        op->m_document = m_doc.get();
        op->m_caret = m_doc->GetCaret();
        m_doc->GetCaret()->m_context = op;
        editor = GetTableEditor(op);
        ASSERT_NE(editor, nullptr);
        tableFrame = m_doc->m_bodyFrames->GetHead();
        ASSERT_TRUE(editor->SetCurrentTable(1, tableFrame));
        m_baseFrames = Frames();
    }
    std::vector<BYTE> Frames()
    {
        return docbuild::StoredBytes([&](CArchive& ar) { m_doc->m_bodyFrames->Serialize(ar); });
    }
    void ExpectFrames(const char* when)
    {
        const std::vector<BYTE> now = Frames();
        size_t at = 0;
        while (at < now.size() && at < m_baseFrames.size() && now[at] == m_baseFrames[at])
            ++at;
        std::string context;
        for (size_t i = at > 8 ? at - 8 : 0; i < at + 24 && i < now.size(); ++i)
            context += std::to_string(now[i]) + (i < m_baseFrames.size() ? "/" + std::to_string(m_baseFrames[i]) : "") + (i + 1 == at ? " | " : " ");
        EXPECT_TRUE(now == m_baseFrames) << "frames " << when << ": " << m_baseFrames.size() << " bytes, " << now.size()
                                         << " now, first difference at " << at << ": " << context;
    }
    CTable* Table() const { return GetFrameTable(tableFrame); }
    KVKivOp* Op() const { return m_doc->m_kivOp.get(); }
    KVUndoManager& Undo() const { return *m_doc->GetUndoManager(); }
    CTableCell* Cell(int row, int index) const { return editor->GetCellAt(row, index); }

    // Selects, for each {row, first cell, count}, those cells.
    void Select(std::initializer_list<std::array<int, 3>> entries)
    {
        KVCellBlockList block;
        for (const auto& e : entries)
            block.Add(e[0], e[1], e[2]);
        ASSERT_TRUE(editor->SelectCellBlock(&block));
    }

    // After a change made to the opened document before the command: the file to come back to.
    void Rebase()
    {
        m_base = "base.mlv";
        m_doc->SetModifiedFlag(TRUE);
        Saved(m_base.c_str());
        m_baseFrames = Frames();
    }

    // Saved as a copy: a save the document remembers would forget the undo history.
    Streams Saved(const char* name)
    {
        m_doc->m_bRemember = FALSE;
        EXPECT_TRUE(m_doc->DoSave(Path(name)));
        return StreamsOf(m_dir / name);
    }

    // The command has been run: undo gives the file it came from, redo and undo again too.
    void ExpectUndoRestoresFile()
    {
        const Streams before = StreamsOf(m_dir / m_base);
        ASSERT_FALSE(before.empty());
        ASSERT_TRUE(Undo().CanUndo());
        ASSERT_TRUE(Undo().Undo(Op()));
        ExpectFrames("after undo");
        ExpectSame(before, Saved("undone.mlv"), "after undo");
        ASSERT_TRUE(Undo().Redo(Op()));
        const Streams redone = Saved("redone.mlv");
        ASSERT_TRUE(Undo().Undo(Op()));
        ExpectSame(before, Saved("undone2.mlv"), "after redo and undo");
        ASSERT_TRUE(Undo().Redo(Op()));
        ExpectSame(redone, Saved("redone2.mlv"), "after a second redo");
    }

public:
    static void ExpectSame(const Streams& a, const Streams& b, const char* when)
    {
        EXPECT_EQ(a.size(), b.size()) << when;
        for (const auto& [name, bytes] : a) {
            ASSERT_TRUE(b.count(name)) << CString(name).ToUtf8() << " " << when;
            const std::vector<BYTE>& other = b.at(name);
            size_t at = 0;
            while (at < bytes.size() && at < other.size() && bytes[at] == other[at])
                ++at;
            std::string context;
            for (size_t i = at; i < at + 12 && i < other.size(); ++i)
                context += std::to_string(other[i]) + (i < bytes.size() ? "/" + std::to_string(bytes[i]) : "") + " ";
            EXPECT_TRUE(bytes == other) << "stream " << CString(name).ToUtf8() << " " << when << ": " << bytes.size()
                                        << " bytes, " << other.size() << " now, first difference at " << at
                                        << " (now/before: " << context << ")";
        }
    }

protected:
    std::u16string Text(const CTableCell* cell) const { return docbuild::FrameText(cell ? cell->m_pFrame : nullptr); }

    // The cell of the table whose text holds the caret's line; null when no cell of the table does.
    CTableCell* CaretCellInTable() const
    {
        const KVLine* line = m_doc->GetCaret()->m_line;
        for (CTableRow* row = Table()->m_pFirstRow; row; row = row->m_pNext)
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
                KVLineList* lines = cell->m_pFrame ? cell->m_pFrame->GetLineList() : nullptr;
                for (KVLine* l = lines ? lines->GetHead() : nullptr; l; l = lines->GetNext(l))
                    if (l == line)
                        return cell;
            }
        return nullptr;
    }
    // The caret on the head of the cell's text, out of any cell selection, as a press there puts it.
    void PressInCell(CTableCell* cell)
    {
        editor->ClearCellSelection();
        editor->SetSelectionState(0);
        table_commands::PutCaretInCell(*editor, cell);
    }
    // The history let go, as the next edit or a save lets it go, and the caret set where it stands:
    // the records free the cells they hold, so a caret left on a line of one reads freed memory.
    void ForgetHistoryAndSetCaret()
    {
        Undo().Clear();
        KVCaret* caret = m_doc->GetCaret();
        caret->SetPos(caret->m_line, caret->m_offset, KVCaret::kKeepMode);
    }

    KVTableEditorServices m_savedServices;
    fs::path m_dir;
    std::string m_base = "before.mlv";
    std::vector<BYTE> m_baseFrames;
    std::unique_ptr<CKivDoc> m_doc;
    KVTableEditor* editor = nullptr;
    KVFrame* tableFrame = nullptr;
};

}  // namespace table_commands_test
