#pragma once
// The text reader of documents of version 5.00: hands the text to the output callback one
// paragraph per line in the Korean code page. It also tells the signatures of the older versions
// apart, which gives the codes 12 to 16, and refuses versions 6.00 to 8.00.
#include "mlv2txt/KVTextReader.h"

class KVText5Reader : public KVTextReader {
public:
    KVText5Reader(KVOutputCallback output, FILE* source, const void* memory, int64_t memorySize,
                  FILE* target);

    // The version code of an older document's header (at least 37 bytes, or null): 4 unknown,
    // 12 "QZQ", 13 to 16 versions 2.00 to 4.50, 17 version 5.00, 18 to 20 versions 6.00 to 8.00.
    static int ClassifySignature(const BYTE* header);

protected:
    int Convert() override;
    bool ReadPage(KVLzwStream& s) override;
    bool ReadOutline(KVLzwStream& s, DWORD tag) override;
    bool ReadTable(KVLzwStream& s) override;
    int NodeCode(BYTE kind, BYTE flags, WORD code) const override;
    int AddChar(WORD code) override;
    bool AddNodes(const BYTE* nodes, size_t count) override;

private:
    DWORD m_flags = 0;
    DWORD m_masterPages = 0, m_bodyPages = 0;
};
