#pragma once
// The LZW code stream under every compressed document stream: 9- to 16-bit codes packed least
// significant bit first in groups of eight codes of one width, code 256 clearing the dictionary,
// optionally combined with a repeating XOR key. The packing is that of the Unix compress format
// without its three-byte header. Both sides move bytes in 4096-byte blocks.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/LzwKeptTable.h"
#include "platform/base/Types.h"

namespace lzw {
inline constexpr UINT kClear = 256;
inline constexpr UINT kFirstFree = 257;
inline constexpr UINT kWriterLastCode = 61439;  // the writer resets after this entry
inline constexpr UINT kBlockSize = 4096;
inline constexpr UINT kWriterHashBits = 17;  // a power of two a little over twice the entries
inline constexpr UINT kReaderEntries = 65536;
// The reader's decoded bytes kept for the entries to be copied from; the longest entry.
inline constexpr size_t kReaderHistory = size_t{1} << 20;
inline constexpr size_t kLongestEntry = 65536;

// The kinds of table the coders keep for one another (see KeptTable).
struct WriterKeys;
struct WriterHash;
struct ReaderPrefixes;
struct ReaderSuffixes;
struct ReaderEntries;
struct ReaderHistory;

// A repeating XOR key; one zero byte (no key) leaves the data unchanged.
class Key {
public:
    void Set(const BYTE* key, UINT length);
    BYTE At(DWORD position) const { return m_bytes[position % m_length]; }
    bool IsEmpty() const { return m_length == 1 && m_bytes[0] == 0; }
    // XORs `count` bytes with the key from key position `position` on.
    void Apply(BYTE* data, size_t count, DWORD position) const;

private:
    BYTE m_bytes[256] = {};
    UINT m_length = 1;
};
}  // namespace lzw

// Compresses what it is given and hands the packed bytes to its sink in blocks of 4096 bytes.
class LzwWriter {
public:
    using Sink = std::function<void(const BYTE* data, UINT size)>;

    // Starts a new code stream; false when the tables cannot be allocated.
    bool Start(Sink sink, const BYTE* key, UINT keyLength);
    void Write(const BYTE* data, size_t size);
    // Emits the last prefix and the partly filled group, then the rest of the block.
    void Finish();

private:
    // Compresses bytes the key has already been applied to.
    void WriteKeyed(const BYTE* data, size_t size);
    // The entry (prefix, c) is not in the dictionary, whose probe ended at the empty `slot`:
    // emits the prefix and enters the entry, or clears a full dictionary.
    void AddEntry(UINT prefix, BYTE c, UINT slot);
    void Emit(UINT code);
    // Ends a group cut short by a change of width: zero bits fill it to eight codes.
    void PadGroup();
    // Moves the whole 32-bit words of the pending bits into the block.
    void MoveWords();
    void PutWord(uint32_t word);
    static void PutWordAt(BYTE* at, uint32_t word);
    // The first code whose entry makes AddEntry grow the table or clear the dictionary.
    UINT NextGrowth() const;
    void ResetDictionary();
    // Before the first byte: sizes the part of the table in use for a stream that starts with
    // `size` bytes, and clears it.
    void SizeHashFor(size_t size);
    // Doubles the part of the table in use and enters the dictionary into it again.
    void GrowHash();
    // The empty slot where the entry of `key` goes, in a table that does not hold it.
    UINT FreeSlot(uint32_t key) const;

    Sink m_sink;
    lzw::Key m_key;
    DWORD m_keyPos = 0;
    bool m_started = false;     // a prefix is held
    bool m_pendingReset = false;
    UINT m_prefix = 0;
    UINT m_nextFree = lzw::kFirstFree;
    UINT m_maxCode = 511;
    UINT m_width = 9;
    // The packed bits not yet in the block, least significant first; fewer than 32 between
    // codes. A group of eight codes is a whole number of bytes, so groups start on a byte.
    uint64_t m_bits = 0;
    UINT m_bitCount = 0;
    UINT m_groupWidth = 9;
    UINT m_groupCodes = 0;  // codes of the group being filled
    // The block being filled, a word at a time, handed to the sink when it holds kBlockSize
    // bytes.
    BYTE m_block[lzw::kBlockSize] = {};
    UINT m_blockSize = 0;
    // Each entry's prefix and byte (prefix << 8 | byte), to enter them again when the table grows.
    KeptTable<lzw::WriterKeys, uint32_t, lzw::kWriterLastCode + 1> m_keys;
    // Open addressing over prefix and byte, probed linearly, in the first 2^m_hashBits slots:
    // each slot holds only the entry's code, and m_keys tells whether it is the entry looked
    // for. Two bytes a slot keep a page's table in the first-level cache; the check of the key
    // is not on the way to the next lookup, which needs only the code. Zero is an empty slot
    // (no entry has code 0).
    KeptTable<lzw::WriterHash, WORD, size_t{1} << lzw::kWriterHashBits> m_hash;
    UINT m_hashBits = 0;
    bool m_hashCleared = false;
};

