// Page Down in edit mode on a real imported file, at the zoom it opens with and at others: every
// press takes the caret further down the text until its end, and the caret stays in the window.
#include <gtest/gtest.h>

#include <filesystem>

#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/TextFlow.h"
#include "tests/RealDataFolder.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

constexpr UINT kZoom100 = 4704, kZoom150 = 4706, kZoom200 = 4707;

class PageKeysOnARealFile : public Application {
protected:
    // The sample file opened as the user opens it, then Return into edit mode.
    bool OpenInEditMode()
    {
        const auto path = RealHwp5Folder() / "sample-5017.hwp";
        if (!std::filesystem::exists(path))
            return false;
        P().app.OpenFromCommandLine(CString(U16(path)));
        EXPECT_TRUE(RunUntil([&] { return P().Doc() && P().Doc()->GetPathName() == CString(U16(path)); }));
        GiveTheViewTheKeyboard(P());
        Key(Qt::Key_Return, "\r");
        return true;
    }
    void Key(int key, const QString& text = {})
    {
        QWidget* w = P().View()->GetWidget();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(w, &release);
    }
    KVCaret* Caret() { return P().Doc()->GetCaret(); }
    KVKivOp* Op() { return P().View()->GetKivOp(); }
    // The caret's line in the order of the body text, from 0.
    int FlowIndex()
    {
        int index = 0;
        for (KVLine* l = P().Doc()->GetFirstTextLine(); l; l = GetNextLineInFlow(l), ++index)
            if (l == Caret()->m_line)
                return index;
        return -1;
    }
    KVLine* LastTextLine()
    {
        KVLine* last = nullptr;
        for (KVLine* l = P().Doc()->GetFirstTextLine(); l; l = GetNextLineInFlow(l))
            last = l;
        return last;
    }
    // Whether the caret's line is inside the window.
    bool CaretLineShown()
    {
        KVLine* line = Caret()->m_line;
        if (!line || !Caret()->m_frame)
            return false;
        LONG x = 0, top = line->m_position - line->m_height, bottom = line->m_position;
        FramePointToDevice(*Op(), *Caret()->m_frame, x, top);
        x = 0;
        FramePointToDevice(*Op(), *Caret()->m_frame, x, bottom);
        RECT client{};
        P().View()->GetViewClientRect(&client);
        return top >= client.top && bottom <= client.bottom;
    }
};

TEST_F(PageKeysOnARealFile, PageDownWalksToTheEndOfTheTextWithTheCaretInTheWindow)
{
    for (UINT zoom : {0u, kZoom100, kZoom150, kZoom200}) {
        if (!OpenInEditMode())
            GTEST_SKIP() << "no data folder";
        ASSERT_EQ(Caret()->m_mode, caret_mode::kCaret);
        if (zoom)
            P().View()->SendMessage(WM_COMMAND, zoom, 0);
        Caret()->MoveToTextStart(FALSE);
        int previous = FlowIndex();
        ASSERT_EQ(previous, 0);
        int presses = 0;
        for (; presses < 60 && Caret()->m_line != LastTextLine(); ++presses) {
            Key(Qt::Key_PageDown);
            const int now = FlowIndex();
            EXPECT_GT(now, previous) << "zoom " << Op()->m_zoom << ", press " << presses + 1
                                     << ": the caret did not move down the text";
            EXPECT_TRUE(CaretLineShown()) << "zoom " << Op()->m_zoom << ", press " << presses + 1;
            if (now <= previous)
                break;
            previous = now;
        }
        EXPECT_EQ(Caret()->m_line, LastTextLine()) << "zoom " << Op()->m_zoom;
        // At the end a further press keeps the caret at the end of the text, in the window.
        Key(Qt::Key_PageDown);
        EXPECT_EQ(Caret()->m_line, LastTextLine()) << "zoom " << Op()->m_zoom;
        EXPECT_TRUE(CaretLineShown()) << "zoom " << Op()->m_zoom;
        // Page Up walks back to the start the same way.
        previous = FlowIndex();
        for (presses = 0; presses < 60 && previous > 0; ++presses) {
            Key(Qt::Key_PageUp);
            const int now = FlowIndex();
            EXPECT_LT(now, previous) << "zoom " << Op()->m_zoom << ", press " << presses + 1
                                     << ": the caret did not move up the text";
            EXPECT_TRUE(CaretLineShown()) << "zoom " << Op()->m_zoom << ", press " << presses + 1;
            if (now >= previous)
                break;
            previous = now;
        }
        EXPECT_EQ(FlowIndex(), 0) << "zoom " << Op()->m_zoom;
        P().Doc()->SetModifiedFlag(FALSE);
        Application::TearDown();
    }
}

// The last line holds a small picture anchored in it: typing there brings it into the window.
TEST_F(PageKeysOnARealFile, TypingOnALineWithAnAnchoredObjectScrollsItIntoTheWindow)
{
    if (!OpenInEditMode())
        GTEST_SKIP() << "no data folder";
    KVLine* last = LastTextLine();
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(last->m_flags[0] & line_flag::kHasAnchors);
    Caret()->SetPos(last, 0, KVCaret::kKeepMode, TRUE, TRUE);
    Op()->m_originY = 0;
    P().View()->UpdateScrollBars(3);
    Op()->UpdateVisiblePages();
    ASSERT_FALSE(CaretLineShown());
    Key(Qt::Key_X, "x");
    EXPECT_EQ(last->GetNode(0)->Code(), u'x');
    EXPECT_TRUE(CaretLineShown());
    EXPECT_EQ(P().View()->GetScrollPos(SB_VERT), Op()->m_originY);
    P().Doc()->SetModifiedFlag(FALSE);
}

}  // namespace
