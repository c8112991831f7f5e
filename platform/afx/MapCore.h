// CMapCore: the hash map behind CMap and the framework's named maps
// (CMapStringToString, CMapStringToOb, CMapPtrToPtr, ...).
//
// Keys are hashed with HashKey<ARG_KEY> and compared with CompareElements.
// Iteration (GetStartPosition / GetNextAssoc) visits the entries in the order
// their keys were first added, so it is the same for the same content and
// history. A POSITION names one entry: removing other entries, including the
// one GetNextAssoc has just returned, and adding entries keep it valid.
// The hash table grows as entries are added, so lookups stay fast for large maps.
#pragma once

#include "platform/afx/CollectionHelpers.h"
#include "platform/afx/Object.h"

#include <vector>

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMapCore : public CObject
{
public:
    typedef KEY BASE_KEY;
    typedef ARG_KEY BASE_ARG_KEY;
    typedef VALUE BASE_VALUE;
    typedef ARG_VALUE BASE_ARG_VALUE;

    // One entry; PLookup and PGetFirstAssoc/PGetNextAssoc hand these out.
    class CPair
    {
    public:
        const KEY key;
        VALUE value;

    protected:
        explicit CPair(ARG_KEY keyval) : key(keyval), value() {}
    };

protected:
    class CAssoc : public CPair
    {
    public:
        CAssoc(ARG_KEY keyval, UINT nHash) : CPair(keyval), nHashValue(nHash) {}
        CAssoc* pNextInBucket = nullptr;
        CAssoc* pPrevInOrder = nullptr;
        CAssoc* pNextInOrder = nullptr;
        UINT nHashValue;
    };

public:
    explicit CMapCore(int nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
    CMapCore(const CMapCore&) = delete;
    CMapCore& operator=(const CMapCore&) = delete;
    ~CMapCore() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // Lookup: TRUE and the value when the key is present; rValue untouched otherwise.
    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        const CAssoc* pAssoc = GetAssocAt(key, HashKey<ARG_KEY>(key));
        if (pAssoc == nullptr)
            return FALSE;
        rValue = pAssoc->value;
        return TRUE;
    }
    const CPair* PLookup(ARG_KEY key) const { return GetAssocAt(key, HashKey<ARG_KEY>(key)); }
    CPair* PLookup(ARG_KEY key) { return GetAssocAt(key, HashKey<ARG_KEY>(key)); }

    // The value of key, added (value-initialised) when the key is new.
    VALUE& operator[](ARG_KEY key)
    {
        UINT nHash = HashKey<ARG_KEY>(key);
        if (CAssoc* pAssoc = GetAssocAt(key, nHash))
            return pAssoc->value;
        return NewAssoc(key, nHash)->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }

    // FALSE when the key was not present.
    BOOL RemoveKey(ARG_KEY key)
    {
        if (m_buckets.empty())
            return FALSE;
        UINT nHash = HashKey<ARG_KEY>(key);
        CAssoc** ppLink = &m_buckets[nHash % m_buckets.size()];
        for (CAssoc* pAssoc = *ppLink; pAssoc; ppLink = &pAssoc->pNextInBucket, pAssoc = *ppLink)
        {
            if (pAssoc->nHashValue == nHash && CompareElements(&pAssoc->key, &key))
            {
                *ppLink = pAssoc->pNextInBucket;
                UnlinkOrder(pAssoc);
                delete pAssoc;
                --m_nCount;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll()
    {
        CAssoc* pAssoc = m_pHead;
        while (pAssoc)
        {
            CAssoc* pNext = pAssoc->pNextInOrder;
            delete pAssoc;
            pAssoc = pNext;
        }
        m_pHead = m_pTail = nullptr;
        m_nCount = 0;
        m_buckets.clear();
    }

    // Iteration: BEFORE_START_POSITION when there are entries, null when empty.
    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        const CAssoc* pAssoc = FromPos(rNextPosition);
        rKey = pAssoc->key;
        rValue = pAssoc->value;
        rNextPosition = reinterpret_cast<POSITION>(pAssoc->pNextInOrder);
    }
    const CPair* PGetFirstAssoc() const { return m_pHead; }
    CPair* PGetFirstAssoc() { return m_pHead; }
    const CPair* PGetNextAssoc(const CPair* pAssocRet) const
    {
        if (pAssocRet == nullptr)
            afx_detail::ThrowInvalidArg();
        return static_cast<const CAssoc*>(pAssocRet)->pNextInOrder;
    }
    CPair* PGetNextAssoc(const CPair* pAssocRet)
    {
        if (pAssocRet == nullptr)
            afx_detail::ThrowInvalidArg();
        return static_cast<const CAssoc*>(pAssocRet)->pNextInOrder;
    }

    // Hash table size: the number of buckets (grows with the content).
    UINT GetHashTableSize() const { return m_nHashTableSize; }
    void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE)
    {
        if (nHashSize == 0)
            afx_detail::ThrowInvalidArg();
        m_nHashTableSize = nHashSize;
        if (bAllocNow || !m_buckets.empty())
            Rehash(nHashSize);
    }

protected:
    CAssoc* GetAssocAt(ARG_KEY key, UINT nHash) const
    {
        if (m_buckets.empty())
            return nullptr;
        for (CAssoc* pAssoc = m_buckets[nHash % m_buckets.size()]; pAssoc; pAssoc = pAssoc->pNextInBucket)
            if (pAssoc->nHashValue == nHash && CompareElements(&pAssoc->key, &key))
                return pAssoc;
        return nullptr;
    }
    CAssoc* NewAssoc(ARG_KEY key, UINT nHash)
    {
        if (m_buckets.empty())
            Rehash(m_nHashTableSize);
        else if (static_cast<size_t>(m_nCount) >= 2 * m_buckets.size())
            Rehash(NextTableSize(static_cast<size_t>(m_nCount) * 2));
        CAssoc* pAssoc = new CAssoc(key, nHash);
        CAssoc*& rBucket = m_buckets[nHash % m_buckets.size()];
        pAssoc->pNextInBucket = rBucket;
        rBucket = pAssoc;
        pAssoc->pPrevInOrder = m_pTail;
        if (m_pTail)
            m_pTail->pNextInOrder = pAssoc;
        else
            m_pHead = pAssoc;
        m_pTail = pAssoc;
        ++m_nCount;
        return pAssoc;
    }
    void UnlinkOrder(CAssoc* pAssoc)
    {
        if (pAssoc->pPrevInOrder)
            pAssoc->pPrevInOrder->pNextInOrder = pAssoc->pNextInOrder;
        else
            m_pHead = pAssoc->pNextInOrder;
        if (pAssoc->pNextInOrder)
            pAssoc->pNextInOrder->pPrevInOrder = pAssoc->pPrevInOrder;
        else
            m_pTail = pAssoc->pPrevInOrder;
    }
    void Rehash(UINT nSize)
    {
        m_buckets.assign(nSize, nullptr);
        m_nHashTableSize = nSize;
        // Re-chain in insertion order, so a bucket lists its newest entry first.
        for (CAssoc* pAssoc = m_pHead; pAssoc; pAssoc = pAssoc->pNextInOrder)
        {
            CAssoc*& rBucket = m_buckets[pAssoc->nHashValue % nSize];
            pAssoc->pNextInBucket = rBucket;
            rBucket = pAssoc;
        }
    }
    // The smallest odd number not below n that has no small divisor: a prime
    // or near enough for an even spread of bucket indices.
    static UINT NextTableSize(size_t n)
    {
        UINT nSize = static_cast<UINT>(n | 1);
        for (;; nSize += 2)
        {
            bool bPrime = true;
            for (UINT d = 3; d <= 97 && d * d <= nSize; d += 2)
                if (nSize % d == 0)
                {
                    bPrime = false;
                    break;
                }
            if (bPrime)
                return nSize;
        }
    }
    const CAssoc* FromPos(POSITION pos) const
    {
        if (pos == nullptr)
            afx_detail::ThrowInvalidArg();
        if (pos == BEFORE_START_POSITION)
        {
            if (m_pHead == nullptr)
                afx_detail::ThrowInvalidArg();
            return m_pHead;
        }
        return reinterpret_cast<const CAssoc*>(pos);
    }

    std::vector<CAssoc*> m_buckets;
    UINT m_nHashTableSize = 17;
    CAssoc* m_pHead = nullptr;
    CAssoc* m_pTail = nullptr;
    int m_nCount = 0;
    int m_nBlockSize;
};
