// Scrolling the view of the program's document by pixels: the 8-pixel horizontal steps, the
// limits at both ends, a document narrower than the window, the page offsets taken at a new
// origin once they reach far, and the vertical thumb jumping to a page's top.
#include <gtest/gtest.h>

#include "platform/base/MulDiv.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

// Scrolls the program's live view with OnScrollBy and WM_VSCROLL and reads the result from the
// origin its KVKivOp holds. Scroll amounts are pixels while origins and limits are document units,
// so expected values go through DeviceToDocX and DeviceToDocY. That conversion depends on the
// zoom, so each test zooms before it converts anything. The view outlives a test, which is why
// TearDown puts the zoom, the origin and the saved-origin flags back.
constexpr UINT kZoom30 = 4701, kZoom100 = 4704, kZoom400 = 4708;

class ScrollingInTheView : public Application {
protected:
    void SetUp() override
    {
        Application::SetUp();
        // Every page laid out and placed, so that the document's extent is all of it.
        Op().ReflowToPage(P().pages, FALSE);
        Op().m_originX = Op().m_originY = 0;
        View()->UpdateScrollBars(3);
    }
    void TearDown() override
    {
        CKivView* view = View();
        view->SendMessage(WM_COMMAND, kZoom100, 0);
        // Zeroed after the zoom command, since zooming can itself move the origin: at 30 % it ends
        // up negative.
        Op().m_originX = Op().m_originY = 0;
        // Left set, the vertical flag would fail the opening check of the far-scrolling test.
        view->m_savedOriginKept[0] = view->m_savedOriginKept[1] = FALSE;
        view->UpdateScrollBars(3);
    }
    CKivView* View() { return P().View(); }
    KVKivOp& Op() { return *View()->GetKivOp(); }
    void Zoom(UINT command)
    {
        View()->SendMessage(WM_COMMAND, command, 0);
        View()->UpdateScrollBars(3);
    }
    LONG ClientHeight()
    {
        RECT client{};
        View()->GetClientRect(&client);
        return client.bottom - client.top;
    }
};

TEST_F(ScrollingInTheView, HorizontalAmountsMoveTheOriginInEightPixelSteps)
{
    Zoom(kZoom400);
    LONG low = 0, high = 0;
    View()->GetScrollOriginLimits(0, &low, &high);
    // Half of a range over 200 pixels leaves about 100 on either side of the start, so a 40-pixel
    // move cannot meet a limit.
    ASSERT_GT(high, DeviceToDocX(Op(), 200)) << "at 400 % the page is wider than the window";
    // Amounts round down to a multiple of 8, so 13 gives 8 and -13 gives -16, but a small positive
    // one still moves a full step: 5 gives 8, not 0.
    struct Case {
        LONG amount, moved;
    } cases[] = {{5, 8}, {13, 8}, {-5, -8}, {-13, -16}, {40, 40}};
    for (const Case& c : cases) {
        const LONG start = high / 2;
        Op().m_originX = start;
        View()->OnScrollBy(c.amount, 0, TRUE);
        const LONG twips = DeviceToDocX(Op(), c.moved < 0 ? -c.moved : c.moved);
        EXPECT_EQ(Op().m_originX - start, c.moved < 0 ? -twips : twips) << c.amount;
        EXPECT_EQ(View()->GetScrollPos(SB_HORZ), Op().m_originX) << c.amount;
    }
}

TEST_F(ScrollingInTheView, ScrollingPastEitherEndStopsThere)
{
    Zoom(kZoom400);
    LONG low = 0, high = 0;
    View()->GetScrollOriginLimits(0, &low, &high);
    EXPECT_EQ(low, 0);
    Op().m_originX = DeviceToDocX(Op(), 4);
    View()->OnScrollBy(-80, 0, TRUE);
    EXPECT_EQ(Op().m_originX, 0);
    Op().m_originX = high - DeviceToDocX(Op(), 4);
    View()->OnScrollBy(80, 0, TRUE);
    EXPECT_EQ(Op().m_originX, high);
    Op().m_originY = DeviceToDocY(Op(), 10);
    View()->OnScrollBy(0, -500, TRUE);
    EXPECT_EQ(Op().m_originY, 0);
}

