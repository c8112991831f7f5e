/*
 * Implements binary file access directly on a POSIX descriptor, with no buffer of its own. Open
 * converts the name and flags, then stores the descriptor, on which the read, write and seek
 * methods work until Close or Abort resets it to hFileNull. Failures are raised as CFileException
 * carrying a cause, the errno value and the name as the caller gave it; Open and GetStatus return
 * FALSE instead. The static methods work on paths and need no open file.
 */
#include "platform/afx/File.h"
#include "platform/afx/PathBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/afx/Codepage.h"
#include "platform/afx/Exception.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace
{
// Shared by both GetStatus methods, which supply the stat result and the path in its CString form.
void FillStatus(const struct stat& st, const CString& path, CFileStatus& rStatus)
{
    rStatus.m_ctime = CTime(static_cast<LONGLONG>(st.st_ctime));
    rStatus.m_mtime = CTime(static_cast<LONGLONG>(st.st_mtime));
    rStatus.m_atime = CTime(static_cast<LONGLONG>(st.st_atime));
    rStatus.m_size = static_cast<ULONGLONG>(st.st_size);
    BYTE attr = CFile::normal;
    if (S_ISDIR(st.st_mode))
        attr |= CFile::directory;
    // Only the owner's write bit counts, not whether this process may write.
    if ((st.st_mode & S_IWUSR) == 0)
        attr |= CFile::readOnly;
    const CString name = AfxFileNameOfPath(path);
    // A leading dot marks a hidden file. The length test excludes "." and the last test excludes
    // "..".
    if (name.GetLength() > 1 && name[0] == '.' && name != "..")
        attr |= CFile::hidden;
    rStatus.m_attribute = attr;

    // The full path: relative names are taken from the current directory.
    CString full = path;
    const std::string native = CFile::ToNativePath(path);
    // Only relative paths are rewritten: with /data as current directory, "sub\..\a.txt" becomes
    // "/data/a.txt". Absolute paths keep the caller's spelling, and so does a relative one if the
    // lookup fails.
    if (!native.empty() && native[0] != '/')
    {
        std::error_code ec;
        const std::filesystem::path abs = std::filesystem::absolute(native, ec);
        if (!ec)
            full = CString(Utf8PathToCp1252(abs.lexically_normal().string()));
    }
    // m_szFullName holds MAX_PATH bytes, so a longer path is cut to leave room for the terminator.
    const size_t n = std::min<size_t>(static_cast<size_t>(full.GetLength()), MAX_PATH - 1);
    std::memcpy(rStatus.m_szFullName, full.GetString(), n);
    rStatus.m_szFullName[n] = '\0';
}
} // namespace

CString AfxFileNameOfPath(const CString& path)
{
    // The later of the two separators wins. In "C:\dir/a.txt" they stand at 2 and 6, so Mid(7)
    // gives "a.txt". With no separator both searches give -1 and the whole path is returned.
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return path.Mid(slash + 1);
}

std::string CFile::ToNativePath(LPCTSTR lpszFileName)
{
    std::string utf8 = Cp1252PathToUtf8(lpszFileName ? lpszFileName : "");
    // Replacing bytes after the conversion is sound because no multi-byte UTF-8 sequence contains
    // the backslash byte.
    for (char& c : utf8)
    {
        if (c == '\\')
            c = '/';
    }
    return utf8;
}

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// Delegating to CFile() sets m_hFile to hFileNull before Open tests it. The local exception dies
// with this scope, so a heap copy is thrown for the catcher to delete.
CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : CFile()
{
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        throw new CFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete)
    {
        // An exception must not leave a destructor, so a close error is dropped here. Callers who
        // need to know about it must call Close themselves.
        try
        {
            Close();
        }
        catch (CException* e)
        {
            e->Delete();
        }
    }
}

int CFile::NativeOpenFlags(UINT nOpenFlags)
{
    int flags = O_CLOEXEC;
    // The low two bits hold the access mode; modeRead is 0 and so falls to the default.
    switch (nOpenFlags & 3)
    {
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
    }
    // modeCreate empties an existing file unless modeNoTruncate is also set: modeCreate with
    // modeWrite gives O_WRONLY, O_CREAT and O_TRUNC. Without modeCreate, modeNoTruncate has no
    // effect.
    if (nOpenFlags & modeCreate)
    {
        flags |= O_CREAT;
        if ((nOpenFlags & modeNoTruncate) == 0)
            flags |= O_TRUNC;
    }
    return flags;
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // A file still open is dropped first, so a failed Open leaves the object closed rather than on
    // the old file.
    if (m_hFile != hFileNull)
        Abort();

    const CString name(lpszFileName);
    auto fail = [&](int err)
    {
        if (pError)
        {
            pError->m_cause = CFileException::OsErrorToException(err);
            pError->m_lOsError = err;
            pError->m_strFileName = name;
        }
        return FALSE;
    };

    if (name.IsEmpty())
        return fail(ENOENT);
    // Creating a file needs write access; the framework grants it implicitly.
    if ((nOpenFlags & modeCreate) && (nOpenFlags & 3) == modeRead)
        nOpenFlags |= modeReadWrite;

    // The open is repeated when a signal interrupts it. Mode 0666 is reduced by the process umask
    // for new files.
    const std::string path = ToNativePath(name);
    int fd;
    do
        fd = ::open(path.c_str(), NativeOpenFlags(nOpenFlags), 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(errno);

    // POSIX lets a directory be opened for reading, so it is detected here and reported as access
    // denied.
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
    {
        ::close(fd);
        return fail(EACCES);
    }

    // Members are set only after every check has passed.
    m_hFile = fd;
    m_bCloseOnDelete = TRUE;
    m_strFileName = name;
    return TRUE;
}

void CFile::ThrowErrno(int nErrno) const
{
    CFileException::ThrowErrno(nErrno, m_strFileName);
}

// Loops over short reads, so a result below nCount means end of file. Asking for 100 bytes with 60
// left reads 60, then 0, and returns 60.
UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    auto* p = static_cast<char*>(lpBuf);
    UINT total = 0;
    while (total < nCount)
    {
        const ssize_t n = ::read(m_hFile, p + total, nCount - total);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            // The handle was checked above, so EBADF here points to a file not opened for reading;
            // the usual mapping would say invalidFile.
            if (errno == EBADF)
                AfxThrowFileException(CFileException::accessDenied, EBADF, m_strFileName);
            ThrowErrno(errno);
        }
        if (n == 0)
            break;
        total += static_cast<UINT>(n);
    }
    return total;
}

