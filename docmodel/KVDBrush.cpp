/*
 * Holds the settings of a fill and moves them to and from an archive record. The fill kind and the
 * colour-list flag work as a pair: SetFillKind changes them together, Serialize completes the flag
 * on loading, and GetGradientColors reads it to choose between the list and the two plain colours.
 * A load gathers all values in locals and assigns them last, so a refused colour list leaves the
 * brush unchanged.
 */
#include "docmodel/KVDBrush.h"

#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVDBrush, CObject, 0)

namespace {
// Kinds above this one (but 21) are not kept by SetFillKind, and a stored one of them takes
// its colours from the list.
constexpr LONG kLastKeptKind = 16;

// The message comes before the throw because CUserException stands for an error the user has
// already been told about.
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

DWORD KVDBrush::GetStoredSize() const
{
    // An empty list gives 60 bytes, three colours give 72.
    return static_cast<DWORD>(colors.GetSize() + 15) * 4;
}

void KVDBrush::CopyFrom(const KVDBrush& other)
{
    // Stops a self-copy before the colour list is asked to copy from itself.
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

void KVDBrush::SetFillKind(LONG kind)
{
    if (kind == kExplicitNoFill || kind <= kLastKeptKind) {
        fillKind = kind;
        flags &= static_cast<BYTE>(~kColorListFlag);
    } else {
        // Kinds 17 to 20 and 22 upwards end here: 18, for example, becomes 2 with the flag set,
        // and its own number is lost.
        fillKind = kPlainGradient;
        flags |= kColorListFlag;
    }
}

void KVDBrush::GetGradientColors(KVColorArray* out) const
{
    // The flag alone is not enough: an empty list falls through to the two plain colours, so the
    // caller never receives an empty result.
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
        // The count goes into the fixed body while the colours go into the extra block, which is
        // why loading has to compare the two.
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
    if (!(storedFlags & kColorListFlag) && kind > kLastKeptKind)
        storedFlags |= kColorListFlag;

    // The colour list comes only with an extra block, and the stored count must be backed by
    // it; a list that disagrees with its block is refused rather than read past its end.
    KVColorArray loaded;
    const bool hasList = record->extra != nullptr;
    if (hasList) {
        ByteReader e = RecordExtra(*record);
        // The product is taken in 64 bits, since a count of 0x40000001 times 4 would wrap to 4 in
        // 32 bits and pass with a single colour. Negative counts are refused first, because the
        // cast would turn them into huge ones.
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
    if (hasList)
        colors.CopyFrom(loaded);
}
