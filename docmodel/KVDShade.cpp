/*
 * Keeps a shadow's colour, pattern, offsets and on flag, stores them as a record, and turns
 * imported shadow settings into offsets. SetOffsetFromDirection works from the import fields, so
 * these must be filled in before it is called; its result lands in the two offsets that Serialize
 * writes. The import fields and the outline style and width are not part of the record.
 */
#include "docmodel/KVDShade.h"

#include <algorithm>
#include <climits>

#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"

IMPLEMENT_SERIAL(KVDShade, CObject, 0)

namespace {
// Importer offsets beyond a 16-bit field would wrap round and throw the shadow to the other
// side; they are held at the nearest value the field can keep.
SHORT ToOffset(LONG v) { return static_cast<SHORT>(std::clamp<LONG>(v, SHRT_MIN, SHRT_MAX)); }

int Sign(LONG v) { return (v > 0) - (v < 0); }

// The offsets of a shadow given only by its direction signs; the first matching row wins.
struct DirectionRow {
    // The signs to match, each -1, 0 or +1, for importSignA, importSignB and importSignC in that
    // order.
    int a, b, c;
    SHORT x, y;
};
constexpr SHORT kD = KVDShade::kImportDistance;
constexpr DirectionRow kDirectionRows[] = {
    {+1, +1, 0, -kD, kD}, {-1, +1, 0, kD, -kD}, {+1, -1, 0, -kD, kD},  {-1, -1, 0, kD, kD},
    {+1, 0, -1, -kD, kD}, {-1, 0, -1, kD, kD},  {+1, -1, -1, -kD, kD}, {-1, -1, -1, kD, kD},
    {0, +1, -1, 0, 0},    {0, -1, 0, kD, kD},
};
}  // namespace

void KVDShade::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter w;
        w.Reserve(kBodySize);
        w.U32(foreColor);
        w.Zeros(2);
        w.I16(offsetX);
        w.I16(offsetY);
        w.I8(pattern);
        // Only the low byte is kept; an on flag whose low byte is 0 would come back off.
        const BYTE on = static_cast<BYTE>(shadowOn);
        // An on value of 0x100 is stored as 1, while 0x102 is stored as 2.
        w.U8(on == 0 && shadowOn != 0 ? 1 : on);
        w.Zeros(4);
        WriteRecordBytes(ar, kRecordTag, w.Data());
        return;
    }
    BYTE body[kBodySize];
    ReadRecordIntoOrFail(ar, kRecordTag, body, kBodySize, kReadError);
    ByteReader r(body, kBodySize);
    // Reads in the order of the writes above, skipping the same two filler bytes, so a change to
    // one side needs the same change on the other.
    foreColor = r.U32();
    r.Skip(2);
    offsetX = r.I16();
    offsetY = r.I16();
    pattern = r.I8();
    shadowOn = r.U8();
}

void KVDShade::GetValues(COLORREF* color, int8_t* patternOut, SHORT* dx, SHORT* dy,
                         DWORD* on) const
{
    *color = foreColor;
    *patternOut = pattern;
    *dx = offsetX;
    *dy = offsetY;
    *on = shadowOn;
}

void KVDShade::SetValues(COLORREF color, int8_t patternIn, SHORT dx, SHORT dy, DWORD on)
{
    foreColor = color;
    pattern = patternIn;
    offsetX = dx;
    offsetY = dy;
    shadowOn = on;
}

KVDShade* KVDShade::SetOffsetFromDirection()
{
    switch (importKind) {
    case 0:
        // An importX of 40000 is held at 32767; a bare cast would make it -25536.
        offsetX = ToOffset(importX);
        offsetY = ToOffset(importY);
        break;
    case 1:
        offsetX = -kImportDistance;
        offsetY = -kImportDistance;
        break;
    case 2:
        // A non-zero importX supplies the offsets itself, and the direction table is consulted
        // only when it is 0.
        if (importX != 0) {
            // Two negative signs replace both imported distances, so the import fields themselves
            // change before they are used.
            if (importSignA < 0 && importSignB < 0) {
                importX = -kImportDistance;
                importY = -kImportDistance;
            }
            offsetX = ToOffset(importX);
            offsetY = ToOffset(importY);
            break;
        }
        for (const DirectionRow& row : kDirectionRows) {
            // Only the signs count: 5, -3 and 0 match the row +1, -1, 0 and give -kD across and kD
            // down. A combination without a row leaves both offsets as they were.
            if (Sign(importSignA) == row.a && Sign(importSignB) == row.b &&
                Sign(importSignC) == row.c) {
                offsetX = row.x;
                offsetY = row.y;
                // Leaves only the loop; the break after it ends the case.
                break;
            }
        }
        break;
    case 5:
        if (importX > 0 && importY > 0)
            importX = importY = kImportDistance;
        else if (importX < 0 && importY < 0)
            importX = importY = -kImportDistance;
        // The offsets are 0 whatever the import values; the lines above adjust only importX and
        // importY, and leave them alone when their signs differ or one is 0.
        offsetX = 0;
        offsetY = 0;
        break;
    default:
        break;
    }
    return this;
}

LONG KVDShade::GetEffectiveWidth(BOOL printing) const
{
    static constexpr LONG kScreenRows[4] = {4, 5, 5, 6};
    static constexpr LONG kPrintRows[4] = {16, 17, 17, 18};
    if (outlineStyle == KVDPen::kNoLine)
        return 0;
    // The table index relies on the four multi-stroke styles being numbered consecutively from
    // kDouble: kThickThin takes entry 1, so 5 rows on screen and 17 in print.
    if (outlineStyle >= KVDPen::kDouble && outlineStyle <= KVDPen::kTriple)
        return (printing ? kPrintRows : kScreenRows)[outlineStyle - KVDPen::kDouble];
    return outlineWidth;
}
