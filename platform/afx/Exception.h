// The framework's exception classes. They are thrown by pointer
// (`throw new CFileException(...)`, or through the AfxThrow... helpers) and
// caught as `CException* e`; the catcher calls e->Delete(). CExceptionPtr
// (or AfxDeleteOnExit) does that automatically so nothing leaks.
#pragma once

#include <memory>

#include "platform/afx/Object.h"
#include "platform/afx/String.h"

class CException : public CObject
{
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
    ~CException() override = default;

    // Copies the message (truncated to nMaxError - 1 bytes) into lpszError.
    // FALSE when the exception has no message.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
    // The message as a string; there is no message box at this level, so
    // ReportError gives the text for the caller to show.
    CString GetErrorText() const;
    CString ReportError(UINT nType = 0, UINT nMessageID = 0) const;

    // Deletes the exception when it was made on the heap (the usual case).
    void Delete();

    BOOL m_bAutoDelete;

protected:
    // Helper for GetErrorMessage overrides.
    static BOOL CopyMessage(const CString& text, LPTSTR lpszError, UINT nMaxError);
};

struct CExceptionDeleter
{
    void operator()(CException* e) const
    {
        if (e)
            e->Delete();
    }
};
template <class T = CException>
using CExceptionPtrT = std::unique_ptr<T, CExceptionDeleter>;
using CExceptionPtr = CExceptionPtrT<CException>;

// Takes ownership of a caught exception: `catch (CException* e) { auto g = AfxDeleteOnExit(e); ... }`.
template <class T>
CExceptionPtrT<T> AfxDeleteOnExit(T* e)
{
    return CExceptionPtrT<T>(e);
}

class CSimpleException : public CException
{
    DECLARE_DYNAMIC(CSimpleException)
public:
    explicit CSimpleException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

protected:
    virtual const char* DefaultMessage() const { return "An unknown error has occurred."; }
};

class CMemoryException : public CSimpleException
{
    DECLARE_DYNAMIC(CMemoryException)
public:
    using CSimpleException::CSimpleException;

protected:
    const char* DefaultMessage() const override { return "Out of memory."; }
};

class CNotSupportedException : public CSimpleException
{
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    using CSimpleException::CSimpleException;

protected:
    const char* DefaultMessage() const override { return "An unsupported operation was attempted."; }
};

class CInvalidArgException : public CSimpleException
{
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    using CSimpleException::CSimpleException;

protected:
    const char* DefaultMessage() const override { return "Encountered an improper argument."; }
};

// Raised to abort the current operation after the user has been told why;
// it carries no message of its own.
class CUserException : public CSimpleException
{
    DECLARE_DYNAMIC(CUserException)
public:
    using CSimpleException::CSimpleException;
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
};

class CFileException : public CException
{
    DECLARE_DYNAMIC(CFileException)
public:
    enum
    {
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

    explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszArchiveName = nullptr)
        : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName)
    {
    }

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    // Maps an operating-system error number (errno) to a cause code.
    static int OsErrorToException(LONG lOsError);
    static int ErrnoToException(int nErrno) { return OsErrorToException(nErrno); }
    [[noreturn]] static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);
    [[noreturn]] static void ThrowErrno(int nErrno, LPCTSTR lpszFileName = nullptr);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

class CArchiveException : public CException
{
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum
    {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
        bufferFull
    };

    explicit CArchiveException(int cause = none, LPCTSTR lpszArchiveName = nullptr)
        : m_cause(cause), m_strFileName(lpszArchiveName)
    {
    }

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
    // Byte offset in the file where the failed read or write stood; -1 when
    // the exception did not come from an archive. The message names it.
    LONGLONG m_lOffset = -1;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = nullptr);
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowInvalidArgException();
