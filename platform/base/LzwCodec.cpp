#include "platform/base/LzwCodec.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/base/ByteIO.h"

namespace {
// The writer's table holds at most half as many entries as it has slots, so that probes stay
// short. The part of it in use starts small and doubles as the dictionary grows: a short stream
// (most of a document's are) does not clear and touch the half megabyte a full dictionary needs.
constexpr UINT kFirstHashBits = 11;
constexpr UINT kLastHashBits = lzw::kWriterHashBits;
// Every code stays below the table's size: at most half of it holds entries, and the byte codes
// fit in the other half.
static_assert((1u << (kFirstHashBits - 1)) >= lzw::kFirstFree);
static_assert((size_t{1} << kLastHashBits) > lzw::kWriterLastCode);
}  // namespace

void lzw::Key::Set(const BYTE* key, UINT length)
{
    if (!key || length == 0) {
        m_bytes[0] = 0;
        m_length = 1;
        return;
    }
    m_length = std::min<UINT>(length, 255);
    std::memcpy(m_bytes, key, m_length);
}

void lzw::Key::Apply(BYTE* data, size_t count, DWORD position) const
{
    if (IsEmpty())
        return;
    while (count > 0) {
        // The position counts modulo 2^32, as a byte at a time would.
        const size_t untilWrap = static_cast<size_t>(0xFFFFFFFFu - position) + 1;
        const size_t n = std::min(count, untilWrap);
        UINT k = position % m_length;
        for (size_t i = 0; i < n; ++i) {
            data[i] ^= m_bytes[k];
            if (++k == m_length)
                k = 0;
        }
        data += n;
        count -= n;
        position += static_cast<DWORD>(n);
    }
}

// ---- writer ---------------------------------------------------------------------------------

bool LzwWriter::Start(Sink sink, const BYTE* key, UINT keyLength)
{
    // The table is made for a full dictionary, but only the part in use is ever touched.
    if (!m_keys.Acquire() || !m_hash.Acquire()) {
        m_keys.Release();
        m_hash.Release();
        return false;
    }
    m_hashBits = kFirstHashBits;
    m_sink = std::move(sink);
    m_key.Set(key, keyLength);
    m_keyPos = 0;
    m_started = false;
    m_pendingReset = false;
    m_prefix = 0;
    m_bits = 0;
    m_bitCount = 0;
    m_groupCodes = 0;
    m_groupWidth = 9;
    m_blockSize = 0;
    // The table is cleared by the first Write, once its size for the stream is known.
    m_width = 9;
    m_maxCode = 511;
    m_nextFree = lzw::kFirstFree;
    m_hashCleared = false;
    return true;
}

void LzwWriter::ResetDictionary()
{
    // A table grown for a full dictionary keeps its size: the stream is long enough to fill it
    // again.
    std::memset(m_hash.get(), 0, (size_t{1} << m_hashBits) * sizeof(WORD));
    m_width = 9;
    m_maxCode = 511;
    m_nextFree = lzw::kFirstFree;
}

namespace {
// The prefix spread by its byte: the byte's share is worked out while the previous lookup is
// still under way, so that the lookup of the next prefix waits only for an exclusive or. Both
// are below the table's size (a code is below 2^11 at the smallest size, and the table is more
// than twice the entries), so the slot needs no mask.
inline UINT ByteSpread(UINT c, UINT hashBits) { return (c * 0x9E3779B1u) >> (32 - hashBits); }
inline UINT HomeSlot(UINT prefix, UINT c, UINT hashBits) { return prefix ^ ByteSpread(c, hashBits); }
}  // namespace

UINT LzwWriter::FreeSlot(uint32_t key) const
{
    const UINT mask = (1u << m_hashBits) - 1;
    UINT slot = HomeSlot(key >> 8, key & 0xFF, m_hashBits);
    while (m_hash[slot] != 0)
        slot = (slot + 1) & mask;
    return slot;
}

