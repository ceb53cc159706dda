/*
 * Keeps the stored fields of a line attribute and derives from them what stroking needs: which
 * dash units are painted, how many pixels a stroke covers and which of three ways it is drawn. The
 * width metrics follow width only when UpdateWidthMetrics runs; CopyFrom calls it, but a plain
 * assignment to width does not.
 */
#include "docmodel/KVDPen.h"

#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"

IMPLEMENT_SERIAL(KVDPen, CObject, 0)

BOOL IsDashUnitOn(LONG style, LONG k, DashMode mode)
{
    if (style < KVDPen::kDash || style > KVDPen::kDashDotDot)
        return TRUE;
    // In C++ the remainder of a negative number is not positive, so -1 % 4 would pass the tests
    // below as painted.
    if (k < 0)
        return FALSE;
    const bool dot = mode == DashMode::Dot;
    switch (style) {
    case KVDPen::kDash:
        return k % 4 <= 1;
    case KVDPen::kLongDash:
        return k % 6 <= 3;
    case KVDPen::kDashDot: {
        // In run mode units 0 to 7 are the dash, 8 and 9 a gap, 10 and 11 the dot, 12 and 13 a
        // gap.
        const LONG u = k % 14;
        return dot ? (u <= 6 || u == 10) : (u <= 7 || u == 10 || u == 11);
    }
    default: {
        const LONG u = k % 18;
        return dot ? (u <= 6 || u == 10 || u == 14)
                   : (u <= 7 || u == 10 || u == 11 || u == 14 || u == 15);
    }
    }
}

void KVDPen::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter w;
        w.Reserve(kBodySize);
        w.U32(static_cast<DWORD>(width));
        w.U32(foreColor);
        w.U32(backColor);
        w.Zeros(2);
        w.U16(static_cast<WORD>(style));
        w.U16(static_cast<WORD>(auxValue));
        w.I8(pattern);
        w.Zeros(5);
        WriteRecordBytes(ar, kRecordTag, w.Data());
        return;
    }
    BYTE body[kBodySize];
    ReadRecordIntoOrFail(ar, kRecordTag, body, kBodySize, kReadError);
    ByteReader r(body, kBodySize);
    width = r.I32();
    foreColor = r.U32();
    backColor = r.U32();
    r.Skip(2);
    style = r.U16();
    auxValue = r.U16();
    pattern = r.I8();
}

void KVDPen::CopyFrom(const KVDPen& other)
{
    style = other.style;
    width = other.width;
    UpdateWidthMetrics();
    foreColor = other.foreColor;
    backColor = other.backColor;
    pattern = other.pattern;
    auxValue = other.auxValue;
}

LONG KVDPen::GetEffectiveWidth(BOOL printing) const
{
    static constexpr LONG kScreenRows[4] = {4, 5, 5, 8};
    static constexpr LONG kPrintRows[4] = {16, 17, 17, 18};
    if (style == kNoLine)
        return 0;
    if (style >= kDouble && style <= kTriple)
        return printing ? kPrintRows[style - kDouble] : kScreenRows[style - kDouble];
    return width;
}

void KVDPen::UpdateWidthMetrics()
{
    // Plain halving would give a one-pixel line a half width of 0.
    if (width == 1) {
        halfWidth = 1;
        oddWidth = 0;
    } else {
        halfWidth = width / 2;
        oddWidth = width % 2;
    }
    // Width 6 gives a step of 6 and width 40 gives 23; from 41 on it stays at 24.
    dashStep = width > 40 ? 24 : 3 + width / 2;
}

BOOL KVDPen::IsThinSolid() const
{
    return (pattern == 1 || pattern == 2) && GetEffectiveWidth(FALSE) <= 1;
}

KVDPen::DrawCase KVDPen::GetDrawCase() const
{
    // Must be asked first, since a thin pen also has pattern 1 or 2 and would pass the next test.
    if (IsThinSolid())
        return DrawCase::ThinSolid;
    if (pattern == 1 || pattern == 2)
        return DrawCase::ThickSolid;
    return DrawCase::Pattern;
}
