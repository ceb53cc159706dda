#pragma once
// The text reader of documents of the current format (signatures 9.00 and 9.01): hands the text
// to the output callback one paragraph per line, as UTF-16 little-endian bytes.
#include "mlv2txt/KVTextReader.h"

class KVText9Reader : public KVTextReader {
public:
    using KVTextReader::KVTextReader;

    bool IsVersion900() const { return m_version900; }
    DWORD DocumentFlags(int i) const { return m_flags[i & 1]; }

protected:
    int Convert() override;
    bool ReadPage(KVLzwStream& s) override;
    bool ReadOutline(KVLzwStream& s, DWORD tag) override;
    bool ReadTable(KVLzwStream& s) override;
    int NodeCode(BYTE kind, BYTE flags, WORD code) const override;
    int AddChar(WORD code) override;
    bool AddNodes(const BYTE* nodes, size_t count) override;

private:

    DWORD m_flags[2] = {};
    DWORD m_masterPages = 0, m_bodyPages = 0, m_webPages = 0;
    bool m_version900 = false;
};
