/*
 * Checks pointer arrays and lists that may own their elements, and the ordering of the yield
 * records kept in them. Tracked counts its live instances, and the OwningContainers fixture
 * compares that count with zero after a test, so both a leak and a second deletion show up.
 * Containers built with the flag FALSE drop their pointers and leave the objects alone, while the
 * CAutoDestruct types delete them. Sorting and searching rely on the operators < and == of the
 * element types.
 */
#include "util/OwningContainers.h"
#include "util/Yield.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// Counts live instances, so tests can see deletions.
struct Tracked
{
    explicit Tracked(int k, CString t = "") : key(k), text(std::move(t)) { ++live; }
    ~Tracked() { --live; }
    BOOL operator<(const Tracked& o) const { return key < o.key; }
    BOOL operator==(const Tracked& o) const { return key == o.key; }
    int key;
    CString text;
    static int live;
};
int Tracked::live = 0;

int g_compareCalls = 0;
int CountingCompare(const void* a, const void* b)
{
    ++g_compareCalls;
    return ElementCompare<Tracked>(a, b);
}

// Matches when the first texts are equal and the probe's second text begins
// with the element's (the rule of the warning filters).
struct PrefixMsg
{
    PrefixMsg(const char* a, const char* b) : first(a), second(b) {}
    BOOL operator<(const PrefixMsg& o) const
    {
        // The first text decides and the second only breaks ties. This is a full ordering, unlike
        // == below: "ROW" sorts before "ROW17", yet a probe holding "ROW17" matches it.
        int c = first.Compare(o.first);
        return c != 0 ? c < 0 : second.Compare(o.second) < 0;
    }
    // The left operand is the probe, so swapping the two changes the answer: "ROW17" == "ROW"
    // holds, "ROW" == "ROW17" does not. An empty second text in the element matches whatever the
    // probe holds.
    BOOL operator==(const PrefixMsg& o) const { return first == o.first && second.Find(o.second) == 0; }
    CString first, second;
};

using TrackedArray = CAutoDestructArray<CPtrArray, Tracked*>;

} // namespace

class OwningContainers : public ::testing::Test
{
protected:
    void SetUp() override { Tracked::live = 0; }
    // Runs after the locals of the test body are destroyed, so stack instances and containers are
    // gone and anything still counted was leaked.
    void TearDown() override { EXPECT_EQ(Tracked::live, 0); }
};

TEST_F(OwningContainers, OwningArrayDeletesEachElementOnceAndSkipsNulls)
{
    {
        TrackedArray a;
        a.Add(new Tracked(1));
        a.Add(nullptr);
        a.Add(new Tracked(2));
        a.DeleteAll();
        EXPECT_EQ(a.GetSize(), 0);
        EXPECT_EQ(Tracked::live, 0);
        a.Add(new Tracked(3)); // reusable after DeleteAll
        a.Add(new Tracked(4));
    }
    EXPECT_EQ(Tracked::live, 0); // the destructor deleted 3 and 4
}

TEST_F(OwningContainers, BaseRemovalPassesTheElementToTheCaller)
{
    std::unique_ptr<Tracked> kept;
    {
        TrackedArray a;
        a.Add(new Tracked(1));
        a.Add(new Tracked(2));
        // The pointer has to be taken first: RemoveAt drops the slot without deleting, and nothing
        // else would still hold the element. The array then deletes only element 2, which leaves
        // one live instance.
        kept.reset(a.GetAt(0));
        a.RemoveAt(0);
    }
    EXPECT_EQ(Tracked::live, 1);
    EXPECT_EQ(kept->key, 1);
}

TEST_F(OwningContainers, NonOwningArrayOnlyEmpties)
{
    Tracked x(1), y(2);
    {
        // The elements are on the stack, so a deletion by this view would be an error; FALSE makes
        // DeleteAt, DeleteAll and the destructor only drop the pointers.
        CDestructableTypedPtrArray<CPtrArray, Tracked*> view(FALSE);
        view.Add(&x);
        view.Add(&y);
        view.DeleteAt(0);
        EXPECT_EQ(view.GetSize(), 1);
        view.DeleteAll();
        EXPECT_EQ(view.GetSize(), 0);
        view.Add(&x);
    }
    EXPECT_EQ(Tracked::live, 2);
}

