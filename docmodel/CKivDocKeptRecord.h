#pragma once
// A record the document carries for a part of the model that has no class of its own yet (table
// editor, bullets, image stack, label, scripts, paper form): written in its empty form, and when
// a file brings one, kept as read and written back unchanged.
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CArchive;

class CKivDocKeptRecord : public CObject {
public:
    // emptyBodySize: the body of the empty form (zeros). countHeaded: the body starts with a
    // count of records that follow it, which only the missing class could read, so a record
    // with a count other than 0 fails the load. messageId: shown when the record cannot be read
    // (0: the failure is an archive format error).
    CKivDocKeptRecord(DWORD tag, DWORD emptyBodySize, bool countHeaded, UINT messageId)
        : m_tag(tag), m_emptyBodySize(emptyBodySize), m_countHeaded(countHeaded), m_messageId(messageId)
    {
        Reset();
    }

    void Reset();
    void Serialize(CArchive& ar) override;

    DWORD Tag() const { return m_tag; }
    const std::vector<BYTE>& Body() const { return m_body; }
    const std::vector<BYTE>& Extra() const { return m_extra; }

private:
    [[noreturn]] void Fail() const;

    DWORD m_tag;
    DWORD m_emptyBodySize;
    bool m_countHeaded;
    UINT m_messageId;
    std::vector<BYTE> m_body;
    std::vector<BYTE> m_extra;
};
