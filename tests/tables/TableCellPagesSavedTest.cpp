// The cells of a table placed in the text stand on their table's page in the file too: a page
// inserted before the table's page moves the table to the next page number, and the cells must
// be stored with that number, or the reopened table's cells stand on the new page in front of
// it. Deleting that page then hands the page to the undo record while the cells still name it,
// and the save that clears the history freed the page before the cells were written (the
// random-use run of seed 7463, a copy of editor-counter.mlv). A file that stores the cells so
// (as the build before wrote it) must not lead there either: the cells of a table that stays
// leave the deleted page for their table's.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "docmodel/KVCellContainer.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"

namespace {
namespace fs = std::filesystem;
using layout_test::Layout;

// Every table frame of the body text (nested ones included: they are anchored in their holder
// cell's lines and stand in the same list).
std::vector<KVFrame*> Tables(CKivDoc& doc)
{
    std::vector<KVFrame*> tables;
    for (KVFrame* f = doc.m_bodyFrames->GetHead(); f; f = doc.m_bodyFrames->GetNext(f))
        if (f->m_kind == frame_kind::kTable)
            tables.push_back(f);
    return tables;
}

// Each cell of each table on the table's page, `page` (1-based); the first cell off it is named.
void ExpectCellsOnPage(CKivDoc& doc, int page, const char* when)
{
    const std::vector<KVFrame*> tables = Tables(doc);
    ASSERT_EQ(tables.size(), 2u) << when;
    for (KVFrame* table : tables) {
        EXPECT_EQ(table->m_pPage, doc.m_bodyPages->GetAt(page - 1)) << when << ": table " << table->m_frameNumber;
        for (CTableRow* row = GetFrameTable(table)->m_pFirstRow; row; row = row->m_pNext)
            for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
                EXPECT_EQ(cell->m_pFrame->m_pPage, table->m_pPage)
                    << when << ": cell " << cell->m_pFrame->m_frameNumber << " of table " << table->m_frameNumber;
    }
}

struct Opened {
    CKivDoc doc;
    KVSelectionSet selection;
    explicit Opened(const fs::path& path)
    {
        EXPECT_TRUE(doc.OnOpenDocument(CString::FromUtf8(path.string())));
        doc.m_kivOp->m_document = &doc;
        doc.m_kivOp->m_caret = doc.GetCaret();
        doc.m_kivOp->m_selection = &selection;
        doc.GetCaret()->m_context = doc.m_kivOp.get();
    }
    ~Opened() { doc.OnCloseDocument(); }
};

// Saves as `path` a document of two tables placed in the text (the second in the first cell of
// the first) after a page was inserted before theirs; `beforeInsertion` and `beforeSave` see each
// cell frame at those times.
void SaveTablesBehindAnInsertedPage(const fs::path& path, const std::function<void(KVFrame*)>& beforeInsertion,
                                    const std::function<void(KVFrame*)>& beforeSave)
{
    Layout l(6000, 9000);
    KVFrame* outer = table_layout_test::AddTableParagraph(l, 2, 2, 600);
    CTableCell* holder = GetFrameTable(outer)->m_pFirstRow->m_pFirstCell;
    KVFrame* inner = table_layout_test::NewTableFrame(l, 1, 1, 300, 2000, [](KVLineList* lines, int, int) {
        lines->AddTail(table_layout_test::UnplacedTextLine(u"y"));
    });
    KVLine* anchorLine = table_layout_test::UnplacedTextLine(u"");
    table_layout_test::AnchorAtStart(inner, anchorLine);
    holder->m_pFrame->GetLineList()->AddTail(anchorLine);
    l.AddParagraph(u"표 뒤");
    l.LayOut();
    ASSERT_EQ(l.Pages(), 1);
    auto eachCell = [&](const std::function<void(KVFrame*)>& visit) {
        for (KVFrame* table : Tables(l.doc))
            CellContainerOf(table)->VisitCells([&](CTableCell*, KVFrame* cell) { visit(cell); });
    };
    eachCell(beforeInsertion);
    ASSERT_NE(l.doc.InsertPage(1, TRUE), nullptr);
    ASSERT_EQ(l.Pages(), 2);
    ExpectCellsOnPage(l.doc, 2, "after the insertion");
    eachCell(beforeSave);
    ASSERT_TRUE(l.doc.DoSave(CString::FromUtf8(path.string())));
    l.doc.OnCloseDocument();
}

// Opens `from`, deletes page 1 and saves as `to`, which clears the history and frees the page.
void DeleteTheFirstPage(const fs::path& from, const fs::path& to)
{
    Opened o(from);
    ASSERT_EQ(o.doc.m_bodyPages->GetSize(), 2);
    ASSERT_EQ(o.doc.DeletePages(1, 1, TRUE), 1);
    ASSERT_EQ(o.doc.m_bodyPages->GetSize(), 1);
    ASSERT_TRUE(o.doc.DoSave(CString::FromUtf8(to.string())));
    EXPECT_FALSE(o.doc.GetUndoManager()->CanUndo());
}

fs::path TestFolder(const std::string& name)
{
    const fs::path dir = fs::temp_directory_path() / ("table-cell-pages-" + std::to_string(::getpid()) + "-" + name);
    fs::create_directories(dir);
    return dir;
}

// The page number a cell carries before the page is inserted: none, as a cell made in the editor
// has, or that of page 1, as a cell read from a file where its table stood on page 1.
TEST(TableCellPagesSaved, APageInsertedBeforeATablesPageLeavesItsCellsOnTheTablesPage)
{
    Layout host(6000, 9000);  // the measuring hooks of the layout tests, for the reopened documents
    for (const LONG stored : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "cells numbered " << stored);
        const fs::path dir = TestFolder(std::to_string(stored));
        SaveTablesBehindAnInsertedPage(
            dir / "inserted.mlv", [stored](KVFrame* cell) { cell->m_pageNumber = stored; }, [](KVFrame*) {});
        {
            Opened o(dir / "inserted.mlv");
            ExpectCellsOnPage(o.doc, 2, "reopened");
        }
        DeleteTheFirstPage(dir / "inserted.mlv", dir / "deleted.mlv");
        {
            Opened o(dir / "deleted.mlv");
            ASSERT_EQ(o.doc.m_bodyPages->GetSize(), 1);
            ExpectCellsOnPage(o.doc, 1, "reopened after the deletion");
        }
        fs::remove_all(dir);
    }
}

