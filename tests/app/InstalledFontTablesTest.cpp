/*
 * Checks how reported fonts are sorted into tables, then found by name, alias, code or language,
 * and how a logical font is filled from size, flags and angle. Most cases hand a list of faces to
 * a ScriptedFontTables, which replaces the tables shared by the whole process, and then query them
 * through free functions that return pointers to records. When that object goes out of scope the
 * screen's own tables are back, so a record pointer must not be used past the scope it was fetched
 * in. The last test carries the installed records into a document's font list.
 */
#include "docmodel/InstalledFontTables.h"

#include <cstring>

#include <gtest/gtest.h>

#include "docmodel/CKivDoc.h"
#include "docmodel/FontQuality.h"
#include "docmodel/KVFontArray.h"
#include "platform/base/CString.h"
#include "tests/app/FontTableTestSupport.h"

using namespace font_test;

namespace {

// A null name becomes the text "null", because the maker-code cases stream their name into the
// failure message and one of those names is nullptr.
std::string Utf8(const char16_t* s) { return s ? CString(s).ToUtf8() : std::string("null"); }

// Keeps the table's own order, so a comparison checks the sorting as well as which faces are
// present.
std::vector<std::u16string> Names(const KVFontTable& table)
{
    std::vector<std::u16string> names;
    for (const KVFontRecord& r : table.records)
        names.emplace_back(r.logFont.lfFaceName);
    return names;
}

// Collects what FillFaceCombo appends, as a combo box would.
struct RecordingCombo {
    std::vector<std::u16string> items;
    std::vector<const KVFontRecord*> data;
    int GetCount() const { return static_cast<int>(items.size()); }
    // The null pushed here keeps data parallel to items until SetItemDataPtr fills the slot; the
    // returned index is the one to pass to it.
    int AddString(LPCTSTR text)
    {
        items.emplace_back(text);
        data.push_back(nullptr);
        return GetCount() - 1;
    }
    // at() throws on an index that AddString did not hand out, so a wrong index fails the test
    // instead of writing outside the vector.
    void SetItemDataPtr(int index, void* p) { data.at(static_cast<size_t>(index)) = static_cast<const KVFontRecord*>(p); }
};

}  // namespace

TEST(InstalledFontTables, TheScreensKoreanFacesAreTheDefaults)
{
    // Uses the faces the platform reports rather than a scripted list, so the expectations below
    // depend on 바탕 and 돋움 being installed.
    EXPECT_EQ(InitFontTables(), 1);
    EXPECT_EQ(FaceOf(GetDefaultSerifFont(1042)), u"바탕");
    EXPECT_EQ(FaceOf(GetDefaultSansFont(1042)), u"돋움");
    EXPECT_EQ(FaceOf(FindFontRecord(u"Batang")), u"바탕") << "through the alias";
    // A null name is not an error for FindFontRecord: it yields the default face.
    EXPECT_EQ(FaceOf(FindFontRecord(nullptr)), u"바탕");
}

