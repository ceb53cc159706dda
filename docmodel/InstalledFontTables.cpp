/*
 * Sorts the installed faces into a double-byte, a single-byte and an extension table and finds
 * records in them by name, language or face code. The first lookup starts the enumeration;
 * EnumFontCallback cleans and classifies each reported face into a local EnumState, which is
 * sorted and then moved into the global tables. Lookups hand out pointers into those tables, so
 * such a pointer lasts only until the next enumeration or FreeFontTables. Horizontal faces stand
 * before vertical ones in each table, and callers rely on that order to leave the vertical ones
 * out.
 */
#include "docmodel/InstalledFontTables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "docmodel/FontFaceLists.h"
#include "docmodel/FontQuality.h"
#include "docmodel/KFCache.h"
#include "platform/gdi/FontEnumeration.h"

using namespace font_faces;

namespace {

struct TableData {
    std::vector<KVFontRecord> records;
    // Must equal the number of records flagged kFontVertical, so whatever adds or removes records
    // has to adjust it.
    int verticalCount = 0;
};

// The tables being built by one enumeration.
struct EnumState {
    TableData tables[3];
    std::u16string lastReported;
};

TableData g_tables[3];
bool g_tablesBuilt = false;  // an enumeration has run (or is running)
int g_enumerationResult = 0;
// Raised whenever the tables are replaced or freed: a record found before then is gone.
unsigned g_tablesGeneration = 0;

std::u16string_view FaceOf(const KVFontRecord& r)
{
    return FieldName(r.logFont.lfFaceName, LF_FACESIZE);
}

bool IsVerticalName(std::u16string_view name) { return !name.empty() && name.front() == u'@'; }

void EnsureTables()
{
    if (!g_tablesBuilt)
        InitFontTables();
}

// The default face found for a language, kept until the tables change: every new document and
// every import asks for both default faces, each a walk of the table comparing every candidate
// name with every face.
struct DefaultFaceMemo {
    unsigned generation = 0;
    bool known = false;
    WORD language = 0;
    const KVFontRecord* record = nullptr;
};

const KVFontRecord* Remembered(DefaultFaceMemo& memo, WORD language, const KVFontRecord* (*lookUp)(WORD))
{
    EnsureTables();
    // One language is kept per memo, so asking for another replaces it. A lookup that found
    // nothing is remembered too, which is why `known` is kept apart from the record.
    if (!memo.known || memo.generation != g_tablesGeneration || memo.language != language) {
        const KVFontRecord* found = lookUp(language);
        memo = DefaultFaceMemo{g_tablesGeneration, true, language, found};
    }
    return memo.record;
}

const KVFontRecord* FindIn(const TableData& table, std::u16string_view name)
{
    // An empty name matches nothing, not even a record whose own name is blank.
    if (name.empty())
        return nullptr;
    for (const KVFontRecord& r : table.records)
        if (EqualsNoCase(FaceOf(r), name))
            return &r;
    return nullptr;
}

const KVFontRecord* FindInTable(int table, std::u16string_view name)
{
    EnsureTables();
    return FindIn(g_tables[table], name);
}

const KVFontRecord* FirstFound(std::initializer_list<const char16_t*> names)
{
    for (const char16_t* n : names)
        if (const KVFontRecord* r = LookupFontRecord(n))
            return r;
    return nullptr;
}

const KVFontRecord* FirstFoundInTable(int table, std::initializer_list<const char16_t*> names)
{
    for (const char16_t* n : names)
        if (const KVFontRecord* r = FindInTable(table, n))
            return r;
    return nullptr;
}

// The reported charset decides first, then any character above 0x00FF, then the list of exact
// names. A face called 宋体 is therefore double-byte even when it is reported as ANSI.
bool IsDoubleByteFace(const LOGFONTW& font, std::u16string_view name)
{
    switch (font.lfCharSet) {
    case SHIFTJIS_CHARSET:
    case HANGUL_CHARSET:
    case GB2312_CHARSET:
    case CHINESEBIG5_CHARSET:
        return true;
    default:
        break;
    }
    if (std::any_of(name.begin(), name.end(), [](char16_t c) { return c > 0x00FF; }))
        return true;
    return InListExact(DoubleByteLatinFaces(), name);
}

void SortTable(TableData& table)
{
    // Stable, so records whose names compare equal keep the order they were reported in, and
    // FindIn returns the earliest of them.
    std::stable_sort(table.records.begin(), table.records.end(),
                     [](const KVFontRecord& a, const KVFontRecord& b) {
                         return CompareFontRecordName(a, b) < 0;
                     });
}

// Moves the extension faces, horizontal and vertical alike, from table 0 to table 2.
void SortFontTables(EnumState& state)
{
    TableData& wide = state.tables[kDoubleByteFontTable];
    TableData& extension = state.tables[kExtensionFontTable];
    std::vector<size_t> hits;
    for (int i = 0; i < kExtensionFaceCount; ++i) {
        const std::u16string_view name = ExtensionFace(i);
        for (size_t k = 0; k < wide.records.size(); ++k) {
            const KVFontRecord& r = wide.records[k];
            // The at sign is ignored, so a face and its vertical twin both match. The search in
            // hits keeps a record from being moved twice should two list names fold to the same
            // text.
            if (!FaceOf(r).empty() && EqualsNoCase(WithoutAtSign(FaceOf(r)), name) &&
                std::find(hits.begin(), hits.end(), k) == hits.end()) {
                extension.records.push_back(r);
                hits.push_back(k);
            }
        }
    }
    if (hits.empty())
        return;
    int verticalHits = 0;
    for (size_t k : hits) {
        KVFontRecord& r = wide.records[k];
        if (r.kindFlags & kFontVertical)
            ++verticalHits;
        // Blanking the name marks a moved record, whose copy is already in the extension table.
        // Blank names sort last, so the sort below brings them to the end and the resize cuts them
        // off: with 10 records and 3 hits, 7 remain. The indexes in hits are no longer valid after
        // that sort.
        r.logFont.lfFaceName[0] = 0;
    }
    extension.verticalCount += verticalHits;
    SortTable(wide);
    wide.records.resize(wide.records.size() - hits.size());
    wide.verticalCount -= verticalHits;
}

}  // namespace

