// The table editor fits touched cells to their text, repairs tables after a document is read,
// and takes the caret's cell.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVTableEditor.h"
#include "tables/KVTableEditorServices.h"
#include "tests/tables/TableTestSupport.h"

namespace {
using namespace tables_test;

// Checks a table editor whose calls out to layout and resizing are replaced by recorders, so each
// test compares what the editor asked for rather than real geometry. Cells enter a relayout list,
// a pass works through that list, and the recorded edge moves, reflows and part relayouts tell
// which path each cell took. The hooks sit in one shared service table, so a test installs its own
// and puts the defaults back at its end. The later tests look up the current table by id and
// follow the caret into a cell.
struct Move {
    const CTableCell* cell;
    LONG edge, dy, pullUp;
    // Lets whole vectors of moves be compared, so order and count are checked along with the
    // numbers.
    bool operator==(const Move&) const = default;
};

// Installs recording layout and resizer services for one test.
struct Services {
    // The hook lambdas capture nothing and reach the recorder through the static pointer, so only
    // one instance may be alive at a time.
    Services()
    {
        s = this;
        auto& h = TableEditorServices();
        h.getCellTextHeight = [](CKivDoc*, KVPage*, KVFrame*, KVFrame* cell, BOOL) {
            // A cell without an entry reports its own height, which counts as already fitting, so
            // a test lists just the cells that should change.
            auto it = s->needed.find(cell);
            return it == s->needed.end() ? cell->GetHeight() : it->second;
        };
        h.moveCellEdge = [](CTableCell* cell, LONG edge, LONG dy, LONG pullUp) {
            s->moves.push_back({cell, edge, dy, pullUp});
        };
        // Two amounts go back: the return value is what the cell itself may lose, and total is how
        // far what follows can be pulled up.
        h.getCellShrink = [](CTableCell*, LONG* total) {
            *total = s->total;
            return s->shrink;
        };
        h.reflowFrame = [](CKivDoc*, KVFrame* frame) { s->reflowed.push_back(frame); };
        h.relayoutTableParts = [](CKivDoc*, KVFrame* part, int) {
            s->relaidParts.push_back(part);
            return 1;
        };
    }
    ~Services()
    {
        // Assigning a fresh object resets every hook at once, so no later test calls a lambda that
        // would go through the cleared pointer.
        TableEditorServices() = KVTableEditorServices();
        s = nullptr;
    }
    inline static Services* s = nullptr;
    std::map<const KVFrame*, LONG> needed;
    LONG shrink = 0, total = 0;
    std::vector<Move> moves;
    std::vector<KVFrame*> reflowed;
    std::vector<KVFrame*> relaidParts;
};

struct Editor {
    Editor()
    {
        op.m_document = &doc;
        // The address of an int makes the pointer non-null, which is enough for a relayout pass to
        // run. Nothing may read caret fields through it; a test that needs them builds a real
        // KVCaret.
        op.m_caret = reinterpret_cast<KVCaret*>(&caretStandIn);
        editor.SetViewContext(&op);
    }
    CKivDoc doc;
    KVKivOp op;
    int caretStandIn = 0;
    KVTableEditor editor;
};

TEST(TableEditorRelayout, CellsGrowAndShrinkToTheirText)
{
    struct Case {
        const char* what;
        LONG needed, shrink, total;
        std::vector<Move> moves;  // for the cell at top 0, bottom 300
        bool reflowed;
    };
    auto frame = MakeTable({0, 0, 1000, 300}, {{{0, 0, 1000, 300}}});
    CTableCell* cell = TableOf(frame)->GetFirstCell();
    // The cell is 300 high. Needing 500 moves its edge at 300 down by 200. Needing 200 asks for
    // the shrink: 50 of a total 80 gives dy -50 and a pull of 80 - 50 = 30, while 90 of 80 gives a
    // pull of 0, not -10. The recorder changes no geometry, so one table serves all cases.
    for (const Case& c : std::initializer_list<Case>{
             {"grows", 500, 0, 0, {{cell, 300, 200, 0}}, false},
             {"shrinks, pulling the rest", 200, 50, 80, {{cell, 300, -50, 30}}, false},
             {"shrinks by all it pulls", 200, 90, 80, {{cell, 300, -90, 0}}, false},
             {"only pulls", 200, 0, 40, {{cell, 300, 0, 40}}, false},
             {"nothing to shrink", 200, 0, 0, {}, false},
             {"fits", 300, 0, 0, {}, false}}) {
        Services services;
        Editor e;
        services.needed[cell->m_pFrame] = c.needed;
        services.shrink = c.shrink;
        services.total = c.total;
        e.editor.AddTableToRelayoutList(TableOf(frame));
        e.editor.RelayoutTouchedCells(0);
        EXPECT_EQ(services.moves, c.moves) << c.what;
        EXPECT_TRUE(services.reflowed.empty()) << c.what;
        // A pass that runs to its end empties the list.
        EXPECT_EQ(e.editor.GetRelayoutList().GetSize(), 0) << c.what;
    }
}

TEST(TableEditorRelayout, FixedCellsAndVerticalTextAreOnlyReflowed)
{
    auto frame = MakeTable({0, 0, 2000, 300}, {{{0, 0, 1000, 300}, {1000, 0, 2000, 300}}});
    CTableCell* fixed = TableOf(frame)->GetFirstCell();
    CTableCell* vertical = fixed->m_pNext;
    fixed->m_flags |= cell_flags::kSizeLocked;
    vertical->m_pFrame->m_direction = 1;
    Services services;
    // 900 against a height of 300 would call for a move of 600 if the size were not locked.
    services.needed[fixed->m_pFrame] = 900;
    Editor e;
    e.editor.AddTableToRelayoutList(TableOf(frame));
    e.editor.RelayoutTouchedCells(1);
    EXPECT_TRUE(services.moves.empty());
    EXPECT_EQ(services.reflowed, (std::vector<KVFrame*>{fixed->m_pFrame, vertical->m_pFrame}));
    EXPECT_EQ(services.relaidParts, std::vector<KVFrame*>{frame.get()});
}

TEST(TableEditorRelayout, PassStopsAtALostCellAndKeepsTheList)
{
    auto frame = MakeTable({0, 0, 2000, 300}, {{{0, 0, 1000, 300}, {1000, 0, 2000, 300}}});
    CTableCell* first = TableOf(frame)->GetFirstCell();
    Services services;
    services.needed[first->m_pFrame] = 400;
    services.needed[first->m_pNext->m_pFrame] = 400;
    Editor e;
    e.editor.AddCellToRelayoutList(first);
    // The null entry stands between two cells that both need 400. The first is moved, the pass
    // ends at the null, and the second is never reached, hence one move, no part relayout and all
    // three entries kept.
    e.editor.m_relayoutCells.Add(nullptr);
    e.editor.AddCellToRelayoutList(first->m_pNext);
    e.editor.RelayoutTouchedCells(1);
    EXPECT_EQ(services.moves.size(), 1u);
    EXPECT_TRUE(services.relaidParts.empty());
    EXPECT_EQ(e.editor.GetRelayoutList().GetSize(), 3);

    // Without a caret nothing runs.
    Editor noCaret;
    // Clearing the caret after the context was set still takes effect, because the editor reads it
    // through the op. The move count stays at the one from the pass above.
    noCaret.op.m_caret = nullptr;
    noCaret.editor.AddCellToRelayoutList(first);
    noCaret.editor.RelayoutTouchedCells(1);
    EXPECT_EQ(services.moves.size(), 1u);
    EXPECT_EQ(noCaret.editor.GetRelayoutList().GetSize(), 1);
}

TEST(TableEditorRelayout, RepairAfterLoadDropsEmptyRowsAndFitsEveryCell)
{
    // Declared before the editor, so the document is destroyed while the hooks are still
    // installed.
    Services services;
    Editor e;
    // The middle row has no cells and must go, leaving two rows.
    KVFrame* table = MakeTable({0, 0, 1000, 600}, {{{0, 0, 1000, 300}}, {}, {{0, 300, 1000, 600}}}).release();
    // A table in the text flow anchored in a text frame.
    auto* holder = new KVFrame;
    holder->m_kind = frame_kind::kTextFrame;
    holder->m_pContent = KVFrame::CreateContent(holder, holder->m_kind);
    KVLine* anchor = AnchorLine({100});
    holder->GetLineList()->AddTail(anchor);
    table->m_flags[1] |= 1;
    table->m_pAnchorLine = anchor;
    e.doc.GetAnchoredFrameList()->AddTail(holder);
    e.doc.GetAnchoredFrameList()->AddTail(table);
    auto* content = static_cast<CTable*>(table->m_pContent);
    services.needed[content->GetLastCell()->m_pFrame] = 500;

    e.editor.RepairTablesAfterLoad();
    EXPECT_EQ(content->GetRowCount(), 2);
    // The holder comes last: its text is reflowed after the cells of the table anchored in it.
    EXPECT_EQ(services.reflowed, (std::vector<KVFrame*>{content->GetFirstCell()->m_pFrame,
                                                         content->GetLastCell()->m_pFrame, holder}));
    // The last cell spans 300 to 600 and needs 500, so its edge at 600 moves by 200.
    EXPECT_EQ(services.moves, (std::vector<Move>{{content->GetLastCell(), 600, 200, 0}}));
    EXPECT_EQ(e.editor.GetRelayoutList().GetSize(), 0);
    // The line belongs to the holder's list, so the table lets go of it before the document is
    // torn down.
    table->m_pAnchorLine = nullptr;
}

TEST(TableEditorRelayout, TableIsFoundByItsIdAmongTheAnchoredFrames)
{
    Editor e;
    KVPage page;
    KVFrame* table = MakeTable({0, 0, 1000, 300}, {{{0, 0, 1000, 300}}}).release();
    static_cast<CTable*>(table->m_pContent)->m_tableId = 5;
    table->m_pPage = &page;
    e.doc.GetAnchoredFrameList()->AddTail(table);
    static int hidden;
    // A static outlives the test, so a repeated run has to start from zero again.
    hidden = 0;
    TableEditorServices().hideCaretAndBlock = [](KVKivOp*) { ++hidden; };
    e.op.m_tool = 1;
    e.editor.SetCurrentTableById(5);
    EXPECT_EQ(e.editor.GetCurrentTable(), table->m_pContent);
    EXPECT_EQ(hidden, 1);
    e.op.m_tool = 0;
    e.editor.SetCurrentTableById(6);
    EXPECT_EQ(e.editor.GetCurrentTableId(), 5) << "no table 6: the editor is unchanged";
    EXPECT_EQ(hidden, 1);
    TableEditorServices() = KVTableEditorServices();
    // The page is declared after the editor and so destroyed first; without this the table in the
    // document would point to a dead page.
    table->m_pPage = nullptr;
}

// ---- the caret's cell ----

// Counts the block redraws the table asks of the caret.
struct CaretServices {
    CaretServices()
    {
        redraws = 0;
        TableEditorServices().redrawBlock = [](KVCaret*) { ++redraws; };
    }
    ~CaretServices() { TableEditorServices() = KVTableEditorServices(); }
    inline static int redraws = 0;
};

void PutCaret(KVCaret& caret, int mode, KVLine* line)
{
    caret.m_mode = static_cast<BYTE>(mode);
    caret.m_line = line;
}

TEST(TableEditorCaret, CaretCellIsTakenEndingTheTextBlock)
{
    CaretServices services;
    auto frame = MakeTable({0, 0, 1000, 300}, {{{0, 0, 1000, 300}}});
    CTableCell* cell = TableOf(frame)->GetFirstCell();
    KVLine* line = new KVLine;
    cell->m_pFrame->GetLineList()->AddTail(line);
    KVPage page;
    frame->m_pPage = &page;
    TableOf(frame)->m_tableId = 3;

    CKivDoc doc;
    KVKivOp op;
    KVCaret caret;
    caret.m_line = line;
    op.m_document = &doc;
    op.m_caret = &caret;
    KVTableEditor editor;
    editor.SetViewContext(&op);

    struct Case { int mode; const CTableCell* plain; const CTableCell* any; int redraws; };
    // The plain lookup finds the cell in mode 1 alone, the any-mode lookup in every mode here but
    // 0. Only mode 2 costs a redraw when the cell is taken.
    for (auto [mode, plain, any, redraws] : std::initializer_list<Case>{
             {0, nullptr, nullptr, 0}, {1, cell, cell, 0}, {2, nullptr, cell, 1}, {4, nullptr, cell, 0}}) {
        PutCaret(caret, mode, line);
        CaretServices::redraws = 0;
        EXPECT_EQ(editor.GetCaretCell(), plain) << mode;
        EXPECT_EQ(editor.GetCaretCellAnyMode(), any) << mode;
        // Taking the cell needs a current table. This failed try must also leave the mode and the
        // redraw count alone, since both are checked after the second try.
        EXPECT_EQ(editor.TakeCaretCell(), nullptr) << mode << ": no current table";
        ASSERT_EQ(editor.AttachToCellFrame(cell->m_pFrame), 1);
        EXPECT_EQ(editor.TakeCaretCell(), any) << mode;
        // A successful take leaves the caret in mode 0, which is why each round sets the mode
        // anew.
        EXPECT_EQ(caret.m_mode, any ? 0 : mode) << mode;
        EXPECT_EQ(CaretServices::redraws, redraws) << mode;
        // Without this the next round would start with a current table and its first take would
        // succeed.
        editor.ForgetCurrentTable();
    }

    // A selected block hides the caret; without one the caret is shown again.
    PutCaret(caret, 1, line);
    editor.SetSelectionState(1);
    editor.ShowCaretForMode();
    EXPECT_EQ(caret.m_mode, 0);
    PutCaret(caret, 1, line);
    editor.SetSelectionState(0);
    editor.ShowCaretForMode();
    EXPECT_EQ(caret.m_mode, 1);
}

}  // namespace
