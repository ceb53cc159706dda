// A body frame filled to its bottom: the last line's glyphs end above the frame's dotted bottom
// edge, whatever the zoom.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/layout/PaintFixture.h"

using paint_test::Painted;

namespace {
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kCornerGrey = qRgb(192, 192, 192);

// Five lines of 200 twips with a gap of 120 between them end exactly at the frame's bottom; the
// half gap that painting puts under a line would take the last one past it.
constexpr LONG kFrameHeight = 200 + 4 * 320;

struct Filled : Painted {
    explicit Filled(SHORT zoom) : Painted(4000, kFrameHeight, 96, zoom)
    {
        std::u16string text;
        for (int i = 0; i < 40; ++i)
            text += u"gypsy 한글 ";
        AddParagraph(text);
        LayOut();
    }
    KVLine* LastOnPage() const { return Body(1)->GetLastLine(); }
};

// The lowest row of the body frame's columns that holds anything but the corner marks.
int LowestInkRow(const Painted& p, const RECT& body)
{
    const int right = std::min<int>(p.image.width(), body.right - 2);
    for (int y = std::min(p.image.height(), static_cast<int>(body.bottom) + 12) - 1; y >= body.top; --y)
        for (int x = body.left + 2; x < right; ++x)
            if (p.At(x, y) != kWhite && p.At(x, y) != kCornerGrey)
                return y;
    return -1;
}
}  // namespace

TEST(FrameBottomEdgePaint, TheLastLineOfAFullFrameEndsAboveItsBottomEdge)
{
    for (SHORT zoom : {74, 84, 100, 150, 300}) {
        Filled p(zoom);
        KVLine* last = p.LastOnPage();
        ASSERT_NE(last, nullptr);
        ASSERT_GE(p.Pages(), 2) << "the text is longer than one frame";
        // The line is laid out against the bottom of its frame.
        ASSERT_EQ(last->m_position, kFrameHeight) << zoom;

        p.Paint(1100, 1200);  // the body outline off: the ink is the text's
        const RECT body = p.PaintedRect(1, p.Body(1)->m_rect);
        const int lowest = LowestInkRow(p, body);
        // The edge takes the row above the frame's bottom (its dots only every other row).
        EXPECT_LT(lowest, body.bottom - 1) << "zoom " << zoom;
        // The last line is painted, just above the edge (within half its size, which the font
        // never exceeds).
        EXPECT_GE(lowest, body.bottom - p.doc.m_kivOp->m_zoom * 200 * 96 / 144000 / 2) << "zoom " << zoom;

        // With the outline shown its dots lie in the row above the frame's bottom, under the text.
        p.doc.m_kivOp->m_options.Set(20, 1);
        p.Paint(1100, 1200);
        const std::filesystem::path folder = std::filesystem::current_path() / "painting-output";
        std::filesystem::create_directories(folder);
        p.image.save(QString::fromStdString((folder / ("full-frame-" + std::to_string(zoom) + ".png")).string()));
        EXPECT_EQ(LowestInkRow(p, body), body.bottom % 2 ? body.bottom - 1 : lowest) << "zoom " << zoom;
    }
}