TEST(InstalledFontTables, FacesAreSortedIntoTheirTables)
{
    ScriptedFontTables fonts({Korean(u"굴림"), Latin(u"Batang"), Latin(u"arial"), Korean(u"@굴림"),
                              Latin(u"Courier New"), {u"Fixedsys", ANSI_CHARSET, RASTER_FONTTYPE},
                              Korean(u"HY신명조확장1"), Korean(u"@HY신명조확장1"), Korean(u"돋움"),
                              {u"NanumGothic", HANGUL_CHARSET, 0}});
    ASSERT_EQ(fonts.Result(), 1);
    const KVFontTable wide = GetFontTable(kDoubleByteFontTable);
    // Batang belongs here by its name although it is reported through Latin(). Upright faces come
    // first in sorted order and the @ faces form a tail whose length is verticalCount, here 1.
    EXPECT_EQ(Names(wide), (std::vector<std::u16string>{u"Batang", u"NanumGothic", u"굴림", u"돋움", u"@굴림"}));
    EXPECT_EQ(wide.verticalCount, 1);
    // The order ignores case: by plain character codes "Courier New" would come before "arial".
    EXPECT_EQ(Names(GetFontTable(kSingleByteFontTable)),
              (std::vector<std::u16string>{u"arial", u"Courier New", u"Fixedsys"}));
    const KVFontTable extension = GetFontTable(kExtensionFontTable);
    // The vertical face comes last here too, although '@' has a lower character code than 'H'.
    EXPECT_EQ(Names(extension), (std::vector<std::u16string>{u"HY신명조확장1", u"@HY신명조확장1"}));
    EXPECT_EQ(extension.verticalCount, 1);
    // Reported weight and style are not kept.
    EXPECT_EQ(wide.records[0].logFont.lfWeight, FW_NORMAL);
    EXPECT_EQ(wide.records[0].logFont.lfItalic, 0);
    EXPECT_EQ(wide.records[0].logFont.lfHeight, 16);
}

TEST(InstalledFontTables, RecordsCarryKindStyleAndCharacterSet)
{
    struct Case {
        ScriptedFace face;
        // In the rows below, 0x10 is set only for the @ face, 0x08 only for the two raster faces,
        // and 0x20 for 화살표 and wingdings. So 화살표 expects 0x01 + 0x08 + 0x20 = 0x29.
        BYTE kindFlags, styleClass, charSet;
    };
    const Case cases[] = {
        {Korean(u"궁서"), 0x03, 0x22, HANGUL_CHARSET},         // brush face: the class is replaced
        {Latin(u"샘물체"), 0x03, 0x85, HANGUL_CHARSET},        // sans display, 샘물
        {Latin(u"한양샘물"), 0x03, 0x95, HANGUL_CHARSET},      // decorative sans, 샘물
        {Latin(u"도래장식명조03"), 0x03, 0x4A, HANGUL_CHARSET},
        {Latin(u"도래고딕2"), 0x03, 0x90, HANGUL_CHARSET},
        {Latin(u"@견명조"), 0x13, 0x42, ANSI_CHARSET},          // the set goes by the exact name
        {Latin(u"HY부활L"), 0x03, 0x02, ANSI_CHARSET},
        {Latin(u"MS Mincho"), 0x03, 0x00, SHIFTJIS_CHARSET},
        {Latin(u"SimSun"), 0x03, 0x00, GB2312_CHARSET},
        {{u"화살표", ANSI_CHARSET, RASTER_FONTTYPE}, 0x29, 0x00, ANSI_CHARSET},
        {Latin(u"wingdings"), 0x22, 0x00, ANSI_CHARSET},
        {{u"Terminal", OEM_CHARSET, RASTER_FONTTYPE}, 0x08, 0x00, OEM_CHARSET},
        {{u"Arial", ANSI_CHARSET, 0}, 0x00, 0x00, ANSI_CHARSET},
    };
    for (const Case& c : cases) {
        // The tables are built anew with a single face for each row, so the look-up cannot be
        // answered by a face from another row.
        ScriptedFontTables fonts({c.face});
        const KVFontRecord* r = LookupFontRecord(c.face.name.c_str());
        ASSERT_NE(r, nullptr) << Utf8(c.face.name.c_str());
        EXPECT_EQ(r->kindFlags, c.kindFlags) << Utf8(c.face.name.c_str());
        EXPECT_EQ(r->styleClass, c.styleClass) << Utf8(c.face.name.c_str());
        // Faces made by the same Latin() helper expect different sets, such as SHIFTJIS for MS
        // Mincho and GB2312 for SimSun, so the name decides and not just the report.
        EXPECT_EQ(r->logFont.lfCharSet, c.charSet) << Utf8(c.face.name.c_str());
    }
}

