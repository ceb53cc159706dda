#include "objedit/KVPageNavigation.h"

#include <gtest/gtest.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSelectionSet.h"
#include "objedit/ObjectEditing.h"
#include "objedit/ProvisionalDocServices.h"
#include "platform/ui/Keyboard.h"
#include "tests/objedit/ObjEditTestSupport.h"

namespace {

using objedit_test::AppendPage;
using objedit_test::FakeCaret;
using objedit_test::FakeServices;
using objedit_test::FakeView;

constexpr LONG kMm = 57;  // 1 mm in twips

// A document of three body pages and one master page, shown by an edit context at 100 % and
// 96 dpi through the fake view (client 240 x 320 pixels = 3600 x 4800 twips).
struct Navigation {
    FakeServices services;
    FakeView view;
    FakeCaret caret;
    CKivDoc doc;
    KVKivOp op;
    KVSelectionSet selection;

    Navigation()
    {
        EXPECT_TRUE(doc.OnNewDocument());
        AppendPage(*doc.m_bodyPages);
        AppendPage(*doc.m_bodyPages);
        op.m_document = &doc;
        op.m_view = view.AsView();
        op.m_caret = caret.AsCaret();
        op.m_selection = &selection;
        op.m_zoom = 100;
        op.m_dpiX = op.m_dpiY = 96;
        op.ComputePagePositions(doc.GetPageArray(), 1);
        op.UpdateDocExtent(doc.GetPageArray());
        view.op = &op;
    }
    KVPage* Page(int n) { return doc.m_bodyPages->GetAt(n - 1); }
    void SelectSomething()
    {
        KVFrame* frame = Page(1)->GetFirstFrame();
        selection.AddTail(frame);
    }
};

TEST(GotoPage, ClampsThePageNumberAndScrollsToThePageLessAMillimetre)
{
    struct Case {
        UINT n;
        int page;
    };
    for (auto [n, page] : std::initializer_list<Case>{{0, 1}, {2, 2}, {3, 3}, {99, 3}}) {
        Navigation nav;
        nav.op.m_originY = 123;  // somewhere else
        GotoPage(nav.op, n);
        EXPECT_EQ(nav.op.m_currentPage, page) << n;
        EXPECT_EQ(nav.op.m_originY, nav.op.GetPageOriginY(page) - kMm) << n;
        EXPECT_GT(nav.view.scrollBarUpdates, 0) << n;
        EXPECT_EQ(nav.view.invalidations, 1) << n;
    }
}

TEST(GotoPage, APageAlreadyInPlaceOnlyBecomesCurrentAndEndsTheSelection)
{
    Navigation nav;
    nav.op.m_originX = nav.op.GetPageOriginX(2) - kMm;
    nav.op.m_originY = nav.op.GetPageOriginY(2) - kMm;
    nav.SelectSomething();
    nav.caret.mode = 2;
    GotoPage(nav.op, 2);
    EXPECT_EQ(nav.op.m_currentPage, 2);
    EXPECT_TRUE(nav.selection.IsEmpty());
    EXPECT_EQ(nav.view.scrollBarUpdates, 0);
    EXPECT_EQ(nav.view.invalidations, 0);
    EXPECT_EQ(nav.caret.line, nullptr) << "the caret is not moved";
}

TEST(GotoPage, TheScrollLimitStopsATargetBeyondIt)
{
    Navigation nav;
    nav.view.client = RECT{0, 0, 240, 100};
    nav.view.scrollLimit[1] = 20000;
    GotoPage(nav.op, 3);
    EXPECT_EQ(nav.op.m_originY, 20000);
    EXPECT_LT(20000, nav.op.GetPageOriginY(3) - kMm);
}

TEST(GotoPage, ACaretOrBlockMovesToTheStartOfThePagesText)
{
    struct Case {
        int caretMode;
        bool moved;
    };
    for (auto [caretMode, moved] : std::initializer_list<Case>{{0, false}, {1, true}, {2, true}, {4, false}}) {
        Navigation nav;
        KVFrame* body = nav.Page(3)->GetFirstFrame();
        ASSERT_NE(body, nullptr);
        auto* line = new KVLine;
        line->m_flags[0] = line_flag::kParaStart | line_flag::kParaEnd;
        body->GetLineList()->AddTail(line);
        nav.caret.mode = caretMode;
        GotoPage(nav.op, 3);
        EXPECT_EQ(nav.caret.line == nav.Page(3)->GetFirstLine() && nav.caret.line != nullptr, moved)
            << caretMode;
        if (moved) {
            EXPECT_EQ(nav.caret.offset, 0);
            EXPECT_EQ(nav.caret.setMode, 1);
            EXPECT_EQ(nav.caret.updates, 1);
        }
    }
}

TEST(GotoPage, WithoutADocumentNothingHappens)
{
    KVKivOp op;
    op.m_currentPage = 5;
    GotoPage(op, 1);
    EXPECT_EQ(op.m_currentPage, 5);
}

TEST(ToggleMasterPage, EachPageSetKeepsItsOwnViewPosition)
{
    Navigation nav;
    nav.op.m_zoom = 150;
    nav.op.m_originX = 100;
    nav.op.m_originY = 5000;
    nav.op.m_currentPage = 2;
    nav.SelectSomething();
    nav.caret.mode = 1;

    EXPECT_EQ(ToggleMasterPage(nav.op, 1), 1);
    EXPECT_TRUE(nav.doc.m_flags & kivdoc_flags::kEditingMaster);
    EXPECT_EQ(nav.op.m_currentPage, 0);
    EXPECT_TRUE(nav.selection.IsEmpty());
    EXPECT_EQ(nav.caret.mode, 0);
    EXPECT_EQ(nav.caret.hides, 1);
    EXPECT_EQ(nav.op.m_zoom, 100) << "the master pages' own zoom";
    EXPECT_EQ(nav.op.m_originY, 0);
    EXPECT_EQ(nav.view.anchorKeeps, 1);
    // One master page: the extent holds just that page, 1 mm from the top and below it.
    const KVPage* master = nav.doc.m_masterPages->GetAt(0);
    EXPECT_EQ(nav.op.m_extentHeight, master->m_paper->m_height + 2 * kMm);

    EXPECT_EQ(ToggleMasterPage(nav.op, 1), 0) << "already editing the master pages";
    EXPECT_EQ(nav.view.anchorKeeps, 1);

    nav.op.m_originY = 777;
    EXPECT_EQ(ToggleMasterPage(nav.op, 0), 1);
    EXPECT_FALSE(nav.doc.m_flags & kivdoc_flags::kEditingMaster);
    EXPECT_EQ(nav.op.m_zoom, 150);
    EXPECT_EQ(nav.op.m_originX, 100);
    EXPECT_EQ(nav.op.m_originY, 5000);
    EXPECT_EQ(nav.op.m_savedOriginY, 777);
    EXPECT_EQ(nav.op.m_pageOrigins->GetSize(), 3);
    EXPECT_EQ(ToggleMasterPage(nav.op, 0), 0);
}

TEST(ToggleMasterPage, WithoutADocumentAnswersZero)
{
    KVKivOp op;
    op.m_currentPage = 3;
    op.m_dragPoint = POINT{5, 5};
    EXPECT_EQ(ToggleMasterPage(op, 1), 0);
    EXPECT_EQ(op.m_currentPage, 0);
    EXPECT_EQ(op.m_dragPoint.x, 0);
}

struct PenDown {
    explicit PenDown(bool down) { SetKeyState(0x01, down); }
    ~PenDown() { SetKeyState(0x01, false); }
};

TEST(AutoScrollAt, ScrollsTowardsTheSideThePointIsBeyond)
{
    struct Case {
        POINT point;
        bool pen, slow;
        int stepY;
        POINT scroll;  // (0, 0): none
    };
    // Client 240 x 320; scrolled into the middle of the document so that it goes on every way.
    for (auto [point, pen, slow, stepY, scroll] : std::initializer_list<Case>{
             {{240 + 150, 100}, true, true, -1, {48, 0}},
             {{240 + 50, 100}, true, true, -1, {5, 0}},
             {{240 + 50, 100}, false, true, -1, {48, 0}},
             {{240 + 50, 100}, true, false, -1, {48, 0}},
             {{-50, 100}, true, true, -1, {-5, 0}},
             {{-150, 100}, true, true, -1, {-48, 0}},
             {{100, 320}, false, false, -1, {0, 48}},
             {{100, -1}, false, false, 20, {0, -20}},
             {{-10, 400}, false, false, 20, {-48, 20}},
             {{100, 100}, true, true, -1, {0, 0}},
         }) {
        Navigation nav;
        nav.op.m_originX = 1000;
        nav.op.m_originY = 20000;
        TrackState().last = POINT{10, 10};
        PenDown down(pen);
        AutoScrollAt(nav.op, nullptr, point, 48, stepY, slow);
        if (scroll.x == 0 && scroll.y == 0) {
            EXPECT_TRUE(nav.view.scrolls.empty()) << point.x << "," << point.y;
            EXPECT_EQ(TrackState().last.x, 10);
            continue;
        }
        ASSERT_EQ(nav.view.scrolls.size(), 1u) << point.x << "," << point.y;
        EXPECT_EQ(nav.view.scrolls[0].x, scroll.x) << point.x << "," << point.y;
        EXPECT_EQ(nav.view.scrolls[0].y, scroll.y) << point.x << "," << point.y;
        EXPECT_EQ(TrackState().last.x, 10 + scroll.x);
        EXPECT_EQ(TrackState().last.y, 10 + scroll.y);
    }
}

TEST(AutoScrollAt, NoScrollWhereTheDocumentEndsInsideTheClientArea)
{
    Navigation nav;
    // At the top-left corner of the document nothing lies left or above.
    nav.op.m_originX = 0;
    nav.op.m_originY = 0;
    AutoScrollAt(nav.op, nullptr, POINT{-200, -200}, 48, -1, FALSE);
    EXPECT_TRUE(nav.view.scrolls.empty());
    // A window wider than the document: nothing lies right either.
    nav.view.client = RECT{0, 0, 2000, 320};
    AutoScrollAt(nav.op, nullptr, POINT{2100, 100}, 48, -1, FALSE);
    EXPECT_TRUE(nav.view.scrolls.empty());
}

TEST(AutoScrollAt, TheImeWindowFollowsACaretInText)
{
    Navigation nav;
    nav.op.m_originY = 20000;
    nav.caret.mode = 1;
    AutoScrollAt(nav.op, nullptr, POINT{100, 400}, 48, -1, FALSE);
    EXPECT_EQ(nav.view.imeMoves, 1);
    nav.caret.mode = 2;
    AutoScrollAt(nav.op, nullptr, POINT{100, 400}, 48, -1, FALSE);
    EXPECT_EQ(nav.view.imeMoves, 1);
}

TEST(ScrollIntoView, BringsAPointOfTheDocumentIntoTheWindow)
{
    // Client 3600 x 4800 twips.
    struct Case {
        LONG originX, originY, x, y, newX, newY;
        bool scrolled;
    };
    Navigation probe;
    const LONG extentX = probe.op.m_extentWidth, extentY = probe.op.m_extentHeight;
    for (auto [originX, originY, x, y, newX, newY, scrolled] : std::initializer_list<Case>{
             {0, 0, 100, 100, 0, 0, false},                     // visible already
             {0, 0, 100, 10000, 0, 10000, true},                // below
             {0, 20000, 100, 10000, 0, 10000, true},            // above
             {0, 0, 100, extentY - 10, 0, extentY - 4800, true},  // near the end
             {0, 0, 100, extentY + 10, 0, 0, false},            // beyond the document
             {0, 0, extentX - 10, 0, extentX - 3600, 0, true},
             {-500, 0, 9000, 0, -500, 0, false},                // centred document
         }) {
        Navigation nav;
        nav.op.m_originX = originX;
        nav.op.m_originY = originY;
        ScrollIntoView(nav.op, x, y);
        EXPECT_EQ(nav.op.m_originX, newX) << x << "," << y;
        EXPECT_EQ(nav.op.m_originY, newY) << x << "," << y;
        EXPECT_EQ(nav.view.invalidations, scrolled ? 1 : 0) << x << "," << y;
    }
}

}  // namespace

namespace {

TEST(AdjustScrollOrigin, KeepsTheOriginInsideTheDocument)
{
    // Client 240 x 320 pixels = 3600 x 4800 twips.
    struct Case {
        LONG extentX, extentY, originX, originY, newX, newY;
    };
    for (auto [extentX, extentY, originX, originY, newX, newY] : std::initializer_list<Case>{
             {2000, 10000, 500, 100, -800, 100},    // narrower than the window: centred
             {10000, 10000, -50, -50, 0, 0},
             {10000, 10000, 9000, 9000, 6400, 5200},  // past the end: the last window
             {10000, 3000, 100, 2000, 100, 0},      // lower than the window: the top
         }) {
        Navigation nav;
        nav.op.m_extentWidth = extentX;
        nav.op.m_extentHeight = extentY;
        nav.op.m_originX = originX;
        nav.op.m_originY = originY;
        AdjustScrollOrigin(nav.op);
        EXPECT_EQ(nav.op.m_originX, newX) << extentX << " " << originX;
        EXPECT_EQ(nav.op.m_originY, newY) << extentY << " " << originY;
    }
}

}  // namespace
