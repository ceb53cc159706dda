#pragma once
// The installed faces of the screen, enumerated once into three sorted tables of font records,
// and every look-up of a face by name, alias, language default or face code.
#include <span>
#include <vector>

#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"

// A 96-byte font record: the logical font, its style class and kind bits, two reserved bytes.
// The element of the installed tables, of the document font table and of the default font.
struct KVFontRecord {
    LOGFONTW logFont;
    BYTE styleClass = 0;
    BYTE kindFlags = 0;
    BYTE reserved[2] = {};
};
static_assert(sizeof(KVFontRecord) == 96);

// kindFlags bits.
inline constexpr BYTE kFontDoubleByte = 0x01;
inline constexpr BYTE kFontTrueType = 0x02;
inline constexpr BYTE kFontRaster = 0x08;
inline constexpr BYTE kFontVertical = 0x10;
inline constexpr BYTE kFontSymbol = 0x20;

// The tables: 0 double-byte faces, 1 single-byte faces, 2 extension faces.
inline constexpr int kDoubleByteFontTable = 0;
inline constexpr int kSingleByteFontTable = 1;
inline constexpr int kExtensionFontTable = 2;

// One table: its records, sorted by CompareFontRecordName, vertical faces at the end.
struct KVFontTable {
    std::span<const KVFontRecord> records;
    int verticalCount = 0;
    int HorizontalCount() const { return static_cast<int>(records.size()) - verticalCount; }
};
KVFontTable GetFontTable(int table);

// Enumerates the screen's faces into the tables once; later calls keep the tables and answer
// as the first did. Look-ups made before it run it themselves. 1 when a face was recorded.
int InitFontTables();
// Enumerates the screen's faces into new tables, replacing any earlier ones (pointers into
// them then dangle). 1 when at least one face was recorded, else 0 and the tables are empty.
int EnumerateFonts();
// The same over another enumerator of font families, called as EnumFontFamiliesW is.
using FontFamilyEnumerator = int (*)(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM param);
int EnumerateFontsFrom(FontFamilyEnumerator enumerate);
// Frees the tables; look-ups then find nothing.
void FreeFontTables();

// The enumeration's callback: records one reported face (param: the tables being built).
int EnumFontCallback(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM param);

// Non-empty names first, horizontal faces before vertical ones, then the face name without
// case (vertical faces compared without their at sign).
int CompareFontRecordName(const KVFontRecord& a, const KVFontRecord& b);
// The style class of a double-byte record, from its name.
void MakeFontRecord(KVFontRecord* record);
// The character set of a well-known face whose reported set is 0.
void AssignFaceCharset(KVFontRecord* record);

// Look-ups. Each returns a pointer into the tables, valid until they are freed, or null.
// The exact face, case ignored; a vertical face only for a name with the at sign.
const KVFontRecord* LookupFontRecord(LPCTSTR name);
// The same in the table of a look-up kind: 0, 3, 4 double-byte; 1 single-byte; 2 extension.
const KVFontRecord* LookupFontRecordInTable(LPCTSTR name, int kind);
// The face, else its Korean or Latin alias, else the default face: null only with no face.
const KVFontRecord* FindFontRecord(LPCTSTR name);
// "바탕", "Batang" or "GulimChe", else the system font's face, else the system font's record.
const KVFontRecord* GetDefaultFontRecord();
// Copies FindFontRecord(null) into out: 1, or 0 when there is none.
int GetDefaultFontRecordCopy(KVFontRecord* out);
// A language's default faces (Windows language ids: 1033, 1041, 1042, 2052 ...).
const KVFontRecord* GetDefaultSerifFont(WORD language);
const KVFontRecord* GetDefaultSansFont(WORD language);
const KVFontRecord* GetBrushScriptFont();
const KVFontRecord* GetOldHangulFont(int serif);
const KVFontRecord* GetSymbolFont();
const KVFontRecord* GetCircledNumberFont();
// 30000 + 6 * i for the i-th base face whose first extension face is installed, else -1.
int GetMakerFontCode(LPCTSTR name);
// The face of a face code (30000-30041 extension, 30100, 30101, 30200, 30300, 30400, 30401,
// 30500, 30600); the default face for anything not found, except null for 30400, 30500, 30600.
const KVFontRecord* GetFontRecordByCode(int code);

// The records a face list offers, in order: table 0 (doubleByte) or 1, vertical faces only
// with withVertical; for table 0 and Japanese, Chinese or Korean first the faces of that
// language (hidden ones too), then the other faces that are not hidden; else the faces that
// are not hidden. considered receives the number of records looked at.
std::vector<const KVFontRecord*> ListFaceComboRecords(BOOL doubleByte, BOOL withVertical,
                                                      WORD language, int* considered);

// A combo box (AddString, GetCount, SetItemDataPtr) gets the face names of ListFaceComboRecords
// appended, each with its record as item data. Returns the number of records considered.
template <typename Combo>
int FillFaceCombo(Combo* combo, BOOL doubleByte, BOOL withVertical, WORD language)
{
    int considered = 0;
    for (const KVFontRecord* r : ListFaceComboRecords(doubleByte, withVertical, language, &considered)) {
        const int index = combo->GetCount();
        combo->AddString(r->logFont.lfFaceName);
        combo->SetItemDataPtr(index, const_cast<KVFontRecord*>(r));
    }
    return considered;
}

// value for percent 0 or 100, else value * percent / 100 truncated to 16 bits.
int ScaleByPercent(int value, int percent);
// Prepares a logical font whose face is set: weight, style flags (0x8000 bold, 0x4000 italic,
// 0x2000 underline, 0x1000 strike-out, 0x0003 half size), height -size (at least -1), width by
// percent, escapement and orientation, and the process-wide font quality.
void FillLogFont(LOGFONTW* logFont, int size, WORD flags, WORD percent, int angle);
