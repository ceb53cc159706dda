// A new table made in the running program each way a user makes one: drawn with the table tool,
// drawn with the table pen beside every table, and from the new-table dialog. Undo gives the saved
// file back byte for byte, redo the table, and undo after that the file again.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include <QApplication>
#include <QTimer>

#include "dialogs/CKivDialog.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVUndoManager.h"
#include "objedit/ObjectEditing.h"
#include "tables/CTable.h"
#include "tables/TableCommandSupport.h"
#include "tables/TableParts.h"
#include "tests/app/ProgramFixture.h"
#include "tests/app/TableDocument.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/RealDataFolder.h"
#include "tests/editing/StreamsSupport.h"
#include "tests/tables/TableCommandTestSupport.h"

namespace {
using namespace app_test;

// Sends the command to the view; the new-table dialog that it opens is confirmed. False when
// none opened.
bool ConfirmedViewCommand(CKivView* view, UINT id)
{
    bool ran = false, done = false;
    QTimer::singleShot(0, [&] {
        if (g_pCurrentDialog && g_pCurrentDialog->m_hWnd && !done) {
            ran = true;
            auto* dialog = dynamic_cast<CKivDialog*>(g_pCurrentDialog);
            CWnd* ok = g_pCurrentDialog->GetDlgItem(IDOK);
            if (dialog && dialog->m_wndSoftKeyBar.m_hWnd && !(ok && ok->IsWindowVisible()))
                dialog->m_wndSoftKeyBar.PressSoftKey(0);
            else
                dialog_test::ClickItem(g_pCurrentDialog, IDOK);
        }
    });
    view->SendMessage(WM_COMMAND, id, 0);
    done = true;
    QCoreApplication::processEvents();
    return ran;
}

class TableCreationUndo;

struct Way {
    const char* name;
    std::function<void(TableCreationUndo&)> prepare;  // what the user chooses before
    std::function<void(TableCreationUndo&)> make;
};

class TableCreationUndo : public Application, public ::testing::WithParamInterface<Way> {
protected:
    void SetUp() override
    {
        Application::SetUp();
        // Two paragraphs of body text and a 2 x 3 table beside them.
        ASSERT_TRUE(OpenTextWithTable(P().folder / "new-tables.mlv", {{u"표를 만드는 세 가지 길\n"}, {u"second paragraph\n"}}));
        View()->m_mode = view_mode::kEdit;
    }
    void TearDown() override
    {
        if (Op() && Op()->m_selection)
            Op()->m_selection->RemoveAll(FALSE);
        Op()->GetTableEditor()->EndCellMode(nullptr);
        Op()->m_mode = 0;
        Op()->m_tool = tool::kText;
        Doc()->SetModifiedFlag(FALSE);
        P().app.OpenFromCommandLine(CString(U16(P().document)));
    }

public:
    CKivDoc* Doc() { return P().Doc(); }
    CKivView* View() { return P().View(); }
    KVKivOp* Op() { return View()->GetKivOp(); }
    KVPage* FirstPage() { return Doc()->m_bodyPages->GetAt(0); }

    // A press at one page point, moves to the other, a release there.
    void Drag(POINT from, POINT to)
    {
        PagePointToDevice(*Op(), FirstPage(), from);
        PagePointToDevice(*Op(), FirstPage(), to);
        const POINT middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
        View()->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(middle.x, middle.y));
        View()->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        View()->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        View()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    }
    bool ConfirmedCommand(UINT id) { return ConfirmedViewCommand(View(), id); }
    // Body text caret after the first paragraph's first character.
    void CaretInText() { Doc()->GetCaret()->SetPos(Doc()->GetFirstTextLine(), 1, caret_mode::kCaret); }

    stream_test::Streams Saved(const char* name)
    {
        const fs::path path = P().folder / name;
        // As the save command saves: the view's state (its tool among it) goes with the file.
        View()->PrepareDocumentForSave();
        Doc()->m_bRemember = FALSE;  // a copy: the document keeps its own file
        EXPECT_TRUE(Doc()->SaveToStorage(CString(U16(path))));
        return stream_test::StreamsOf(path);
    }
    // Table frames of the body pages (those placed in the text among them).
    int TableFrames()
    {
        int count = 0;
        auto countIn = [&](KVFrameList* list) {
            if (list)
                for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f))
                    count += f->m_kind == frame_kind::kTable ? 1 : 0;
        };
        countIn(Doc()->GetAnchoredFrameList());
        return count;
    }
    int UndoSteps() { return Doc()->GetUndoManager()->GetUndoStack().count; }
};

