// Fonts and text: the Korean faces, measuring, and where text lands. Widths are measured from
// the font in use, never assumed.
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPainter>

#include "platform/gdi/CDC.h"
#include "platform/gdi/FontEnumeration.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/KeptTextPainter.h"
#include "tests/platform/gdi/GdiTestCanvas.h"

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A negative height asks for that em height, a positive one for that cell height. The copy does
// not check its length, so name must fit in lfFaceName with its terminator.
LOGFONTW Face(const std::u16string& name, LONG height)
{
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = HANGUL_CHARSET;
    std::copy(name.begin(), name.end(), lf.lfFaceName);
    return lf;
}

// A canvas with a font selected.
struct TextCanvas : Canvas {
    // The font stays selected for the canvas's whole life. With a transparent background a glyph's
    // box leaves the canvas as it was, so the pixels that differ are the glyphs' own.
    TextCanvas(int w, int h, const LOGFONTW& lf) : Canvas(w, h)
    {
        font = CreateFontIndirectW(&lf);
        oldFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
    }
    ~TextCanvas()
    {
        // The font must leave the DC before it is deleted. The base class is destroyed after this
        // body, so dc still exists here.
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }
    // The size starts at zero, so a failed measurement does not give stray numbers.
    SIZE Extent(const std::u16string& s)
    {
        SIZE size{};
        GetTextExtentPoint32W(dc, s.data(), static_cast<int>(s.size()), &size);
        return size;
    }
    HFONT font;
    HGDIOBJ oldFont;
};

// Gives a copy of the picture because the canvas it was drawn on is destroyed on return.
QImage Draw(const LOGFONTW& lf, const std::u16string& s)
{
    TextCanvas c(80, 40, lf);
    TextOutW(c.dc, 5, 5, s.data(), static_cast<int>(s.size()));
    return c.Image().copy();
}
}  // namespace

TEST(GdiText, KoreanFaceNamesDrawHangul)
{
    // The list mixes Korean names with a Latin one, so names in either script have to lead to a
    // face with Hangul.
    for (const std::u16string face : {u"굴림", u"바탕", u"돋움체", u"Gulim", u"궁서"}) {
        LOGFONTW lf = Face(face, -20);
        TextCanvas c(10, 10, lf);
        TEXTMETRICW tm;
        ASSERT_TRUE(GetTextMetricsW(c.dc, &tm));
        EXPECT_EQ(tm.tmCharSet, HANGUL_CHARSET);
        // The stored name stays what the document said.
        LOGFONTW back;
        GetObject(c.font, sizeof(back), &back);
        EXPECT_EQ(std::u16string(back.lfFaceName), face);
        // Distinct syllables draw distinct glyphs: a missing glyph would be the same box.
        QImage ga = Draw(lf, u"가"), na = Draw(lf, u"나"), gak = Draw(lf, u"각");
        EXPECT_NE(ga, na);
        EXPECT_NE(ga, gak);
        // The inequalities above would also hold if only the first syllable drew nothing; the
        // blank canvas rules that out.
        Canvas blank(80, 40);
        EXPECT_NE(ga, blank.Image());
    }
}

TEST(GdiText, FixedPitchFaceMeasuresEverySyllableAlike)
{
    TextCanvas c(10, 10, Face(u"굴림체", -16));
    TEXTMETRICW tm;
    GetTextMetricsW(c.dc, &tm);
    // The pitch bit is clear for a fixed-pitch font.
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    SIZE one = c.Extent(u"가"), three = c.Extent(u"가나다");
    EXPECT_GT(one.cx, 0);
    // The equality is exact: three syllables may not gain or lose a pixel through rounding against
    // three times one.
    EXPECT_EQ(three.cx, 3 * one.cx);
    EXPECT_EQ(three.cy, tm.tmHeight);
    // Latin letters of the coding face are half as wide as a syllable.
    EXPECT_EQ(2 * c.Extent(u"a").cx, one.cx);
}

TEST(GdiText, VariablePitchFaceSetsThePitchBit)
{
    TextCanvas c(10, 10, Face(u"굴림", -16));
    TEXTMETRICW tm;
    GetTextMetricsW(c.dc, &tm);
    // Despite its name, this bit is set for a variable-pitch font and clear for a fixed one.
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, TMPF_FIXED_PITCH);
}

