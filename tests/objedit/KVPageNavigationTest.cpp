/*
 * Checks moving between pages, switching between body and master pages, and scrolling, by reading
 * the origin, current page, caret and selection that the calls leave in the edit context. The
 * first tests use a Navigation context without a view, where the origin takes the computed target
 * as it is. The ViewNavigation tests run in a real view, where scroll limits, scroll bars and
 * repainting come in. Origins and extents are in twips, pointer positions and auto-scroll steps in
 * device pixels, so expected values pass through DeviceToDocX and DeviceToDocY.
 */
#include "tables/KVPageNavigation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/LineNodes.h"
#include "objedit/ObjectEditing.h"
#include "platform/ui/Keyboard.h"
#include "tests/objedit/ObjEditTestSupport.h"
#include "tests/objedit/PointerEditingTestSupport.h"

namespace {

using objedit_test::AppendPage;
using pointer_test::PointerEditing;

// An inch is 1440 twips or 25.4 mm, which gives 56.69 twips to the millimetre, rounded to 57.
constexpr LONG kMm = 57;  // 1 mm in twips

// A document of three body pages and one master page, shown by an edit context of its own at
// 100 % and 96 dpi, without a view; the document's own caret.
struct Navigation {
    // Declared first and so destroyed last: op and selection hold pointers to its caret and
    // frames.
    CKivDoc doc;
    KVKivOp op;
    KVSelectionSet selection;

