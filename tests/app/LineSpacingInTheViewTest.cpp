// A new document typed full to its second page, its first page's end painted in the window: with
// the body outline shown (as a new document has it) the outline is seen and the last line's
// glyphs end above its bottom edge; with it hidden the page's corner marks stand in for it and
// the last line keeps the spacing of the lines above.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QImage>

#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/TextFlow.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

constexpr QRgb kEdgeGrey = qRgb(128, 128, 128);
constexpr QRgb kCornerGrey = qRgb(192, 192, 192);

bool IsGlyphInk(QRgb c) { return qGray(c) < 128; }

class LineSpacingInTheView : public OnANewDocument {
protected:
    void TearDown() override
    {
        if (View() && Op())
            Op()->m_options.Set(20, 1);  // as the settings give it, for the tests that follow
        OnANewDocument::TearDown();
    }

    // Lines typed until the text runs onto page 2; the last line of page 1.
    KVLine* TypeOntoTheSecondPage()
    {
        for (int i = 1; i < 200 && Doc()->GetPageCount() < 2; ++i) {
            TypeLatin("line " + std::to_string(i));
            Key(Qt::Key_Return, Qt::NoModifier, "\r");
        }
        if (Doc()->GetPageCount() < 2)
            return nullptr;
        return GetPageLastLine(Doc()->m_bodyPages->GetAt(0));
    }

    // The window's picture with the line in the middle of it.
    QImage ShotAround(KVLine* line)
    {
        RECT client{};
        View()->GetClientRect(&client);
        LONG x = 0, y = line->m_position;
        FramePointToDevice(*Op(), *line->m_pOwner->m_pOwnerFrame, x, y);
        View()->OnScrollBy(0, y - (client.bottom - client.top) / 2, TRUE);
        View()->Invalidate(FALSE);
        View()->UpdateWindow();
        RunUntil([] { return false; }, 200);
        return Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    RECT DeviceRect(KVFrame* frame, const RECT& pageRect)
    {
        RECT r = pageRect;
        PageRectToDevice(*Op(), frame->m_pPage, r);
        return r;
    }

    // A line's strip on the picture, in device pixels.
    RECT LineStrip(KVFrame* frame, KVLine* line)
    {
        RECT r{};
        Doc()->GetLineRect(frame, line, &r);
        return DeviceRect(frame, r);
    }

    // The first (or, from below, the last) row with glyph ink between the columns, -1 for none.
    static int InkRow(const QImage& shot, int left, int right, int top, int bottom, bool fromBelow)
    {
        left = std::max(0, left), right = std::min(shot.width(), right);
        top = std::max(0, top), bottom = std::min(shot.height(), bottom);
        for (int i = 0; i < bottom - top; ++i) {
            const int y = fromBelow ? bottom - 1 - i : top + i;
            for (int x = left; x < right; ++x)
                if (IsGlyphInk(shot.pixel(x, y)))
                    return y;
        }
        return -1;
    }

    // Pixels of the colour in the picture's part of the rectangle.
    static int Count(const QImage& shot, RECT r, QRgb colour)
    {
        int n = 0;
        for (int y = std::max<int>(0, r.top); y < std::min<int>(shot.height(), r.bottom); ++y)
            for (int x = std::max<int>(0, r.left); x < std::min<int>(shot.width(), r.right); ++x)
                n += shot.pixel(x, y) == colour;
        return n;
    }

    // Outside the body's bottom-left corner, where the light grey corner mark points down and left.
    static RECT BottomLeftCorner(const RECT& body) { return RECT{body.left - 40, body.bottom - 1, body.left, body.bottom + 40}; }

    // The lowest row holding the outline's dots just above the frame's bottom, -1 for none;
    // looked for right of the short lines, where no glyph's smoothed edge is grey too.
    static int EdgeRow(const QImage& shot, const RECT& body)
    {
        const LONG clear = (body.left + shot.width()) / 2;
        for (int y = body.bottom + 1; y >= body.bottom - 3; --y)
            if (Count(shot, RECT{clear, y, body.right, y + 1}, kEdgeGrey) > 0)
                return y;
        return -1;
    }
};

TEST_F(LineSpacingInTheView, WithTheBodyOutlineShownTheOutlineIsSeenAndTheLastLineEndsAboveIt)
{
    ASSERT_EQ(Op()->m_options.Get(20), 1) << "a new document shows the body outline";
    KVLine* last = TypeOntoTheSecondPage();
    ASSERT_NE(last, nullptr);
    KVFrame* frame = last->m_pOwner->m_pOwnerFrame;
    const QImage shot = ShotAround(last);
    shot.save(QString::fromStdString((fs::current_path() / "app-page-end-outline-shot.png").string()));

    const RECT body = DeviceRect(frame, frame->m_rect);
    ASSERT_LT(body.bottom, shot.height()) << "the page's end is in the window";
    // The dotted bottom edge and the left edge of the frame are on the picture.
    const int edge = EdgeRow(shot, body);
    ASSERT_GE(edge, 0) << "no bottom edge under the body text at " << body.bottom;
    EXPECT_GT(Count(shot, RECT{body.left - 3, 0, body.left + 2, body.bottom}, kEdgeGrey), 0) << "no left edge";
    // The outline stands in for the corner marks.
    EXPECT_EQ(Count(shot, BottomLeftCorner(body), kCornerGrey), 0);

    // The last line is painted, its glyphs wholly above the edge.
    const RECT strip = LineStrip(frame, last);
    const int lowest = InkRow(shot, strip.left, strip.right, strip.top - 2, body.bottom + 12, true);
    ASSERT_GE(lowest, strip.top - 2) << "the last line is not painted";
    EXPECT_LT(lowest, edge);
}

TEST_F(LineSpacingInTheView, WithTheBodyOutlineHiddenTheLastLineKeepsTheSpacingOfTheLinesAbove)
{
    Op()->m_options.Set(20, 0);
    KVLine* last = TypeOntoTheSecondPage();
    ASSERT_NE(last, nullptr);
    KVFrame* frame = last->m_pOwner->m_pOwnerFrame;
    const QImage shot = ShotAround(last);

    const RECT body = DeviceRect(frame, frame->m_rect);
    ASSERT_LT(body.bottom, shot.height()) << "the page's end is in the window";
    EXPECT_EQ(EdgeRow(shot, body), -1) << "a bottom edge though the outline is hidden";
    // The light grey mark at the body's bottom-left corner, pointing down and left.
    EXPECT_GT(Count(shot, BottomLeftCorner(body), kCornerGrey), 0);

    // The last four lines of the page: each the same text but for its number, a line apart.
    std::vector<KVLine*> lines{last};
    while (lines.size() < 4 && GetPrevLineInFlow(lines.front()))
        lines.insert(lines.begin(), GetPrevLineInFlow(lines.front()));
    ASSERT_EQ(lines.size(), 4u);
    std::vector<int> tops;
    for (KVLine* l : lines) {
        ASSERT_EQ(l->m_pOwner->m_pOwnerFrame, frame);
        const RECT strip = LineStrip(frame, l);
        tops.push_back(InkRow(shot, strip.left, strip.right, strip.top, strip.bottom, false));
        ASSERT_GE(tops.back(), 0) << "a line of the page's end is not in the window";
    }
    const int step1 = tops[1] - tops[0], step2 = tops[2] - tops[1], lastStep = tops[3] - tops[2];
    EXPECT_GE(lastStep, std::min(step1, step2)) << "positions " << lines[2]->m_position << " " << lines[3]->m_position;
    EXPECT_LE(lastStep, std::max(step1, step2));
}

}  // namespace
