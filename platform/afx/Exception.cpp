/*
 * Turns failures into exception objects, raises them by pointer and words their messages. For file
 * and archive errors a cause code, given directly or mapped from errno, is stored with the file
 * name in a heap object. On the catching side ReportError calls GetErrorText, which calls the
 * virtual GetErrorMessage; the override picks a sentence and CopyMessage puts it in the caller's
 * buffer. Delete must come last, since it may free the object.
 */
#include "platform/afx/Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

// The second name in each line is the direct base from the class declaration in the header; keep
// the two in step when the hierarchy changes.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace
{
// textWithName must hold exactly one %s, which takes the name; textWithoutName is used as plain
// text and never goes through Format. With cause badSeek the result is "Seek failed on a.dat." for
// a named file and "Seek failed." for an empty name.
CString WithFileName(const char* textWithName, const char* textWithoutName, const CString& fileName)
{
    CString s;
    if (fileName.IsEmpty())
        s = textWithoutName;
    else
        s.Format(textWithName, fileName.GetString());
    return s;
}
} // namespace

// Cuts the text to fit and always terminates it when there is a buffer. With nMaxError 5, "Out of
// memory." gives n = min(14, 4) = 4, so the buffer holds "Out " and the terminator.
BOOL CException::CopyMessage(const CString& text, LPTSTR lpszError, UINT nMaxError)
{
    // A zero size must be refused here, because nMaxError - 1 is unsigned and would wrap to a huge
    // count.
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    const size_t n = std::min<size_t>(static_cast<size_t>(text.GetLength()), nMaxError - 1);
    std::memcpy(lpszError, text.GetString(), n);
    lpszError[n] = '\0';
    return TRUE;
}

// The base class has no message: it empties the buffer and returns FALSE, which GetErrorText turns
// into an empty string. Overrides with a message return the result of CopyMessage instead.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (lpszError && nMaxError > 0)
        lpszError[0] = '\0';
    return FALSE;
}

CString CException::GetErrorText() const
{
    // Messages longer than 1023 bytes are cut here, which can happen with long file names.
    char buf[1024];
    if (!GetErrorMessage(buf, sizeof buf))
        return CString();
    return CString(buf);
}

// Both arguments are ignored. The fallback text is reached for exceptions whose GetErrorMessage
// returns FALSE, such as CUserException.
CString CException::ReportError(UINT, UINT) const
{
    CString text = GetErrorText();
    if (text.IsEmpty())
        text = "An unknown error has occurred.";
    return text;
}

void CException::Delete()
{
    // Objects built with bAutoDelete FALSE are left alone, so their owner must free them.
    // Otherwise the object is gone after this line, and neither the caller nor this method may
    // touch a member.
    if (m_bAutoDelete)
        delete this;
}

BOOL CSimpleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    // DefaultMessage is virtual, so a derived class changes its text by overriding that one
    // method.
    return CopyMessage(DefaultMessage(), lpszError, nMaxError);
}

BOOL CUserException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    // Skips the CSimpleException version on purpose: that one would return the generic
    // DefaultMessage text and TRUE, while this class must report that it has no message.
    return CException::GetErrorMessage(lpszError, nMaxError, pnHelpContext);
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    CString text;
    // Only m_cause selects the sentence; m_lOsError is kept for the catcher and does not appear in
    // the text.
    switch (m_cause)
    {
    case none: text = WithFileName("No error occurred with %s.", "No error occurred.", m_strFileName); break;
    case fileNotFound: text = WithFileName("%s was not found.", "The file was not found.", m_strFileName); break;
    case badPath: text = WithFileName("%s contains an invalid path.", "The path is invalid.", m_strFileName); break;
    case tooManyOpenFiles:
        text = WithFileName("%s could not be opened because there are too many open files.",
                            "There are too many open files.", m_strFileName);
        break;
    case accessDenied:
        text = WithFileName("Access to %s was denied.", "Access to the file was denied.", m_strFileName);
        break;
    case invalidFile:
        text = WithFileName("An invalid file handle was associated with %s.", "An invalid file handle was used.",
                            m_strFileName);
        break;
    case removeCurrentDir:
        text = WithFileName("%s could not be removed because it is the current directory.",
                            "The current directory cannot be removed.", m_strFileName);
        break;
    case directoryFull:
        text = WithFileName("%s could not be created because the directory is full.", "The directory is full.",
                            m_strFileName);
        break;
    case badSeek: text = WithFileName("Seek failed on %s.", "Seek failed.", m_strFileName); break;
    case hardIO:
        text = WithFileName("A hardware I/O error was reported while accessing %s.",
                            "A hardware I/O error was reported.", m_strFileName);
        break;
    case sharingViolation:
        text = WithFileName("A sharing violation occurred while accessing %s.", "A sharing violation occurred.",
                            m_strFileName);
        break;
    case lockViolation:
        text = WithFileName("A locking violation occurred while accessing %s.", "A locking violation occurred.",
                            m_strFileName);
        break;
    case diskFull: text = WithFileName("Disk full while accessing %s.", "The disk is full.", m_strFileName); break;
    case endOfFile:
        text = WithFileName("An attempt was made to access %s past its end.",
                            "An attempt was made to access a file past its end.", m_strFileName);
        break;
    // genericException lands here, as does any number outside the enum.
    default:
        text = WithFileName("An unexpected error occurred while accessing %s.", "An unexpected file error occurred.",
                            m_strFileName);
        break;
    }
    return CopyMessage(text, lpszError, nMaxError);
}