// A file may store a table's cells with another page than their table's: the file written here
// stores them with page 1 (a cell on no page is stored so) while their tables stand on page 2.
// Deleting page 1 leaves no cell naming it.
TEST(TableCellPagesSaved, CellsStoredOnAnotherPageThanTheirTableLeaveADeletedPageWithoutTheTable)
{
    Layout host(6000, 9000);
    const fs::path dir = TestFolder("off");
    SaveTablesBehindAnInsertedPage(
        dir / "inserted.mlv", [](KVFrame*) {}, [](KVFrame* cell) { cell->SetPage(nullptr, 0); });
    {
        Opened o(dir / "inserted.mlv");
        const std::vector<KVFrame*> tables = Tables(o.doc);
        ASSERT_FALSE(tables.empty());
        ASSERT_EQ(tables.front()->m_pPage, o.doc.m_bodyPages->GetAt(1));
        ASSERT_EQ(CellContainerOf(tables.front())->GetFirstCellFrame()->m_pPage, o.doc.m_bodyPages->GetAt(0))
            << "the file stores the cells on page 1";
    }
    DeleteTheFirstPage(dir / "inserted.mlv", dir / "deleted.mlv");
    {
        Opened o(dir / "deleted.mlv");
        ExpectCellsOnPage(o.doc, 1, "reopened after the deletion");
    }
    fs::remove_all(dir);
}

}  // namespace
