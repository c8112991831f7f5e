// The short number lists of a level point (the movements that meet there,
// its quality-tracking values): one to a few numbers each, read by the tens
// of thousands with a material's curve. Up to four numbers are held in the
// point itself; a longer list takes one allocation of its own. Indices are
// checked as a CArray checks them (CInvalidArgException).
#pragma once

#include "platform/afx/CollectionHelpers.h"
#include "platform/afx/Types.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>

template <class T, int N = 4>
class CVRKShortArray
{
    static_assert(std::is_arithmetic_v<T> && N > 0, "numbers only");

public:
    CVRKShortArray() = default;
    CVRKShortArray(const CVRKShortArray&) = delete;
    CVRKShortArray& operator=(const CVRKShortArray&) = delete;

    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nSize; }
    BOOL IsEmpty() const { return m_nSize == 0; }
    int GetUpperBound() const { return m_nSize - 1; }

    // The numbers held in the point itself: then GetData() has kInline
    // elements to read, only the first GetSize() of which count.
    static constexpr int kInline = N;
    bool IsInline() const { return !m_pHeap; }

    const T* GetData() const { return m_pHeap ? m_pHeap.get() : m_inline; }
    T* GetData() { return m_pHeap ? m_pHeap.get() : m_inline; }
    const T& operator[](int nIndex) const { return GetData()[Checked(nIndex)]; }
    T& operator[](int nIndex) { return GetData()[Checked(nIndex)]; }
    const T& GetAt(int nIndex) const { return GetData()[Checked(nIndex)]; }
    T& GetAt(int nIndex) { return GetData()[Checked(nIndex)]; }
    void SetAt(int nIndex, T value) { GetData()[Checked(nIndex)] = value; }

    // New elements are zero; size 0 lets a longer list's storage go.
    void SetSize(int nNewSize)
    {
        if (nNewSize < 0)
            afx_detail::ThrowInvalidArg();
        if (nNewSize == 0)
        {
            m_pHeap.reset();
            m_nCapacity = N;
            m_nSize = 0;
            return;
        }
        Reserve(nNewSize);
        T* data = GetData();
        if (nNewSize > m_nSize)
            std::fill(data + m_nSize, data + nNewSize, T());
        m_nSize = nNewSize;
    }
    void RemoveAll() { SetSize(0); }
    // Returns the index of the new element.
    int Add(T value)
    {
        if (m_nSize == m_nCapacity)
            Reserve(m_nCapacity + std::max(m_nCapacity / 2, 1));
        GetData()[m_nSize] = value;
        return m_nSize++;
    }

private:
    std::size_t Checked(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nSize)
            afx_detail::ThrowInvalidArg();
        return static_cast<std::size_t>(nIndex);
    }
    void Reserve(int nWanted)
    {
        if (nWanted <= m_nCapacity)
            return;
        std::unique_ptr<T[]> grown(new T[static_cast<std::size_t>(nWanted)]);
        std::copy(GetData(), GetData() + m_nSize, grown.get());
        m_pHeap = std::move(grown);
        m_nCapacity = nWanted;
    }

    int m_nSize = 0;
    int m_nCapacity = N;
    std::unique_ptr<T[]> m_pHeap;
    T m_inline[N] = {};
};
