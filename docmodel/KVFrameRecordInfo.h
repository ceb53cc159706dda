#pragma once
// RecInf: record information a frame can carry, read, kept and written back unchanged.
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CArchive;

// A frame holds its record information as an object of the frame's optional trailers, so the
// structure is a CObject here.
class RecInf : public CObject {
    DECLARE_SERIAL(RecInf)

public:
    static constexpr DWORD kRecordTag = 0x11012200;
    static constexpr DWORD kBodySize = 72;
    static constexpr UINT kReadErrorId = 513;
    static constexpr int kBlockSize = 42;

    // A failed read shows 513 and throws CUserException. Buffers the extra block is too short
    // for are dropped with all that follow them; the record still counts as read.
    void Serialize(CArchive& ar) override;
    // Releases the four buffers.
    void Free();

    WORD m_size = 88;
    WORD m_value1 = 0;
    BYTE m_block[kBlockSize] = {};
    BYTE m_value2 = 1;
    WORD m_value3 = 0;
    BYTE m_value4 = 0;
    BYTE m_value5 = 1;
    BYTE m_value6 = 0;
    BYTE m_value7 = 0;
    DWORD m_value8 = 0;
    WORD m_value9 = 0;
    BYTE m_value10 = 0;
    BYTE m_value11 = 0;
    std::u16string m_buffer1;  // UTF-16
    std::vector<BYTE> m_buffer2;
    std::u16string m_buffer3;
    std::u16string m_buffer4;
};

// The record information a frame reads when its record says it carries one (the frame services'
// creator from the start).
CObject* CreateFrameRecordInfo();
