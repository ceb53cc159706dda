#pragma once
// Reads one stream of the compound-file reader either plain or through the document format's
// LZW decoder (LzwCodec.h), with a read-ahead buffer that turns the record reader's many small
// reads into 4096-byte reads.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/LzwCodec.h"
#include "platform/base/Types.h"

class KVCompoundStream;

class KVLzwStream {
public:
    enum Mode { kPlain = 0, kLzw = 1 };

    // A stream never decodes to more than this many bytes per compressed byte (plus a fixed
    // allowance): no document comes near it, and a hostile code stream cannot run for ever.
    static constexpr int64_t kMaxExpansion = 4096;
    static constexpr int64_t kExpansionAllowance = int64_t(1) << 20;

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
    LzwReader m_decoder;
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
