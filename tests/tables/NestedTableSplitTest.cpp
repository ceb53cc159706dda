// A table held in a cell of a table that runs past the end of a page: the outer table is cut,
// and the table in its cell is cut at the same place, its rows going on in a part in the cell's
// piece on the next page; when the room comes back the parts are joined again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableRelayout.h"
#include "tables/TableNestedSplit.h"
#include "tables/TableSplit.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"
#include "tests/tables/TableCommandTestSupport.h"

namespace {

using layout_test::Layout;
using table_layout_test::AddTableParagraph;
using table_layout_test::AnchorAtStart;
using table_layout_test::NewTableFrame;
using table_layout_test::PartsOf;
using table_layout_test::UnplacedTextLine;

// A table of one column and `rows` rows, each cell holding `lines` lines of its own letter from
// `first` on, anchored in a paragraph of its own after the first line of the holder cell (or
// before it).
KVFrame* AddNestedTable(Layout& l, CTableCell* holder, int rows, LONG rowHeight, LONG width, char16_t first,
                        int lines = 1, bool atStart = false)
{
    KVFrame* frame = NewTableFrame(l, 1, rows, rowHeight, width, [first, lines](KVLineList* cellLines, int r, int) {
        for (int n = 0; n < lines; ++n)
            cellLines->AddTail(UnplacedTextLine(std::u16string(1, static_cast<char16_t>(first + r))));
    });
    KVLineList* holderLines = holder->m_pFrame->GetLineList();
    KVLine* line = UnplacedTextLine(u"");
    AnchorAtStart(frame, line);
    if (atStart)
        holderLines->AddHead(line);
    else
        holderLines->InsertAfter(holderLines->GetHead(), line);
    return frame;
}

// Composes the cells of the table from the innermost out and makes every row as tall as its
// text, as a table that was edited or opened has them.
void FitToText(Layout& l, KVFrame* table)
{
    for (CTableRow* row = GetFrameTable(table)->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            const KVLineList* lines = cell->m_pFrame->GetLineList();
            for (const KVLine* line = lines->GetHead(); line; line = lines->GetNext(line))
                if (line->GetNodeCount() > 0 && line->GetNode(0)->IsObjectAnchor())
                    FitToText(l, FrameOfAnchor(line, line->GetNode(0)->value));
            l.doc.ComposeFrameLines(cell->m_pFrame);
            ResizeRowToCellText(&l.doc, cell);
        }
}

// The tables anchored at the start of the lines of the cell.
std::vector<KVFrame*> TablesIn(const CTableCell* cell)
{
    std::vector<KVFrame*> tables;
    const KVLineList* lines = cell->m_pFrame->GetLineList();
    for (const KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line))
        if (line->GetNodeCount() > 0 && line->GetNode(0)->IsObjectAnchor())
            if (KVFrame* f = FrameOfAnchor(line, line->GetNode(0)->value); GetFrameTable(f)) {
                f->m_pAnchorLine = const_cast<KVLine*>(line);  // as a search for the anchor records it
                f->m_anchorIndex = 0;
                tables.push_back(f);
            }
    return tables;
}

// The text of the cells of every part of the table, row by row; a table in a cell shows as '#'
// followed by its own text in brackets where its first part stands.
std::u16string TableText(CKivDoc* doc, KVFrame* table)
{
    std::u16string text;
    for (KVFrame* part : PartsOf(*doc, table))
        for (const CTableRow* row = GetFrameTable(part)->m_pFirstRow; row; row = row->m_pNext)
            for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
                const KVLineList* lines = cell->m_pFrame->GetLineList();
                for (const KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line))
                    for (int i = 0; i < line->GetNodeCount(); ++i) {
                        const KVCharNode* node = line->GetNode(i);
                        if (!node->IsObjectAnchor()) {
                            if (node->Code() != 10)
                                text.push_back(static_cast<char16_t>(node->Code()));
                            continue;
                        }
                        KVFrame* inner = FrameOfAnchor(line, node->value);
                        if (GetFrameTable(inner) && !GetPrevTablePart(doc, inner))
                            text += u"#[" + TableText(doc, inner) + u"]";
                    }
            }
    return text;
}

