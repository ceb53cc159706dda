#pragma once
// Slide-show settings of one page: transition effect, colours, delay and a text, carried
// through load, save and copy.
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Collections.h"
#include "platform/base/Types.h"

class CArchive;

class CPresentPage : public CObject {
    DECLARE_SERIAL(CPresentPage)

public:
    static constexpr DWORD kRecordTag = 0x16000000;
    static constexpr DWORD kFixedSize = 68;

    CPresentPage() = default;
    void Serialize(CArchive& ar) override;
    // Everything but value P4 and the list; value P3 becomes 0.
    void CopyFrom(const CPresentPage& other);
    BOOL IsDefault() const;

    LONG m_effect = 0;
    LONG m_valueP1 = 1;
    LONG m_colourDirection = 6;
    LONG m_startColour = 0xFFFFFF;
    LONG m_endColour = 0xFFFFFF;
    LONG m_valueP2 = 1;
    LONG m_valueP3 = 0;
    LONG m_delay = 5;
    LONG m_valueP4 = 0;
    CDWordArray m_list;
    CString m_text;
    LONG m_valueP5 = 0;
    LONG m_valueP6 = 0;
    DWORD m_flags = 0;

private:
    void ResetValues();
};

// The settings a page owns: the page settings with the user's defaults from the profile.
class CPresentPageInfo : public CPresentPage {
    DECLARE_SERIAL(CPresentPageInfo)

public:
    CPresentPageInfo();

    LONG m_defaultStartColour;
    LONG m_defaultEndColour;
};
