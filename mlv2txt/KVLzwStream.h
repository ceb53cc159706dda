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

// The LZW decoder over a compound-file stream. Every entry's bytes were decoded once already, in
// one piece (the previous code's bytes and the first byte after them): the decoder keeps the
// last of what it decoded and copies an entry from there, and spells out through the chain of
// prefixes only an entry made too long ago to be kept.
class KVLzwDecoder {
public:
    // Takes the tables (once: those a decoder that ended left, or new ones) and starts decoding
    // source at its current position.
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
    // Makes the next group of codes current; false at the end of the data.
    bool FetchGroup();
    void ResetDictionary();
    // A new code width ends the group being read.
    void SetWidth(int width);
    // Decodes codes onto the end of the history until it holds target bytes or the data ends.
    void Fill(size_t target);
    // The first code of a run, a single byte; false (and the data ended) for any other.
    bool StartRun();
    // Writes the len bytes of code, made before the oldest byte kept, at out from the chain of
    // prefixes; for the entry a code defines, code is the previous code.
    void SpellOut(uint32_t code, bool defining, BYTE* out, size_t len) const;
    // Drops all but the last part of a history whose bytes have all been delivered.
    void Slide();
    void ApplyKey(BYTE* p, int n);

    KVCompoundStream* m_source = nullptr;
    // 4096 bytes of the compressed stream, and slack for the four-byte loads of the last code.
    std::vector<BYTE> m_block;
    size_t m_blockPos = 0, m_blockLen = 0;
    // A group of 8 codes (at most 16 bytes): read where it lies in the block, or gathered here
    // when it runs over the block's end.
    BYTE m_group[20] = {};
    const BYTE* m_groupData = m_group;
    int m_bitPos = 0, m_groupWidth = 0;
    int m_codesLeft = 0;  // whole codes of the group not yet read
    int m_width = 9;
    uint32_t m_maxCode = 511, m_nextFree = 257;
    bool m_full = false;
public:
    // The tables and the history, in one block that waits for the next decoder when this one
    // ends: a conversion opens a decoder or two, and making and dropping 1.2 MB for each cost
    // more than decoding the pages of most documents.
    struct Tables;
    struct HandOn {
        void operator()(Tables* tables) const noexcept;
    };

private:
    std::unique_ptr<Tables, HandOn> m_tables;
    // Only entries the current dictionary defined are read: the tables are never cleared, and a
    // block taken over holds what its last decoder left.
    uint16_t* m_prefix = nullptr;
    BYTE* m_suffix = nullptr;
    // Each entry's place in the decoded data (above 16 bits) and its length less one (below).
    uint64_t* m_entries = nullptr;
    // The last decoded bytes, and slack for copies that run past an entry's end.
    BYTE* m_history = nullptr;
    uint64_t m_historyStart = 0;  // the place in the decoded data of the history's first byte
    size_t m_historySize = 0;
    size_t m_delivered = 0;  // history bytes already handed out
    bool m_started = false, m_ended = false;
    uint32_t m_previous = 0;
    uint64_t m_previousStart = 0;  // where the previous code's bytes were decoded
    size_t m_previousLength = 0;
    BYTE m_key[256] = {};
    int m_keyLength = 1;
    int m_keyPos = 0;
    bool m_keyed = false;
    // The most a stream decodes to; what it decoded is the history's place and size.
    uint64_t m_limit = 0;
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
