/*
 * Delivers the bytes of one compound-file stream, plain or LZW-decoded, and cuts them into
 * checksummed records. Open picks the mode and starts the decoder, which pulls its input from the
 * stream given to SetSource, so SetSource has to come before Open. Read serves what is left in the
 * read-ahead buffer first, then whole blocks, then a tail, while ReadSource hides the mode from
 * it. ReadStreamRecord works on top of Read and takes one record per call; a successful call
 * leaves the stream at the next record.
 */
#include "mlv2txt/KVLzwStream.h"

#include <algorithm>
#include <cstring>

#include "mlv2txt/KVCompoundFile.h"
#include "platform/base/ByteIO.h"

namespace {
constexpr int kBlockSize = 4096;
}  // namespace

// ---------------------------------------------------------------------------------------------
// KVLzwStream

KVLzwStream::KVLzwStream() : m_ahead(kBlockSize), m_aheadPos(kBlockSize), m_aheadEnd(kBlockSize) {}

int KVLzwStream::Open(int mode, const BYTE* key, int keyLength)
{
    m_mode = mode == kLzw ? kLzw : kPlain;
    m_aheadPos = m_aheadEnd = kBlockSize;
    if (m_mode == kLzw) {
        // The lambda holds its own copy of the pointer, so a later SetSource does not redirect a
        // decoder that has already started.
        KVCompoundStream* const source = m_source;
        const auto read = [source](BYTE* buffer, UINT capacity) -> UINT {
            return source ? static_cast<UINT>(std::clamp(source->Read(buffer, static_cast<int>(capacity)), 0,
                                                         static_cast<int>(capacity)))
                          : 0;
        };
        if (!m_decoder.Start(read, key, static_cast<UINT>(std::max(keyLength, 0))))
            return 0;
        // The ceiling follows the bytes the runs really cover, not the stored size: 1000
        // compressed bytes allow 1000 * 4096 + 1048576 = 5144576 decoded bytes.
        const int64_t compressed = source ? std::max<int64_t>(source->Length(), 0) : 0;
        m_decoder.LimitOutput(static_cast<uint64_t>(compressed * kMaxExpansion + kExpansionAllowance));
    }
    return 1;
}

void KVLzwStream::Close()
{
    // Forgets the stream: nothing of it reaches the next one.
    if (m_mode == kLzw)
        m_decoder.Start(nullptr, nullptr, 0);
    m_aheadPos = m_aheadEnd = kBlockSize;
}

int KVLzwStream::ReadSource(BYTE* destination, int n)
{
    if (m_mode == kLzw)
        return static_cast<int>(m_decoder.Read(destination, static_cast<size_t>(n)));
    return m_source ? m_source->Read(destination, n) : 0;
}

int KVLzwStream::Read(void* destination, int n)
{
    if (n <= 0 || !destination)
        return 0;
    BYTE* dst = static_cast<BYTE*>(destination);

    // With 100 bytes buffered and n = 5000, 100 come from the buffer, 4096 go straight to dst, and
    // the tail of 804 is cut from a refilled buffer, where the bytes behind it wait for the next
    // call.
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
    // A short direct part means the source has ended, so no tail is tried.
    if (got < direct)
        return delivered;
    rest -= direct;
    if (rest == 0)
        return delivered;

    // The tail comes through the read-ahead buffer.
    m_aheadPos = 0;
    m_aheadEnd = 0;
    // Each request asks for all the free room, but the loop stops once the tail is covered, so the
    // buffer may end up holding less than a block.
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
    // A field cut by the end of the body keeps the bytes that exist: with a 3-byte body, U16(2) is
    // body[2] with a zero high byte.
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
// Reads length bytes into buffer (resized to at least minimum, the bytes past length zero) in
// steps, so that a stored length larger than the data never allocates more than what really
// arrives. The buffer may hold an earlier record: its bytes are read over, not cleared first.
bool ReadPart(KVLzwStream& stream, std::vector<BYTE>& buffer, DWORD length, DWORD minimum)
{
    constexpr DWORD kStep = 1u << 20;
    DWORD done = 0;
    while (done < length) {
        DWORD step = std::min(kStep, length - done);
        if (buffer.size() < static_cast<size_t>(done) + step)
            buffer.resize(static_cast<size_t>(done) + step);
        int got = stream.Read(buffer.data() + done, static_cast<int>(step));
        done += static_cast<DWORD>(std::max(got, 0));
        if (got < static_cast<int>(step))
            return false;
    }
    // Cutting to length first drops what an earlier, longer record left behind, so the second
    // resize grows the tail with real zeros.
    buffer.resize(length);
    buffer.resize(std::max(length, minimum), 0);
    return true;
}
}  // namespace

int ReadStreamRecord(KVLzwStream& stream, KVRecord& record)
{
    // Tag and body length are inputs here and are overwritten by the stored values below, so a
    // descriptor must be set again before it is reused.
    const DWORD expected = record.tag;
    const DWORD smallest = record.bodyLength;
    // The buffers keep their room for the next record: what they held is read over, and emptied
    // when the read fails.
    const auto fail = [&record] {
        record.body.clear();
        record.extra.clear();
        return 0;
    };
    record.extra.clear();

    BYTE head[12];
    if (stream.Read(head, sizeof head) != static_cast<int>(sizeof head))
        return fail();
    record.tag = LoadU32(head);
    DWORD total = LoadU32(head + 4);
    record.extraLength = LoadU32(head + 8);
    // The total includes the extra bytes: total 20 with extra 4 leaves a body of 16. A total below
    // the extra length would wrap the unsigned subtraction below.
    if (total == 0 || total < record.extraLength)
        return fail();
    record.bodyLength = total - record.extraLength;
    if (expected != 0 && record.tag != expected)
        return fail();
    if (record.bodyLength > kMaxRecordBody || record.extraLength > kMaxRecordBody)
        return fail();
    if (!ReadPart(stream, record.body, record.bodyLength, std::min(smallest, kMaxRecordBody)))
        return fail();
    if (record.extraLength != 0 && !ReadPart(stream, record.extra, record.extraLength, 0))
        return fail();
    BYTE checksum = 0;
    if (stream.Read(&checksum, 1) != 1)
        return fail();
    record.checksum = checksum;
    BYTE sum = 0;
    for (DWORD i = 0; i < record.bodyLength; ++i)
        sum = static_cast<BYTE>(sum + record.body[i]);
    for (BYTE b : record.extra)
        sum = static_cast<BYTE>(sum + b);
    return sum == checksum ? 1 : fail();
}
