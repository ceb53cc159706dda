// The line painters on lines of a laid-out test document: leaders, Latin groups, marks,
// brackets, reverse video and paragraph borders, on pixels or on the recorded text outputs.
#include <gtest/gtest.h>

#include "docmodel/KVField.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFieldKinds.h"
#include "docmodel/KVTextAttArray.h"
#include "layout/LinePainting.h"
#include "layout/RunPainting.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/layout/PaintFixture.h"

using paint_test::Painted;

namespace {
// Keeps the two kinds of text call in the order they were recorded and drops everything else. The
// calls are copied, so the result stays usable after the recording DC is deleted.
std::vector<GdiCall> TextOutputs(HDC dc)
{
    std::vector<GdiCall> out;
    for (const GdiCall& c : GetRecordedCalls(dc))
        if (c.name == "ExtTextOut" || c.name == "TextOut")
            out.push_back(c);
    return out;
}

// Runs the three passes of one line into dc at the frame's painted place.
BYTE PaintLine(Painted& p, HDC hdc, KVLine* line)
{
    // The CDC only borrows the caller's handle. Its destructor deletes a DC that is still
    // attached, so Detach must run before the return: the callers read the recording and call
    // DeleteDC themselves.
    CDC dc;
    dc.Attach(hdc);
    KVDrawContext context = p.Context(1);
    context.m_document = &p.doc;
    const RECT frame = p.PaintedRect(1, p.Body(1)->m_rect);
    // The line's position is in twips from the frame's top, so it is scaled first and then added
    // to the device top.
    const int y = frame.top + context.TwipsToDeviceY(line->m_position);
    BYTE needs = 0;
    // The order matters: backgrounds go down before the glyphs they would cover, and DrawLineRuns
    // fills in the needs bits that DrawLineDecorations takes to know what is left to draw.
    DrawLineBackgrounds(&dc, &context, p.Body(1), line, frame.left, y, 0);
    DrawLineRuns(&dc, &context, p.Body(1), line, frame.left, y, 600, 0, &needs);
    DrawLineDecorations(&dc, &context, p.Body(1), line, frame.left, y, 0, needs);
    dc.Detach();
    return needs;
}

// Changes a copy of the default attribute, so the default itself stays as it was. FindOrAdd gives
// the index of an equal attribute if there is one, and nodes store that index as a WORD.
WORD AddTextAtt(Painted& p, void (*change)(KVTextAtt&))
{
    KVTextAtt att = p.doc.GetDefaultTextAtt();
    change(att);
    return static_cast<WORD>(p.doc.m_textAtts->FindOrAdd(att));
}

// Covers every node, the paragraph end included. Nothing is marked for layout, so a line that is
// already laid out keeps its positions.
void SetAttribute(KVLine* line, WORD att)
{
    for (int i = 0; i < line->GetNodeCount(); ++i)
        line->m_pNodes->ElementAt(i).attIndex = att;
}
}  // namespace

TEST(LineRuns, ADotLeaderBetween1000And1500TwipsPaintsFiveDots)
{
    Painted p(8000, 8000);
    KVParaAtt tabbed;
    tabbed.InsertTab(1500, u'.', tab_kind::kLeft);
    KVLine* line = p.AddParagraph(u"a\tb", p.Para(tabbed));
    // Layout comes first because the positions are then set by hand, which frees the count from
    // font metrics. Four nodes (a, tab, b, paragraph end) take five positions, the last being the
    // end of the line; (1500 - 1000) / 100 gives the five dots.
    p.LayOut();
    // The tab runs from 1000 to 1500; a dot of the default size advances 100 twips.
    line->m_xPositions = {900, 1000, 1500, 1600, 1600};
    HDC dc = CreateRecordingDC(800, 200);
    PaintLine(p, dc, line);
    int dots = 0;
    // Each leader dot is expected as an output of its own; a call with several dots in its text
    // would not count.
    for (const GdiCall& c : TextOutputs(dc))
        dots += c.text == u".";
    EXPECT_EQ(dots, 5);
    DeleteDC(dc);
}

TEST(LineRuns, ThreeHundredLatinLettersOfOneAttributeGoOutAs254And46)
{
    Painted p(30000, 8000);
    std::u16string text;
    for (int i = 0; i < 300; ++i)
        text.push_back(static_cast<char16_t>(u'a' + i % 26));
    KVLine* line = p.AddParagraph(text);
    p.LayOut();
    // 300 letters and the paragraph end. This proves that the 30000 twips held them all on one
    // line, without which the split below would say nothing about grouping.
    ASSERT_EQ(line->GetNodeCount(), 301);
    HDC dc = CreateRecordingDC(2000, 200);
    PaintLine(p, dc, line);
    const auto outputs = TextOutputs(dc);
    // A group is cut at 254 letters, so 300 leave 46 for the second call. Exactly two outputs also
    // means that the paragraph end wrote no text.
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].text.size(), 254u);
    EXPECT_EQ(outputs[1].text.size(), 46u);
    DeleteDC(dc);
}