TEST(GdiText, TextExtentExPointReturnsTheFitCount)
{
    TextCanvas c(10, 10, Face(u"굴림", -16));
    const std::u16string s = u"가나다라마";
    int dx[5];
    SIZE size;
    // Starts at a value no count can have, so the check below shows that the call wrote it.
    int fit = -1;
    ASSERT_TRUE(GetTextExtentExPointW(c.dc, s.data(), 5, 1 << 20, &fit, dx, &size));
    EXPECT_EQ(fit, 5);
    // The entries are running totals, not single advances: dx[i] is the width of the first i + 1
    // characters, so the last one equals the whole extent.
    EXPECT_EQ(dx[4], size.cx);
    EXPECT_EQ(size.cx, c.Extent(s).cx);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(dx[i], c.Extent(s.substr(0, i + 1)).cx);
    struct Case {
        int limit, expected;
    };
    // A character counts as fitting when its right edge is at or before the limit. So dx[0] - 1
    // fits none and dx[0] fits one, while dx[1] + 1 and dx[2] - 1 both fit two, as the third
    // character is still cut.
    for (auto [limit, expected] : std::initializer_list<Case>{
             {0, 0}, {dx[0] - 1, 0}, {dx[0], 1}, {dx[1] + 1, 2}, {dx[2] - 1, 2}, {dx[4], 5}}) {
        // No array of widths is asked for here; the count has to come out right without one.
        GetTextExtentExPointW(c.dc, s.data(), 5, limit, &fit, nullptr, &size);
        EXPECT_EQ(fit, expected) << limit;
    }
}

TEST(GdiText, HeightsFollowTheSignOfLfHeight)
{
    TextCanvas em(10, 10, Face(u"바탕", -20));
    TEXTMETRICW tm;
    GetTextMetricsW(em.dc, &tm);
    // For a negative lfHeight the cell less its internal leading is the em, so 20 must come back
    // exactly.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
    TextCanvas cell(10, 10, Face(u"바탕", 20));
    GetTextMetricsW(cell.dc, &tm);
    // A positive lfHeight is the height of the whole cell, leading included; one pixel is left for
    // rounding.
    EXPECT_NEAR(tm.tmHeight, 20, 1);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
}

TEST(GdiText, WidthNarrowsTheCharacters)
{
    LOGFONTW normal = Face(u"굴림", -20), narrow = normal;
    TextCanvas n(10, 10, normal);
    TEXTMETRICW tm;
    GetTextMetricsW(n.dc, &tm);
    // lfWidth is the wanted average character width, so half the measured average should halve
    // each character while the height stays.
    narrow.lfWidth = tm.tmAveCharWidth / 2;
    TextCanvas s(10, 10, narrow);
    int wide = n.Extent(u"가나다라").cx, thin = s.Extent(u"가나다라").cx;
    // One pixel of rounding in each of the four narrowed syllables, doubled with the width, makes
    // the 8 pixels allowed.
    EXPECT_NEAR(thin * 2, wide, 8);
}

TEST(GdiText, ExtTextOutPlacesEachCharacterWhereTheSpacingSays)
{
    const LOGFONTW lf = Face(u"굴림", -16);
    // Where the ink of one character starts relative to its origin.
    TextCanvas single(60, 30, lf);
    TextOutW(single.dc, 10, 5, u"가", 1);
    QRect one = single.Ink();
    ASSERT_FALSE(one.isEmpty());
    // The gap between the origin and the first inked column. It belongs to the glyph, so it must
    // be the same wherever that glyph is placed.
    const int lead = one.left() - 10;

    TextCanvas c(200, 30, lf);
    // These distances replace the font's own advances: the three origins are 10, 10 + 40 = 50 and
    // 50 + 55 = 105, and the last cell ends at 135.
    const INT dx[3] = {40, 55, 30};
    ASSERT_TRUE(ExtTextOutW(c.dc, 10, 5, 0, nullptr, u"가가가", 3, dx));
    int origin = 10;
    for (int i = 0; i < 3; ++i) {
        // The ink within this character's cell starts at the same lead.
        int first = -1;
        // Columns are searched from left to right. The break leaves only the loop over rows; the
        // test of first in this condition is what ends the search over columns.
        for (int x = origin; x < origin + dx[i] && first < 0; ++x)
            for (int y = 0; y < 30; ++y)
                if (c.At(x, y) != kWhite) {
                    first = x;
                    break;
                }
        // If the cell holds no ink, first is still -1 and the difference is negative and far from
        // the lead, so a missing character fails here too.
        EXPECT_EQ(first - origin, lead) << i;
        origin += dx[i];
    }
}