// The cell of the table whose text holds the anchor of the part.
const CTableCell* HolderCell(const KVFrame* part)
{
    const KVLine* line = part->m_pAnchorLine;
    const KVFrame* holder = line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    return holder ? holder->m_pCell : nullptr;
}

// Every part of the inner table stands in the piece of the holding cell of one outer part, in
// order, on that part's page and inside that piece; its cells are on the page too, with their
// lines placed.
void ExpectPartsInPieces(CKivDoc* doc, const std::vector<KVFrame*>& outer, const std::vector<KVFrame*>& inner)
{
    ASSERT_LE(inner.size(), outer.size());
    for (size_t k = 0; k < inner.size(); ++k) {
        const CTableCell* holder = HolderCell(inner[k]);
        ASSERT_NE(holder, nullptr) << k;
        const KVLineList* holderLines = holder->m_pFrame->GetLineList();
        for (const KVLine* line = holderLines->GetHead(); line; line = holderLines->GetNext(line))
            EXPECT_NE(line->m_position, KVLine::kUnplaced) << "a line of the piece holding inner part " << k;
        EXPECT_EQ(holder->GetTableFrame(), outer[k]) << "inner part " << k;
        EXPECT_EQ(inner[k]->m_pPage, outer[k]->m_pPage) << k;
        EXPECT_GE(inner[k]->m_rect.top, holder->GetTop()) << k;
        EXPECT_LE(inner[k]->m_rect.bottom, holder->GetBottom()) << k;
        for (const CTableRow* row = GetFrameTable(inner[k])->m_pFirstRow; row; row = row->m_pNext)
            for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
                EXPECT_EQ(cell->m_pFrame->m_pPage, outer[k]->m_pPage) << k;
                // Every line of the inner cells has its place, so that it is painted.
                const KVLineList* lines = cell->m_pFrame->GetLineList();
                for (const KVLine* line = lines->GetHead(); line; line = lines->GetNext(line))
                    EXPECT_NE(line->m_position, KVLine::kUnplaced) << "a line of inner part " << k;
                EXPECT_GE(cell->GetTop(), inner[k]->m_rect.top) << k;
                EXPECT_LE(cell->GetBottom(), inner[k]->m_rect.bottom) << k;
            }
    }
    EXPECT_LE(outer[0]->m_rect.bottom, doc->m_bodyPages->GetAt(0)->GetFirstFrame()->m_rect.bottom);
}

// Paragraphs, then a table of one cell holding "a", the inner table and "z", then a paragraph.
struct NestedCase {
    const char* name;
    int paragraphsBefore;
    int innerRows;
    LONG innerRowHeight;
    int linesPerInnerCell;
};

KVFrame* BuildNested(Layout& l, const NestedCase& c, KVFrame** innerOut)
{
    for (int i = 0; i < c.paragraphsBefore; ++i)
        l.AddParagraph(u"p");
    KVFrame* outer = AddTableParagraph(l, 1, 1, 600, 6000, u"a");
    CTableCell* cell = GetFrameTable(outer)->GetFirstCell();
    cell->m_pFrame->GetLineList()->AddTail(UnplacedTextLine(u"z"));
    *innerOut = AddNestedTable(l, cell, c.innerRows, c.innerRowHeight, 5000, u'A', c.linesPerInnerCell);
    l.AddParagraph(u"e");
    FitToText(l, outer);
    return outer;
}

std::u16string ExpectedText(const NestedCase& c)
{
    std::u16string inner;
    for (int r = 0; r < c.innerRows; ++r)
        inner += std::u16string(c.linesPerInnerCell, static_cast<char16_t>(u'A' + r));
    return u"a#[" + inner + u"]z";
}

const NestedCase kCases[] = {
    {"rows of one line, cut between rows", 3, 10, 400, 1},
    {"one tall row, cut across its cell", 3, 1, 200, 10},
    {"two rows, the second cut across its cell", 4, 2, 200, 3},
};

