#pragma once
// provisional: the line attribute of drawn things, with only what the frame model needs (its
// fields, copy, stored size and record 0x11010500). The drawing subsystem replaces this with the
// full pen (width metrics, stroking).
#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"
#include "platform/base/Types.h"

class KVDPen {
public:
    static constexpr DWORD kRecordTag = 0x11010500;
    static constexpr DWORD kBodySize = 24;
    static constexpr UINT kReadError = 471;

    LONG style = 1;
    LONG width = 6;
    COLORREF foreColor = 0x000000;
    COLORREF backColor = 0xFFFFFF;
    int8_t pattern = 2;
    LONG auxValue = 0;

    void CopyFrom(const KVDPen& other)
    {
        style = other.style;
        width = other.width;
        foreColor = other.foreColor;
        backColor = other.backColor;
        pattern = other.pattern;
        auxValue = other.auxValue;
    }
    DWORD GetStoredSize() const { return 48; }
    // Drawn width: 0 without a line, fixed row counts for the multi-stroke styles.
    LONG GetEffectiveWidth(BOOL printing) const
    {
        static constexpr LONG kScreen[4] = {4, 5, 5, 8};
        static constexpr LONG kPrint[4] = {16, 17, 17, 18};
        if (style == 0)
            return 0;
        if (style >= 6 && style <= 9)
            return printing ? kPrint[style - 6] : kScreen[style - 6];
        return width;
    }

    void Serialize(CArchive& ar)
    {
        if (ar.IsStoring()) {
            ByteWriter w;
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
        KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kReadError);
        ByteReader r = RecordBody(*record, kBodySize);
        width = r.I32();
        foreColor = r.U32();
        backColor = r.U32();
        r.Skip(2);
        style = r.U16();
        auxValue = r.U16();
        pattern = r.I8();
    }
};
