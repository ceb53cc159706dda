// Laying out a table of three columns and a thousand rows in the body text, cut into parts across
// the pages it needs, against Qt's QTextDocument laying out a QTextTable of the same cells at the
// same width.
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <memory>

#include "bench/MixedText.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/LayoutSettings.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableFrameContent.h"
#include "tables/TableParts.h"

namespace {

// Both benchmarks build their tables from these two counts, so the compared layouts hold the same
// 3000 cells.
constexpr int kRows = 1000;
constexpr int kColumns = 3;
// Twentieths of a point, the unit the Qt benchmark divides by 20 to get points: a row starts 20
// points high and the uncut table 1000 * 400 = 400000 units.
constexpr LONG kRowHeight = 400;

// Gives each UTF-16 unit its own text node and closes the line with a node of code 10. The nine
// characters of "셀 내용 cell" make ten nodes; an empty text still makes one, the closing node.
KVLine* TextLine(const char16_t* text)
{
    auto* line = new KVLine;
    for (const char16_t* p = text; *p; ++p)
        line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, *p});
    line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
    line->m_position = KVLine::kUnplaced;
    line->m_flags[2] = line_flag::kNeedsLayout;
    return line;
}

// A new document whose body holds a single line, and on it the anchor of the whole table, still
// uncut. The constructor does all the building, so that LayOut() can be timed alone.
struct TableDocument {
    CKivDoc doc;
    KVAppEnv settings;
    KVFrame* table = nullptr;
    TableDocument()
    {
        if (!GetAppEnv())
            SetAppEnv(&settings);
        doc.OnNewDocument();
        doc.m_kivOp->m_caret = doc.GetCaret();
        doc.m_kivOp->m_document = &doc;
        KVPage* page = doc.m_bodyPages->GetAt(0);
        KVFrame* body = page->GetFirstFrame();
        // The body's text width, without its side margins. The table takes all of it, and the Qt
        // benchmark derives its own width in the same way.
        const LONG width = body->m_rect.right - body->m_rect.left - body->m_textMargins.left - body->m_textMargins.right;
        table = doc.NewFrame(frame_kind::kTable);
        table->m_flags[1] |= 1;  // placed in the text
        // The content the frame came with is freed here, since the pointer is about to be
        // overwritten with the table's.
        delete table->m_pContent;
        CTable* content = CreateTableContent(table);
        table->m_pContent = content;
        content->m_tableId = doc.m_tableEditor.NewTableId();
        table->SetRect(RECT{0, 0, width, kRows * kRowHeight}, TRUE);
        table->SetPage(page, 0);
        doc.m_bodyFrames->AddTail(table);
        CTableRow* last = nullptr;
        for (int r = 0; r < kRows; ++r) {
            auto* row = new CTableRow(content, 0);
            for (int c = 0; c < kColumns; ++c) {
                auto* cell = new CTableCell(row);
                KVFrame* frame = doc.NewFrame(frame_kind::kCellText);
                // Both edges come from the same formula, so a cell's right edge equals its
                // neighbour's left edge whatever the rounding: a width of 1000 gives 0, 333, 666
                // and 1000.
                frame->SetRect(RECT{c * width / kColumns, r * kRowHeight, (c + 1) * width / kColumns, (r + 1) * kRowHeight},
                               TRUE);
                frame->SetPage(page, 0);
                frame->m_pCell = cell;
                cell->m_pFrame = frame;
                frame->GetLineList()->AddTail(TextLine(u"셀 내용 cell"));
                row->AppendCell(cell);
                // The cell's own lines are composed while the document is built, outside the time
                // measured for LayOut().
                doc.ComposeFrameLines(frame);
            }
            // Rows form a chain: the content is given the first one, and each later row is linked
            // behind the row before it.
            if (last)
                last->InsertAfter(row);
            else
                content->SetFirstRow(row);
            last = row;
        }
        KVLineList* lines = body->GetLineList();
        lines->DeleteAll();
        KVLine* anchor = TextLine(u"");
        // The anchor node carries the table's frame number and goes in front of the closing node.
        // Together with m_pAnchorLine below, the line leads to the table and the table back to its
        // line.
        anchor->EnsureNodes().InsertAt(0, KVCharNode{node_kind::kAnchor, 0, 0, table->m_frameNumber});
        lines->AddTail(anchor);
        table->m_pAnchorLine = anchor;
        // The lines of the new document were deleted above, so the caret has to be set on the one
        // that replaced them.
        doc.GetCaret()->SetPos(anchor, 0, caret_mode::kCaret);
    }
    void LayOut()
    {
        // Stays in force until the function returns, so it covers the whole reflow.
        KVBulkReflowScope bulk;
        doc.ReflowFrame(doc.m_bodyPages->GetAt(0)->GetFirstFrame());
    }
};

// Layout cuts the table into parts, so each iteration needs a fresh, uncut document. Building it,
// counting its parts and destroying it all happen with the clock paused.
void BM_LayOut1000RowTable(benchmark::State& state)
{
    BenchGuiApp();
    int pages = 0;
    int parts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto d = std::make_unique<TableDocument>();
        state.ResumeTiming();
        d->LayOut();
        state.PauseTiming();
        pages = d->doc.GetPageCount();
        parts = 0;
        // Counts the original table as the first part. The limit of 10000 ends the walk even if
        // the chain never reaches null.
        for (KVFrame* part = d->table; part && parts < 10000; part = GetNextTablePart(&d->doc, part))
            ++parts;
        d.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["parts"] = parts;
}
BENCHMARK(BM_LayOut1000RowTable)->Unit(benchmark::kMillisecond);

void BM_QtLayOut1000RowTable(benchmark::State& state)
{
    BenchGuiApp();
    // Built only for the width of its body; it is never laid out here.
    TableDocument d;
    const KVFrame* body = d.doc.m_bodyPages->GetAt(0)->GetFirstFrame();
    const double widthPoints = (body->m_rect.right - body->m_rect.left - body->m_textMargins.left -
                                body->m_textMargins.right) / 20.0;
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTextDocument qt;
        QFont font;
        font.setPointSizeF(10);
        qt.setDefaultFont(font);
        // The first layout is made at half the width, before the clock runs, so that setting the
        // full width later is a real change.
        qt.setTextWidth(widthPoints / 2);
        QTextCursor cursor(&qt);
        QTextTable* table = cursor.insertTable(kRows, kColumns);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                table->cellAt(r, c).firstCursorPosition().insertText(QStringLiteral(u"셀 내용 cell"));
        benchmark::DoNotOptimize(qt.documentLayout()->documentSize());
        state.ResumeTiming();
        // A new width lays the whole table out again.
        qt.setTextWidth(widthPoints);
        // The Qt document is not paginated, so the pages are estimated by taking a page as 1.41
        // times as high as the text is wide. At 450 points that is 634.5, and a height of 20000
        // counts as 31 pages. Asking for the size also makes the layout finish within the timed
        // part.
        pages = static_cast<int>(qt.documentLayout()->documentSize().height() / (widthPoints * 1.41));
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_QtLayOut1000RowTable)->Unit(benchmark::kMillisecond);

MELVAR_PEER(BM_LayOut1000RowTable, BM_QtLayOut1000RowTable);

}  // namespace