TEST(LineRuns, TabsShowAnArrowOnlyWithTypesettingMarks)
{
    Painted p(8000, 8000);
    KVLine* line = p.AddParagraph(u"a\tb");
    p.LayOut();
    // One layout serves both rounds, since the switches are set just before painting.
    for (BOOL shown : {TRUE, FALSE}) {
        SetRunMarkSwitches(FALSE, shown);
        HDC dc = CreateRecordingDC(800, 200);
        PaintLine(p, dc, line);
        int arrows = 0;
        for (const GdiCall& c : TextOutputs(dc))
            arrows += c.text == u"\u2192";
        EXPECT_EQ(arrows, shown ? 1 : 0);
        DeleteDC(dc);
    }
    // The switches are set through a free function and not on the document, so they would carry
    // over into later tests.
    SetRunMarkSwitches(FALSE, FALSE);
}

TEST(LineRuns, BreakMarksAreRedForPagesBlueForColumnsAndGoneAtHalfZoom)
{
    struct Case {
        BYTE flags;
        SHORT zoom;
        QRgb colour;
    };
    // Flag 2 makes a page break, 1 a column break and 0 leaves a plain paragraph end with a grey
    // mark. The colour of the last case is not used, as nothing may be painted at zoom 50.
    for (auto [flags, zoom, colour] : std::initializer_list<Case>{
             {2, 100, qRgb(255, 0, 0)}, {1, 100, qRgb(0, 0, 255)}, {0, 100, qRgb(128, 128, 128)}, {2, 50, 0}}) {
        Painted p(8000, 8000, 96, zoom);
        KVLine* line = p.AddParagraph(u"");
        // An empty paragraph has a single node, its end, and that node carries the break flags.
        line->m_pNodes->ElementAt(0).flags = flags;
        p.LayOut();
        p.image = QImage(800, 400, QImage::Format_RGB32);
        p.image.fill(Qt::white);
        SetRunMarkSwitches(TRUE, FALSE);
        HDC dc = CreateImageDC(&p.image);
        PaintLine(p, dc, line);
        DeleteDC(dc);
        SetRunMarkSwitches(FALSE, FALSE);
        const RECT all = {0, 0, 800, 400};
        const int marked = p.Marked(all);
        if (zoom <= 50) {
            EXPECT_EQ(marked, 0);
        } else {
            EXPECT_GT(marked, 0) << int(flags);
            // Equal counts mean that no marked pixel has a colour other than the one of the case.
            EXPECT_EQ(p.Count(all, [&](QRgb c) { return c == colour; }), marked) << int(flags);
        }
    }
}

