// CMemFile: a file in memory, growable by nGrowBytes steps. Its memory is
// malloc'ed, so a buffer taken with Detach() is released with free().
#pragma once

#include <vector>

#include "platform/afx/File.h"

class CMemFile : public CFile
{
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    // Works on the caller's buffer; grows it (with realloc) only when
    // nGrowBytes is not 0, so the buffer must then be malloc'ed.
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Hands the buffer to the caller (release it with free()) and empties the file.
    BYTE* Detach();

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG dwNewLen) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }
    BOOL Open(LPCTSTR, UINT, CFileException* pError = nullptr) override;

    // The contents (not part of the framework's interface; handy for callers and tests).
    const BYTE* GetData() const { return m_lpBuffer; }
    std::vector<BYTE> GetBytes() const { return std::vector<BYTE>(m_lpBuffer, m_lpBuffer + m_nFileSize); }

protected:
    void GrowFile(size_t nNewLen);

    UINT m_nGrowBytes;
    size_t m_nPosition = 0;
    size_t m_nBufferSize = 0;
    size_t m_nFileSize = 0;
    BYTE* m_lpBuffer = nullptr;
    BOOL m_bAutoDelete = TRUE;
};
