// Owning and sortable typed pointer containers.
//
// The arrays add to the framework's typed pointer array (instantiated over
// CPtrArray with a pointer to a class) two things: the container may own its
// elements, so that DeleteAll, DeleteAt and its destructor delete them, and it
// may carry a qsort-style compare function, so that it can be sorted and
// searched. The lists mirror the arrays over CTypedPtrList / CPtrList.
//
//   CDestructableTypedPtrArray<CPtrArray, T*>   owning or not (m_bOwnsElements)
//   CSortableTypedPtrArray<CPtrArray, T*>       ... plus a compare function
//   CAutoDestructArray<CPtrArray, T*>           owning, compared with ElementCompare<T>
//
// Ownership: only DeleteAll, DeleteAt and the destructor delete elements, and
// only when the container owns them. The base operations (Add, SetAt,
// InsertAt, RemoveAt, RemoveAll, SetSize, AddTail, RemoveHead, ...) never
// delete: an element removed by them passes to the caller. Null slots are
// allowed and skipped. An element's destructor must not touch the container
// that is deleting it.
//
// A compare function takes two pointers to slots (each pointing at an element
// pointer); for Find and BinarySearch the first points at the probe pointer.
#pragma once

#include "platform/afx/TypedPtrArray.h"
#include "platform/afx/TypedPtrList.h"
#include "platform/afx/Exception.h"

#include <cstdlib>
#include <type_traits>

typedef int (*ElementCompareFunc)(const void* pElement1, const void* pElement2);

// The standard compare of an element class T, built from its operator< and
// operator==: -1 when the first is less, else 0 when the first equals the
// second, else 1. The order comes from operator< and the match from the first
// element's operator==, which need not be symmetric. Null slots sort before
// every element and match only each other.
template <class T>
int ElementCompare(const void* pElement1, const void* pElement2)
{
    const T* a = *static_cast<const T* const*>(pElement1);
    const T* b = *static_cast<const T* const*>(pElement2);
    if (!a || !b)
        return a == b ? 0 : (a ? 1 : -1);
    if (*a < *b)
        return -1;
    if (*a == *b)
        return 0;
    return 1;
}

// ---------------------------------------------------------------------------
// Arrays

template <class BASE_CLASS, class TYPE>
class CDestructableTypedPtrArray : public CTypedPtrArray<BASE_CLASS, TYPE>
{
    static_assert(std::is_pointer_v<TYPE>, "the element type is a pointer to a class");
    typedef CTypedPtrArray<BASE_CLASS, TYPE> Base;

public:
    explicit CDestructableTypedPtrArray(BOOL bOwnsElements) : m_bOwnsElements(bOwnsElements) {}
    ~CDestructableTypedPtrArray() override { DeleteAll(); }

    // Deletes the elements when owning, then empties the array and frees its storage.
    void DeleteAll()
    {
        if (m_bOwnsElements && this->GetSize() > 0)
        {
            for (int i = 0; i < this->GetSize(); ++i)
            {
                TYPE p = Base::GetAt(i);
                if (p)
                    delete p;
            }
        }
        this->SetSize(0, -1);
        this->FreeExtra();
    }

    // Deletes the element at nIndex when owning, then removes the slot. A bad
    // index throws CInvalidArgException and changes nothing.
    void DeleteAt(int nIndex)
    {
        if (nIndex < 0 || nIndex >= this->GetSize())
            AfxThrowInvalidArgException();
        if (m_bOwnsElements)
        {
            TYPE p = Base::GetAt(nIndex);
            this->RemoveAt(nIndex);
            if (p)
                delete p;
            return;
        }
        this->RemoveAt(nIndex);
    }

    // Index of the first slot holding exactly this pointer, or -1.
    int IndexOf(TYPE pElement) const
    {
        for (int i = 0; i < this->GetSize(); ++i)
        {
            if (Base::GetAt(i) == pElement)
                return i;
        }
        return -1;
    }

    BOOL m_bOwnsElements;
};

template <class BASE_CLASS, class TYPE>
class CSortableTypedPtrArray : public CDestructableTypedPtrArray<BASE_CLASS, TYPE>
{
    typedef CDestructableTypedPtrArray<BASE_CLASS, TYPE> Base;

public:
    CSortableTypedPtrArray(BOOL bOwnsElements, ElementCompareFunc pfnCompare)
        : Base(bOwnsElements), m_pfnCompare(pfnCompare)
    {
    }

