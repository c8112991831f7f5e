/*
 * Pins the byte format of CArchive and its behaviour on damaged input, with archives held in
 * memory. Store runs a callback on a storing archive and returns the bytes; Load runs one on a
 * loading archive over given bytes; ArchiveCause turns a thrown CArchiveException into its cause
 * code. Many tests chain these: write, compare with hand-written bytes, read back. The
 * serializable classes supply the object graphs, and the CArenaObject family records its live
 * instances in a shared set, so tests that damage links can still free what was made.
 */
#include "platform/afx/Archive.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/afx/Exception.h"
#include "platform/afx/MemFile.h"

namespace
{
using Bytes = std::vector<BYTE>;

// Close comes before the bytes are taken, so whatever the archive still holds has reached the
// file. If `write` throws, the exception passes straight through to the caller, which the tests of
// refused writes rely on.
Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.GetBytes();
}

// Loads from a copy of the bytes; the archive is closed before returning.
void Load(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    // The input is const while CMemFile is given a writable pointer, hence the copy. It is
    // declared first so that it outlives the file and the archive that use it.
    Bytes copy = bytes;
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// Joins the parts in order, so an expected archive can be spelled as header, name and fields:
// Cat({{2}, Text("ab")}) gives 02 'a' 'b'. A braced {2} is one byte of value 2, not two zero
// bytes, because braces select the initializer-list constructor.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Gives the bare characters with neither a length prefix nor a terminating zero; callers write the
// prefix themselves.
Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// The cause of the CArchiveException that `fn` throws; -1 when it throws none.
int ArchiveCause(const std::function<void()>& fn)
{
    // Other exception types are not caught here, so they escape and fail the calling test. The
    // cause is copied out before Delete, as the exception object must not be used afterwards.
    try
    {
        fn();
    }
    catch (CArchiveException* e)
    {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}
} // namespace

// Serializable test classes.
class CTestPoint : public CObject
{
    DECLARE_SERIAL(CTestPoint)
public:
    // The two-argument constructor suppresses the implicit default one, and loading needs to
    // create an empty object before Serialize fills it.
    CTestPoint() = default;
    CTestPoint(int x, int y) : m_x(x), m_y(y) {}
    void Serialize(CArchive& ar) override
    {
        // Both directions must keep the same field order. x then y, four bytes each, form the
        // eight-byte body that the expected archives below spell out.
        if (ar.IsStoring())
            ar << m_x << m_y;
        else
            ar >> m_x >> m_y;
    }
    int m_x = 0;
    int m_y = 0;
};
// The last argument is the schema number, stored in the class record as the bytes 01 00 right
// after FF FF.
IMPLEMENT_SERIAL(CTestPoint, CObject, 1)

class CTestPoint3 : public CTestPoint
{
    DECLARE_SERIAL(CTestPoint3)
public:
    void Serialize(CArchive& ar) override
    {
        // The base fields go first on both paths, so a record is x, y and then the eight-byte z:
        // 16 bytes, a size that the big-index test counts on.
        CTestPoint::Serialize(ar);
        if (ar.IsStoring())
            ar << m_z;
        else
            ar >> m_z;
    }
    double m_z = 0;
};
IMPLEMENT_SERIAL(CTestPoint3, CTestPoint, 1)

// A node that owns a name, a child and refers back to its parent.
class CTestNode : public CObject
{
    DECLARE_SERIAL(CTestNode)
public:
    // A node owns its child alone. m_pParent points back up the tree, so deleting it as well would
    // free the parent twice.
    ~CTestNode() override { delete m_pChild; }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
        {
            // While a child is being written or read, its parent is still in the middle of its own
            // Serialize. The parent link therefore works as a back reference only because an
            // object enters the archive's map before its fields are processed.
            ar << m_strName << m_pParent << m_pChild;
        }
        else
        {
            ar >> m_strName;
            // The parent is read as a CObject* and narrowed with a checked cast, which gives null
            // for an object of another class. The typed extraction used for m_pChild throws
            // badClass instead.
            CObject* p = nullptr;
            ar >> p;
            m_pParent = DYNAMIC_DOWNCAST(CTestNode, p);
            ar >> m_pChild;
        }
    }
    CString m_strName;
    CTestNode* m_pParent = nullptr;
    CTestNode* m_pChild = nullptr;
};
IMPLEMENT_SERIAL(CTestNode, CObject, 2)

