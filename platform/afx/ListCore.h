// CListCore: the doubly linked list behind CList and the framework's named
// lists (CStringList, CPtrList, CObList). A POSITION names one node; it stays
// valid while other elements are added or removed, and only removing its own
// element invalidates it. GetNext/GetPrev return the element at the position
// and advance it, to nullptr past either end. Operations on an empty list's
// head or tail, and on a null POSITION, throw CInvalidArgException.
#pragma once

#include "platform/afx/CollectionHelpers.h"
#include "platform/afx/Object.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <utility>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CListCore : public CObject
{
protected:
    struct CNode
    {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    typedef TYPE BASE_TYPE;
    typedef ARG_TYPE BASE_ARG_TYPE;

    // The block size is the framework's node-allocation step; nodes are
    // allocated one by one here, or from the room ReserveNodes made.
    explicit CListCore(int nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
    CListCore(const CListCore&) = delete;
    CListCore& operator=(const CListCore&) = delete;
    ~CListCore() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // Head and tail
    TYPE& GetHead() { return NonEmpty(m_pNodeHead)->data; }
    const TYPE& GetHead() const { return NonEmpty(m_pNodeHead)->data; }
    TYPE& GetTail() { return NonEmpty(m_pNodeTail)->data; }
    const TYPE& GetTail() const { return NonEmpty(m_pNodeTail)->data; }
    TYPE RemoveHead()
    {
        CNode* pOld = NonEmpty(m_pNodeHead);
        TYPE value(std::move(pOld->data));
        Unlink(pOld);
        return value;
    }
    TYPE RemoveTail()
    {
        CNode* pOld = NonEmpty(m_pNodeTail);
        TYPE value(std::move(pOld->data));
        Unlink(pOld);
        return value;
    }

    POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(nullptr, newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(nullptr, newElement); }
    // Adds copies of the elements of pNewList, kept in their order; pNewList may be this list.
    void AddHead(const CListCore* pNewList)
    {
        if (pNewList == nullptr)
            afx_detail::ThrowInvalidArg();
        // Walk backwards over the list's original elements only.
        CNode* pNode = pNewList->m_pNodeTail;
        for (int n = pNewList->m_nCount; n > 0; --n, pNode = pNode->pPrev)
            AddHead(pNode->data);
    }
    void AddTail(const CListCore* pNewList)
    {
        if (pNewList == nullptr)
            afx_detail::ThrowInvalidArg();
        CNode* pNode = pNewList->m_pNodeHead;
        for (int n = pNewList->m_nCount; n > 0; --n, pNode = pNode->pNext)
            AddTail(pNode->data);
    }

    void RemoveAll()
    {
        CNode* pNode = m_pNodeHead;
        while (pNode)
        {
            CNode* pNext = pNode->pNext;
            FreeNode(pNode);
            pNode = pNext;
        }
        m_pNodeHead = m_pNodeTail = nullptr;
        m_nCount = 0;
        m_pRoom.reset();
    }

    // Iteration
    POSITION GetHeadPosition() const { return ToPos(m_pNodeHead); }
    POSITION GetTailPosition() const { return ToPos(m_pNodeTail); }
    TYPE& GetNext(POSITION& rPosition)
    {
        CNode* pNode = FromPos(rPosition);
        rPosition = ToPos(pNode->pNext);
        return pNode->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const
    {
        CNode* pNode = FromPos(rPosition);
        rPosition = ToPos(pNode->pNext);
        return pNode->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        CNode* pNode = FromPos(rPosition);
        rPosition = ToPos(pNode->pPrev);
        return pNode->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const
    {
        CNode* pNode = FromPos(rPosition);
        rPosition = ToPos(pNode->pPrev);
        return pNode->data;
    }

    // Access at a position
    TYPE& GetAt(POSITION position) { return FromPos(position)->data; }
    const TYPE& GetAt(POSITION position) const { return FromPos(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { FromPos(pos)->data = newElement; }
    void RemoveAt(POSITION position) { Unlink(FromPos(position)); }

    // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        CNode* pOld = position ? FromPos(position) : m_pNodeHead;
        CNode* pNew = NewNode(pOld, pOld ? pOld->pPrev : m_pNodeTail, newElement);
        Link(pNew);
        return ToPos(pNew);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        CNode* pOld = position ? FromPos(position) : m_pNodeTail;
        CNode* pNew = NewNode(pOld ? pOld->pNext : m_pNodeHead, pOld, newElement);
        Link(pNew);
        return ToPos(pNew);
    }

    // Searching: the first element equal to searchValue after startAfter
    // (from the head when null); null when there is none.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        CNode* pNode = startAfter ? FromPos(startAfter)->pNext : m_pNodeHead;
        for (; pNode; pNode = pNode->pNext)
            if (CompareElements<TYPE>(&pNode->data, &searchValue))
                return ToPos(pNode);
        return nullptr;
    }
    // The position of the element at a zero-based index; null when out of range.
    POSITION FindIndex(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        CNode* pNode = m_pNodeHead;
        while (nIndex-- > 0)
            pNode = pNode->pNext;
        return ToPos(pNode);
    }

protected:
    // Makes room for the next nNodes nodes in one allocation, for a list
    // whose length is known as it is built (the hundreds of items of a
    // settings record): the nodes added next are taken from it in turn. A
    // node of the room is not freed when its element is removed; the room
    // goes once the list is emptied (RemoveAll, the destructor). Only an
    // empty list without a room makes one.
    void ReserveNodes(int nNodes)
    {
        if (m_nCount == 0 && !m_pRoom && nNodes > 0)
            m_pRoom = std::make_unique<CRoom>(static_cast<std::size_t>(nNodes));
    }

    static POSITION ToPos(CNode* pNode) { return reinterpret_cast<POSITION>(pNode); }
    static CNode* FromPos(POSITION pos)
    {
        if (pos == nullptr)
            afx_detail::ThrowInvalidArg();
        return reinterpret_cast<CNode*>(pos);
    }
    static CNode* NonEmpty(CNode* pNode)
    {
        if (pNode == nullptr)
            afx_detail::ThrowInvalidArg();
        return pNode;
    }
    // Links a node whose pNext and pPrev are already set to its neighbours.
    void Link(CNode* pNew)
    {
        if (pNew->pPrev)
            pNew->pPrev->pNext = pNew;
        else
            m_pNodeHead = pNew;
        if (pNew->pNext)
            pNew->pNext->pPrev = pNew;
        else
            m_pNodeTail = pNew;
        ++m_nCount;
    }
    void Unlink(CNode* pOld)
    {
        if (pOld->pPrev)
            pOld->pPrev->pNext = pOld->pNext;
        else
            m_pNodeHead = pOld->pNext;
        if (pOld->pNext)
            pOld->pNext->pPrev = pOld->pPrev;
        else
            m_pNodeTail = pOld->pPrev;
        --m_nCount;
        FreeNode(pOld);
    }

    // Storage for nodes, constructed in it in turn (ReserveNodes).
    struct CRoom
    {
        explicit CRoom(std::size_t n) : begin(std::allocator<CNode>().allocate(n)), next(begin), end(begin + n) {}
        ~CRoom() { std::allocator<CNode>().deallocate(begin, static_cast<std::size_t>(end - begin)); }
        CRoom(const CRoom&) = delete;
        CRoom& operator=(const CRoom&) = delete;
        bool Holds(const CNode* p) const
        {
            return !std::less<const CNode*>()(p, begin) && std::less<const CNode*>()(p, end);
        }
        CNode* begin;
        CNode* next;
        CNode* end;
    };

    CNode* NewNode(CNode* pNext, CNode* pPrev, ARG_TYPE newElement)
    {
        if (m_pRoom && m_pRoom->next != m_pRoom->end)
        {
            CNode* pNew = ::new (static_cast<void*>(m_pRoom->next)) CNode{pNext, pPrev, TYPE(newElement)};
            ++m_pRoom->next;
            return pNew;
        }
        return new CNode{pNext, pPrev, TYPE(newElement)};
    }
    void FreeNode(CNode* pNode)
    {
        if (m_pRoom && m_pRoom->Holds(pNode))
            pNode->~CNode();
        else
            delete pNode;
    }

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    int m_nCount = 0;
    int m_nBlockSize;
    std::unique_ptr<CRoom> m_pRoom;
};
