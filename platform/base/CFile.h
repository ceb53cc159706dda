#pragma once
// CFile: the class library's file, over a POSIX descriptor. Paths are UTF-16 (CString) and become
// UTF-8 only at the operating system, where '\\' separates as '/' does (HostPathFromHandset).
// Failures throw CFileException, except Open, which answers FALSE and fills the exception it is
// given. Every operation a stream may replace is virtual, so that a compound-file stream
// (COleStreamFile) or a compressing file can derive from CFile and be used under a CArchive.
//
// CMemFile: a file in one growable malloc'ed block; Detach hands the block to the caller, who
// frees it with free().
#include <cstddef>

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Types.h"

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile();
    // Opens the file; a failure throws the CFileException that Open would have filled.
    CFile(LPCTSTR fileName, UINT openFlags);
    // Closes the file when it is open (errors are not reported from the destructor).
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens fileName. modeCreate creates or truncates (keeps the contents with modeNoTruncate);
    // shareExclusive and shareDenyRead take an exclusive lock, shareDenyWrite a shared one, so
    // two opens of one file that Windows would refuse fail with sharingViolation. Only regular
    // files open. On failure answers FALSE and, when error is given, fills it.
    virtual BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);

    // Reads up to count bytes; fewer only at the end of the file.
    virtual UINT Read(void* buffer, UINT count);
    // Writes all count bytes or throws (diskFull, accessDenied ...).
    virtual void Write(const void* buffer, UINT count);
    // Moves to offset from begin, current or end; answers the new position. A position before
    // the start throws badSeek.
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG newLength);
    virtual ULONGLONG GetPosition() const;
    // Writes what the system holds to the disk.
    virtual void Flush();
    // Closes the file; a failure throws, and the file is closed all the same.
    virtual void Close();
    // Closes the file without reporting any failure; nothing when it is not open.
    virtual void Abort();

    // The part of the path after the last separator ('\\', '/' or ':'); the path as opened.
    virtual CString GetFileName() const;
    // The file name without its extension.
    virtual CString GetFileTitle() const;
    virtual CString GetFilePath() const;
    virtual void SetFilePath(LPCTSTR newName);

    // True while a file is open.
    BOOL IsOpen() const { return m_fd >= 0; }

    static void Rename(LPCTSTR oldName, LPCTSTR newName);
    static void Remove(LPCTSTR fileName);

    BOOL m_bCloseOnDelete = TRUE;

protected:
    // Throws the CFileException for errno value osError.
    [[noreturn]] void ThrowOsError(int osError) const;

    int m_fd = -1;
    CString m_strFileName;
};

class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    // An empty file whose block grows in steps of growBytes.
    explicit CMemFile(UINT growBytes = 1024);
    // Attach(buffer, bufferSize, growBytes).
    CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
    ~CMemFile() override;

    // Uses buffer as the block. With growBytes 0 the buffer's bytes are the file (its length is
    // bufferSize) and it cannot grow; otherwise the file starts empty and the buffer, which must
    // come from malloc, grows with realloc. The buffer stays the caller's: Detach it.
    void Attach(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
    // Hands the block to the caller (free() it) and leaves the file empty; take GetLength first.
    BYTE* Detach();

    BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
    UINT Read(void* buffer, UINT count) override;
    // Grows the block as needed; a block that cannot grow throws CMemoryException. Writing
    // after a seek past the end fills the gap with zeros.
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG newLength) override;
    ULONGLONG GetPosition() const override;
    void Flush() override;
    // Frees an owned block and empties the file.
    void Close() override;
    void Abort() override;

protected:
    virtual BYTE* Alloc(size_t bytes);
    virtual BYTE* Realloc(BYTE* block, size_t bytes);
    virtual void Free(BYTE* block);
    // Makes the block hold at least newLength bytes.
    virtual void GrowFile(size_t newLength);

    size_t m_nGrowBytes = 0;
    size_t m_nPosition = 0;
    size_t m_nBufferSize = 0;
    size_t m_nFileSize = 0;
    BYTE* m_lpBuffer = nullptr;
    BOOL m_bAutoDelete = TRUE;
};
