#include "mlv2txt/KVLzwStream.h"

#include <algorithm>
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
}  // namespace

// ---------------------------------------------------------------------------------------------
// KVLzwDecoder

void KVLzwDecoder::Start(KVCompoundStream* source, const BYTE* key, int keyLength)
{
    if (m_prefix.empty()) {
        m_prefix.assign(kTableSize, 0);
        m_suffix.assign(kTableSize, 0);
        m_length.assign(kTableSize, 1);
        m_block.assign(kBlockSize, 0);
        m_overflow.reserve(kBlockSize);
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
    m_overflow.clear();
    m_overflowPos = 0;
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

int KVLzwDecoder::GetCode()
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

// Writes the string of code (len bytes) to out, last byte first along the prefix links; returns
// its first byte. Exactly len bytes are written, whatever the tables hold.
BYTE KVLzwDecoder::Expand(uint32_t code, bool repeat, uint32_t len, BYTE* out) const
{
    // Locals, so that writing the bytes does not make the tables be fetched again each time.
    const uint16_t* prefix = m_prefix.data();
    const BYTE* suffix = m_suffix.data();
    uint32_t k = len - 1;
    uint32_t c = code;
    if (repeat) {
        out[k--] = m_first;  // the string of the previous code followed by its own first byte
        c = m_previous;
    }
    for (; k > 0; --k) {
        out[k] = suffix[c];
        c = prefix[c];
    }
    out[0] = static_cast<BYTE>(c);
    return static_cast<BYTE>(c);
}

int KVLzwDecoder::Decode(BYTE* destination, int n)
{
    if (n <= 0 || !destination)
        return 0;
    int count = 0;
    if (m_overflowPos < m_overflow.size()) {
        int take = static_cast<int>(std::min<size_t>(n, m_overflow.size() - m_overflowPos));
        std::memcpy(destination, m_overflow.data() + m_overflowPos, static_cast<size_t>(take));
        ApplyKey(destination, take);
        m_overflowPos += static_cast<size_t>(take);
        count = take;
    }
    if (m_overflowPos == m_overflow.size()) {
        m_overflow.clear();
        m_overflowPos = 0;
    }
    if (count == n || m_ended || !m_source)
        return count;

    // Delivers the string of a code: into the destination while it has room, the rest waits.
    auto deliver = [&](uint32_t code, bool repeat, uint32_t len) {
        if (static_cast<uint32_t>(n - count) >= len) {
            m_first = Expand(code, repeat, len, destination + count);
            ApplyKey(destination + count, static_cast<int>(len));
            count += static_cast<int>(len);
        } else {
            m_scratch.resize(len);
            m_first = Expand(code, repeat, len, m_scratch.data());
            int fit = n - count;
            std::memcpy(destination + count, m_scratch.data(), static_cast<size_t>(fit));
            ApplyKey(destination + count, fit);
            count = n;
            m_overflow.insert(m_overflow.end(), m_scratch.begin() + fit, m_scratch.end());
        }
        m_produced += len;
    };

    // The first code of a run is a single byte.
    auto startRun = [&]() {
        int code;
        do {
            code = GetCode();
        } while (code == static_cast<int>(kClear));
        if (code < 0 || code > 255) {
            m_ended = true;
            return false;
        }
        m_previous = static_cast<uint32_t>(code);
        deliver(m_previous, false, 1);
        return true;
    };

    if (!m_started) {
        m_started = true;
        ResetDictionary();
        if (!startRun())
            return count;
    }

    while (count < n) {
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
            if (!startRun())
                break;
            continue;
        }
        bool repeat = false;
        if (code >= m_nextFree && !m_full) {
            if (code != m_nextFree) {
                m_ended = true;  // an invalid code ends the data
                break;
            }
            repeat = true;
        }
        uint32_t len = repeat ? m_length[m_previous] + 1u : m_length[code];
        deliver(code, repeat, len);

        if (!m_full) {
            m_prefix[m_nextFree] = static_cast<uint16_t>(m_previous);
            m_suffix[m_nextFree] = m_first;
            m_length[m_nextFree] = m_length[m_previous] + 1u;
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
    }
    return count;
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