void LzwWriter::SizeHashFor(size_t size)
{
    // A document's streams code four bytes or more to an entry: the table starts large enough
    // for that many, at most half full, instead of doubling its way there and entering the
    // dictionary again at every step. A guess too small still grows; too large only clears more.
    const size_t entries = size / 4;
    while (m_hashBits < kLastHashBits && (size_t{1} << m_hashBits) < 2 * entries)
        ++m_hashBits;
    std::memset(m_hash.get(), 0, (size_t{1} << m_hashBits) * sizeof(WORD));
}

void LzwWriter::GrowHash()
{
    ++m_hashBits;
    std::memset(m_hash.get(), 0, (size_t{1} << m_hashBits) * sizeof(WORD));
    for (UINT code = lzw::kFirstFree; code < m_nextFree; ++code)
        m_hash[FreeSlot(m_keys[code])] = static_cast<WORD>(code);
}

void LzwWriter::Write(const BYTE* data, size_t size)
{
    if (!m_hash)
        return;
    if (!m_hashCleared) {
        SizeHashFor(size);
        m_hashCleared = true;
    }
    if (m_key.IsEmpty()) {
        WriteKeyed(data, size);
        m_keyPos += static_cast<DWORD>(size);
        return;
    }
    // The key goes on a copy, a block at a time: a division per byte would cost more than the
    // dictionary lookup.
    BYTE keyed[lzw::kBlockSize];
    while (size > 0) {
        const size_t n = std::min<size_t>(size, sizeof keyed);
        std::memcpy(keyed, data, n);
        m_key.Apply(keyed, n, m_keyPos);
        WriteKeyed(keyed, n);
        m_keyPos += static_cast<DWORD>(n);
        data += n;
        size -= n;
    }
}

void LzwWriter::WriteKeyed(const BYTE* data, size_t size)
{
    const BYTE* const end = data + size;
    if (data == end)
        return;
    if (!m_started || m_pendingReset) {
        m_prefix = *data++;
        m_started = true;
        m_pendingReset = false;
    }
    // The loop that runs once a byte: the entry of the prefix and the byte is looked up, and
    // found most of the time. A miss emits the prefix and enters the new entry here, with the
    // writer's state in locals (the block's byte stores would otherwise make the compiler reload
    // every member after each); only what happens once in many codes (a full block, a change of
    // width inside a group, a table to grow, a full dictionary) goes through AddEntry.
    WORD* const hash = m_hash.get();
    uint32_t* const keys = m_keys.get();
    UINT prefix = m_prefix;
    UINT bits = m_hashBits;
    UINT mask = (1u << bits) - 1;
    // Entries may be made here without the table growing while this stays above nextFree.
    UINT growAt = NextGrowth();
    uint64_t pending = m_bits;
    UINT pendingCount = m_bitCount;
    UINT groupCodes = m_groupCodes;
    UINT groupWidth = m_groupWidth;
    UINT nextFree = m_nextFree;
    UINT width = m_width;
    UINT maxCode = m_maxCode;
    UINT blockSize = m_blockSize;
    while (data != end) {
        const BYTE c = *data++;
        const uint32_t key = (prefix << 8) | c;
        UINT slot = HomeSlot(prefix, c, bits);
        UINT held;
        while ((held = hash[slot]) != 0 && keys[held] != key)
            slot = (slot + 1) & mask;
        if (held != 0) {
            prefix = held;
            continue;
        }
        // The codes of a group share one width: the group's width is the writer's unless the
        // width grew inside it. A word that fills the block hands it on, which AddEntry does.
        if (nextFree < growAt && (groupCodes == 0 || groupWidth == width) &&
            (pendingCount + width < 32 || blockSize + 4 < lzw::kBlockSize)) {
            if (groupCodes == 0)
                groupWidth = width;
            pending |= uint64_t{prefix} << pendingCount;
            pendingCount += width;
            if (pendingCount >= 32) {
                PutWordAt(m_block + blockSize, static_cast<uint32_t>(pending));
                blockSize += 4;
                pending >>= 32;
                pendingCount -= 32;
            }
            groupCodes = (groupCodes + 1) & 7;
            hash[slot] = static_cast<WORD>(nextFree);
            keys[nextFree] = key;
            if (nextFree > maxCode) {
                maxCode += nextFree;
                ++width;
            }
            ++nextFree;
            prefix = c;
            continue;
        }
        m_bits = pending;
        m_bitCount = pendingCount;
        m_groupCodes = groupCodes;
        m_groupWidth = groupWidth;
        m_nextFree = nextFree;
        m_width = width;
        m_maxCode = maxCode;
        m_blockSize = blockSize;
        AddEntry(prefix, c, slot);
        pending = m_bits;
        pendingCount = m_bitCount;
        groupCodes = m_groupCodes;
        groupWidth = m_groupWidth;
        nextFree = m_nextFree;
        width = m_width;
        maxCode = m_maxCode;
        blockSize = m_blockSize;
        bits = m_hashBits;
        mask = (1u << bits) - 1;
        growAt = NextGrowth();
        if (m_pendingReset) {
            // A cleared dictionary: the next byte starts the next run (possibly in the next
            // call).
            if (data == end)
                break;
            prefix = *data++;
            m_pendingReset = false;
        } else {
            prefix = c;
        }
    }
    m_bits = pending;
    m_bitCount = pendingCount;
    m_groupCodes = groupCodes;
    m_groupWidth = groupWidth;
    m_nextFree = nextFree;
    m_width = width;
    m_maxCode = maxCode;
    m_blockSize = blockSize;
    if (!m_pendingReset)
        m_prefix = prefix;
}

