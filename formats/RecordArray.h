// CRecordArray<T>: a typed pointer array that owns its records (deletes them
// when emptied by DeleteAll, when one is removed by DeleteAt, and when it is
// destroyed, unless m_bOwnsElements is cleared) and carries the record
// type's fixed comparison, T::Compare(const T&, const T&) giving -1, 0 or 1,
// used by Sort, Find and BinarySearch. The base operations (Add, RemoveAt,
// RemoveAll, ...) never delete.
#pragma once

#include "platform/afx/PtrArray.h"
#include "platform/afx/TypedPtrArray.h"

#include <algorithm>

template <class T>
class CRecordArray : public CTypedPtrArray<CPtrArray, T*>
{
    typedef CTypedPtrArray<CPtrArray, T*> Base;

public:
    CRecordArray() = default;
    CRecordArray(const CRecordArray&) = delete;
    CRecordArray& operator=(const CRecordArray&) = delete;
    ~CRecordArray() override { DeleteAll(); }

    void DeleteAll()
    {
        if (m_bOwnsElements)
        {
            for (int i = 0; i < this->GetSize(); ++i)
                delete Base::GetAt(i);
        }
        this->RemoveAll();
    }

    // Removes the record at nIndex, deleting it when owning. A bad index is ignored.
    void DeleteAt(int nIndex)
    {
        if (nIndex < 0 || nIndex >= this->GetSize())
            return;
        T* p = Base::GetAt(nIndex);
        this->RemoveAt(nIndex);
        if (m_bOwnsElements)
            delete p;
    }

    // Sorts by the record type's comparison; records that compare equal keep
    // their relative order.
    void Sort()
    {
        T** b = this->GetData();
        if (this->GetSize() > 1)
            std::stable_sort(b, b + this->GetSize(), [](const T* x, const T* y) { return T::Compare(*x, *y) < 0; });
    }

    // The first record, in array order, that compares equal to the key; null when none.
    T* Find(const T& key) const
    {
        for (int i = 0; i < this->GetSize(); ++i)
        {
            T* p = Base::GetAt(i);
            if (p && T::Compare(key, *p) == 0)
                return p;
        }
        return nullptr;
    }

    // The first record that compares equal to the key, by binary search over a
    // sorted array; null when none.
    T* BinarySearch(const T& key) const
    {
        const int i = LowerBound(key);
        if (i < this->GetSize() && T::Compare(key, *Base::GetAt(i)) == 0)
            return Base::GetAt(i);
        return nullptr;
    }

    // Position of the first record not less than the key in a sorted array.
    int LowerBound(const T& key) const
    {
        T* const* b = this->GetData();
        T* const* e = b + this->GetSize();
        return static_cast<int>(
            std::lower_bound(b, e, &key, [](const T* x, const T* y) { return T::Compare(*x, *y) < 0; }) - b);
    }

    BOOL m_bOwnsElements = TRUE;
};