// Reads schema 1 and 2 records; the program writes schema 2.
class CTestVersioned : public CObject
{
    DECLARE_SERIAL(CTestVersioned)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
        {
            ar << m_a << m_b;
            return;
        }
        // The schema decides whether m_b is in the record at all. Reading it from a schema 1
        // record would eat into the next object: with 01 80 08 00 following, m_b would become
        // 0x00088001 and the stream would be out of step.
        m_nLoadedSchema = ar.GetObjectSchema();
        ar >> m_a;
        if (m_nLoadedSchema >= 2)
            ar >> m_b;
    }
    int m_a = 0;
    // Stays -1 when the record has no m_b, which a test can tell apart from a stored zero.
    int m_b = -1;
    UINT m_nLoadedSchema = 0;
};
// VERSIONABLE_SCHEMA lets a record with an older schema reach Serialize. CTestPoint is declared
// without it, and a record of it with a different schema is refused with badSchema.
IMPLEMENT_SERIAL(CTestVersioned, CObject, VERSIONABLE_SCHEMA | 2)

// Objects that own nothing: every live one is tracked, so a test can free
// whatever a damaged archive made of the links between them.
class CArenaObject : public CObject
{
    // Run-time type information without serial support: an archive creates the derived classes,
    // not this base.
    DECLARE_DYNAMIC(CArenaObject)
public:
    CArenaObject() { Live().insert(this); }
    ~CArenaObject() override { Live().erase(this); }
    // A function-local static exists before the first object registers itself, whatever the order
    // of static initialisation. The set is shared by the whole test program, so tests compare it
    // with a snapshot rather than expect it to be empty.
    static std::set<CArenaObject*>& Live()
    {
        static std::set<CArenaObject*> live;
        return live;
    }
};
IMPLEMENT_DYNAMIC(CArenaObject, CObject)

class CArenaLeaf : public CArenaObject
{
    DECLARE_SERIAL(CArenaLeaf)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_n;
        else
            ar >> m_n;
    }
    int m_n = 0;
};
IMPLEMENT_SERIAL(CArenaLeaf, CArenaObject, 1)

class CArenaNode : public CArenaObject
{
    DECLARE_SERIAL(CArenaNode)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
        {
            ar << m_strName << m_pOther << m_pNext;
        }
        else
        {
            ar >> m_strName;
            // m_pOther takes an object of whatever class the archive holds, so no cast follows;
            // m_pNext goes through the typed extraction and has to be a CArenaNode.
            CObject* p = nullptr;
            ar >> p;
            m_pOther = p;
            ar >> m_pNext;
        }
    }
    CString m_strName;
    CObject* m_pOther = nullptr; // any object, possibly shared
    // Not owned: damaged bytes can make a chain loop back on itself, and a destructor that
    // followed this link could then free a node twice.
    CArenaNode* m_pNext = nullptr;
};
IMPLEMENT_SERIAL(CArenaNode, CArenaObject, 1)

class CTestDynamicOnly : public CObject
{
    DECLARE_DYNAMIC(CTestDynamicOnly)
};
// Has type information but no serial support; used to check that storing such an object and
// looking up its class by name are both refused.
IMPLEMENT_DYNAMIC(CTestDynamicOnly, CObject)

TEST(ArchiveTest, PrimitivesAreLittleEndianAndRoundTrip)
{
    const Bytes bytes = Store(
        [](CArchive& ar)
        {
            ar << static_cast<BYTE>(0xAB) << static_cast<WORD>(0x1234) << static_cast<short>(-2) << -2
               << static_cast<DWORD>(0x01020304u) << static_cast<LONGLONG>(-3) << 1.0 << 0.5f << true << 'x';
        });
    // By field: AB; 34 12; FE FF; FE FF FF FF; 04 03 02 01; FD and seven FF; 1.0 as six zeros, F0
    // 3F; 0.5f as three zeros, 3F; 01; 'x'. That makes 1+2+2+4+4+8+8+4+1+1 = 35 bytes.
    const Bytes expected = {0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02,
                            0x01, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,
                            0,    0,    0,    0xF0, 0x3F, 0,    0,    0,    0x3F, 0x01, 'x'};
    EXPECT_EQ(bytes, expected);

    Load(bytes,
         [](CArchive& ar)
         {
             BYTE by;
             WORD w;
             short sh;
             int i;
             DWORD dw;
             LONGLONG ll;
             double d;
             float f;
             bool b;
             char c;
             // Nothing in the bytes names a type, so the extraction order and the variable types
             // must mirror the insertion exactly.
             ar >> by >> w >> sh >> i >> dw >> ll >> d >> f >> b >> c;
             EXPECT_EQ(by, 0xAB);
             EXPECT_EQ(w, 0x1234);
             EXPECT_EQ(sh, -2);
             EXPECT_EQ(i, -2);
             EXPECT_EQ(dw, 0x01020304u);
             EXPECT_EQ(ll, -3);
             EXPECT_EQ(d, 1.0);
             EXPECT_EQ(f, 0.5f);
             EXPECT_TRUE(b);
             EXPECT_EQ(c, 'x');
         });
}

