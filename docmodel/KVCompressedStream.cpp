/*
 * Sends reads and writes either through the LZW coder or straight to the underlying stream, as the
 * mode set by the last open call says. The coder reaches that stream through a callback, and a
 * failed start falls back to pass-through.
 */
#include "docmodel/KVCompressedStream.h"

#include "platform/ui/MessageBox.h"

KVCompressedStream::~KVCompressedStream() = default;

int KVCompressedStream::OpenForWrite(BOOL start, const BYTE* key, UINT keyLength)
{
    m_mode = start ? kWriting : kPassThrough;
    // The callback names the base class's Write; the overriding one would feed the coded bytes
    // back into the writer.
    if (!m_writer.Start([this](const BYTE* data, UINT size) { COleStreamFile::Write(data, size); },
                        key, keyLength)) {
        m_mode = kPassThrough;
        AfxMessageBox(u"Not enough memory.");
        return 0;
    }
    return 1;
}

int KVCompressedStream::OpenForRead(BOOL start, const BYTE* key, UINT keyLength)
{
    m_mode = start ? kReading : kPassThrough;
    if (!m_reader.Start([this](BYTE* buffer, UINT capacity) { return COleStreamFile::Read(buffer, capacity); },
                        key, keyLength)) {
        m_mode = kPassThrough;
        AfxMessageBox(u"Not enough memory.");
        return 0;
    }
    return 1;
}

UINT KVCompressedStream::Read(void* buffer, UINT count)
{
    if (m_mode != kReading)
        return COleStreamFile::Read(buffer, count);
    return static_cast<UINT>(m_reader.Read(static_cast<BYTE*>(buffer), count));
}

void KVCompressedStream::Write(const void* buffer, UINT count)
{
    if (m_mode != kWriting) {
        COleStreamFile::Write(buffer, count);
        return;
    }
    m_writer.Write(static_cast<const BYTE*>(buffer), count);
}

ULONGLONG KVCompressedStream::Seek(LONGLONG offset, UINT from)
{
    if (m_mode != kPassThrough)
        return 0;
    return COleStreamFile::Seek(offset, from);
}

void KVCompressedStream::Close()
{
    // Finishing comes before the base class closes, since the writer's last codes still go out
    // through the callback into the open stream.
    if (m_mode == kWriting)
        m_writer.Finish();
    else if (m_mode == kReading)
        m_reader.Start(nullptr, nullptr, 0);  // forget the block of the stream just read
    COleStreamFile::Close();
}
