/*
 * Pins the bytes that the collection classes write to an archive, and checks that loading those
 * bytes gives the same contents back. Store runs an object's Serialize into a memory file and
 * returns the bytes; Load feeds bytes, stored or hand-made, into another object. ArchiveCause
 * turns a thrown CArchiveException into its cause number, so that a failed load can be compared
 * like a value. CCollTestItem is the element of the object collections, and the objects that
 * loading creates from it belong to the test, which has to delete them.
 */
#include "platform/afx/Collections.h"

#include "platform/afx/Archive.h"
#include "platform/afx/MemFile.h"
#include "tests/platform/afx/AfxExceptionCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace
{
using Bytes = std::vector<BYTE>;

Bytes Store(CObject& ob)
{
    CMemFile file;
    {
        // The archive lives in a block of its own because it buffers: it has to be closed before
        // GetBytes, or the last bytes could still be missing from the file.
        CArchive ar(&file, CArchive::store);
        ob.Serialize(ar);
        ar.Close();
    }
    return file.GetBytes();
}

void Load(const Bytes& bytes, CObject& ob)
{
    // The file takes a writable buffer, so the const bytes are copied. The copy is declared before
    // the file and the archive and is therefore destroyed after both, also when Serialize throws.
    Bytes copy = bytes;
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    ob.Serialize(ar);
}

// Runs fn and returns the cause of the CArchiveException it throws. An exception of another type
// is not caught here and fails the calling test.
int ArchiveCause(const std::function<void()>& fn)
{
    try
    {
        fn();
    }
    catch (CArchiveException* e)
    {
        // The cause is read before Delete, since the exception object may be gone afterwards.
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    // fn returned without throwing; -1 differs from the causes the tests expect, so a missing
    // exception shows up as a mismatch.
    return -1;
}

// Element type without a SerializeElements of its own: its memory is not written.
struct Row
{
    // A string owns its text, so the raw bytes of a Row could hold addresses that mean nothing
    // when read back.
    CString name;
    int value;
};
} // namespace

// Smallest serializable object: one int, written and read by the same Serialize. The macros
// register the class by name, which lets an archive create instances while loading a CObject
// pointer.
class CCollTestItem : public CObject
{
    DECLARE_SERIAL(CCollTestItem)
public:
    // Loading creates the object through this constructor first and then calls Serialize to fill
    // in m_n.
    CCollTestItem() = default;
    explicit CCollTestItem(int n) : m_n(n) {}
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_n;
        else
            ar >> m_n;
    }
    int m_n = 0;
};
// The 1 is the schema number, which goes into the archive with the class and is compared on
// loading.
IMPLEMENT_SERIAL(CCollTestItem, CObject, 1)