TEST(InstalledFontTables, SkippedAndRepeatedFacesAreNotRecorded)
{
    // ARIAL directly follows Arial and is dropped, so the repeat check ignores case. Tahoma then
    // stands between it and the last Arial, which is therefore recorded a second time. HY특수문자3 is
    // skipped outright.
    ScriptedFontTables fonts({Korean(u"HY특수문자3"), Korean(u"굴림"), Korean(u"굴림"),
                              Latin(u"Arial"), Latin(u"ARIAL"), Latin(u"Tahoma"), Latin(u"Arial")});
    EXPECT_EQ(Names(GetFontTable(kDoubleByteFontTable)), (std::vector<std::u16string>{u"굴림"}));
    // Only a repeat of the face reported just before is dropped.
    EXPECT_EQ(Names(GetFontTable(kSingleByteFontTable)),
              (std::vector<std::u16string>{u"Arial", u"Arial", u"Tahoma"}));
}

TEST(InstalledFontTables, AliasesResolveEitherWay)
{
    struct Case {
        ScriptedFace installed;
        const char16_t* asked;
        const char16_t* found;
    };
    // The asked name is never the installed one; its Korean or Latin counterpart is. BATANG and
    // gungsuhche show that the alias match ignores case.
    for (const Case& c : {Case{Latin(u"Batang"), u"바탕", u"Batang"}, Case{Korean(u"바탕"), u"Batang", u"바탕"},
                          Case{Korean(u"바탕"), u"BATANG", u"바탕"}, Case{Korean(u"궁서체"), u"gungsuhche", u"궁서체"},
                          Case{Latin(u"GulimChe"), u"굴림체", u"GulimChe"}}) {
        ScriptedFontTables fonts({c.installed, Latin(u"Arial")});
        EXPECT_EQ(FaceOf(FindFontRecord(c.asked)), c.found) << Utf8(c.asked);
    }
}

TEST(InstalledFontTables, VerticalFacesNeedTheAtSign)
{
    ScriptedFontTables fonts({Korean(u"바탕"), Korean(u"@바탕"), Korean(u"돋움")});
    EXPECT_EQ(FaceOf(LookupFontRecord(u"@바탕")), u"@바탕");
    EXPECT_EQ(FaceOf(LookupFontRecord(u"바탕")), u"바탕");
    // 돋움 is installed only upright, and a request for its vertical form gives null rather than the
    // upright record.
    EXPECT_EQ(LookupFontRecord(u"@돋움"), nullptr);
    // The table number narrows the search: the same vertical name is missed under 1 and found
    // under 4, and 바탕 is not found under 5 although it is installed.
    EXPECT_EQ(LookupFontRecordInTable(u"@바탕", 1), nullptr);
    EXPECT_EQ(FaceOf(LookupFontRecordInTable(u"@바탕", 4)), u"@바탕");
    EXPECT_EQ(LookupFontRecordInTable(u"바탕", 5), nullptr);
    for (BOOL withVertical : {FALSE, TRUE}) {
        RecordingCombo combo;
        // The return value equals the number of faces added: two upright ones, plus @바탕 when
        // vertical faces are wanted.
        EXPECT_EQ(FillFaceCombo(&combo, TRUE, withVertical, 1042), withVertical ? 3 : 2);
        const std::vector<std::u16string> expected =
            withVertical ? std::vector<std::u16string>{u"돋움", u"바탕", u"@바탕"}
                         : std::vector<std::u16string>{u"돋움", u"바탕"};
        // Vertical faces follow all upright ones instead of standing beside their own upright
        // face.
        EXPECT_EQ(combo.items, expected);
        for (size_t i = 0; i < combo.items.size(); ++i)
            EXPECT_EQ(FaceOf(combo.data[i]), combo.items[i]);
    }
}