// Each character (a syllable of jamo as one) shows exactly what Qt draws for it alone at its
// place on the baseline, whatever the face: the glyphs shaped once and kept with the font must
// not move or change a pixel, also where a character comes again and is drawn from them.
TEST(GdiText, CharactersShowWhatQtDrawsForEachAlone)
{
    struct Case {
        const char* what;
        LOGFONTW lf;
        std::u16string text;  // one character or syllable per cell of kCell pixels
    };
    LOGFONTW bold = Face(u"굴림", -17);
    bold.lfWeight = FW_BOLD;
    LOGFONTW narrow = Face(u"바탕", -15);
    narrow.lfWidth = 5;
    LOGFONTW italic = Face(u"Courier New", -14);
    italic.lfItalic = TRUE;
    const std::initializer_list<Case> cases = {
        {"Hangul and Latin", Face(u"굴림", -16), u"한글 Text, 한글!"},
        {"bold", bold, u"굵게 Bold"},
        {"narrowed by the width", narrow, u"좁은 glyphs"},
        {"italic Latin face", italic, u"Ag 가"},
        {"characters the face lacks", Face(u"굴림", -16), u"漢∑\U0001F600\u0E01"},
    };
    // Wider than the tallest em in the cases, 17 pixels, so neighbouring characters are set apart
    // and each can be compared with one drawn alone.
    constexpr int kCell = 21;
    for (const Case& c : cases) {
        // A leading consonant, a vowel and a final consonant that are shaped into one syllable, so
        // three code units must share one cell.
        const std::u16string jamo = u"\u1100\u1161\u11A8";
        std::u16string text = c.text;
        std::vector<std::u16string> cells;
        for (size_t i = 0; i < text.size(); ++i) {
            // A high surrogate with a unit after it is taken as one character of two units.
            // U+1F600 is stored as D83D DE00 and becomes a single cell.
            const bool pair = text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size();
            cells.push_back(text.substr(i, pair ? 2 : 1));
            // Steps over the second unit of a pair; the loop's own increment steps over the first.
            i += pair ? 1 : 0;
        }
        // Added after the loop, which would otherwise split the syllable into three cells.
        cells.push_back(jamo);
        text += jamo;
        std::vector<INT> dx;
        for (const std::u16string& cell : cells) {
            dx.push_back(kCell);
            // The spacing needs one entry for each UTF-16 unit, not for each cell. The first unit
            // carries the full advance and the rest none: a pair gives 21, 0 and the jamo syllable
            // 21, 0, 0.
            dx.insert(dx.end(), cell.size() - 1, 0);
        }
        const int width = kCell * static_cast<int>(cells.size()) + 20;
        TextCanvas ours(width, 40, c.lf);
        ASSERT_TRUE(ExtTextOutW(ours.dc, 4, 6, 0, nullptr, text.data(), static_cast<UINT>(text.size()), dx.data()));

        // This canvas gets no text of its own. It supplies the Qt font chosen for the same logical
        // font and a blank picture for Qt to paint on.
        TextCanvas theirs(width, 40, c.lf);
        FontObj* font = gdi::CurrentFont(gdi::ToDC(theirs.dc));
        ASSERT_NE(font, nullptr);
        QImage expected = theirs.Image().copy();
        QPainter p(&expected);
        p.setFont(font->qfont);
        p.setPen(Qt::black);
        // Qt places text by its baseline but ExtTextOutW by the top of the cell, hence the ascent
        // added to 6. The x positions repeat the spacing above: cell 2 starts at 4 + 42 = 46.
        // Spaces are skipped because they leave no ink.
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i] != u" ")
                p.drawText(QPointF(4 + kCell * static_cast<double>(i), 6 + font->ascent),
                           QString::fromStdU16String(cells[i]));
        // The painter has to finish before the picture is compared.
        p.end();
        EXPECT_EQ(ours.Image(), expected) << c.what;
    }
}

TEST(GdiText, OpaqueAndClippedRectangle)
{
    TextCanvas c(100, 40, Face(u"굴림", -16));
    // ETO_OPAQUE fills the rectangle with this colour even though the canvas's background mode is
    // transparent.
    SetBkColor(c.dc, RGB(0, 0, 255));
    RECT rc{5, 5, 25, 30};
    ExtTextOutW(c.dc, 5, 5, ETO_OPAQUE | ETO_CLIPPED, &rc, u"가나다라마바", 6, nullptr);
    EXPECT_EQ(c.At(5, 5), RGB(0, 0, 255));
    // The right and bottom edges are outside the rectangle, so (24, 29) is the last pixel filled
    // for 25 and 30.
    EXPECT_EQ(c.At(24, 29), RGB(0, 0, 255));
    QRect ink = c.Ink();
    // The fill counts as ink because it is not white. Six syllables are wider than the 20 pixels
    // of the rectangle, so ink that ends exactly at its edges shows that the text was clipped.
    EXPECT_EQ(ink, QRect(QPoint(5, 5), QPoint(24, 29)));
}

