#include "platform/afx/CollectionHelpers.h"

#include "platform/afx/Array.h"
#include "platform/afx/Exception.h"

#include <algorithm>
#include <climits>

namespace afx_detail
{
void ThrowInvalidArg()
{
    AfxThrowInvalidArgException();
}

void SerializeRawBytes(CArchive& ar, void* pData, size_t nBytes)
{
    constexpr size_t kPiece = 1u << 20;
    BYTE* p = static_cast<BYTE*>(pData);
    while (nBytes > 0)
    {
        UINT n = static_cast<UINT>(std::min(nBytes, kPiece));
        if (ar.IsStoring())
            ar.Write(p, n);
        else if (ar.Read(p, n) != n)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.GetArchiveName());
        p += n;
        nBytes -= n;
    }
}

int CheckedLoadCount(CArchive& ar, DWORD_PTR nCount)
{
    if (nCount > static_cast<DWORD_PTR>(INT_MAX))
        AfxThrowArchiveException(CArchiveException::genericException, ar.GetArchiveName());
    return static_cast<int>(nCount);
}
} // namespace afx_detail
