#include "mlv2txt/KVLzwStream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "mlv2txt/KVCompoundFile.h"
#include "platform/base/ByteIO.h"

namespace {
constexpr int kBlockSize = 4096;
constexpr uint32_t kClear = 256;
constexpr uint32_t kFirstFree = 257;
constexpr uint32_t kTableSize = 65536;
constexpr int kMaxWidth = 16;
// The decoded bytes kept for entries to be copied from, the longest entry, and what a slide
// keeps: every entry made this long ago or less is copied.
constexpr size_t kHistory = size_t{512} << 10;
constexpr size_t kLongestEntry = 65536;
constexpr size_t kKeptOnSlide = size_t{192} << 10;
constexpr size_t kSlack = 16;
}  // namespace

struct KVLzwDecoder::Tables {
    uint16_t prefix[kTableSize];
    BYTE suffix[kTableSize];
    uint64_t entries[kTableSize];
    BYTE history[kHistory + kSlack];
};

namespace {
// The block of the last decoder that ended. Plain storage, never destroyed: a decoder ending
// while the process exits still finds it.
constinit std::atomic<KVLzwDecoder::Tables*> g_waitingTables{nullptr};

// Frees the waiting block when the library is unloaded or the process ends, so that neither
// leaves it behind unreachable.
struct FreeWaitingTables {
    ~FreeWaitingTables() { delete g_waitingTables.exchange(nullptr); }
} g_freeWaitingTables;
}  // namespace

void KVLzwDecoder::HandOn::operator()(Tables* tables) const noexcept
{
    delete g_waitingTables.exchange(tables);
}

// ---------------------------------------------------------------------------------------------
// KVLzwDecoder

void KVLzwDecoder::Start(KVCompoundStream* source, const BYTE* key, int keyLength)
{
    if (!m_tables) {
        // Left as they come: a short stream touches only the little of them it uses.
        m_tables.reset(g_waitingTables.exchange(nullptr));
        if (!m_tables)
            m_tables.reset(new Tables);
        m_block.assign(kBlockSize + kSlack, 0);
        m_prefix = m_tables->prefix;
        m_suffix = m_tables->suffix;
        m_entries = m_tables->entries;
        m_history = m_tables->history;
    }
    Stop();
    m_source = source;
    m_keyLength = 1;
    m_key[0] = 0;
    if (key && keyLength > 0) {
        m_keyLength = std::min(keyLength, 255);
        std::memcpy(m_key, key, static_cast<size_t>(m_keyLength));
    }
    // A key of zero bytes leaves the data as it is.
    m_keyed = false;
    for (int i = 0; i < m_keyLength; ++i)
        m_keyed = m_keyed || m_key[i] != 0;
    int64_t compressed = source ? std::max<int64_t>(source->Length(), 0) : 0;
    m_limit = static_cast<uint64_t>(compressed * kMaxExpansion + kExpansionAllowance);
}

void KVLzwDecoder::Stop()
{
    m_source = nullptr;
    m_blockPos = m_blockLen = 0;
    m_groupData = m_group;
    m_bitPos = m_groupWidth = m_codesLeft = 0;
    m_historyStart = 0;
    m_historySize = m_delivered = 0;
    m_started = m_ended = false;
    m_keyPos = 0;
    ResetDictionary();
}

void KVLzwDecoder::ResetDictionary()
{
    SetWidth(9);
    m_maxCode = 511;
    m_nextFree = kFirstFree;
    m_full = false;
}

inline void KVLzwDecoder::SetWidth(int width)
{
    m_width = width;
    if (width != m_groupWidth)
        m_codesLeft = 0;
}

bool KVLzwDecoder::FetchGroup()
{
    // A group is the w bytes of eight codes of width w; the last group of a stream is shorter.
    m_bitPos = 0;
    m_groupWidth = m_width;
    if (m_blockLen - m_blockPos >= static_cast<size_t>(m_width)) {
        m_groupData = m_block.data() + m_blockPos;
        m_blockPos += static_cast<size_t>(m_width);
        m_codesLeft = 8;
        return true;
    }
    int have = 0;
    while (have < m_width) {
        if (m_blockPos == m_blockLen) {
            m_blockPos = 0;
            m_blockLen = m_source ? static_cast<size_t>(std::clamp(
                                        m_source->Read(m_block.data(), kBlockSize), 0, kBlockSize))
                                  : 0;
            if (m_blockLen == 0)
                break;
        }
        size_t take = std::min<size_t>(m_width - have, m_blockLen - m_blockPos);
        std::memcpy(m_group + have, m_block.data() + m_blockPos, take);
        m_blockPos += take;
        have += static_cast<int>(take);
    }
    m_groupData = m_group;
    // The bits after the last whole code of a short group are no code.
    m_codesLeft = have * 8 / m_width;
    return m_codesLeft > 0;
}

