// Instantiates every member of the collection templates for typical element
// types, so that members no other test calls are still compiled.
#include "platform/afx/Collections.h"

namespace
{
struct Thing
{
    int id;
};
struct Item : CObject
{
};
} // namespace

template class CArray<int, int>;
template class CArray<CString, const CString&>;
template class CList<CString, const CString&>;
template class CList<double, double>;
template class CMap<CString, LPCTSTR, int, int>;
template class CMap<int, int, CObject*, CObject*>;
template class CTypedPtrArray<CPtrArray, Thing*>;
template class CTypedPtrArray<CObArray, Item*>;
template class CTypedPtrList<CPtrList, Thing*>;
template class CTypedPtrList<CObList, Item*>;
template class CTypedPtrMap<CMapStringToPtr, CString, Thing*>;
template class CTypedPtrMap<CMapStringToOb, CString, Item*>;
template class CTypedPtrMap<CMapWordToOb, WORD, Item*>;
template class CTypedPtrMap<CMapPtrToPtr, Thing*, Thing*>;
