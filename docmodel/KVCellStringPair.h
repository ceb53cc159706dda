#pragma once
// A pair of strings a table cell can carry: two fixed 256-unit buffers, stored whole and carried
// unchanged.
#include "platform/base/Types.h"

class CArchive;

class KVCellStringPair {
public:
    static constexpr DWORD kRecordTag = 0x11011902;
    static constexpr DWORD kBodySize = 1024;
    static constexpr int kUnits = 256;
    static constexpr UINT kReadErrorId = 20164;

    // A null text empties the string; a text of at most 255 characters is copied; a longer one
    // (measured over at most 256 units) leaves the string unchanged.
    void SetFirst(const TCHAR* text) { Set(m_first, text); }
    void SetSecond(const TCHAR* text) { Set(m_second, text); }

    TCHAR m_first[kUnits] = {};
    TCHAR m_second[kUnits] = {};

private:
    static void Set(TCHAR* buffer, const TCHAR* text);
};

// Storing writes both buffers whole; loading copies the two halves of the record. A failed read
// shows 20164 and throws CUserException, leaving the pair as it was.
void SerializeCellStringPair(KVCellStringPair* pair, CArchive& ar);
