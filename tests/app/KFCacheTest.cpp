#include "docmodel/KFCache.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "docmodel/InstalledFontTables.h"
#include "platform/ui/MessageBox.h"

namespace {

LOGFONTW Key(const char16_t* face, LONG height)
{
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfQuality = 5;
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i)
        lf.lfFaceName[i] = face[i];
    return lf;
}

// A memory device context of the screen, for the measuring calls.
struct ScreenDC {
    CDC dc;
    ScreenDC() { dc.CreateCompatibleDC(nullptr); }
};

std::u16string EntryFace(int i) { return std::u16string(GetFaceWidthEntry(i)->face); }

}  // namespace

TEST(KFCache, ReferenceWidthsComeFromTheEnumeratedFaces)
{
    InitFontTables();
    ASSERT_GT(GetFaceWidthEntryCount(), 0);
    EXPECT_LE(GetFaceWidthEntryCount(), kMaxFaceWidthEntries);
    EXPECT_EQ(GetFaceWidthEntry(GetFaceWidthEntryCount()), nullptr);
    ASSERT_GE(GetFirstVariablePitchEntry(), 0);
    const FaceWidthEntry* e = GetFaceWidthEntry(GetFirstVariablePitchEntry());
    EXPECT_EQ(e->height, 100);
    // At a cell height of 100 a capital is a few dozen pixels wide, and 'W' is wider than 'i'.
    EXPECT_GT(e->widths[u'W'], e->widths[u'i']);
    EXPECT_GT(e->widths[u'W'], 20);
    EXPECT_LT(e->widths[u'W'], 150);
    // The coding face is fixed-pitch: its entry has one width for every letter.
    if (GetFirstFixedPitchEntry() >= 0) {
        const FaceWidthEntry* f = GetFaceWidthEntry(GetFirstFixedPitchEntry());
        EXPECT_EQ(f->widths[u'W'], f->widths[u'i']);
    }
}

TEST(KFCache, LongFaceNamesStayInTheirField)
{
    ResetFaceWidthTables();
    const std::u16string longName(40, u'가');
    BuildFaceWidthTable(longName.c_str());
    ASSERT_EQ(GetFaceWidthEntryCount(), 1);
    EXPECT_EQ(EntryFace(0), longName.substr(0, 19));
    for (int i = 1; i < kMaxFaceWidthEntries + 3; ++i)
        BuildFaceWidthTable(u"바탕");
    EXPECT_EQ(GetFaceWidthEntryCount(), kMaxFaceWidthEntries);
    EnumerateFonts();
}

TEST(KFCache, CachedWidthsAreTheReferenceWidthsScaled)
{
    InitFontTables();
    ScreenDC screen;
    KVFontCache cache;
    // A face measured at start-up: the scaled widths stay close to the font's real advances.
    const std::u16string measured = EntryFace(0);
    LOGFONTW lf = Key(measured.c_str(), -40);
    CFont* font = cache.FindOrCreate(lf);
    ASSERT_NE(font, nullptr);
    CFont* old = screen.dc.SelectObject(font);
    int real[256];
    ASSERT_TRUE(GetCharWidth32W(screen.dc, 0, 255, real));
    screen.dc.SelectObject(old);
    for (UINT code : {0x41u, 0x57u, 0x69u, 0x30u, 0x20u, 0xACu})
        EXPECT_NEAR(cache.GetCharWidth(&screen.dc, font, code), real[code], 2) << code;
    // A face that was never measured borrows the widths of the first face of its pitch.
    const std::u16string borrowed = EntryFace(GetFirstVariablePitchEntry());
    CFont* stranger = cache.FindOrCreate(Key(u"No Such Face", -40));
    CFont* model = cache.FindOrCreate(Key(borrowed.c_str(), -40));
    for (UINT code : {0x41u, 0x57u, 0x69u})
        EXPECT_EQ(cache.GetCharWidth(&screen.dc, stranger, code), cache.GetCharWidth(&screen.dc, model, code));
    RecordingMessageBoxPresenter boxes;
    EXPECT_EQ(cache.GetCharWidth(&screen.dc, font, 0xAC00), 0);
    EXPECT_TRUE(boxes.boxes.empty()) << "codes past 255 have no width and no box";
}