TEST(ArchiveTest, StringLengthPrefixAtEachBoundary)
{
    struct Case
    {
        int length;
        Bytes prefix;
    };
    // Lengths up to 254 take one byte; FF then escapes to 16 bits, and FF FF FF to 32 bits. 65534
    // already needs the long form: in 16 bits it would be written FF FE FF, which is the marker of
    // a UTF-16 string.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        CString s;
        // A running alphabet rather than one repeated letter, so a shifted or dropped block shows
        // up in the comparison.
        for (int i = 0; i < c.length; ++i)
            s += static_cast<char>('a' + i % 26);
        const Bytes bytes = Store([&](CArchive& ar) { ar << s; });
        ASSERT_EQ(bytes.size(), c.prefix.size() + static_cast<size_t>(c.length));
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(c.prefix.size())), c.prefix);
        EXPECT_EQ(Bytes(bytes.begin() + static_cast<long>(c.prefix.size()), bytes.end()), Text(s.str()));
        Load(bytes,
             [&](CArchive& ar)
             {
                 CString back;
                 ar >> back;
                 EXPECT_EQ(back, s);
             });
    }
}

TEST(ArchiveTest, StringsKeepHighBytesAndCStringLiteralsUseStringForm)
{
    const CString s("Caf\xE9 \x80");
    // The six characters are stored one byte each, with E9 and 80 unchanged. The literal has to
    // get its own length prefix too; a const char* could otherwise convert to bool and be written
    // as a single byte.
    const Bytes bytes = Store([&](CArchive& ar) { ar << s << "ab"; });
    EXPECT_EQ(bytes, Cat({{6}, Text("Caf\xE9 \x80"), {2}, Text("ab")}));
}

TEST(ArchiveTest, ReadsTheUtf16StringForm)
{
    // Marker 0xFF 0xFFFE, then the prefix, then UTF-16LE: "A", e-acute, euro sign.
    const Bytes shortForm = {0xFF, 0xFE, 0xFF, 0x03, 'A', 0x00, 0xE9, 0x00, 0xAC, 0x20, 0x07};
    Load(shortForm,
         [](CArchive& ar)
         {
             CString s;
             BYTE after;
             // The length 3 counts 16-bit units, not bytes. Reading the trailing 07 separately
             // proves that exactly six bytes of text were consumed.
             ar >> s >> after;
             // U+20AC turns into the single byte 80, as in Windows code page 1252, while U+00E9
             // keeps its value.
             EXPECT_EQ(s, "A\xE9\x80");
             EXPECT_EQ(after, 0x07);
         });

    // 300 characters: the 16-bit prefix after the marker.
    Bytes longForm = {0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01};
    // After the marker, FF escapes to the 16-bit length 2C 01, which is 0x012C = 300. Each 'z'
    // then takes two bytes.
    for (int i = 0; i < 300; ++i)
        longForm.insert(longForm.end(), {'z', 0x00});
    Load(longForm,
         [](CArchive& ar)
         {
             CString s;
             ar >> s;
             EXPECT_EQ(s, CString('z', 300));
         });

    // An empty wide string, and a character with no single byte.
    Load({0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 0x00, 0x4E},
         [](CArchive& ar)
         {
             // The second marker follows directly on the zero length of the first string. The
             // bytes 00 4E are U+4E00, which is replaced by '?' instead of making the load fail.
             CString a, b;
             ar >> a >> b;
             EXPECT_EQ(a, "");
             EXPECT_EQ(b, "?");
         });
}

