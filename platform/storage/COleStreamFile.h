#pragma once
// COleStreamFile: a stream of a compound file seen as a CFile, so that a CArchive can be built
// over it and a class can derive from it to transform what passes through. It holds one
// reference to its IStream, released by Close, Abort or the destructor. Failures of the
// stream throw CFileException with the storage result code as the system error.
#include "platform/base/CFile.h"
#include "platform/storage/StorageInterfaces.h"

class COleStreamFile : public CFile {
    DECLARE_DYNAMIC(COleStreamFile)
public:
    // Takes over the caller's reference to stream, when one is given.
    explicit COleStreamFile(IStream* stream = nullptr);
    ~COleStreamFile() override;

    // Takes over the caller's reference (an open stream is released first).
    void Attach(IStream* stream);
    // Hands the reference back to the caller; the object is closed afterwards.
    IStream* Detach();
    IStream* GetStream() const { return m_lpStream; }

    // Opens or creates the element streamName of storage. The flags are CFile's (the same bits
    // as the storage modes); with modeCreate | modeNoTruncate an existing stream is opened.
    // FALSE on failure, with error filled when it is given.
    BOOL OpenStream(IStorage* storage, LPCTSTR streamName,
                    DWORD openFlags = modeReadWrite | shareExclusive, CFileException* error = nullptr);
    BOOL CreateStream(IStorage* storage, LPCTSTR streamName,
                      DWORD openFlags = modeReadWrite | shareExclusive | modeCreate,
                      CFileException* error = nullptr);
    // Plain files are CFile's business: always FALSE here.
    BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr) override;

    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG newLength) override;
    ULONGLONG GetPosition() const override;
    void Flush() override;
    void Close() override;
    void Abort() override;

    // The CFileException cause for a storage result code.
    static int CauseFromResult(HRESULT hr);

protected:
    [[noreturn]] void ThrowResult(HRESULT hr) const;
    IStream* Checked() const;

    IStream* m_lpStream = nullptr;
};
