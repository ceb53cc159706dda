/*
 * Offers one Read over three states: suspended reads go straight to the file, decompressing reads
 * go through the LZW reader, and the others take file bytes and XOR them with the key if there is
 * one. The LZW reader draws its input from the same file through a callback, so both share one
 * file position. ReadExactly and Skip rest on Read and therefore follow the state in force.
 */
#include "legacy/KVCompressedFile.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

KVCompressedFile::~KVCompressedFile() { m_file.Abort(); }

BOOL KVCompressedFile::Open(LPCTSTR path, UINT mode, CFileException* error)
{
    // Only opening a file turns decompression off again; OpenForRead can switch it on but not off.
    m_decompress = false;
    m_suspended = false;
    m_keyLength = 0;
    m_key.Set(nullptr, 0);
    return m_file.Open(path, mode, error);
}

void KVCompressedFile::Close()
{
    if (m_file.IsOpen())
        m_file.Close();
}

void KVCompressedFile::RestartDecoder()
{
    m_keyPos = 0;
    const BYTE* key = m_keyLength ? m_keyBytes : nullptr;
    m_reader.Start([this](BYTE* buffer, UINT capacity) { return m_file.Read(buffer, capacity); }, key,
                   m_keyLength);
}

int KVCompressedFile::OpenForRead(BOOL decompress, const BYTE* key, UINT keyLength)
{
    m_keyLength = key ? std::min<UINT>(keyLength, sizeof m_keyBytes) : 0;
    if (m_keyLength)
        std::memcpy(m_keyBytes, key, m_keyLength);
    m_key.Set(m_keyLength ? m_keyBytes : nullptr, m_keyLength);
    const BYTE* start = m_keyLength ? m_keyBytes : nullptr;
    m_keyPos = 0;
    if (!m_reader.Start([this](BYTE* buffer, UINT capacity) { return m_file.Read(buffer, capacity); }, start,
                        m_keyLength)) {
        AfxMessageBox(u"Not enough memory.");
        return 0;
    }
    if (decompress)
        m_decompress = true;
    m_suspended = false;
    return 1;
}

void KVCompressedFile::SuspendCompression(BOOL suspend)
{
    if (suspend) {
        m_suspended = true;
        return;
    }
    m_suspended = false;
    RestartDecoder();
}

ULONGLONG KVCompressedFile::Seek(LONGLONG offset, UINT from)
{
    // Any origin other than the current position counts from the start, CFile::end included.
    return m_file.Seek(offset, from == CFile::current ? CFile::current : CFile::begin);
}

UINT KVCompressedFile::Read(void* buffer, UINT count)
{
    if (m_suspended)
        return m_file.Read(buffer, count);
    if (m_decompress)
        return static_cast<UINT>(m_reader.Read(static_cast<BYTE*>(buffer), count));
    const UINT got = m_file.Read(buffer, count);
    if (m_keyLength) {
        BYTE* bytes = static_cast<BYTE*>(buffer);
        // The key position runs on between calls: reads of 3 and then 2 bytes use key positions 0
        // to 2 and 3 to 4. Only bytes really read advance it.
        for (UINT i = 0; i < got; ++i)
            bytes[i] ^= m_key.At(m_keyPos++);
    }
    return got;
}

void KVCompressedFile::ReadExactly(void* buffer, UINT count)
{
    if (count == 0)
        return;
    if (Read(buffer, count) != count)
        AfxThrowFileException(CFileException::endOfFile);
}

void KVCompressedFile::Skip(uint64_t count)
{
    // Reads instead of seeking, because count is in decoded bytes and the decoder must pass
    // through them. Skipping 10000 takes steps of 4096, 4096 and 1808.
    BYTE scratch[4096];
    while (count > 0) {
        const UINT step = static_cast<UINT>(std::min<uint64_t>(count, sizeof scratch));
        ReadExactly(scratch, step);
        count -= step;
    }
}