const Way kWays[] = {
    {"table tool",
     [](TableCreationUndo& t) {
         t.Op()->m_tool = tool::kTable;
         t.Op()->m_mode = 0;
     },
     [](TableCreationUndo& t) { t.Drag(POINT{2000, 6000}, POINT{6000, 7500}); }},
    {"table pen", [](TableCreationUndo& t) { t.View()->SendMessage(WM_COMMAND, 5050, 0); },
     [](TableCreationUndo& t) { t.Drag(POINT{2000, 6000}, POINT{6000, 7500}); }},
    {"new-table dialog", [](TableCreationUndo& t) { t.CaretInText(); },
     [](TableCreationUndo& t) { EXPECT_TRUE(t.ConfirmedCommand(4400)) << "no dialog"; }},
    // The caret in the new table's first cell, showing nothing (mode 0) when undo comes.
    {"table tool then no caret shown",
     [](TableCreationUndo& t) {
         t.Op()->m_tool = tool::kTable;
         t.Op()->m_mode = 0;
     },
     [](TableCreationUndo& t) {
         t.Drag(POINT{2000, 6000}, POINT{6000, 7500});
         t.Doc()->GetCaret()->ClearSelectionMode();
     }},
};

void PrintTo(const Way& w, std::ostream* out) { *out << w.name; }

TEST_P(TableCreationUndo, UndoGivesTheFileBackAndSoDoesUndoAfterRedo)
{
    using table_commands_test::TableCommandDoc;
    // The view paints (and lays out) what it shows before anything is measured.
    View()->Invalidate(FALSE);
    View()->UpdateWindow();
    RunUntil([] { return false; }, 200);
    GetParam().prepare(*this);
    Doc()->GetUndoManager()->Clear();
    Doc()->SetModifiedFlag(TRUE);
    const stream_test::Streams before = Saved("before.mlv");
    ASSERT_FALSE(before.empty());
    TableCommandDoc::ExpectSame(before, Saved("again.mlv"), "a second save");

    GetParam().make(*this);
    ASSERT_EQ(TableFrames(), 2) << "no table made, or more than one";
    ASSERT_EQ(UndoSteps(), 1);
    const stream_test::Streams made = Saved("made.mlv");
    EXPECT_FALSE(made == before);
    ASSERT_EQ(Doc()->GetUndoManager()->Undo(Op()), 1);
    EXPECT_EQ(TableFrames(), 1);
    // The caret left the table that went, also when it showed nothing: typing does not go into
    // it, and neither its line nor the frame it names lies in what the undo record keeps.
    const KVCaret* caret = Doc()->GetCaret();
    const KVFrame* at = caret->m_line && caret->m_line->m_pOwner ? caret->m_line->m_pOwner->m_pOwnerFrame : nullptr;
    EXPECT_TRUE(!at || !at->m_pCell) << "the caret stayed in a cell";
    EXPECT_TRUE(!caret->m_frame || !caret->m_frame->m_pCell) << "the caret names a cell of the table that went";
    TableCommandDoc::ExpectSame(before, Saved("undone.mlv"), "after undo");
    ASSERT_EQ(Doc()->GetUndoManager()->Redo(Op()), 1);
    EXPECT_EQ(TableFrames(), 2);
    TableCommandDoc::ExpectSame(made, Saved("redone.mlv"), "after redo");
    ASSERT_EQ(Doc()->GetUndoManager()->Undo(Op()), 1);
    TableCommandDoc::ExpectSame(before, Saved("undone2.mlv"), "after redo and undo");
}

INSTANTIATE_TEST_SUITE_P(Ways, TableCreationUndo, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<Way>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ' || ch == '-')
                                     ch = '_';
                             return n;
                         });