TEST_F(OwningContainers, DeleteAtChecksTheIndexBeforeDeleting)
{
    TrackedArray a;
    a.Add(new Tracked(1));
    a.Add(new Tracked(2));
    // With two elements the valid indexes are 0 and 1, so these are the nearest bad ones on either
    // side.
    for (int bad : {-1, 2})
    {
        try
        {
            a.DeleteAt(bad);
            ADD_FAILURE() << "no exception for index " << bad;
        }
        catch (CInvalidArgException* e)
        {
            // MFC exceptions are caught by pointer and have to be released with Delete.
            e->Delete();
        }
        EXPECT_EQ(a.GetSize(), 2);
        EXPECT_EQ(Tracked::live, 2);
    }
    a.DeleteAt(0);
    EXPECT_EQ(Tracked::live, 1);
    ASSERT_EQ(a.GetSize(), 1);
    EXPECT_EQ(a.GetAt(0)->key, 2);
}

TEST_F(OwningContainers, IndexOfIsPointerIdentity)
{
    Tracked x(1), same(1);
    CDestructableTypedPtrArray<CPtrArray, Tracked*> view(FALSE);
    view.Add(&same);
    view.Add(&x);
    view.Add(&x);
    // The elements same and x are equal by ==, so a comparison by value would give 0; x is also
    // held twice, and the first position wins.
    EXPECT_EQ(view.IndexOf(&x), 1);
    Tracked other(9);
    EXPECT_EQ(view.IndexOf(&other), -1);
}

TEST_F(OwningContainers, SortFindAndBinarySearch)
{
    TrackedArray a;
    for (int k : {5, 3, 9, 1, 7, 3})
        a.AddSorted(new Tracked(k), &ElementCompare<Tracked>);
    ASSERT_EQ(a.GetSize(), 6);
    for (int i = 1; i < a.GetSize(); ++i)
        EXPECT_LE(a.GetAt(i - 1)->key, a.GetAt(i)->key);
    EXPECT_EQ(a.GetAt(1)->key, 3); // equal elements are both kept
    EXPECT_EQ(a.GetAt(2)->key, 3);

    // 4 falls between the stored 3 and 5, so a search has to run out of candidates inside the
    // array instead of beyond an end.
    Tracked probe(7), missing(4);
    ASSERT_NE(a.Find(&probe), nullptr);
    EXPECT_EQ(a.Find(&probe)->key, 7);
    EXPECT_EQ(a.Find(&missing), nullptr);
    for (int k : {1, 3, 5, 7, 9})
    {
        Tracked p(k);
        Tracked* hit = a.BinarySearch(&p);
        ASSERT_NE(hit, nullptr) << k;
        EXPECT_EQ(hit->key, k);
    }
    EXPECT_EQ(a.BinarySearch(&missing), nullptr);
}

TEST_F(OwningContainers, EmptyArraySearchesWithoutComparing)
{
    CSortableTypedPtrArray<CPtrArray, Tracked*> a(TRUE, &CountingCompare);
    Tracked probe(1);
    g_compareCalls = 0;
    EXPECT_EQ(a.Find(&probe), nullptr);
    EXPECT_EQ(a.BinarySearch(&probe), nullptr);
    EXPECT_EQ(g_compareCalls, 0);
}

TEST_F(OwningContainers, NullSlotsSortFirst)
{
    TrackedArray a;
    a.Add(new Tracked(2));
    a.Add(nullptr);
    a.Add(new Tracked(1));
    a.Sort(&ElementCompare<Tracked>);
    EXPECT_EQ(a.GetAt(0), nullptr);
    EXPECT_EQ(a.GetAt(1)->key, 1);
    Tracked probe(2);
    EXPECT_EQ(a.BinarySearch(&probe), a.GetAt(2));
}