TEST_F(ScrollingInTheView, ADocumentNarrowerThanTheWindowStaysCentredAndStillScrollsDown)
{
    Zoom(kZoom30);
    Op().m_originY = 0;
    LONG low = 0, high = 0;
    View()->GetScrollOriginLimits(0, &low, &high);
    ASSERT_LT(low, 0) << "at 30 % the page is narrower than the window";
    EXPECT_EQ(low, high);
    const LONG centred = Op().m_originX;
    EXPECT_EQ(centred, low);
    for (LONG amount : {-40, 40}) {
        View()->OnScrollBy(amount, 0, TRUE);
        EXPECT_EQ(Op().m_originX, centred) << amount;
    }
    // 100 is no multiple of 8, so this also shows that vertical amounts are not cut to steps.
    View()->OnScrollBy(0, 100, TRUE);
    EXPECT_EQ(Op().m_originY, DeviceToDocY(Op(), 100));
}

TEST_F(ScrollingInTheView, FarScrollingTakesTheOriginAsTheOffsetsNewBaseAndTheStartForgetsIt)
{
    Zoom(kZoom400);
    CKivView* view = View();
    Op().m_originY = 0;
    view->UpdateScrollBars(3);
    ASSERT_EQ(view->m_pageOffset[1], 0);
    ASSERT_FALSE(view->m_savedOriginKept[1]);
    // Five pages of the first shown size and the window: what stays inside 16-bit coordinates.
    const KVPage* page = P().Doc()->GetPageArray()->GetAt(0);
    const LONG pitch = page->m_paper->m_height + MulDiv(2, 14400, 254);
    const LONG room = 32767 - DocToDeviceY(Op(), 5 * pitch) - ClientHeight();
    ASSERT_GT(room, 0);
    const LONG step = ClientHeight();
    LONG scrolled = 0;
    // The second condition ends the loop if no origin is ever saved; the assertion after it then
    // fails instead of the test hanging.
    while (!view->m_savedOriginKept[1] && scrolled <= room + step) {
        view->OnScrollBy(0, step, TRUE);
        scrolled += step;
        if (!view->m_savedOriginKept[1]) {
            EXPECT_EQ(view->m_pageOffset[1], -scrolled);
        }
    }
    ASSERT_TRUE(view->m_savedOriginKept[1]);
    // Together these two pin the save to the first step past the room: with room 1000 and step
    // 600, offset 600 is kept and 1200 triggers it.
    EXPECT_GT(scrolled, room) << "not before the offsets reach past the room";
    EXPECT_LE(scrolled - step, room);
    EXPECT_EQ(view->m_savedOrigin[1], Op().m_originY);
    EXPECT_EQ(view->m_pageOffset[1], 0);
    // Back past the start: origin 0, the saved origin forgotten, nothing left to move.
    view->OnScrollBy(0, -(scrolled + 1000), TRUE);
    EXPECT_EQ(Op().m_originY, 0);
    EXPECT_FALSE(view->m_savedOriginKept[1]);
    EXPECT_EQ(view->m_pageOffset[1], 0);
}

TEST_F(ScrollingInTheView, AFarThumbMoveJumpsToTheTopOfThePageUnderTheThumb)
{
    Zoom(kZoom100);
    ASSERT_GE(P().Doc()->GetPageCount(), 3);
    const LONG second = Op().GetPageOriginY(2);
    ASSERT_GT(second, 0);
    ASSERT_GT(DocToDeviceY(Op(), second + 3000), ClientHeight()) << "a jump, not a scroll";
    View()->SetScrollPos(SB_VERT, second + 3000);
    // The message itself carries position 0, so the target comes from the scroll bar position set
    // just before.
    View()->SendMessage(WM_VSCROLL, SB_THUMBTRACK, 0);
    // 14400 / 254 rounds to 57, so the origin stops 57 units above the page's top and the thumb's
    // extra 3000 is dropped.
    EXPECT_EQ(Op().m_originY, second - MulDiv(1, 14400, 254));
    // A far move inside the first page shown keeps the thumb's place.
    Zoom(kZoom400);
    Op().m_originY = 0;
    View()->UpdateScrollBars(3);
    const LONG inside = DeviceToDocY(Op(), 2 * ClientHeight());
    ASSERT_LT(inside, Op().GetPageOriginY(2));
    View()->SetScrollPos(SB_VERT, inside);
    View()->SendMessage(WM_VSCROLL, SB_THUMBTRACK, 0);
    EXPECT_EQ(Op().m_originY, inside);
}

}  // namespace