TEST(GdiText, EscapementsTurnTheBaseline)
{
    // 2700 runs the text downward from the origin, its tops facing right; 900 upward, tops
    // facing left.
    for (LONG escapement : {2700, 900}) {
        LOGFONTW lf = Face(u"굴림", -16);
        // Both angles are in tenths of a degree, counterclockwise. They are set alike so that the
        // characters turn together with the baseline.
        lf.lfEscapement = lf.lfOrientation = escapement;
        TextCanvas c(100, 200, lf);
        const std::u16string s = u"가나다라";
        // The extent is measured along the baseline whatever the angle, so its cx is compared with
        // a vertical distance below.
        SIZE extent = c.Extent(s);
        TextOutW(c.dc, 50, 100, s.data(), 4);
        QRect ink = c.Ink();
        ASSERT_FALSE(ink.isEmpty()) << escapement;
        // Four syllables in a row are about four times as long as they are high, so a turned line
        // is well over twice as high as it is wide.
        EXPECT_GT(ink.height(), 2 * ink.width()) << escapement;
        if (escapement == 2700) {
            // The reference point is the top left corner of the unturned text. With the tops
            // facing right, the body of the characters lies to the left of x = 50; at 900 it lies
            // to the right. The 4 pixels allow for the space between the last glyph's ink and its
            // advance.
            EXPECT_GE(ink.top(), 99);
            EXPECT_NEAR(ink.bottom(), 100 + extent.cx, 4);
            EXPECT_LE(ink.right(), 51);
        } else {
            EXPECT_LE(ink.bottom(), 101);
            EXPECT_NEAR(ink.top(), 100 - extent.cx, 4);
            EXPECT_GE(ink.left(), 49);
        }
    }
}

TEST(GdiText, AlignmentMovesTheReferencePoint)
{
    const LOGFONTW lf = Face(u"굴림", -16);
    TextCanvas top(100, 60, lf), base(100, 60, lf), right(100, 60, lf), bottom(100, 60, lf);
    TEXTMETRICW tm;
    GetTextMetricsW(top.dc, &tm);
    TextOutW(top.dc, 20, 30, u"가", 1);
    SetTextAlign(base.dc, TA_BASELINE);
    TextOutW(base.dc, 20, 30, u"가", 1);
    SetTextAlign(right.dc, TA_RIGHT | TA_TOP);
    TextOutW(right.dc, 20, 30, u"가", 1);
    SetTextAlign(bottom.dc, TA_BOTTOM);
    TextOutW(bottom.dc, 20, 30, u"가", 1);
    // With TA_BASELINE the y of 30 is the baseline, so the glyph sits higher by the ascent than
    // with the default top alignment. Moving the ink back by that amount must give the same
    // rectangle; the bottom and right cases work alike with the height and the width.
    EXPECT_EQ(base.Ink().translated(0, tm.tmAscent), top.Ink());
    EXPECT_EQ(bottom.Ink().translated(0, tm.tmHeight), top.Ink());
    EXPECT_EQ(right.Ink().translated(top.Extent(u"가").cx, 0), top.Ink());
}

TEST(GdiText, UpdateCpAdvancesTheCurrentPosition)
{
    TextCanvas c(200, 40, Face(u"굴림", -16));
    // In this mode the coordinates given to TextOutW are ignored: the 0, 0 below has no effect and
    // the text starts at the current position, 10, 5.
    SetTextAlign(c.dc, TA_UPDATECP);
    MoveToEx(c.dc, 10, 5, nullptr);
    TextOutW(c.dc, 0, 0, u"가나", 2);
    POINT p;
    GetCurrentPositionEx(c.dc, &p);
    EXPECT_EQ(p.x, 10 + c.Extent(u"가나").cx);
    EXPECT_EQ(p.y, 5);
}

TEST(GdiText, CharWidthsMatchTheExtents)
{
    TextCanvas c(10, 10, Face(u"바탕", -18));
    INT widths[3];
    // Both ends of the range are included, so A to C fills three widths.
    ASSERT_TRUE(GetCharWidth32W(c.dc, u'A', u'C', widths));
    EXPECT_EQ(widths[0] + widths[1] + widths[2], c.Extent(u"ABC").cx);
}

