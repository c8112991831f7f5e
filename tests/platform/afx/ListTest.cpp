/*
 * Checks the linked lists: walking by POSITION, inserting, finding and removing, for the string
 * list, the list template and the typed pointer lists. Forward and Backward copy a string list
 * into a vector, one along the next links and one along the previous links; comparing both shows a
 * node that is linked in one direction only. A POSITION stays valid until its own element is
 * removed, and much of the code here depends on that.
 */
#include "platform/afx/Collections.h"

#include "tests/platform/afx/AfxExceptionCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> Forward(const CStringList& l)
{
    std::vector<std::string> v;
    // GetNext returns the element at pos and moves pos on; it becomes null after the tail, which
    // ends the loop.
    for (POSITION pos = l.GetHeadPosition(); pos;)
        v.push_back(l.GetNext(pos).str());
    return v;
}

std::vector<std::string> Backward(const CStringList& l)
{
    std::vector<std::string> v;
    // Walks from the tail but inserts at the front, so the result is in head-to-tail order and can
    // be compared directly with Forward.
    for (POSITION pos = l.GetTailPosition(); pos;)
        v.insert(v.begin(), l.GetPrev(pos).str());
    return v;
}

struct Thing
{
    int id;
};
} // namespace

TEST(CStringList, PositionsWalkInsertAndFind)
{
    CStringList l;
    POSITION pB = l.AddTail("b");
    l.AddHead("a");
    POSITION pD = l.AddTail("d");
    l.InsertBefore(pD, "c");
    l.InsertAfter(pD, "e");
    l.InsertBefore(nullptr, "head"); // null position: at the head
    l.InsertAfter(nullptr, "tail");  // ... and at the tail
    const std::vector<std::string> want{"head", "a", "b", "c", "d", "e", "tail"};
    EXPECT_EQ(Forward(l), want);
    EXPECT_EQ(Backward(l), want);
    EXPECT_EQ(l.GetCount(), 7);
    EXPECT_EQ(l.GetHead(), "head");
    EXPECT_EQ(l.GetTail(), "tail");
    EXPECT_EQ(l.GetAt(pB), "b");

    // Counted from 0: "head", "a", "b". The valid indexes are 0 to 6; others give null and do not
    // throw.
    EXPECT_EQ(l.FindIndex(2), pB);
    EXPECT_EQ(l.FindIndex(7), nullptr);
    EXPECT_EQ(l.FindIndex(-1), nullptr);
    EXPECT_EQ(l.Find("d"), pD);
    EXPECT_EQ(l.Find("D"), nullptr); // exact comparison
    // Now "d" is in the list twice, at the head and at pD, which lets the next lines tell where a
    // search starts.
    l.SetAt(l.FindIndex(0), "d");
    EXPECT_EQ(l.Find("d"), l.GetHeadPosition());
    EXPECT_EQ(l.Find("d", l.GetHeadPosition()), pD); // search starts after the position
    EXPECT_EQ(l.Find("d", pD), nullptr);

    // GetNext at the tail and GetPrev at the head end with a null position.
    POSITION pos = l.GetTailPosition();
    l.GetNext(pos);
    EXPECT_EQ(pos, nullptr);
    pos = l.GetHeadPosition();
    l.GetPrev(pos);
    EXPECT_EQ(pos, nullptr);

    EXPECT_EQ(l.RemoveHead(), "d");
    EXPECT_EQ(l.RemoveTail(), "tail");
    EXPECT_EQ(Forward(l), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST(CStringList, PositionsSurviveOtherChanges)
{
    CStringList l;
    l.AddTail("1");
    POSITION p2 = l.AddTail("2");
    POSITION p3 = l.AddTail("3");
    l.AddTail("4");
    // The many additions would show a POSITION that depends on where an element stands or that is
    // lost when the list grows.
    for (int i = 0; i < 100; ++i)
        l.AddHead("x");
    l.RemoveHead();
    l.RemoveTail();
    // Of 2, 3 and 4, only 3 is left now; p2 must not be used any more, while p3 still names the
    // same element.
    l.RemoveAt(p2);
    EXPECT_EQ(l.GetAt(p3), "3");
    l.InsertBefore(p3, "2b");
    // GetPrev changes its argument, so a copy is moved and p3 stays on "3".
    POSITION pos = p3;
    l.GetPrev(pos);
    EXPECT_EQ(l.GetAt(pos), "2b");

    // The usual removal loop: take the position, advance, then remove the element.
    for (POSITION cur = l.GetHeadPosition(); cur;)
    {
        POSITION here = cur;
        // GetNext reads the link out of the element, so it has to run before RemoveAt takes that
        // element away.
        if (l.GetNext(cur) == "x")
            l.RemoveAt(here);
    }
    EXPECT_EQ(Forward(l), (std::vector<std::string>{"1", "2b", "3"}));
    EXPECT_EQ(Backward(l), (std::vector<std::string>{"1", "2b", "3"}));
}

// A list whose first nodes come from one room made ahead: elements in the
// room and beyond it are removed and added in any order, the room is given
// up with RemoveAll and the list goes on with nodes of its own.
TEST(CStringList, NodesOfAReservedRoomAreAddedAndRemovedLikeOthers)
{
    // Calls ReserveNodes from the constructor, while the list is still empty.
    struct CReservingList : CStringList
    {
        explicit CReservingList(int nodes) { ReserveNodes(nodes); }
    };
    // Room for three nodes: "in room 1", "in room 2" and "in room 0" fill it, and "beyond 1" is
    // the first that needs a node of its own.
    CReservingList l(3);
    l.AddTail("in room 1");
    POSITION middle = l.AddTail("in room 2");
    l.AddHead("in room 0");
    POSITION beyond = l.AddTail("beyond 1");
    // A long text has memory of its own, so the node's string must be properly destroyed and not
    // just dropped with the room.
    l.AddTail("a text too long to be kept inside the string itself");
    l.RemoveAt(middle);
    l.RemoveAt(beyond);
    // One node of each kind has just been freed; the new element may reuse either without
    // disturbing its neighbours.
    l.InsertAfter(l.GetHeadPosition(), "beyond 3");
    EXPECT_EQ(Forward(l), (std::vector<std::string>{"in room 0", "beyond 3", "in room 1",
                                                    "a text too long to be kept inside the string itself"}));
    EXPECT_EQ(Backward(l), Forward(l));
    EXPECT_EQ(l.RemoveHead(), "in room 0");
    l.RemoveAll();
    EXPECT_TRUE(l.IsEmpty());
    // The room is gone after RemoveAll, so these nodes must not be taken from it.
    l.AddTail("after the room");
    l.AddTail("a second text too long to be kept inside the string itself");
    EXPECT_EQ(Forward(l), (std::vector<std::string>{"after the room",
                                                    "a second text too long to be kept inside the string itself"}));
}

TEST(CStringList, AddingAListToItselfCopiesItOnce)
{
    CStringList l;
    l.AddTail("a");
    l.AddTail("b");
    // The number of elements to copy has to be settled before the first is added; otherwise the
    // walk would keep meeting its own copies and never end.
    l.AddTail(&l);
    EXPECT_EQ(Forward(l), (std::vector<std::string>{"a", "b", "a", "b"}));
    CStringList m;
    m.AddTail("x");
    m.AddTail("y");
    // Adding at the head keeps the order of the added list: x, y comes in front as x, y and not
    // reversed.
    m.AddHead(&m);
    EXPECT_EQ(Forward(m), (std::vector<std::string>{"x", "y", "x", "y"}));
    l.AddHead(&m);
    EXPECT_EQ(Forward(l), (std::vector<std::string>{"x", "y", "x", "y", "a", "b", "a", "b"}));
    l.RemoveAll();
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(l.GetHeadPosition(), nullptr);
}

TEST(CStringList, EmptyListAndNullPositionThrow)
{
    CStringList l;
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { l.GetHead(); }));
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { l.GetTail(); }));
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { l.RemoveHead(); }));
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { l.RemoveTail(); }));
    POSITION pos = nullptr;
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { l.GetNext(pos); }));
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { l.RemoveAt(nullptr); }));
    // The cast picks the overload that takes a list; a bare nullptr would not say which one is
    // meant.
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { l.AddTail(static_cast<CStringList*>(nullptr)); }));
    // The refused calls have left the list as it was.
    EXPECT_EQ(l.GetCount(), 0);
}

