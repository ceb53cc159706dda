#pragma once
// The book-binding list a document carries in its typesetting information: strings with one
// option value, stored as one tagged record.
#include "platform/base/Collections.h"

class CArchive;

class KVBookBindArray : public CStringArray {
    DECLARE_SERIAL(KVBookBindArray)

public:
    static constexpr DWORD kRecordTag = 0x11010f00;
    static constexpr DWORD kFixedSize = 4;

    KVBookBindArray() = default;
    void Serialize(CArchive& ar) override;

    int m_option = 0;  // one byte when stored
};
