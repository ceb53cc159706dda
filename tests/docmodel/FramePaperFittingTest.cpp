/*
 * Checks how a frame is moved, shrunk, centred and scaled against the paper of its page, the part
 * of the page in view, or the text frame that holds it. Most tests run a table of rectangles
 * through one operation and compare both the returned flag and the resulting rectangle. Paper
 * supplies a page and a frame already tied together. The last test covers table ids and the
 * conversion of corner points to device pixels.
 */
#include <gtest/gtest.h>

#include <functional>

#include "docmodel/KVDrawContext.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPaperSize.h"
#include "tables/CTable.h"

namespace {
// A page of paper 10000 x 8000 twips.
struct Paper {
    Paper()
    {
        page.m_paper->m_width = 10000;
        page.m_paper->m_height = 8000;
    }
    // Hands out the one member frame, so a second call on the same Paper would reshape the frame
    // returned before; the tests make a new Paper for each case.
    KVFrame* Frame(BYTE kind, RECT rect)
    {
        frame.m_kind = kind;
        frame.m_pPage = &page;
        frame.SetRect(rect, TRUE);
        return &frame;
    }
    // Declared before the frame so that it is destroyed after it, and the frame's page pointer
    // stays valid for the frame's whole life.
    KVPage page;
    KVFrame frame;
};

// A plain RECT has no equality operator; CRect has one.
CRect RectOf(const KVFrame& f) { return CRect(f.m_rect); }
}  // namespace

TEST(FramePaperFitting, MovesAndShrinksOntoThePaper)
{
    struct Case {
        const char* what;
        std::function<BOOL(KVFrame&)> fit;
        RECT before;
        BOOL changed;
        RECT after;
    };
    const auto keep = [](KVFrame& f) { return f.KeepOnPaper(); };
    const auto fit = [](KVFrame& f) { return f.FitOnPaper(); };
    const auto centre = [](KVFrame& f) { return f.CentreOnPaper(); };
    // KeepOnPaper only moves: 9800..10300 goes 300 to the left, and a frame 11500 wide keeps its
    // width and sticks out on the right. FitOnPaper also shrinks, by one factor for both sides:
    // 20000 x 4000 is halved to 10000 x 2000, and 2000 x 16000 to 1000 x 8000.
    for (const Case& c : std::initializer_list<Case>{
             {"on the paper stays", keep, {100, 100, 600, 400}, FALSE, {100, 100, 600, 400}},
             {"over the right edge moves left", keep, {9800, 100, 10300, 400}, TRUE, {9500, 100, 10000, 400}},
             {"above the top moves down", keep, {100, -300, 600, 200}, TRUE, {100, 0, 600, 500}},
             {"wider than the paper keeps its left edge on the paper's", keep, {-500, 0, 11000, 100}, TRUE,
              {0, 0, 11500, 100}},
             {"moving is enough", fit, {-50, 7900, 950, 8400}, TRUE, {0, 7500, 1000, 8000}},
             {"too large shrinks in proportion", fit, {-1000, 0, 19000, 4000}, TRUE, {0, 0, 10000, 2000}},
             {"too tall shrinks in proportion", fit, {200, 100, 2200, 16100}, TRUE, {200, 0, 1200, 8000}},
             {"centred", centre, {0, 0, 1000, 2000}, TRUE, {4500, 3000, 5500, 5000}},
         }) {
        Paper paper;
        KVFrame* f = paper.Frame(frame_kind::kRectangle, c.before);
        EXPECT_EQ(c.fit(*f), c.changed) << c.what;
        EXPECT_EQ(RectOf(*f), CRect(c.after)) << c.what;
        // Edges lying exactly on the paper's edge count as inside. Of these cases only the
        // 11500-wide one ends up outside.
        EXPECT_EQ(f->IsInsidePaper(), c.after.left >= 0 && c.after.right <= 10000 && c.after.top >= 0 &&
                                          c.after.bottom <= 8000)
            << c.what;
    }
}

TEST(FramePaperFitting, TheCornerPointsFollowTheRectangle)
{
    Paper paper;
    KVFrame* f = paper.Frame(frame_kind::kRectangle, {-1000, 0, 19000, 4000});
    ASSERT_TRUE(f->FitOnPaper());
    // The bounds come from the corner points, not from m_rect, so this fails if shrinking changes
    // the rectangle alone.
    EXPECT_EQ(f->GetCornersBounds(), CRect(0, 0, 10000, 2000));
}

TEST(FramePaperFitting, WithoutPageNothingFits)
{
    KVFrame f;
    f.m_rect = {0, 0, 100, 100};
    EXPECT_FALSE(f.IsInsidePaper());
    EXPECT_FALSE(f.KeepOnPaper());
    EXPECT_FALSE(f.FitOnPaper());
    EXPECT_FALSE(f.CentreOnPaper());
    EXPECT_FALSE(f.CentreInView({0, 0, 50, 50}));
    // Each refused call must also leave the rectangle as it was.
    EXPECT_EQ(CRect(f.m_rect), CRect(0, 0, 100, 100));
}

