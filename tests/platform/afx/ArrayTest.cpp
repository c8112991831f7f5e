/*
 * Checks the array classes against fixed results: editing, refused indices, elements taken from
 * the array being changed, typed pointer access and zero filling. The Items helpers copy an array
 * into a std::vector so that whole contents compare at once, and ThrowsAfx tells whether a call
 * threw the expected kind of exception. Each test builds its own arrays.
 */
#include "platform/afx/Collections.h"

#include "tests/platform/afx/AfxExceptionCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Relies on the elements lying next to each other in memory. For an empty array both pointers are
// equal, which gives an empty vector.
std::vector<int> Items(const CArray<int, int>& a)
{
    return std::vector<int>(a.GetData(), a.GetData() + a.GetSize());
}

std::vector<std::string> Items(const CStringArray& a)
{
    std::vector<std::string> v;
    for (int i = 0; i < a.GetSize(); ++i)
        v.push_back(a[i].str());
    return v;
}

// Has no CObject base, since a typed array over CPtrArray stores plain pointers.
struct Thing
{
    int id;
};
} // namespace

TEST(CArray, EditingOperations)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; checks on return
        // values sit inside them.
        void (*op)(CArray<int, int>&);
        std::vector<int> expect;
    };
    // Every case starts from {10, 20, 30}.
    const Case cases[] = {
        {"Add returns index", [](CArray<int, int>& a) { EXPECT_EQ(a.Add(40), 3); }, {10, 20, 30, 40}},
        {"InsertAt middle with count", [](CArray<int, int>& a) { a.InsertAt(1, 5, 2); }, {10, 5, 5, 20, 30}},
        {"InsertAt end", [](CArray<int, int>& a) { a.InsertAt(3, 7); }, {10, 20, 30, 7}},
        {"InsertAt beyond end leaves a zeroed gap",
         [](CArray<int, int>& a) { a.InsertAt(5, 7); },
         {10, 20, 30, 0, 0, 7}},
        {"InsertAt zero count", [](CArray<int, int>& a) { a.InsertAt(1, 7, 0); }, {10, 20, 30}},
        {"RemoveAt one", [](CArray<int, int>& a) { a.RemoveAt(0); }, {20, 30}},
        {"RemoveAt range to end", [](CArray<int, int>& a) { a.RemoveAt(1, 2); }, {10}},
        {"RemoveAt zero count", [](CArray<int, int>& a) { a.RemoveAt(3, 0); }, {10, 20, 30}},
        {"SetAtGrow inside", [](CArray<int, int>& a) { a.SetAtGrow(1, 99); }, {10, 99, 30}},
        {"SetAtGrow beyond end", [](CArray<int, int>& a) { a.SetAtGrow(4, 99); }, {10, 20, 30, 0, 99}},
        {"SetSize shrinks", [](CArray<int, int>& a) { a.SetSize(1); }, {10}},
        {"SetSize grows zeroed", [](CArray<int, int>& a) { a.SetSize(5, 16); }, {10, 20, 30, 0, 0}},
        {"Append itself", [](CArray<int, int>& a) { EXPECT_EQ(a.Append(a), 3); }, {10, 20, 30, 10, 20, 30}},
        {"InsertAt itself", [](CArray<int, int>& a) { a.InsertAt(1, &a); }, {10, 10, 20, 30, 20, 30}},
        {"Copy itself", [](CArray<int, int>& a) { a.Copy(a); }, {10, 20, 30}},
        {"ElementAt writes",
         [](CArray<int, int>& a)
         {
             a.ElementAt(2) += 1;
             a[0] = 1;
         },
         {1, 20, 31}},
        {"RemoveAll",
         [](CArray<int, int>& a)
         {
             a.RemoveAll();
             EXPECT_TRUE(a.IsEmpty());
             EXPECT_EQ(a.GetUpperBound(), -1);
         },
         {}},
    };
    for (const Case& c : cases)
    {
        CArray<int, int> a;
        for (int v : {10, 20, 30})
            a.Add(v);
        // Some cases sit on an edge. RemoveAt(3, 0) is accepted although 3 equals the size, as
        // nothing is removed. InsertAt(1, &a) must insert the three original elements even while
        // the array grows: 10, then 10 20 30, then 20 30.
        c.op(a);
        EXPECT_EQ(Items(a), c.expect) << c.name;
        EXPECT_EQ(a.GetCount(), static_cast<int>(c.expect.size())) << c.name;
    }

    CArray<int, int> a, b;
    a.Add(1);
    b.Add(2);
    b.Add(3);
    // Copy replaces the old content, so the 1 is gone and the size follows the source.
    a.Copy(b);
    EXPECT_EQ(Items(a), (std::vector<int>{2, 3}));
}