inline int KVLzwDecoder::GetCode()
{
    if (m_codesLeft == 0 && !FetchGroup())
        return -1;
    // A code of at most 16 bits at any bit offset lies in four bytes; the bits loaded past the
    // group's end are masked off.
    const uint32_t bits = LoadU32(m_groupData + (m_bitPos >> 3)) >> (m_bitPos & 7);
    m_bitPos += m_width;
    --m_codesLeft;
    return static_cast<int>(bits & ((1u << m_width) - 1));
}

void KVLzwDecoder::ApplyKey(BYTE* p, int n)
{
    if (!m_keyed)
        return;
    for (int i = 0; i < n; ++i) {
        p[i] ^= m_key[m_keyPos];
        if (++m_keyPos == m_keyLength)
            m_keyPos = 0;
    }
}

void KVLzwDecoder::Slide()
{
    const size_t kept = std::min(m_historySize, kKeptOnSlide);
    BYTE* const history = m_history;
    std::memmove(history, history + m_historySize - kept, kept);
    m_historyStart += m_historySize - kept;
    m_historySize = kept;
    m_delivered = kept;
}

void KVLzwDecoder::SpellOut(uint32_t code, bool defining, BYTE* out, size_t len) const
{
    // From the last byte back to the first; an entry this very code defines (code is then the
    // previous one) is the previous entry and its own first byte.
    BYTE* p = out + len - (defining ? 2 : 1);
    uint32_t c = code;
    while (c > 255 && p > out) {
        *p-- = m_suffix[c];
        c = m_prefix[c];
    }
    *p = static_cast<BYTE>(c);
    if (defining)
        out[len - 1] = out[0];
}

bool KVLzwDecoder::StartRun()
{
    int code;
    do {
        code = GetCode();
    } while (code == static_cast<int>(kClear));
    if (code < 0 || code > 255) {
        m_ended = true;
        return false;
    }
    m_previous = static_cast<uint32_t>(code);
    m_previousStart = m_historyStart + m_historySize;
    m_previousLength = 1;
    m_history[m_historySize++] = static_cast<BYTE>(code);
    return true;
}

