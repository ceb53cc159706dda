// Stacked ruby painted: where the characters of a group go along the line, and on pixels, the
// ruby text over (or under, or beside in vertical writing) its base characters.
#include <gtest/gtest.h>

#include "docmodel/KVTextAttArray.h"
#include "layout/RubyPainting.h"
#include "tests/layout/PaintFixture.h"

using paint_test::Painted;

namespace {
constexpr QRgb kWhite = qRgb(255, 255, 255);

enum { kLeft = 0, kRight = 1, kCentre = 2, kDistributed = 3 };

// The attributes of one group: base characters (the first starts the group) at 200 twips and
// ruby text (the last ends it) at 100, with a ruby mode, alignment and gap in points.
struct RubyAtts {
    WORD baseStart = 0, base = 0, text = 0, textEnd = 0;
    RubyAtts(CKivDoc& doc, int mode, int alignment, BYTE gap, void (*change)(KVTextAtt&) = nullptr)
    {
        auto add = [&](BYTE bits, WORD size) {
            KVTextAtt att = doc.GetDefaultTextAtt();
            att.rubyFlags = bits;
            att.ruby = static_cast<WORD>((mode << 12) | (alignment << 8) | gap);
            att.sizeLatin = att.sizeWide = size;
            if (change && (bits & 0x02))
                change(att);
            return static_cast<WORD>(doc.m_textAtts->FindOrAdd(att));
        };
        baseStart = add(0x01 | 0x04, 200);
        base = add(0x01, 200);
        text = add(0x02, 100);
        textEnd = add(0x02 | 0x08, 100);
    }
};

// Gives the nodes from..from + bases + texts - 1 of the line the group's attributes.
void MarkGroup(KVLine* line, int from, int bases, int texts, const RubyAtts& a)
{
    for (int i = 0; i < bases + texts; ++i) {
        WORD att = i == 0 ? a.baseStart : i < bases ? a.base : i + 1 == bases + texts ? a.textEnd : a.text;
        line->m_pNodes->ElementAt(from + i).attIndex = att;
    }
}

struct Planned {
    std::vector<LONG> base, ruby;
};

Planned Plan(Painted& p, KVLine* line, int from)
{
    KVCharGroupMetrics group;
    EXPECT_TRUE(p.doc.MeasureCharGroup(line->m_pNodes, from, FALSE, &group));
    Planned out;
    for (const KVRubyCell& c : PlanRubyGroup(&p.doc, *line->m_pNodes, from, group, false))
        (c.ruby ? out.ruby : out.base).push_back(c.offset);
    return out;
}

bool Ink(QRgb c) { return c != kWhite && c != qRgb(192, 192, 192); }

// The device y of a horizontal line's bottom, as the frame painter places it.
int LineBottom(Painted& p, KVLine* line)
{
    LONG x = p.Body(1)->m_rect.left;
    LONG y = p.Body(1)->m_rect.top + line->m_position + p.doc.GetLineGap(line, FALSE) / 2;
    p.Context(1).TwipsToDevicePoint(&x, &y, TRUE);
    return y;
}
}  // namespace

TEST(RubyPainting, TheRubyTakesItsAlignmentOverTheCentredBase)
{
    // Base "가나" (200 + 200), ruby "ab" (50 + 50 in the fixed measure): the group is 400 wide.
    struct Case {
        const char* name;
        int alignment;
        bool spread;
        std::vector<LONG> ruby;
    };
    const Case cases[] = {
        {"left", kLeft, false, {0, 50}},
        {"right", kRight, false, {300, 350}},
        {"centre", kCentre, false, {150, 200}},
        {"distributed", kDistributed, false, {75, 275}},
        {"spread left", kLeft, true, {0, 200}},
        {"spread centre", kCentre, true, {75, 275}},
    };
    for (const Case& c : cases) {
        Painted p(8000, 8000);
        auto spread = [](KVTextAtt& a) {
            a.kept27 = 1;
            a.rubyFlags |= 0x10;
        };
        RubyAtts a(p.doc, 0, c.alignment, 1, c.spread ? +spread : nullptr);
        KVLine* line = p.AddParagraph(u"가나ab");
        MarkGroup(line, 0, 2, 2, a);
        const Planned planned = Plan(p, line, 0);
        EXPECT_EQ(planned.base, (std::vector<LONG>{0, 200})) << c.name;
        EXPECT_EQ(planned.ruby, c.ruby) << c.name;
    }
    // A ruby wider than its base: the base stands in the middle of the group.
    Painted p(8000, 8000);
    RubyAtts a(p.doc, 0, kCentre, 1);
    KVLine* line = p.AddParagraph(u"가abcdefgh");
    MarkGroup(line, 0, 1, 8, a);
    const Planned planned = Plan(p, line, 0);
    EXPECT_EQ(planned.base, (std::vector<LONG>{100}));
    EXPECT_EQ(planned.ruby.front(), 0);
    EXPECT_EQ(planned.ruby.back(), 350);
}