TEST(ArchiveTest, CountsUseWordThenEscapedDword)
{
    const Bytes bytes = Store(
        [](CArchive& ar)
        {
            ar.WriteCount(0xFFFE);
            ar.WriteCount(0xFFFF);
            ar.WriteCount(70000);
        });
    // Counts have no wide-string marker to avoid, so 0xFFFE still fits the word form, unlike a
    // string length. From 0xFFFF on, FF FF is followed by 32 bits: 70000 = 0x11170 gives 70 11 01
    // 00.
    EXPECT_EQ(bytes, (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}));
    Load(bytes,
         [](CArchive& ar)
         {
             EXPECT_EQ(ar.ReadCount(), 0xFFFEu);
             EXPECT_EQ(ar.ReadCount(), 0xFFFFu);
             EXPECT_EQ(ar.ReadCount(), 70000u);
         });
}

TEST(ArchiveTest, ObjectsOfOneClassUseClassIndexAndBackReferences)
{
    CTestPoint a(1, 2), b(3, 4);
    // In the two-byte tags, the top bit marks a class: 0x8001 is class index 1, 0x0002 is object
    // index 2, and 0 is a null pointer. Storing &a again thus costs two bytes and no second copy
    // of its fields.
    const Bytes bytes = Store([&](CArchive& ar) { ar << &a << &b << static_cast<CObject*>(nullptr) << &a; });
    // Class record once (map index 1), then a = 2, b = 3.
    const Bytes expected = Cat({{0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00},
                                Text("CTestPoint"),
                                {1, 0, 0, 0, 2, 0, 0, 0},
                                {0x01, 0x80},
                                {3, 0, 0, 0, 4, 0, 0, 0},
                                {0x00, 0x00},
                                {0x02, 0x00}});
    EXPECT_EQ(bytes, expected);

    Load(bytes,
         [](CArchive& ar)
         {
             CTestPoint* p1 = nullptr;
             CTestPoint* p2 = nullptr;
             // Starts as a non-null dummy, so the later check proves that the null tag really
             // overwrote the pointer. It must not be dereferenced.
             CTestPoint* pNull = reinterpret_cast<CTestPoint*>(1);
             CTestPoint* pAgain = nullptr;
             ar >> p1 >> p2 >> pNull >> pAgain;
             // pAgain gets no owner: it is the same object as p1 and would be deleted twice.
             std::unique_ptr<CTestPoint> own1(p1), own2(p2);
             ASSERT_NE(p1, nullptr);
             ASSERT_NE(p2, nullptr);
             EXPECT_EQ(p1->m_x, 1);
             EXPECT_EQ(p1->m_y, 2);
             EXPECT_EQ(p2->m_x, 3);
             EXPECT_EQ(p2->m_y, 4);
             EXPECT_EQ(pNull, nullptr);
             EXPECT_EQ(pAgain, p1);
         });
}

TEST(ArchiveTest, NestedObjectsWithBackReferenceToTheParent)
{
    CTestNode root;
    root.m_strName = "root";
    // Allocated with new because the destructor of root deletes it. Together with the parent link
    // it forms a cycle, which must be stored as a reference instead of being followed forever.
    root.m_pChild = new CTestNode;
    root.m_pChild->m_strName = "leaf";
    root.m_pChild->m_pParent = &root;
    const Bytes bytes = Store([&](CArchive& ar) { ar << &root; });

    Load(bytes,
         [](CArchive& ar)
         {
             CTestNode* p = nullptr;
             ar >> p;
             std::unique_ptr<CTestNode> own(p);
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->m_strName, "root");
             ASSERT_NE(p->m_pChild, nullptr);
             EXPECT_EQ(p->m_pChild->m_strName, "leaf");
             EXPECT_EQ(p->m_pChild->m_pParent, p);
             EXPECT_EQ(p->m_pChild->m_pChild, nullptr);
         });
}

