/*
 * Creates fonts from LOGFONTW keys, keeps them in a list with the newest first, and estimates the
 * widths of character codes 0 to 255. The widths come from a table of faces measured at one
 * reference height: BuildFaceWidthTable fills it, and GetFontWid scales a matching face to the
 * font's own height. The table should be built before widths are first asked for, as a computed
 * set is kept with its entry. The cache owns its entries, so a CFont pointer it returns dies when
 * Lookup trims that entry or Clear runs.
 */
#include "app/KFCache.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/MessageBoxes.h"

IMPLEMENT_DYNAMIC(KVCachedFont, CObject)

namespace {

constexpr int kWidthErrorCode = 1201;
constexpr int kNotCachedErrorCode = 1202;

struct FaceWidthTables {
    FaceWidthEntry entries[kMaxFaceWidthEntries];
    int count = 0;
    int firstVariablePitch = -1;
    int firstFixedPitch = -1;
};

FaceWidthTables& Reference()
{
    static FaceWidthTables tables;
    return tables;
}

bool SameKey(const LOGFONTW& a, const LOGFONTW& b)
{
    // The raw bytes are compared, including those after the end of the face name, so keys should
    // be zero-filled before they are set up; otherwise equal fonts can miss each other.
    return std::memcmp(&a, &b, sizeof(LOGFONTW)) == 0;
}

bool SameFace(const WCHAR* entryFace, size_t entrySize, const WCHAR* fontFace)
{
    size_t i = 0;
    for (; i < entrySize && entryFace[i]; ++i)
        if (i >= LF_FACESIZE || fontFace[i] != entryFace[i])
            return false;
    // The entry's name has ended here; the font's must end at the same place, so "Arial" does not
    // match "Arial Black".
    return i < LF_FACESIZE && fontFace[i] == 0;
}

}  // namespace

void ResetFaceWidthTables() { Reference() = FaceWidthTables{}; }

int GetFaceWidthEntryCount() { return Reference().count; }

const FaceWidthEntry* GetFaceWidthEntry(int index)
{
    FaceWidthTables& t = Reference();
    return index >= 0 && index < t.count ? &t.entries[index] : nullptr;
}

int GetFirstVariablePitchEntry() { return Reference().firstVariablePitch; }
int GetFirstFixedPitchEntry() { return Reference().firstFixedPitch; }

void BuildFaceWidthTable(LPCTSTR face)
{
    FaceWidthTables& t = Reference();
    if (t.count >= kMaxFaceWidthEntries)
        return;
    HFONT font = CreateFontFromFields(kReferenceFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0,
                                      DEFAULT_CHARSET, 1, 2, 1, 0x20, face);
    if (!font)
        return;
    FaceWidthEntry entry;
    entry.height = kReferenceFontHeight;
    for (int i = 0; face && i < 19 && face[i]; ++i)
        entry.face[i] = face[i];
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm;
    const bool measured = GetTextMetricsW(dc, &tm) && GetCharWidth32W(dc, 0, 255, entry.widths);
    // The old object goes back first, since a font still selected in a device context must not be
    // deleted.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    if (!measured)
        return;
    // Despite its name, this bit is set for variable-pitch fonts. The index is noted before the
    // entry is added, so t.count is the slot it will take.
    if (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) {
        if (t.firstVariablePitch < 0)
            t.firstVariablePitch = t.count;
    } else if (t.firstFixedPitch < 0) {
        t.firstFixedPitch = t.count;
    }
    t.entries[t.count++] = entry;
}

HFONT CreateFontFromFields(int height, int width, int escapement, int orientation, int weight,
                           BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                           BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                           BYTE pitchAndFamily, LPCTSTR face)
{
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    for (int i = 0; face && i < LF_FACESIZE - 1 && face[i]; ++i)
        lf.lfFaceName[i] = face[i];
    return CreateFontIndirectW(&lf);
}

BOOL AttachNewFont(CFont* font, int height, int width, int escapement, int orientation,
                   int weight, BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                   BYTE outPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                   LPCTSTR face)
{
    if (!font)
        return FALSE;
    HFONT handle = CreateFontFromFields(height, width, escapement, orientation, weight, italic,
                                        underline, strikeOut, charSet, outPrecision,
                                        clipPrecision, quality, pitchAndFamily, face);
    if (!handle)
        return FALSE;
    // Until Attach succeeds the handle belongs to this function, which must free it on failure.
    if (!font->Attach(handle)) {
        DeleteObject(handle);
        return FALSE;
    }
    return TRUE;
}

