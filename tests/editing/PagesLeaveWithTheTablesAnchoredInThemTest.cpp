// Pages that leave the document (a page paste undone, a page deletion redone) take with them the
// tables anchored in their text, and leave the tables anchored in the text that stays, whatever
// page a table still names. The layout moves lines from page to page ahead of laying them out,
// and a table keeps the page it was placed on until its line is laid out again. A pasted table
// whose line the layout had pulled onto page 1 and moved on to page 2 again stayed behind when
// the paste was undone, naming its line on the page the undo record held; a pointer press on the
// table read that line after a save had dropped the record (the random-use run of seed 7462).
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "docmodel/KVClipData.h"
#include "docmodel/KVSystemEnv.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/LineNodes.h"
#include "editing/PageClip.h"
#include "editing/PageOperations.h"
#include "tables/TableSplit.h"
#include "tests/EditingUndoHandlersEnvironment.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/layout/TableLayoutSupport.h"

namespace {

// Page 1 holding "a", and after it a page pasted from another document: a table placed in the
// text, laid out on page 2.
struct PastedTable {
    layout_test::Layout source{9000, 12000};
    layout_test::Layout l{9000, 12000};
    KVFrame* table = nullptr;

    PastedTable()
    {
        table_layout_test::AddTableParagraph(source, 2, 2, 400);
        source.LayOut();
        CopyPageToClipData(&source.doc, 1, 1);
        l.AddParagraph(u"a");
        l.LayOut();
        if (PastePageFromClipData(&l.doc, 1, FALSE) != 1)
            return;
        g_systemEnv.m_pageClipData.reset();
        for (KVFrame* f : Anchored())
            if (GetFrameTable(f))
                table = f;
    }
    ~PastedTable() { g_systemEnv.m_pageClipData.reset(); }

    KVUndoManager* Undo() { return l.doc.GetUndoManager(); }
    std::vector<KVFrame*> Anchored()
    {
        std::vector<KVFrame*> frames;
        KVFrameList* list = l.doc.GetAnchoredFrameList();
        for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
            frames.push_back(f);
        return frames;
    }
    bool InTheDocument(const KVFrame* frame)
    {
        const std::vector<KVFrame*> frames = Anchored();
        return std::find(frames.begin(), frames.end(), frame) != frames.end();
    }
    // Every body line and every page of the document, compared by address only: a line or page
    // an undo record freed is never read.
    std::set<const void*> LinesAndPages() const
    {
        std::set<const void*> all;
        for (int p = 1; p <= l.Pages(); ++p) {
            all.insert(l.Page(p));
            for (KVFrame* f = l.Page(p)->m_bodyList->GetHead(); f; f = l.Page(p)->m_bodyList->GetNext(f))
                for (KVLine* line = f->GetFirstLine(); line && line->m_pOwner->m_pOwnerFrame == f;
                     line = line->m_pOwner->GetNext(line))
                    all.insert(line);
        }
        return all;
    }
};

// How the layout leaves the table's line and the page the table names.
struct Move {
    const char* name;
    int linePage;   // the page the table's line is on afterwards
    int tablePage;  // the page the table names
    std::function<void(PastedTable&, KVLine* line)> apply;
};

// How page 2 leaves the document and comes back.
struct Leave {
    const char* name;
    std::function<void(PastedTable&)> prepare;  // before the layout moves the line
    std::function<int(PastedTable&)> leave;
    std::function<int(PastedTable&)> comeBack;
};

TEST(PagesLeaving, TakeTheTablesAnchoredInTheirTextWhateverPageTheTableNames)
{
    const std::vector<Move> moves = {
        // The composer pulls page 2's lines onto page 1 and places the table there; a page break
        // before them sends them on to page 2, where they wait to be laid out.
        {"the line moved on to page 2, the table left on page 1", 2, 1,
         [](PastedTable& d, KVLine* line) {
             AppendHolderLines(d.l.Body(1), d.l.Body(2));
             SetTablePage(d.table, d.l.Page(1));
             d.l.doc.MoveOverflowToNextPage(d.l.Page(1), d.l.Body(1), line);
         }},
        // The composer pulled the lines onto page 1 and has not laid the table's line out yet.
        {"the line pulled onto page 1, the table left on page 2", 1, 2,
         [](PastedTable& d, KVLine*) { AppendHolderLines(d.l.Body(1), d.l.Body(2)); }},
    };
    const std::vector<Leave> leaves = {
        {"the paste undone", [](PastedTable&) {},
         [](PastedTable& d) { return d.Undo()->Undo(d.l.doc.m_kivOp.get()); },
         [](PastedTable& d) { return d.Undo()->Redo(d.l.doc.m_kivOp.get()); }},
        {"the pasted page deleted, undone and redone",
         [](PastedTable& d) {
             ASSERT_EQ(d.l.doc.DeletePages(2, 2, TRUE), 1);
             ASSERT_EQ(d.Undo()->Undo(d.l.doc.m_kivOp.get()), 1);
         },
         [](PastedTable& d) { return d.Undo()->Redo(d.l.doc.m_kivOp.get()); },
         [](PastedTable& d) { return d.Undo()->Undo(d.l.doc.m_kivOp.get()); }},
    };
    for (const Move& move : moves)
        for (const Leave& leave : leaves) {
            SCOPED_TRACE(::testing::Message() << move.name << "; " << leave.name);
            PastedTable d;
            ASSERT_NE(d.table, nullptr);
            ASSERT_EQ(d.l.Pages(), 2);
            leave.prepare(d);
            ASSERT_EQ(d.l.Pages(), 2);
            KVLine* line = d.table->m_pAnchorLine;
            ASSERT_NE(line, nullptr);
            ASSERT_EQ(line->GetPage(), d.l.Page(2));
            move.apply(d, line);
            ASSERT_EQ(line->GetPage(), d.l.Page(move.linePage));
            ASSERT_EQ(d.table->m_pPage, d.l.Page(move.tablePage));
            const bool lineLeaves = move.linePage == 2;

            ASSERT_EQ(leave.leave(d), 1);
            ASSERT_EQ(d.l.Pages(), 1);
            EXPECT_EQ(d.InTheDocument(d.table), !lineLeaves) << "the table goes where its line goes";
            ASSERT_EQ(leave.comeBack(d), 1);
            ASSERT_EQ(d.l.Pages(), 2);
            EXPECT_TRUE(d.InTheDocument(d.table));

            // Page 2 leaves again and the record holding it is dropped, as a save drops it.
            ASSERT_EQ(leave.leave(d), 1);
            d.Undo()->Clear();
            const std::set<const void*> kept = d.LinesAndPages();
            for (KVFrame* f : d.Anchored()) {
                EXPECT_TRUE(!f->m_pAnchorLine || kept.count(f->m_pAnchorLine)) << "frame " << f->m_frameNumber;
                EXPECT_TRUE(kept.count(f->m_pPage)) << "frame " << f->m_frameNumber;
                if (const CTable* content = GetFrameTable(f)) {
                    for (const CTableRow* row = content->m_pFirstRow; row; row = row->m_pNext)
                        for (const CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext)
                            EXPECT_TRUE(kept.count(cell->m_pFrame->m_pPage)) << "a cell of frame " << f->m_frameNumber;
                }
            }
        }
}

}  // namespace
