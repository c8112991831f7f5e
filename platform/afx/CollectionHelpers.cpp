#include "platform/afx/CollectionHelpers.h"

#include "platform/afx/Array.h"
#include "platform/afx/ByteArray.h"
#include "platform/afx/DWordArray.h"
#include "platform/afx/Exception.h"
#include "platform/afx/MapStringToOb.h"
#include "platform/afx/MapStringToString.h"
#include "platform/afx/MapWordToOb.h"
#include "platform/afx/ObArray.h"
#include "platform/afx/ObList.h"
#include "platform/afx/StringArray.h"
#include "platform/afx/StringList.h"
#include "platform/afx/UIntArray.h"
#include "platform/afx/WordArray.h"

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
            ar.ThrowError(CArchiveException::endOfFile);
        p += n;
        nBytes -= n;
    }
}

// Every program that uses a collection links this file; naming the
// serializable collection classes here links their class records too, so an
// archive can create them by name even where the program never names them.
const CRuntimeClass* const* SerializableCollectionClasses()
{
    static const CRuntimeClass* const classes[] = {
        RUNTIME_CLASS(CStringArray),   RUNTIME_CLASS(CStringList),  RUNTIME_CLASS(CObArray),
        RUNTIME_CLASS(CObList),        RUNTIME_CLASS(CDWordArray),  RUNTIME_CLASS(CWordArray),
        RUNTIME_CLASS(CByteArray),     RUNTIME_CLASS(CUIntArray),   RUNTIME_CLASS(CMapStringToString),
        RUNTIME_CLASS(CMapStringToOb), RUNTIME_CLASS(CMapWordToOb), nullptr};
    return classes;
}

int CheckedLoadCount(CArchive& ar, DWORD_PTR nCount)
{
    if (nCount > static_cast<DWORD_PTR>(INT_MAX))
        ar.ThrowError(CArchiveException::genericException);
    return static_cast<int>(nCount);
}
} // namespace afx_detail
