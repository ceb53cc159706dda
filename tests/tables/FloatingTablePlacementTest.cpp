// A table anchored to a paragraph (floating, not placed in the text) goes where its paragraph
// puts it when the text is laid out, with its cells; an imported document's table of that kind
// lands inside the page's body instead of at the paper's corner.
#include <filesystem>

#include <gtest/gtest.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/TextFlow.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiQt.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/TableParts.h"
#include "tests/RealDataFolder.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"

namespace {

using layout_test::Layout;
using table_layout_test::AddTableParagraph;

TEST(FloatingTablePlacement, AParagraphAnchoredTableFollowsItsParagraph)
{
    Layout l(6000, 20000);
    l.AddParagraph(u"ab");
    KVFrame* table = AddTableParagraph(l, 2, 2, 400);
    table->m_flags[1] &= static_cast<BYTE>(~3);  // floating
    table->m_anchorKind = anchor_kind::kParagraph;
    table->m_anchorOffset = POINT{300, 200};
    l.LayOut();
    const RECT body = l.Body(1)->m_rect;
    const KVLine* first = l.First();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(table->m_pPage, l.Page(1));
    EXPECT_EQ(table->m_rect.left, body.left + 300);
    // Below the first paragraph, 200 twips into its own.
    EXPECT_GE(table->m_rect.top, body.top + first->m_position + 200);
    EXPECT_EQ(table->m_rect.right - table->m_rect.left, 6000);
    const CTableCell* cell = GetFrameTable(table)->GetFirstCell();
    EXPECT_EQ(cell->GetLeft(), table->m_rect.left);
    EXPECT_EQ(cell->GetTop(), table->m_rect.top);
    EXPECT_EQ(GetFrameTable(table)->GetLastCell()->GetBottom(), table->m_rect.bottom);
}

// The pages the cells of the table stand on that are not the table's own.
int CellsOffTheTablesPage(const KVFrame* table)
{
    int off = 0;
    GetFrameTable(table)->VisitCells([&](CTableCell*, KVFrame* cell) { off += cell && cell->m_pPage != table->m_pPage; });
    return off;
}

// A table anchored to its page whose anchor stands in the text goes with its line onto the line's
// page, and its cells with it: on the page after a break at first, on page 1 when the break is
// typed over, back on page 2 with the undo. Before, the cells stayed where the table was made;
// once such a page went they stood on no page, and the next paint put them on whatever page the
// table then stood on, where the undo left them (random use, seed 7560: the saved cells named
// page 1, their table page 2).
TEST(FloatingTablePlacement, APageAnchoredTableGoesWithItsLineToItsPageWithItsCells)
{
    Layout l(9000, 12000);
    KVLine* first = l.AddParagraph(u"");
    first->EnsureNodes().GetAt(0).flags = node_flag::kPageBreak;
    KVFrame* table = AddTableParagraph(l, 2, 1, 400);
    table->m_flags[1] &= static_cast<BYTE>(~3);  // floating
    table->m_anchorKind = anchor_kind::kPage;
    l.LayOut();
    KVLine* second = GetNextLineInFlow(first);
    ASSERT_EQ(table->m_pPage, l.Page(2));
    ASSERT_EQ(CellsOffTheTablesPage(table), 0);

    KVCaret* caret = l.doc.GetCaret();
    caret->m_context = l.doc.m_kivOp.get();
    l.doc.GetUndoManager()->Clear();
    caret->SetAnchor(first, 0);
    caret->SetPos(second, 0, caret_mode::kBlock);
    ASSERT_EQ(caret->InsertChar(u'x', node_kind::kText, 0, TRUE, 4), 1);
    EXPECT_EQ(table->m_pPage, l.Page(1));
    EXPECT_EQ(CellsOffTheTablesPage(table), 0);

    KVUndoManager* undo = l.doc.GetUndoManager();
    while (undo->CanUndo())
        ASSERT_EQ(undo->Undo(l.doc.m_kivOp.get()), 1);
    l.LayOut();
    EXPECT_EQ(table->m_pPage, l.Page(2));
    EXPECT_EQ(CellsOffTheTablesPage(table), 0);
}

// A table that keeps the lines beside it free, anchored in the first paragraph above its top (as
// a drag may leave it), stays below the paragraph's top while Enter puts a paragraph before it,
// and goes back above it with the undo. Before, the layout took the place it had kept it at for
// the table's own offset, and the undo left the table at the paragraph's top (random use, seed
// 7592, in a master page's text).
TEST(FloatingTablePlacement, ATableKeptBelowItsParagraphsTopKeepsTheOffsetItWasGiven)
{
    Layout l(9000, 12000);
    KVFrame* table = AddTableParagraph(l, 2, 1, 400);
    table->m_flags[1] &= static_cast<BYTE>(~3);  // floating
    table->m_anchorKind = anchor_kind::kParagraph;
    table->SetWrapMode(2);
    table->m_anchorOffset = POINT{300, -80};
    l.LayOut();
    const RECT before = table->m_rect;
    ASSERT_EQ(before.top, l.Body(1)->m_rect.top - 80) << "the first paragraph has no line before it";

    KVCaret* caret = l.doc.GetCaret();
    caret->m_context = l.doc.m_kivOp.get();
    l.doc.GetUndoManager()->Clear();
    caret->SetPos(l.First(), 0, caret_mode::kCaret);
    caret->InsertTextRun(13, 1, TRUE);
    l.LayOut();
    EXPECT_GT(table->m_rect.top, before.top) << "below the paragraph's top now";
    EXPECT_EQ(table->m_anchorOffset.y, -80);

    KVUndoManager* undo = l.doc.GetUndoManager();
    while (undo->CanUndo())
        ASSERT_EQ(undo->Undo(l.doc.m_kivOp.get()), 1);
    l.LayOut();
    EXPECT_EQ(table->m_rect.top, before.top);
    EXPECT_EQ(table->m_anchorOffset.y, -80);
}

std::filesystem::path DataFile(const char* name)
{
    return RealHwp5Folder() / name;
}

TEST(FloatingTablePlacement, AnImportedTableLiesInThePageBody)
{
    const std::filesystem::path source = DataFile("table.hwp");
    if (!std::filesystem::exists(source))
        GTEST_SKIP() << "no " << source;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("floating-table-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const CString native = CString::FromUtf8((dir / "table.mlv").string());
    {
        KVHwp5Reader reader;
        ASSERT_EQ(reader.Import(CString::FromUtf8(source.string()), native), 1);
    }
    RecordingMessageBoxPresenter boxes;
    CKivDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(native));
    KVKivOp& op = *doc.m_kivOp;
    op.m_document = &doc;
    op.m_caret = doc.GetCaret();
    op.m_dpiX = op.m_dpiY = 96;
    op.m_zoom = 100;
    if (KVLine* first = GetDocFirstLine(&doc)) {
        KVBulkReflowScope bulk;
        doc.ReflowFrom(first, nullptr, TRUE);
    }
    op.ComputePagePositions(doc.m_bodyPages.get(), 1);
    op.m_firstVisiblePage = op.m_lastVisiblePage = 1;

    KVPage* page = doc.m_bodyPages->GetAt(0);
    const KVFrame* table = nullptr;
    for (KVFrame* f = doc.GetAnchoredFrameList()->GetHead(); f && !table; f = doc.GetAnchoredFrameList()->GetNext(f))
        if (f->m_kind == frame_kind::kTable)
            table = f;
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->IsPlacedInText(), FALSE);
    const RECT body = page->GetFirstFrame()->m_rect;
    EXPECT_EQ(table->m_pPage, page);
    EXPECT_GE(table->m_rect.left, body.left);
    EXPECT_GE(table->m_rect.top, body.top);
    EXPECT_LE(table->m_rect.right, body.right);
    const CTableCell* cell = GetFrameTable(table)->GetFirstCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetLeft(), table->m_rect.left);
    EXPECT_EQ(cell->GetTop(), table->m_rect.top);

    RECT paper = {0, 0, page->m_paper->m_width, page->m_paper->m_height};
    PageRectToDevice(op, page, paper);
    QImage image(paper.right + 40, std::min<LONG>(paper.bottom + 40, 3000), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc;
        dc.Attach(CreateImageDC(&image));
        doc.DrawPages(&dc);
        DeleteDC(dc.Detach());
    }
    const std::filesystem::path out = std::filesystem::current_path() / "painting-output";
    std::filesystem::create_directories(out);
    image.save(QString::fromStdString((out / "floating-table-page1.png").string()));
    // The cell borders are black lines inside the body, none at the paper's corner.
    RECT cells = table->m_rect;
    PageRectToDevice(op, page, cells);
    int dark = 0;
    for (int y = std::max<LONG>(0, cells.top - 1); y <= std::min<LONG>(image.height() - 1, cells.bottom + 1); ++y)
        for (int x = std::max<LONG>(0, cells.left - 1); x <= std::min<LONG>(image.width() - 1, cells.right + 1); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 2 * ((cells.right - cells.left) + (cells.bottom - cells.top)));
    doc.OnCloseDocument();
    std::filesystem::remove_all(dir);
}

}  // namespace
