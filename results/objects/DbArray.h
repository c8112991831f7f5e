// The owning arrays of the result objects. Every array holds element
// pointers in index order; an owning array deletes its elements when it is
// cleared or destroyed, a reference array (m_bOwnsElements cleared) never
// does. The compare function fixed at construction orders the array (Sort,
// InsertSorted) and drives the look-ups: Find is a binary search of a sorted
// array with a probe object whose key fields are set, FindLinear walks the
// array in index order. An index outside the array throws the class
// library's invalid-argument exception.
#pragma once

#include "platform/afx/Exception.h"
#include "platform/afx/NameIndex.h"
#include "platform/afx/String.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// -1 when the left element orders first, 0 when every key is equal, 1 otherwise.
template <class T>
using DbCompareFunc = std::function<int(const T& left, const T& right)>;

template <class T>
class CDbArray
{
public:
    CDbArray() : m_bOwnsElements(true) {}
    // The compare function may take a base class of the elements.
    template <class B>
    explicit CDbArray(int (*pfnCompare)(const B&, const B&), bool bOwnsElements = true)
        : m_pfnCompare(pfnCompare), m_bOwnsElements(bOwnsElements)
    {
    }
    ~CDbArray() { Clear(); }
    CDbArray(const CDbArray&) = delete;
    CDbArray& operator=(const CDbArray&) = delete;

    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    T* GetAt(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= GetSize())
            AfxThrowInvalidArgException();
        return m_items[static_cast<size_t>(nIndex)];
    }
    T* operator[](int nIndex) const { return GetAt(nIndex); }
    T* GetLast() const { return m_items.empty() ? nullptr : m_items.back(); }

    // Appends the element (taken over when the array owns its elements).
    template <class U>
    U* Add(std::unique_ptr<U> p)
    {
        U* raw = p.release();
        m_items.push_back(raw);
        return raw;
    }
    T* Add(T* p)
    {
        m_items.push_back(p);
        return p;
    }
    // Inserts the element after every element that does not order after it.
    template <class U>
    U* InsertSorted(std::unique_ptr<U> p)
    {
        U* raw = p.release();
        auto it = std::upper_bound(m_items.begin(), m_items.end(), static_cast<T*>(raw),
                                   [this](const T* a, const T* b) { return Less(a, b); });
        m_items.insert(it, raw);
        return raw;
    }
    void InsertAt(int nIndex, T* p)
    {
        if (nIndex < 0 || nIndex > GetSize())
            AfxThrowInvalidArgException();
        m_items.insert(m_items.begin() + nIndex, p);
    }
    // Removes the slot; deletes the element when owning.
    void RemoveAt(int nIndex)
    {
        T* p = GetAt(nIndex);
        m_items.erase(m_items.begin() + nIndex);
        if (m_bOwnsElements)
            delete p;
    }
    // Deletes the elements when owning and empties the array.
    void Clear()
    {
        if (m_bOwnsElements)
            for (T* p : m_items)
                delete p;
        m_items.clear();
    }
    // Clear, and the slots' own storage handed back too.
    void Release()
    {
        Clear();
        std::vector<T*>().swap(m_items);
    }

    // Stable sort with the array's compare function; null slots first.
    void Sort()
    {
        if (m_pfnCompare)
            std::stable_sort(m_items.begin(), m_items.end(), [this](const T* a, const T* b) { return Less(a, b); });
    }
    // Binary search of the sorted array; null when no element compares equal.
    T* Find(const T& probe) const
    {
        const int i = FindIndex(probe);
        return i < 0 ? nullptr : m_items[static_cast<size_t>(i)];
    }
    int FindIndex(const T& probe) const
    {
        if (!m_pfnCompare)
            return -1;
        auto it = std::lower_bound(m_items.begin(), m_items.end(), &probe,
                                   [this](const T* a, const T* b) { return Less(a, b); });
        if (it == m_items.end() || !*it || m_pfnCompare(**it, probe) != 0)
            return -1;
        return static_cast<int>(it - m_items.begin());
    }
    // The first element in index order that compares equal to the probe.
    T* FindLinear(const T& probe) const
    {
        if (!m_pfnCompare)
            return nullptr;
        for (T* p : m_items)
            if (p && m_pfnCompare(*p, probe) == 0)
                return p;
        return nullptr;
    }

    // The first element in index order whose tag is strTag (T has m_strTag);
    // it needs no sorted array.
    template <class S>
    T* FindTag(const S& strTag) const
    {
        for (T* p : m_items)
            if (p && p->m_strTag == strTag)
                return p;
        return nullptr;
    }

    typename std::vector<T*>::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<T*>::const_iterator end() const { return m_items.end(); }

    DbCompareFunc<T> m_pfnCompare;
    bool m_bOwnsElements;

private:
    bool Less(const T* a, const T* b) const
    {
        if (!a || !b)
            return !a && b;
        return m_pfnCompare(*a, *b) < 0;
    }
    std::vector<T*> m_items;
};

// The elements of an array by tag, for a run of look-ups during which the
// array and its elements' tags stay as they are: FindTag walks the array,
// which makes a step that looks up each of a model's ten thousand units or
// capacities in turn quadratic. Finds what FindTag finds: the first element
// of the tag in index order.
template <class T>
class CDbTagIndex
{
public:
    explicit CDbTagIndex(const CDbArray<T>& array)
    {
        m_items.reserve(static_cast<std::size_t>(array.GetSize()));
        for (T* p : array)
            if (p)
                m_items.push_back(p);
        m_index.Reserve(m_items.size());
        const NameAt nameAt{m_items};
        for (std::size_t i = 0; i < m_items.size(); ++i)
            m_index.Add(m_items[i]->m_strTag.str(), static_cast<std::uint32_t>(i), nameAt);
    }
    T* FindTag(const CString& strTag) const { return FindTag(std::string_view(strTag.str())); }
    T* FindTag(std::string_view tag) const
    {
        const std::uint32_t at = m_index.Find(tag, NameAt{m_items});
        return at == CNameIndex::npos ? nullptr : m_items[at];
    }

private:
    struct NameAt
    {
        const std::vector<T*>& items;
        std::string_view operator()(std::uint32_t at) const { return items[at]->m_strTag.str(); }
    };
    std::vector<T*> m_items;
    CNameIndex m_index;
};

// The compare helpers of the element classes.
inline int DbCompareValues(long a, long b)
{
    return a < b ? -1 : (a == b ? 0 : 1);
}
