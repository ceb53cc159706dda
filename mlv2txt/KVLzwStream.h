#pragma once
// Reads one stream of the compound-file reader either plain or through the document format's
// LZW decoder (9- to 16-bit codes packed least significant bit first in groups of eight codes,
// code 256 clearing the dictionary, an optional repeating XOR key), with a read-ahead buffer
// that turns the record reader's many small reads into 4096-byte reads.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Types.h"

class KVCompoundStream;

// The LZW decoder over a compound-file stream.
class KVLzwDecoder {
public:
    // Allocates the tables (once) and starts decoding source at its current position.
    void Start(KVCompoundStream* source, const BYTE* key, int keyLength);
    // Forgets the stream: the next Start begins a new one.
    void Stop();
    // Bytes delivered; fewer than n only at the end of the data (or at an invalid code).
    int Decode(BYTE* destination, int n);

    // A stream never decodes to more than this many bytes per compressed byte (plus a fixed
    // allowance): no document comes near it, and a hostile code stream cannot run for ever.
    static constexpr int64_t kMaxExpansion = 4096;
    static constexpr int64_t kExpansionAllowance = int64_t(1) << 20;

private:
    int GetCode();
    bool FetchGroup();
    void ResetDictionary();
    BYTE Expand(uint32_t code, bool repeat, uint32_t len, BYTE* out) const;
    void ApplyKey(BYTE* p, int n);

    KVCompoundStream* m_source = nullptr;
    std::vector<BYTE> m_block;  // 4096 bytes of the compressed stream
    size_t m_blockPos = 0, m_blockLen = 0;
    BYTE m_group[20] = {};  // one group of 8 codes (at most 16 bytes) and zero padding
    int m_groupBits = 0, m_bitPos = 0, m_groupWidth = 0;
    int m_width = 9;
    uint32_t m_maxCode = 511, m_nextFree = 257;
    bool m_full = false;
    std::vector<uint16_t> m_prefix;
    std::vector<BYTE> m_suffix;
    std::vector<uint32_t> m_length;  // length of each code's string
    std::vector<BYTE> m_scratch;
    std::vector<BYTE> m_overflow;  // decoded bytes that did not fit a request, unkeyed
    size_t m_overflowPos = 0;
    bool m_started = false, m_ended = false;
    uint32_t m_previous = 0;
    BYTE m_first = 0;
    BYTE m_key[256] = {};
    int m_keyLength = 1;
    int m_keyPos = 0;
    bool m_keyed = false;
    int64_t m_produced = 0, m_limit = 0;
};

class KVLzwStream {
public:
    enum Mode { kPlain = 0, kLzw = 1 };

    KVLzwStream();
    void SetSource(KVCompoundStream* source) { m_source = source; }
    // 1, or 0 when the decoder's tables cannot be allocated. Empties the read-ahead buffer, so
    // nothing of an earlier stream reaches the next one.
    int Open(int mode, const BYTE* key = nullptr, int keyLength = 0);
    // Bytes delivered; fewer than n only at the end of the stream.
    int Read(void* destination, int n);
    void Close();

private:
    int ReadSource(BYTE* destination, int n);

    int m_mode = kPlain;
    KVCompoundStream* m_source = nullptr;
    std::vector<BYTE> m_ahead;
    int m_aheadPos = 0, m_aheadEnd = 0;
    KVLzwDecoder m_decoder;
};

// One framed record: u32 tag, u32 total length (body + extra), u32 extra length, the body, the
// extra bytes and a checksum byte (the byte sum of body and extra, modulo 256).
struct KVRecord {
    explicit KVRecord(DWORD expectedTag = 0, DWORD smallestBody = 0)
        : tag(expectedTag), bodyLength(smallestBody) {}

    DWORD tag;          // before a read: the expected tag, 0 for any
    DWORD bodyLength;   // before a read: the smallest body buffer; after: the stored length
    DWORD extraLength = 0;
    std::vector<BYTE> body;  // max(smallest, stored) bytes, the tail zero
    std::vector<BYTE> extra;
    BYTE checksum = 0;

    // Fields of the body; past its end they read as zero, as a short older body does.
    BYTE U8(size_t at) const { return at < body.size() ? body[at] : 0; }
    WORD U16(size_t at) const;
    DWORD U32(size_t at) const;
};

// Bodies above this size are refused: no record of a document comes near it.
inline constexpr DWORD kMaxRecordBody = 256u << 20;

// 1 when a whole record with the expected tag and a matching checksum was read, else 0; a
// failed read leaves the stream where the failure happened.
int ReadStreamRecord(KVLzwStream& stream, KVRecord& record);
