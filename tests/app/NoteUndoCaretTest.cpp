// A footnote put in at the foot of the left column of a page with two columns pushes its anchor's
// line to the head of the right column; undone, the line goes back to the foot of the left one,
// and the caret, back at the anchor, is drawn in the column its line is in and moves from there
// by key. Redone, the caret is drawn in the right column again.
#include <gtest/gtest.h>

#include <filesystem>

#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "tests/RealDataFolder.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

constexpr UINT kInsertFootnote = 4250, kUndo = 57643, kRedo = 57644;

class NoteUndoCaret : public OnANewDocument {
protected:
    // The real file with columns, opened as the user opens it, then Return into edit mode.
    bool OpenInEditMode(const char* name)
    {
        const auto path = RealHwp5Folder() / name;
        if (!std::filesystem::exists(path))
            return false;
        P().app.OpenFromCommandLine(CString(U16(path)));
        EXPECT_TRUE(RunUntil([&] { return P().Doc() && P().Doc()->GetPathName() == CString(U16(path)); }));
        GiveTheViewTheKeyboard(P());
        Key(Qt::Key_Return, Qt::NoModifier, "\r");
        return true;
    }
    // The first of the page's side-by-side body frames: the left column.
    static KVFrame* LeftColumn(KVPage* page)
    {
        for (KVFrame* f = page->GetFirstFrame(); f; f = page->m_bodyList->GetNext(f))
            for (KVFrame* g = page->m_bodyList->GetNext(f); f->m_kind == frame_kind::kBodyText && g;
                 g = page->m_bodyList->GetNext(g))
                if (g->m_kind == frame_kind::kBodyText && g->m_rect.top == f->m_rect.top && g->m_rect.left > f->m_rect.left)
                    return f;
        return nullptr;
    }
    static KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }
    // The caret names its line's frame, and is drawn inside that frame where it stands.
    void ExpectCaretDrawnInItsFrame(const char* step)
    {
        SCOPED_TRACE(step);
        KVCaret* caret = Caret();
        ASSERT_EQ(caret->m_mode, caret_mode::kCaret);
        ASSERT_NE(caret->m_line, nullptr);
        EXPECT_EQ(caret->m_frame, HolderOf(caret->m_line)) << "the caret names the frame its line is in";
        caret->Update();
        const KVFrame* holder = HolderOf(caret->m_line);
        ASSERT_NE(holder, nullptr);
        LONG left = 0, top = 0, right = holder->m_rect.right - holder->m_rect.left,
             bottom = holder->m_rect.bottom - holder->m_rect.top;
        FramePointToDevice(*Op(), *holder, left, top);
        FramePointToDevice(*Op(), *holder, right, bottom);
        EXPECT_GE(caret->m_screenX, left - 1);
        EXPECT_LE(caret->m_screenX, right + 1) << "the caret is drawn in its column";
        EXPECT_GE(caret->m_screenY, top - 1);
        EXPECT_LE(caret->m_screenY, bottom + 1);
    }
};

TEST_F(NoteUndoCaret, StaysInItsColumnAfterTheUndoOfAFootnote)
{
    if (!OpenInEditMode("multicolumns.hwp"))
        GTEST_SKIP() << "no real data";
    KVPage* first = Doc()->GetPageArray()->GetAt(0);
    KVFrame* column = LeftColumn(first);
    ASSERT_NE(column, nullptr) << "page 1 has two columns";
    KVLine* low = column->GetLineList()->GetTail();
    ASSERT_NE(low, nullptr);
    Caret()->SetPos(low, 12, caret_mode::kCaret, TRUE);
    Caret()->Update();

    Command(kInsertFootnote);
    ASSERT_NE(Caret()->m_line->m_noteNumber, 0) << "the caret is in the note's text";
    Command(kUndo);
    ASSERT_EQ(Caret()->m_line->m_noteNumber, 0);
    EXPECT_EQ(Caret()->m_line, low);
    EXPECT_EQ(HolderOf(low), column) << "the anchor's line is back at the foot of its column";
    EXPECT_EQ(Caret()->m_offset, 12) << "the caret is back at the note's anchor";
    ExpectCaretDrawnInItsFrame("undone");
    const int offset = Caret()->m_offset;
    Key(Qt::Key_Left);
    EXPECT_EQ(Caret()->m_offset, offset - 1) << "Left moves the caret from there";
    ExpectCaretDrawnInItsFrame("moved left");

    Command(kRedo);
    ASSERT_NE(Caret()->m_line, nullptr);
    ExpectCaretDrawnInItsFrame("redone");
    Doc()->SetModifiedFlag(FALSE);
}

}  // namespace