// Many errno values share one cause, so the mapping cannot be reversed; ThrowOsError therefore
// stores the raw number as well. sharingViolation and endOfFile are never returned here and must
// be given explicitly.
int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError)
    {
    case 0: return none;
    case ENOENT:
    case ENXIO: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    // EEXIST belongs to this group, so CFile::Rename reports an existing target as access denied.
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ETXTBSY: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY: return removeCurrentDir;
    case EMLINK: return directoryFull;
    case ESPIPE:
    case EOVERFLOW: return badSeek;
    case EIO: return hardIO;
    case EDEADLK:
    case ENOLCK: return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    default: return genericException;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName)
{
    throw new CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName)
{
    ThrowOsError(nErrno, lpszFileName);
}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    CString text;
    switch (m_cause)
    {
    case none: text = WithFileName("No error occurred with %s.", "No error occurred.", m_strFileName); break;
    case readOnly:
        text = WithFileName("Tried to write to %s, which was opened for loading.",
                            "Tried to write to an archive opened for loading.", m_strFileName);
        break;
    case endOfFile:
        text = WithFileName("Unexpected end of file while reading %s.", "Unexpected end of file.", m_strFileName);
        break;
    case writeOnly:
        text = WithFileName("Tried to read from %s, which was opened for storing.",
                            "Tried to read from an archive opened for storing.", m_strFileName);
        break;
    case badIndex:
        text = WithFileName("%s has an invalid format (bad object index).",
                            "The archive has an invalid format (bad object index).", m_strFileName);
        break;
    case badClass:
        text = WithFileName("%s contains an unexpected object.", "The archive contains an unexpected object.",
                            m_strFileName);
        break;
    case badSchema:
        text = WithFileName("%s contains an incorrect version of an object.",
                            "The archive contains an incorrect version of an object.", m_strFileName);
        break;
    case bufferFull:
        text = WithFileName("The buffer of %s is full.", "The archive buffer is full.", m_strFileName);
        break;
    default:
        text = WithFileName("An unexpected error occurred while reading or writing %s.",
                            "An unexpected archive error occurred.", m_strFileName);
        break;
    }
    // Zero is a valid offset, which is why -1 marks an unknown one. The suffix follows the
    // finished sentence: "Unexpected end of file. (at byte offset 128)". Being last, it is the
    // first part lost when the buffer is short.
    if (m_lOffset >= 0)
    {
        CString at;
        at.Format(" (at byte offset %lld)", m_lOffset);
        text += at;
    }
    return CopyMessage(text, lpszError, nMaxError);
}

// Stores the cause as given, without mapping lOsError. CFile relies on this to pair accessDenied
// with EBADF, which the mapping would turn into invalidFile.
void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}

// m_lOffset stays at -1 here, so the message carries no offset unless a catcher fills it in.
void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

void AfxThrowUserException()
{
    throw new CUserException;
}

void AfxThrowMemoryException()
{
    throw new CMemoryException;
}

void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException;
}

void AfxThrowInvalidArgException()
{
    throw new CInvalidArgException;
}
