// The formatting the reader resolves while the text is converted: runs and paragraphs found in
// their formatted pages, style, run and paragraph sprms and piece modifiers folded into the
// property sets, and the section, style and font lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "WordFileBuilder.h"
#include "filters/word/KVWordChp.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordPap.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordReader.h"
#include "filters/word/KVWordSep.h"
#include "filters/word/KVWordTap.h"
#include "platform/base/Exceptions.h"

using namespace wordfile;

namespace {

constexpr DWORD kText = Builder::kTextStart; // "Hello world\r" runs from here to kText + 12

class WordProperties : public ::testing::Test {
protected:
    void SetUp() override { CreateWordPropertySets(); }
    void TearDown() override { DeleteWordPropertySets(); }
};

// A formatted page: runs between the file positions, each with its property block (empty: none)
// placed from the end of the page down; entrySize 1 for character pages, 13 for paragraph pages.
Bytes FkpPage(const std::vector<DWORD>& fcs, const std::vector<Bytes>& blocks, size_t entrySize)
{
    Bytes page(512, 0);
    const size_t crun = blocks.size();
    for (size_t i = 0; i < fcs.size(); ++i)
        PutU32(page, 4 * i, fcs[i]);
    size_t top = 511;
    for (size_t j = 0; j < crun; ++j) {
        if (blocks[j].empty())
            continue;
        top = (top - blocks[j].size()) & ~size_t{1};
        std::memcpy(page.data() + top, blocks[j].data(), blocks[j].size());
        page[4 * (crun + 1) + entrySize * j] = static_cast<BYTE>(top / 2);
    }
    page[511] = static_cast<BYTE>(crun);
    return page;
}

// Replaces page pn of the main stream.
void PutPage(Builder& b, DWORD pn, const Bytes& page)
{
    std::memcpy(b.Document().data() + 512 * pn, page.data(), 512);
}

constexpr DWORD kChpxPage = 3, kPapxPage = 4; // where the document builder puts its pages

// A paragraph block with its style index and sprms, its length given in the first byte.
Bytes Papx(WORD istd, const Bytes& sprms)
{
    Bytes b;
    const size_t length = 2 + sprms.size();
    b.push_back(static_cast<BYTE>((length + 1) / 2));
    AppendU16(b, istd);
    Append(b, sprms);
    if (b.size() % 2 == 0)
        b.push_back(0);
    return b;
}

Bytes Chpx(const Bytes& sprms)
{
    Bytes b{static_cast<BYTE>(sprms.size())};
    Append(b, sprms);
    return b;
}

// Records what it was asked and answers fixed indexes.
class RecordingConverter : public KVWordConverter {
public:
    int FindOrAddTextAtt(const KVWordChp& chp) override
    {
        lastBold = chp.fBold;
        return 7;
    }
    int FindOrAddParaAtt(const KVWordPap& pap) override
    {
        lastJc = pap.jc;
        return 5;
    }
    LONG GetBodyPageCount() const override { return 42; }

    WORD lastBold = 0xFFFF;
    BYTE lastJc = 0xFF;
};

} // namespace

// The character bin table is searched by halving when its positions rise, and walked in order
// when they do not: each table finds what the walk in order finds.
TEST_F(WordProperties, FindsTheCharacterPageInRisingAndFallingTables)
{
    struct Interval {
        DWORD from, to;
        bool secondPage;
    };
    struct Case {
        const char* what;
        std::vector<Interval> table;
        std::vector<std::pair<LONG, LONG>> found; // position, end of its run (-1 none)
    };
    const LONG t = kText;
    const Case cases[] = {
        {"rising",
         {{kText, kText + 6, false}, {kText + 6, kText + 12, true}},
         {{t, t + 6}, {t + 5, t + 6}, {t + 6, t + 12}, {t + 11, t + 12}, {t - 1, -1}, {t + 12, -1}}},
        {"an empty interval between",
         {{kText, kText + 6, false}, {kText + 6, kText + 6, false}, {kText + 6, kText + 12, true}},
         {{t + 5, t + 6}, {t + 6, t + 12}}},
        {"falling",
         {{kText + 6, kText + 12, true}, {kText + 12, kText, false}, {kText, kText + 6, false}},
         {{t + 3, t + 6}, {t + 6, t + 12}, {t + 12, -1}}},
        {"overlapping",
         {{kText, kText + 12, false}, {kText + 12, kText + 6, false}, {kText + 6, kText + 12, true}},
         // The first interval holds t + 8 but its page does not: the walk goes on to the third.
         {{t + 3, t + 6}, {t + 8, t + 12}}},
    };
    for (const Case& c : cases) {
        Document doc;
        Builder& b = doc.Build();
        PutPage(b, kChpxPage, FkpPage({kText, kText + 6}, {{}}, 1));
        const DWORD second = b.NextPage();
        b.AddToDocument(FkpPage({kText + 6, kText + 12}, {{}}, 1));
        // n + 1 positions (the last interval's end closes the table), then n page numbers.
        Bytes bte;
        for (const Interval& i : c.table)
            AppendU32(bte, i.from);
        AppendU32(bte, c.table.back().to);
        for (const Interval& i : c.table)
            AppendU32(bte, i.secondPage ? second : kChpxPage);
        b.Place(kPlcfBteChpx, bte);
        Opened file(b);
        ASSERT_EQ(file.result, 1) << c.what;
        for (auto [fc, end] : c.found)
            EXPECT_EQ(file.reader->FindChpxRun(fc), end) << c.what << " " << fc;
    }
}

