#pragma once
// Builders of the 512-byte formatted disk pages (FKP) of a written Word file. One builder lays
// out one page: which entries of its kind fit (CountFit) and where each entry's property block
// goes (LayOut). The base keeps what every kind of page has; each kind supplies both steps.
#include <array>
#include <vector>

#include "filters/word/KVWordPropRecord.h"
#include "platform/base/Types.h"

class KVWordFkpBuilder {
public:
    static constexpr int kPageSize = 512;
    static constexpr LONG kFirstTextFc = 1024;

    KVWordFkpBuilder() = default;
    virtual ~KVWordFkpBuilder() = default;
    KVWordFkpBuilder(const KVWordFkpBuilder&) = delete;
    KVWordFkpBuilder& operator=(const KVWordFkpBuilder&) = delete;

    // Places entries from nextEntry on while they fit; the running page and block byte counts
    // come in and go out, and nextEntry comes back as the first entry left for the next page.
    virtual void CountFit(int& nextEntry, int& pageBytes, int& blockBytes) = 0;
    // Gives the placed entries their file positions and block places.
    virtual void LayOut(int& pageBytes, int& blockBytes) = 0;

    int EntryCount() const { return static_cast<int>(m_entries.size()); }

    std::vector<LONG> m_fc;     // one more than the page has entries
    std::vector<BYTE> m_shared; // per entry: uses the block of an earlier entry
    std::vector<BYTE> m_pad;    // per entry: a zero byte follows its block
    LONG m_filePosition =
        kFirstTextFc;                // of the page's first character; the next page's after LayOut
    std::vector<DWORD> m_entries;    // indexes into the source list
    std::vector<DWORD> m_charCounts; // characters of each placed entry
};

// The pages of the writer's paragraph-end entries (the records AddParagraphEntry makes): each
// entry costs its FC and offset byte, plus its property block unless an entry with the same
// identifier already on the page lends it.
class KVWordEntryFkpBuilder : public KVWordFkpBuilder {
public:
    explicit KVWordEntryFkpBuilder(KVWordPropRecordArray& source) : m_source(source) {}

    void CountFit(int& nextEntry, int& pageBytes, int& blockBytes) override;
    void LayOut(int& pageBytes, int& blockBytes) override;

    // The page as written: the FCs, one word offset per entry, the blocks from the end of the
    // page downward, the entry count in the last byte. Complete after LayOut.
    const std::array<BYTE, kPageSize>& Page() const { return m_page; }

    std::vector<BYTE> m_offsets; // word offset of each entry's block, 0 for none

private:
    void TakeBackLast(int& pageBytes, int& blockBytes);

    KVWordPropRecordArray& m_source;
    std::vector<int> m_blockCosts; // of each placed entry, as CountFit counted it
    std::array<BYTE, kPageSize> m_page{};
};