// The tables of an imported file carry the numbers the import gave them; a new table takes one
// none of them has, so that its undo takes the new table out and leaves the file's. Before, a
// converted file's table counter stood at 0 whatever its tables held, and undoing a new table
// made in an imported HWP file took out the file's first table (random use, seed 7552).
class TableInAnImportedFile : public Application {
protected:
    static Program& P() { return TheProgram(); }
    static CKivDoc* Doc() { return P().Doc(); }
    static CKivView* View() { return P().View(); }
    // The table numbers, or the frame numbers, of the tables among the body's anchored frames.
    static std::multiset<LONG> Tables(bool frameNumbers = false)
    {
        std::multiset<LONG> ids;
        const KVFrameList* list = Doc()->GetAnchoredFrameList();
        for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
            if (const CTable* table = f->m_kind == frame_kind::kTable ? GetFrameTable(f) : nullptr)
                ids.insert(frameNumbers ? static_cast<LONG>(f->m_frameNumber) : table->m_tableId);
        return ids;
    }
};

TEST_F(TableInAnImportedFile, UndoingANewTableTakesOutTheNewTableOnly)
{
    for (const fs::path& file : {fs::path(MELVAR_FIXTURES) / "word" / "dark-cell-many-attributes.doc",
                                 RealHwp5Folder() / "sample-5017.hwp"}) {
        SCOPED_TRACE(file.filename().string());
        ASSERT_TRUE(fs::exists(file));
        P().app.OpenFromCommandLine(CString(U16(file)));
        ASSERT_TRUE(RunUntil([&] { return Doc() && Doc()->GetTitle().Find(CString(U16(file.stem()))) >= 0; }, 20000));
        RunUntil([] { return false; }, 100);
        View()->m_mode = view_mode::kEdit;
        Doc()->GetCaret()->SetPos(Doc()->GetFirstTextLine(), 0, caret_mode::kCaret);
        const std::multiset<LONG> before = Tables(true);
        ASSERT_FALSE(before.empty()) << "the file has tables";
        ASSERT_TRUE(ConfirmedViewCommand(View(), 4400)) << "no dialog";
        const std::multiset<LONG> made = Tables();
        ASSERT_EQ(made.size(), before.size() + 1);
        EXPECT_EQ(std::set<LONG>(made.begin(), made.end()).size(), made.size())
            << "the new table took a number a table of the file has";
        ASSERT_EQ(Doc()->GetUndoManager()->Undo(View()->GetKivOp()), 1);
        EXPECT_EQ(Tables(true), before) << "the undo took out a table of the file";
        Doc()->SetModifiedFlag(FALSE);
    }
}

// A new table made in the paragraph that a floating table wrapping the text is anchored in goes
// below the floating table, as the paragraph's text did: it was drawn over it.
TEST_F(TableInAnImportedFile, ANewTableBesideAFloatingTableGoesBelowIt)
{
    const fs::path file = RealHwp5Folder() / "table.hwp";
    ASSERT_TRUE(fs::exists(file));
    P().app.OpenFromCommandLine(CString(U16(file)));
    ASSERT_TRUE(RunUntil([&] { return Doc() && Doc()->GetTitle().Find(CString(U16(file.stem()))) >= 0; }, 20000));
    RunUntil([] { return false; }, 100);
    View()->m_mode = view_mode::kEdit;
    std::vector<RECT> floating;
    const KVFrameList* list = Doc()->GetAnchoredFrameList();
    for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
        if (f->m_kind == frame_kind::kTable && !f->IsPlacedInText() && f->GetWrapMode() != 0)
            floating.push_back(f->m_rect);
    ASSERT_FALSE(floating.empty()) << "the file has a floating table the text wraps around";
    const std::multiset<LONG> before = Tables(true);
    Doc()->GetCaret()->SetPos(Doc()->GetFirstTextLine(), 0, caret_mode::kCaret);
    ASSERT_TRUE(ConfirmedViewCommand(View(), 4400)) << "no dialog";
    const KVFrame* made = nullptr;
    for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f))
        if (f->m_kind == frame_kind::kTable && !before.count(static_cast<LONG>(f->m_frameNumber)))
            made = f;
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->IsPlacedInText());
    for (const RECT& r : floating) {
        RECT overlap{};
        EXPECT_FALSE(IntersectRect(&overlap, &made->m_rect, &r))
            << "the new table at " << made->m_rect.top << ".." << made->m_rect.bottom << " overlaps the floating one at "
            << r.top << ".." << r.bottom;
    }
    Doc()->SetModifiedFlag(FALSE);
}

}  // namespace