TEST(RubyPainting, KanaOfTheBaseLeaveTheRubyAndEachPieceReadsItsKanji)
{
    struct Case {
        const char16_t* text;
        int bases;
        std::vector<LONG> ruby;
    };
    // Every character here is 200 twips in the base and 100 in the ruby; centred pieces.
    const Case cases[] = {
        // 振 | り | 仮名 over ふ | (り) | がな: ふ over 振, がな over 仮名.
        {u"振り仮名ふりがな", 4, {50, 500, 600}},
        // お茶 over おちゃ: お is the base's own, ちゃ reads 茶.
        {u"お茶おちゃ", 2, {200, 300}},
        // A kana not in the ruby ends the matching: the ruby reads the kanji run after it.
        {u"お茶xy", 2, {250, 300}},
        // More than seven base characters: the ruby spreads over the group as usual.
        {u"振り仮名振り仮名ふりがな", 8, {600, 700, 800, 900}},
    };
    for (const Case& c : cases) {
        Painted p(8000, 8000);
        RubyAtts a(p.doc, 0, kCentre, 0);
        KVLine* line = p.AddParagraph(c.text);
        const int texts = line->GetNodeCount() - 1 - c.bases;
        MarkGroup(line, 0, c.bases, texts, a);
        EXPECT_EQ(Plan(p, line, 0).ruby, c.ruby) << static_cast<int>(c.text[0]);
    }
}

TEST(RubyPainting, TheRubyStandsOverOrUnderItsBaseAndNotOnIt)
{
    struct Case {
        int mode;
        bool above;
    };
    for (auto [mode, above] : std::initializer_list<Case>{{0, true}, {1, false}}) {
        Painted p(8000, 8000);
        RubyAtts a(p.doc, mode, kCentre, 1);
        KVLine* line = p.AddParagraph(u"가나다ab라");
        MarkGroup(line, 1, 2, 2, a);
        p.LayOut();
        ASSERT_EQ(line->m_xPositions[1], 200);
        ASSERT_EQ(line->m_xPositions[5], 600);
        p.Paint(700, 500);
        const KVDrawContext context = p.Context(1);
        const int bottom = LineBottom(p, line);
        const int left = p.PaintedRect(1, p.Body(1)->m_rect).left;
        const int groupLeft = left + context.TwipsToDeviceX(200);
        const int groupRight = left + context.TwipsToDeviceX(600);
        const int lineRight = left + context.TwipsToDeviceX(800);
        // The ruby's band, 100 twips high: over the base (200 twips) and a gap of 20 twips, or
        // that gap below the line's bottom.
        auto px = [&](LONG twips) { return context.TwipsToDeviceY(twips); };
        const RECT band = above ? RECT{left, bottom - px(320), lineRight, bottom - px(220) + 1}
                                : RECT{left, bottom + px(20), lineRight, bottom + px(120) + 1};
        const int overGroup = p.Count(RECT{groupLeft, band.top, groupRight, band.bottom}, Ink);
        const int elsewhere = p.Count(band, Ink) - overGroup;
        EXPECT_GT(overGroup, 10) << mode;
        EXPECT_EQ(elsewhere, 0) << mode;
        // The base characters stand in the line's lower band like the others.
        EXPECT_GT(p.Count(RECT{groupLeft, bottom - context.TwipsToDeviceY(200), groupRight, bottom}, Ink), 20);
    }
}

TEST(RubyPainting, AReversedRubyCharacterFillsItsOwnCellOnTheRubyLine)
{
    Painted p(8000, 8000);
    RubyAtts a(p.doc, 0, kLeft, 1, [](KVTextAtt& att) {
        att.shape |= text_shape::kReverse;
        att.textColor = 0x0000FF;  // red
    });
    KVLine* line = p.AddParagraph(u"가나ab");
    MarkGroup(line, 0, 2, 2, a);
    p.LayOut();
    p.Paint(700, 500);
    const KVDrawContext context = p.Context(1);
    const int bottom = LineBottom(p, line);
    const int left = p.PaintedRect(1, p.Body(1)->m_rect).left;
    auto red = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; };
    // The two ruby cells (0..100 twips along, over the ruby line) are red; the base band is not.
    const int rubyBottom = bottom - context.TwipsToDeviceY(220);
    EXPECT_GT(p.Count(RECT{left, rubyBottom - context.TwipsToDeviceY(100) + 1, left + context.TwipsToDeviceX(100),
                           rubyBottom},
                      red),
              20);
    EXPECT_EQ(p.Count(RECT{left, bottom - context.TwipsToDeviceY(200) + 1, left + context.TwipsToDeviceX(400), bottom},
                      red),
              0);
}

TEST(RubyPainting, InVerticalWritingTheRubyStandsRightOfItsBase)
{
    Painted p(4000, 6000);
    p.Body(1)->m_direction = 1;
    RubyAtts a(p.doc, 0, kCentre, 1);
    KVLine* line = p.AddParagraph(u"가나다하하라");
    MarkGroup(line, 1, 2, 2, a);
    p.LayOut();
    ASSERT_EQ(line->m_xPositions[1], 200);
    ASSERT_EQ(line->m_xPositions[5], 600);
    p.Paint(700, 1000);
    const KVDrawContext context = p.Context(1);
    const RECT& fr = p.Body(1)->m_rect;
    LONG x = fr.right - line->m_position - p.doc.GetLineGap(line, FALSE) / 2;
    LONG y = fr.top;
    context.TwipsToDevicePoint(&x, &y, TRUE);
    const int groupTop = y + context.TwipsToDeviceY(200);
    const int groupBottom = y + context.TwipsToDeviceY(600);
    const int lineBottom = y + context.TwipsToDeviceY(800);
    // The column: base 200 twips from its left edge, the gap, the ruby's 100 twips.
    const RECT strip = {x + context.TwipsToDeviceX(220), y, x + context.TwipsToDeviceX(320) + 1, lineBottom};
    const int beside = p.Count(RECT{strip.left, groupTop, strip.right, groupBottom}, Ink);
    EXPECT_GT(beside, 10);
    EXPECT_EQ(p.Count(strip, Ink), beside);
    EXPECT_GT(p.Count(RECT{x, groupTop, x + context.TwipsToDeviceX(200), groupBottom}, Ink), 20);
}
