/*
 * Runs a file through a C stream laid over the descriptor that CFile opens. Open turns the flags
 * into a stream mode, lets CFile::Open get the descriptor and hands it to fdopen; from then on
 * reads, writes and seeks go through the stream and its buffer, and m_hFile only mirrors the
 * stream's descriptor. Close and Abort therefore end the stream and clear m_hFile, so that the
 * descriptor is not closed twice. Stream failures become exceptions made from errno, while Open
 * reports its own through pError and FALSE.
 */
#include "platform/afx/StdioFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/afx/Exception.h"

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

CStdioFile::CStdioFile() : m_pStream(nullptr) {}

// A null stream gives a closed object. The cleared flag holds back the destructor and Abort only;
// an explicit Close still closes the wrapped stream.
CStdioFile::CStdioFile(FILE* pOpenStream) : m_pStream(pOpenStream)
{
    if (pOpenStream)
        m_hFile = ::fileno(pOpenStream);
    m_bCloseOnDelete = FALSE;
}

// Open fills a local exception, and a heap copy of it is thrown, since handlers take these
// exceptions by pointer and dispose of them with Delete. As the default constructor has already
// completed, the destructor runs when this throws and finds no stream.
CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) : CStdioFile()
{
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        throw new CFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile()
{
    if (m_pStream != nullptr && m_bCloseOnDelete)
    {
        // fclose writes out what is still buffered and can fail here. The exception is dropped
        // because none may leave a destructor; a caller that must know of a failed write calls
        // Close itself.
        try
        {
            Close();
        }
        catch (CException* e)
        {
            e->Delete();
        }
    }
    // The descriptor belongs to the stream; keep the base from closing it.
    m_hFile = hFileNull;
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    if (m_pStream != nullptr)
        Abort();
    m_bText = (nOpenFlags & typeBinary) == 0;

    // The stream mode that goes with the open flags, as the framework builds it:
    // writing without creating appends; a mode that both reads and writes gets '+'.
    char szMode[4] = {};
    int nMode = 0;
    if (nOpenFlags & modeCreate)
        szMode[nMode++] = (nOpenFlags & modeNoTruncate) ? 'a' : 'w';
    else if (nOpenFlags & modeWrite)
        szMode[nMode++] = 'a';
    else
        szMode[nMode++] = 'r';
    // By these tests modeCreate without modeWrite gives "w+", modeCreate with modeWrite gives "w",
    // and modeWrite alone gives "a".
    if ((szMode[0] == 'r' && (nOpenFlags & modeReadWrite)) || (szMode[0] != 'r' && !(nOpenFlags & modeWrite)))
        szMode[nMode++] = '+';

    // The descriptor must allow what the stream mode promises, or fdopen may refuse it. So a '+'
    // mode replaces the two low access bits with modeReadWrite: modeCreate alone becomes "w+" on a
    // read-write descriptor. Creating and truncating are left to CFile::Open, since fdopen with
    // 'w' does not truncate.
    UINT nFileFlags = nOpenFlags & ~(typeText | typeBinary);
    if (szMode[1] == '+')
        nFileFlags = (nFileFlags & ~3u) | modeReadWrite;
    if (!CFile::Open(lpszFileName, nFileFlags, pError))
        return FALSE;

    FILE* stream = ::fdopen(m_hFile, szMode);
    if (stream == nullptr)
    {
        // errno is saved first, as the calls that follow may change it.
        const int err = errno;
        const CString name(lpszFileName);
        CFile::Abort();
        if (pError)
        {
            pError->m_cause = CFileException::OsErrorToException(err);
            pError->m_lOsError = err;
            pError->m_strFileName = name;
        }
        return FALSE;
    }
    m_pStream = stream;
    return TRUE;
}

// Guards the operations that need a stream, so they throw invalidFile on a closed object instead
// of passing null to the C library.
void CStdioFile::CheckOpen() const
{
    if (m_pStream == nullptr)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
}

void CStdioFile::WriteString(LPCTSTR lpsz)
{
    CheckOpen();
    if (lpsz == nullptr)
        AfxThrowInvalidArgException();
    if (std::fputs(lpsz, m_pStream) == EOF)
        ThrowErrno(errno != 0 ? errno : EIO);
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax)
{
    CheckOpen();
    if (lpsz == nullptr || nMax == 0)
        AfxThrowInvalidArgException();
    if (std::fgets(lpsz, static_cast<int>(nMax), m_pStream) == nullptr)
    {
        if (std::ferror(m_pStream))
        {
            std::clearerr(m_pStream);
            ThrowErrno(errno != 0 ? errno : EIO);
        }
        // At the end of the file fgets leaves the buffer untouched, so it is emptied here for
        // callers that look at the text and not at the result.
        lpsz[0] = '\0';
        return nullptr;
    }
    if (m_bText)
    {
        size_t n = std::strlen(lpsz);
        if (n >= 2 && lpsz[n - 2] == '\r' && lpsz[n - 1] == '\n')
        {
            lpsz[n - 2] = '\n';
            lpsz[n - 1] = '\0';
        }
        else if (n >= 1 && lpsz[n - 1] == '\r')
        {
            // The buffer ended between '\r' and '\n'.
            const int next = std::getc(m_pStream);
            // With nMax 4 and the line "ab\r\n", fgets delivers "ab\r"; taking the waiting '\n'
            // gives "ab\n" and keeps the next call from returning a lone newline. Any other
            // character is pushed back.
            if (next == '\n')
                lpsz[n - 1] = '\n';
            else if (next != EOF)
                std::ungetc(next, m_pStream);
        }
    }
    return lpsz;
}

// Reads byte by byte straight into the caller's string, so a line has no length limit and NUL
// bytes are kept. If a read error throws, the string holds the part read so far.
BOOL CStdioFile::ReadString(CString& rString)
{
    CheckOpen();
    rString.Empty();
    std::string& s = rString.str();
    // Tells an empty line from the end of the file: "\n" gives TRUE with an empty string, and a
    // last line without a newline still gives TRUE. Only a call that reads no byte at all gives
    // FALSE.
    bool any = false;
    for (;;)
    {
        const int c = std::getc(m_pStream);
        if (c == EOF)
        {
            if (std::ferror(m_pStream))
            {
                std::clearerr(m_pStream);
                ThrowErrno(errno != 0 ? errno : EIO);
            }
            break;
        }
        any = true;
        if (c == '\n')
        {
            if (m_bText && !s.empty() && s.back() == '\r')
                s.pop_back();
            break;
        }
        s += static_cast<char>(c);
    }
    return any ? TRUE : FALSE;
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    CheckOpen();
    if (nCount == 0)
        return 0;
    const size_t n = std::fread(lpBuf, 1, nCount, m_pStream);
    // A short count at the end of the file is a normal result; only a stream error throws.
    if (n < nCount && std::ferror(m_pStream))
    {
        std::clearerr(m_pStream);
        ThrowErrno(errno != 0 ? errno : EIO);
    }
    return static_cast<UINT>(n);
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    CheckOpen();
    if (nCount == 0)
        return;
    // Success means the stream took the bytes. A full disk may show up only when the buffer is
    // written out, in Flush, Seek or Close.
    if (std::fwrite(lpBuf, 1, nCount, m_pStream) != nCount)
    {
        std::clearerr(m_pStream);
        ThrowErrno(errno != 0 ? errno : ENOSPC);
    }
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    CheckOpen();
    int whence = SEEK_SET;
    if (nFrom == current)
        whence = SEEK_CUR;
    else if (nFrom == end)
        whence = SEEK_END;
    else if (nFrom != begin)
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    if (::fseeko(m_pStream, static_cast<off_t>(lOff), whence) != 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return GetPosition();
}

ULONGLONG CStdioFile::GetPosition() const
{
    CheckOpen();
    const off_t pos = ::ftello(m_pStream);
    if (pos < 0)
        AfxThrowFileException(CFileException::invalidFile, errno, m_strFileName);
    return static_cast<ULONGLONG>(pos);
}

// Measures by seeking to the end and back, so bytes still in the buffer are counted. A stream that
// cannot seek, such as a pipe, throws badSeek.
ULONGLONG CStdioFile::GetLength() const
{
    CheckOpen();
    const off_t pos = ::ftello(m_pStream);
    if (pos < 0 || ::fseeko(m_pStream, 0, SEEK_END) != 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    const off_t len = ::ftello(m_pStream);
    ::fseeko(m_pStream, pos, SEEK_SET);
    if (len < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(len);
}

void CStdioFile::SetLength(ULONGLONG dwNewLen)
{
    CheckOpen();
    // Buffered bytes must reach the file before the cut; written afterwards, they could lengthen
    // it again. The stream position is not moved.
    if (std::fflush(m_pStream) != 0)
        ThrowErrno(errno);
    // ftruncate gives EINVAL or EBADF for a descriptor not open for writing, so both are reported
    // as denied access.
    if (::ftruncate(::fileno(m_pStream), static_cast<off_t>(dwNewLen)) != 0)
        ThrowErrno(errno == EINVAL || errno == EBADF ? EACCES : errno);
}

// Does nothing on a closed object, where most other operations throw.
void CStdioFile::Flush()
{
    if (m_pStream != nullptr && std::fflush(m_pStream) != 0)
        ThrowErrno(errno);
}

void CStdioFile::Close()
{
    int err = 0;
    if (m_pStream != nullptr && std::fclose(m_pStream) != 0)
        err = errno != 0 ? errno : EIO;
    // The name is copied for the exception before the member is emptied. All state is reset before
    // the throw, because fclose gives up the stream even when it fails and it must not be closed
    // again.
    const CString name = m_strFileName;
    m_pStream = nullptr;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (err != 0)
        CFileException::ThrowErrno(err, name);
}

// Unlike Close, reports no error and leaves a wrapped stream open, merely letting go of it.
void CStdioFile::Abort()
{
    if (m_pStream != nullptr && m_bCloseOnDelete)
        std::fclose(m_pStream);
    m_pStream = nullptr;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}