    // Stores the compare function and sorts the slots with it (not stable).
    void Sort(ElementCompareFunc pfnCompare)
    {
        m_pfnCompare = pfnCompare;
        if (m_pfnCompare && this->GetSize() > 1)
            std::qsort(Slots(), static_cast<size_t>(this->GetSize()), sizeof(void*), m_pfnCompare);
    }

    // Appends the element, then sorts the whole array with the function, which it stores.
    void AddSorted(TYPE pElement, ElementCompareFunc pfnCompare)
    {
        this->SetAtGrow(this->GetSize(), pElement);
        Sort(pfnCompare);
    }

    // The first element, in slot order, that compares equal to the probe; null when none.
    TYPE Find(TYPE pProbe) const
    {
        if (this->GetSize() == 0 || !m_pfnCompare)
            return nullptr;
        void* const* slots = Slots();
        const void* probe = pProbe;
        for (int i = 0; i < this->GetSize(); ++i)
        {
            if (m_pfnCompare(&probe, &slots[i]) == 0)
                return static_cast<TYPE>(slots[i]);
        }
        return nullptr;
    }

    // An element that compares equal to the probe, by binary search; null when
    // none. The array must be in the order of m_pfnCompare.
    TYPE BinarySearch(TYPE pProbe) const
    {
        if (this->GetSize() == 0 || !m_pfnCompare)
            return nullptr;
        const void* probe = pProbe;
        void* const* hit = static_cast<void* const*>(
            std::bsearch(&probe, Slots(), static_cast<size_t>(this->GetSize()), sizeof(void*), m_pfnCompare));
        return hit ? static_cast<TYPE>(*hit) : nullptr;
    }

    ElementCompareFunc m_pfnCompare;

private:
    void** Slots() { return reinterpret_cast<void**>(BASE_CLASS::GetData()); }
    void* const* Slots() const { return reinterpret_cast<void* const*>(BASE_CLASS::GetData()); }
};

template <class BASE_CLASS, class TYPE>
class CAutoDestructArray : public CSortableTypedPtrArray<BASE_CLASS, TYPE>
{
public:
    CAutoDestructArray() : CSortableTypedPtrArray<BASE_CLASS, TYPE>(TRUE, &ElementCompare<std::remove_pointer_t<TYPE>>)
    {
    }
};

// ---------------------------------------------------------------------------
// Lists

template <class BASE_CLASS, class TYPE>
class CDestructableTypedPtrList : public CTypedPtrList<BASE_CLASS, TYPE>
{
    static_assert(std::is_pointer_v<TYPE>, "the element type is a pointer to a class");

public:
    explicit CDestructableTypedPtrList(BOOL bOwnsElements)
        : CTypedPtrList<BASE_CLASS, TYPE>(10), m_bOwnsElements(bOwnsElements)
    {
    }
    ~CDestructableTypedPtrList() override { DeleteAll(); }

    // Deletes the elements (head to tail) when owning, then removes all nodes.
    void DeleteAll()
    {
        if (m_bOwnsElements && !this->IsEmpty())
        {
            POSITION pos = this->GetHeadPosition();
            while (pos)
            {
                TYPE p = this->GetNext(pos);
                if (p)
                    delete p;
            }
        }
        this->RemoveAll();
    }

    BOOL m_bOwnsElements;
};

template <class BASE_CLASS, class TYPE>
class CSortableTypedPtrList : public CDestructableTypedPtrList<BASE_CLASS, TYPE>
{
public:
    CSortableTypedPtrList(BOOL bOwnsElements, ElementCompareFunc pfnCompare)
        : CDestructableTypedPtrList<BASE_CLASS, TYPE>(bOwnsElements), m_pfnCompare(pfnCompare)
    {
    }

    // Kept for the element type; no list operation consults it.
    ElementCompareFunc m_pfnCompare;
};

template <class BASE_CLASS, class TYPE>
class CAutoDestructList : public CSortableTypedPtrList<BASE_CLASS, TYPE>
{
public:
    CAutoDestructList() : CSortableTypedPtrList<BASE_CLASS, TYPE>(TRUE, &ElementCompare<std::remove_pointer_t<TYPE>>) {}
};