UINT LzwWriter::NextGrowth() const
{
    // AddEntry grows the table before the entry that would fill it past half, and clears a full
    // dictionary; below this code neither happens.
    UINT limit = lzw::kWriterLastCode + 1;
    if (m_hashBits < kLastHashBits)
        limit = std::min<UINT>(limit, (1u << (m_hashBits - 1)) + lzw::kFirstFree);
    return limit;
}

inline void LzwWriter::PutWordAt(BYTE* at, uint32_t word)
{
    at[0] = static_cast<BYTE>(word);
    at[1] = static_cast<BYTE>(word >> 8);
    at[2] = static_cast<BYTE>(word >> 16);
    at[3] = static_cast<BYTE>(word >> 24);
}

inline void LzwWriter::PutWord(uint32_t word)
{
    // The block is filled a word at a time and kBlockSize is a multiple of four, so a word never
    // straddles two blocks.
    PutWordAt(m_block + m_blockSize, word);
    m_blockSize += 4;
    if (m_blockSize == lzw::kBlockSize) {
        if (m_sink)
            m_sink(m_block, lzw::kBlockSize);
        m_blockSize = 0;
    }
}

inline void LzwWriter::MoveWords()
{
    while (m_bitCount >= 32) {
        PutWord(static_cast<uint32_t>(m_bits));
        m_bits >>= 32;
        m_bitCount -= 32;
    }
}

void LzwWriter::PadGroup()
{
    m_bitCount += (8 - m_groupCodes) * m_groupWidth;
    m_groupCodes = 0;
    // The padding is zeros: what is shifted past the buffer's 64 bits was never set.
    while (m_bitCount >= 32) {
        PutWord(static_cast<uint32_t>(m_bits));
        m_bits = m_bitCount >= 64 ? 0 : m_bits >> 32;
        m_bitCount -= 32;
    }
}

inline void LzwWriter::Emit(UINT code)
{
    if (m_groupCodes > 0 && m_groupWidth != m_width)
        PadGroup();
    if (m_groupCodes == 0)
        m_groupWidth = m_width;
    m_bits |= uint64_t{code} << m_bitCount;
    m_bitCount += m_groupWidth;
    MoveWords();
    if (++m_groupCodes == 8)
        m_groupCodes = 0;
}

