// A table that floats on its page with the text kept above and below it (an imported HWP 5.0
// table) grows by a row, or a row grows with the text typed into its cell: the body text below it
// moves down with its new bottom, as it stands when the file is opened again, back up when the
// step is undone and down again when it is redone. Before, the text stayed where it was and the
// grown table covered it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>

#include "docmodel/KVCaret.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVTableEditor.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/TextFlow.h"
#include "tables/CTable.h"
#include "tables/TableParts.h"
#include "tables/TableCommandChoosers.h"
#include "tables/TableCommandSupport.h"
#include "tests/RealDataFolder.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

constexpr int kRows = 111, kBelow = 8806;

class FloatingTableGrowth : public Application {
protected:
    // The real file's table, opened as the user opens it; null without the real data.
    KVFrame* OpenTheTable()
    {
        const auto path = RealHwp5Folder() / "table.hwp";
        if (!std::filesystem::exists(path))
            return nullptr;
        P().app.OpenFromCommandLine(CString(U16(path)));
        EXPECT_TRUE(RunUntil([&] { return P().Doc() && P().Doc()->GetPathName() == CString(U16(path)); }));
        KVFrame* table = P().Doc() ? P().Doc()->m_bodyFrames->GetHead() : nullptr;
        EXPECT_NE(table, nullptr);
        if (!table || !GetFrameTable(table))
            return nullptr;
        EXPECT_FALSE(table->IsPlacedInText());
        EXPECT_NE(table->GetWrapMode(), 0);
        EXPECT_GE(TopOfTextBelow(table), table->m_rect.bottom) << "the file opens with the text below the table";
        return table;
    }
    void TearDown() override
    {
        TableCommandChoosers().chooseInsertion = nullptr;
        if (CKivDoc* doc = P().Doc())
            doc->SetModifiedFlag(FALSE);
        P().app.OpenFromCommandLine(CString(U16(P().document)));
    }
    // The highest top of the body lines on the table's page, in page twips.
    static LONG TopOfTextBelow(const KVFrame* table)
    {
        LONG top = std::numeric_limits<LONG>::max();
        for (KVLine* l = table->m_pPage->GetFirstLine(); l; l = GetNextLineInFlow(l)) {
            const KVFrame* holder = l->m_pOwner ? l->m_pOwner->m_pOwnerFrame : nullptr;
            if (!holder || holder->m_pPage != table->m_pPage || l->m_position < 0)
                break;
            top = std::min(top, holder->m_rect.top + l->m_position - l->m_height);
        }
        return top;
    }
};

TEST_F(FloatingTableGrowth, ARowInsertedMovesTheTextBelowTheTableDown)
{
    KVFrame* table = OpenTheTable();
    if (!table)
        GTEST_SKIP() << "no real data";
    KVTableEditor* editor = P().View()->GetKivOp()->GetTableEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->SetCurrentTable(GetFrameTable(table)->m_tableId, table));
    table_commands::PutCaretInCell(*editor, editor->GetCellAt(0, 0));
    const LONG bottom = table->m_rect.bottom;
    const LONG top = TopOfTextBelow(table);
    ASSERT_EQ(editor->OnInsertCells(kRows, kBelow), 1);
    ASSERT_GT(table->m_rect.bottom, bottom) << "the table grows";
    EXPECT_GE(TopOfTextBelow(table), table->m_rect.bottom) << "the new row covers the text below the table";

    P().View()->SendMessage(WM_COMMAND, 57643, 0);  // undo
    EXPECT_EQ(table->m_rect.bottom, bottom);
    EXPECT_EQ(TopOfTextBelow(table), top) << "the text goes back up under the table";
    P().View()->SendMessage(WM_COMMAND, 57644, 0);  // redo
    EXPECT_GT(table->m_rect.bottom, bottom);
    EXPECT_GE(TopOfTextBelow(table), table->m_rect.bottom) << "the row redone covers the text";
}

TEST_F(FloatingTableGrowth, TextTypedIntoACellThatGrowsItsRowMovesTheTextBelowTheTableDown)
{
    KVFrame* table = OpenTheTable();
    if (!table)
        GTEST_SKIP() << "no real data";
    KVTableEditor* editor = P().View()->GetKivOp()->GetTableEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->SetCurrentTable(GetFrameTable(table)->m_tableId, table));
    table_commands::PutCaretInCell(*editor, editor->GetCellAt(0, 0));
    const LONG bottom = table->m_rect.bottom;
    const LONG top = TopOfTextBelow(table);
    KVCaret* caret = P().Doc()->GetCaret();
    // Words on lines of their own in the narrow cell, as a user types them.
    for (char16_t c : std::u16string(u"cell one text that is long enough to wrap"))
        caret->InsertTextRun(c, 1, TRUE);
    ASSERT_GT(table->m_rect.bottom, bottom) << "the row grows with its text";
    EXPECT_GE(TopOfTextBelow(table), table->m_rect.bottom) << "the grown row covers the text below the table";

    KVUndoManager* undo = P().Doc()->GetUndoManager();
    while (undo->CanUndo())
        P().View()->SendMessage(WM_COMMAND, 57643, 0);
    EXPECT_EQ(table->m_rect.bottom, bottom);
    EXPECT_EQ(TopOfTextBelow(table), top) << "the text goes back up under the table";
    while (undo->CanRedo())
        P().View()->SendMessage(WM_COMMAND, 57644, 0);
    EXPECT_GT(table->m_rect.bottom, bottom);
    EXPECT_GE(TopOfTextBelow(table), table->m_rect.bottom) << "the redone text covers the text below";
}

}  // namespace