// A page's runs are found by halving when their positions rise, and in order when they do not,
// with the same answers; the page looked up before is no help to a page that differs from it.
TEST_F(WordProperties, FindsTheRunInRisingAndFallingPages)
{
    struct Case {
        const char* what;
        std::vector<DWORD> positions;
        std::vector<std::pair<LONG, LONG>> found; // position, end of its run (-1 none)
    };
    const LONG t = kText;
    const Case cases[] = {
        {"rising", {kText, kText + 2, kText + 2, kText + 7, kText + 12},
         {{t, t + 2}, {t + 2, t + 7}, {t + 6, t + 7}, {t + 7, t + 12}, {t + 11, t + 12}, {t + 12, -1}, {t - 1, -1}}},
        {"falling", {kText + 7, kText, kText + 12, kText + 2},
         {{t, t + 12}, {t + 7, t + 12}, {t + 11, t + 12}, {t + 12, -1}, {t + 1, t + 12}}},
    };
    for (const Case& c : cases) {
        Document doc;
        Builder& b = doc.Build();
        PutPage(b, kChpxPage, FkpPage(c.positions, std::vector<Bytes>(c.positions.size() - 1), 1));
        Opened file(b);
        ASSERT_EQ(file.result, 1) << c.what;
        for (auto [fc, end] : c.found)
            EXPECT_EQ(file.reader->FindChpxRun(fc), end) << c.what << " " << fc;
    }
}

TEST_F(WordProperties, FindsTheRunThatHoldsAPosition)
{
    Document doc;
    Builder& b = doc.Build();
    PutPage(b, kChpxPage, FkpPage({kText, kText + 6, kText + 12}, {{}, Chpx({0x35, 0x08, 1})}, 1));
    // Two paragraph pages meeting at kText + 6.
    Bytes bte;
    AppendU32(bte, kText);
    AppendU32(bte, kText + 6);
    AppendU32(bte, kText + 12);
    PutPage(b, kPapxPage, FkpPage({kText, kText + 6}, {Papx(0, {})}, 13));
    const DWORD second = b.NextPage();
    b.AddToDocument(FkpPage({kText + 6, kText + 12}, {Papx(0, {})}, 13));
    AppendU32(bte, kPapxPage);
    AppendU32(bte, second);
    b.Place(kPlcfBtePapx, bte);
    Opened file(b);
    ASSERT_EQ(file.result, 1);
    KVWordReader& r = *file.reader;

    struct Case {
        LONG fc;
        LONG chpxEnd, chpxRun, papxEnd;
    };
    for (auto [fc, chpxEnd, chpxRun, papxEnd] : std::initializer_list<Case>{
             {LONG{kText}, LONG{kText} + 6, 0, LONG{kText} + 6},
             {LONG{kText} + 5, LONG{kText} + 6, 0, LONG{kText} + 6},
             // On the boundary of the two paragraph pages: the second one holds it.
             {LONG{kText} + 6, LONG{kText} + 12, 1, LONG{kText} + 12},
             {LONG{kText} + 11, LONG{kText} + 12, 1, LONG{kText} + 12},
             {LONG{kText} - 1, -1, -1, -1},
             {LONG{kText} + 12, -1, -1, -1}}) {
        r.currentChpxRun = -1;
        EXPECT_EQ(r.FindChpxRun(fc), chpxEnd) << fc;
        if (chpxEnd >= 0) {
            EXPECT_EQ(r.currentChpxRun, chpxRun) << fc;
        }
        EXPECT_EQ(r.FindPapxRun(fc, 0), papxEnd) << fc;
    }
    // Past the last paragraph page the paragraph is looked up where the next piece starts.
    KVWordPieceDesc next;
    next.fc = KVWordPieceDesc::kCompressed | (kText + 6) * 2;
    r.pieces.push_back(next);
    EXPECT_EQ(r.FindPapxRun(LONG{kText} + 100, 0), LONG{kText} + 12);
    EXPECT_EQ(r.FindPapxRun(LONG{kText} + 100, 1), -1); // no piece after the last
}

