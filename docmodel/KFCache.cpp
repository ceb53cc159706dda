#include "docmodel/KFCache.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "docmodel/MessageBoxes.h"

IMPLEMENT_DYNAMIC(KVCachedFont, CObject)

namespace {

constexpr int kWidthErrorCode = 1201;
constexpr int kNotCachedErrorCode = 1202;

}  // namespace

// A face's font at the reference height and its widths, each measured when first asked: shaping
// all 256 codes of a face before its first character was most of the first paragraph's layout.
// A code's width is the one measuring all of them at once gives.
struct ReferenceWidths {
    HFONT font = nullptr;
    INT height = 0;
    INT widths[256] = {};
    std::bitset<256> measured;

    ReferenceWidths(HFONT f, INT h) : font(f), height(h) {}
    ReferenceWidths(const ReferenceWidths&) = delete;
    ReferenceWidths& operator=(const ReferenceWidths&) = delete;
    ~ReferenceWidths() { DeleteObject(font); }

    INT Width(UINT code)
    {
        if (!measured[code]) {
            HDC dc = GetDC(nullptr);
            HGDIOBJ old = SelectObject(dc, font);
            if (!GetCharWidth32W(dc, code, code, &widths[code]))
                widths[code] = 0;
            SelectObject(dc, old);
            ReleaseDC(nullptr, dc);
            measured.set(code);
        }
        return widths[code];
    }
};

namespace {

// A face the enumeration reported, waiting to be measured, and its measurement once taken: its
// entry (whose widths are filled only when the whole table is asked for) and its font.
struct ReportedFace {
    std::u16string name;
    bool measured = false;
    bool ok = false;
    bool variablePitch = false;
    FaceWidthEntry entry;
    std::shared_ptr<ReferenceWidths> reference;
};

// The reference entries are the first kMaxFaceWidthEntries reported faces that could be
// measured, in the order of their reports. Measuring a face loads it and shapes 256 characters,
// so a face is measured only when its entry is first needed: the first width query of a cached
// font in its face, or any question about the whole table. A face measured out of turn keeps
// its measurement until its turn comes, so the table is the one measuring every face at once
// would have made.
struct FaceWidthTables {
    FaceWidthEntry entries[kMaxFaceWidthEntries];
    std::shared_ptr<ReferenceWidths> references[kMaxFaceWidthEntries];
    int count = 0;
    int firstVariablePitch = -1;
    int firstFixedPitch = -1;
    std::vector<ReportedFace> reported;
    size_t nextReported = 0;  // the first reported face not yet given its turn
};

FaceWidthTables& Reference()
{
    static auto* tables = new FaceWidthTables;  // its fonts are not deleted after the font layer at exit
    return *tables;
}

bool SameKey(const LOGFONTW& a, const LOGFONTW& b)
{
    return std::memcmp(&a, &b, sizeof(LOGFONTW)) == 0;
}

bool SameFace(const WCHAR* entryFace, size_t entrySize, const WCHAR* fontFace)
{
    size_t i = 0;
    for (; i < entrySize && entryFace[i]; ++i)
        if (i >= LF_FACESIZE || fontFace[i] != entryFace[i])
            return false;
    return i < LF_FACESIZE && fontFace[i] == 0;
}

// Measures a face at the reference height: its metrics and pitch now, its widths of the codes
// 0-255 as they are asked.
void Measure(ReportedFace& face)
{
    face.measured = true;
    HFONT font = CreateFontFromFields(kReferenceFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0,
                                      DEFAULT_CHARSET, 1, 2, 1, 0x20, face.name.c_str());
    if (!font)
        return;
    FaceWidthEntry& entry = face.entry;
    entry.height = kReferenceFontHeight;
    for (size_t i = 0; i < 19 && i < face.name.size() && face.name[i]; ++i)
        entry.face[i] = face.name[i];
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm;
    face.ok = GetTextMetricsW(dc, &tm) != FALSE;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    if (face.ok)
        face.reference = std::make_shared<ReferenceWidths>(font, kReferenceFontHeight);
    else
        DeleteObject(font);
    // The pitch bit set means a variable pitch.
    face.variablePitch = face.ok && (tm.tmPitchAndFamily & TMPF_FIXED_PITCH);
}

// Gives the next reported face its turn: measured (unless it was already) and, when that
// worked, made the next entry. False when no face waits or the table is full.
bool TakeNextReported()
{
    FaceWidthTables& t = Reference();
    if (t.count >= kMaxFaceWidthEntries || t.nextReported >= t.reported.size()) {
        t.reported.clear();
        t.nextReported = 0;
        return false;
    }
    ReportedFace& face = t.reported[t.nextReported++];
    if (!face.measured)
        Measure(face);
    if (!face.ok)
        return true;
    if (face.variablePitch) {
        if (t.firstVariablePitch < 0)
            t.firstVariablePitch = t.count;
    } else if (t.firstFixedPitch < 0) {
        t.firstFixedPitch = t.count;
    }
    t.entries[t.count] = face.entry;
    t.references[t.count++] = face.reference;
    return true;
}

void TakeAllReported()
{
    while (TakeNextReported()) {
    }
}

// The widths of the face named exactly so, or null when it has no entry. Only the faces up to
// it are measured, and of those only the ones that could keep it out of the table.
std::shared_ptr<ReferenceWidths> ReferenceOfFace(const WCHAR* face)
{
    FaceWidthTables& t = Reference();
    for (int i = 0; i < t.count; ++i)
        if (SameFace(t.entries[i].face, std::size(t.entries[i].face), face))
            return t.references[i];
    // While fewer faces wait before it than the table has room for, a face gets an entry
    // whatever becomes of them: it is measured on its own.
    const size_t room = static_cast<size_t>(kMaxFaceWidthEntries - t.count);
    for (size_t k = 0; k < room && t.nextReported + k < t.reported.size(); ++k) {
        ReportedFace& waiting = t.reported[t.nextReported + k];
        WCHAR cut[20] = {};
        for (size_t i = 0; i < 19 && i < waiting.name.size() && waiting.name[i]; ++i)
            cut[i] = waiting.name[i];
        if (!SameFace(cut, std::size(cut), face))
            continue;
        if (!waiting.measured)
            Measure(waiting);
        if (waiting.ok)
            return waiting.reference;
    }
    // Past that room, the faces take their turns in order until one of that name is an entry.
    for (int before = t.count; TakeNextReported(); before = t.count) {
        if (t.count == before)
            continue;  // that face could not be measured
        const FaceWidthEntry& taken = t.entries[t.count - 1];
        if (SameFace(taken.face, std::size(taken.face), face))
            return t.references[t.count - 1];
    }
    return nullptr;
}

// The widths of the first entry of a variable-pitch (or of a fixed-pitch) face, or null.
std::shared_ptr<ReferenceWidths> ReferenceOfPitch(bool variablePitch)
{
    FaceWidthTables& t = Reference();
    int& first = variablePitch ? t.firstVariablePitch : t.firstFixedPitch;
    while (first < 0 && TakeNextReported()) {
    }
    return first >= 0 ? t.references[first] : nullptr;
}

}  // namespace

