/*
 * Checks how a run of character nodes becomes text output: pixel advances from twip positions, the
 * splitting into groups, the coloured break marks and where the ink lands. Char and Nodes build
 * the input, and the position arrays hold one entry per node plus a closing one. Grouping is read
 * back from the calls a recording DC kept, while colours and placement are read from the pixels of
 * a QImage painted through an image DC.
 */
#include "layout/TextRunPainting.h"

#include <QImage>
#include <gtest/gtest.h>

#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVDrawContext.h"
#include "platform/gdi/GdiQt.h"
#include "platform/gdi/RecordingDC.h"

namespace {
KVCharNode Char(WORD code, WORD att = 0, BYTE kind = 0)
{
    KVCharNode n;
    n.kind = kind;
    n.attIndex = att;
    n.value = code;
    return n;
}

KVCharNodeArray Nodes(std::initializer_list<KVCharNode> list)
{
    KVCharNodeArray a;
    for (const KVCharNode& n : list)
        a.Add(n);
    return a;
}

// Matches on part of the name, so a recorded call counts if its name contains TextOut; the rest
// are dropped and cannot upset the counts.
std::vector<GdiCall> TextCalls(HDC dc)
{
    std::vector<GdiCall> out;
    for (const GdiCall& c : GetRecordedCalls(dc))
        if (c.name.find("TextOut") != std::string::npos)
            out.push_back(c);
    return out;
}
}  // namespace

TEST(TextRunPainting, AdvancesFoldTheRoundingErrorIntoTheNextCharacter)
{
    KVDrawContext ctx;
    ctx.m_dpiX = ctx.m_dpiY = 96;
    const LONG positions[] = {0, 100, 200, 300, 400};
    INT advances[4] = {};
    ComputeCharOffsets(ctx, 0, 4, positions, advances);
    // At 96 dpi 100 twips are 6.67 pixels and 400 are 26.67. Four advances of 7 would make 28, so
    // the last drops to 6 and the sum, 27, stays within a pixel of the exact end.
    EXPECT_EQ(std::vector<INT>(advances, advances + 4), (std::vector<INT>{7, 7, 7, 6}));
    // The last character ends within a pixel of its exact place whatever the zoom.
    for (LONG zoom : {25, 75, 100, 133, 400}) {
        ctx.m_zoom = zoom;
        LONG pos[101];
        for (int i = 0; i <= 100; ++i)
            pos[i] = i * 97;
        INT adv[100];
        ComputeCharOffsets(ctx, 0, 100, pos, adv);
        int sum = 0;
        for (int a : adv)
            sum += a;
        EXPECT_LE(std::abs(sum - ctx.TwipsToDeviceX(pos[100])), 1) << zoom;
    }
}

TEST(TextRunPainting, GroupsStopAtBlanksAndAttributeChangesButNotBetweenThai)
{
    struct Case {
        const char* name;
        KVCharNodeArray nodes;
        int expected;
    };
    // The count leaves out the node that stops it: the blank, the node of kind 1, or the Hangul
    // syllable after a Latin letter. The Thai letters carry attributes 0, 3 and 4 and still count
    // as one group of 3, while a change between Latin letters stops the count at 1.
    const Case cases[] = {
        {"space", Nodes({Char('a'), Char('b'), Char(' '), Char('c')}), 2},
        {"attribute change", Nodes({Char('a'), Char('b', 1), Char('c')}), 1},
        {"thai across attributes", Nodes({Char(0x0E01), Char(0x0E02, 3), Char(0x0E03, 4)}), 3},
        {"bookmark mark", Nodes({Char('a'), Char('b'), Char(0, 0, 1)}), 2},
        {"hangul", Nodes({Char('a'), Char(0xAC00)}), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountEqualAttrChars(c.nodes, 0, c.nodes.Count()), c.expected) << c.name;
}

TEST(TextRunPainting, ThreeHundredLatinLettersGoOutAs254And46)
{
    KVCharNodeArray nodes;
    std::vector<LONG> positions;
    for (int i = 0; i < 300; ++i) {
        nodes.Add(Char(static_cast<WORD>('a' + i % 26)));
        positions.push_back(i * 60);
    }
    positions.push_back(300 * 60);
    HDC dc = CreateRecordingDC(2000, 100);
    KVDrawContext ctx;
    ctx.m_dpiX = ctx.m_dpiY = 96;
    // The first group is full at 254 letters, which leaves 300 - 254 = 46 for the second; the
    // return value matches the number of text calls.
    EXPECT_EQ(PaintCharGroups(dc, ctx, 0, 10, nodes, 0, 300, positions.data()), 2);
    auto calls = TextCalls(dc);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text.size(), 254u);
    EXPECT_EQ(calls[1].text.size(), 46u);
    DeleteDC(dc);
}