TEST(NestedTableSplit, ATableInACutCellIsCutAtTheSamePlace)
{
    for (const NestedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Layout l(6000, 3000);
        KVFrame* inner = nullptr;
        KVFrame* outer = BuildNested(l, c, &inner);
        l.LayOut();
        const std::vector<KVFrame*> outerParts = PartsOf(l, outer);
        const std::vector<KVFrame*> innerParts = PartsOf(l, inner);
        ASSERT_EQ(outerParts.size(), 2u);
        ASSERT_EQ(innerParts.size(), 2u);
        EXPECT_EQ(outerParts[1]->m_pPage, l.Page(2));
        ExpectPartsInPieces(&l.doc, outerParts, innerParts);
        // The inner table is cut where the outer one is: its first part ends on the first page.
        EXPECT_LE(innerParts[0]->m_rect.bottom, outerParts[0]->m_rect.bottom);
        EXPECT_EQ(TableText(&l.doc, outer), ExpectedText(c));
        EXPECT_EQ(GetFrameTable(outer)->GetFirstCell()->GetPieceState(), cell_piece::kFirst);
    }
}

TEST(NestedTableSplit, TheTableIsWholeAgainWhenTheEditedTextLetsItFit)
{
    for (const NestedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Layout l(6000, 4000);
        KVFrame* inner = nullptr;
        NestedCase more = c;
        more.paragraphsBefore = 6;
        KVFrame* outer = BuildNested(l, more, &inner);
        ASSERT_LT(outer->m_rect.bottom - outer->m_rect.top, 4000);
        l.LayOut();
        ASSERT_EQ(PartsOf(l, outer).size(), 2u);
        ASSERT_EQ(PartsOf(l, inner).size(), 2u);
        // The paragraphs before the table are deleted: it fits on the first page again.
        KVLineList* body = l.Body(1)->GetLineList();
        while (body->GetHead() && body->GetHead() != outer->m_pAnchorLine)
            body->UnlinkAndDelete(body->GetHead());
        l.doc.GetCaret()->SetPos(body->GetHead(), 0, caret_mode::kCaret);
        for (int pass = 0; pass < 3 && PartsOf(l, outer).size() > 1; ++pass) {
            outer->m_pAnchorLine->MarkForLayout();
            l.LayOut();
        }
        EXPECT_EQ(PartsOf(l, outer).size(), 1u);
        EXPECT_EQ(PartsOf(l, inner).size(), 1u);
        EXPECT_EQ(GetFrameTable(outer)->GetFirstCell()->GetPieceState(), cell_piece::kWhole);
        for (const CTableRow* row = GetFrameTable(inner)->m_pFirstRow; row; row = row->m_pNext)
            EXPECT_EQ(row->m_pFirstCell->GetPieceState(), cell_piece::kWhole);
        EXPECT_EQ(GetFrameTable(inner)->GetRowCount(), c.innerRows);
        EXPECT_EQ(TablesIn(GetFrameTable(outer)->GetFirstCell()).size(), 1u);
        EXPECT_EQ(TableText(&l.doc, outer), ExpectedText(c));
    }
}

