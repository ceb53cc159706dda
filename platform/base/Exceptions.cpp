/*
 * Supplies the message texts of the exception classes, the mapping from errno values to file
 * causes, and the AfxThrow helpers. Classes with a cause look their text up in a table indexed by
 * it; the others use a fixed text or format their code. The helpers build the matching exception
 * and throw it by value, passing cause and system error on exactly as given.
 */
#include "platform/base/Exceptions.h"

#include <cerrno>

// The fallback for classes without a text of their own, such as CUserException. The string is
// emptied so that a caller's old text does not survive.
BOOL CException::GetErrorMessage(CString& message) const
{
    message.Empty();
    return FALSE;
}

BOOL CMemoryException::GetErrorMessage(CString& message) const
{
    message = u"Out of memory.";
    return TRUE;
}

BOOL CInvalidArgException::GetErrorMessage(CString& message) const
{
    message = u"Invalid argument.";
    return TRUE;
}

BOOL CNotSupportedException::GetErrorMessage(CString& message) const
{
    message = u"Unsupported operation.";
    return TRUE;
}

BOOL CArchiveException::GetErrorMessage(CString& message) const
{
    // Indexed by m_cause, so the order must follow the enum in CArchiveException, from none (0) to
    // badSchema (7).
    static const char16_t* const kTexts[] = {
        u"No error.", u"Unexpected archive error.", u"Archive is read-only.",
        u"Unexpected end of archive.", u"Archive is write-only.", u"Bad archive index.",
        u"Bad class in archive.", u"Bad schema in archive."};
    // m_cause is a public int and may hold any value; one outside the table, such as -1 or 8, gets
    // the genericException text.
    message = (m_cause >= 0 && m_cause <= badSchema) ? kTexts[m_cause] : kTexts[genericException];
    return TRUE;
}

BOOL CFileException::GetErrorMessage(CString& message) const
{
    // Same rule as the archive table: one text per enum value, from none (0) to endOfFile (14). A
    // cause added after endOfFile also needs the range check below extended.
    static const char16_t* const kTexts[] = {
        u"No error.", u"Unexpected file error.", u"File not found.", u"Bad path.",
        u"Too many open files.", u"Access denied.", u"Invalid file.",
        u"Cannot remove the current directory.", u"Directory full.", u"Bad seek.",
        u"Hardware I/O error.", u"Sharing violation.", u"Lock violation.", u"Disk full.",
        u"Unexpected end of file."};
    message = (m_cause >= 0 && m_cause <= endOfFile) ? kTexts[m_cause] : kTexts[genericException];
    return TRUE;
}

// Several errno values share a cause, so the exact error survives only if the caller also stores
// it in m_lOsError. Unlisted values, including the constructor's default of -1, become
// genericException.
int CFileException::OsErrorToException(LONG osError)
{
    switch (osError) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST: return accessDenied;
    case ENOSPC:
    case EDQUOT: return diskFull;
    case EIO: return hardIO;
    case ESPIPE:
    case EINVAL: return badSeek;
    case EBUSY:
    case ETXTBSY: return sharingViolation;
    default: return genericException;
    }
}

BOOL COleException::GetErrorMessage(CString& message) const
{
    // The cast keeps the bits of a negative code for the hexadecimal output: E_FAIL gives "OLE
    // error 0x80004005."
    message.Format(u"OLE error 0x%08X.", static_cast<DWORD>(m_sc));
    return TRUE;
}

void AfxThrowUserException() { throw CUserException(); }
void AfxThrowMemoryException() { throw CMemoryException(); }
void AfxThrowInvalidArgException() { throw CInvalidArgException(); }
void AfxThrowNotSupportedException() { throw CNotSupportedException(); }
void AfxThrowArchiveException(int cause, LPCTSTR fileName)
{
    throw CArchiveException(cause, CString(fileName));
}
void AfxThrowFileException(int cause, LONG osError, LPCTSTR fileName)
{
    throw CFileException(cause, osError, CString(fileName));
}
void AfxThrowOleException(SCODE sc) { throw COleException(sc); }
