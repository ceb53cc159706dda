/*
 * Passes CFile calls on to an IStream and turns failed HRESULTs into CFileException. OpenStream,
 * CreateStream and Attach set the stream; the data calls fetch it through Checked, which throws
 * when the object is closed. Close commits and then releases, while Abort releases without a
 * commit; the destructor, Attach and the opening calls use Abort to drop a stream still held.
 */
#include "platform/storage/COleStreamFile.h"

IMPLEMENT_DYNAMIC(COleStreamFile, CFile)

namespace {

// CFile's open flags that are also storage modes: access, share and create.
constexpr DWORD kStorageModeBits = 0x3 | 0x70 | STGM_CREATE;

// A null error means that the caller wants no details. The raw result stays in m_lOsError, since
// several codes share one cause.
void Fill(CFileException* error, HRESULT hr, LPCTSTR name)
{
    if (!error)
        return;
    error->m_cause = COleStreamFile::CauseFromResult(hr);
    error->m_lOsError = hr;
    error->m_strFileName = CString(name);
}

} // namespace

COleStreamFile::COleStreamFile(IStream* stream) : m_lpStream(stream) {}

COleStreamFile::~COleStreamFile()
{
    // Abort makes no Commit and throws nothing, so destruction cannot fail on a commit; call Close
    // first to learn of such errors.
    if (m_lpStream && m_bCloseOnDelete)
        Abort();
}

int COleStreamFile::CauseFromResult(HRESULT hr)
{
    switch (hr) {
    case STG_E_FILENOTFOUND:
        return CFileException::fileNotFound;
    case STG_E_PATHNOTFOUND:
    case STG_E_INVALIDNAME:
        return CFileException::badPath;
    case STG_E_TOOMANYOPENFILES:
        return CFileException::tooManyOpenFiles;
    case STG_E_ACCESSDENIED:
    case STG_E_INVALIDFLAG:
    case STG_E_FILEALREADYEXISTS:
        return CFileException::accessDenied;
    case STG_E_SHAREVIOLATION:
        return CFileException::sharingViolation;
    case STG_E_LOCKVIOLATION:
        return CFileException::lockViolation;
    case STG_E_MEDIUMFULL:
        return CFileException::diskFull;
    case STG_E_SEEKERROR:
    case STG_E_INVALIDFUNCTION:
        return CFileException::badSeek;
    case STG_E_READFAULT:
    case STG_E_WRITEFAULT:
        return CFileException::hardIO;
    case STG_E_DOCFILECORRUPT:
    case STG_E_INVALIDHEADER:
        return CFileException::invalidFile;
    default:
        return CFileException::genericException;
    }
}

// The name must still be set at this point, as it goes into the exception.
void COleStreamFile::ThrowResult(HRESULT hr) const
{
    AfxThrowFileException(CauseFromResult(hr), hr, m_strFileName);
}

IStream* COleStreamFile::Checked() const
{
    if (!m_lpStream)
        AfxThrowFileException(CFileException::genericException, -1, m_strFileName);
    return m_lpStream;
}

void COleStreamFile::Attach(IStream* stream)
{
    // No AddRef follows: the reference passed in becomes this object's own.
    Abort();
    m_lpStream = stream;
}

IStream* COleStreamFile::Detach()
{
    IStream* stream = m_lpStream;
    m_lpStream = nullptr;
    m_strFileName.Empty();
    return stream;
}

BOOL COleStreamFile::OpenStream(IStorage* storage, LPCTSTR streamName, DWORD openFlags, CFileException* error)
{
    // Runs before the arguments are checked, so a stream held earlier is gone even when this call
    // fails.
    Abort();
    if (!storage || !streamName) {
        Fill(error, STG_E_INVALIDPOINTER, streamName);
        return FALSE;
    }
    IStream* stream = nullptr;
    // The create bit is masked out because this call only opens an existing element.
    HRESULT hr = storage->OpenStream(streamName, nullptr, openFlags & kStorageModeBits & ~STGM_CREATE, 0, &stream);
    if (FAILED(hr)) {
        Fill(error, hr, streamName);
        return FALSE;
    }
    m_lpStream = stream;
    m_strFileName = streamName;
    return TRUE;
}

