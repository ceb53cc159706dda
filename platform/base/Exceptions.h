/*
 * Declares exception classes that share the base CException, and helper functions that throw them.
 * A handler can catch a specific class and branch on its public cause or code, or catch
 * CException& and ask for a text through the virtual GetErrorMessage. Catching by value as
 * CException would slice the object, losing the cause and the overridden text. A handler for the
 * base must come after those for derived classes, or it takes their exceptions first.
 */
#pragma once
// The class library's exception family. Thrown by value, caught by reference:
//   try { ... } catch (CArchiveException& e) { if (e.m_cause == CArchiveException::endOfFile) ... }
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CException {
public:
    virtual ~CException() = default;
    // A short description for reports; false when the exception has none.
    virtual BOOL GetErrorMessage(CString& message) const;
};

// Aborts an operation whose failure has already been reported to the user.
class CUserException : public CException {};

class CMemoryException : public CException {
public:
    BOOL GetErrorMessage(CString& message) const override;
};

class CInvalidArgException : public CException {
public:
    BOOL GetErrorMessage(CString& message) const override;
};

class CNotSupportedException : public CException {
public:
    BOOL GetErrorMessage(CString& message) const override;
};

class CArchiveException : public CException {
public:
    // The values index the text table in GetErrorMessage, so a reordering or insertion must be
    // made there too.
    enum {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema
    };
    explicit CArchiveException(int cause = none, const CString& fileName = CString())
        : m_cause(cause), m_strFileName(fileName) {}
    BOOL GetErrorMessage(CString& message) const override;

    // One of the enum values by convention, though nothing enforces it; GetErrorMessage copes with
    // others.
    int m_cause;
    CString m_strFileName;
};

class CFileException : public CException {
public:
    // Also table indexes. The numbers differ from those of CArchiveException: endOfFile is 14 here
    // and 3 there, so a cause must be compared with the enum of its own class.
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };
    explicit CFileException(int cause = none, LONG osError = -1, const CString& fileName = CString())
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}
    BOOL GetErrorMessage(CString& message) const override;
    // The cause that matches an errno value.
    static int OsErrorToException(LONG osError);

    int m_cause;
    // The errno value behind the cause, or -1 when none was given. It is stored separately, and
    // the constructor does not derive m_cause from it.
    LONG m_lOsError;
    CString m_strFileName;
};

class COleException : public CException {
public:
    explicit COleException(SCODE sc = E_FAIL) : m_sc(sc) {}
    BOOL GetErrorMessage(CString& message) const override;

    SCODE m_sc;
};

// With [[noreturn]] a caller needs no return statement after the call, and each of these functions
// must leave by throwing, since returning would be undefined behaviour.
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR fileName = nullptr);
// The cause is not worked out from osError; a caller holding an errno value can convert it with
// CFileException::OsErrorToException first.
[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, LPCTSTR fileName = nullptr);
[[noreturn]] void AfxThrowOleException(SCODE sc);