// Decompresses a code stream taken from its source in blocks of up to 4096 bytes. A damaged code
// ends the data: what was decoded before it is delivered.
//
// Every entry's bytes were decoded once already, in one piece: the previous code's bytes and the
// first byte after them. The reader keeps the last of what it decoded and copies an entry from
// where it was first decoded; only an entry made too long ago to be kept is spelled out through
// the chain of prefixes.
class LzwReader {
public:
    // Fills at most `capacity` bytes; returns how many, 0 at the end of the underlying data.
    using Source = std::function<UINT(BYTE* buffer, UINT capacity)>;

    bool Start(Source source, const BYTE* key, UINT keyLength);
    // The data ends once more than `bytes` were decoded (by default never): a reader of a stream
    // of known size bounds what a hostile code stream makes it decode.
    void LimitOutput(uint64_t bytes) { m_limit = bytes; }
    // Delivers up to count bytes; fewer only at the end of the data.
    size_t Read(BYTE* buffer, size_t count);

private:
    bool ReadCode(UINT& code);
    // Makes the next group of codes current; false at the end of the data.
    bool LoadGroup();
    // Decodes codes onto the end of the history until it holds `target` bytes or the data ends.
    void Decode(size_t target);
    // Writes the `length` bytes of entry `code`, made before the oldest byte kept, at `out`
    // from the chain of prefixes; for the entry a code defines, `code` is the previous code.
    void SpellOut(UINT code, bool defining, BYTE* out, size_t length) const;
    // Drops all but the last part of a history whose bytes have all been delivered.
    void Slide();
    void ResetDictionary();

    Source m_source;
    lzw::Key m_key;
    DWORD m_keyPos = 0;
    bool m_started = false;
    bool m_ended = false;
    uint64_t m_limit = UINT64_MAX;
    UINT m_prevCode = 0;
    uint64_t m_prevStart = 0;  // where the previous code's bytes were decoded
    size_t m_prevLength = 0;
    UINT m_nextFree = lzw::kFirstFree;
    UINT m_maxCode = 511;
    UINT m_width = 9;
    bool m_full = false;
    // A group of 8 codes (at most 16 bytes): read where it lies in the block, or gathered here
    // when it runs over the block's end; with slack for the four-byte loads of the last code.
    BYTE m_group[20] = {};
    const BYTE* m_groupData = m_group;
    UINT m_bitPos = 0;     // bits of the group consumed
    UINT m_codesLeft = 0;  // whole codes of the group not yet read; 0 ends the group
    UINT m_groupWidth = 9;
    // A block from the source, and slack for the four-byte loads of a group's last code.
    std::vector<BYTE> m_block;
    UINT m_blockLen = 0;
    UINT m_blockPos = 0;
    KeptTable<lzw::ReaderPrefixes, WORD, lzw::kReaderEntries> m_prefixes;
    KeptTable<lzw::ReaderSuffixes, BYTE, lzw::kReaderEntries> m_suffixes;
    // Each entry's place in the decoded data (above 16 bits) and its length less one (below).
    KeptTable<lzw::ReaderEntries, uint64_t, lzw::kReaderEntries> m_entries;
    // The last decoded bytes, and 16 bytes of slack for copies that run past an entry's end.
    KeptTable<lzw::ReaderHistory, BYTE, lzw::kReaderHistory + 16> m_history;
    uint64_t m_historyStart = 0;  // the place in the decoded data of the history's first byte
    size_t m_historySize = 0;
    size_t m_delivered = 0;  // history bytes already handed out
};
