#pragma once
// A plain file read through the LZW code stream of the compressed document streams (optionally
// XOR-keyed), for the flat file of the oldest version: its header and page markers are plain,
// its tables and pages compressed runs, each decoded with a fresh dictionary.
//
//   file.Open(path, CFile::modeRead | CFile::shareDenyNone);
//   file.OpenForRead(compressed, &key, 1);      // restarts the decoder
//   file.SuspendCompression(TRUE);  ... plain reads ...  file.SuspendCompression(FALSE);
#include <algorithm>
#include <type_traits>
#include <vector>

#include "platform/base/LzwCodec.h"
#include "platform/base/CFile.h"

class KVCompressedFile {
public:
    KVCompressedFile() = default;
    virtual ~KVCompressedFile();
    KVCompressedFile(const KVCompressedFile&) = delete;
    KVCompressedFile& operator=(const KVCompressedFile&) = delete;

    // As CFile::Open; the file starts in plain reading without a key.
    BOOL Open(LPCTSTR path, UINT mode, CFileException* error = nullptr);
    void Close();
    BOOL IsOpen() const { return m_file.IsOpen(); }

    // Restarts the decoder (fresh dictionary) and keeps the key (up to 256 bytes; none for a
    // null key or a zero length). A non-zero switch turns decompression on; zero keeps the
    // mode. 1, or 0 after "Not enough memory." when the tables cannot be allocated.
    int OpenForRead(BOOL decompress, const BYTE* key, UINT keyLength);
    // Suspending reads the file plain and unkeyed from where the decoder has got to; resuming
    // restores the mode and restarts the decoder with the saved key.
    void SuspendCompression(BOOL suspend);

    // Moves the file (from 0: the start, 1: the current position); a decoder in use must be
    // restarted afterwards. Answers the new position.
    ULONGLONG Seek(LONGLONG offset, UINT from);
    ULONGLONG GetPosition() const { return m_file.GetPosition(); }
    // Up to count bytes, through the decoder and the key while they are in force; fewer only at
    // the end of the data.
    UINT Read(void* buffer, UINT count);
    // Exactly count bytes, or the file exception endOfFile.
    void ReadExactly(void* buffer, UINT count);
    // Reads count bytes and drops them (endOfFile when the data ends first).
    void Skip(uint64_t count);

private:
    void RestartDecoder();

    CFile m_file;
    bool m_decompress = false;
    bool m_suspended = false;
    LzwReader m_reader;
    lzw::Key m_key;
    BYTE m_keyBytes[256] = {};
    UINT m_keyLength = 0;
    DWORD m_keyPos = 0;
};

// Reads count fixed-size items into items (emptied first), a piece at a time: a count taken from
// the file costs the memory of the items really read, never an allocation of what it claims
// before the data is there. The end of the data raises endOfFile as ReadExactly does.
template <class Item>
void ReadCountedItems(KVCompressedFile& file, std::vector<Item>& items, size_t count)
{
    static_assert(std::is_trivially_copyable_v<Item>);
    constexpr size_t kPiece = std::max<size_t>(1, 4096 / sizeof(Item));
    items.clear();
    while (items.size() < count) {
        const size_t at = items.size();
        const size_t step = std::min(count - at, kPiece);
        items.resize(at + step);
        file.ReadExactly(items.data() + at, static_cast<UINT>(step * sizeof(Item)));
    }
}