TEST_F(OwningContainers, PrefixMatchIsDecidedByTheProbe)
{
    CAutoDestructArray<CPtrArray, PrefixMsg*> a;
    a.AddSorted(new PrefixMsg("W1", ""), &ElementCompare<PrefixMsg>);
    a.AddSorted(new PrefixMsg("W2", "ROW"), &ElementCompare<PrefixMsg>);
    PrefixMsg emptyProbe("W2", "");
    EXPECT_EQ(a.Find(&emptyProbe), nullptr);
    PrefixMsg longerProbe("W2", "ROW17");
    ASSERT_NE(a.Find(&longerProbe), nullptr);
    EXPECT_EQ(a.Find(&longerProbe)->second, "ROW");
    PrefixMsg anyProbe("W1", "anything");
    EXPECT_NE(a.Find(&anyProbe), nullptr);
}

TEST_F(OwningContainers, OwningListDeletesItsElements)
{
    {
        CAutoDestructList<CPtrList, Tracked*> list;
        list.AddTail(new Tracked(1));
        // The cast gives the null the element type; the typed pointer lists of MFC also overload
        // AddTail for a pointer to another list.
        list.AddTail(static_cast<Tracked*>(nullptr));
        list.AddHead(new Tracked(2));
        Tracked* removed = list.RemoveHead();
        std::unique_ptr<Tracked> keep(removed);
        // The list held 2, 1, null. With 2 handed to keep, DeleteAll deletes 1 and skips the null,
        // so one instance is left.
        list.DeleteAll();
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_EQ(Tracked::live, 1);
        list.AddTail(new Tracked(3));
    }
    EXPECT_EQ(Tracked::live, 0);
    Tracked x(1);
    {
        CDestructableTypedPtrList<CPtrList, Tracked*> view(FALSE);
        view.AddTail(&x);
    }
    EXPECT_EQ(Tracked::live, 1);
}

TEST(Yield, OrdersByKeyThenPeriodCaseSensitively)
{
    const struct
    {
        const char *k1, *p1, *k2, *p2;
        bool less, equal;
    } cases[] = {
        {"U1:M1", "S1", "U1:M1", "S2", true, false},  {"U1:M1", "S9", "U2:M1", "S1", true, false},
        {"U1:M1", "S1", "U1:M1", "S1", false, true},  {"U1:M1", "S1", "u1:M1", "S1", true, false}, // upper case first
        {"U1:M1", "s1", "U1:M1", "S1", false, false},
    };
    for (const auto& c : cases)
    {
        CYield a(c.k1, c.p1), b(c.k2, c.p2);
        EXPECT_EQ(bool(a < b), c.less) << c.k1 << c.p1 << " < " << c.k2 << c.p2;
        EXPECT_EQ(bool(a == b), c.equal) << c.k1 << c.p1 << " == " << c.k2 << c.p2;
    }
}

TEST(Yield, SplitsTheKeyAtItsLastColon)
{
    CYield y("U:A:B", "P");
    EXPECT_EQ(y.GetKeyHead(), "U:A");
    EXPECT_EQ(y.GetKeyTail(), "B");
    CYield plain("UNIT", "P");
    EXPECT_EQ(plain.GetKeyHead(), "");
    EXPECT_EQ(plain.GetKeyTail(), "UNIT");
}

TEST(Yield, SortedArrayFindsByKeyAndPeriodAndOwnsValues)
{
    CAutoDestructArray<CPtrArray, CYield*> yields;
    for (const char* period : {"P2", "P1"})
    {
        auto* y = new CYield("CRU:M1", period);
        y->m_values.Add(new CStreamValue("NAP", 0.25));
        yields.AddSorted(y, &ElementCompare<CYield>);
    }
    EXPECT_EQ(yields.GetAt(0)->m_periodName, "P1");
    // The probe carries no values: key and period alone decide the match, and the 0.25 read below
    // comes from the stored yield.
    CYield probe("CRU:M1", "P2");
    ASSERT_NE(yields.BinarySearch(&probe), nullptr);
    EXPECT_EQ(yields.BinarySearch(&probe)->m_values.GetAt(0)->m_value, 0.25);
}
