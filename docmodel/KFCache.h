#pragma once
// The display fonts a document draws with, cached by their complete logical font, each with the
// widths of the codes 0-255 scaled from reference widths measured once per installed face.
#include <bitset>
#include <memory>
#include <unordered_map>

#include "platform/base/CObject.h"
#include "platform/base/Collections.h"
#include "platform/base/Types.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"

// ---- Reference widths of the installed faces ----

// The widths of one face at the reference height, in pixels.
struct FaceWidthEntry {
    INT widths[256] = {};
    INT height = 0;
    WCHAR face[20] = {};  // cut to 19 units
};
inline constexpr int kMaxFaceWidthEntries = 10;
inline constexpr int kReferenceFontHeight = 100;

// Gives a face the next free entry, measured at the reference height when the entry is first
// needed; nothing once the table holds kMaxFaceWidthEntries faces. Called by the font
// enumeration for every reported face.
void BuildFaceWidthTable(LPCTSTR face);
// Empties the reference table (an enumeration starts with it).
void ResetFaceWidthTables();
int GetFaceWidthEntryCount();
const FaceWidthEntry* GetFaceWidthEntry(int index);
// The first entry of a variable-pitch and of a fixed-pitch face, -1 while there is none.
int GetFirstVariablePitchEntry();
int GetFirstFixedPitchEntry();

// ---- Creating fonts ----

HFONT CreateFontFromFields(int height, int width, int escapement, int orientation, int weight,
                           BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                           BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                           BYTE pitchAndFamily, LPCTSTR face);
BOOL AttachNewFont(CFont* font, int height, int width, int escapement, int orientation,
                   int weight, BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                   BYTE outPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                   LPCTSTR face);

// ---- The cache ----

struct ReferenceWidths;  // a reference face's widths, measured as they are asked

// One cached display font: its key, the font it owns and its width table (empty until the
// first width query, then 256 entries, each scaled from the reference when first asked).
class KVCachedFont : public CObject {
    DECLARE_DYNAMIC(KVCachedFont)
public:
    LOGFONTW logFont;
    std::unique_ptr<CFont> font;
    CWordArray widths;
    std::bitset<256> known;                     // the widths scaled so far
    std::shared_ptr<ReferenceWidths> reference; // the widths scaled, null for none
    LONG cellHeight = 0;
    LONG overhang = 0;
    // Widths of the characters from 160 on measured in this font so far (less the overhang).
    std::unordered_map<WORD, int> measuredWide;

    KVCachedFont() { widths.SetSize(0, 10); }
    // Makes the 256 widths ready to be scaled from the reference widths of the font's face (or
    // of the first face of its pitch) to the font's height. 0 with no context or no font.
    BOOL GetFontWid(CDC* dc);
    // The width of a code below 256, once GetFontWid has made the table ready.
    WORD WidthOf(UINT code);
};

// A new entry owning a font made from the logical font; null when it cannot be made.
KVCachedFont* CreateCachedFont(const LOGFONTW& logFont);

// A document's display fonts, newest first. Owns its entries.
class KVFontCache {
public:
    static constexpr int kKeptEntries = 20;

    KVFontCache() = default;
    KVFontCache(const KVFontCache&) = delete;
    KVFontCache& operator=(const KVFontCache&) = delete;
    ~KVFontCache() { Clear(); }

    // The font of the entry whose logical font equals the key byte for byte, or null. Trims
    // the entries beyond the first 20 first, unless the last hit lies among them.
    CFont* Lookup(const LOGFONTW& key);
    // Takes the entry and puts it at the front.
    void Insert(KVCachedFont* entry);
    // Lookup, else a new font made from the key and inserted; null when it cannot be made.
    CFont* FindOrCreate(const LOGFONTW& key);
    // The entry holding the font, the last hit tried first; null when absent.
    KVCachedFont* FindEntryByFont(const CFont* font);
    // The width of a code below 256 in a cached font, else 0. A font not in the cache shows
    // internal error 1202, widths that cannot be filled 1201.
    int GetCharWidth(CDC* dc, CFont* font, UINT code);
    // The width GetCharWidth gives, where it needs no context: a code of 256 or above, or a
    // font of the cache whose widths are filled already. False when a context is needed.
    bool KnownCharWidth(const CFont* font, UINT code, int* width);
    // The kept measure of a character of 160 or above in a cached font, as measured once on the
    // screen context; null for a font not in the cache.
    std::unordered_map<WORD, int>* MeasuredWideWidths(const CFont* font);
    // Deletes every entry.
    void Clear();

    int GetCount() const { return static_cast<int>(m_entries.GetSize()); }
    KVCachedFont* GetAt(int index) const { return m_entries.GetAt(index); }
    int GetLastHit() const { return m_lastHit; }

private:
    CArray<KVCachedFont*, KVCachedFont*> m_entries;
    int m_lastHit = 0;
};