TEST(ArchiveTest, BigIndexFormsBeyond0x7FFF)
{
    // 0x7FFF points fill map indices 2..0x8000; the next class gets 0x8001.
    std::vector<CTestPoint> points(0x7FFF);
    // p3a brings in the class record for index 0x8001 and is itself 0x8002; p3b is the first to
    // refer back to that class with a big index.
    CTestPoint3 p3a, p3b;
    p3b.m_z = 2.5;
    const Bytes bytes = Store(
        [&](CArchive& ar)
        {
            for (CTestPoint& p : points)
                ar << &p;
            ar << &points.back() << &p3a << &p3b;
        });
    // The back reference to index 0x8000 and the class tag of the second CTestPoint3.
    // Class record (16 bytes), the first object (8), then 0x7FFE objects with a class tag (10 each).
    const size_t tagged = 16 + 8 + 10 * 0x7FFE;
    ASSERT_GT(bytes.size(), tagged + 6);
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<long>(tagged), bytes.begin() + static_cast<long>(tagged) + 6),
              (Bytes{0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00}));
    // After the 0x7FFF escape comes a 32-bit value with the class flag in its top bit. 0x80008001
    // is class index 0x8001, whereas the back reference above, 0x00008000, has the flag clear and
    // names an object.
    const Bytes p3bTag = {0xFF, 0x7F, 0x01, 0x80, 0x00, 0x80};
    // Counted back from the end: p3b's body is 8 bytes for x and y plus 8 for z, and its six-byte
    // tag stands right before it.
    const Bytes tail(bytes.end() - 8 - 8 - 6, bytes.end() - 8 - 8);
    EXPECT_EQ(tail, p3bTag);

    Load(bytes,
         [&](CArchive& ar)
         {
             std::vector<std::unique_ptr<CObject>> owned;
             CTestPoint* last = nullptr;
             for (size_t i = 0; i < points.size(); ++i)
             {
                 CTestPoint* p = nullptr;
                 ar >> p;
                 // Each point gets its owner at once, so an exception later in the load leaks none
                 // of them. `again` is left out below, since it repeats the last point.
                 owned.emplace_back(p);
                 last = p;
             }
             CTestPoint* again = nullptr;
             CTestPoint3* a = nullptr;
             CTestPoint3* b = nullptr;
             ar >> again >> a >> b;
             owned.emplace_back(a);
             owned.emplace_back(b);
             EXPECT_EQ(again, last);
             ASSERT_NE(b, nullptr);
             EXPECT_EQ(b->m_z, 2.5);
         });
}

TEST(ArchiveTest, ClassMismatchesAndUnknownClassesAreRefused)
{
    CTestPoint point(5, 6);
    const Bytes pointBytes = Store([&](CArchive& ar) { ar << &point; });

    // A CTestPoint where a CTestNode is expected.
    EXPECT_EQ(ArchiveCause(
                  [&]
                  {
                      Load(pointBytes,
                           [](CArchive& ar)
                           {
                               CTestNode* p = nullptr;
                               ar >> p;
                               delete p;
                           });
                  }),
              CArchiveException::badClass);

    // A derived class where its base is expected is fine.
    CTestPoint3 p3;
    Load(Store([&](CArchive& ar) { ar << &p3; }),
         [](CArchive& ar)
         {
             CTestPoint* p = nullptr;
             ar >> p;
             std::unique_ptr<CTestPoint> own(p);
             // The object keeps its stored class; asking for a base pointer does not cut it down
             // to CTestPoint.
             EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CTestPoint3)));
         });

    struct Case
    {
        const char* what;
        Bytes bytes;
        int cause;
    };
    // The 64-character name is present in full, so its length alone is what gets refused. Schema 7
    // meets a class with schema 1. The tags 0x8005 and 0x8000 are class references that match no
    // entry. In the last case a valid point loads first, then tag 1 names the map slot taken by
    // the class, not by an object.
    const Case cases[] = {
        {"unknown class name", Cat({{0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00}, Text("CNone")}), CArchiveException::badClass},
        {"class name too long", Cat({{0xFF, 0xFF, 0x01, 0x00, 0x40, 0x00}, Bytes(64, 'x')}),
         CArchiveException::badClass},
        {"wrong schema", Cat({{0xFF, 0xFF, 0x07, 0x00, 0x0A, 0x00}, Text("CTestPoint")}), CArchiveException::badSchema},
        {"class index never defined", {0x05, 0x80}, CArchiveException::badIndex},
        {"class index zero", {0x00, 0x80}, CArchiveException::badIndex},
        {"object index never defined", {0x03, 0x00}, CArchiveException::badIndex},
        {"big object index never defined", {0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00}, CArchiveException::badIndex},
        {"object index naming a class", Cat({pointBytes, {0x01, 0x00}}), CArchiveException::badIndex},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ArchiveCause(
                      [&]
                      {
                          Load(c.bytes,
                               [](CArchive& ar)
                               {
                                   // Two extractions are needed because the last case fails on its
                                   // second object. The first object already has its owner by then
                                   // and is freed while the exception unwinds.
                                   std::unique_ptr<CObject> first, second;
                                   CObject* p = nullptr;
                                   ar >> p;
                                   first.reset(p);
                                   ar >> p;
                                   second.reset(p);
                               });
                      }),
                  c.cause);
    }
}