void KVLzwDecoder::Fill(size_t target)
{
    if (!m_started) {
        m_started = true;
        ResetDictionary();
        if (!StartRun())
            return;
    }
    // Decoding stops once the stream has decoded to more than its limit.
    const uint64_t base = m_historyStart;
    const size_t stop = m_limit >= base ? static_cast<size_t>(std::min<uint64_t>(target, m_limit - base + 1)) : 0;

    // The state of the loop in locals: stores into the history could otherwise alias it.
    // The tables through one pointer, which leaves registers for the rest.
    Tables* const t = m_tables.get();
    BYTE* const history = t->history;
    size_t size = m_historySize;
    uint32_t nextFree = m_nextFree, maxCode = m_maxCode;
    bool full = m_full;
    uint32_t previous = m_previous;
    uint64_t previousStart = m_previousStart;
    size_t previousLength = m_previousLength;
    const BYTE* group = m_groupData;
    int bitPos = m_bitPos, codesLeft = m_codesLeft, width = m_width;
    uint32_t mask = (1u << width) - 1;
    const BYTE* const block = m_block.data();
    size_t blockPos = m_blockPos, blockLen = m_blockLen;

    auto save = [&] {
        m_historySize = size;
        m_nextFree = nextFree;
        m_maxCode = maxCode;
        m_full = full;
        m_previous = previous;
        m_previousStart = previousStart;
        m_previousLength = previousLength;
        m_groupData = group;
        m_bitPos = bitPos;
        m_codesLeft = codesLeft;
        m_width = width;
        m_blockPos = blockPos;
    };
    auto load = [&] {
        size = m_historySize;
        nextFree = m_nextFree;
        maxCode = m_maxCode;
        full = m_full;
        previous = m_previous;
        previousStart = m_previousStart;
        previousLength = m_previousLength;
        group = m_groupData;
        bitPos = m_bitPos;
        codesLeft = m_codesLeft;
        width = m_width;
        mask = (1u << width) - 1;
        blockPos = m_blockPos;
        blockLen = m_blockLen;
    };

    while (size < stop) {
        if (codesLeft == 0) {
            if (blockLen - blockPos >= static_cast<size_t>(width)) {
                // A whole group in the block, read where it lies.
                group = block + blockPos;
                blockPos += static_cast<size_t>(width);
                codesLeft = 8;
                bitPos = 0;
                m_groupWidth = width;
            } else {
                save();
                const bool more = FetchGroup();
                load();
                if (!more) {
                    m_ended = true;
                    break;
                }
            }
        }
        // A code of at most 16 bits at any bit offset lies in four bytes; the bits loaded past
        // the group's end are masked off.
        uint32_t bits;
        std::memcpy(&bits, group + (bitPos >> 3), sizeof bits);
        const uint32_t code = (bits >> (bitPos & 7)) & mask;
        bitPos += width;
        --codesLeft;

        if (code == kClear) {
            save();
            ResetDictionary();
            const bool started = StartRun();
            load();
            if (!started)
                break;
            continue;
        }
        const uint64_t at = base + size;
        BYTE* const out = history + size;
        size_t len = 1;
        BYTE first;  // the entry's first byte, read from what was copied rather than from out
        if (code < 256) {
            first = static_cast<BYTE>(code);
            *out = first;
        } else if (code < nextFree || full) {
            const uint64_t entry = t->entries[code];
            const uint64_t start = entry >> 16;
            len = static_cast<size_t>(entry & 0xFFFF) + 1;
            if (start >= base) {
                // An entry lies wholly before the end of the history: copied a step at a time,
                // what runs past its end lies in the slack and is written over by the next one.
                const BYTE* const from = history + (start - base);
                BYTE step[kSlack];
                std::memcpy(step, from, kSlack);
                std::memcpy(out, step, kSlack);
                first = step[0];
                for (size_t done = kSlack; done < len; done += kSlack)
                    std::memmove(out + done, from + done, kSlack);
            } else {
                SpellOut(code, false, out, len);
                first = *out;
            }
        } else if (code == nextFree) {
            // The entry this code defines: the previous entry and its own first byte.
            len = previousLength + 1;
            if (previousStart >= base) {
                const BYTE* const from = history + (previousStart - base);
                if (previousLength >= kSlack) {
                    for (size_t done = 0; done < len; done += kSlack)
                        std::memmove(out + done, from + done, kSlack);
                } else {
                    // Shorter than a step: its bytes repeat its start.
                    for (size_t i = 0; i < len; ++i)
                        out[i] = from[i];
                }
            } else {
                SpellOut(previous, true, out, len);
            }
            first = *out;
        } else {
            m_ended = true;  // an invalid code ends the data
            break;
        }
        size += len;

        if (!full) {
            t->prefix[nextFree] = static_cast<uint16_t>(previous);
            t->suffix[nextFree] = first;
            t->entries[nextFree] = (previousStart << 16) | previousLength;
            if (nextFree == maxCode) {
                if (maxCode < kTableSize - 1 && width < kMaxWidth) {
                    maxCode = 2 * maxCode + 1;
                    ++width;
                    mask = (1u << width) - 1;
                    codesLeft = 0;  // a new width starts a new group
                    ++nextFree;
                } else {
                    full = true;
                }
            } else {
                ++nextFree;
            }
        }
        previous = code;
        previousStart = at;
        previousLength = len;
    }
    save();
    if (!m_ended && size < target)
        m_ended = true;  // the limit is reached
}

int KVLzwDecoder::Decode(BYTE* destination, int n)
{
    if (n <= 0 || !destination || !m_history)
        return 0;
    int count = 0;
    for (;;) {
        const int take = static_cast<int>(std::min<size_t>(static_cast<size_t>(n - count), m_historySize - m_delivered));
        std::memcpy(destination + count, m_history + m_delivered, static_cast<size_t>(take));
        ApplyKey(destination + count, take);
        m_delivered += static_cast<size_t>(take);
        count += take;
        if (count == n || m_ended || !m_source)
            return count;
        // Everything decoded is delivered: room for the longest entry at the end of the history.
        if (m_historySize >= kHistory - kLongestEntry)
            Slide();
        Fill(std::min(m_historySize + static_cast<size_t>(n - count), kHistory - kLongestEntry));
    }
}

// ---------------------------------------------------------------------------------------------
// KVLzwStream

KVLzwStream::KVLzwStream() : m_ahead(kBlockSize), m_aheadPos(kBlockSize), m_aheadEnd(kBlockSize) {}

