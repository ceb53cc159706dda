#pragma once
// Slide-show settings of one frame: its effect and delay, carried through load, save and copy.
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CArchive;

class CPresentFrame : public CObject {
    DECLARE_SERIAL(CPresentFrame)

public:
    static constexpr DWORD kRecordTag = 0x11060000;
    static constexpr DWORD kFixedSize = 24;

    CPresentFrame() = default;
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CPresentFrame& other);
    BOOL IsDefault() const;

    LONG m_effectType = 43;
    LONG m_delay = 1;
    LONG m_valueF3 = 0;
    LONG m_valueF4 = 0;
};

// The settings a frame owns: the frame settings with the user's defaults from the profile.
class CPresentFrameInfo : public CPresentFrame {
    DECLARE_SERIAL(CPresentFrameInfo)

public:
    CPresentFrameInfo();
};