KVFontTable GetFontTable(int table)
{
    if (table < 0 || table > 2)
        return {};
    EnsureTables();
    const TableData& t = g_tables[table];
    return KVFontTable{std::span<const KVFontRecord>(t.records), t.verticalCount};
}

int InitFontTables()
{
    if (!g_tablesBuilt)
        EnumerateFonts();
    // Gives the result of the latest enumeration: 1 when it found a double-byte or single-byte
    // face, else 0.
    return g_enumerationResult;
}

// The tables need only the logical fonts, so the faces are not loaded to be measured.
int EnumerateFonts() { return EnumerateFontsFrom(&EnumFontFamiliesUnmeasuredW); }

int EnumerateFontsFrom(FontFamilyEnumerator enumerate)
{
    // Set before the callbacks run, so a lookup made during the enumeration reads the tables as
    // they stand instead of starting another one.
    g_tablesBuilt = true;
    ResetFaceWidthTables();
    EnumState state;
    if (enumerate) {
        HDC screen = GetDC(nullptr);
        enumerate(screen, nullptr, &EnumFontCallback, reinterpret_cast<LPARAM>(&state));
        ReleaseDC(nullptr, screen);
    }
    // The old tables go before the new result is judged, so an enumeration that finds nothing
    // leaves them empty rather than stale.
    for (TableData& t : g_tables)
        t = TableData{};
    ++g_tablesGeneration;
    if (state.tables[kDoubleByteFontTable].records.empty() &&
        state.tables[kSingleByteFontTable].records.empty()) {
        g_enumerationResult = 0;
        return 0;
    }
    SortTable(state.tables[kDoubleByteFontTable]);
    SortTable(state.tables[kSingleByteFontTable]);
    SortFontTables(state);
    // The extension table was filled in the order of the extension list, so it needs this sort to
    // put its vertical faces last.
    for (int i = 0; i < 3; ++i) {
        if (!state.tables[i].records.empty())
            SortTable(state.tables[i]);
        g_tables[i] = std::move(state.tables[i]);
    }
    g_enumerationResult = 1;
    return 1;
}

void FreeFontTables()
{
    for (TableData& t : g_tables)
        t = TableData{};
    // g_tablesBuilt stays set, so later lookups find empty tables and do not enumerate again; a
    // call to EnumerateFonts fills them.
    ++g_tablesGeneration;
}