// A font's widths are its own however many fonts were made and deleted before it: faces of one
// family at one size, other sizes and styles, and a symbol face drawn through the family's
// stand-ins, each made twice in turn, measure what their own Qt font measures.
TEST(GdiText, WidthsBelongToTheirFontWhateverWasMeasuredBefore)
{
    struct Case {
        const char16_t* face;
        LONG height;
        LONG weight;
        BYTE italic;
    };
    const Case cases[] = {{u"바탕", -20, FW_NORMAL, 0},  {u"궁서", -20, FW_NORMAL, 0},
                          {u"바탕", -40, FW_NORMAL, 0},  {u"굴림", -20, FW_NORMAL, 0},
                          {u"Wingdings", -20, FW_NORMAL, 0}, {u"굴림", -20, FW_BOLD, 0},
                          {u"굴림", -20, FW_NORMAL, 1}};
    Canvas c(10, 10);
    // The second pass makes the same fonts again after all of them were deleted, so a width kept
    // under a reused handle, or under too few of the font's traits, would show as a mismatch.
    for (int pass = 0; pass < 2; ++pass)
        for (const Case& k : cases) {
            LOGFONTW lf = Face(k.face, k.height);
            lf.lfWeight = k.weight;
            lf.lfItalic = k.italic;
            HFONT font = CreateFontIndirectW(&lf);
            HGDIOBJ old = SelectObject(c.dc, font);
            INT widths[96];
            ASSERT_TRUE(GetCharWidth32W(c.dc, 0x20, 0x7F, widths));
            // The font handle points to the FontObj itself, which gives access to the Qt font
            // behind it.
            auto* f = static_cast<FontObj*>(font);
            const QFontMetricsF metrics(f->qfont);
            for (char32_t code = 0x20; code <= 0x7F; ++code) {
                // The code and the character drawn for it can differ, as with the symbol face, so
                // Qt must be asked about the drawn one.
                const char32_t drawn = gdi::DrawnCode(f, code);
                EXPECT_EQ(widths[code - 0x20], std::lround(metrics.horizontalAdvance(QString::fromUcs4(&drawn, 1))))
                    << QString::fromStdU16String(k.face).toStdString() << " " << k.height << " pass " << pass
                    << " code " << int(code);
            }
            SelectObject(c.dc, old);
            DeleteObject(font);
        }
}

TEST(GdiText, BoldDrawsMoreInk)
{
    LOGFONTW normal = Face(u"굴림", -20), bold = normal;
    bold.lfWeight = FW_BOLD;
    TextCanvas a(120, 40, normal), b(120, 40, bold);
    TextOutW(a.dc, 2, 2, u"가나다", 3);
    TextOutW(b.dc, 2, 2, u"가나다", 3);
    // Text and size are the same, so the additional pixels come from the heavier strokes.
    EXPECT_GT(b.CountNot(), a.CountNot());
}