TEST(InstalledFontTables, FaceListsPutTheLanguagesFacesFirst)
{
    // Batang and 바탕 are both installed to show that a list keeps both names of an alias pair. The
    // old-Hangul face, the extension face, System and WST_Czec are there to be left out of the
    // lists below.
    ScriptedFontTables fonts({Latin(u"Batang"), Korean(u"바탕"), Korean(u"도래일본어체"),
                              {u"MS Mincho", SHIFTJIS_CHARSET, TRUETYPE_FONTTYPE}, Latin(u"SimSun"),
                              Latin(u"SinMyungJo Old Hangul"), Korean(u"HY신명조확장1"),
                              Latin(u"Arial"), Latin(u"System"), Latin(u"WST_Czec")});
    struct Case {
        BOOL doubleByte;
        WORD language;
        std::vector<std::u16string> items;
    };
    // The faces of the asked language move to the front and the others keep table order: 1041
    // lifts MS Mincho, 2052 lifts SimSun, and 1033 lifts nothing. 도래일본어체 is offered for 1042
    // alone.
    const Case cases[] = {
        {TRUE, 1042, {u"도래일본어체", u"바탕", u"Batang", u"MS Mincho", u"SimSun"}},
        {TRUE, 1041, {u"MS Mincho", u"Batang", u"SimSun", u"바탕"}},
        {TRUE, 2052, {u"SimSun", u"Batang", u"MS Mincho", u"바탕"}},
        {TRUE, 1033, {u"Batang", u"MS Mincho", u"SimSun", u"바탕"}},
        {FALSE, 1042, {u"Arial"}},
    };
    for (const Case& c : cases) {
        RecordingCombo combo;
        FillFaceCombo(&combo, c.doubleByte, FALSE, c.language);
        EXPECT_EQ(combo.items, c.items) << c.language;
    }
}

TEST(InstalledFontTables, FaceCodes)
{
    ScriptedFontTables fonts({Korean(u"바탕"), Korean(u"HY신명조확장1"), Korean(u"신명조확장1"),
                              Korean(u"한양해서확장하나"), Korean(u"도래궁서1"), Korean(u"도래옛글명조"),
                              Latin(u"VeltGothic Old Hangul"), Latin(u"Q_SYMBOLA")});
    struct Case {
        int code;
        const char16_t* face;
    };
    // Codes without a face of their own here do not all end alike: 30000, 30041, 30042, 30100 and
    // 12 come back as 바탕, while 30400 and 30500 give no record, which FaceOf spells "(null)".
    // Callers must therefore be ready for null as well as for a substitute.
    for (auto [code, face] : {Case{30024, u"HY신명조확장1"}, Case{30036, u"신명조확장1"},
                              Case{30012, u"한양해서확장하나"}, Case{30000, u"바탕"}, Case{30041, u"바탕"},
                              Case{30042, u"바탕"}, Case{30100, u"바탕"}, Case{30101, u"도래옛글명조"},
                              Case{30200, u"도래옛글명조"}, Case{30300, u"도래궁서1"},
                              Case{30400, u"(null)"}, Case{30401, u"VeltGothic Old Hangul"},
                              Case{30500, u"(null)"}, Case{30600, u"Q_SYMBOLA"}, Case{12, u"바탕"}}) {
        EXPECT_EQ(FaceOf(GetFontRecordByCode(code)), face) << code;
    }
    struct MakerCase {
        const char16_t* name;
        int code;
    };
    // The match is exact and minds case, so "hy신명조" gives -1. HY신명조 yields 30024, the code that
    // selects HY신명조확장1 above, whereas 신명조 has no maker code even though 30036 selects its
    // extension face.
    for (auto [name, code] : {MakerCase{u"HY신명조", 30024}, MakerCase{u"한양해서", 30012},
                              MakerCase{u"신명조", -1}, MakerCase{u"hy신명조", -1},
                              MakerCase{u"", -1}, MakerCase{nullptr, -1}}) {
        EXPECT_EQ(GetMakerFontCode(name), code) << Utf8(name);
    }
    // Extension faces are never offered in a face list.
    RecordingCombo combo;
    FillFaceCombo(&combo, TRUE, TRUE, 1042);
    for (const std::u16string& item : combo.items)
        EXPECT_EQ(item.find(u"확장"), std::u16string::npos);
}