TEST(CList, TemplateListFindsByValue)
{
    CList<CString, CString> l;
    l.AddTail(CString("Sheet1"));
    l.AddTail(CString("Sheet2"));
    EXPECT_NE(l.Find(CString("Sheet2")), nullptr);
    EXPECT_EQ(l.Find(CString("sheet2")), nullptr);

    // With one template argument the argument type has a default, and adding and finding work the
    // same.
    CList<double> d;
    d.AddTail(1.5);
    d.AddHead(0.5);
    EXPECT_EQ(d.GetHead(), 0.5);
    EXPECT_EQ(d.GetAt(d.Find(1.5)), 1.5);
}

TEST(CTypedPtrList, TypedAccessOverPointerLists)
{
    Thing t1{1}, t2{2}, t3{3};
    // The list holds only addresses; the Things are locals of this test and are not deleted by it.
    CTypedPtrList<CPtrList, Thing*> l;
    l.AddTail(&t1);
    l.AddTail(&t2);
    POSITION p = l.AddHead(&t3);
    EXPECT_EQ(l.GetHead()->id, 3);
    EXPECT_EQ(l.GetTail()->id, 2);
    // Replaces the pointer stored at the head, not the Thing behind it: the ids go from 3, 1, 2 to
    // 2, 1, 2.
    l.GetAt(p) = &t2; // write through the typed reference
    std::vector<int> ids;
    for (POSITION pos = l.GetHeadPosition(); pos;)
        ids.push_back(l.GetNext(pos)->id);
    EXPECT_EQ(ids, (std::vector<int>{2, 1, 2}));
    // Find compares addresses, and t1 stands once in the list, at index 1.
    EXPECT_EQ(l.Find(&t1), l.FindIndex(1));
    // Adding the typed list to itself also copies once, from 3 elements to 6.
    l.AddTail(&l);
    EXPECT_EQ(l.GetCount(), 6);
    Thing* pRemoved = l.RemoveHead();
    EXPECT_EQ(pRemoved, &t2);

    CStringList s1;
    // CStringList is itself a CObject, so a CObList can hold one, and the typed layer gives it
    // back without a cast.
    CTypedPtrList<CObList, CStringList*> obs;
    obs.AddTail(&s1);
    EXPECT_EQ(obs.GetHead(), &s1);
    const auto& cobs = obs;
    POSITION pos = cobs.GetHeadPosition();
    // On a const list the pointer is read as a value; pos still moves on and is null after the
    // only element.
    CStringList* pFirst = cobs.GetNext(pos);
    EXPECT_EQ(pFirst, &s1);
    EXPECT_EQ(pos, nullptr);
}
