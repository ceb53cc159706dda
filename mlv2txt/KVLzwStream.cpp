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
        m_block.assign(kBlockSize, 0);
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
    m_limit = compressed * kMaxExpansion + kExpansionAllowance;
}

void KVLzwDecoder::Stop()
{
    m_source = nullptr;
    m_blockPos = m_blockLen = 0;
    m_groupBits = m_bitPos = m_groupWidth = 0;
    m_historyStart = 0;
    m_historySize = m_delivered = 0;
    m_started = m_ended = false;
    m_keyPos = 0;
    m_produced = 0;
    ResetDictionary();
}

void KVLzwDecoder::ResetDictionary()
{
    m_width = 9;
    m_maxCode = 511;
    m_nextFree = kFirstFree;
    m_full = false;
}

bool KVLzwDecoder::FetchGroup()
{
    // A group is the w bytes of eight codes of width w; the last group of a stream is shorter.
    int have = 0;
    while (have < m_width) {
        if (m_blockPos == m_blockLen) {
            m_blockPos = 0;
            m_blockLen = m_source ? static_cast<size_t>(std::max(
                                        m_source->Read(m_block.data(), kBlockSize), 0))
                                  : 0;
            if (m_blockLen == 0)
                break;
        }
        size_t take = std::min<size_t>(m_width - have, m_blockLen - m_blockPos);
        std::memcpy(m_group + have, m_block.data() + m_blockPos, take);
        m_blockPos += take;
        have += static_cast<int>(take);
    }
    std::memset(m_group + have, 0, sizeof m_group - have);
    m_groupBits = have * 8;
    m_bitPos = 0;
    m_groupWidth = m_width;
    return have > 0;
}

inline int KVLzwDecoder::GetCode()
{
    if (m_width != m_groupWidth || m_bitPos + m_width > m_groupBits) {
        if (!FetchGroup())
            return -1;
    }
    if (m_bitPos + m_width > m_groupBits)
        return -1;  // the bits after the last code of a short group
    int byte = m_bitPos >> 3;
    uint32_t bits = static_cast<uint32_t>(m_group[byte]) |
                    (static_cast<uint32_t>(m_group[byte + 1]) << 8) |
                    (static_cast<uint32_t>(m_group[byte + 2]) << 16);
    uint32_t code = (bits >> (m_bitPos & 7)) & ((1u << m_width) - 1);
    m_bitPos += m_width;
    return static_cast<int>(code);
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

inline void KVLzwDecoder::AppendEntry(uint32_t code, uint64_t start, size_t len)
{
    BYTE* const history = m_history;
    BYTE* const out = history + m_historySize;
    if (start >= m_historyStart) {
        const BYTE* from = history + (start - m_historyStart);
        const size_t distance = static_cast<size_t>(out - from);
        if (distance >= kSlack || len <= distance) {
            // A step at a time: what runs past the entry's end lies in the slack and is written
            // over by the next entry.
            for (size_t done = 0; done < len; done += kSlack)
                std::memmove(out + done, from + done, kSlack);
        } else {
            // The entry this very code defines, shorter than a step: its bytes repeat its start.
            for (size_t i = 0; i < len; ++i)
                out[i] = from[i];
        }
    } else {
        // Made before the oldest byte kept: spelled out from its last byte back to its first.
        const uint16_t* const prefix = m_prefix;
        const BYTE* const suffix = m_suffix;
        const bool defining = code == m_nextFree && !m_full;
        BYTE* p = out + len - (defining ? 2 : 1);
        uint32_t c = defining ? m_previous : code;
        while (c > 255 && p > out) {
            *p-- = suffix[c];
            c = prefix[c];
        }
        *p = static_cast<BYTE>(c);
        if (defining)  // the previous entry and its own first byte
            out[len - 1] = out[0];
    }
    m_historySize += len;
    m_produced += static_cast<int64_t>(len);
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
    ++m_produced;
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
    uint16_t* const prefix = m_prefix;
    BYTE* const suffix = m_suffix;
    uint64_t* const entries = m_entries;
    BYTE* const history = m_history;
    while (m_historySize < target) {
        if (m_produced > m_limit) {
            m_ended = true;
            break;
        }
        int read = GetCode();
        if (read < 0) {
            m_ended = true;
            break;
        }
        uint32_t code = static_cast<uint32_t>(read);
        if (code == kClear) {
            ResetDictionary();
            if (!StartRun())
                break;
            continue;
        }
        const uint64_t at = m_historyStart + m_historySize;
        if (code < 256) {
            history[m_historySize++] = static_cast<BYTE>(code);
            ++m_produced;
        } else if (code < m_nextFree || m_full) {
            const uint64_t entry = entries[code];
            AppendEntry(code, entry >> 16, static_cast<size_t>(entry & 0xFFFF) + 1);
        } else if (code == m_nextFree) {
            // The entry this code defines: the previous entry and its own first byte.
            AppendEntry(code, m_previousStart, m_previousLength + 1);
        } else {
            m_ended = true;  // an invalid code ends the data
            break;
        }
        const size_t len = static_cast<size_t>(m_historyStart + m_historySize - at);

        if (!m_full) {
            prefix[m_nextFree] = static_cast<uint16_t>(m_previous);
            suffix[m_nextFree] = history[at - m_historyStart];
            entries[m_nextFree] = (m_previousStart << 16) | m_previousLength;
            if (m_nextFree == m_maxCode) {
                if (m_maxCode < kTableSize - 1 && m_width < kMaxWidth) {
                    m_maxCode = 2 * m_maxCode + 1;
                    ++m_width;
                    ++m_nextFree;
                } else {
                    m_full = true;
                }
            } else {
                ++m_nextFree;
            }
        }
        m_previous = code;
        m_previousStart = at;
        m_previousLength = len;
    }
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
