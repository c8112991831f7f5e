// The list classes of the wizard's records: typed pointer arrays that own
// their elements (DeleteAll and the destructor delete them), the find by
// code that every list of coded records shares, and the stable sort that the
// lists' sorts are built on (equal elements keep their order, as a bubble
// sort that swaps only out-of-order neighbours leaves them).
#pragma once

#include "platform/afx/PtrArray.h"
#include "util/OwningContainers.h"

#include <algorithm>

template <class T>
class CWizRecordArray : public CDestructableTypedPtrArray<CPtrArray, T*>
{
public:
    CWizRecordArray() : CDestructableTypedPtrArray<CPtrArray, T*>(TRUE) {}
    CWizRecordArray(const CWizRecordArray&) = delete;
    CWizRecordArray& operator=(const CWizRecordArray&) = delete;

    // Sorts the element pointers so that less(a, b) holds for no later a
    // before an earlier b; elements that are not less than each other stay in
    // their order.
    template <class Less>
    void StableSort(Less less)
    {
        if (this->GetSize() < 2)
            return;
        T** first = reinterpret_cast<T**>(this->GetData());
        std::stable_sort(first, first + this->GetSize(), [&](const T* a, const T* b) { return less(*a, *b); });
    }
};

// Index of the first element whose code text equals the code exactly, or -1.
template <class Array>
int FindIndexByCode(const Array& list, const char* pszCode)
{
    for (int i = 0; i < list.GetSize(); ++i)
    {
        if (list.GetAt(i)->m_code.GetText() == pszCode)
            return i;
    }
    return -1;
}
