// The view follows the caret as the view's own scrolling does: typing past the window's bottom or
// right edge, and the arrow keys with and without a caret, move the scroll bars with the origin.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

constexpr UINT kZoom100 = 4704, kZoom400 = 4708;

class CaretScrollingInTheView : public OnANewDocument {
protected:
    void TearDown() override
    {
        Command(kZoom100);
        OnANewDocument::TearDown();
    }
    // Presses the key until the origin of the axis has moved, at most a limit of times.
    bool PressUntilScrolled(int key, const QString& text, const LONG& origin)
    {
        const LONG start = origin;
        for (int i = 0; i < 400 && origin == start; ++i)
            Key(key, Qt::NoModifier, text);
        return origin != start;
    }
};

TEST_F(CaretScrollingInTheView, TypingPastTheBottomMovesTheBarWithTheOrigin)
{
    ASSERT_EQ(Op()->m_originY, 0);
    ASSERT_TRUE(PressUntilScrolled(Qt::Key_Return, "\r", Op()->m_originY)) << "the caret never left the window";
    EXPECT_GT(Op()->m_originY, 0);
    EXPECT_EQ(View()->GetScrollPos(SB_VERT), Op()->m_originY);
}

TEST_F(CaretScrollingInTheView, TypingPastTheRightEdgeMovesTheBarWithTheOrigin)
{
    Command(kZoom400);
    Op()->m_originX = 0;
    View()->UpdateScrollBars(3);
    ASSERT_TRUE(PressUntilScrolled(Qt::Key_X, "x", Op()->m_originX)) << "the caret never left the window";
    EXPECT_GT(Op()->m_originX, 0);
    EXPECT_EQ(View()->GetScrollPos(SB_HORZ), Op()->m_originX);
}

TEST_F(CaretScrollingInTheView, DownPastTheWindowAndUpBackMoveTheBar)
{
    for (int i = 0; i < 80; ++i)
        Key(Qt::Key_Return, Qt::NoModifier, "\r");
    Caret()->MoveToTextStart(FALSE);
    Op()->m_originY = 0;
    View()->UpdateScrollBars(3);
    ASSERT_TRUE(PressUntilScrolled(Qt::Key_Down, {}, Op()->m_originY));
    EXPECT_EQ(View()->GetScrollPos(SB_VERT), Op()->m_originY);
    // The caret's line stays inside the window.
    LONG x = 0, y = Caret()->m_line->m_position;
    FramePointToDevice(*Op(), *Caret()->m_frame, x, y);
    EXPECT_LE(y, Client().bottom);
    for (int i = 0; i < 200 && Caret()->m_line != P().Doc()->GetFirstTextLine(); ++i)
        Key(Qt::Key_Up);
    EXPECT_EQ(View()->GetScrollPos(SB_VERT), Op()->m_originY);
    // Up on the first line brings the page's top back into the window.
    Key(Qt::Key_Up);
    EXPECT_EQ(Op()->m_originY, 0);
    EXPECT_EQ(View()->GetScrollPos(SB_VERT), 0);
}

TEST_F(CaretScrollingInTheView, WithoutACaretTheKeysScrollAndStopAtTheEnds)
{
    Command(kZoom400);
    Op()->m_originX = Op()->m_originY = 0;
    View()->UpdateScrollBars(3);
    Caret()->m_mode = caret_mode::kNone;
    const LONG half = (Client().bottom - Client().top) / 2;
    struct Case {
        int key;
        LONG x, y;  // the origin after the key, in pixels
    } cases[] = {
        {Qt::Key_Up, 0, 0},                     // at the top already
        {Qt::Key_Left, 0, 0},                   // at the left already
        {Qt::Key_Down, 0, Op()->m_dpiY},
        {Qt::Key_Right, Op()->m_dpiX, Op()->m_dpiY},
        {Qt::Key_Left, 0, Op()->m_dpiY},
        {Qt::Key_Up, 0, 0},
        {Qt::Key_PageUp, 0, 0},                 // a page key: half the window
        {Qt::Key_PageDown, 0, half},
        {Qt::Key_PageUp, 0, 0},
    };
    for (const Case& c : cases) {
        Key(c.key);
        EXPECT_EQ(Op()->m_originX, DeviceToDocX(*Op(), c.x)) << c.key;
        EXPECT_EQ(Op()->m_originY, DeviceToDocY(*Op(), c.y)) << c.key;
        EXPECT_EQ(View()->GetScrollPos(SB_HORZ), Op()->m_originX) << c.key;
        EXPECT_EQ(View()->GetScrollPos(SB_VERT), Op()->m_originY) << c.key;
    }
    Caret()->m_mode = caret_mode::kCaret;
}

}  // namespace