// Widths asked one by one, in any order and before any question about the whole reference
// table, are the widths the whole table gives: for a measured face, a face it borrows for and a
// fixed-pitch face, at two heights.
TEST(KFCache, WidthsAskedOneByOneAreTheWidthsOfTheWholeTable)
{
    const std::u16string faces[] = {u"바탕", u"No Such Face", u"굴림체"};
    const auto widths = [&faces](bool wholeTableFirst) {
        InitFontTables();
        if (wholeTableFirst)
            for (int i = 0; i < GetFaceWidthEntryCount(); ++i)
                GetFaceWidthEntry(i);
        ScreenDC screen;
        KVFontCache cache;
        std::vector<int> all;
        for (const std::u16string& face : faces)
            for (LONG height : {-40, 17}) {
                CFont* font = cache.FindOrCreate(Key(face.c_str(), height));
                std::vector<int> w(256, -1);
                for (UINT n = 0; n < 256; ++n) {
                    const UINT code = (n * 97 + 13) % 256;  // every code once, scattered
                    int known = -1;
                    const bool wasKnown = cache.KnownCharWidth(font, code, &known);
                    w[code] = cache.GetCharWidth(&screen.dc, font, code);
                    if (wasKnown) {
                        EXPECT_EQ(known, w[code]);
                    }
                    EXPECT_TRUE(cache.KnownCharWidth(font, code, &known));
                    EXPECT_EQ(known, w[code]);
                }
                all.insert(all.end(), w.begin(), w.end());
            }
        return all;
    };
    const std::vector<int> oneByOne = widths(false);
    EXPECT_EQ(oneByOne, widths(true));
}

TEST(KFCache, WidthFailuresShowTheirCodes)
{
    KVFontCache cache;
    CFont* font = cache.FindOrCreate(Key(u"바탕", -20));
    CFont foreign;
    foreign.CreateFontIndirect(&static_cast<const LOGFONTW&>(Key(u"바탕", -20)));
    ScreenDC screen;
    RecordingMessageBoxPresenter boxes;
    EXPECT_EQ(cache.GetCharWidth(&screen.dc, &foreign, u'A'), 0);
    EXPECT_EQ(cache.GetCharWidth(nullptr, font, u'A'), 0);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, CString(u"예기치 않은 상황이 발생했습니다(code:1202)"));
    EXPECT_EQ(boxes.boxes[1].text, CString(u"예기치 않은 상황이 발생했습니다(code:1201)"));
    EXPECT_EQ(cache.FindEntryByFont(font)->widths.GetSize(), 0);
    // The next query tries again.
    EXPECT_GT(cache.GetCharWidth(&screen.dc, font, u'A'), 0);
    EXPECT_EQ(cache.FindEntryByFont(font)->widths.GetSize(), 256);
    EXPECT_EQ(boxes.boxes.size(), 2u);
}

TEST(KFCache, KeysAreComparedByteForByte)
{
    KVFontCache cache;
    LOGFONTW base = Key(u"바탕", -20);
    CFont* font = cache.FindOrCreate(base);
    LOGFONTW quality = base;
    quality.lfQuality = 1;
    LOGFONTW tail = base;
    tail.lfFaceName[LF_FACESIZE - 1] = u'x';  // past the name's terminator
    EXPECT_EQ(cache.Lookup(base), font);
    EXPECT_EQ(cache.Lookup(quality), nullptr);
    EXPECT_EQ(cache.Lookup(tail), nullptr);
    EXPECT_NE(cache.FindOrCreate(quality), font);
    EXPECT_EQ(cache.GetCount(), 2);
    KVCachedFont* entry = cache.FindEntryByFont(font);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->IsKindOf(RUNTIME_CLASS(KVCachedFont)));
    EXPECT_EQ(std::memcmp(&entry->logFont, &base, sizeof(LOGFONTW)), 0);
    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0);
    EXPECT_EQ(cache.Lookup(base), nullptr);
}

