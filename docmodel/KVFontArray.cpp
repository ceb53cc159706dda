/*
 * Keeps a table of font records that is searched by face name, saved as a single record and used
 * to prepare logical fonts. Lookups hand out indexes rather than pointers, since appending may
 * move the records in memory. Loading replaces the whole table at once, so indexes obtained before
 * a load refer to the old contents.
 */
#include "docmodel/KVFontArray.h"

#include <cstring>

#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVFontArray, CObject, 0)

int g_nDefaultSerifFace = 0;
int g_nDefaultSansFace = 1;

namespace {
constexpr UINT kFontArrayReadError = 9604;
constexpr WORD kKorean = 1042;

// Only the face name counts; weight, character set and the other members are ignored. The
// comparison is case-sensitive and stops at the shared NUL, so leftovers behind it do not matter.
// A name that fills the array without a NUL matches when all its units do.
bool SameFace(const KVFontRecord& a, const KVFontRecord& b)
{
    for (int i = 0; i < LF_FACESIZE; ++i) {
        if (a.logFont.lfFaceName[i] != b.logFont.lfFaceName[i])
            return false;
        if (a.logFont.lfFaceName[i] == 0)
            return true;
    }
    return true;
}

KVFontRecord DefaultOr(const KVFontRecord* face)
{
    KVFontRecord r;
    if (face)
        r = *face;
    else
        GetDefaultFontRecordCopy(&r);
    return r;
}

// Writes 20 bytes of numbers, 8 single bytes, 64 bytes of name and 4 trailing bytes, which makes
// the 96 of kRecordSize. LoadRecord must read in the same order.
void StoreRecord(ByteWriter& w, const KVFontRecord& r)
{
    const LOGFONTW& lf = r.logFont;
    w.I32(lf.lfHeight);
    w.I32(lf.lfWidth);
    w.I32(lf.lfEscapement);
    w.I32(lf.lfOrientation);
    w.I32(lf.lfWeight);
    for (BYTE b : {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision,
                   lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily})
        w.U8(b);
    for (WCHAR c : lf.lfFaceName)
        w.U16(c);
    w.U8(r.styleClass);
    w.U8(r.kindFlags);
    w.U8(r.reserved[0]);
    w.U8(r.reserved[1]);
}

KVFontRecord LoadRecord(ByteReader& rd)
{
    KVFontRecord r;
    LOGFONTW& lf = r.logFont;
    lf.lfHeight = rd.I32();
    lf.lfWidth = rd.I32();
    lf.lfEscapement = rd.I32();
    lf.lfOrientation = rd.I32();
    lf.lfWeight = rd.I32();
    for (BYTE* b : {&lf.lfItalic, &lf.lfUnderline, &lf.lfStrikeOut, &lf.lfCharSet,
                    &lf.lfOutPrecision, &lf.lfClipPrecision, &lf.lfQuality, &lf.lfPitchAndFamily})
        *b = rd.U8();
    for (WCHAR& c : lf.lfFaceName)
        c = rd.U16();
    r.styleClass = rd.U8();
    r.kindFlags = rd.U8();
    r.reserved[0] = rd.U8();
    r.reserved[1] = rd.U8();
    return r;
}
}  // namespace

KVFontArray::KVFontArray()
{
    SetSize(2, 10);
    m_data[0] = DefaultOr(GetDefaultSerifFont(kKorean));
    m_data[1] = DefaultOr(GetDefaultSansFont(kKorean));
    g_nDefaultSerifFace = 0;
    g_nDefaultSansFace = 1;
}

void KVFontArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter body;
        body.U32(static_cast<DWORD>(GetSize()));
        ByteWriter extra;
        for (const KVFontRecord& r : m_data)
            StoreRecord(extra, r);
        WriteRecordBytes(ar, kRecordTag, body.Data(), extra.Data());
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, 4, kFontArrayReadError);
    ByteReader body = RecordBody(*record, 4);
    const DWORD count = body.U32();
    ByteReader extra = RecordExtra(*record);
    // The product is taken in 64 bits: a count of 0x10000000 times 96 would wrap to 0 in 32 bits
    // and pass. The check also comes before the reserve, so a wild count cannot ask for huge
    // memory.
    if (!extra.CanRead(uint64_t(count) * kRecordSize)) {
        AfxMessageBox(kFontArrayReadError);
        AfxThrowUserException();
    }
    // Filled on the side and moved in at the end, so a rejected record leaves the present table as
    // it was.
    std::vector<KVFontRecord> records;
    records.reserve(count);
    for (DWORD i = 0; i < count; ++i)
        records.push_back(LoadRecord(extra));
    m_data = std::move(records);
}

int KVFontArray::FindOrAddFace(const KVFontRecord* record)
{
    if (!record)
        return 0;
    const KVFontRecord copy = *record;  // it may point into the table
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (SameFace(m_data[static_cast<size_t>(i)], copy))
            return static_cast<int>(i);
    return static_cast<int>(Add(copy));
}

int KVFontArray::FindOrAddFaceName(const CString& faceName)
{
    // If no installed face is found and the pointer is null, the result is entry 0.
    return FindOrAddFace(FindFontRecord(faceName));
}

int KVFontArray::MakeLogFont(LOGFONTW* logFont, int index, int size, WORD flags, WORD percent,
                             int angle) const
{
    if (!logFont || IsEmpty())
        return 0;
    if (index < 0 || index >= GetSize())
        index = 0;
    *logFont = m_data[static_cast<size_t>(index)].logFont;
    // Adjusts the caller's copy, so the table entry keeps its original values.
    FillLogFont(logFont, size, flags, percent, angle);
    return 1;
}

KVFontArray* ReadFontArrayObject(CArchive& ar)
{
    return static_cast<KVFontArray*>(AfxReadObjectOfClass(ar, RUNTIME_CLASS(KVFontArray)));
}

void CopyFacePair(WCHAR* destination, const WCHAR* source)
{
    // Both buffers must hold 512 units. A name is cut to 255 units, which leaves room for the NUL.
    constexpr int kSlot = 256;
    if (!destination || !source)
        return;
    for (int slot = 0; slot < 2; ++slot) {
        const WCHAR* from = source + slot * kSlot;
        WCHAR* to = destination + slot * kSlot;
        int i = 0;
        for (; i < kSlot - 1 && from[i]; ++i)
            to[i] = from[i];
        to[i] = 0;
    }
}
