#pragma once
// A compound-file stream that compresses what is written to it and decompresses what is read
// from it (the LZW code stream of LzwCodec.h, optionally keyed). Being a stream file, it carries
// a CArchive like any other. One instance serves every compressed stream of the open document.
//
//   stream.CreateStream(storage, name, CFile::modeCreate | CFile::modeReadWrite | ...);
//   stream.OpenForWrite(1, key, keyLength);
//   { CArchive ar(&stream, CArchive::store | CArchive::bNoFlushOnDelete); obj.Serialize(ar); ar.Close(); }
//   stream.Close();
#include "platform/base/LzwCodec.h"
#include "platform/storage/COleStreamFile.h"

class KVCompressedStream : public COleStreamFile {
public:
    enum Mode { kPassThrough = 0, kReading = 1, kWriting = 2 };

    KVCompressedStream() = default;
    ~KVCompressedStream() override;

    // Start compressing writes (or, without the start flag, pass them through). 1, or 0 after
    // "Not enough memory." when the tables cannot be allocated.
    int OpenForWrite(BOOL start, const BYTE* key, UINT keyLength);
    // Start decompressing reads. 1, or 0 after "Not enough memory.".
    int OpenForRead(BOOL start, const BYTE* key, UINT keyLength);

    Mode GetMode() const { return m_mode; }

    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    // Only a pass-through stream seeks; the others answer 0.
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    // Finishes the code stream of a writing stream, then releases the underlying stream.
    void Close() override;

private:
    Mode m_mode = kPassThrough;
    LzwWriter m_writer;
    LzwReader m_reader;
};
