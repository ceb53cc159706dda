#include "editing/BlockInversion.h"
#include "layout/TextRedraw.h"

#include <QImage>
#include <gtest/gtest.h>

#include "docmodel/KVCaret.h"
#include "docmodel/LayoutSettings.h"
#include "platform/gdi/GdiQt.h"
#include "tests/editing/RedrawTestSupport.h"

using redraw_test::ViewedDocument;

TEST(TextRedraw, InvertingARangeTwiceRestoresEveryPixel)
{
    QImage image(120, 60, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 2, y * 4, (x * y) & 0xFF));
    const QImage before = image.copy();
    HDC dc = CreateImageDC(&image);
    const std::vector<RECT> pieces = {{10, 5, 60, 20}, {0, 20, 120, 35}, {0, 35, 40, 50}, {5, 5, 5, 40}};
    for (int mode : {0, 1}) {
        EXPECT_EQ(InvertLineSegments(dc, pieces, mode), 3);
        EXPECT_NE(image, before) << mode;
        EXPECT_EQ(InvertLineSegments(dc, pieces, mode), 3);
        EXPECT_EQ(image, before) << mode;
    }
    DeleteDC(dc);
}

TEST(TextRedraw, EveryRedrawInvalidatesTheWholeViewWithoutErasing)
{
    ViewedDocument d(6000, 9000);
    d.AddParagraph(u"첫 문단 first paragraph");
    d.AddParagraph(u"둘째 문단 second paragraph");
    d.AddParagraph(u"셋째 문단 third paragraph");
    d.Show();
    const auto lines = d.Lines();
    d.doc.RedrawLines(lines[0], lines[2], redraw_flag::kPaintNow, d.view.Handle());
    EXPECT_TRUE(d.view.WholeInvalidated());
    EXPECT_FALSE(d.view.Erasing());
    // The area painted at once covers the three lines of the holder.
    ASSERT_EQ(d.view.paintedNow.size(), 1u);
    RECT first, last;
    d.doc.GetLineUpdateRect(d.Body(1), lines[0], &first);
    d.doc.GetLineUpdateRect(d.Body(1), lines[2], &last);
    EXPECT_EQ(d.view.paintedNow[0].top, first.top);
    EXPECT_EQ(d.view.paintedNow[0].bottom, last.bottom);
    // Frames and selections invalidate the whole view too; a frame without page does nothing.
    d.view.ClearInvalidations();
    d.doc.InvalidateFrame(d.Body(1));
    EXPECT_TRUE(d.view.WholeInvalidated());
    d.view.ClearInvalidations();
    KVFrame loose;
    d.doc.InvalidateFrame(&loose);
    EXPECT_FALSE(d.view.Invalidated());
}

TEST(TextRedraw, NothingHappensForAnUnplacedFirstLineOrWhileLocked)
{
    ViewedDocument d(6000, 9000);
    d.AddParagraph(u"문단 paragraph");
    KVLine* unplaced = d.AddParagraph(u"놓이지 않은 줄");
    d.Show();
    const auto lines = d.Lines();
    unplaced->m_position = KVLine::kUnplaced;
    d.doc.RedrawLines(unplaced, nullptr, 0, d.view.Handle());
    d.doc.InvalidateLines(unplaced, nullptr, 0, d.view.Handle());
    d.doc.RelayoutAndRedraw(unplaced, nullptr, 0, d.view.Handle());
    EXPECT_FALSE(d.view.Invalidated());
    d.doc.m_redrawLocked = TRUE;
    d.doc.RedrawLines(lines[0], lines[0], 0, d.view.Handle());
    d.doc.InvalidateView();
    EXPECT_FALSE(d.view.Invalidated());
}

TEST(TextRedraw, AWaitingKeyCutsTheRunShortAndTheNextCompleteRunShowsTheMarkedLines)
{
    ViewedDocument d(6000, 9000);
    for (const char16_t* t : {u"하나 one", u"둘 two", u"셋 three", u"넷 four", u"다섯 five"})
        d.AddParagraph(t);
    d.Show();
    const auto lines = d.Lines();
    ASSERT_EQ(lines.size(), 5u);
    LayoutHooks().isKeyInputPending = [] { return TRUE; };
    d.doc.RedrawLines(lines[0], lines[2], redraw_flag::kStopOnKey | redraw_flag::kPaintNow, d.view.Handle());
    LayoutHooks().isKeyInputPending = [] { return FALSE; };
    EXPECT_TRUE(IsRedrawPending());
    ASSERT_EQ(d.view.paintedNow.size(), 1u);
    RECT firstLine;
    d.doc.GetLineUpdateRect(d.Body(1), lines[0], &firstLine);
    EXPECT_EQ(d.view.paintedNow[0].bottom, firstLine.bottom);

    // Lines 3 and 4 were marked meanwhile; a complete redraw of lines 0-2 shows them too.
    lines[3]->m_flags[2] |= 0x02;
    lines[4]->m_flags[2] |= 0x02;
    d.view.ClearInvalidations();
    d.doc.RedrawLines(lines[0], lines[2], 0, d.view.Handle());
    EXPECT_FALSE(IsRedrawPending());
    EXPECT_TRUE(d.view.WholeInvalidated());
    // A one-line run leaves the flag as it is.
    SetRedrawPending(TRUE);
    d.doc.RedrawLines(lines[0], lines[0], 0, d.view.Handle());
    EXPECT_TRUE(IsRedrawPending());
}

