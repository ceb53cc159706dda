#pragma once
// The document's label settings: a text and numeric settings that are read, kept and written
// back unchanged.
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CArchive;

class CLabel : public CObject {
    DECLARE_SERIAL(CLabel)

public:
    static constexpr DWORD kRecordTag = 0x11011e00;
    static constexpr DWORD kBodySize = 52;
    static constexpr UINT kReadErrorId = 9035;

    // A failed read, or a text longer than the record holds, shows 9035 and throws
    // CUserException.
    void Serialize(CArchive& ar) override;

    LONG m_f = 0;  // only its low byte is stored
    BYTE m_g = 0;
    CString m_text;
    BYTE m_h = 0;
    BYTE m_i = 0;
    LONG m_a = 0;
    LONG m_b = 0;
    BYTE m_j = 0;
    BYTE m_k = 0;
    LONG m_c[6] = {};
    BYTE m_l = 0;
    LONG m_d = 0;
    LONG m_e = 0;
    CString m_unstored;
};
