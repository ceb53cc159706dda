/*
 * Packs property entries into 512-byte pages of a Word file, one page at a time. CountFit comes
 * first and appends source entries until the page is full; LayOut then writes file positions,
 * offset bytes and blocks for just those entries. Both work on the same parallel lists (entries,
 * character counts, block costs) and on byte totals passed by reference, so an entry has to be
 * added to or taken from all of them together. LayOut ends by moving the file position on to the
 * next page's first character.
 */
#include "filters/word/KVWordFkpBuilder.h"

#include <algorithm>

#include "filters/word/WordBytes.h"

namespace {

int BlockLength(const KVWordPropRecord& entry)
{
    // block[0] counts the bytes after it, so a block fills this length plus one.
    return entry.HasEmptyBlock() ? 0 : entry.block[0];
}

} // namespace

void KVWordEntryFkpBuilder::TakeBackLast(int& pageBytes, int& blockBytes)
{
    const int cost = m_blockCosts.back();
    pageBytes -= cost + 5;
    blockBytes -= cost;
    m_entries.pop_back();
    m_charCounts.pop_back();
    m_blockCosts.pop_back();
}

void KVWordEntryFkpBuilder::CountFit(int& nextEntry, int& pageBytes, int& blockBytes)
{
    int distinct = 0;
    int index = std::max(nextEntry, 0);
    const int count = static_cast<int>(m_source.size());
    while (index < count) {
        KVWordPropRecord& entry = *m_source[static_cast<size_t>(index)];
        bool onPage = false;
        for (DWORD placed : m_entries)
            onPage = onPage || m_source[placed]->identifier == entry.identifier;
        int cost = 0;
        if (!onPage) {
            // The first entry of an identifier on a page has to bring the block itself, so an
            // empty one takes a copy from a source entry with the same identifier. The copy stays
            // in the source list, where LayOut finds it.
            if (entry.HasEmptyBlock()) {
                for (const auto& other : m_source) {
                    if (other->identifier == entry.identifier && !other->HasEmptyBlock()) {
                        entry.block = other->block;
                        break;
                    }
                }
            }
            if (!entry.HasEmptyBlock()) {
                cost = BlockLength(entry) + 1;
                ++distinct;
            }
        }
        m_entries.push_back(static_cast<DWORD>(index));
        m_charCounts.push_back(static_cast<DWORD>(entry.value));
        m_blockCosts.push_back(cost);
        pageBytes += 5 + cost;
        blockBytes += cost;
        ++index;
        // Entry and block bytes, one possible pad byte per distinct block and 4 bytes for the
        // closing FC may reach 511, as the last byte holds the count. A total of exactly 511 stops
        // the loop and is kept; 512 gives the last entry back.
        if (pageBytes + distinct + 4 > 510)
            break;
    }
    if (pageBytes + distinct + 4 > 511 && !m_entries.empty()) {
        TakeBackLast(pageBytes, blockBytes);
        --index;
    }
    nextEntry = index;
}

void KVWordEntryFkpBuilder::LayOut(int& pageBytes, int& blockBytes)
{
    size_t n = m_entries.size();
    m_fc.assign(n + 1, 0);
    m_shared.assign(n, 0);
    m_pad.assign(n, 0);
    m_offsets.assign(n, 0);
    m_page.fill(0);
    m_fc[0] = m_filePosition;
    for (size_t j = 0; j < n; ++j)
        m_fc[j + 1] = m_fc[j] + 2 * static_cast<LONG>(m_charCounts[j]);

    std::vector<BYTE> assigned(n, 0);
    int placedBytes = 0;
    int padCount = 0;
    for (size_t j = 0; j < n; ++j) {
        const KVWordPropRecord& entry = *m_source[m_entries[j]];
        bool shared = false;
        for (size_t k = 0; k < j && !shared; ++k) {
            if (assigned[k] && m_source[m_entries[k]]->identifier == entry.identifier) {
                m_shared[j] = 1;
                m_offsets[j] = m_offsets[k];
                shared = true;
            }
        }
        assigned[j] = 1;
        if (shared || entry.HasEmptyBlock())
            continue;
        const int w = BlockLength(entry);
        // Offsets are stored in words, so a block must start at an even byte. A first block with w
        // = 5 would start at 505; the pad byte moves it to 504, stored as 252, and it ends at 509.
        if ((510 - w - placedBytes) % 2 != 0) {
            m_pad[j] = 1;
            ++padCount;
            if (pageBytes + padCount > 507) {
                TakeBackLast(pageBytes, blockBytes);
                --n;
                if (j >= n)
                    break;
            }
        }
        const int position = 510 - w - placedBytes - m_pad[j];
        // The header (FCs and offset bytes) ends before any block: CountFit left room for it.
        const int headerEnd = static_cast<int>(4 * (n + 1) + n);
        if (position >= headerEnd) {
            for (int b = 0; b <= w; ++b) {
                const size_t from = static_cast<size_t>(b);
                m_page[static_cast<size_t>(position + b)] =
                    from < entry.block.size() ? entry.block[from] : 0;
            }
        }
        m_offsets[j] = static_cast<BYTE>(position / 2);
        placedBytes += w + 1 + m_pad[j];
    }
    m_fc.resize(n + 1);
    m_shared.resize(n);
    m_pad.resize(n);
    m_offsets.resize(n);

    for (size_t j = 0; j <= n; ++j)
        PutLEDWord(m_page.data() + 4 * j, static_cast<DWORD>(m_fc[j]));
    for (size_t j = 0; j < n; ++j)
        m_page[4 * (n + 1) + j] = m_offsets[j];
    m_page[kPageSize - 1] = static_cast<BYTE>(n);
    m_filePosition = m_fc[n];
}