TEST(CollectionSerialize, FormsMatchTheFrameworkAndReadBack)
{
    struct Case
    {
        const char* name;
        // Builds the concrete collection with its contents; std::function converts the returned
        // unique_ptr to one of CObject, so one loop can handle every class.
        std::function<std::unique_ptr<CObject>()> makeFilled;
        std::function<std::unique_ptr<CObject>()> makeEmpty;
        // The complete stored form, including the count in front.
        Bytes expect;
    };
    // Each form starts with the element count as a 2-byte number, low byte first. A short string
    // is one length byte and its characters, so "ab" and "" become 02 00, 02 'a' 'b', 00.
    const std::vector<Case> cases = {
        {"CStringArray",
         []
         {
             auto a = std::make_unique<CStringArray>();
             a->Add("ab");
             a->Add("");
             return a;
         },
         [] { return std::make_unique<CStringArray>(); },
         {0x02, 0x00, 0x02, 'a', 'b', 0x00}},
        {"empty CStringArray",
         [] { return std::make_unique<CStringArray>(); },
         [] { return std::make_unique<CStringArray>(); },
         {0x00, 0x00}},
        {"CStringList",
         []
         {
             auto l = std::make_unique<CStringList>();
             l->AddTail("x");
             // One Windows-1252 byte; it is stored as it is, with length 1, and not converted to
             // UTF-8.
             l->AddTail("\xE9");
             return l;
         },
         [] { return std::make_unique<CStringList>(); },
         {0x02, 0x00, 0x01, 'x', 0x01, 0xE9}},
        {"CDWordArray",
         []
         {
             auto a = std::make_unique<CDWordArray>();
             a->Add(1);
             // Four different bytes make the byte order visible: 0x01020304 is stored as 04 03 02
             // 01.
             a->Add(0x01020304);
             return a;
         },
         [] { return std::make_unique<CDWordArray>(); },
         {0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01}},
        {"CWordArray",
         []
         {
             auto a = std::make_unique<CWordArray>();
             a->Add(0x0102);
             return a;
         },
         [] { return std::make_unique<CWordArray>(); },
         {0x01, 0x00, 0x02, 0x01}},
        {"CByteArray",
         []
         {
             auto a = std::make_unique<CByteArray>();
             a->Add(0xAB);
             a->Add(0);
             return a;
         },
         [] { return std::make_unique<CByteArray>(); },
         {0x02, 0x00, 0xAB, 0x00}},
        {"CUIntArray",
         []
         {
             auto a = std::make_unique<CUIntArray>();
             a->Add(7);
             return a;
         },
         [] { return std::make_unique<CUIntArray>(); },
         {0x01, 0x00, 0x07, 0x00, 0x00, 0x00}},
        {"CMapStringToString",
         []
         {
             auto m = std::make_unique<CMapStringToString>();
             m->SetAt("k", "v");
             // The expected bytes have the pair of "k" before the pair of the empty key, so this
             // case also fixes the order in which the map writes its pairs, before and after
             // loading.
             m->SetAt("", "w");
             return m;
         },
         [] { return std::make_unique<CMapStringToString>(); },
         {0x02, 0x00, 0x01, 'k', 0x01, 'v', 0x00, 0x01, 'w'}},
        {"CArray<int>",
         []
         {
             auto a = std::make_unique<CArray<int, int>>();
             a->Add(-1);
             return a;
         },
         [] { return std::make_unique<CArray<int, int>>(); },
         {0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"CArray<long> keeps the 4-byte width",
         []
         {
             // A long may take 8 bytes in memory, but each element has 4 bytes in the file: -2
             // becomes FE FF FF FF. Loading has to extend the sign again for the second comparison
             // to hold.
             auto a = std::make_unique<CArray<long, long>>();
             a->Add(-2);
             a->Add(5);
             return a;
         },
         [] { return std::make_unique<CArray<long, long>>(); },
         {0x02, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x05, 0x00, 0x00, 0x00}},
        {"CArray<CString>",
         []
         {
             auto a = std::make_unique<CArray<CString, const CString&>>();
             a->Add("hi");
             return a;
         },
         [] { return std::make_unique<CArray<CString, const CString&>>(); },
         {0x01, 0x00, 0x02, 'h', 'i'}},
        {"CList<CString>",
         []
         {
             auto l = std::make_unique<CList<CString, CString>>();
             l->AddTail("a");
             l->AddTail("b");
             return l;
         },
         [] { return std::make_unique<CList<CString, CString>>(); },
         {0x02, 0x00, 0x01, 'a', 0x01, 'b'}},
        {"CMap<WORD, double>",
         []
         {
             // Indexing adds the missing key 3. The key is stored as 03 00, and 1.0 as the 8 bytes
             // of its IEEE form 0x3FF0000000000000, which ends in F0 3F when written low byte
             // first.
             auto m = std::make_unique<CMap<WORD, WORD, double, double>>();
             (*m)[3] = 1.0;
             return m;
         },
         [] { return std::make_unique<CMap<WORD, WORD, double, double>>(); },
         {0x01, 0x00, 0x03, 0x00, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CObject> filled = c.makeFilled();
        Bytes bytes = Store(*filled);
        EXPECT_EQ(bytes, c.expect) << c.name;
        std::unique_ptr<CObject> loaded = c.makeEmpty();
        Load(bytes, *loaded);
        // Storing the loaded object again compares contents through CObject alone, with no code
        // for each element type.
        EXPECT_EQ(Store(*loaded), c.expect) << c.name << " (read back and written again)";
    }
}

TEST(CollectionSerialize, LoadingReplacesArraysAndAddsToListsAndMaps)
{
    CStringArray src;
    src.Add("new");
    Bytes bytes = Store(src);
    CStringArray arr;
    arr.Add("old1");
    arr.Add("old2");
    // The array takes the stored count as its new size, so the two old strings are gone and only
    // "new" is left.
    Load(bytes, arr);
    ASSERT_EQ(arr.GetSize(), 1);
    EXPECT_EQ(arr[0], "new");

    CStringList list;
    list.AddTail("old");
    Load(bytes, list); // the same form: count and strings
    // One old and one loaded string; loading appends, so the loaded one is the tail.
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetTail(), "new");

    CMapStringToString m1;
    m1.SetAt("a", "1");
    CMapStringToString m2;
    m2.SetAt("b", "2");
    m2.SetAt("a", "old");
    // The stored key "a" replaces the value "old", while "b" is not in the bytes and stays: still
    // two entries.
    Load(Store(m1), m2);
    CString v;
    EXPECT_EQ(m2.GetCount(), 2);
    EXPECT_TRUE(m2.Lookup("a", v));
    EXPECT_EQ(v, "1");
}

TEST(CollectionSerialize, ObjectCollectionsKeepSharedObjects)
{
    CCollTestItem a(1), b(2);
    // A set, because a shared object can be reported more than once, as with arrIn[0] and
    // arrIn[2], but may be deleted only once.
    std::set<CObject*> loadedObjects;
    auto collect = [&](CObject* p)
    {
        if (p)
            loadedObjects.insert(p);
    };

    CObArray arr;
    arr.Add(&a);
    arr.Add(&b);
    arr.Add(&a);
    arr.Add(nullptr);
    CObArray arrIn;
    // Sharing is tracked within one archive. Each Load has its own, so the a loaded here and the a
    // loaded from the map below are two different objects.
    Load(Store(arr), arrIn);
    ASSERT_EQ(arrIn.GetSize(), 4);
    EXPECT_EQ(static_cast<CCollTestItem*>(arrIn[0])->m_n, 1);
    EXPECT_EQ(static_cast<CCollTestItem*>(arrIn[1])->m_n, 2);
    EXPECT_EQ(arrIn[2], arrIn[0]); // written once, read back as the same object
    EXPECT_EQ(arrIn[3], nullptr);
    for (int i = 0; i < arrIn.GetSize(); ++i)
        collect(arrIn[i]);

    CObList list;
    list.AddTail(&b);
    list.AddTail(&b);
    CObList listIn;
    Load(Store(list), listIn);
    ASSERT_EQ(listIn.GetCount(), 2);
    EXPECT_EQ(listIn.GetHead(), listIn.GetTail());
    // The class comes from the name in the archive, not from the list, which only knows CObject.
    EXPECT_TRUE(listIn.GetHead()->IsKindOf(RUNTIME_CLASS(CCollTestItem)));
    collect(listIn.GetHead());

    CMapStringToOb map;
    map.SetAt("one", &a);
    map.SetAt("uno", &a);
    CMapStringToOb mapIn;
    Load(Store(map), mapIn);
    CObject* p1 = nullptr;
    CObject* p2 = nullptr;
    ASSERT_TRUE(mapIn.Lookup("one", p1));
    ASSERT_TRUE(mapIn.Lookup("uno", p2));
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(static_cast<CCollTestItem*>(p1)->m_n, 1);
    collect(p1);

    CMapWordToOb wmap;
    wmap.SetAt(9, &b);
    CMapWordToOb wmapIn;
    Load(Store(wmap), wmapIn);
    ASSERT_TRUE(wmapIn.Lookup(9, p1));
    EXPECT_EQ(static_cast<CCollTestItem*>(p1)->m_n, 2);
    collect(p1);

    // A typed pointer array stores its objects like CObArray, but checks the class of each one on
    // loading.
    CArray<CCollTestItem*, CCollTestItem*> typed;
    typed.Add(&b);
    CArray<CCollTestItem*, CCollTestItem*> typedIn;
    Load(Store(typed), typedIn);
    ASSERT_EQ(typedIn.GetSize(), 1);
    EXPECT_EQ(typedIn[0]->m_n, 2);
    collect(typedIn[0]);

    // Named collections are archive objects themselves: read back by class name.
    CStringArray inner;
    inner.Add("nested");
    CMapStringToString innerMap;
    innerMap.SetAt("k", "v");
    CObArray outer;
    outer.Add(&inner);
    outer.Add(&innerMap);
    CObArray outerIn;
    Load(Store(outer), outerIn);
    ASSERT_EQ(outerIn.GetSize(), 2);
    // The downcast gives null for an object of another class, so the ASSERT checks the class that
    // was created.
    auto* pInner = DYNAMIC_DOWNCAST(CStringArray, outerIn[0]);
    ASSERT_NE(pInner, nullptr);
    EXPECT_EQ(pInner->GetAt(0), "nested");
    auto* pInnerMap = DYNAMIC_DOWNCAST(CMapStringToString, outerIn[1]);
    ASSERT_NE(pInnerMap, nullptr);
    EXPECT_EQ((*pInnerMap)["k"], "v");
    collect(outerIn[0]);
    collect(outerIn[1]);

    // An object of another class where the array's element class is expected.
    CArray<CStringArray*, CStringArray*> wrongClass;
    // The bytes name CCollTestItem, which is not a CStringArray, so the load stops instead of
    // handing out a wrongly typed pointer.
    EXPECT_EQ(ArchiveCause([&] { Load(Store(typed), wrongClass); }), CArchiveException::badClass);

    // The collections only hold pointers, so the loaded objects are deleted here, after the last
    // use of them.
    for (CObject* p : loadedObjects)
        std::unique_ptr<CObject> owner(p);
}

TEST(CollectionSerialize, DamagedCountsFailCleanly)
{
    // Count 3, but only one DWORD follows.
    CDWordArray dw;
    // The count promises 12 bytes of elements, but only 4 are there.
    EXPECT_EQ(ArchiveCause([&] { Load({0x03, 0x00, 0x01, 0x00, 0x00, 0x00}, dw); }), CArchiveException::endOfFile);

    // A count of two billion strings with no data fails at the end of the data, without first allocating them.
    CStringArray sa;
    EXPECT_EQ(ArchiveCause(
                  [&] {
                      // FF FF in place of a 2-byte count means that a 4-byte count follows:
                      // 0x78000000, or 2,013,265,920. The string "a" can still be read; the next
                      // one meets the end.
                      Load({0xFF, 0xFF, 0x00, 0x00, 0x00, 0x78, 0x01, 'a'}, sa);
                  }),
              CArchiveException::endOfFile);
    CArray<double, double> da;
    // With 8 bytes for each double the count would ask for about 16 GB, so room may only grow with
    // the data that is really read.
    EXPECT_EQ(ArchiveCause([&] { Load({0xFF, 0xFF, 0x00, 0x00, 0x00, 0x78}, da); }), CArchiveException::endOfFile);
    CStringList sl;
    EXPECT_EQ(ArchiveCause([&] { Load({0xFF, 0xFF, 0x00, 0x00, 0x00, 0x78}, sl); }), CArchiveException::endOfFile);

    // A 64-bit count beyond what any array holds.
    Bytes huge{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
    CByteArray ba;
    // FF FF and then FF FF FF FF lead to an 8-byte count, here 0x100000000 or 4,294,967,296. That
    // is more than an int can hold, so the count itself is refused and the cause is not endOfFile.
    EXPECT_EQ(ArchiveCause([&] { Load(huge, ba); }), CArchiveException::genericException);
    CMapStringToString ms;
    EXPECT_EQ(ArchiveCause([&] { Load(huge, ms); }), CArchiveException::genericException);
}

TEST(CollectionSerialize, ElementsWithoutAFormAreRefused)
{
    CArray<Row, const Row&> rows;
    rows.Add(Row{"a", 1});
    EXPECT_TRUE(ThrowsAfx<CNotSupportedException>([&] { Store(rows); }));

    // A void pointer is only an address of this process and has no meaning in a file.
    CArray<void*, void*> pointers;
    pointers.Add(&rows);
    EXPECT_TRUE(ThrowsAfx<CNotSupportedException>([&] { Store(pointers); }));

    // A long that does not fit the 4-byte field of the file is refused rather than cut.
    CArray<long, long> longs;
    // The low 4 bytes of 1L << 40 are all zero, so a cut value would be read back as 0 without any
    // sign of the loss.
    longs.Add(1L << 40);
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { Store(longs); }));
}