TEST(ArchiveTest, VersionableClassReadsOlderSchema)
{
    // A schema-1 record of CTestVersioned holds only m_a.
    const Bytes old =
        Cat({{0xFF, 0xFF, 0x01, 0x00, 0x0E, 0x00}, Text("CTestVersioned"), {9, 0, 0, 0}, {0x01, 0x80}, {8, 0, 0, 0}});
    Load(old,
         [](CArchive& ar)
         {
             CTestVersioned* a = nullptr;
             CTestVersioned* b = nullptr;
             ar >> a >> b;
             std::unique_ptr<CTestVersioned> ownA(a), ownB(b);
             EXPECT_EQ(a->m_nLoadedSchema, 1u);
             EXPECT_EQ(a->m_a, 9);
             EXPECT_EQ(a->m_b, -1);
             EXPECT_EQ(b->m_nLoadedSchema, 1u); // the class tag keeps the stored schema
             EXPECT_EQ(b->m_a, 8);
         });

    CTestVersioned current;
    current.m_a = 1;
    current.m_b = 2;
    const Bytes bytes = Store([&](CArchive& ar) { ar << &current; });
    // The schema is stored as a plain 2; the versionable flag given to IMPLEMENT_SERIAL does not
    // reach the archive.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0xFF, 0xFF, 0x02, 0x00}));
    Load(bytes,
         [](CArchive& ar)
         {
             CTestVersioned* p = nullptr;
             ar >> p;
             std::unique_ptr<CTestVersioned> own(p);
             EXPECT_EQ(p->m_nLoadedSchema, 2u);
             EXPECT_EQ(p->m_b, 2);
         });
}

TEST(ArchiveTest, SerializeClassAndNonSerializableClasses)
{
    const Bytes bytes = Store(
        [](CArchive& ar)
        {
            // Class records use the same map as objects, so the second call writes just the tag
            // 0x8001 for index 1.
            ar.SerializeClass(RUNTIME_CLASS(CTestPoint));
            ar.SerializeClass(RUNTIME_CLASS(CTestPoint));
        });
    EXPECT_EQ(bytes, Cat({{0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00}, Text("CTestPoint"), {0x01, 0x80}}));
    Load(bytes,
         [](CArchive& ar)
         {
             ar.SerializeClass(RUNTIME_CLASS(CTestPoint));
             EXPECT_EQ(ar.GetObjectSchema(), 1u);
             // The second class is read with ReadClass, which shows that both functions accept the
             // same bytes, here a reference to a known class.
             EXPECT_EQ(ar.ReadClass(), RUNTIME_CLASS(CTestPoint));
         });

    CTestDynamicOnly dyn;
    EXPECT_FALSE(dyn.IsSerializable());
    try
    {
        // The refusal is a CNotSupportedException, not a CArchiveException, so ArchiveCause would
        // not catch it and the test has its own handler.
        Store([&](CArchive& ar) { ar << &dyn; });
        ADD_FAILURE() << "no exception";
    }
    catch (CNotSupportedException* e)
    {
        e->Delete();
    }
}

TEST(ArchiveTest, WrongDirectionIsAnArchiveError)
{
    // The cause names the mode the archive was opened in, not the operation tried: inserting into
    // a loading archive gives readOnly, extracting from a storing one gives writeOnly.
    EXPECT_EQ(ArchiveCause([] { Load({1, 2}, [](CArchive& ar) { ar << 1; }); }), CArchiveException::readOnly);
    EXPECT_EQ(ArchiveCause(
                  []
                  {
                      Store(
                          [](CArchive& ar)
                          {
                              int i;
                              ar >> i;
                          });
                  }),
              CArchiveException::writeOnly);
}

