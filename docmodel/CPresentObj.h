#pragma once
// The document's slide-show settings and its list of sounds. The word processor stores and
// carries them; it does not run the show.
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Collections.h"
#include "platform/base/Types.h"

class CArchive;

class CPresentSound : public CObject {
    DECLARE_SERIAL(CPresentSound)

public:
    static constexpr DWORD kRecordTag = 0x11012000;
    static constexpr DWORD kFixedSize = 8;

    CPresentSound() = default;
    void Serialize(CArchive& ar) override;

    void AddSound(DWORD valueA, DWORD valueB, const CString& name, const BYTE* data, DWORD size);
    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_data.size()); }
    void RemoveAll();

    CStringArray m_names;
    std::vector<std::vector<BYTE>> m_data;  // one owned block per sound
    CDWordArray m_sizes;
    CDWordArray m_valueB;
    CDWordArray m_valueA;
};

class CPresentObj : public CObject {
    DECLARE_SERIAL(CPresentObj)

public:
    static constexpr DWORD kRecordTag = 0x20000000;
    static constexpr DWORD kFixedSize = 76;

    // Defaults from the profile section "Present Default".
    CPresentObj();
    void Serialize(CArchive& ar) override;

    // The background picture counts only with option bit 4 set and bit 5 clear.
    BOOL UsesBackgroundPicture() const { return (m_options & 0x30) == 0x10; }

    LONG m_state = 0;  // not stored
    CPresentSound m_sounds;
    LONG m_leadValue = 1;
    LONG m_indicator = 0;
    LONG m_pencil = 0;
    DWORD m_options = 0;
    CDWordArray m_listA;
    CDWordArray m_listB;
    LONG m_startColour = 0xFFFFFF;
    LONG m_endColour = 0xFFFFFF;
    LONG m_colourDirection = 6;
    LONG m_backgroundPicture = 0;
    LONG m_delay = 5;
    LONG m_effect = 1;
};