TEST(LineRuns, ABookmarkShowsItsBracketOnlyWithViewOption6)
{
    Painted p(8000, 8000);
    KVLine* line = p.AddParagraph(u"ab");
    // Put between the two letters before layout, so that the bookmark gets a position of its own
    // in the line. The node's values are kind, flags, attribute index and value.
    line->m_pNodes->InsertAt(1, KVCharNode{node_kind::kBookmark, 1, 0, 7});
    p.LayOut();
    for (int option : {1, 0}) {
        p.doc.m_kivOp->m_options.Set(6, option);
        QImage image(800, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        HDC dc = CreateImageDC(&image);
        PaintLine(p, dc, line);
        DeleteDC(dc);
        int teal = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                teal += image.pixel(x, y) == qRgb(0, 128, 128);
        // One comparison checks both directions: some teal with the option on, none at all with it
        // off.
        EXPECT_EQ(teal > 0, option == 1);
    }
}

TEST(LineRuns, AReversedCharacterSwapsItsColoursAndItsUnderlineTakesTheBackgroundColour)
{
    Painted p(8000, 8000);
    KVLine* line = p.AddParagraph(u"가나");
    p.LayOut();
    // A COLORREF holds red in its low byte, so 0x0000FF is red here although qRgb puts red first.
    SetAttribute(line, AddTextAtt(p, [](KVTextAtt& a) {
                     a.shape |= text_shape::kReverse | text_shape::kUnderline;
                     a.textColor = 0x0000FF;  // red
                     a.backColor = 0xFF0000;  // blue
                 }));
    QImage image(800, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    HDC dc = CreateImageDC(&image);
    // DrawLineRuns has to report that underlines are due; the decoration pass depends on this bit.
    EXPECT_EQ(PaintLine(p, dc, line) & line_needs::kRunLines, line_needs::kRunLines);
    DeleteDC(dc);
    int red = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            red += image.pixel(x, y) == qRgb(255, 0, 0);
            blue += image.pixel(x, y) == qRgb(0, 0, 255);
        }
    // The background is the text colour (red), the glyphs and the underline the background's.
    EXPECT_GT(red, 100);
    EXPECT_GT(blue, 20);
    const RECT frame = p.PaintedRect(1, p.Body(1)->m_rect);
    const int y = frame.top + p.Context(1).TwipsToDeviceY(line->m_position);
    // The underline lies at the line's own position, so a pixel of that row just inside the first
    // character must be blue.
    EXPECT_EQ(image.pixel(frame.left + 3, y), qRgb(0, 0, 255));
}

TEST(LineRuns, ABoxWithShadowHasBarsBelowAndRightAndAPlainBoxHasNone)
{
    // 47 is 15 + 32: both cases have the four low bits for the sides, and only the first has the
    // bit that adds the shadow.
    for (BYTE sides : {BYTE{47}, BYTE{15}}) {
        Painted p(6000, 8000);
        KVParaAtt boxed;
        boxed.byte68 = sides;
        boxed.byte69 = 1;
        boxed.byte71 = 60;    // shadow width
        boxed.long72 = 15;    // border width
        boxed.long76 = 0;     // black border
        boxed.long88 = 0x00FF00;  // green shadow
        KVLine* line = p.AddParagraph(u"상자 box", p.Para(boxed));
        p.LayOut();
        p.Paint(700, 700);
        RECT lr;
        ASSERT_TRUE(p.doc.GetLineRect(p.Body(1), line, &lr));
        const RECT R = p.PaintedRect(1, lr);
        // The shadow's width in pixels, at least 2 so that v / 2 always lands inside the bar. At
        // 96 dpi and full zoom 60 twips are 4 pixels, and the samples lie 2 pixels deep.
        const int v = std::max(2, static_cast<int>(p.Context(1).TwipsToDeviceX(60)));
        const QRgb green = qRgb(0, 255, 0);
        const bool shadow = sides == 47;
        EXPECT_EQ(p.At((R.left + R.right) / 2, R.bottom + v / 2) == green, shadow) << int(sides);
        EXPECT_EQ(p.At(R.right + v / 2, (R.top + R.bottom) / 2 + v) == green, shadow) << int(sides);
        // The shadow falls only below and to the right, so the left edge is never green.
        EXPECT_NE(p.At(R.left - 1 + v / 2, R.top + 1), green) << int(sides);
        EXPECT_EQ(p.At((R.left + R.right) / 2, R.top), qRgb(0, 0, 0)) << int(sides);
    }
}

namespace {
// A field of the kind round the nodes from..to of a line: a begin marker before them, an end
// marker after them, the characters turned into the field's text-like nodes.
void WrapInField(Painted& p, KVLine* line, int from, int to, DWORD kind, LONG number)
{
    KVField* field = p.doc.m_fields->CreateField(kind);
    // The number ties the markers to the field: both carry it as their value.
    field->SetNumber(number);
    p.doc.m_fields->Add(field);
    // The node at `to` is not included. The nodes keep their values, so the characters can still
    // be shown.
    for (int i = from; i < to; ++i) {
        KVCharNode& n = line->m_pNodes->ElementAt(i);
        n.kind = node_kind::kField;
        n.flags = node_flag::kFieldTextLike;
    }
    // The end marker goes in first, because inserting at `from` shifts everything behind it. With
    // 2 and 5, the end lands at 5, then the begin at 2 moves the characters to 3..5 and the end to
    // 6.
    line->m_pNodes->InsertAt(to, KVCharNode{node_kind::kField, 0x02, 0, static_cast<DWORD>(number)});
    line->m_pNodes->InsertAt(from, KVCharNode{node_kind::kField, 0x01, 0, static_cast<DWORD>(number)});
    line->SetFlag(5, 1);
}

int CountColour(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}
}  // namespace

TEST(LineRuns, ShadedFieldsShadeTheirCharactersButADateKeepsACharactersOwnBackground)
{
    struct Case {
        DWORD kind;
        bool ownBackground;
        bool shaded;  // the field's grey shows
    };
    // A plain field's grey covers even a character's own background, while a date's grey gives way
    // to it.
    for (auto [kind, ownBackground, shaded] : std::initializer_list<Case>{
             {field_kind::kPlain, false, true}, {field_kind::kPlain, true, true},
             {field_kind::kTimeDate, false, true}, {field_kind::kTimeDate, true, false}}) {
        Painted p(8000, 8000);
        KVLine* line = p.AddParagraph(u"앞 가나다 뒤");
        if (ownBackground)
            SetAttribute(line, AddTextAtt(p, [](KVTextAtt& a) {
                             a.backgroundOn = 1;
                             a.backColor = 0x00FFFF;  // yellow
                         }));
        // Nodes 2 to 4 are the three middle syllables. Wrapping follows SetAttribute, so the
        // markers keep attribute 0, and precedes layout, which must place the new nodes.
        WrapInField(p, line, 2, 5, kind, 7);
        p.LayOut();
        QImage image(800, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        HDC dc = CreateImageDC(&image);
        PaintLine(p, dc, line);
        DeleteDC(dc);
        EXPECT_EQ(CountColour(image, qRgb(192, 192, 192)) > 50, shaded) << kind << " " << ownBackground;
        // Yellow shows even where the grey wins, because the characters outside the field keep
        // their background.
        EXPECT_EQ(CountColour(image, qRgb(255, 255, 0)) > 50, ownBackground) << kind;
    }
}

TEST(LineRuns, AHyperlinkIsUnderlinedInItsTextColour)
{
    Painted p(8000, 8000);
    KVLine* line = p.AddParagraph(u"링크 link");
    WrapInField(p, line, 0, 2, field_kind::kHyper, 3);
    p.LayOut();
    const COLORREF colour = p.doc.m_fields->FindByNumber(3)->GetTextColor();
    ASSERT_NE(colour, kNoFieldColor);
    QImage image(800, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    HDC dc = CreateImageDC(&image);
    EXPECT_TRUE(PaintLine(p, dc, line) & line_needs::kRunLines);
    DeleteDC(dc);
    const RECT frame = p.PaintedRect(1, p.Body(1)->m_rect);
    const int y = frame.top + p.Context(1).TwipsToDeviceY(line->m_position);
    // The begin marker took index 0, so the two linked characters are nodes 1 and 2, and position
    // 3 is where they end.
    const int x1 = frame.left + p.Context(1).TwipsToDeviceX(line->m_xPositions[1]);
    const int x2 = frame.left + p.Context(1).TwipsToDeviceX(line->m_xPositions[3]);
    int run = 0;
    for (int x = x1; x < x2; ++x)
        run += image.pixel(x, y) == ColorRefToRgb(colour);
    // A tenth of the width may differ: 30 pixels need 27 in the link's colour.
    EXPECT_GE(run, (x2 - x1) * 9 / 10);
}

TEST(LineRuns, VerticalWritingPaintsDownTheColumnWithVerticalPunctuation)
{
    Painted p(3000, 6000);
    // Set before layout, which has to measure the line along the column.
    p.Body(1)->m_direction = 1;
    KVLine* line = p.AddParagraph(u"세로, 쓰기. 1.5");
    p.LayOut();
    ASSERT_TRUE(line->m_flags[2] & line_flag::kXPositionsValid);
    // The column of the line lies at the frame's right, the characters go down it.
    HDC dc = CreateRecordingDC(800, 800);
    CDC cdc;
    cdc.Attach(dc);
    KVDrawContext context = p.Context(1);
    const RECT frame = p.PaintedRect(1, p.Body(1)->m_rect);
    BYTE needs = 0;
    DrawLineRunsVertical(&cdc, &context, p.Body(1), line, frame.right - 20, frame.top, 400, 0, &needs);
    cdc.Detach();
    std::u16string shown;
    int lastY = -1;
    bool downwards = true;
    for (const GdiCall& c : TextOutputs(dc)) {
        shown += c.text;
        // The second argument of a text call is its y. Equal values pass, so characters may stand
        // side by side, but none may go back up.
        downwards = downwards && c.args[1] >= lastY;
        lastY = static_cast<int>(c.args[1]);
    }
    EXPECT_TRUE(downwards);
    // The comma and the full stop become their ideographic forms, while the point in 1.5 becomes a
    // middle dot, so the painter must look at what follows a point.
    EXPECT_NE(shown.find(u'\u3001'), std::u16string::npos) << "the comma";
    EXPECT_NE(shown.find(u'\u3002'), std::u16string::npos) << "the full stop";
    EXPECT_NE(shown.find(u'\u00B7'), std::u16string::npos) << "the point before a digit";
    EXPECT_EQ(shown.find(u','), std::u16string::npos);
    DeleteDC(dc);
}