TEST(GdiText, DrawTextBreaksWordsAndAligns)
{
    TextCanvas c(300, 200, Face(u"굴림", -16));
    TEXTMETRICW tm;
    GetTextMetricsW(c.dc, &tm);
    const std::u16string s = u"가나 다라 마바";
    int word = c.Extent(u"가나 다라").cx;
    // Two pixels more than the first two words need, but too little for the third, so the text
    // breaks into two lines.
    RECT rc{0, 0, word + 2, 0};
    int h = DrawTextW(c.dc, s.data(), -1, &rc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h, 2 * tm.tmHeight);
    EXPECT_EQ(rc.bottom, 2 * tm.tmHeight);
    EXPECT_EQ(c.CountNot(), 0);  // measuring draws nothing

    RECT single{0, 0, 0, 0};
    // A doubled ampersand draws one, and a single one is dropped and marks the next character. So
    // a&&b&c is as wide as a&bc.
    DrawTextW(c.dc, u"a&&b&c", -1, &single, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(single.right, c.Extent(u"a&bc").cx);

    // The character after a lone ampersand is underlined below the baseline.
    TextCanvas m(100, 40, Face(u"굴림", -16));
    RECT mr{0, 0, 100, 40};
    DrawTextW(m.dc, u"&A", -1, &mr, DT_SINGLELINE);
    // The text starts at y = 0, which puts the baseline at tmAscent. The row just below must be
    // inked across the full advance of the letter, not only under its strokes.
    int underline = 0;
    for (int x = 0; x < m.Extent(u"A").cx; ++x)
        underline += m.At(x, tm.tmAscent + 1) != kWhite;
    EXPECT_EQ(underline, m.Extent(u"A").cx);

    // The earlier calls on this canvas only measured, so the ink found is this syllable alone. The
    // box's middle is (100, 30); the tolerances are there because a glyph's ink is not exactly
    // centred in its cell.
    RECT box{0, 0, 200, 60};
    DrawTextW(c.dc, u"가", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    QRect ink = c.Ink();
    EXPECT_NEAR(ink.center().x(), 100, 3);
    EXPECT_NEAR(ink.center().y(), 30, 4);
}

TEST(GdiText, EnumeratesTheKoreanFacesOnce)
{
    struct Seen {
        int gulim = 0;
        int batang = 0;
        int wingdings = 0;
        int calls = 0;
    } seen;
    HDC screen = GetDC(nullptr);
    // The callback captures nothing, so that it converts to a plain function pointer; its counters
    // reach it through the LPARAM.
    int r = EnumFontFamiliesW(
        screen, nullptr,
        [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM p) -> int {
            auto* s = reinterpret_cast<Seen*>(p);
            std::u16string name(lf->lfFaceName);
            s->gulim += name == u"굴림";
            s->batang += name == u"바탕";
            if (name == u"Wingdings") {
                ++s->wingdings;
                EXPECT_EQ(lf->lfCharSet, SYMBOL_CHARSET);
            }
            ++s->calls;
            EXPECT_EQ(type, TRUETYPE_FONTTYPE);
            return 1;
        },
        reinterpret_cast<LPARAM>(&seen));
    // The enumeration returns what the last callback returned.
    EXPECT_EQ(r, 1);
    EXPECT_EQ(seen.gulim, 1);
    EXPECT_EQ(seen.batang, 1);
    // A symbol face drawn through stand-ins is offered too, as a symbol face.
    EXPECT_EQ(seen.wingdings, 1);
    // A callback returning 0 stops the enumeration.
    int calls = 0;
    EnumFontFamiliesW(
        screen, nullptr,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM p) -> int {
            ++*reinterpret_cast<int*>(p);
            return 0;
        },
        reinterpret_cast<LPARAM>(&calls));
    EXPECT_EQ(calls, 1);
    ReleaseDC(nullptr, screen);
}

// Read without loading the faces, every installed family is reported with the logical font a
// loaded and measured face gives, in the same order; for one family asked by name as well.
TEST(GdiText, EnumeratesWithoutMeasuringTheLogicalFontsMeasuringGives)
{
    struct Reported {
        std::vector<LOGFONTW> fonts;
        std::vector<BYTE> charSets;
        std::vector<BYTE> pitches;
    };
    // Copies what it is given, because the structures belong to the enumeration and the comparison
    // comes after it has ended.
    auto collect = [](const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD, LPARAM p) -> int {
        auto* r = reinterpret_cast<Reported*>(p);
        r->fonts.push_back(*lf);
        r->charSets.push_back(tm->tmCharSet);
        r->pitches.push_back(tm->tmPitchAndFamily);
        return 1;
    };
    HDC screen = GetDC(nullptr);
    // A null family asks for all of them. The cast gives the list's elements one common type,
    // without which it could not be deduced.
    for (const char16_t* family : {static_cast<const char16_t*>(nullptr), u"NanumGothic", u"굴림체"}) {
        Reported measured, described;
        EXPECT_EQ(EnumFontFamiliesW(screen, family, collect, reinterpret_cast<LPARAM>(&measured)), 1);
        EXPECT_EQ(EnumFontFamiliesUnmeasuredW(screen, family, collect, reinterpret_cast<LPARAM>(&described)), 1);
        // Stops the test on a difference in number, since the loop below uses one index for both
        // lists.
        ASSERT_EQ(described.fonts.size(), measured.fonts.size());
        EXPECT_FALSE(measured.fonts.empty());
        for (size_t i = 0; i < measured.fonts.size(); ++i) {
            const std::u16string name(measured.fonts[i].lfFaceName);
            // Compares every byte, including the part of lfFaceName after the terminator, so both
            // ways must fill the unused units alike.
            EXPECT_EQ(std::memcmp(&described.fonts[i], &measured.fonts[i], sizeof(LOGFONTW)), 0) << QString::fromStdU16String(name).toStdString();
            EXPECT_EQ(described.charSets[i], measured.charSets[i]) << QString::fromStdU16String(name).toStdString();
            EXPECT_EQ(described.pitches[i], measured.pitches[i]) << QString::fromStdU16String(name).toStdString();
        }
    }
    ReleaseDC(nullptr, screen);
}

TEST(GdiText, CDCMeasuresThroughTheSelectedFont)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CFont font;
    LOGFONTW lf = Face(u"굴림체", -16);
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CFont* old = dc.SelectObject(&font);
    ASSERT_NE(old, nullptr);
    // The very CFont object that was selected comes back, not another wrapper around the same
    // handle.
    EXPECT_EQ(dc.GetCurrentFont(), &font);
    CSize one = dc.GetTextExtent(u"가", 1);
    EXPECT_EQ(dc.GetTextExtent(CString(u"가나")).cx, 2 * one.cx);
    CString face;
    dc.GetTextFace(face);
    EXPECT_EQ(face.Str(), u"굴림체");
    // The font is declared after the DC and so destroyed before it; it must be out of the DC by
    // then.
    dc.SelectObject(old);
}