void LzwWriter::AddEntry(UINT prefix, BYTE c, UINT slot)
{
    Emit(prefix);
    if (m_nextFree <= lzw::kWriterLastCode) {
        const uint32_t key = (prefix << 8) | c;
        // One entry more would fill the table past half: it doubles first.
        if (m_hashBits < kLastHashBits && 2 * (m_nextFree - lzw::kFirstFree + 1) > (1u << m_hashBits)) {
            GrowHash();
            slot = FreeSlot(key);
        }
        m_hash[slot] = static_cast<WORD>(m_nextFree);
        m_keys[m_nextFree] = key;
        if (m_nextFree > m_maxCode) {
            m_maxCode += m_nextFree;
            ++m_width;
        }
        ++m_nextFree;
    } else {
        // Dictionary full: the byte goes out as a literal, then CLEAR, and the byte after it
        // starts the next run.
        Emit(c);
        Emit(lzw::kClear);
        ResetDictionary();
        m_pendingReset = true;
    }
}

void LzwWriter::Finish()
{
    if (!m_hash)
        return;
    if (m_started && !m_pendingReset)
        Emit(m_prefix);
    m_started = false;
    m_pendingReset = false;
    // The last group ends on the byte its last code reaches.
    for (; m_bitCount > 0; m_bitCount = m_bitCount > 8 ? m_bitCount - 8 : 0) {
        m_block[m_blockSize++] = static_cast<BYTE>(m_bits);
        m_bits >>= 8;
    }
    m_bits = 0;
    m_groupCodes = 0;
    if (m_blockSize > 0 && m_sink)
        m_sink(m_block, m_blockSize);
    m_blockSize = 0;
}

// ---- reader ---------------------------------------------------------------------------------

namespace {
// What a slide keeps of the history: every entry made this long ago or less is copied.
constexpr size_t kKeptOnSlide = 384 * 1024;
}  // namespace

bool LzwReader::Start(Source source, const BYTE* key, UINT keyLength)
{
    if (!m_prefixes.Acquire() || !m_suffixes.Acquire() || !m_entries.Acquire() || !m_history.Acquire()) {
        m_prefixes.Release();
        m_suffixes.Release();
        m_entries.Release();
        m_history.Release();
        return false;
    }
    m_source = std::move(source);
    m_key.Set(key, keyLength);
    m_keyPos = 0;
    m_started = false;
    m_ended = false;
    m_limit = UINT64_MAX;
    m_prevCode = 0;
    m_prevStart = 0;
    m_prevLength = 0;
    m_groupData = m_group;
    m_bitPos = 0;
    m_codesLeft = 0;
    m_block.resize(lzw::kBlockSize + 16);
    m_blockLen = 0;
    m_blockPos = 0;
    m_historyStart = 0;
    m_historySize = 0;
    m_delivered = 0;
    ResetDictionary();
    return true;
}

void LzwReader::ResetDictionary()
{
    m_nextFree = lzw::kFirstFree;
    m_width = 9;
    m_maxCode = 511;
    m_full = false;
}

bool LzwReader::LoadGroup()
{
    m_bitPos = 0;
    m_groupWidth = m_width;
    if (m_blockLen - m_blockPos >= m_width) {
        m_groupData = m_block.data() + m_blockPos;
        m_blockPos += m_width;
        m_codesLeft = 8;
        return true;
    }
    UINT got = 0;
    while (got < m_width) {
        if (m_blockPos >= m_blockLen) {
            const UINT n = m_source ? m_source(m_block.data(), lzw::kBlockSize) : 0;
            m_blockLen = std::min<UINT>(n, lzw::kBlockSize);
            m_blockPos = 0;
            if (m_blockLen == 0)
                break;
        }
        m_group[got++] = m_block[m_blockPos++];
    }
    m_groupData = m_group;
    // The bits after the last whole code of a short group are no code.
    m_codesLeft = got * 8 / m_width;
    return m_codesLeft > 0;
}

