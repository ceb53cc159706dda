// The HWP 5.0 reader's stream access: whole streams in memory, typed little-endian reads that
// answer a failure value at the end of the data, and the record headers.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "filters/hwp/GzipImage.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "platform/base/ByteIO.h"
#include "platform/storage/StorageInterfaces.h"

namespace {
// No stream of a document is taken past this size; its bytes are all in memory at once.
constexpr ULONGLONG kMaxStreamSize = ULONGLONG{256} << 20;
}  // namespace

IStream* KVHwp5Reader::OpenSubStream(IStorage* storage, LPCTSTR name)
{
    if (!storage || !name)
        return nullptr;
    IStream* stream = nullptr;
    if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)))
        return nullptr;
    return stream;
}

BOOL KVHwp5Reader::ReadWholeStream(IStream* stream, std::vector<BYTE>& data)
{
    data.clear();
    if (!stream)
        return FALSE;
    ULARGE_INTEGER end{};
    LARGE_INTEGER zero{};
    if (FAILED(stream->Seek(zero, STREAM_SEEK_END, &end)) || end.QuadPart > kMaxStreamSize ||
        FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr)))
        return FALSE;
    data.resize(static_cast<size_t>(end.QuadPart));
    ULONG read = 0;
    if (!data.empty() &&
        (FAILED(stream->Read(data.data(), static_cast<ULONG>(data.size()), &read)) ||
         read != data.size())) {
        data.clear();
        return FALSE;
    }
    return TRUE;
}

BOOL KVHwp5Reader::LoadStream(std::vector<BYTE> data)
{
    CloseStream();
    if (!m_compressed) {
        SetCurrentStream(std::move(data));
        return TRUE;
    }
    BYTE* inflated = nullptr;
    const DWORD size = data.empty() ? 0 : InflateRawDeflate(data.data(), data.size(), &inflated);
    if (size == 0) {
        std::free(inflated);
        return FALSE;
    }
    // Kept as the inflater left it: the position and limit were reset by CloseStream above.
    m_stream.Adopt(inflated, size);
    return TRUE;
}

void KVHwp5Reader::SetCurrentStream(std::vector<BYTE> data)
{
    m_stream.Assign(std::move(data));
    m_position = 0;
    m_limit = SIZE_MAX;
    m_lastHeaderPosition = 0;
}

void KVHwp5Reader::CloseStream() { SetCurrentStream({}); }

KVHwp5Reader::RecordWindow::RecordWindow(KVHwp5Reader& reader, uint64_t end)
    : m_reader(reader), m_saved(reader.m_limit)
{
    reader.m_limit = static_cast<size_t>(std::min<uint64_t>(end, reader.m_limit));
}

KVHwp5Reader::RecordWindow::~RecordWindow() { m_reader.m_limit = m_saved; }

int KVHwp5Reader::ReadBytes(void* buffer, DWORD n)
{
    const size_t available = std::min(m_limit, m_stream.size());
    if (m_position >= available)
        return 0;
    if (available - m_position < n)
        return -1;
    if (n > 0)
        std::memcpy(buffer, m_stream.data() + m_position, n);
    m_position += n;
    return static_cast<int>(n);
}

void KVHwp5Reader::Skip(LONGLONG n)
{
    if (n < 1)
        return;
    // As a read into a scratch block: nothing moves when fewer bytes remain.
    const size_t available = std::min(m_limit, m_stream.size());
    if (m_position < available && available - m_position >= static_cast<ULONGLONG>(n))
        m_position += static_cast<size_t>(n);
}

void KVHwp5Reader::SkipTo(uint64_t end)
{
    if (end > m_position)
        m_position = static_cast<size_t>(std::min<uint64_t>(end, m_stream.size()));
}

// The fixed-size reads take their bytes where they lie, under the checks ReadBytes makes: a
// record header and a paragraph's fields are read a few million times in a long document.
BYTE KVHwp5Reader::ReadByte()
{
    const size_t available = std::min(m_limit, m_stream.size());
    if (m_position >= available)
        return 0xFF;
    return m_stream.data()[m_position++];
}

WORD KVHwp5Reader::ReadWord()
{
    const size_t available = std::min(m_limit, m_stream.size());
    if (m_position >= available || available - m_position < 2)
        return 0xFFFF;
    const WORD value = LoadU16(m_stream.data() + m_position);
    m_position += 2;
    return value;
}

DWORD KVHwp5Reader::ReadDWord()
{
    const size_t available = std::min(m_limit, m_stream.size());
    if (m_position >= available || available - m_position < 4)
        return 0xFFFFFFFF;
    const DWORD value = LoadU32(m_stream.data() + m_position);
    m_position += 4;
    return value;
}

LONG KVHwp5Reader::ReadLong() { return static_cast<LONG>(ReadDWord()); }

CString KVHwp5Reader::ReadString(int maxUnits)
{
    const WORD count = ReadWord();
    CString text;
    if (count == 0xFFFF || AtStreamEnd())
        return text;
    std::u16string units;
    for (int i = 0; i < count; ++i) {
        BYTE b[2];
        if (ReadBytes(b, 2) != 2)
            break;
        const WORD unit = LoadU16(b);
        if (i < maxUnits)
            units.push_back(static_cast<char16_t>(unit));
    }
    return CString(units.c_str());
}

BOOL KVHwp5Reader::ReadRecordHeader(WORD& tag, WORD& level, DWORD& size)
{
    m_lastHeaderPosition = m_position;
    const size_t available = std::min(m_limit, m_stream.size());
    if (m_position >= available || available - m_position < 4)
        return FALSE;
    const DWORD value = LoadU32(m_stream.data() + m_position);
    m_position += 4;
    if (value == 0xFFFFFFFF)
        return FALSE;
    tag = static_cast<WORD>(value & 0x3FF);
    level = static_cast<WORD>((value >> 10) & 0x3FF);
    size = value >> 20;
    if (size == 0xFFF) {
        if (m_position >= available || available - m_position < 4)
            return FALSE;
        size = LoadU32(m_stream.data() + m_position);
        m_position += 4;
    }
    return tag != 0;
}

void KVHwp5Reader::UnreadRecordHeader()
{
    // Back over the whole header, the extended size included.
    m_position = std::min(m_lastHeaderPosition, m_stream.size());
}