    Navigation()
    {
        EXPECT_TRUE(doc.OnNewDocument());
        AppendPage(*doc.m_bodyPages);
        AppendPage(*doc.m_bodyPages);
        op.m_document = &doc;
        op.m_caret = doc.GetCaret();
        op.m_selection = &selection;
        op.m_zoom = 100;
        op.m_dpiX = op.m_dpiY = 96;
        // No view does this here, and the tests read the page origins and the extent that these
        // two calls work out.
        op.ComputePagePositions(doc.GetPageArray(), 1);
        op.UpdateDocExtent(doc.GetPageArray());
    }
    // This body runs before the members are destroyed, so the selection drops the page's frame
    // while the document still exists.
    ~Navigation() { selection.RemoveAll(FALSE); }
    KVPage* Page(int n) { return doc.m_bodyPages->GetAt(n - 1); }
    KVCaret& Caret() { return *doc.GetCaret(); }
    void SelectSomething()
    {
        KVFrame* frame = Page(1)->GetFirstFrame();
        selection.AddTail(frame);
    }
    // The caret in the first page's first line, in the mode given.
    void PutCaret(int mode)
    {
        // Position and anchor are the same, so in block mode the block is empty. The tests look at
        // the mode, not at marked text.
        Caret().SetPos(Page(1)->GetFirstLine(), 0, static_cast<BYTE>(mode));
        Caret().SetAnchor(Page(1)->GetFirstLine(), 0);
    }
};

TEST(GotoPage, ClampsThePageNumberAndScrollsToThePageLessAMillimetre)
{
    struct Case {
        UINT n;
        int page;
    };
    for (auto [n, page] : std::initializer_list<Case>{{0, 1}, {2, 2}, {3, 3}, {99, 3}}) {
        // A fresh context for each case, since a view left at the right place by the case before
        // would hide a missing scroll.
        Navigation nav;
        nav.op.m_originY = 123;  // somewhere else
        GotoPage(nav.op, n);
        EXPECT_EQ(nav.op.m_currentPage, page) << n;
        // The origin stops 57 twips above the page, which leaves a 1 mm gap over its top edge. For
        // n = 0 the page is 1 and for n = 99 it is 3, the last one.
        EXPECT_EQ(nav.op.m_originY, nav.op.GetPageOriginY(page) - kMm) << n;
    }
}

TEST(GotoPage, APageAlreadyInPlaceOnlyBecomesCurrentAndEndsTheSelection)
{
    Navigation nav;
    // Both origins already have the values that going to page 2 would give, so there is nothing to
    // scroll.
    nav.op.m_originX = nav.op.GetPageOriginX(2) - kMm;
    nav.op.m_originY = nav.op.GetPageOriginY(2) - kMm;
    nav.SelectSomething();
    nav.PutCaret(caret_mode::kBlock);
    GotoPage(nav.op, 2);
    EXPECT_EQ(nav.op.m_currentPage, 2);
    EXPECT_TRUE(nav.selection.IsEmpty());
    EXPECT_EQ(nav.Caret().m_line, nav.Page(1)->GetFirstLine()) << "the caret is not moved";
    EXPECT_EQ(nav.Caret().m_mode, caret_mode::kCaret) << "the block ends, the caret stays";
}

TEST(GotoPage, ACaretOrBlockMovesToTheStartOfThePagesText)
{
    struct Case {
        int caretMode;
        bool moved;
    };
    // Mode 0 leaves the caret where it is; modes 1 and 2 move it and both end as a plain caret at
    // offset 0.
    for (auto [caretMode, moved] : std::initializer_list<Case>{{0, false}, {1, true}, {2, true}}) {
        Navigation nav;
        KVFrame* body = nav.Page(3)->GetFirstFrame();
        ASSERT_NE(body, nullptr);
        // Gives page 3 a first line for the caret to go to; the ASSERT below makes sure it is
        // there.
        nav.doc.InitFrameLines(body, FALSE);
        ASSERT_NE(nav.Page(3)->GetFirstLine(), nullptr);
        nav.PutCaret(caretMode);
        GotoPage(nav.op, 3);
        EXPECT_EQ(nav.Caret().m_line == nav.Page(3)->GetFirstLine(), moved) << caretMode;
        if (moved) {
            EXPECT_EQ(nav.Caret().m_offset, 0);
            EXPECT_EQ(nav.Caret().m_mode, caret_mode::kCaret);
        }
    }
}

TEST(GotoPage, APageTheLayoutRemovesSendsTheCaretToTheLastPage)
{
    // Pages 2 and 3 are empty and the first page's text waits for its layout: the layout that
    // going to page 3 runs ends the text on page 1 and removes the empty pages behind it.
    for (int caretMode : {caret_mode::kCaret, caret_mode::kBlock}) {
        Navigation nav;
        KVLine* first = nav.Page(1)->GetFirstLine();
        ASSERT_NE(first, nullptr);
        // The marked line, the pending page and the last visible page together prepare the layout
        // that GotoPage is to run.
        MarkLineForLayout(first);
        nav.doc.m_pendingLayoutPage = 1;
        nav.op.m_lastVisiblePage = 3;
        nav.PutCaret(caretMode);
        GotoPage(nav.op, 3);
        // From here on pages 2 and 3 no longer exist, so Page(1) is the only page that may be
        // asked for. ASSERT stops the test if the layout did not remove them.
        ASSERT_EQ(nav.doc.GetPageCount(), 1) << "the layout removed the empty pages";
        EXPECT_EQ(nav.op.m_currentPage, 1) << caretMode;
        EXPECT_EQ(nav.Caret().m_line, nav.Page(1)->GetFirstLine()) << caretMode;
        EXPECT_EQ(nav.Caret().m_offset, 0);
        EXPECT_EQ(nav.Caret().m_mode, caret_mode::kCaret);
    }
}

TEST(GotoPage, WithoutADocumentNothingHappens)
{
    KVKivOp op;
    // A value that going to page 1 would change, so seeing 5 again shows the call returned before
    // touching it.
    op.m_currentPage = 5;
    GotoPage(op, 1);
    EXPECT_EQ(op.m_currentPage, 5);
}

TEST(ToggleMasterPage, EachPageSetKeepsItsOwnViewPosition)
{
    Navigation nav;
    // Values unlike those of the master view, so the exchange shows both ways: 150, 100 and 5000
    // are put aside on entering and come back on leaving.
    nav.op.m_zoom = 150;
    nav.op.m_originX = 100;
    nav.op.m_originY = 5000;
    nav.op.m_currentPage = 2;
    nav.SelectSomething();
    nav.PutCaret(caret_mode::kCaret);

    EXPECT_EQ(ToggleMasterPage(nav.op, 1), 1);
    EXPECT_TRUE(nav.doc.m_flags & kivdoc_flags::kEditingMaster);
    // No page of the new set is current straight after the switch.
    EXPECT_EQ(nav.op.m_currentPage, 0);
    EXPECT_TRUE(nav.selection.IsEmpty());
    EXPECT_EQ(nav.Caret().m_mode, caret_mode::kNone);
    EXPECT_EQ(nav.op.m_zoom, 100) << "the master pages' own zoom";
    EXPECT_EQ(nav.op.m_originY, 0);
    // One master page: the extent holds just that page, 1 mm from the top and below it.
    const KVPage* master = nav.doc.m_masterPages->GetAt(0);
    // The two gaps add 2 * 57 = 114 twips to the paper height.
    EXPECT_EQ(nav.op.m_extentHeight, master->m_paper->m_height + 2 * kMm);

    // The result tells whether the mode changed, so asking for the mode already in force gives 0.
    EXPECT_EQ(ToggleMasterPage(nav.op, 1), 0) << "already editing the master pages";

    nav.op.m_originY = 777;
    EXPECT_EQ(ToggleMasterPage(nav.op, 0), 1);
    EXPECT_FALSE(nav.doc.m_flags & kivdoc_flags::kEditingMaster);
    EXPECT_EQ(nav.op.m_zoom, 150);
    EXPECT_EQ(nav.op.m_originX, 100);
    EXPECT_EQ(nav.op.m_originY, 5000);
    // The master view's origin is now the one put aside, so the saved fields hold the set that is
    // not shown.
    EXPECT_EQ(nav.op.m_savedOriginY, 777);
    // The page origins have been worked out again for the three body pages.
    EXPECT_EQ(nav.op.m_pageOrigins->GetSize(), 3);
    EXPECT_EQ(ToggleMasterPage(nav.op, 0), 0);
}

TEST(ToggleMasterPage, WithoutADocumentAnswersZeroAndForgetsTheTrackAnchor)
{
    KVKivOp op;
    op.m_currentPage = 3;
    // The track state belongs to no edit context and is reset even when there is no document to
    // switch.
    TrackState().anchor = POINT{5, 5};
    EXPECT_EQ(ToggleMasterPage(op, 1), 0);
    EXPECT_EQ(op.m_currentPage, 0);
    EXPECT_EQ(TrackState().anchor.x, 0);
    EXPECT_EQ(TrackState().anchor.y, 0);
}

// ---- In the program's view: its client area, scroll bars, scroll limits and scrolling. ----

class ViewNavigation : public PointerEditing {
protected:
    void SetUp() override
    {
        // The base class has to run first, because View() and Op() are used right after it.
        PointerEditing::SetUp();
        ASSERT_TRUE(View()->GetViewClientRect(&client));
        ASSERT_GT(client.right, 0);
        ASSERT_GT(client.bottom, 0);
        savedX = Op().m_originX;
        savedY = Op().m_originY;
    }
    void TearDown() override
    {
        // Tests overwrite the extent and origin directly. The extent is computed again from the
        // pages, the saved origin put back, and only then are the scroll bars updated, so that
        // they show the restored values.
        Op().UpdateDocExtent(Doc()->GetPageArray());
        Op().m_originX = savedX;
        Op().m_originY = savedY;
        View()->UpdateScrollBars(3);
        PointerEditing::TearDown();
    }
    // Tells whether a repaint is pending and clears it, so the next call reports only what was
    // invalidated in between. Calling it before an action throws away older requests.
    bool TakeInvalidated()
    {
        RECT r{};
        const bool any = View()->GetUpdateRect(&r) && !IsRectEmpty(&r);
        View()->ValidateRect(nullptr);
        return any;
    }
    // The client size in twips at the current zoom, so a value taken before a zoom change no
    // longer fits after it.
    LONG ClientTwipsX() { return DeviceToDocX(Op(), client.right - client.left); }
    LONG ClientTwipsY() { return DeviceToDocY(Op(), client.bottom - client.top); }

