/*
 * Copies, stores and loads a fill attribute, and paints polygons with it. FillRect and FillPolygon
 * both narrow down to FillPolyPolygon, which hands over to FillSolidOrPattern when fillKind is
 * kSolidOrPattern; there fillMode picks between nothing, one of the two colours and a pattern. The
 * kind and kColorListFlag belong together: SetFillKind and loading adjust the flag to the kind,
 * and GetGradientColors reads it to choose between the colour list and the two plain colours.
 */
#include "drawing/KVDBrush.h"

#include "docmodel/KVRecordScope.h"
#include "drawing/DashPattern.h"
#include "drawing/PolygonDrawing.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVDBrush, CObject, 0)

namespace {
// Kinds above this one (but 21) are not kept by SetFillKind, and a stored one of them takes
// its colours from the list.
constexpr LONG kLastKeptKind = 16;

[[noreturn]] void FailLoad()
{
    AfxMessageBox(KVDBrush::kReadError);
    AfxThrowUserException();
}
}  // namespace

KVDBrush::KVDBrush()
{
    ClearColorLists();
}

void KVDBrush::ClearColorLists()
{
    colors.SetSize(0, KVColorArray::kDefaultGrowBy);
    preparedSequence.SetSize(0, KVColorArray::kDefaultGrowBy);
}

// The 36-byte body and 24 further bytes make 60 for an empty list, and a colour adds 4: three
// colours give 72.
DWORD KVDBrush::GetStoredSize() const
{
    return static_cast<DWORD>(colors.GetSize() + 15) * 4;
}

// preparedSequence is left out because each fill empties it before and after its work.
void KVDBrush::CopyFrom(const KVDBrush& other)
{
    if (&other == this)
        return;
    fillKind = other.fillKind;
    foreColor = other.foreColor;
    backColor = other.backColor;
    opacity = other.opacity;
    fillMode = other.fillMode;
    gradientAngle = other.gradientAngle;
    centreX = other.centreX;
    centreY = other.centreY;
    paramB = other.paramB;
    paramA = other.paramA;
    flags = other.flags;
    reserved = other.reserved;
    colors.CopyFrom(other.colors);
}

// Kind 16 is kept and clears the list flag, while 17 becomes kPlainGradient with the flag set. The
// other flag bits survive both ways.
void KVDBrush::SetFillKind(LONG kind)
{
    if (kind == kExplicitNoFill || kind <= kLastKeptKind) {
        fillKind = kind;
        flags &= static_cast<BYTE>(~kColorListFlag);
    } else {
        fillKind = kPlainGradient;
        flags |= kColorListFlag;
    }
}

void KVDBrush::GetGradientColors(KVColorArray* out) const
{
    // The flag alone is not enough: with an empty list the result is still the two-colour pair,
    // foreColor first.
    if ((flags & kColorListFlag) && colors.GetSize() > 0) {
        out->CopyFrom(colors);
        return;
    }
    *out = {foreColor, backColor};
}

void KVDBrush::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter w;
        w.Reserve(kBodySize);
        w.I32(gradientAngle);
        w.I32(centreX);
        w.I32(centreY);
        w.U16(paramA);
        w.U8(flags);
        w.U8(reserved);
        w.I32(colors.GetSize());
        w.U32(foreColor);
        w.U32(backColor);
        w.U8(opacity);
        w.U8(0);
        w.U16(static_cast<WORD>(fillKind));
        w.I8(fillMode);
        w.Zeros(3);
        ByteWriter extra;
        for (COLORREF c : colors)
            extra.U32(c);
        WriteRecordBytes(ar, kRecordTag, w.Data(), extra.Data());
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kReadError);
    ByteReader r = RecordBody(*record, kBodySize);
    // The record is read into locals first, so a refused colour list leaves the brush as it was.
    // paramB is not in the record and keeps its value.
    const LONG angle = r.I32();
    const LONG x = r.I32();
    const LONG y = r.I32();
    const WORD a = r.U16();
    BYTE storedFlags = r.U8();
    const BYTE storedReserved = r.U8();
    const LONG count = r.I32();
    const COLORREF fore = r.U32();
    const COLORREF back = r.U32();
    const BYTE storedOpacity = r.U8();
    r.Skip(1);
    const LONG kind = r.U16();
    const int8_t mode = r.I8();
    // Unlike SetFillKind, loading keeps the number of a kind above 16 and just adds the flag.
    if (!(storedFlags & kColorListFlag) && kind > kLastKeptKind)
        storedFlags |= kColorListFlag;

    // The colour list comes only with an extra block, and the stored count must be backed by
    // it; a list that disagrees with its block is refused rather than read past its end.
    KVColorArray loaded;
    const bool hasList = record->extra != nullptr;
    if (hasList) {
        ByteReader e = RecordExtra(*record);
        // The product is taken in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32
        // bits and pass. A negative count is refused before the cast makes it huge.
        if (count < 0 || !e.CanRead(static_cast<uint64_t>(count) * 4))
            FailLoad();
        loaded.SetSize(count, KVColorArray::kDefaultGrowBy);
        for (LONG i = 0; i < count; ++i)
            loaded[i] = e.U32();
    }

    gradientAngle = angle;
    centreX = x;
    centreY = y;
    paramA = a;
    flags = storedFlags;
    reserved = storedReserved;
    foreColor = fore;
    backColor = back;
    opacity = storedOpacity;
    fillKind = kind;
    fillMode = mode;
    // Without an extra block the stored count is ignored and the brush keeps the colours it had.
    if (hasList)
        colors.CopyFrom(loaded);
}