TEST(InstalledFontTables, LanguageDefaults)
{
    ScriptedFontTables fonts({Latin(u"Times New Roman"), {u"MS Mincho", SHIFTJIS_CHARSET, TRUETYPE_FONTTYPE},
                              Latin(u"SimSun"), Korean(u"명조"), Latin(u"MS Gothic")});
    struct Case {
        WORD language;
        const char16_t* serif;
        const char16_t* sans;
    };
    // No Korean or Chinese sans face is installed, so 1042 and 2052 get MS Gothic, the sans face
    // of 1041. 1033 gets Times New Roman for both kinds.
    for (auto [language, serif, sans] :
         {Case{1033, u"Times New Roman", u"Times New Roman"}, Case{1041, u"MS Mincho", u"MS Gothic"},
          Case{2052, u"SimSun", u"MS Gothic"}, Case{1042, u"명조", u"MS Gothic"}}) {
        EXPECT_EQ(FaceOf(GetDefaultSerifFont(language)), serif) << language;
        EXPECT_EQ(FaceOf(GetDefaultSansFont(language)), sans) << language;
    }
}

// The default faces are remembered between documents; tables built anew must not leave a face
// of the old tables (a record that is gone) as the default.
TEST(InstalledFontTables, DefaultFacesFollowTablesBuiltAnew)
{
    struct Case {
        std::vector<ScriptedFace> faces;
        const char16_t* serif;
        const char16_t* sans;
    };
    const std::vector<Case> cases = {{{Korean(u"바탕"), Korean(u"돋움")}, u"바탕", u"돋움"},
                                     {{Korean(u"명조"), Korean(u"고딕")}, u"명조", u"고딕"},
                                     {{Korean(u"바탕체"), Korean(u"돋움체")}, u"바탕체", u"돋움체"}};
    for (const Case& c : cases) {
        // Destroyed at the end of each pass, so a default remembered from the previous list would
        // point to a record that no longer exists.
        ScriptedFontTables fonts(c.faces);
        // The second round asks when the defaults may already be remembered, and must get the same
        // faces as the first.
        for (int asked = 0; asked < 2; ++asked) {
            EXPECT_EQ(FaceOf(GetDefaultSerifFont(1042)), c.serif);
            EXPECT_EQ(FaceOf(GetDefaultSansFont(1042)), c.sans);
        }
    }
    EXPECT_EQ(FaceOf(GetDefaultSerifFont(1042)), u"바탕") << "the screen's tables again";
    // Freeing must also forget the remembered defaults; otherwise the next call would return a
    // pointer into freed records.
    FreeFontTables();
    EXPECT_EQ(GetDefaultSerifFont(1042), nullptr) << "freed tables hold no face";
    // Fills the shared tables again, both to show that defaults recover after a free and to leave
    // later tests with usable tables.
    EnumerateFonts();
    EXPECT_EQ(FaceOf(GetDefaultSansFont(1042)), u"돋움");
}