inline bool LzwReader::ReadCode(UINT& code)
{
    if (m_codesLeft == 0 && !LoadGroup())
        return false;
    // A code of at most 16 bits at any bit offset lies in four bytes; the bits loaded past the
    // group's end are masked off.
    code = (LoadU32(m_groupData + (m_bitPos >> 3)) >> (m_bitPos & 7)) & ((1u << m_width) - 1);
    m_bitPos += m_width;
    --m_codesLeft;
    return true;
}

void LzwReader::Slide()
{
    const size_t kept = std::min(m_historySize, kKeptOnSlide);
    BYTE* const history = m_history.get();
    std::memmove(history, history + m_historySize - kept, kept);
    m_historyStart += m_historySize - kept;
    m_historySize = kept;
    m_delivered = kept;
}

void LzwReader::SpellOut(UINT code, bool defining, BYTE* out, size_t length) const
{
    // From the last byte back to the first; the entry a code defines is the previous entry and
    // its own first byte.
    const WORD* const prefixes = m_prefixes.get();
    const BYTE* const suffixes = m_suffixes.get();
    BYTE* p = out + length - (defining ? 2 : 1);
    UINT cur = code;
    while (cur > 255 && p > out) {
        *p-- = suffixes[cur];
        cur = prefixes[cur];
    }
    *p = static_cast<BYTE>(cur);
    if (defining)
        out[length - 1] = out[0];
}