TEST(NestedTableSplit, ATableInATableInACutCellIsCutAtTheSamePlaceToo)
{
    Layout l(6000, 3000);
    for (int i = 0; i < 3; ++i)
        l.AddParagraph(u"p");
    KVFrame* outer = AddTableParagraph(l, 1, 1, 600, 6000, u"a");
    CTableCell* cell = GetFrameTable(outer)->GetFirstCell();
    cell->m_pFrame->GetLineList()->AddTail(UnplacedTextLine(u"z"));
    KVFrame* middle = AddNestedTable(l, cell, 1, 600, 5000, u'm');
    CTableCell* middleCell = GetFrameTable(middle)->GetFirstCell();
    middleCell->m_pFrame->GetLineList()->AddTail(UnplacedTextLine(u"n"));
    KVFrame* inner = AddNestedTable(l, middleCell, 10, 400, 4000, u'A');
    l.AddParagraph(u"e");
    FitToText(l, outer);
    l.LayOut();
    const std::vector<KVFrame*> outerParts = PartsOf(l, outer);
    const std::vector<KVFrame*> middleParts = PartsOf(l, middle);
    const std::vector<KVFrame*> innerParts = PartsOf(l, inner);
    ASSERT_EQ(outerParts.size(), 2u);
    ASSERT_EQ(middleParts.size(), 2u);
    ASSERT_EQ(innerParts.size(), 2u);
    ExpectPartsInPieces(&l.doc, outerParts, middleParts);
    ExpectPartsInPieces(&l.doc, middleParts, innerParts);
    EXPECT_LE(innerParts[0]->m_rect.bottom, outerParts[0]->m_rect.bottom);
    EXPECT_EQ(TableText(&l.doc, outer), u"a#[m#[ABCDEFGHIJ]n]z");

    // From each part the enclosing and the outermost table, by the cell that holds its anchor.
    struct Enclosing {
        KVFrame* part;
        KVFrame* enclosing;
        KVFrame* outermost;
    };
    for (const auto& [part, enclosing, outermost] : std::initializer_list<Enclosing>{
             {outerParts[0], nullptr, nullptr}, {outerParts[1], nullptr, nullptr},
             {middleParts[0], outerParts[0], outerParts[0]}, {middleParts[1], outerParts[1], outerParts[1]},
             {innerParts[0], middleParts[0], outerParts[0]}, {innerParts[1], middleParts[1], outerParts[1]}}) {
        EXPECT_EQ(GetFrameTable(part)->GetEnclosingTable(), GetFrameTable(enclosing)) << part->m_frameNumber;
        EXPECT_EQ(GetFrameTable(part)->GetOutermostTable(), GetFrameTable(outermost)) << part->m_frameNumber;
    }
}

TEST(NestedTableSplit, RowsComeBackWhenTheNextPieceGoesOnWithATablePartStillToBeLaidOut)
{
    Layout l(6000, 3000);
    KVFrame* inner = nullptr;
    KVFrame* outer = BuildNested(l, kCases[0], &inner);
    l.LayOut();
    const std::vector<KVFrame*> parts = PartsOf(l, outer);
    ASSERT_EQ(parts.size(), 2u);
    KVLine* first = GetFrameTable(parts[1])->GetFirstCell()->m_pFrame->GetFirstLine();
    ASSERT_EQ(TablesIn(GetFrameTable(parts[1])->GetFirstCell()).size(), 1u);
    // The room is smaller than the line of the inner part: its rows stay, unless that part may
    // itself be cut again in the room.
    EXPECT_EQ(CanPullRowsBack(&l.doc, GetFrameTable(parts[0]), GetFrameTable(parts[1]), 100), 2);
    first->MarkForLayout();
    EXPECT_EQ(CanPullRowsBack(&l.doc, GetFrameTable(parts[0]), GetFrameTable(parts[1]), 100), 1);
}

TEST(NestedTableSplit, SavedAndOpenedAgainTheCutTablesGiveTheSameStreams)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("nested-split-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto path = [&](const char* name) { return CString::FromUtf8((dir / name).string()); };
    {
        Layout l(6000, 3000);
        KVFrame* inner = nullptr;
        BuildNested(l, kCases[0], &inner);
        l.LayOut();
        ASSERT_EQ(PartsOf(l, inner).size(), 2u);
        ASSERT_TRUE(l.doc.DoSave(path("first.mlv")));
        l.doc.OnCloseDocument();
    }
    Layout host(6000, 3000);  // the measuring hooks of the layout tests
    CKivDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path("first.mlv")));
    doc.m_kivOp->m_document = &doc;
    doc.m_kivOp->m_caret = doc.GetCaret();
    doc.GetCaret()->m_context = doc.m_kivOp.get();
    doc.ReflowFrom(GetDocFirstLine(&doc), nullptr, TRUE);
    KVFrame* outer = nullptr;
    for (KVFrame* f = doc.m_bodyFrames->GetHead(); f && !outer; f = doc.m_bodyFrames->GetNext(f))
        if (GetFrameTable(f) && f->m_pAnchorLine && f->m_pAnchorLine->m_pOwner &&
            f->m_pAnchorLine->m_pOwner->m_pOwnerFrame->m_kind == frame_kind::kBodyText)
            outer = f;
    ASSERT_NE(outer, nullptr);
    const std::vector<KVFrame*> outerParts = PartsOf(doc, outer);
    ASSERT_EQ(outerParts.size(), 2u);
    const std::vector<KVFrame*> inner = TablesIn(GetFrameTable(outer)->GetFirstCell());
    ASSERT_EQ(inner.size(), 1u);
    ASSERT_EQ(PartsOf(doc, inner[0]).size(), 2u);
    ExpectPartsInPieces(&doc, outerParts, PartsOf(doc, inner[0]));
    EXPECT_EQ(TableText(&doc, outer), ExpectedText(kCases[0]));
    ASSERT_TRUE(doc.DoSave(path("second.mlv")));
    table_commands_test::TableCommandDoc::ExpectSame(table_commands_test::StreamsOf(dir / "first.mlv"),
                                                     table_commands_test::StreamsOf(dir / "second.mlv"),
                                                     "saved back after opening and laying out");
    doc.OnCloseDocument();
    fs::remove_all(dir);
}