TEST(InstalledFontTables, DefaultFaceFallsBackToTheSystemFont)
{
    {
        // With no 바탕 present GulimChe becomes the default, and an unknown name resolves to that
        // same default.
        ScriptedFontTables fonts({Latin(u"Arial"), Latin(u"GulimChe")});
        EXPECT_EQ(FaceOf(GetDefaultFontRecord()), u"GulimChe");
        EXPECT_EQ(FaceOf(FindFontRecord(u"No Such Face")), u"GulimChe");
    }
    {
        ScriptedFontTables fonts({Latin(u"Arial"), Latin(u"System")});
        const KVFontRecord* r = GetDefaultFontRecord();
        // Compares pointers, not names: the default must be the record held in the tables, not a
        // separate one that merely carries the name System.
        EXPECT_EQ(r, LookupFontRecord(u"System")) << "the system font's face from the tables";
    }
    // The empty list makes the build report 0, yet a System record must still be available
    // although no table holds one.
    ScriptedFontTables none({});
    EXPECT_EQ(none.Result(), 0);
    EXPECT_TRUE(GetFontTable(kDoubleByteFontTable).records.empty());
    const KVFontRecord* system = FindFontRecord(u"바탕");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(FaceOf(system), u"System");
    // The language defaults have no such fallback: they give null where FindFontRecord and
    // GetFontRecordByCode return the system record.
    EXPECT_EQ(GetDefaultSerifFont(1042), nullptr);
    EXPECT_EQ(GetFontRecordByCode(30001), system);
    KVFontRecord copy;
    EXPECT_EQ(GetDefaultFontRecordCopy(&copy), 1);
    EXPECT_EQ(FaceOf(&copy), u"System");
    // A null destination is refused with 0 instead of being written to.
    EXPECT_EQ(GetDefaultFontRecordCopy(nullptr), 0);
}

TEST(InstalledFontTables, LongNamesAreCutBeforeTheLookUp)
{
    // 31 characters is the longest name that fits lfFaceName, whose LF_FACESIZE of 32 includes the
    // terminator.
    const std::u16string face31(31, u'가');
    ScriptedFontTables fonts({Korean(u"바탕"), Korean(face31.c_str())});
    EXPECT_EQ(FaceOf(FindFontRecord((face31 + u"나").c_str())), u"바탕") << "32 characters are kept";
    // This name has 33 characters and is cut until it equals the installed 31-character face. The
    // 32-character name above is not cut, matches nothing and ends at the default.
    EXPECT_EQ(FaceOf(FindFontRecord((face31 + u"나다").c_str())), face31);
    EXPECT_EQ(FaceOf(FindFontRecord(u"")), u"바탕");
    // LookupFontRecord reports a miss as null; the fallback to a default face belongs to
    // FindFontRecord alone.
    EXPECT_EQ(LookupFontRecord(u""), nullptr);
    EXPECT_EQ(LookupFontRecord(nullptr), nullptr);
}

TEST(InstalledFontTables, FreedTablesFindNothing)
{
    ScriptedFontTables fonts({Korean(u"바탕")});
    // Freed tables stay queryable: a look-up gives null and GetFontTable an empty table.
    FreeFontTables();
    EXPECT_EQ(LookupFontRecord(u"바탕"), nullptr);
    EXPECT_TRUE(GetFontTable(kDoubleByteFontTable).records.empty());
}

TEST(FillLogFont, SizeStyleWidthAndQuality)
{
    struct Case {
        int size;
        WORD flags, percent;
        int angle;
        LONG height, width, weight;
        BYTE italic, underline, strikeOut;
        LONG escapement;
    };
    // Flags 0x0001 and 0x0002 halve the size, 21 giving -10, and size 0 still gets height -1.
    // Width is half the scaled height, so 10 at 50% is 5 and then 2, and 200 at 150% is 300 and
    // then 150; percent 0 or 100 leaves it 0. Angle -1 wraps to 65535.
    const Case cases[] = {
        {0, 0, 0, 0, -1, 0, 400, 0, 0, 0, 0},
        {21, 0x0001, 100, 0, -10, 0, 400, 0, 0, 0, 0},
        {21, 0x0002, 50, 0, -10, 2, 400, 0, 0, 0, 0},
        {200, 0x8000 | 0x4000, 150, 900, -200, 150, 700, 1, 0, 0, 900},
        {200, 0x2000 | 0x1000, 0, -1, -200, 0, 400, 0, 1, 1, 65535},
    };
    // The quality is read from this global and not passed in, so it has to be set before the
    // calls.
    g_fontQuality = 1;
    for (const Case& c : cases) {
        LOGFONTW lf;
        // Leftover values that must be overwritten, whereas the face name set below must survive,
        // since FillLogFont leaves the choice of face to its caller.
        lf.lfWeight = 123;
        lf.lfItalic = lf.lfUnderline = lf.lfStrikeOut = 1;
        lf.lfFaceName[0] = u'A';
        FillLogFont(&lf, c.size, c.flags, c.percent, c.angle);
        EXPECT_EQ(lf.lfHeight, c.height) << c.size << " " << c.flags;
        EXPECT_EQ(lf.lfWidth, c.width) << c.size << " " << c.percent;
        EXPECT_EQ(lf.lfWeight, c.weight);
        EXPECT_EQ(lf.lfItalic, c.italic);
        EXPECT_EQ(lf.lfUnderline, c.underline);
        EXPECT_EQ(lf.lfStrikeOut, c.strikeOut);
        EXPECT_EQ(lf.lfEscapement, c.escapement);
        EXPECT_EQ(lf.lfOrientation, c.escapement);
        EXPECT_EQ(lf.lfQuality, 1);
        EXPECT_EQ(lf.lfFaceName[0], u'A');
    }
    g_fontQuality = 5;
    // A null record must be tolerated, so returning at all is the check.
    FillLogFont(nullptr, 20, 0, 0, 0);
}