int EnumFontCallback(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM param)
{
    auto* state = reinterpret_cast<EnumState*>(param);
    if (!state || !font)
        return 0;
    const std::u16string name(FieldName(font->lfFaceName, LF_FACESIZE - 1));
    // Comes before the tests for repeats and skipped faces, so a face that gets no record is still
    // passed to the width tables.
    BuildFaceWidthTable(name.c_str());
    // Only a name equal to the one reported just before counts as a repeat, as when a face is
    // reported once for each of its charsets.
    const bool repeated = EqualsNoCase(name, state->lastReported);
    state->lastReported = name;
    if (repeated || InListExact(SkippedFaces(), name))
        return 1;

    const bool doubleByte = IsDoubleByteFace(*font, name);
    KVFontRecord r{};
    r.logFont = *font;
    r.logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    // Weight, width and slant of the reported font are dropped, so the record stands for the plain
    // face.
    r.logFont.lfWeight = FW_NORMAL;
    r.logFont.lfWidth = 0;
    r.logFont.lfItalic = r.logFont.lfUnderline = r.logFont.lfStrikeOut = 0;
    r.kindFlags = doubleByte ? kFontDoubleByte : 0;
    if (fontType & TRUETYPE_FONTTYPE)
        r.kindFlags |= kFontTrueType;
    else if (fontType & RASTER_FONTTYPE)
        r.kindFlags |= kFontRaster;
    TableData& table = state->tables[doubleByte ? kDoubleByteFontTable : kSingleByteFontTable];
    if (IsVerticalName(name))
        r.kindFlags |= kFontVertical;
    if (doubleByte)
        MakeFontRecord(&r);
    if (InListNoCase(SymbolFaces(), WithoutAtSign(name)))
        r.kindFlags |= kFontSymbol;
    // The table was chosen above from the charset as reported, so a charset changed here does not
    // move the record to another table.
    AssignFaceCharset(&r);
    try {
        table.records.push_back(r);
    } catch (const std::bad_alloc&) {
        // The exception must not pass through the system's enumeration code; returning 0 ends the
        // enumeration instead.
        return 0;  // keep what was gathered so far
    }
    // Counted only once the record is stored, so a failed push leaves the count right.
    if (r.kindFlags & kFontVertical)
        ++table.verticalCount;
    return 1;
}

// Horizontal names come first, then vertical ones, then blank ones, each group in name order
// without the at sign: "Batang", "Gulim", "@Batang", "". SortFontTables and ListFaceComboRecords
// both depend on this order.
int CompareFontRecordName(const KVFontRecord& a, const KVFontRecord& b)
{
    const std::u16string_view x = FaceOf(a);
    const std::u16string_view y = FaceOf(b);
    if (x.empty() != y.empty())
        return x.empty() ? 1 : -1;
    const bool vx = IsVerticalName(x);
    const bool vy = IsVerticalName(y);
    if (vx != vy)
        return vx ? 1 : -1;
    return CompareNoCase(WithoutAtSign(x), WithoutAtSign(y));
}

// The family lists give the base, 0x40 or 0x80, with the second winning when a name is in both.
// The first matching list of the chain then adds its bits, except that a brush face replaces the
// base with 0x22. A name in SerifFamily, SerifDisplay and SaemmulFaces ends as 0x40 | 0x02 | 0x01
// = 0x43.
void MakeFontRecord(KVFontRecord* record)
{
    if (!record)
        return;
    const std::u16string_view name = WithoutAtSign(FaceOf(*record));
    BYTE style = 0;
    if (InListNoCase(SerifFamily(), name))
        style = 0x40;
    if (InListNoCase(SansFamily(), name))
        style = 0x80;
    if (InListNoCase(DecorativeSerif(), name))
        style |= 0x0A;
    else if (InListNoCase(DecorativeSans(), name))
        style |= 0x14;
    else if (InListNoCase(BrushFaces(), name))
        style = 0x22;
    else if (InListNoCase(SerifDisplay(), name))
        style |= 0x02;
    else if (InListNoCase(SansDisplay(), name))
        style |= 0x04;
    else if (InListNoCase(MakerSerifText(), name))
        style |= 0x08;
    else if (InListNoCase(MakerSansText(), name))
        style |= 0x10;
    if (InListNoCase(SaemmulFaces(), name))
        style |= 0x01;
    record->styleClass = style;
}

