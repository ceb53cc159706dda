/*
 * Holds a fill's kind, mode, colours and gradient values as public fields, and moves them to and
 * from one record. Serialize writes a fixed body followed by the colour list as an extra block,
 * and on loading takes the list when that block is present and long enough for the stored count.
 * CopyFrom takes over more than the record does, since paramB is copied but not stored.
 */
#pragma once
// provisional: the fill attribute of drawn things, with only what the frame model needs (its
// fields, copy, stored size and record 0x11010600 with the colour list). The drawing subsystem
// replaces this with the full brush (fill painting, pattern table).
#include <vector>

#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Types.h"
#include "platform/ui/MessageBox.h"

class KVDBrush {
public:
    static constexpr DWORD kRecordTag = 0x11010600;
    static constexpr DWORD kBodySize = 36;
    static constexpr UINT kReadError = 469;
    static constexpr BYTE kColorListFlag = 0x02;

    // Stored as 16 bits and read back unsigned, so -1 would return as 65535 and, being above 16,
    // would also set kColorListFlag.
    LONG fillKind = 0;
    // In the fill code 0 paints nothing, 1 uses backColor, 2 foreColor, and 3 upwards a pattern in
    // both colours.
    int8_t fillMode = 2;
    COLORREF foreColor = 0x000000;
    COLORREF backColor = 0xFFFFFF;
    BYTE opacity = 255;
    std::vector<COLORREF> colors;
    LONG gradientAngle = 0;
    LONG centreX = 50;
    LONG centreY = 50;
    WORD paramA = 30;
    // The default leaves kColorListFlag clear, so a new brush does not claim a colour list.
    BYTE flags = 0x01;
    BYTE reserved = 0;
    // Loading does not touch this value: a new brush still has 36 afterwards.
    LONG paramB = 36;

    void CopyFrom(const KVDBrush& other)
    {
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
        colors = other.colors;
    }
    DWORD GetStoredSize() const { return static_cast<DWORD>((colors.size() + 15) * 4); }

    // The two branches must agree on order and widths, which add up to kBodySize: 16 bytes up to
    // reserved, 12 for the count and two colours, 8 for the rest.
    void Serialize(CArchive& ar)
    {
        if (ar.IsStoring()) {
            ByteWriter w;
            w.I32(gradientAngle);
            w.I32(centreX);
            w.I32(centreY);
            w.U16(paramA);
            w.U8(flags);
            w.U8(reserved);
            w.U32(static_cast<DWORD>(colors.size()));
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
        gradientAngle = r.I32();
        centreX = r.I32();
        centreY = r.I32();
        paramA = r.U16();
        flags = r.U8();
        reserved = r.U8();
        const DWORD count = r.U32();
        foreColor = r.U32();
        backColor = r.U32();
        opacity = r.U8();
        r.Skip(1);
        fillKind = r.U16();
        fillMode = r.I8();
        if (!(flags & kColorListFlag) && fillKind > 16)
            flags |= kColorListFlag;
        if (record->extra) {
            // The stored count must be backed by the extra block.
            ByteReader e = RecordExtra(*record);
            // The count is unsigned and widened before the multiplication, so a huge one cannot
            // wrap round to a small size. The vector is allocated after this test, which bounds it
            // by the bytes really present.
            if (!e.CanRead(static_cast<uint64_t>(count) * 4)) {
                AfxMessageBox(kReadError);
                AfxThrowUserException();
            }
            std::vector<COLORREF> loaded(count);
            for (COLORREF& c : loaded)
                c = e.U32();
            colors = std::move(loaded);
        }
    }
};