// A symbol face the desktop lacks draws and measures each code as the character it stands for,
// whether the text stores the code plainly or in the private-use block; other faces draw the
// code itself.
TEST(GdiText, SymbolFaceCodesDrawTheCharactersTheyStandFor)
{
    struct Case {
        const char16_t* face;
        char16_t code;
        char16_t drawn;  // the character drawn in a plain face for the same picture
    };
    // The private-use block holds a symbol code at 0xF000 plus the code: 0xF06C is 0xF000 + 0x6C,
    // the letter l, so the first two cases give the same disc. The lower-case "symbol" shows that
    // case in the name does not matter, and the last case that a plain face leaves codes alone.
    for (const Case& c : {Case{u"Wingdings", u'l', u'●'}, Case{u"Wingdings", 0xF06C, u'●'},
                          Case{u"Wingdings", 0xF0A7, u'▪'}, Case{u"Wingdings", 0xF0FC, u'✓'},
                          Case{u"Symbol", u'a', u'α'}, Case{u"Symbol", 0xF0B7, u'•'},
                          Case{u"symbol", u'S', u'Σ'}, Case{u"굴림", u'l', u'l'}}) {
        SCOPED_TRACE(std::string(QString::fromUtf16(c.face).toUtf8()) + " " + std::to_string(c.code));
        const std::u16string code(1, c.code), drawn(1, c.drawn);
        const QImage symbol = Draw(Face(c.face, -20), code);
        const QImage plain = Draw(Face(u"굴림", -20), drawn);
        EXPECT_EQ(symbol, plain);
        TextCanvas a(10, 10, Face(c.face, -20)), b(10, 10, Face(u"굴림", -20));
        EXPECT_EQ(a.Extent(code).cx, b.Extent(drawn).cx);
    }
}

// Text drawn through the painter a scope keeps comes out as text drawn call by call, with other
// drawing, clip changes, opaque boxes, colours and a second font between the calls and a pixel
// read in the middle.
TEST(GdiText, AKeptPainterDrawsWhatPainterPerCallDraws)
{
    auto draw = [](bool keep, COLORREF* readBack) {
        TextCanvas c(160, 60, Face(u"NanumGothic", -14));
        std::optional<KeptTextPainterScope> scope;
        // The scope is optional so that one sequence of calls runs both with and without a kept
        // painter.
        if (keep)
            scope.emplace(c.dc);
        const std::u16string a = u"한글 text", b = u"문서를";
        ExtTextOutW(c.dc, 2, 2, 0, nullptr, a.data(), static_cast<UINT>(a.size()), nullptr);
        // Covers part of the text just drawn. Text put on the pixels too late would show on top of
        // the rectangle.
        Rectangle(c.dc, 4, 10, 60, 30);
        *readBack = GetPixel(c.dc, 4, 10);
        SetTextColor(c.dc, RGB(200, 0, 0));
        // Cuts the next text at x = 70, although it starts at 40. A kept painter that missed the
        // change of clip would draw past that edge.
        HRGN clip = CreateRectRgn(0, 0, 70, 60);
        SelectClipRgn(c.dc, clip);
        ExtTextOutW(c.dc, 40, 15, 0, nullptr, b.data(), static_cast<UINT>(b.size()), nullptr);
        SelectClipRgn(c.dc, nullptr);
        DeleteObject(clip);
        const RECT box{80, 30, 150, 50};
        SetBkColor(c.dc, RGB(0, 0, 200));
        ExtTextOutW(c.dc, 82, 32, ETO_OPAQUE | ETO_CLIPPED, &box, a.data(), static_cast<UINT>(a.size()), nullptr);
        LOGFONTW big = Face(u"NanumMyeongjo", -20);
        HFONT other = CreateFontIndirectW(&big);
        HGDIOBJ old = SelectObject(c.dc, other);
        SetBkMode(c.dc, OPAQUE);
        ExtTextOutW(c.dc, 2, 36, 0, nullptr, b.data(), static_cast<UINT>(b.size()), nullptr);
        SelectObject(c.dc, old);
        DeleteObject(other);
        // Ends the kept painter before the final picture is taken; the canvas would otherwise
        // still be in its use.
        scope.reset();
        return c.Image().copy();
    };
    COLORREF keptPixel = 0, plainPixel = 0;
    const QImage kept = draw(true, &keptPixel);
    const QImage plain = draw(false, &plainPixel);
    EXPECT_EQ(keptPixel, plainPixel);
    // The corner of the rectangle's outline, drawn with the default black pen.
    EXPECT_EQ(keptPixel, RGB(0, 0, 0));
    EXPECT_EQ(kept, plain);
    EXPECT_NE(plain, QImage(plain.size(), plain.format()));
}