TEST(TextRunPainting, BreakMarksAreRedForPagesBlueForColumnsAndAbsentAtHalfZoom)
{
    struct Case {
        BYTE flags;
        LONG zoom;
        bool drawn;
        COLORREF colour;
    };
    // A COLORREF keeps red in its low byte, so 0x0000FF is red and 0xFF0000 blue. Zooms 50 and 51
    // pin the limit: nothing is drawn at 50, and the mark appears at 51.
    for (auto [flags, zoom, drawn, colour] : std::initializer_list<Case>{
             {2, 100, true, 0x0000FF}, {1, 100, true, 0xFF0000}, {0, 100, true, 0x808080},
             {2, 50, false, 0}, {1, 25, false, 0}, {2, 51, true, 0x0000FF}}) {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        HDC dc = CreateImageDC(&image);
        KVDrawContext ctx;
        ctx.m_zoom = zoom;
        KVCharNode mark = Char(10);
        mark.flags = flags;
        EXPECT_EQ(PaintRunMarker(dc, ctx, mark, 10, 30, FALSE), drawn ? TRUE : FALSE);
        DeleteDC(dc);
        int marked = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                    ++marked;
                    EXPECT_EQ(image.pixel(x, y), ColorRefToRgb(colour));
                }
        EXPECT_EQ(marked > 0, drawn) << int(flags) << " " << zoom;
    }
}

TEST(TextRunPainting, MarkersAndNonTextNodesAreNotTextOutput)
{
    auto nodes = Nodes({Char(0, 0, 1), Char(0xAC00), Char(0xAC01), Char('x')});
    // The node of kind 1 has no width, so the first two positions are equal. It yields no text
    // call, and the Hangul syllables go out one by one, hence 3 calls from 4 nodes.
    const LONG positions[] = {0, 0, 200, 400, 460};
    HDC dc = CreateRecordingDC(200, 50);
    KVDrawContext ctx;
    EXPECT_EQ(PaintCharGroups(dc, ctx, 0, 10, nodes, 0, 4, positions), 3);
    auto calls = TextCalls(dc);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text, u"\uAC00");
    EXPECT_EQ(calls[2].text, u"x");
    DeleteDC(dc);
}

TEST(TextRunPainting, KoreanAndLatinGlyphsLandInsideTheLineAtSeveralZooms)
{
    // One line of 12-point text, 2880 twips wide and 360 high, placed 720 twips from the page's
    // top-left corner; positions one per node plus one, as layout stores them.
    const char16_t* text = u"한글 Latin 글자";
    KVCharNodeArray nodes;
    std::vector<LONG> positions;
    LONG at = 0;
    for (const char16_t* p = text; *p; ++p) {
        nodes.Add(Char(*p));
        positions.push_back(at);
        // Four wide characters at 240 and seven narrow ones, blanks included, at 120 make 1800
        // twips, and the rectangle below takes its width from this sum.
        at += *p > 255 ? 240 : 120;
    }
    positions.push_back(at);
    for (LONG zoom : {50, 100, 200}) {
        KVDrawContext ctx;
        ctx.m_dpiX = ctx.m_dpiY = 96;
        ctx.m_zoom = zoom;
        QImage image(800, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        HDC dc = CreateImageDC(&image);
        RECT line = {720, 720, 720 + at, 720 + 360};
        ctx.TwipsToDeviceRect(&line, TRUE);
        // A negative height asks for the character height rather than the cell height: 240 twips
        // are 16 pixels at 100 %.
        HFONT font = CreateFontW(-ctx.TwipsToDeviceY(240), 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0,
                                 u"NanumMyeongjo");
        HGDIOBJ old = SelectObject(dc, font);
        SetTextAlign(dc, TA_BASELINE);
        SetBkMode(dc, TRANSPARENT);
        // With TA_BASELINE the y passed in is the baseline, here 80 twips above the foot of the
        // line to leave room for descenders.
        PaintCharGroups(dc, ctx, line.left, line.bottom - ctx.TwipsToDeviceY(80), nodes, 0,
                        nodes.Count(), positions.data());
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
        int inside = 0, outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == qRgb(255, 255, 255))
                    continue;
                const bool in = x >= line.left && x <= line.right && y >= line.top && y <= line.bottom;
                (in ? inside : outside)++;
            }
        // Without this check an image left blank would pass the one for ink outside the line.
        EXPECT_GT(inside, 0) << zoom;
        EXPECT_EQ(outside, 0) << zoom;
    }
}