void ResetFaceWidthTables() { Reference() = FaceWidthTables{}; }

int GetFaceWidthEntryCount()
{
    TakeAllReported();
    return Reference().count;
}

const FaceWidthEntry* GetFaceWidthEntry(int index)
{
    TakeAllReported();
    FaceWidthTables& t = Reference();
    if (index < 0 || index >= t.count)
        return nullptr;
    FaceWidthEntry& entry = t.entries[index];
    for (UINT code = 0; code < 256; ++code)
        entry.widths[code] = t.references[index]->Width(code);
    return &entry;
}

int GetFirstVariablePitchEntry()
{
    TakeAllReported();
    return Reference().firstVariablePitch;
}

int GetFirstFixedPitchEntry()
{
    TakeAllReported();
    return Reference().firstFixedPitch;
}

void BuildFaceWidthTable(LPCTSTR face)
{
    FaceWidthTables& t = Reference();
    if (t.count >= kMaxFaceWidthEntries)
        return;
    ReportedFace reported;
    for (int i = 0; face && i < LF_FACESIZE - 1 && face[i]; ++i)
        reported.name.push_back(face[i]);
    t.reported.push_back(std::move(reported));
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
    known.reset();
    reference = nullptr;
    CFont* old = dc->SelectObject(font.get());
    TEXTMETRICW tm;
    const BOOL haveMetrics = dc->GetTextMetrics(&tm);
    if (old)
        dc->SelectObject(old);
    if (!haveMetrics)
        return FALSE;
    LOGFONTW own;
    font->GetLogFont(&own);

    reference = ReferenceOfFace(own.lfFaceName);
    if (!reference)
        reference = ReferenceOfPitch((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0);
    cellHeight = tm.tmHeight;
    overhang = tm.tmOverhang;
    return TRUE;
}

WORD KVCachedFont::WidthOf(UINT code)
{
    if (!known[code]) {
        int64_t w = 0;
        if (reference && reference->height != 0)
            w = int64_t(cellHeight) * reference->Width(code) / reference->height;
        widths[code] = static_cast<WORD>(static_cast<uint64_t>(w - overhang));
        known.set(code);
    }
    return widths[code];
}

KVCachedFont* CreateCachedFont(const LOGFONTW& logFont)
{
    auto entry = std::make_unique<KVCachedFont>();
    entry->logFont = logFont;
    entry->font = std::make_unique<CFont>();
    if (!entry->font->CreateFontIndirect(&logFont))
        return nullptr;
    return entry.release();
}

CFont* KVFontCache::Lookup(const LOGFONTW& key)
{
    if (GetCount() > kKeptEntries && m_lastHit < kKeptEntries) {
        for (int i = kKeptEntries; i < GetCount(); ++i)
            delete m_entries[i];
        m_entries.RemoveAt(kKeptEntries, GetCount() - kKeptEntries);
    }
    if (m_lastHit >= 0 && m_lastHit < GetCount() && SameKey(m_entries[m_lastHit]->logFont, key))
        return m_entries[m_lastHit]->font.get();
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
        entry->widths.RemoveAll();
        entry->reference = nullptr;
        return 0;
    }
    return entry->WidthOf(code);
}

bool KVFontCache::KnownCharWidth(const CFont* font, UINT code, int* width)
{
    if (code >= 256) {
        *width = 0;
        return true;
    }
    const KVCachedFont* entry = FindEntryByFont(font);
    if (!entry || entry->widths.GetSize() != 256 || !entry->known[code])
        return false;
    *width = entry->widths[code];
    return true;
}

std::unordered_map<WORD, int>* KVFontCache::MeasuredWideWidths(const CFont* font)
{
    KVCachedFont* entry = FindEntryByFont(font);
    return entry ? &entry->measuredWide : nullptr;
}

void KVFontCache::Clear()
{
    for (int i = 0; i < GetCount(); ++i)
        delete m_entries[i];
    m_entries.RemoveAll();
    m_lastHit = 0;
}
