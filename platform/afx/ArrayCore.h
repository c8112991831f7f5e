// CArrayCore: the growable array behind CArray and the framework's named
// arrays (CStringArray, CPtrArray, CDWordArray, ...). Zero-based int indices;
// an index outside the array throws CInvalidArgException (a CException*).
// Element storage is contiguous (GetData); growing may move the elements, so
// pointers and references into the array are valid only until the next change
// of its size.
#pragma once

#include "platform/afx/CollectionHelpers.h"
#include "platform/afx/Object.h"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <vector>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArrayCore : public CObject
{
    static_assert(!std::is_same_v<TYPE, bool>, "use BOOL elements: a bool array has no contiguous storage");

public:
    typedef TYPE BASE_TYPE;
    typedef ARG_TYPE BASE_ARG_TYPE;

    CArrayCore() = default;
    CArrayCore(const CArrayCore&) = delete;
    CArrayCore& operator=(const CArrayCore&) = delete;
    ~CArrayCore() override = default;

    // Size
    int GetSize() const { return static_cast<int>(m_data.size()); }
    int GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    int GetUpperBound() const { return GetSize() - 1; }
    // New elements are value-initialised (zero for numbers and pointers).
    // nGrowBy, when not negative, becomes the step by which the storage grows
    // (0: the default growth). Size 0 frees the storage.
    void SetSize(int nNewSize, int nGrowBy = -1)
    {
        if (nNewSize < 0)
            afx_detail::ThrowInvalidArg();
        if (nGrowBy >= 0)
            m_nGrowBy = nGrowBy;
        if (nNewSize == 0)
        {
            std::vector<TYPE>().swap(m_data);
            return;
        }
        Reserve(static_cast<size_t>(nNewSize));
        m_data.resize(static_cast<size_t>(nNewSize));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { SetSize(0); }

    // Element access
    const TYPE& GetAt(int nIndex) const { return m_data[Checked(nIndex)]; }
    TYPE& GetAt(int nIndex) { return m_data[Checked(nIndex)]; }
    void SetAt(int nIndex, ARG_TYPE newElement) { m_data[Checked(nIndex)] = newElement; }
    const TYPE& ElementAt(int nIndex) const { return m_data[Checked(nIndex)]; }
    TYPE& ElementAt(int nIndex) { return m_data[Checked(nIndex)]; }
    const TYPE& operator[](int nIndex) const { return m_data[Checked(nIndex)]; }
    TYPE& operator[](int nIndex) { return m_data[Checked(nIndex)]; }
    const TYPE* GetData() const { return m_data.data(); }
    TYPE* GetData() { return m_data.data(); }

    // Growing
    void SetAtGrow(int nIndex, ARG_TYPE newElement)
    {
        if (nIndex < 0)
            afx_detail::ThrowInvalidArg();
        if (nIndex >= GetSize())
        {
            TYPE copy(newElement); // newElement may refer into this array
            SetSize(nIndex + 1);
            m_data[static_cast<size_t>(nIndex)] = std::move(copy);
        }
        else
            m_data[static_cast<size_t>(nIndex)] = newElement;
    }
    // Returns the index of the new element.
    int Add(ARG_TYPE newElement)
    {
        int nIndex = GetSize();
        if (m_data.size() == m_data.capacity())
        {
            TYPE copy(newElement);
            Reserve(m_data.size() + 1);
            m_data.push_back(std::move(copy));
        }
        else
            m_data.push_back(newElement);
        return nIndex;
    }
    // Appends a copy of src (which may be this array); returns the index of its first element.
    int Append(const CArrayCore& src)
    {
        int nOldSize = GetSize();
        if (&src == this)
        {
            std::vector<TYPE> copy(m_data);
            Reserve(m_data.size() * 2);
            m_data.insert(m_data.end(), std::make_move_iterator(copy.begin()), std::make_move_iterator(copy.end()));
        }
        else
        {
            Reserve(m_data.size() + src.m_data.size());
            m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        }
        return nOldSize;
    }
    void Copy(const CArrayCore& src)
    {
        if (&src != this)
            m_data = src.m_data;
    }

    // Inserts nCount copies of newElement at nIndex; an index at or beyond the
    // end grows the array first (the gap is value-initialised).
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1)
    {
        if (nIndex < 0 || nCount < 0)
            afx_detail::ThrowInvalidArg();
        if (nCount == 0)
            return;
        TYPE copy(newElement); // newElement may refer into this array
        if (nIndex > GetSize())
            SetSize(nIndex);
        Reserve(m_data.size() + static_cast<size_t>(nCount));
        m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), copy);
    }
    // Inserts a copy of every element of pNewArray (which may be this array) at nStartIndex.
    void InsertAt(int nStartIndex, const CArrayCore* pNewArray)
    {
        if (pNewArray == nullptr || nStartIndex < 0)
            afx_detail::ThrowInvalidArg();
        if (pNewArray->m_data.empty())
            return;
        std::vector<TYPE> copy(pNewArray->m_data);
        if (nStartIndex > GetSize())
            SetSize(nStartIndex);
        Reserve(m_data.size() + copy.size());
        m_data.insert(m_data.begin() + nStartIndex, std::make_move_iterator(copy.begin()),
                      std::make_move_iterator(copy.end()));
    }
    // Removes nCount elements from nIndex; a range outside the array throws.
    void RemoveAt(int nIndex, int nCount = 1)
    {
        if (nIndex < 0 || nCount < 0 || nCount > GetSize() - nIndex)
            afx_detail::ThrowInvalidArg();
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
    }

protected:
    size_t Checked(int nIndex) const
    {
        if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_data.size())
            afx_detail::ThrowInvalidArg();
        return static_cast<size_t>(nIndex);
    }
    // Grows the storage geometrically, by at least the grow-by step when one
    // was set, so that adding one element at a time stays linear overall.
    void Reserve(size_t nWanted)
    {
        if (nWanted <= m_data.capacity())
            return;
        size_t nStep = std::max(m_data.capacity() / 2, static_cast<size_t>(std::max(m_nGrowBy, 0)));
        m_data.reserve(std::max(nWanted, m_data.capacity() + nStep));
    }

    std::vector<TYPE> m_data;
    int m_nGrowBy = -1;
};