TEST(TextRedraw, MovingTheEndOfABlockBackLeavesTheScreenAsItWas)
{
    ViewedDocument d(6000, 9000);
    d.AddParagraph(u"블록을 고르는 첫 줄 first line of the block");
    d.AddParagraph(u"둘째 줄 second line");
    d.Show();
    const auto lines = d.Lines();
    const QImage before = d.image.copy();
    KVKivOp& op = *d.doc.m_kivOp;
    // From (0, 2) to (1, 4), then back.
    EXPECT_EQ(op.UpdateBlockHighlight(&d.dc, lines[0], lines[1], 2, 4), 1);
    EXPECT_NE(d.image, before);
    // The inverted pixels lie on the two lines only.
    RECT r0, r1;
    d.doc.GetLineBand(d.Body(1), lines[0], &r0);
    d.doc.GetLineBand(d.Body(1), lines[1], &r1);
    const RECT band = d.PaintedRect(1, RECT{r0.left, r0.top, r1.right, r1.bottom});
    int changedOutside = 0;
    for (int y = 0; y < d.image.height(); ++y)
        for (int x = 0; x < d.image.width(); ++x)
            if (d.image.pixel(x, y) != before.pixel(x, y) &&
                (y < band.top - 1 || y > band.bottom + 1))
                ++changedOutside;
    EXPECT_EQ(changedOutside, 0);
    EXPECT_EQ(op.UpdateBlockHighlight(&d.dc, lines[1], lines[0], 4, 2), 1);
    EXPECT_EQ(d.image, before);
    EXPECT_EQ(op.UpdateBlockHighlight(&d.dc, nullptr, lines[0], 0, 2), 0);
}

TEST(TextRedraw, BlocksAcrossTextFlowsAndLinesOfHiddenPagesAreNotInverted)
{
    ViewedDocument d(6000, 9000);
    d.AddParagraph(u"본문 body text");
    d.Show();
    const QImage before = d.image.copy();
    KVKivOp& op = *d.doc.m_kivOp;
    // A line of a text frame of its own is another flow.
    KVFrame* frame = d.doc.CreateTextFrame(d.Page(1), RECT{1000, 6000, 4000, 7000});
    ASSERT_NE(frame, nullptr);
    KVLine* other = frame->GetFirstLine();
    ASSERT_NE(other, nullptr);
    other->m_position = 300;
    op.UpdateBlockHighlight(&d.dc, d.First(), other, 0, 0);
    EXPECT_EQ(d.image, before);
    delete frame;
    // With page 1 outside the visible range nothing is inverted.
    op.m_firstVisiblePage = op.m_lastVisiblePage = 2;
    op.UpdateBlockHighlight(&d.dc, d.First(), d.First(), 0, 3);
    EXPECT_EQ(d.image, before);
}

namespace {
ViewedDocument* g_painted = nullptr;
}  // namespace

// Painting at once lays out what waits for layout, and that layout can remove lines: here the
// empty line that ends the run goes when the paragraph before it is laid out. The run then read
// that freed line to show the lines marked after it (the random-use run of seed 9494, typing
// through the input method); it leaves them to the next redraw instead.
TEST(TextRedraw, AnEndLineThePaintingLaysOutAwayIsNotReadAfterTheRun)
{
    ViewedDocument d(6000, 9000);
    for (const char16_t* t : {u"one", u"two", u"three"})
        d.AddParagraph(t);
    d.Show();
    const auto lines = d.Lines();
    ASSERT_EQ(lines.size(), 3u);
    lines[1]->m_pNodes->RemoveAt(0, lines[1]->GetNodeCount());  // emptied by an edit, still placed
    lines[0]->MarkForLayout();
    lines[2]->m_flags[2] |= 0x02;  // marked while an earlier run was cut short
    SetRedrawPending(TRUE);
    g_painted = &d;
    ViewPaintServices().paintRectNow = [](KVViewPort*, KVPage*, const RECT&) { g_painted->Paint(700, 1000); };
    d.doc.RedrawLines(lines[0], lines[1], redraw_flag::kPaintNow, d.view.Handle());
    g_painted = nullptr;
    EXPECT_EQ(d.Lines(), (std::vector<KVLine*>{lines[0], lines[2]}));
    EXPECT_TRUE(IsRedrawPending());
}