// Returns only when all bytes are written. If it throws, part of the data may already be in the
// file.
void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    const auto* p = static_cast<const char*>(lpBuf);
    UINT total = 0;
    while (total < nCount)
    {
        const ssize_t n = ::write(m_hFile, p + total, nCount - total);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            if (errno == EBADF) // opened for reading only
                AfxThrowFileException(CFileException::accessDenied, EBADF, m_strFileName);
            ThrowErrno(errno);
        }
        // Without this check a write that makes no progress would loop forever.
        if (n == 0)
            AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
        total += static_cast<UINT>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    int whence = SEEK_SET;
    if (nFrom == current)
        whence = SEEK_CUR;
    else if (nFrom == end)
        whence = SEEK_END;
    else if (nFrom != begin)
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    const off_t pos = ::lseek(m_hFile, static_cast<off_t>(lOff), whence);
    if (pos < 0)
    {
        // EINVAL, as for a position before the start of the file, must be singled out because
        // OsErrorToException would map it to badPath.
        const int err = errno;
        AfxThrowFileException(err == EINVAL ? CFileException::badSeek : CFileException::OsErrorToException(err), err,
                              m_strFileName);
    }
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    struct stat st;
    if (::fstat(m_hFile, &st) != 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    int r;
    do
        r = ::ftruncate(m_hFile, static_cast<off_t>(dwNewLen));
    while (r != 0 && errno == EINTR);
    // ftruncate gives EINVAL or EBADF for a descriptor not open for writing, so both are turned
    // into access denied.
    if (r != 0)
        ThrowErrno(errno == EINVAL || errno == EBADF ? EACCES : errno);
}

ULONGLONG CFile::GetPosition() const
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    // Moving by 0 from the current position reads it without changing it.
    const off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
    if (pos < 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(pos);
}

void CFile::Flush()
{
    if (m_hFile == hFileNull)
        return;
    // EINVAL and EROFS come from descriptors that cannot be synced, such as pipes, and are not
    // treated as failures.
    if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
        ThrowErrno(errno);
}

void CFile::Close()
{
    int err = 0;
    if (m_hFile != hFileNull)
    {
        // close(2) is not retried on EINTR: the descriptor is gone either way.
        if (::close(m_hFile) != 0 && errno != EINTR)
            err = errno;
    }
    // The name is copied before it is cleared because the exception needs it. State is reset
    // before the throw, so the object counts as closed even on failure and the descriptor is not
    // closed twice.
    const CString name = m_strFileName;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (err != 0)
        CFileException::ThrowErrno(err, name);
}

void CFile::Abort()
{
    if (m_hFile != hFileNull)
        ::close(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

CString CFile::GetFileName() const
{
    return AfxFileNameOfPath(m_strFileName);
}

CString CFile::GetFileTitle() const
{
    CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // A dot at position 0 starts the name rather than an extension: ".profile" stays whole, while
    // "a.tar.gz" becomes "a.tar".
    if (dot > 0)
        name = name.Left(dot);
    return name;
}

CString CFile::GetFilePath() const
{
    return m_strFileName;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    // Clearing first means that a FALSE return leaves default values, not those of an earlier
    // call.
    rStatus = CFileStatus();
    if (m_hFile == hFileNull)
        return FALSE;
    struct stat st;
    if (::fstat(m_hFile, &st) != 0)
        return FALSE;
    FillStatus(st, m_strFileName, rStatus);
    return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus)
{
    rStatus = CFileStatus();
    const CString name(lpszFileName);
    if (name.IsEmpty())
        return FALSE;
    struct stat st;
    if (::stat(ToNativePath(name).c_str(), &st) != 0)
        return FALSE;
    FillStatus(st, name, rStatus);
    return TRUE;
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    const std::string from = ToNativePath(lpszOldName);
    const std::string to = ToNativePath(lpszNewName);
    // Like the framework, never replace an existing file by renaming onto it.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return;
    // Saved at once, since later calls may overwrite errno.
    int err = errno;
    if (err == EINVAL || err == ENOSYS)
    {
        // File system without no-replace support: check, then rename.
        struct stat st;
        // lstat does not follow links, so even a dangling link counts as an existing target.
        if (::lstat(to.c_str(), &st) == 0)
            err = EEXIST;
        else if (::rename(from.c_str(), to.c_str()) == 0)
            return;
        else
            err = errno;
    }
    CFileException::ThrowErrno(err, lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName)
{
    const std::string path = ToNativePath(lpszFileName);
    if (::unlink(path.c_str()) != 0)
        CFileException::ThrowErrno(errno, lpszFileName);
}