// Text drawn through the kept painter is on the pixels whenever anything reads them while the
// scope lasts, by whatever way: as text drawn call by call shows them.
TEST(GdiText, KeptTextIsOnThePixelsForEveryReader)
{
    constexpr int kW = 96, kH = 40;
    struct Reader {
        const char* name;
        QImage (*read)(Canvas& c);
    };
    const Reader readers[] = {
        {"GetDIBits",
         [](Canvas& c) {
             BITMAPINFO info{};
             info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
             info.bmiHeader.biWidth = kW;
             // A negative height asks for rows from the top down, the order in which QImage stores
             // them. At 32 bits a row is 96 * 4 = 384 bytes in both, so the bits can go straight
             // into the image.
             info.bmiHeader.biHeight = -kH;
             info.bmiHeader.biPlanes = 1;
             info.bmiHeader.biBitCount = 32;
             QImage out(kW, kH, QImage::Format_RGB32);
             GetDIBits(c.dc, c.bitmap, 0, kH, out.bits(), &info, DIB_RGB_COLORS);
             return out;
         }},
        {"BitBlt from the DC",
         [](Canvas& c) {
             Canvas copy(kW, kH);
             BitBlt(copy.dc, 0, 0, kW, kH, c.dc, 0, 0, SRCCOPY);
             return copy.Image().copy();
         }},
        {"pattern brush of the bitmap",
         [](Canvas& c) {
             Canvas copy(kW, kH);
             HBRUSH brush = CreatePatternBrush(c.bitmap);
             HGDIOBJ old = SelectObject(copy.dc, brush);
             PatBlt(copy.dc, 0, 0, kW, kH, PATCOPY);
             SelectObject(copy.dc, old);
             DeleteObject(brush);
             return copy.Image().copy();
         }},
        {"the bitmap as a transparent image's source",
         [](Canvas& c) {
             Canvas copy(kW, kH);
             TransparentImage(copy.dc, 0, 0, kW, kH, c.bitmap, 0, 0, kW, kH, RGB(1, 2, 3));
             return copy.Image().copy();
         }},
        {"the bitmap's image", [](Canvas& c) { return GdiBitmapImage(c.bitmap)->copy(); }},
    };
    for (const Reader& reader : readers) {
        auto draw = [&](bool keep) {
            TextCanvas c(kW, kH, Face(u"NanumGothic", -14));
            std::optional<KeptTextPainterScope> scope;
            if (keep)
                scope.emplace(c.dc);
            const std::u16string a = u"한글 text", b = u"둘째";
            ExtTextOutW(c.dc, 2, 2, 0, nullptr, a.data(), static_cast<UINT>(a.size()), nullptr);
            ExtTextOutW(c.dc, 40, 20, 0, nullptr, b.data(), static_cast<UINT>(b.size()), nullptr);
            // Reads while the scope is still open and right after two texts, when text held back
            // would be missing.
            QImage read = reader.read(c);
            // More text after the read checks that the kept painter can go on drawing once its
            // pixels have been read.
            ExtTextOutW(c.dc, 10, 22, 0, nullptr, a.data(), static_cast<UINT>(a.size()), nullptr);
            scope.reset();
            return std::pair{read, c.Image().copy()};
        };
        const auto [keptRead, keptEnd] = draw(true);
        const auto [plainRead, plainEnd] = draw(false);
        EXPECT_EQ(keptRead, plainRead) << reader.name;
        EXPECT_EQ(keptEnd, plainEnd) << reader.name;
        // Two blank pictures would also be equal, so the plain one must hold some ink. The mask
        // drops the top byte, which is not part of the colour.
        bool ink = false;
        for (int y = 0; y < plainRead.height(); ++y)
            for (int x = 0; x < plainRead.width(); ++x)
                ink |= (plainRead.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_TRUE(ink) << reader.name << " read nothing drawn";
    }
}
