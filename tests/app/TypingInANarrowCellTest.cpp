// Typing in a narrow table cell of a Word file the program imported, with the keys a user
// presses: over a block of the cell's text, and after it was deleted. The typed text stays in the
// cell, every line of it is placed and the row grows to hold it.
#include <gtest/gtest.h>

#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/TableParts.h"
#include "tests/app/ProgramFixture.h"
#include "tests/docmodel/DocumentBuilderSupport.h"

namespace {
using namespace app_test;

class TypingInANarrowCell : public OnANewDocument {
protected:
    // The Word file opened afresh; a copy changed by an earlier case is left unsaved.
    void OpenTheWordFile()
    {
        if (CKivDoc* doc = P().Doc(); doc && doc->IsModified()) {
            doc->SetModifiedFlag(FALSE);
            P().app.OpenFromCommandLine(CString(U16(P().document)));
        }
        const fs::path word = fs::path(MELVAR_FIXTURES) / "word" / "dark-cell-many-attributes.doc";
        P().app.OpenFromCommandLine(CString(U16(word)));
        ASSERT_TRUE(RunUntil([] { return P().Doc() && P().Doc()->GetTitle().Find(u"dark-cell") >= 0; }, 20000));
        Settle();
        if (View()->m_mode != view_mode::kEdit)
            Command(view_command::kEditMode);
        ASSERT_EQ(View()->m_mode, view_mode::kEdit);
    }
    static Program& P() { return TheProgram(); }
    // The paints and idle work that a user's pauses between keys let run.
    void Settle() { RunUntil([] { return false; }, 30); }
    CTableCell* CellHolding(const std::u16string& text)
    {
        for (KVFrame* frame = Doc()->m_bodyFrames->GetHead(); frame; frame = Doc()->m_bodyFrames->GetNext(frame))
            if (CTable* table = GetFrameTable(frame))
                for (CTableCell* cell = table->GetFirstCell(); cell; cell = cell->m_pNext)
                    if (docbuild::FrameText(cell->m_pFrame) == text)
                        return cell;
        return nullptr;
    }
    void PressIn(CTableCell* cell)
    {
        Op()->ScrollToTextPos(cell->m_pFrame->GetFirstLine(), 0, 0, 0);
        Settle();
        POINT p{(cell->GetLeft() + cell->GetRight()) / 2, (cell->GetTop() + cell->GetBottom()) / 2};
        PagePointToDevice(*Op(), cell->m_pFrame->m_pPage, p);
        const LPARAM at = MAKELPARAM(p.x, p.y);
        View()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        View()->SendMessage(WM_LBUTTONUP, 0, at);
        Settle();
    }
    void TypeKeys(const std::string& text)
    {
        for (char c : text) {
            TypeLatin(std::string(1, c));
            Settle();
        }
    }
};

struct NarrowCellCase {
    const char* name;
    bool selectAll;  // Ctrl+A over the cell's text before typing
    bool deleteBlock;  // the block deleted with Delete first
    std::u16string expected;
};

TEST_F(TypingInANarrowCell, TheTypedTextShowsAndTheRowGrows)
{
    for (const auto& c : std::initializer_list<NarrowCellCase>{
             {"typed before the cell's text", false, false, u"tpfoverflowingC\n"},
             {"typed over a block of all its text", true, false, u"overflowing\n"},
             {"typed after the block was deleted", true, true, u"overflowing\n"}}) {
        SCOPED_TRACE(c.name);
        OpenTheWordFile();
        CTableCell* cell = CellHolding(u"C\n");
        ASSERT_NE(cell, nullptr);
        PressIn(cell);
        ASSERT_EQ(Caret()->GetFrame(), cell->m_pFrame);
        // The press lies before the cell's only letter: each letter typed there takes a line of
        // its own, and the letter after them goes down a line each time.
        TypeKeys("tpf");
        if (c.selectAll) {
            Key(Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
            Settle();
            ASSERT_EQ(Caret()->m_mode, caret_mode::kBlock);
        }
        if (c.deleteBlock) {
            Key(Qt::Key_Delete);
            Settle();
        }
        TypeKeys("overflowing");
        EXPECT_EQ(docbuild::FrameText(cell->m_pFrame), c.expected);
        const KVLineList* lines = cell->m_pFrame->GetLineList();
        ASSERT_NE(lines, nullptr);
        for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
            ASSERT_NE(line->m_position, KVLine::kUnplaced) << "a line of the cell's text is not shown";
            EXPECT_LE(line->m_position, cell->m_pFrame->GetHeight()) << "a line stands below the cell's bottom";
        }
    }
}

}  // namespace

namespace {
// The cell's text is centred in its row: taken away, what was typed gives the row its height
// back. Measured from the frame's top, the centred lines had seemed to need more than they do,
// and the row stayed taller than its text.
TEST_F(TypingInANarrowCell, TypedTextTakenAwayGivesTheRowItsHeightBack)
{
    for (const char* how : {"backspace", "block"}) {
        SCOPED_TRACE(how);
        OpenTheWordFile();
        CTableCell* cell = CellHolding(u"C\n");
        ASSERT_NE(cell, nullptr);
        const LONG height = cell->m_pFrame->GetHeight();
        PressIn(cell);
        TypeKeys("tpf");
        ASSERT_GT(cell->m_pFrame->GetHeight(), height) << "the row did not grow";
        if (std::string(how) == "block") {
            // A block over the typed letters, each on a line of its own before the first letter's.
            KVLineList* lines = cell->m_pFrame->GetLineList();
            Caret()->SetAnchor(lines->GetHead(), 0);
            Caret()->SetPos(lines->GetTail(), 0, caret_mode::kBlock);
            Key(Qt::Key_Delete);
        } else {
            for (int i = 0; i < 3; ++i)
                Key(Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
        }
        Settle();
        EXPECT_EQ(docbuild::FrameText(cell->m_pFrame), u"C\n");
        EXPECT_EQ(cell->m_pFrame->GetHeight(), height);
    }
}
}  // namespace
