// Owning pointer arrays of the table library: emptying or destroying one
// deletes every element it holds.
#pragma once

#include "platform/afx/Exception.h"
#include "platform/afx/PtrArray.h"
#include "tables/IoCell.h"
#include "util/OwningContainers.h"

template <class T>
class CIoOwningArray : public CDestructableTypedPtrArray<CPtrArray, T*>
{
    typedef CDestructableTypedPtrArray<CPtrArray, T*> Base;

public:
    CIoOwningArray() : Base(TRUE) {}
    CIoOwningArray(const CIoOwningArray&) = delete;
    CIoOwningArray& operator=(const CIoOwningArray&) = delete;

    // Deletes every element from the first to the last, then empties the array.
    void RemoveAll() { this->DeleteAll(); }

    // The element at a checked index: a bad index raises the invalid-argument exception.
    T* At(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= this->GetSize())
            AfxThrowInvalidArgException();
        return Base::GetAt(nIndex);
    }

    // Replaces the element at a checked index, deleting the old one.
    void Replace(int nIndex, T* pNew)
    {
        T* pOld = At(nIndex);
        this->SetAt(nIndex, pNew);
        delete pOld;
    }

    // Takes the element out of its slot (the slot becomes null); the caller owns it.
    T* Detach(int nIndex)
    {
        T* p = At(nIndex);
        this->SetAt(nIndex, nullptr);
        return p;
    }
};

class CIoCellArray : public CIoOwningArray<CIoCell>
{
};

class CIoKeyCellArray : public CIoOwningArray<CIoKeyCell>
{
public:
    // Index of the first entry with exactly this name, -1 when none.
    int FindName(const CString& strName) const
    {
        for (int i = 0; i < GetSize(); ++i)
            if (GetAt(i) && GetAt(i)->GetNameText() == strName)
                return i;
        return -1;
    }
};
