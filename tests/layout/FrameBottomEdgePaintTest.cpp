// A body frame filled to its bottom: with the body outline shown the last line's glyphs end above
// the frame's dotted bottom edge, whatever the zoom; without it the last line keeps the spacing of
// the lines above it.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/layout/PaintFixture.h"

using paint_test::Painted;

namespace {
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kCornerGrey = qRgb(192, 192, 192);
constexpr QRgb kEdgeGrey = qRgb(128, 128, 128);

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

bool IsInk(QRgb c, bool edgeShown) { return c != kWhite && c != kCornerGrey && !(edgeShown && c == kEdgeGrey); }

// The lowest row of the body frame's columns that holds anything but the corner marks (and, with
// the outline shown, its dots).
int LowestInkRow(const Painted& p, const RECT& body, bool edgeShown = false)
{
    const int right = std::min<int>(p.image.width(), body.right - 2);
    for (int y = std::min(p.image.height(), static_cast<int>(body.bottom) + 12) - 1; y >= body.top; --y)
        for (int x = body.left + 2; x < right; ++x)
            if (IsInk(p.At(x, y), edgeShown))
                return y;
    return -1;
}

// The first row of each run of rows with ink in the body frame's columns: one a line.
std::vector<int> LineInkTops(const Painted& p, const RECT& body)
{
    std::vector<int> tops;
    const int right = std::min<int>(p.image.width(), body.right - 2);
    bool inLine = false;
    for (int y = std::max<int>(0, body.top); y < std::min(p.image.height(), static_cast<int>(body.bottom) + 12); ++y) {
        bool ink = false;
        for (int x = body.left + 2; x < right && !ink; ++x)
            ink = IsInk(p.At(x, y), false);
        if (ink && !inLine)
            tops.push_back(y);
        inLine = ink;
    }
    return tops;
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

        p.doc.m_kivOp->m_options.Set(20, 1);  // the body outline shown
        p.Paint(1100, 1200);
        const std::filesystem::path folder = std::filesystem::current_path() / "painting-output";
        std::filesystem::create_directories(folder);
        p.image.save(QString::fromStdString((folder / ("full-frame-" + std::to_string(zoom) + ".png")).string()));
        const RECT body = p.PaintedRect(1, p.Body(1)->m_rect);
        const int lowest = LowestInkRow(p, body, true);
        // The edge takes the row above the frame's bottom (its dots only every other row).
        EXPECT_LT(lowest, body.bottom - 1) << "zoom " << zoom;
        // The last line is painted, just above the edge (within half its size, which the font
        // never exceeds).
        EXPECT_GE(lowest, body.bottom - p.doc.m_kivOp->m_zoom * 200 * 96 / 144000 / 2) << "zoom " << zoom;
    }
}

TEST(FrameBottomEdgePaint, WithoutTheOutlineTheLastLineKeepsTheSpacingOfTheOthers)
{
    for (SHORT zoom : {74, 84, 100, 150, 300}) {
        SCOPED_TRACE(zoom);
        Filled p(zoom);
        ASSERT_GE(p.Pages(), 2) << "the text is longer than one frame";
        ASSERT_EQ(p.LastOnPage()->m_position, kFrameHeight);
        p.Paint(1100, 1200);  // the body outline off, as a new document shows it
        const std::vector<int> tops = LineInkTops(p, p.PaintedRect(1, p.Body(1)->m_rect));
        ASSERT_EQ(tops.size(), 5u);
        // Lines 320 twips apart: the pixel steps between them differ only by the rounding.
        int least = INT32_MAX, most = 0;
        for (size_t i = 1; i + 1 < tops.size(); ++i) {
            least = std::min(least, tops[i] - tops[i - 1]);
            most = std::max(most, tops[i] - tops[i - 1]);
        }
        const int lastStep = tops[4] - tops[3];
        EXPECT_GE(lastStep, least);
        EXPECT_LE(lastStep, most);
    }
}

// The top row of the lowest block of ink between columns left and right of the body frame:
// blocks are rows with ink apart by at least three rows without.
int LowestBlockTop(const Painted& p, const RECT& body, int left, int right)
{
    int top = -1, blank = 3;
    for (int y = std::max<int>(0, body.top); y < std::min(p.image.height(), static_cast<int>(body.bottom) + 12); ++y) {
        bool ink = false;
        for (int x = left; x < right && !ink; ++x)
            ink = IsInk(p.At(x, y), true);
        if (ink && blank >= 3)
            top = y;
        blank = ink ? 0 : blank + 1;
    }
    return top;
}

// Lines set closer than the glyphs reach below their boxes: lifting the last one above the edge
// must not take it into the line above it, whatever the space after its paragraph asks for
// under it.
TEST(FrameBottomEdgePaint, TheLastLineIsNeverLiftedIntoTheLineAboveIt)
{
    struct Case {
        SHORT percent;     // line spacing
        WORD spaceAfter;  // after each paragraph, twips
    };
    for (auto [percent, spaceAfter] : std::initializer_list<Case>{{120, 0}, {115, 280}, {130, 280}}) {
        for (SHORT zoom : {74, 100, 150, 200}) {
            SCOPED_TRACE(::testing::Message() << percent << "% " << spaceAfter << " zoom " << zoom);
            const LONG pitch = 200 * percent / 100;
            const LONG frameHeight = 200 + 4 * pitch + 2 * spaceAfter;
            Painted p(4000, frameHeight, 96, zoom);
            // The first line of a paragraph starts in the frame's right half, so that the right
            // half holds the line above the last and the left half the last line, each with an
            // empty line's room above it.
            KVParaAtt att;
            att.spacingKind = 1;
            att.lineSpacing = percent;
            att.spaceAfter = spaceAfter;
            att.firstIndent = 2000;
            const WORD index = p.Para(att);
            std::u16string twoLines;  // ten syllables on each line
            for (int i = 0; i < 10; ++i)
                twoLines += u"한글";
            for (const std::u16string& text : {std::u16string(u"한글"), twoLines, twoLines, std::u16string(u"한글")})
                p.AddParagraph(text, index);
            p.LayOut();
            KVLine* last = p.Body(1)->GetLastLine();
            ASSERT_NE(last, nullptr);
            ASSERT_EQ(last->m_position, frameHeight) << "the last line stands against the bottom";
            ASSERT_EQ(last->GetNodeCount(), 11) << "ten syllables and the paragraph end";

            p.doc.m_kivOp->m_options.Set(20, 1);  // the body outline shown
            p.Paint(1100, 1200);
            const RECT body = p.PaintedRect(1, p.Body(1)->m_rect);
            const int middle = static_cast<int>(body.left + body.right) / 2;
            const int lastTop = LowestBlockTop(p, body, body.left + 2, middle - 2);
            const int aboveTop = LowestBlockTop(p, body, middle + 2, body.right - 2);
            // The same syllables stand on both lines: the step between their ink tops is the step
            // between the painted lines, never less than a line's height.
            const int height = static_cast<int>(200 * zoom * 96 / 144000);
            EXPECT_GE(lastTop - aboveTop, height - 1);
        }
    }
}
