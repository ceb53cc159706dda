#pragma once
// provisional: the shadow attribute of drawn things, with only what the frame model needs (its
// fields, stored size and record 0x11010700). The drawing subsystem replaces this with the full
// shade (shadow painting).
#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"
#include "platform/base/Types.h"

class KVDShade {
public:
    static constexpr DWORD kRecordTag = 0x11010700;
    static constexpr DWORD kBodySize = 16;
    static constexpr UINT kReadError = 473;

    COLORREF foreColor = 0x808080;
    int8_t pattern = 2;
    SHORT offsetX = 0;
    SHORT offsetY = 0;
    DWORD shadowOn = 0;

    DWORD GetStoredSize() const { return 40; }

    void Serialize(CArchive& ar)
    {
        if (ar.IsStoring()) {
            ByteWriter w;
            w.U32(foreColor);
            w.Zeros(2);
            w.I16(offsetX);
            w.I16(offsetY);
            w.I8(pattern);
            w.U8(static_cast<BYTE>(shadowOn));
            w.Zeros(4);
            WriteRecordBytes(ar, kRecordTag, w.Data());
            return;
        }
        KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kReadError);
        ByteReader r = RecordBody(*record, kBodySize);
        foreColor = r.U32();
        r.Skip(2);
        offsetX = r.I16();
        offsetY = r.I16();
        pattern = r.I8();
        shadowOn = r.U8();
    }
};