// Only a record still marked ANSI is changed; another charset is kept as reported. The lists are
// tried in order, so a name found in two of them takes the earlier charset.
void AssignFaceCharset(KVFontRecord* record)
{
    if (!record || record->logFont.lfCharSet != ANSI_CHARSET)
        return;
    static const char16_t* const japanese[] = {u"MS Gothic", u"MS Mincho", u"MS PGothic",
                                               u"MS PMincho", u"ＭＳ Ｐゴシック", u"ＭＳ 明朝"};
    static const char16_t* const chinese[] = {u"SimSun", u"宋体", u"SimHei", u"PMingLiU",
                                              u"NSimSun", u"MingLiU"};
    static const char16_t* const korean[] = {u"Batang",   u"BatangChe", u"Dotum",
                                             u"DotumChe", u"Gulim",     u"GulimChe",
                                             u"New Gulim", u"GungSuh",  u"GungSuhChe"};
    const std::u16string_view name = FaceOf(*record);
    if (InListNoCase(japanese, name))
        record->logFont.lfCharSet = SHIFTJIS_CHARSET;
    else if (InListNoCase(chinese, name))
        record->logFont.lfCharSet = GB2312_CHARSET;
    else if (InListNoCase(SerifFamily(), name) || InListNoCase(SansFamily(), name) ||
             InListNoCase(korean, name))
        record->logFont.lfCharSet = HANGUL_CHARSET;
}

const KVFontRecord* LookupFontRecord(LPCTSTR name)
{
    const std::u16string_view n = NameOf(name);
    if (n.empty())
        return nullptr;
    // The order settles a name present in several tables: the double-byte record wins over the
    // single-byte one, and the extension table comes last.
    for (int table : {kDoubleByteFontTable, kSingleByteFontTable, kExtensionFontTable})
        if (const KVFontRecord* r = FindInTable(table, n))
            return r;
    return nullptr;
}

const KVFontRecord* LookupFontRecordInTable(LPCTSTR name, int kind)
{
    // Kinds 0, 3 and 4 all read the double-byte table; a kind outside 0 to 4 finds nothing.
    switch (kind) {
    case 0:
    case 3:
    case 4:
        return FindInTable(kDoubleByteFontTable, NameOf(name));
    case 1:
        return FindInTable(kSingleByteFontTable, NameOf(name));
    case 2:
        return FindInTable(kExtensionFontTable, NameOf(name));
    default:
        return nullptr;
    }
}

// Does not return null: a name that is not installed, even under its Korean or Latin alias, gets
// the default record.
const KVFontRecord* FindFontRecord(LPCTSTR name)
{
    if (!name)
        return GetDefaultFontRecord();
    std::u16string face(name);
    // 31 units is the longest name a record holds, as the last of its 32 units is the terminator.
    if (face.size() >= 33)
        face.resize(31);
    if (const KVFontRecord* r = LookupFontRecord(face.c_str()))
        return r;
    // When the alias is not installed the loop goes on, so a later pair with the same Korean name
    // can still match.
    for (const FaceAlias& a : FaceAliases())
        if (EqualsNoCase(face, a.korean))
            if (const KVFontRecord* r = LookupFontRecord(a.latin))
                return r;
    for (const FaceAlias& a : FaceAliases())
        if (EqualsNoCase(face, a.latin))
            if (const KVFontRecord* r = LookupFontRecord(a.korean))
                return r;
    return GetDefaultFontRecord();
}

const KVFontRecord* GetDefaultFontRecord()
{
    if (const KVFontRecord* r = FirstFound({u"바탕", u"Batang", u"GulimChe"}))
        return r;
    // Used when not even the system font's face is in the tables, for instance when they are
    // empty. The one static record is shared: each call that gets this far overwrites what earlier
    // callers hold. Its style and kind flags stay zero.
    static KVFontRecord systemRecord;
    systemRecord = KVFontRecord{};
    GetObject(GetStockObject(SYSTEM_FONT), sizeof(LOGFONTW), &systemRecord.logFont);
    systemRecord.logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    const std::u16string_view face = FaceOf(systemRecord);
    if (const KVFontRecord* r = FindInTable(kDoubleByteFontTable, face))
        return r;
    if (const KVFontRecord* r = FindInTable(kSingleByteFontTable, face))
        return r;
    return &systemRecord;
}

int GetDefaultFontRecordCopy(KVFontRecord* out)
{
    if (!out)
        return 0;
    const KVFontRecord* r = FindFontRecord(nullptr);
    if (!r)
        return 0;
    *out = *r;
    return 1;
}