TEST(NestedTableSplit, AnEmptyTableOfItsOwnAcrossTheCutStays)
{
    Layout l(6000, 3000);
    KVFrame* inner = nullptr;
    KVFrame* outer = BuildNested(l, NestedCase{"", 3, 1, 200, 14}, &inner);
    // The inner table's one tall cell loses its text: the table is empty but a table of its own.
    KVLineList* lines = GetFrameTable(inner)->GetFirstCell()->m_pFrame->GetLineList();
    while (lines->GetNext(lines->GetHead()))
        lines->UnlinkAndDelete(lines->GetNext(lines->GetHead()));
    lines->GetHead()->RemoveNodes(0, lines->GetHead()->GetNodeCount());
    ASSERT_GT(inner->m_rect.bottom - inner->m_rect.top, 3000);
    l.LayOut();
    EXPECT_EQ(TableText(&l.doc, outer), u"a#[]z");
    EXPECT_EQ(PartsOf(l, inner).size(), 1u);
}

TEST(NestedTableSplit, TwoTablesOfOneIdInACellAreNotJoined)
{
    Layout l(6000, 3000);
    KVFrame* first = nullptr;
    KVFrame* outer = BuildNested(l, kCases[0], &first);
    CTableCell* cell = GetFrameTable(outer)->GetFirstCell();
    // A second table with the first one's id (as a pasted copy keeps it), after "z".
    KVFrame* second = AddNestedTable(l, cell, 2, 200, 4000, u'Q');
    KVLineList* lines = cell->m_pFrame->GetLineList();
    KVLine* anchor = second->m_pAnchorLine;
    lines->Unlink(anchor);
    lines->AddTail(anchor);
    GetFrameTable(second)->m_tableId = GetFrameTable(first)->m_tableId;
    EXPECT_EQ(JoinNestedTableParts(&l.doc, GetFrameTable(outer)->m_pFirstRow), 0);
    EXPECT_EQ(GetFrameTable(second)->GetRowCount(), 2);
    FitToText(l, outer);
    l.LayOut();
    EXPECT_EQ(TableText(&l.doc, outer), u"a#[ABCDEFGHIJ]z#[QR]");
}

TEST(NestedTableSplit, ATableThatStartsTheCellIsCutWithIt)
{
    // The inner table is the cell's first line, and only its first row fits on the page.
    Layout l(6000, 3000);
    for (int i = 0; i < 8; ++i)
        l.AddParagraph(u"p");
    KVFrame* outer = AddTableParagraph(l, 1, 1, 600, 6000, u"a");
    CTableCell* cell = GetFrameTable(outer)->GetFirstCell();
    KVFrame* inner = AddNestedTable(l, cell, 6, 200, 5000, u'A', 1, true);
    l.AddParagraph(u"e");
    FitToText(l, outer);
    l.LayOut();
    const std::vector<KVFrame*> outerParts = PartsOf(l, outer);
    const std::vector<KVFrame*> innerParts = PartsOf(l, inner);
    ASSERT_EQ(outerParts.size(), 2u);
    ASSERT_EQ(innerParts.size(), 2u);
    EXPECT_EQ(GetFrameTable(innerParts[0])->GetRowCount(), 1);
    ExpectPartsInPieces(&l.doc, outerParts, innerParts);
    EXPECT_EQ(TableText(&l.doc, outer), u"#[ABCDEF]a");
}

}  // namespace