TEST(KFCache, TheOldestFontsAreDroppedPastTwenty)
{
    KVFontCache cache;
    std::vector<CFont*> fonts;
    for (LONG h = 1; h <= 21; ++h)
        fonts.push_back(cache.FindOrCreate(Key(u"바탕", -h)));
    EXPECT_EQ(cache.GetCount(), 21);
    EXPECT_EQ(cache.GetAt(0)->font.get(), fonts.back()) << "newest first";
    // The next look-up drops the entry at index 20, the font made first.
    EXPECT_EQ(cache.Lookup(Key(u"바탕", -21)), fonts.back());
    EXPECT_EQ(cache.GetCount(), 20);
    EXPECT_EQ(cache.Lookup(Key(u"바탕", -1)), nullptr);
    EXPECT_EQ(cache.Lookup(Key(u"바탕", -2)), fonts[1]);
    EXPECT_EQ(cache.GetLastHit(), 19);
    // While the last hit lies at index 20 or beyond (a width query of an old font), the cache
    // stays longer.
    cache.Insert(CreateCachedFont(Key(u"돋움", -5)));
    ASSERT_EQ(cache.FindEntryByFont(fonts[1]), cache.GetAt(20));
    EXPECT_EQ(cache.GetLastHit(), 20);
    EXPECT_EQ(cache.Lookup(Key(u"돋움", -5)), cache.GetAt(0)->font.get());
    EXPECT_EQ(cache.GetCount(), 21);
}

TEST(KFCache, FontsAreMadeFromTheirFields)
{
    CFont font;
    ASSERT_TRUE(AttachNewFont(&font, -30, 0, 900, 900, FW_BOLD, 1, 0, 0, HANGUL_CHARSET, 1, 2, 5,
                              0x20, u"돋움"));
    LOGFONTW lf;
    font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -30);
    EXPECT_EQ(lf.lfEscapement, 900);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfQuality, 5);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"돋움");
    EXPECT_FALSE(AttachNewFont(nullptr, -30, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"돋움"));
}

namespace {
struct ReferenceTable {
    std::vector<std::u16string> faces;
    std::vector<std::vector<INT>> widths;
    int firstVariable = -1, firstFixed = -1;
    bool operator==(const ReferenceTable&) const = default;
};

ReferenceTable CurrentReferenceTable()
{
    ReferenceTable table;
    for (int i = 0; i < GetFaceWidthEntryCount(); ++i) {
        table.faces.emplace_back(GetFaceWidthEntry(i)->face);
        table.widths.emplace_back(std::begin(GetFaceWidthEntry(i)->widths), std::end(GetFaceWidthEntry(i)->widths));
    }
    table.firstVariable = GetFirstVariablePitchEntry();
    table.firstFixed = GetFirstFixedPitchEntry();
    return table;
}
}  // namespace

// Faces are measured when their entries are first needed: a width asked for in one face before
// any other leaves the table, and that width, as measuring every reported face in turn makes it.
TEST(KFCache, AFaceMeasuredFirstGivesTheTableOfAllFacesMeasuredInTurn)
{
    InitFontTables();
    std::vector<std::u16string> reported;
    for (int i = 0; i < GetFaceWidthEntryCount(); ++i)
        reported.emplace_back(EntryFace(i));
    ASSERT_FALSE(reported.empty());
    // A repeated face, faces past the table's room (a narrow one among them, whose own widths
    // differ from those it borrows) and one no font stands behind.
    reported.insert(reported.begin() + 1, reported.front());
    for (const char16_t* face : {u"No Such Face", u"굴림체", u"Nimbus Sans Narrow", u"바탕", u"돋움"})
        reported.emplace_back(face);
    const auto report = [&reported] {
        ResetFaceWidthTables();
        for (const std::u16string& face : reported)
            BuildFaceWidthTable(face.c_str());
    };
    report();
    const ReferenceTable inTurn = CurrentReferenceTable();
    ASSERT_EQ(static_cast<int>(inTurn.faces.size()), kMaxFaceWidthEntries);

    ScreenDC screen;
    const std::u16string askedFirst[] = {reported[0], reported[3], reported[12], reported.back(), u"Never Reported"};
    for (int n = 0; n < static_cast<int>(std::size(askedFirst)); ++n) {
        const std::u16string& asked = askedFirst[n];
        const auto widthOfW = [&] {
            KVFontCache cache;
            CFont* font = cache.FindOrCreate(Key(asked.c_str(), -40));
            return font ? cache.GetCharWidth(&screen.dc, font, u'W') : -1;
        };
        const int measuredInTurn = widthOfW();  // the table is whole by now
        report();
        EXPECT_EQ(widthOfW(), measuredInTurn) << "face " << n;
        EXPECT_TRUE(CurrentReferenceTable() == inTurn) << "face " << n;
    }
    EnumerateFonts();
}
