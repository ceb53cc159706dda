#pragma once
// Password-protected older documents for the tests, and a password prompt that answers from a
// list of entries.
#include <cstring>
#include <deque>
#include <string>

#include "LegacyFixture.h"
#include "docmodel/KVDocPassword.h"

namespace legacy_fixture {

// Answers the password prompt from a list of entries; an empty list cancels.
class ScriptedPasswordDlg : public KVPasswordDlg {
public:
    explicit ScriptedPasswordDlg(std::deque<std::u16string>* entries) : m_entries(entries) {}

protected:
    BOOL GetEntry(CString& entry) override
    {
        if (m_entries->empty())
            return FALSE;
        entry = CString(m_entries->front());
        m_entries->pop_front();
        return TRUE;
    }

private:
    std::deque<std::u16string>* m_entries;
};

// A document with the password flag, its streams keyed with the password's digest.
inline Document Protected(const char* password)
{
    Document doc;
    doc.flags = 0x400 | 0x1;
    doc.digest.resize(8);
    KVDocPassword::ComputeDigest(reinterpret_cast<const BYTE*>(password), static_cast<int>(std::strlen(password)),
                                 doc.digest.data(), &doc.checkByte);
    return doc;
}

}  // namespace legacy_fixture
