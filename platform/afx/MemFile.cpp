/*
 * Presents one memory block as a CFile: reads copy out of it, and writes or a longer length
 * enlarge it through GrowFile. The file size stays within the buffer size, while the position may
 * lie past both until a write fills the gap. m_bAutoDelete tells whether Close frees the block:
 * Attach clears it for a caller's buffer, and GrowFile sets it once realloc has replaced that
 * buffer.
 */
#include "platform/afx/MemFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/afx/Exception.h"

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    Close();
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    // Frees a block the file still owns before the members are overwritten.
    Close();
    m_lpBuffer = lpBuffer;
    m_nBufferSize = nBufferSize;
    m_nGrowBytes = nGrowBytes;
    // A fixed buffer is read as it is; a growable one starts empty.
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_nPosition = 0;
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach()
{
    BYTE* p = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
    return p;
}

BOOL CMemFile::Open(LPCTSTR, UINT, CFileException* pError)
{
    if (pError)
    {
        pError->m_cause = CFileException::genericException;
        pError->m_lOsError = ENOTSUP;
    }
    return FALSE;
}

// Grows by m_nGrowBytes or half the present size, whichever is more, until nNewLen fits. With
// steps of 1024, a need of 1500 gives 2048; a later need of 5000 goes through 3072 and 4608 to
// 6912.
void CMemFile::GrowFile(size_t nNewLen)
{
    if (nNewLen <= m_nBufferSize)
        return;
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException(); // a fixed buffer cannot grow
    size_t nNewBufferSize = m_nBufferSize;
    while (nNewBufferSize < nNewLen)
        nNewBufferSize += std::max<size_t>(m_nGrowBytes, nNewBufferSize / 2);
    // The result is kept apart so that a failed realloc leaves m_lpBuffer and its block intact.
    auto* p = static_cast<BYTE*>(std::realloc(m_lpBuffer, nNewBufferSize));
    if (p == nullptr)
        AfxThrowMemoryException();
    m_lpBuffer = p;
    m_nBufferSize = nNewBufferSize;
    // The caller's old pointer is stale after realloc: the file owns the block
    // from here on, until Detach() hands it back.
    m_bAutoDelete = TRUE;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    if (m_nPosition >= m_nFileSize || nCount == 0)
        return 0;
    const size_t n = std::min<size_t>(nCount, m_nFileSize - m_nPosition);
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    const size_t end = m_nPosition + nCount;
    GrowFile(end);
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize); // gap after a seek past the end
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = end;
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG base = 0;
    if (nFrom == current)
        base = static_cast<LONGLONG>(m_nPosition);
    else if (nFrom == end)
        base = static_cast<LONGLONG>(m_nFileSize);
    else if (nFrom != begin)
        AfxThrowFileException(CFileException::badSeek, EINVAL);
    // A position past the end is accepted and allocates nothing; Read returns 0 there.
    const LONGLONG pos = base + lOff;
    if (pos < 0)
        AfxThrowFileException(CFileException::badSeek, EINVAL);
    m_nPosition = static_cast<size_t>(pos);
    return static_cast<ULONGLONG>(pos);
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    const auto n = static_cast<size_t>(dwNewLen);
    if (n > m_nBufferSize)
        GrowFile(n);
    // Shrinking keeps the buffer, so this also clears old bytes left behind by an earlier, longer
    // length.
    if (n > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, n - m_nFileSize);
    if (n < m_nPosition)
        m_nPosition = n;
    m_nFileSize = n;
}

void CMemFile::Close()
{
    if (m_bAutoDelete)
        std::free(m_lpBuffer);
    // The null pointer makes a second Close, such as the destructor's, free nothing.
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
}