TEST(ArchiveTest, TextLinesAndRawBytes)
{
    const Bytes bytes = Text("first\r\nsecond\nthird\rfourth\n\nlast");
    Load(bytes,
         [](CArchive& ar)
         {
             std::vector<std::string> lines;
             CString line;
             // CR LF, a lone LF and a lone CR each end one line, so "\n\n" yields an empty line.
             // The final line needs no terminator; false is returned once nothing is left.
             while (ar.ReadString(line))
                 lines.push_back(line.str());
             EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third", "fourth", "", "last"}));
             EXPECT_FALSE(ar.ReadString(line));
         });

    Load(Text("abcdef"),
         [](CArchive& ar)
         {
             char buf[4];
             // Read reports a short count at the end of the data, here 4, 2 and then 0, where the
             // extraction operators throw endOfFile.
             EXPECT_EQ(ar.Read(buf, 4), 4u);
             EXPECT_EQ(ar.Read(buf, 4), 2u);
             EXPECT_EQ(std::string(buf, 2), "ef");
             EXPECT_EQ(ar.Read(buf, 4), 0u);
         });
}

TEST(ArchiveTest, LoadingGivesUnreadBytesBackToTheFile)
{
    Bytes bytes = Text("abcdefgh");
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    {
        CArchive ar(&file, CArchive::load);
        char c;
        ar >> c >> c;
        // However far the archive has read ahead, Close must leave the file at the first unread
        // byte: position 2 after two chars, not 8. Code that goes on reading the same file after
        // the archive depends on this.
        ar.Close();
    }
    EXPECT_EQ(file.GetPosition(), 2u);
}

// Every cut-off prefix of a valid archive fails with an archive exception
// (end of file) and never crashes or leaks the half-read objects.
TEST(ArchiveTest, TruncatedArchivesThrowEndOfFile)
{
    CTestNode root;
    // 300 characters force the escaped 16-bit length, and the count 0x12345 below uses its escaped
    // form, so the cuts also fall inside these longer prefixes.
    root.m_strName = CString('n', 300);
    root.m_pChild = new CTestNode;
    root.m_pChild->m_pParent = &root;
    CTestPoint point(1, 2);
    const Bytes full = Store(
        [&](CArchive& ar)
        {
            ar << &root << &point << &point << CString("tail");
            ar.WriteCount(0x12345);
            ar << 3.25;
        });

    auto readAll = [](CArchive& ar)
    {
        // Owning root is enough for the whole tree, since its destructor deletes the child.
        std::vector<std::unique_ptr<CObject>> owned;
        CObject* p = nullptr;
        ar >> p;
        owned.emplace_back(p);
        ar >> p;
        owned.emplace_back(p);
        ar >> p; // back reference: not owned twice
        CString s;
        ar >> s;
        EXPECT_EQ(ar.ReadCount(), 0x12345u);
        double d;
        ar >> d;
        EXPECT_EQ(d, 3.25);
    };
    Load(full, readAll);
    // n = 0 is an empty file, and the loop stops one byte short of the full size, so each prefix
    // lacks something that readAll asks for.
    for (size_t n = 0; n < full.size(); ++n)
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(ArchiveCause([&] { Load(Bytes(full.begin(), full.begin() + static_cast<long>(n)), readAll); }),
                  CArchiveException::endOfFile);
    }

    // A damaged length prefix claiming a huge string fails at the end of the data.
    EXPECT_EQ(ArchiveCause(
                  []
                  {
                      // FF FF FF selects the 32-bit length, and FE FF FF 7F reads as 0x7FFFFFFE,
                      // about two billion characters, with a single byte behind it.
                      Load({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F, 'a'},
                           [](CArchive& ar)
                           {
                               CString s;
                               ar >> s;
                           });
                  }),
              CArchiveException::endOfFile);
}