TEST(FillLogFont, ScaleByPercent)
{
    struct Case {
        int value, percent, expected;
    };
    // Percent 0 and 100 return the value untouched, which is why -7 stays negative. Scaled results
    // are truncated and kept to 16 bits: 10 at 33% gives 3, 50000 at 200% is 100000 - 65536 =
    // 34464, and -10 at 50% is -5, seen as 65531.
    for (auto [value, percent, expected] :
         {Case{300, 50, 150}, Case{300, 0, 300}, Case{300, 100, 300}, Case{-7, 100, -7},
          Case{10, 33, 3}, Case{50000, 200, 34464}, Case{-10, 50, 65531}}) {
        EXPECT_EQ(ScaleByPercent(value, percent), expected) << value << " " << percent;
    }
}

// A document's font records take the installed record of their face; a face this handset does not
// have keeps its own record, so that saving never renames the document's fonts.
TEST(InstalledFontTables, ADocumentsFontRecordsTakeTheInstalledRecordsOfTheirFaces)
{
    ScriptedFontTables tables({Korean(u"바탕"), Latin(u"Arial")});
    ASSERT_EQ(tables.Result(), 1);
    CKivDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    auto record = [](const char16_t* face) {
        KVFontRecord r{};
        for (size_t i = 0; face[i] && i < LF_FACESIZE - 1; ++i)
            r.logFont.lfFaceName[i] = face[i];
        // This set and the flags below are markers that differ from the installed record, so the
        // checks can tell a replaced record from a kept one.
        r.logFont.lfCharSet = 77;
        r.kindFlags = 0x55;
        return r;
    };
    // Drops the fonts of the new document so that the two records added next have indexes 0 and 1.
    doc.m_fonts->RemoveAll();
    doc.m_fonts->Add(record(u"Arial"));
    doc.m_fonts->Add(record(u"NoSuchFace"));
    doc.UpdateFontRecords();
    const KVFontRecord* installed = LookupFontRecord(u"Arial");
    ASSERT_NE(installed, nullptr);
    // Compares every byte, so the whole record has to be taken over and not only its name.
    EXPECT_EQ(std::memcmp(&(*doc.m_fonts)[0], installed, sizeof(KVFontRecord)), 0);
    // 바탕 is installed and would be FindFontRecord's answer for this name, so the update must not
    // take that fallback.
    EXPECT_EQ(FaceOf(&(*doc.m_fonts)[1]), u"NoSuchFace");
    EXPECT_EQ((*doc.m_fonts)[1].logFont.lfCharSet, 77);
    EXPECT_EQ((*doc.m_fonts)[1].kindFlags, 0x55);
}