    RECT client{};
    LONG savedX = 0, savedY = 0;
};

TEST_F(ViewNavigation, GoingToAPageUpdatesTheScrollBarsAndRepaints)
{
    Op().m_originY = 123;
    TakeInvalidated();
    GotoPage(Op(), 3);
    EXPECT_EQ(Op().m_originY, Op().GetPageOriginY(3) - kMm);
    EXPECT_EQ(View()->GetScrollPos(SB_VERT), Op().m_originY);
    EXPECT_TRUE(TakeInvalidated());
}

TEST_F(ViewNavigation, TheScrollLimitStopsATargetBeyondIt)
{
    // A document that ends a little below page 3's top: page 3 cannot come to the window's top.
    Op().m_extentHeight = Op().GetPageOriginY(3) + ClientTwipsY() / 2;
    const LONG limit = View()->GetScrollLimit(1);
    ASSERT_GT(limit, 1);
    // Makes sure the limit lies short of the normal target; otherwise the last check could not
    // tell a stopped scroll from an ordinary one.
    ASSERT_LT(limit, Op().GetPageOriginY(3) - kMm);
    Op().m_originY = 0;
    GotoPage(Op(), 3);
    EXPECT_EQ(Op().m_originY, limit);
}

// Releases the key when it goes out of scope, so a pressed state cannot leak into the next case or
// test.
struct PenDown {
    explicit PenDown(bool down) { SetKeyState(0x01, down); }
    ~PenDown() { SetKeyState(0x01, false); }
};

TEST_F(ViewNavigation, AutoScrollGoesTowardsTheSideThePointIsBeyond)
{
    const LONG W = client.right, H = client.bottom;
    struct Case {
        POINT point;
        // The small step needs both pen and slow: at 50 pixels outside it is then 5 instead of 48.
        // At 150 pixels outside, or with either one false, the full 48 applies.
        bool pen, slow;
        // With -1 the vertical step is the same 48 as the horizontal one; with 20 the view moves
        // 20 up or down while the sideways step stays 48. At y = H the point is already outside,
        // as the last row inside is H - 1.
        int stepY;
        POINT scroll;  // what the last point moves by; (0, 0): no scroll
        // Differs from scroll only where the step is no multiple of 8: a step of 5 moves the view
        // by 8, while the last point still moves by 5.
        POINT moved;   // what the view moves by: across in 8-pixel steps
    };
    // Scrolled into the middle of the document so that it goes on every way.
    for (auto [point, pen, slow, stepY, scroll, moved] : std::initializer_list<Case>{
             {{W + 150, 100}, true, true, -1, {48, 0}, {48, 0}},
             {{W + 50, 100}, true, true, -1, {5, 0}, {8, 0}},
             {{W + 50, 100}, false, true, -1, {48, 0}, {48, 0}},
             {{W + 50, 100}, true, false, -1, {48, 0}, {48, 0}},
             {{-50, 100}, true, true, -1, {-5, 0}, {-8, 0}},
             {{-150, 100}, true, true, -1, {-48, 0}, {-48, 0}},
             {{100, H}, false, false, -1, {0, 48}, {0, 48}},
             {{100, -1}, false, false, 20, {0, -20}, {0, -20}},
             {{-10, H + 80}, false, false, 20, {-48, 20}, {-48, 20}},
             {{100, 100}, true, true, -1, {0, 0}, {0, 0}},
         }) {
        Op().m_originX = 1000;
        Op().m_originY = 20000;
        View()->UpdateScrollBars(3);
        // Started away from zero so that a reset to the origin would not look like a case without
        // scrolling.
        TrackState().last = POINT{10, 10};
        PenDown down(pen);
        AutoScrollAt(Op(), nullptr, point, 48, stepY, slow);
        EXPECT_EQ(TrackState().last.x, 10 + scroll.x) << point.x << "," << point.y;
        EXPECT_EQ(TrackState().last.y, 10 + scroll.y) << point.x << "," << point.y;
        // The distance is converted as a positive number and the sign put back afterwards, so
        // rounding is the same both ways.
        EXPECT_EQ(Op().m_originX, 1000 + DeviceToDocX(Op(), std::abs(moved.x)) * (moved.x < 0 ? -1 : 1))
            << point.x << "," << point.y;
        EXPECT_EQ(Op().m_originY, 20000 + DeviceToDocY(Op(), std::abs(moved.y)) * (moved.y < 0 ? -1 : 1))
            << point.x << "," << point.y;
        // The bars follow the scroll.
        EXPECT_EQ(View()->GetScrollPos(SB_HORZ), Op().m_originX) << point.x << "," << point.y;
        EXPECT_EQ(View()->GetScrollPos(SB_VERT), Op().m_originY) << point.x << "," << point.y;
    }
}

TEST_F(ViewNavigation, NoAutoScrollWhereTheDocumentEndsInsideTheClientArea)
{
    // At the top-left corner of the document nothing lies left or above.
    Op().m_originX = 0;
    Op().m_originY = 0;
    TrackState().last = POINT{0, 0};
    AutoScrollAt(Op(), nullptr, POINT{-200, -200}, 48, -1, FALSE);
    EXPECT_EQ(TrackState().last.x, 0);
    EXPECT_EQ(TrackState().last.y, 0);
    // At 10 % the window is wider than the document: nothing lies right either.
    View()->SendMessage(WM_COMMAND, view_command::kZoomStepFirst, 0);
    Settle();
    // The last check depends on this: the whole document width in pixels has to fit into the
    // window.
    ASSERT_LT(DocXToDevice(Op(), Op().m_extentWidth), client.right);
    AutoScrollAt(Op(), nullptr, POINT{client.right + 100, 100}, 48, -1, FALSE);
    EXPECT_EQ(TrackState().last.x, 0);
}

TEST_F(ViewNavigation, ScrollIntoViewBringsAPointOfTheDocumentIntoTheWindow)
{
    const LONG w = ClientTwipsX(), h = ClientTwipsY();
    const LONG extentX = Op().m_extentWidth, extentY = Op().m_extentHeight;
    struct Case {
        // A point out of sight becomes the top or left edge of the window: y = h + 5000 gives the
        // origin h + 5000. Near the end that would show space past the document, so y = extentY -
        // 10 gives extentY - h instead.
        LONG originX, originY, x, y, newX, newY;
        bool scrolled;
    };
    for (auto [originX, originY, x, y, newX, newY, scrolled] : std::initializer_list<Case>{
             {0, 0, 100, 100, 0, 0, false},                 // visible already
             {0, 0, 100, h + 5000, 0, h + 5000, true},       // below
             {0, 20000 + h, 100, 10000, 0, 10000, true},     // above
             {0, 0, 100, extentY - 10, 0, extentY - h, true},  // near the end
             {0, 0, 100, extentY + 10, 0, 0, false},         // beyond the document
             {0, 0, extentX - 10, 0, extentX - w, 0, true},
             {-500, 0, 9000, 0, -500, 0, false},             // centred document
         }) {
        Op().m_originX = originX;
        Op().m_originY = originY;
        TakeInvalidated();
        ScrollIntoView(Op(), x, y);
        EXPECT_EQ(Op().m_originX, newX) << x << "," << y;
        EXPECT_EQ(Op().m_originY, newY) << x << "," << y;
        // A repaint is expected exactly when the origin moved, so a point already visible or
        // outside the document must not cause one.
        EXPECT_EQ(TakeInvalidated(), scrolled) << x << "," << y;
    }
}

TEST_F(ViewNavigation, AdjustScrollOriginKeepsTheOriginInsideTheDocument)
{
    const LONG w = ClientTwipsX(), h = ClientTwipsY();
    struct Case {
        // A width of w - 1600 leaves 1600 twips free, half of it on each side, hence the origin
        // -800. Height is not centred: a document lower than the window goes to 0. Past the end,
        // 10 * w less one window gives 9 * w.
        LONG extentX, extentY, originX, originY, newX, newY;
    };
    for (auto [extentX, extentY, originX, originY, newX, newY] : std::initializer_list<Case>{
             {w - 1600, 10 * h, 500, 100, -800, 100},   // narrower than the window: centred
             {10 * w, 10 * h, -50, -50, 0, 0},
             {10 * w, 10 * h, 10 * w, 10 * h, 9 * w, 9 * h},  // past the end: the last window
             {10 * w, h - 1800, 100, 2000, 100, 0},     // lower than the window: the top
         }) {
        // These extents no longer match the pages; TearDown computes the real ones again.
        Op().m_extentWidth = extentX;
        Op().m_extentHeight = extentY;
        Op().m_originX = originX;
        Op().m_originY = originY;
        AdjustScrollOrigin(Op());
        EXPECT_EQ(Op().m_originX, newX) << extentX << " " << originX;
        EXPECT_EQ(Op().m_originY, newY) << extentY << " " << originY;
    }
}

}  // namespace