BOOL COleStreamFile::CreateStream(IStorage* storage, LPCTSTR streamName, DWORD openFlags, CFileException* error)
{
    // This attempt passes no error object, so its failure leaves the caller's untouched and
    // control goes on to creation. Null arguments skip it and are reported below.
    if ((openFlags & modeCreate) && (openFlags & modeNoTruncate) && storage && streamName &&
        OpenStream(storage, streamName, openFlags, nullptr))
        return TRUE;
    Abort();
    if (!storage || !streamName) {
        Fill(error, STG_E_INVALIDPOINTER, streamName);
        return FALSE;
    }
    IStream* stream = nullptr;
    HRESULT hr = storage->CreateStream(streamName, openFlags & kStorageModeBits, 0, 0, &stream);
    if (FAILED(hr)) {
        Fill(error, hr, streamName);
        return FALSE;
    }
    m_lpStream = stream;
    m_strFileName = streamName;
    return TRUE;
}

BOOL COleStreamFile::Open(LPCTSTR fileName, UINT, CFileException* error)
{
    Fill(error, STG_E_INVALIDFUNCTION, fileName);
    // CauseFromResult maps STG_E_INVALIDFUNCTION to badSeek, which does not fit an open, so the
    // cause is replaced.
    if (error)
        error->m_cause = CFileException::genericException;
    return FALSE;
}

UINT COleStreamFile::Read(void* buffer, UINT count)
{
    ULONG read = 0;
    HRESULT hr = Checked()->Read(buffer, count, &read);
    if (FAILED(hr))
        ThrowResult(hr);
    // A count below the one asked for, as at the end of the stream, is returned and not thrown.
    return read;
}

void COleStreamFile::Write(const void* buffer, UINT count)
{
    ULONG written = 0;
    HRESULT hr = Checked()->Write(buffer, count, &written);
    if (FAILED(hr))
        ThrowResult(hr);
    // A stream may report success for a partial write; CFile's Write returns no count, so this
    // becomes a disk-full exception.
    if (written != count)
        AfxThrowFileException(CFileException::diskFull, STG_E_MEDIUMFULL, m_strFileName);
}

ULONGLONG COleStreamFile::Seek(LONGLONG offset, UINT from)
{
    ULARGE_INTEGER pos{};
    // The origin passes unchanged: CFile's begin, current and end have the values 0, 1 and 2 of
    // STREAM_SEEK_SET, CUR and END.
    HRESULT hr = Checked()->Seek(MakeLargeInteger(offset), from, &pos);
    if (FAILED(hr))
        ThrowResult(hr);
    return pos.QuadPart;
}

ULONGLONG COleStreamFile::GetLength() const
{
    STATSTG st;
    // STATFLAG_NONAME keeps Stat from allocating a name that would have to be freed here.
    HRESULT hr = Checked()->Stat(&st, STATFLAG_NONAME);
    if (FAILED(hr))
        ThrowResult(hr);
    return st.cbSize.QuadPart;
}

void COleStreamFile::SetLength(ULONGLONG newLength)
{
    HRESULT hr = Checked()->SetSize(MakeULargeInteger(newLength));
    if (FAILED(hr))
        ThrowResult(hr);
}

ULONGLONG COleStreamFile::GetPosition() const
{
    ULARGE_INTEGER pos{};
    // A move of zero bytes from the current place reports the position without changing it.
    HRESULT hr = Checked()->Seek(MakeLargeInteger(0), STREAM_SEEK_CUR, &pos);
    if (FAILED(hr))
        ThrowResult(hr);
    return pos.QuadPart;
}

void COleStreamFile::Flush()
{
    HRESULT hr = Checked()->Commit(STGC_DEFAULT);
    if (FAILED(hr))
        ThrowResult(hr);
}

void COleStreamFile::Close()
{
    if (!m_lpStream)
        return;
    IStream* stream = m_lpStream;
    // Cleared before the commit, so that even when ThrowResult runs the reference is released and
    // the object closed. The name is emptied only after success because the exception carries it.
    m_lpStream = nullptr;
    HRESULT hr = stream->Commit(STGC_DEFAULT);
    stream->Release();
    if (FAILED(hr))
        ThrowResult(hr);
    m_strFileName.Empty();
}

void COleStreamFile::Abort()
{
    if (m_lpStream)
        m_lpStream->Release();
    m_lpStream = nullptr;
    m_strFileName.Empty();
}