int KVLzwStream::Open(int mode, const BYTE* key, int keyLength)
{
    m_mode = mode == kLzw ? kLzw : kPlain;
    m_aheadPos = m_aheadEnd = kBlockSize;
    if (m_mode == kLzw) {
        try {
            m_decoder.Start(m_source, key, keyLength);
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
    return 1;
}

void KVLzwStream::Close()
{
    m_decoder.Stop();
    m_aheadPos = m_aheadEnd = kBlockSize;
}

int KVLzwStream::ReadSource(BYTE* destination, int n)
{
    if (m_mode == kLzw)
        return m_decoder.Decode(destination, n);
    return m_source ? m_source->Read(destination, n) : 0;
}

int KVLzwStream::Read(void* destination, int n)
{
    if (n <= 0 || !destination)
        return 0;
    BYTE* dst = static_cast<BYTE*>(destination);

    int delivered = std::min(n, m_aheadEnd - m_aheadPos);
    if (delivered > 0) {
        std::memcpy(dst, m_ahead.data() + m_aheadPos, static_cast<size_t>(delivered));
        m_aheadPos += delivered;
    }
    if (delivered == n)
        return n;

    // Whole blocks go straight to the destination.
    int rest = n - delivered;
    int direct = rest / kBlockSize * kBlockSize;
    int got = 0;
    while (got < direct) {
        int k = ReadSource(dst + delivered + got, direct - got);
        if (k <= 0)
            break;
        got += k;
    }
    delivered += got;
    if (got < direct)
        return delivered;
    rest -= direct;
    if (rest == 0)
        return delivered;

    // The tail comes through the read-ahead buffer.
    m_aheadPos = 0;
    m_aheadEnd = 0;
    while (m_aheadEnd < rest) {
        int k = ReadSource(m_ahead.data() + m_aheadEnd, kBlockSize - m_aheadEnd);
        if (k <= 0)
            break;
        m_aheadEnd += k;
    }
    int take = std::min(rest, m_aheadEnd);
    std::memcpy(dst + delivered, m_ahead.data(), static_cast<size_t>(take));
    m_aheadPos = take;
    return delivered + take;
}

// ---------------------------------------------------------------------------------------------
// Records

WORD KVRecord::U16(size_t at) const
{
    return at + 2 <= body.size() ? LoadU16(body.data() + at) : static_cast<WORD>(U8(at));
}

DWORD KVRecord::U32(size_t at) const
{
    if (at + 4 <= body.size())
        return LoadU32(body.data() + at);
    DWORD v = 0;
    for (size_t i = 0; i < 4; ++i)
        v |= static_cast<DWORD>(U8(at + i)) << (8 * i);
    return v;
}

namespace {
// Reads length bytes into buffer (resized to at least minimum) in steps, so that a stored
// length larger than the data never allocates more than what really arrives.
bool ReadPart(KVLzwStream& stream, std::vector<BYTE>& buffer, DWORD length, DWORD minimum)
{
    constexpr DWORD kStep = 1u << 20;
    buffer.clear();
    DWORD done = 0;
    while (done < length) {
        DWORD step = std::min(kStep, length - done);
        buffer.resize(static_cast<size_t>(done) + step);
        int got = stream.Read(buffer.data() + done, static_cast<int>(step));
        done += static_cast<DWORD>(std::max(got, 0));
        if (got < static_cast<int>(step))
            return false;
    }
    buffer.resize(std::max(length, minimum), 0);
    return true;
}
}  // namespace

int ReadStreamRecord(KVLzwStream& stream, KVRecord& record)
{
    const DWORD expected = record.tag;
    const DWORD smallest = record.bodyLength;
    record.body.clear();
    record.extra.clear();

    BYTE head[12];
    if (stream.Read(head, sizeof head) != static_cast<int>(sizeof head))
        return 0;
    record.tag = LoadU32(head);
    DWORD total = LoadU32(head + 4);
    record.extraLength = LoadU32(head + 8);
    if (total == 0 || total < record.extraLength)
        return 0;
    record.bodyLength = total - record.extraLength;
    if (expected != 0 && record.tag != expected)
        return 0;
    if (record.bodyLength > kMaxRecordBody || record.extraLength > kMaxRecordBody)
        return 0;
    if (!ReadPart(stream, record.body, record.bodyLength, std::min(smallest, kMaxRecordBody)))
        return 0;
    if (record.extraLength != 0 && !ReadPart(stream, record.extra, record.extraLength, 0))
        return 0;
    BYTE checksum = 0;
    if (stream.Read(&checksum, 1) != 1)
        return 0;
    record.checksum = checksum;
    BYTE sum = 0;
    for (DWORD i = 0; i < record.bodyLength; ++i)
        sum = static_cast<BYTE>(sum + record.body[i]);
    for (BYTE b : record.extra)
        sum = static_cast<BYTE>(sum + b);
    return sum == checksum ? 1 : 0;
}