TEST(CArray, BadIndicesThrowInvalidArg)
{
    CArray<int, int> a;
    a.Add(1);
    a.Add(2);
    // The const reference selects the const operator[], which has to check its index too.
    const CArray<int, int>& ca = a;
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { a.GetAt(2); }));
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { ca[-1]; }));
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { a.SetAt(5, 0); }));
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { a.ElementAt(2); }));
    // Index 1 is valid, but 1 + 2 = 3 runs past the size of 2, so the range is refused as a whole
    // and not shortened.
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { a.RemoveAt(1, 2); }));
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { a.RemoveAt(-1); }));
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { a.RemoveAt(0, -1); }));
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { a.InsertAt(-1, 0); }));
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { a.SetAtGrow(-1, 0); }));
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { a.SetSize(-1); }));
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2})); // nothing changed by the failed calls
}

TEST(CStringArray, ElementsMayBeAddedFromTheArrayItself)
{
    // Adding an element of the array to the array must survive the storage moving.
    CStringArray a;
    a.Add(CString('x', 100));
    // The size is i + 1 here, so the index is i and each round adds a copy of the newest element.
    // 200 rounds make the storage grow with a reference into it as the argument.
    for (int i = 0; i < 200; ++i)
        a.Add(a[i % a.GetSize()]);
    a.SetAtGrow(500, a[0]);
    // SetAtGrow made the size 501, with empty strings from 201 to 499. Three copies in front shift
    // everything by 3: text at 0 to 203, empty up to 502, and text again at 503.
    a.InsertAt(0, a[500], 3);
    ASSERT_EQ(a.GetSize(), 504);
    for (int i : {0, 1, 2, 3, 150, 203, 503})
        EXPECT_EQ(a[i], CString('x', 100)) << i;
    EXPECT_TRUE(a[400].IsEmpty());

    CStringArray b;
    b.Add("one");
    b.Add(CString("two"));
    b.InsertAt(1, "mid");
    // InsertAt moved "two" to index 2, so this overwrites it.
    b.SetAt(2, "three");
    EXPECT_EQ(Items(b), (std::vector<std::string>{"one", "mid", "three"}));
}

TEST(CTypedPtrArray, TypedAccessOverPointerArrays)
{
    Thing t1{1}, t2{2}, t3{3};
    CTypedPtrArray<CPtrArray, Thing*> a;
    EXPECT_EQ(a.Add(&t1), 0);
    a.Add(&t2);
    a[1] = &t3; // assignment through the typed reference
    a.InsertAt(0, &t2);
    // The array is t2, t1, t3 at this point; writing index 4 makes the size 5 and leaves a null
    // pointer at index 3.
    a.SetAtGrow(4, &t1);
    ASSERT_EQ(a.GetSize(), 5);
    EXPECT_EQ(a.GetAt(0)->id, 2);
    EXPECT_EQ(a[1]->id, 1);
    EXPECT_EQ(a[2]->id, 3);
    EXPECT_EQ(a[3], nullptr);
    Thing** pData = a.GetData();
    EXPECT_EQ(pData[4]->id, 1);
    CPtrArray& base = a; // still a plain pointer array underneath
    EXPECT_EQ(base.GetAt(2), &t3);

    CTypedPtrArray<CPtrArray, Thing*> b;
    b.Copy(a);
    b.Append(a);
    EXPECT_EQ(b.GetSize(), 10);
    // Copy supplies indices 0 to 4 and Append 5 to 9, so index 7 repeats a[2], which is t3.
    EXPECT_EQ(b[7]->id, 3);

    CStringArray s1, s2;
    // The same wrapper over CObArray: CStringArray is itself a CObject, so its run-time class can
    // be asked through the untyped base.
    CTypedPtrArray<CObArray, CStringArray*> obs;
    obs.Add(&s1);
    obs.Add(&s2);
    EXPECT_EQ(obs[1], &s2);
    CObArray& obBase = obs;
    EXPECT_TRUE(obBase[0]->IsKindOf(RUNTIME_CLASS(CStringArray)));
}

TEST(CArray, NumericArraysZeroFillAndKeepValues)
{
    CDWordArray dw;
    dw.SetSize(3);
    dw[1] = 0xFFFFFFFFu;
    EXPECT_EQ(dw[0], 0u);
    EXPECT_EQ(dw[1], 0xFFFFFFFFu);
    CWordArray w;
    w.Add(0xFFFF);
    // Writing index 2 of a one-element array creates index 1 as well, which must read as 0.
    w.SetAtGrow(2, 7);
    EXPECT_EQ(w[0], 0xFFFF);
    EXPECT_EQ(w[1], 0);
    CByteArray by;
    by.InsertAt(2, 0xAB);
    // Inserting at index 2 of an empty array gives two zero bytes and then the value, hence size
    // 3.
    EXPECT_EQ(by.GetSize(), 3);
    EXPECT_EQ(by[2], 0xAB);
    CUIntArray u;
    u.Add(5u);
    EXPECT_EQ(u.GetUpperBound(), 0);
}