namespace {

const KVFontRecord* LookUpDefaultSerifFont(WORD language)
{
    const KVFontRecord* r = nullptr;
    switch (language) {
    case 1033:
        r = LookupFontRecord(u"Times New Roman");
        break;
    case 1041:
        r = FirstFound({u"ＭＳ 明朝", u"MS Mincho"});
        break;
    case 2052:
        r = FirstFound({u"宋体", u"SimSun"});
        break;
    default:
        break;
    }
    if (r)
        return r;
    // Reached for other languages and when the language's own faces are missing. Only the
    // double-byte table is searched, in list order, and the result is null when none of the names
    // is there.
    return FirstFoundInTable(kDoubleByteFontTable,
                             {u"바탕", u"바탕체", u"명조", u"Batang", u"MS Mincho", u"SimSun",
                              u"Times New Roman", u"宋体", u"ＭＳ 明朝"});
}

const KVFontRecord* LookUpDefaultSansFont(WORD language)
{
    const KVFontRecord* r = nullptr;
    switch (language) {
    case 1033:
        r = FindInTable(kSingleByteFontTable, u"Times New Roman");
        break;
    case 1041:
        r = LookupFontRecord(u"ＭＳ Ｐゴシック");
        if (!r)
            r = FindInTable(kSingleByteFontTable, u"MS Mincho");
        break;
    case 2052:
        r = LookupFontRecord(u"宋体");
        if (!r)
            r = FindInTable(kSingleByteFontTable, u"SimSun");
        break;
    default:
        break;
    }
    if (r)
        return r;
    return FirstFoundInTable(kDoubleByteFontTable,
                             {u"돋움", u"돋움체", u"고딕", u"Dotum", u"MS Gothic", u"MS Mincho",
                              u"SimSun", u"Times New Roman", u"宋体", u"ＭＳ Ｐゴシック"});
}

}  // namespace

const KVFontRecord* GetDefaultSerifFont(WORD language)
{
    // Serif and sans each keep a memo of their own, so asking for both in turn does not push
    // either out.
    static DefaultFaceMemo memo;
    return Remembered(memo, language, &LookUpDefaultSerifFont);
}

const KVFontRecord* GetDefaultSansFont(WORD language)
{
    static DefaultFaceMemo memo;
    return Remembered(memo, language, &LookUpDefaultSansFont);
}

const KVFontRecord* GetBrushScriptFont() { return FirstFound({u"HY해서M", u"도래궁서1"}); }

const KVFontRecord* GetOldHangulFont(int serif)
{
    return LookupFontRecord(serif ? u"SinMyungJo Old Hangul" : u"VeltGothic Old Hangul");
}

const KVFontRecord* GetSymbolFont() { return LookupFontRecord(u"SinMyungJo Symbol"); }

const KVFontRecord* GetCircledNumberFont() { return LookupFontRecord(u"Q_SYMBOLA"); }

int GetMakerFontCode(LPCTSTR name)
{
    static const char16_t* const bases[] = {u"신명조", u"한양신명조", u"한양해서",
                                            u"팔만대장경체", u"HY신명조", u"HY해서M"};
    const std::u16string_view n = NameOf(name);
    if (n.empty())
        return -1;
    // Each base name stands for a run of six extension faces, and the first of the run must be
    // installed. 한양해서 is entry 2, so it needs extension face 12 and gives 30012. The comparison is
    // exact, without case folding, and the highest code is 30030.
    for (int i = 0; i < 6; ++i)
        if (n == bases[i])
            return LookupFontRecord(ExtensionFace(6 * i)) ? 30000 + 6 * i : -1;
    return -1;
}