TEST(FramePaperFitting, CentresInThePartOfThePageTheViewShows)
{
    struct Case {
        RECT shown;
        RECT after;
    };
    // The frame is centred in the overlap of view and paper. For the second case that is
    // 8000..10000 by 6000..8000, with its centre at 9000, 7000, so the 1000-unit frame starts at
    // 8500, 6500.
    for (const Case& c : std::initializer_list<Case>{
             {{2000, 1000, 6000, 5000}, {3500, 2500, 4500, 3500}},
             {{8000, 6000, 14000, 12000}, {8500, 6500, 9500, 7500}},  // cut to the paper
             {{20000, 20000, 30000, 30000}, {4500, 3500, 5500, 4500}}}) {  // off the paper: the paper
        Paper paper;
        KVFrame* f = paper.Frame(frame_kind::kTextFrame, {0, 0, 1000, 1000});
        f->CentreInView(c.shown);
        EXPECT_EQ(RectOf(*f), CRect(c.after)) << c.shown.left;
    }
}

TEST(FramePaperFitting, OnlyDrawingFramesScaleAboutTheirCentre)
{
    struct Case {
        BYTE kind;
        double fx, fy;
        BOOL changed;
        RECT after;
    };
    // The centre 2000, 2000 stays put: factors 2 and 0.5 turn the half sizes of 1000 into 2000 and
    // 500. Factors of 1 change nothing and report FALSE. Zero, negative and huge factors are
    // refused, the last because the result would not fit a coordinate.
    for (const Case& c : std::initializer_list<Case>{
             {frame_kind::kEllipse, 2.0, 0.5, TRUE, {0, 1500, 4000, 2500}},
             {frame_kind::kLine, 1.0, 1.0, FALSE, {1000, 1000, 3000, 3000}},
             {frame_kind::kTextFrame, 2.0, 2.0, FALSE, {1000, 1000, 3000, 3000}},
             {frame_kind::kRectangle, 0.0, 2.0, FALSE, {1000, 1000, 3000, 3000}},
             {frame_kind::kRectangle, -1.0, 2.0, FALSE, {1000, 1000, 3000, 3000}},
             {frame_kind::kRectangle, 1e12, 1.0, FALSE, {1000, 1000, 3000, 3000}}}) {
        Paper paper;
        KVFrame* f = paper.Frame(c.kind, {1000, 1000, 3000, 3000});
        // The kind is a BYTE and would be printed as a character without the cast.
        EXPECT_EQ(f->ScaleAboutCentre(c.fx, c.fy), c.changed) << int(c.kind) << " " << c.fx;
        EXPECT_EQ(RectOf(*f), CRect(c.after)) << int(c.kind) << " " << c.fx;
    }
}

TEST(FramePaperFitting, AnObjectInTheTextKeepsInsideItsHolder)
{
    KVFrame holder;
    holder.m_kind = frame_kind::kTextFrame;
    holder.m_rect = {1000, 1000, 5000, 3000};
    holder.m_textMargins = {100, 100, 100, 100};
    holder.m_pContent = KVFrame::CreateContent(&holder, holder.m_kind);
    auto* line = new KVLine;
    // The objects below know only this line, so it has to be in the holder's list for them to
    // reach the holder and its margins.
    holder.GetLineList()->AddTail(line);

    struct Case {
        RECT before;
        RECT after;
    };
    // The margins leave 1100..4900 by 1100..2900. The second object moves 600 to the left; the
    // third, 7600 x 1900, is halved to 3800 x 950 and set at the top left of that area.
    for (const Case& c : std::initializer_list<Case>{
             {{1500, 1500, 2000, 2000}, {1500, 1500, 2000, 2000}},
             {{4500, 1500, 5500, 2000}, {3900, 1500, 4900, 2000}},
             {{0, 0, 7600, 1900}, {1100, 1100, 4900, 2050}}}) {  // 3800 wide at most: halved
        KVFrame object;
        object.m_kind = frame_kind::kRectangle;
        object.m_flags[1] = 1;  // placed in the text
        object.m_pAnchorLine = line;
        object.m_rect = c.before;
        object.KeepInsideHolder();
        EXPECT_EQ(RectOf(object), CRect(c.after)) << c.before.left;
    }
    // An anchor line alone is not enough: without the flag for being placed in the text, the frame
    // is left alone.
    KVFrame floating;
    floating.m_pAnchorLine = line;
    floating.m_rect = {0, 0, 10, 10};
    EXPECT_FALSE(floating.KeepInsideHolder());
}

TEST(FramePaperFitting, TableIdsAndDeviceCorners)
{
    KVFrame table;
    table.m_kind = frame_kind::kTable;
    EXPECT_EQ(table.GetTableId(), 0);  // no table yet
    auto* content = new CTable;
    content->m_tableId = 42;
    table.m_pContent = content;
    EXPECT_EQ(table.GetTableId(), 42);
    KVFrame text;
    text.m_kind = frame_kind::kTextFrame;
    EXPECT_EQ(text.GetTableId(), 0);

    KVDrawContext context;
    context.m_dpiX = context.m_dpiY = 144;
    context.m_zoom = 100;  // 10 twips a pixel
    context.m_originX = 5;
    context.m_originY = 7;
    text.SetRect({100, 200, 1100, 700}, TRUE);
    POINT corners[4];
    text.GetDeviceCorners(context, corners);
    // 1440 twips an inch at 144 dpi give 10 twips a pixel, and the origin is added after the
    // division: x is 5 + 100 / 10 = 15, y is 7 + 200 / 10 = 27. The corners run clockwise from the
    // top left.
    const POINT expected[4] = {{15, 27}, {115, 27}, {115, 77}, {15, 77}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(corners[i].x, expected[i].x) << i;
        EXPECT_EQ(corners[i].y, expected[i].y) << i;
    }
}