void LzwReader::Decode(size_t target)
{
    UINT code = 0;
    if (!m_started) {
        m_started = true;
        if (!ReadCode(code) || code > 255) {
            m_ended = true;
            return;
        }
        m_prevCode = code;
        m_prevStart = m_historyStart + m_historySize;
        m_prevLength = 1;
        m_history[m_historySize++] = static_cast<BYTE>(code);
    }
    // The state of the loop in locals: stores into the history could otherwise alias it.
    WORD* const prefixes = m_prefixes.get();
    BYTE* const suffixes = m_suffixes.get();
    uint64_t* const entries = m_entries.get();
    BYTE* const history = m_history.get();
    const uint64_t base = m_historyStart;
    size_t size = m_historySize;
    UINT nextFree = m_nextFree, maxCode = m_maxCode, width = m_width;
    bool full = m_full;
    UINT prevCode = m_prevCode;
    uint64_t prevStart = m_prevStart;
    size_t prevLength = m_prevLength;
    const BYTE* group = m_groupData;
    UINT bitPos = m_bitPos, codesLeft = m_codesLeft;
    const BYTE* const block = m_block.data();
    UINT blockPos = m_blockPos;

    auto save = [&] {
        m_historySize = size;
        m_nextFree = nextFree;
        m_maxCode = maxCode;
        m_width = width;
        m_full = full;
        m_prevCode = prevCode;
        m_prevStart = prevStart;
        m_prevLength = prevLength;
        m_groupData = group;
        m_bitPos = bitPos;
        m_codesLeft = codesLeft;
        m_blockPos = blockPos;
    };
    auto load = [&] {
        size = m_historySize;
        nextFree = m_nextFree;
        maxCode = m_maxCode;
        width = m_width;
        full = m_full;
        group = m_groupData;
        bitPos = m_bitPos;
        codesLeft = m_codesLeft;
        blockPos = m_blockPos;
    };

    while (size < target) {
        if (codesLeft == 0) {
            if (m_blockLen - blockPos >= width) {
                // A whole group in the block, read where it lies.
                group = block + blockPos;
                blockPos += width;
                codesLeft = 8;
                bitPos = 0;
                m_groupWidth = width;
            } else {
                save();
                const bool more = LoadGroup();
                load();
                if (!more) {
                    m_ended = true;
                    break;
                }
            }
        }
        code = (LoadU32(group + (bitPos >> 3)) >> (bitPos & 7)) & ((1u << width) - 1);
        bitPos += width;
        --codesLeft;

        if (code == lzw::kClear) {
            save();
            // Back to 9 bits: a group of a wider width ends here; a 9-bit group goes on.
            if (width != 9)
                m_codesLeft = 0;
            ResetDictionary();
            const bool started = ReadCode(code) && code <= 255;
            load();
            if (!started) {
                m_ended = true;
                break;
            }
            prevCode = code;
            prevStart = base + size;
            prevLength = 1;
            history[size++] = static_cast<BYTE>(code);
            continue;
        }
        const uint64_t at = base + size;
        BYTE* const out = history + size;
        size_t length = 1;
        BYTE first;  // the entry's first byte, read from what was copied rather than from out
        if (code < 256) {
            first = static_cast<BYTE>(code);
            *out = first;
        } else if (code < nextFree || full) {
            const uint64_t entry = entries[code];
            const uint64_t start = entry >> 16;
            length = static_cast<size_t>(entry & 0xFFFF) + 1;
            if (start >= base) {
                // An entry lies wholly before the end of the history: copied 16 bytes a step,
                // what runs past its end lies in the slack and is written over by the next one.
                const BYTE* const from = history + (start - base);
                BYTE step[16];
                std::memcpy(step, from, 16);
                std::memcpy(out, step, 16);
                first = step[0];
                for (size_t done = 16; done < length; done += 16)
                    std::memmove(out + done, from + done, 16);
            } else {
                SpellOut(code, false, out, length);
                first = *out;
            }
        } else if (code == nextFree) {
            // The entry this code defines: the previous entry and its own first byte.
            length = prevLength + 1;
            if (prevStart >= base) {
                const BYTE* const from = history + (prevStart - base);
                if (prevLength >= 16) {
                    for (size_t done = 0; done < length; done += 16)
                        std::memmove(out + done, from + done, 16);
                } else {
                    // Shorter than a step: its bytes repeat its start.
                    for (size_t i = 0; i < length; ++i)
                        out[i] = from[i];
                }
            } else {
                SpellOut(prevCode, true, out, length);
            }
            first = *out;
        } else {  // damaged: the data ends here
            m_ended = true;
            break;
        }
        size += length;
        if (!full) {
            prefixes[nextFree] = static_cast<WORD>(prevCode);
            suffixes[nextFree] = first;
            entries[nextFree] = (prevStart << 16) | prevLength;
            if (nextFree == maxCode) {
                if (maxCode < 65535) {
                    maxCode = 2 * maxCode + 1;
                    ++width;
                    codesLeft = 0;  // a new width starts a new group
                } else {
                    full = true;
                }
            }
            if (!full)
                ++nextFree;
        }
        prevCode = code;
        prevStart = at;
        prevLength = length;
    }
    save();
}

size_t LzwReader::Read(BYTE* buffer, size_t count)
{
    if (!m_prefixes || !buffer)
        return 0;
    size_t delivered = 0;
    for (;;) {
        const size_t n = std::min(count - delivered, m_historySize - m_delivered);
        std::memcpy(buffer + delivered, m_history.get() + m_delivered, n);
        m_delivered += n;
        delivered += n;
        if (delivered == count || m_ended)
            break;
        // Everything decoded is delivered: room for the longest entry at the end of the history.
        if (m_historySize >= lzw::kReaderHistory - lzw::kLongestEntry)
            Slide();
        const uint64_t decoded = m_historyStart + m_historySize;
        if (decoded > m_limit) {
            m_ended = true;
            break;
        }
        // Decoding stops once more than the limit is decoded.
        size_t step = std::min(count - delivered, lzw::kReaderHistory - lzw::kLongestEntry - m_historySize);
        if (m_limit - decoded < step)
            step = static_cast<size_t>(m_limit - decoded) + 1;
        Decode(m_historySize + step);
    }
    m_key.Apply(buffer, delivered, m_keyPos);
    m_keyPos += static_cast<DWORD>(delivered);
    return delivered;
}