BOOL KVCachedFont::GetFontWid(CDC* dc)
{
    if (!dc || !dc->GetSafeHdc() || !font || !font->GetSafeHandle())
        return FALSE;
    widths.SetSize(256);
    CFont* old = dc->SelectObject(font.get());
    TEXTMETRICW tm;
    const BOOL haveMetrics = dc->GetTextMetrics(&tm);
    if (old)
        dc->SelectObject(old);
    if (!haveMetrics)
        return FALSE;
    LOGFONTW own;
    font->GetLogFont(&own);

    const FaceWidthEntry* reference = nullptr;
    for (int i = 0; i < GetFaceWidthEntryCount() && !reference; ++i) {
        const FaceWidthEntry* e = GetFaceWidthEntry(i);
        if (SameFace(e->face, std::size(e->face), own.lfFaceName))
            reference = e;
    }
    // An unknown face borrows the first measured face of the same pitch kind; with none, the index
    // is -1 and reference stays null.
    if (!reference)
        reference = GetFaceWidthEntry((tm.tmPitchAndFamily & TMPF_FIXED_PITCH)
                                          ? GetFirstVariablePitchEntry()
                                          : GetFirstFixedPitchEntry());
    for (int code = 0; code < 256; ++code) {
        int64_t w = 0;
        // With a text height of 20 and a reference width of 50 at height 100, w is 20 * 50 / 100 =
        // 10; the overhang is then taken off.
        if (reference && reference->height != 0)
            w = int64_t(tm.tmHeight) * reference->widths[code] / reference->height;
        widths[code] = static_cast<WORD>(static_cast<uint64_t>(w - tm.tmOverhang));
    }
    return TRUE;
}

KVCachedFont* CreateCachedFont(const LOGFONTW& logFont)
{
    auto entry = std::make_unique<KVCachedFont>();
    entry->logFont = logFont;
    entry->font = std::make_unique<CFont>();
    if (!entry->font->CreateFontIndirect(&logFont))
        return nullptr;
    // Ownership goes to the caller, who passes it on to Insert.
    return entry.release();
}

CFont* KVFontCache::Lookup(const LOGFONTW& key)
{
    // Trimming waits while the last hit lies in the tail, so the entry found last is not deleted.
    // New entries go in at the front and hits do not move, so it is the oldest that go.
    if (GetCount() > kKeptEntries && m_lastHit < kKeptEntries) {
        for (int i = kKeptEntries; i < GetCount(); ++i)
            delete m_entries[i];
        m_entries.RemoveAt(kKeptEntries, GetCount() - kKeptEntries);
    }
    if (m_lastHit >= 0 && m_lastHit < GetCount() && SameKey(m_entries[m_lastHit]->logFont, key))
        return m_entries[m_lastHit]->font.get();
    // A miss leaves 0 here, which is where FindOrCreate then inserts the new entry.
    m_lastHit = 0;
    for (int i = 0; i < GetCount(); ++i) {
        if (SameKey(m_entries[i]->logFont, key)) {
            m_lastHit = i;
            return m_entries[i]->font.get();
        }
    }
    return nullptr;
}

void KVFontCache::Insert(KVCachedFont* entry)
{
    if (entry)
        m_entries.InsertAt(0, entry);
}

CFont* KVFontCache::FindOrCreate(const LOGFONTW& key)
{
    if (CFont* font = Lookup(key))
        return font;
    KVCachedFont* entry = CreateCachedFont(key);
    // A failed creation is not cached, so the next request tries again.
    if (!entry)
        return nullptr;
    Insert(entry);
    return entry->font.get();
}

KVCachedFont* KVFontCache::FindEntryByFont(const CFont* font)
{
    if (!font)
        return nullptr;
    if (m_lastHit >= 0 && m_lastHit < GetCount() && m_entries[m_lastHit]->font.get() == font)
        return m_entries[m_lastHit];
    for (int i = 0; i < GetCount(); ++i) {
        if (m_entries[i]->font.get() == font) {
            m_lastHit = i;
            return m_entries[i];
        }
    }
    return nullptr;
}

int KVFontCache::GetCharWidth(CDC* dc, CFont* font, UINT code)
{
    if (code >= 256)
        return 0;
    KVCachedFont* entry = FindEntryByFont(font);
    if (!entry) {
        ShowUnexpectedError(kNotCachedErrorCode);
        return 0;
    }
    if (entry->widths.GetSize() != 256 && !entry->GetFontWid(dc)) {
        ShowUnexpectedError(kWidthErrorCode);
        // GetFontWid may have sized the array before it failed; emptying it keeps KnownCharWidth
        // from taking it as measured and lets the next call try again.
        entry->widths.RemoveAll();
        return 0;
    }
    return entry->widths[code];
}

bool KVFontCache::KnownCharWidth(const CFont* font, UINT code, int* width)
{
    if (code >= 256) {
        *width = 0;
        return true;
    }
    const KVCachedFont* entry = FindEntryByFont(font);
    // No device context is at hand here, so widths not yet computed are reported as unknown.
    if (!entry || entry->widths.GetSize() != 256)
        return false;
    *width = entry->widths[code];
    return true;
}

std::unordered_map<WORD, int>* KVFontCache::MeasuredWideWidths(const CFont* font)
{
    KVCachedFont* entry = FindEntryByFont(font);
    // The map lives inside the entry and goes away with it.
    return entry ? &entry->measuredWide : nullptr;
}

void KVFontCache::Clear()
{
    // The array holds plain pointers, so the entries must be deleted before RemoveAll.
    for (int i = 0; i < GetCount(); ++i)
        delete m_entries[i];
    m_entries.RemoveAll();
    m_lastHit = 0;
}