// Flipping any single byte of a valid archive gives either a result or a
// framework exception, never a crash.
// Damaging any byte of a valid archive gives either a result or a framework
// exception, never a crash or a leak.
TEST(ArchiveTest, CorruptedArchivesNeverCrash)
{
    // The links are shared and cyclic on purpose: a and c both point to the leaf, and b points
    // back to a. Damage can therefore hit back references as well as new objects.
    CArenaNode a, b, c;
    CArenaLeaf leaf;
    a.m_strName = "a";
    a.m_pOther = &leaf;
    a.m_pNext = &b;
    b.m_pOther = &a;
    b.m_pNext = &c;
    c.m_pOther = &leaf;
    const Bytes full = Store([&](CArchive& ar) { ar << &a << &leaf << &c << CString("end"); });
    // Taken once the four local objects exist, so that the clean-up below spares them.
    const std::set<CArenaObject*> originals = CArenaObject::Live();

    for (size_t i = 0; i < full.size(); ++i)
    {
        // These values matter to the format: FF is the escape byte, 80 in a tag's high byte marks
        // a class, 7F belongs to the big-index escape, and 0, 1 and 2 are small indices and
        // lengths.
        for (BYTE value : {BYTE{0x00}, BYTE{0x01}, BYTE{0x02}, BYTE{0x7F}, BYTE{0x80}, BYTE{0xFF}})
        {
            Bytes bad = full;
            bad[i] = value;
            try
            {
                Load(bad,
                     [](CArchive& ar)
                     {
                         for (int k = 0; k < 3; ++k)
                         {
                             CObject* p = nullptr;
                             // The pointer is dropped on purpose. A damaged reference may return
                             // the same object twice, so objects are freed through the live set
                             // and not through what was read.
                             ar >> p;
                         }
                         CString s;
                         ar >> s;
                     });
            }
            catch (CException* e)
            {
                e->Delete();
            }
            // New objects are gathered before any is deleted, because the destructor erases from
            // the live set and would invalidate an iterator walking it.
            std::set<CArenaObject*> made;
            for (CArenaObject* o : CArenaObject::Live())
                if (originals.count(o) == 0)
                    made.insert(o);
            for (CArenaObject* o : made)
                delete o;
        }
    }
    EXPECT_EQ(CArenaObject::Live(), originals);
}

// A chain of objects nested inside one another loads up to a depth limit;
// beyond it the archive is refused instead of exhausting the stack.
TEST(ArchiveTest, NestingDepthIsLimited)
{
    const std::set<CArenaObject*> originals = CArenaObject::Live();
    auto chainBytes = [](int depth)
    {
        std::vector<std::unique_ptr<CArenaNode>> nodes;
        for (int i = 0; i < depth; ++i)
        {
            nodes.push_back(std::make_unique<CArenaNode>());
            if (i > 0)
                nodes[static_cast<size_t>(i - 1)]->m_pNext = nodes.back().get();
        }
        // Storing the first node pulls in the rest, as each one serializes its m_pNext inside its
        // own Serialize; loading nests just as deeply. The nodes are freed on return, which is
        // fine since the bytes stand alone.
        return Store([&](CArchive& ar) { ar << nodes.front().get(); });
    };
    auto loadChain = [](const Bytes& bytes)
    {
        return ArchiveCause(
            [&]
            {
                Load(bytes,
                     [](CArchive& ar)
                     {
                         CObject* p = nullptr;
                         ar >> p;
                     });
            });
    };
    // -1 means nothing was thrown, so the limit itself is still accepted and one level more is
    // refused. Storing the longer chain has to succeed as well: an exception in chainBytes would
    // not be turned into a cause.
    EXPECT_EQ(loadChain(chainBytes(CArchive::nMaxObjectDepth)), -1);
    EXPECT_EQ(loadChain(chainBytes(CArchive::nMaxObjectDepth + 1)), CArchiveException::badIndex);

    // Frees whatever the two loads left alive, again by comparing with the snapshot, since the
    // loaded pointers were not kept.
    std::set<CArenaObject*> made;
    for (CArenaObject* o : CArenaObject::Live())
        if (originals.count(o) == 0)
            made.insert(o);
    for (CArenaObject* o : made)
        delete o;
}

TEST(ArchiveTest, RuntimeClassLookupAndCasts)
{
    EXPECT_EQ(CRuntimeClass::FromName("CTestPoint"), RUNTIME_CLASS(CTestPoint));
    EXPECT_EQ(CRuntimeClass::FromName("CTestDynamicOnly"), nullptr); // not serializable: not registered
    EXPECT_EQ(CRuntimeClass::FromName("ctestpoint"), nullptr);
    // Creates the object from its name alone. IsKindOf then accepts the class itself and its bases
    // up to CObject, but not a sibling such as CTestNode, for which the checked cast gives null.
    std::unique_ptr<CObject> obj(CRuntimeClass::CreateObject("CTestPoint3"));
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CTestPoint)));
    EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(obj->IsKindOf(RUNTIME_CLASS(CTestNode)));
    EXPECT_NE(DYNAMIC_DOWNCAST(CTestPoint, obj.get()), nullptr);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CTestNode, obj.get()), nullptr);
    // Called through a CObject*, yet the answer is the most derived class, because GetRuntimeClass
    // is virtual.
    EXPECT_STREQ(obj->GetRuntimeClass()->m_lpszClassName, "CTestPoint3");
}