const KVFontRecord* GetFontRecordByCode(int code)
{
    const KVFontRecord* r = nullptr;
    // Codes 30000 to 30041 index the extension list directly, so 30012 asks for ExtensionFace(12).
    if (code >= 30000 && code < 30000 + kExtensionFaceCount) {
        r = FindInTable(kExtensionFontTable, ExtensionFace(code - 30000));
    } else {
        switch (code) {
        case 30100:
            r = FindInTable(kDoubleByteFontTable, u"도래일본어체");
            break;
        case 30101:
        case 30200:
            r = FindInTable(kDoubleByteFontTable, u"도래옛글명조");
            break;
        case 30300:
            r = GetBrushScriptFont();
            break;
        case 30400:
            r = LookupFontRecord(u"SinMyungJo Old Hangul");
            break;
        case 30401:
            r = LookupFontRecord(u"VeltGothic Old Hangul");
            break;
        case 30500:
            r = GetSymbolFont();
            break;
        case 30600:
            r = GetCircledNumberFont();
            break;
        default:
            break;
        }
    }
    if (r)
        return r;
    // These three codes report a missing face as null; another code without a face gets the
    // default record, so callers must check for null only with these.
    if (code == 30400 || code == 30500 || code == 30600)
        return nullptr;
    return GetDefaultFontRecord();
}

std::vector<const KVFontRecord*> ListFaceComboRecords(BOOL doubleByte, BOOL withVertical,
                                                      WORD language, int* considered)
{
    const KVFontTable table = GetFontTable(doubleByte ? kDoubleByteFontTable : kSingleByteFontTable);
    // Vertical faces stand at the end of the table, so leaving them out is a matter of taking a
    // shorter front part.
    const size_t n = withVertical ? table.records.size()
                                  : static_cast<size_t>(std::max(0, table.HorizontalCount()));
    std::span<const KVFontRecord> range = table.records.first(n);
    // Counted before hidden faces are dropped, so it can be larger than the returned list.
    if (considered)
        *considered = static_cast<int>(n);
    std::vector<const KVFontRecord*> out;
    auto firstOfLanguage = [&](const KVFontRecord& r) {
        switch (language) {
        case 1041:
            return r.logFont.lfCharSet == SHIFTJIS_CHARSET;
        case 2052:
            return r.logFont.lfCharSet == GB2312_CHARSET;
        case 1042:
            // Judged by the first character of the name rather than the charset, so a vertical
            // face, which begins with an at sign, does not move to the front.
            return r.logFont.lfFaceName[0] > 0x00FF;
        default:
            return false;
        }
    };
    const bool byLanguage = doubleByte && (language == 1041 || language == 2052 || language == 1042);
    if (byLanguage)
        for (const KVFontRecord& r : range)
            if (firstOfLanguage(r))
                out.push_back(&r);
    // The second pass takes what the first left, so no record is listed twice, and both passes
    // keep the table's name order.
    for (const KVFontRecord& r : range)
        if (!(byLanguage && firstOfLanguage(r)) && !IsHiddenFace(FaceOf(r)))
            out.push_back(&r);
    return out;
}

int ScaleByPercent(int value, int percent)
{
    // Returned as it is, without the cut to 16 bits made below.
    if (percent == 0 || percent == 100)
        return value;
    const double scaled = value * (percent * 0.01);
    // Truncated toward zero, then to 16 bits as the stored width field expects.
    const int64_t whole = std::isfinite(scaled) ? static_cast<int64_t>(std::clamp(scaled, -1e15, 1e15)) : 0;
    // A value of 5 at 90 percent gives 4.5 and so 4; -5 gives -4, which comes back as 65532
    // because the result is unsigned.
    return static_cast<WORD>(static_cast<uint64_t>(whole));
}

// Sets size, style, angle and quality only; face name and charset stay as the caller filled them,
// usually from a font record.
void FillLogFont(LOGFONTW* logFont, int size, WORD flags, WORD percent, int angle)
{
    if (!logFont)
        return;
    logFont->lfWeight = (flags & 0x8000) ? FW_BOLD : FW_NORMAL;
    logFont->lfItalic = (flags & 0x4000) ? 1 : 0;
    logFont->lfUnderline = (flags & 0x2000) ? 1 : 0;
    logFont->lfStrikeOut = (flags & 0x1000) ? 1 : 0;
    if (flags & 0x0003)
        size /= 2;
    // Keeps the height from becoming 0, which GDI takes as a request for its default height. The
    // negative sign below asks for character height rather than cell height.
    size = std::max(size, 1);
    logFont->lfHeight = -size;
    // Width 0 lets GDI choose the face's natural width. Otherwise half the size is scaled: size 20
    // at 150 percent gives 10, then 15.
    logFont->lfWidth = (percent != 0 && percent != 100) ? ScaleByPercent(size / 2, percent) : 0;
    logFont->lfEscapement = logFont->lfOrientation = static_cast<WORD>(angle);
    logFont->lfQuality = GetFontQuality();
}