TEST_F(WordProperties, RunsTakeTheirParagraphStyleTheirSprmsAndThePieceModifier)
{
    const Bytes bold = {0x35, 0x08, 1};
    struct Case {
        const char* what;
        Bytes chpx;       // the run's sprms; empty: the run has none
        WORD modifier;    // the piece's modifier
        WORD bold, italic, strike;
    };
    const Case cases[] = {
        {"the style alone", {}, 0, 1, 0, 0},
        // isprm 85 with val 1 toggles the style's bold off.
        {"a toggling modifier", {}, static_cast<WORD>(85 << 1 | 1 << 8), 0, 0, 0},
        {"the run's sprms up to the first of another group",
         {0x36, 0x08, 1, 0x03, 0x24, 1, 0x37, 0x08, 1}, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        Document doc;
        Append(doc.extraStyles, Style(1, 0xFFF, u"Bold", 2, {}, bold));
        doc.pieceModifier = c.modifier;
        Builder& b = doc.Build();
        PutPage(b, kChpxPage, FkpPage({kText, kText + 12}, {c.chpx.empty() ? Bytes{} : Chpx(c.chpx)}, 1));
        PutPage(b, kPapxPage, FkpPage({kText, kText + 12}, {Papx(2, {})}, 13));
        Opened file(b);
        ASSERT_EQ(file.result, 1) << c.what;
        KVWordReader& r = *file.reader;
        RecordingConverter converter;
        r.SetConverter(&converter);
        ASSERT_EQ(r.FindPapxRun(kText, 0), LONG{kText} + 12);
        EXPECT_EQ(r.BuildParagraphProperties(FALSE), 0) << c.what;
        EXPECT_EQ(r.currentStyle, 2) << c.what;
        EXPECT_EQ(r.currentStyleAtt, 5) << c.what;
        ASSERT_EQ(r.FindChpxRun(kText), LONG{kText} + 12);
        EXPECT_EQ(r.BuildRunProperties(), 7) << c.what;
        EXPECT_EQ(g_pWordChp->fBold, c.bold) << c.what;
        EXPECT_EQ(g_pWordChp->fItalic, c.italic) << c.what;
        EXPECT_EQ(g_pWordChp->fStrike, c.strike) << c.what;
        EXPECT_EQ(converter.lastBold, c.bold) << c.what;
    }
}

TEST_F(WordProperties, AStyleBasedOnALaterStyleGetsItsBaseAtUseTime)
{
    Document doc;
    // Slot 2 is based on slot 3, which comes later: bold from the base, italic of its own.
    Append(doc.extraStyles, Style(1, 3, u"Later based", 2, {0x03, 0x24, 2}, {0x36, 0x08, 1}));
    Append(doc.extraStyles, Style(2, 0xFFF, u"Base", 3, {0x31, 0x24, 0}, {0x35, 0x08, 1}));
    Builder& b = doc.Build();
    PutPage(b, kPapxPage, FkpPage({kText, kText + 12}, {Papx(2, {})}, 13));
    Opened file(b);
    ASSERT_EQ(file.result, 1);
    KVWordReader& r = *file.reader;
    ASSERT_GT(r.FindPapxRun(kText, 0), 0);
    r.BuildParagraphProperties(FALSE);
    EXPECT_EQ(g_pWordPap->istd, 2);
    EXPECT_EQ(g_pWordPap->jc, 2);
    EXPECT_EQ(g_pWordPap->fWidowControl, 0);
    ASSERT_GT(r.FindChpxRun(kText), 0);
    r.BuildRunProperties();
    EXPECT_EQ(g_pWordChp->fBold, 1);
    EXPECT_EQ(g_pWordChp->fItalic, 1);
}

TEST_F(WordProperties, ParagraphBlocksGiveTheirLengthInOneOfTwoWays)
{
    const Bytes jcCentre = {0x03, 0x24, 1};
    Bytes longForm{0, 4};                           // length in the second byte: 8 bytes
    AppendU16(longForm, 0);
    Append(longForm, jcCentre);
    longForm.resize(10, 0);
    const Bytes withTable = Papx(0, {0x03, 0x24, 1, 0x02, 0x96, 0x40, 0x01}); // a table sprm too
    struct Case {
        const char* what;
        Bytes papx;
        int result;
        BYTE jc;
        LONG gapHalf;
    };
    const Case cases[] = {
        {"short form", Papx(0, jcCentre), 0, 1, 0},
        {"long form", longForm, 0, 1, 0},
        {"table sprm", withTable, 0, 1, 320},
        {"no length at all", Bytes{0, 0, 0, 0}, -1, 0, 99},
    };
    for (const Case& c : cases) {
        Document doc;
        Builder& b = doc.Build();
        PutPage(b, kPapxPage, FkpPage({kText, kText + 12}, {c.papx}, 13));
        Opened file(b);
        ASSERT_EQ(file.result, 1) << c.what;
        KVWordReader& r = *file.reader;
        ASSERT_GT(r.FindPapxRun(kText, 0), 0) << c.what;
        g_pWordPap->jc = 0;
        g_pWordTap->dxaGapHalf = 99; // reset for every paragraph that has properties
        EXPECT_EQ(r.BuildParagraphProperties(FALSE), c.result) << c.what;
        EXPECT_EQ(g_pWordPap->jc, c.jc) << c.what;
        EXPECT_EQ(g_pWordTap->dxaGapHalf, c.gapHalf) << c.what;
    }
}

TEST_F(WordProperties, ComplexModifiersApplyTheirListToEveryGroup)
{
    Document doc;
    // List 0: bold and a page width; list 1: centred.
    doc.prcs = {1, 7, 0, 0x35, 0x08, 1, 0x1F, 0xB0, 0x40, 0x01, 1, 3, 0, 0x03, 0x24, 1};
    doc.pieceModifier = 1 << 1 | 1; // list 1
    Opened file(doc.Build());
    ASSERT_EQ(file.result, 1);
    KVWordReader& r = *file.reader;
    r.ApplyPieceModifier();
    EXPECT_EQ(g_pWordPap->jc, 1);
    EXPECT_EQ(g_pWordChp->fBold, 0);
    r.pieces[0].prm = 0 << 1 | 1; // list 0
    r.ApplyPieceModifier();
    EXPECT_EQ(g_pWordChp->fBold, 1);
    EXPECT_EQ(g_pWordSep->xaPage, 0x140);
    // A list the file does not have changes nothing.
    r.pieces[0].prm = 9 << 1 | 1;
    g_pWordChp->fBold = 0;
    r.ApplyPieceModifier();
    EXPECT_EQ(g_pWordChp->fBold, 0);
}

TEST_F(WordProperties, OneSprmModifiersSetOneField)
{
    KVWordReader reader(nullptr);
    struct Case {
        int isprm;
        BYTE val;
        bool (*check)();
    };
    const Case cases[] = {
        {5, 2, [] { return g_pWordPap->jc == 2; }},
        {29, 0x60, [] { return g_pWordPap->pcVert == 2 && g_pWordPap->pcHorz == 1; }},
        {120, 3, [] { return g_pWordPap->lvl == 3; }},
        {98, 6, [] { return g_pWordChp->ico == 6; }},
        {100, 48, [] { return g_pWordChp->hps == 48; }},
        {86, 1, [] { return g_pWordChp->fItalic == 1; }},
        {3, 9, [] { return g_pWordPap->jc == 0 && g_pWordChp->hps == 20; }}, // not a property
    };
    for (const Case& c : cases) {
        g_pWordPap->SetDefaults();
        g_pWordChp->SetDefaults();
        reader.ApplyPrm0(c.isprm, c.val);
        EXPECT_TRUE(c.check()) << c.isprm;
    }
}

TEST_F(WordProperties, SwitchesToTheSectionAfterASectionMark)
{
    Document doc;
    Opened file(doc.Build());
    ASSERT_EQ(file.result, 1);
    KVWordReader& r = *file.reader;
    RecordingConverter converter;
    r.SetConverter(&converter);
    // A second section from CP 6 with a page of its own.
    auto second = std::make_unique<KVWordSep>();
    second->xaPage = 5000;
    r.sections.push_back(std::move(second));
    r.sectionCps = {0, 6, 12};
    r.sectionStartValues.assign(3, 0);
    r.sectionIndexes.assign(3, 0);

    EXPECT_EQ(r.SwitchSection(-1), 0); // the first section is never switched to
    EXPECT_EQ(r.SwitchSection(5), 1);
    EXPECT_EQ(g_pWordSep->xaPage, 5000);
    EXPECT_EQ(r.currentSection, 1);
    EXPECT_EQ(r.sectionIndexes[1], 1);
    EXPECT_EQ(r.sectionStartValues[1], 42);
    EXPECT_EQ(r.SwitchSection(5), 0); // already current
    // The mark that ends the last section starts none: its index repeats the last one.
    EXPECT_EQ(r.SwitchSection(11), 0);
    EXPECT_EQ(r.sectionIndexes[2], 1);
    EXPECT_EQ(r.currentSection, 2);
}

TEST_F(WordProperties, FindsStylesByTheirExactName)
{
    Document doc;
    Opened file(doc.Build());
    ASSERT_EQ(file.result, 1);
    KVWordReader& r = *file.reader;
    EXPECT_EQ(r.FindStyleByName(u"Normal"), r.styles[0].get());
    EXPECT_EQ(r.FindStyleByName(u"normal"), nullptr);
    EXPECT_EQ(r.FindStyleByName(u"Heading 1"), nullptr);
    EXPECT_THROW(r.FindStyleByName(nullptr), COleException);
}

TEST_F(WordProperties, FontDescriptionsComeFromTheFontTable)
{
    Document doc;
    Builder& b = doc.Build();
    Bytes ffn;
    AppendU16(ffn, 3);
    AppendU16(ffn, 0);
    Append(ffn, FontRecord(u"바탕"));
    Append(ffn, FontRecord(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn")); // 40 characters
    Bytes bold = FontRecord(u"Arial");
    bold[1] = 0x22;
    PutU16(bold, 2, 700);
    bold[4] = 129;
    Append(ffn, bold);
    b.Place(kSttbfFfn, ffn);
    Opened file(b);
    ASSERT_EQ(file.result, 1);
    KVWordReader& r = *file.reader;
    struct Case {
        int index;
        const char16_t* face;
        LONG weight;
        BYTE charset, pitch;
    };
    for (auto [index, face, weight, charset, pitch] : std::initializer_list<Case>{
             {0, u"바탕", 400, 0, 0x16},
             {1, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", 400, 0, 0x16},
             {2, u"Arial", 700, 129, 0x22}}) {
        const LOGFONT* lf = r.GetFontInfo(index);
        ASSERT_NE(lf, nullptr) << index;
        EXPECT_EQ(std::u16string(lf->lfFaceName), std::u16string(face)) << index;
        EXPECT_EQ(lf->lfWeight, weight) << index;
        EXPECT_EQ(lf->lfCharSet, charset) << index;
        EXPECT_EQ(lf->lfPitchAndFamily, pitch) << index;
        EXPECT_EQ(lf->lfHeight, 0) << index;
    }
    EXPECT_EQ(r.GetFontInfo(3), nullptr);
    EXPECT_EQ(r.GetFontInfo(-1), nullptr);
}

// Arbitrary formatted pages keep every lookup inside the page.
TEST_F(WordProperties, DamagedPagesNeverReadOutsideThem)
{
    Document doc;
    Builder& b = doc.Build();
    Opened file(b);
    ASSERT_EQ(file.result, 1);
    KVWordReader& r = *file.reader;
    uint32_t x = 12345;
    for (int round = 0; round < 2000; ++round) {
        for (BYTE& byte : r.chpxPage) {
            x = x * 1103515245u + 12345u;
            byte = static_cast<BYTE>(x >> 16);
        }
        std::memcpy(r.papxPage, r.chpxPage, sizeof r.papxPage);
        r.papxPage[511] = static_cast<BYTE>(round % 40);
        r.chpxPage[511] = static_cast<BYTE>(round % 130);
        r.currentChpxRun = round % 7;
        r.currentPapxRun = round % 5;
        const int paragraph = r.BuildParagraphProperties(FALSE);
        EXPECT_TRUE(paragraph == 0 || paragraph == -1) << round;
        EXPECT_EQ(r.BuildRunProperties(), 0) << round; // no converter: the default attribute
    }
}