void KVDBrush::FillPolyPolygon(CDC* dc, const POINT* points, const INT* counts, int polygonCount)
{
    preparedSequence.SetSize(0, KVColorArray::kDefaultGrowBy);
    if (fillKind == kSolidOrPattern)
        FillSolidOrPattern(dc, points, counts, polygonCount);
    preparedSequence.SetSize(0, KVColorArray::kDefaultGrowBy);
}

void KVDBrush::FillPolygon(CDC* dc, const POINT* points, int count)
{
    const INT counts[1] = {count};
    FillPolyPolygon(dc, points, counts, 1);
}

void KVDBrush::FillRect(CDC* dc, int left, int top, int right, int bottom)
{
    // A rectangle without width or height is skipped, but swapped edges still give a proper
    // outline.
    if (left == right || top == bottom)
        return;
    const POINT corners[4] = {{left, top}, {left, bottom}, {right, bottom}, {right, top}};
    FillPolygon(dc, corners, 4);
}

void KVDBrush::FillSolidOrPattern(CDC* dc, const POINT* points, const INT* counts,
                                  int polygonCount)
{
    if (fillMode == 0)
        return;
    const int saved = dc->SaveDC();
    HGDIOBJ oldPen = dc->SelectObject(GetStockObject(NULL_PEN));
    // Mode 1 paints backColor and 2 foreColor; 3 is the first pattern mode and asks for pattern 2.
    // The null pen keeps the outline from being stroked.
    if (fillMode <= 2) {
        const COLORREF solid = fillMode == 1 ? backColor : foreColor;
        CBrush brush;
        brush.CreateSolidBrush(solid & 0xFFFFFF);
        HGDIOBJ oldBrush = dc->SelectObject(static_cast<HGDIOBJ>(brush.m_hObject));
        DrawPolyPolygon(dc, points, counts, polygonCount);
        dc->SelectObject(oldBrush);
    } else if (foreColor != kNoColor || backColor != kNoColor) {
        const PatternRows rows = GetDashPattern(fillMode - 1, dc->IsPrinting());
        // A missing colour borrows the other one, so the pattern comes out in a single colour;
        // with both missing nothing is painted.
        const COLORREF text = foreColor == kNoColor ? backColor : foreColor;
        const COLORREF back = backColor == kNoColor ? foreColor : backColor;
        const COLORREF oldText = dc->SetTextColor(text);
        const COLORREF oldBack = dc->SetBkColor(back);
        CBitmap bitmap;
        CreatePatternBitmap(&bitmap, rows.get());
        CBrush brush;
        brush.CreatePatternBrush(&bitmap);
        HGDIOBJ oldBrush = dc->SelectObject(static_cast<HGDIOBJ>(brush.m_hObject));
        DrawPolyPolygon(dc, points, counts, polygonCount);
        // The old brush goes back first, since GDI does not delete a brush that is still selected
        // into a DC.
        dc->SelectObject(oldBrush);
        brush.DeleteObject();
        bitmap.DeleteObject();
        dc->SetTextColor(oldText);
        dc->SetBkColor(oldBack);
    }
    dc->SelectObject(oldPen);
    dc->RestoreDC(saved);
}
