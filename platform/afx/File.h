// CFile: unbuffered binary file over a POSIX file descriptor.
// File names are CString (Windows-1252) and are converted to UTF-8 for the
// file system; '\' is accepted as a path separator.
#pragma once

#include <ctime>
#include <string>

#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/afx/Time.h"

class CFileException;

struct CFileStatus
{
    CTime m_ctime; // creation (status change on this platform)
    CTime m_mtime; // last write
    CTime m_atime; // last access
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0; // CFile::Attribute bits
    char m_szFullName[MAX_PATH] = {};
};

class CFile : public CObject
{
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT
    {
        modeRead = 0x00000,
        modeWrite = 0x00001,
        modeReadWrite = 0x00002,
        shareCompat = 0x00000,
        shareExclusive = 0x00010,
        shareDenyWrite = 0x00020,
        shareDenyRead = 0x00030,
        shareDenyNone = 0x00040,
        modeNoInherit = 0x00080,
        modeCreate = 0x01000,
        modeNoTruncate = 0x02000,
        typeText = 0x04000,
        typeBinary = 0x08000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
    };

    enum Attribute : BYTE
    {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20
    };

    enum SeekPosition
    {
        begin = 0x0,
        current = 0x1,
        end = 0x2
    };

    static constexpr int hFileNull = -1;

    CFile();
    // Opens the file; throws CFileException on failure.
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FALSE on failure, with the cause in *pError when given.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);

    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual ULONGLONG GetPosition() const;
    virtual void Flush();
    virtual void Close();
    // Closes without reporting errors.
    virtual void Abort();

    virtual CString GetFileName() const;  // name with extension
    virtual CString GetFileTitle() const; // name without extension
    virtual CString GetFilePath() const;  // the path as opened
    virtual void SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName; }

    BOOL GetStatus(CFileStatus& rStatus) const;
    BOOL IsOpen() const { return m_hFile != hFileNull; }

    // Throw CFileException on failure.
    static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
    static void Remove(LPCTSTR lpszFileName);
    // FALSE when the file does not exist or cannot be examined.
    static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);

    // The file-system (UTF-8, '/'-separated) form of a CString path.
    static std::string ToNativePath(LPCTSTR lpszFileName);

    int m_hFile;

protected:
    [[noreturn]] void ThrowErrno(int nErrno) const;
    // The open(2) flags for CFile open flags.
    static int NativeOpenFlags(UINT nOpenFlags);

    CString m_strFileName;
    BOOL m_bCloseOnDelete;
};

// Splits the last path component off a Windows-style or POSIX path.
CString AfxFileNameOfPath(const CString& path);
