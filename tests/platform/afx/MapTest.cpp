/*
 * Checks the map templates with text, integer, double, pointer and program-defined keys: lookup,
 * insertion, removal, walking and table growth. A walk is driven by a POSITION that GetNextAssoc
 * moves on by reference and leaves null after the last entry; Keys gathers a map's keys that way
 * so tests can compare whole orders. NameKey works as a key through the HashKey and
 * CompareElements specialisations, which have to agree on what makes two keys equal. Pointer maps
 * are given addresses of Thing objects local to the test.
 */
#include "platform/afx/Collections.h"

#include "tests/platform/afx/AfxExceptionCheck.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Returns the keys in walking order. An empty map has a null start position, so the loop body is
// skipped and the result is empty.
std::vector<std::string> Keys(const CMapStringToString& m)
{
    std::vector<std::string> v;
    CString key, value;
    for (POSITION pos = m.GetStartPosition(); pos;)
    {
        m.GetNextAssoc(pos, key, value);
        v.push_back(key.str());
    }
    return v;
}

// A key type of the program's own, hashed and compared through specialisations.
struct NameKey
{
    CString text;
};
// The CObject base lets a Thing's address be stored as a CObject*, which the typed map then hands
// back as Thing*.
struct Thing : CObject
{
    explicit Thing(int n) : id(n) {}
    int id;
};
} // namespace

// Has to stand before the first use of a map keyed by const NameKey&, since a specialisation
// declared after its implicit instantiation is ill-formed.
template <>
inline UINT HashKey<const NameKey&>(const NameKey& key)
{
    return HashKey<const CString&>(key.text);
}
// Equality looks at the same text the hash is taken from. If the two differed, equal keys could
// land in different buckets and a lookup would miss them.
template <>
inline BOOL CompareElements<NameKey, NameKey>(const NameKey* a, const NameKey* b)
{
    return a->text == b->text;
}

TEST(CMapStringToString, LookupSetRemove)
{
    CMapStringToString m;
    // The start value shows that a failed Lookup leaves its output argument alone.
    CString value("untouched");
    EXPECT_FALSE(m.Lookup("a", value));
    EXPECT_EQ(value, "untouched");

    m.SetAt("a", "1");
    m["B"] = "2";
    m.SetAt("a", "one");            // replaces
    m.SetAt("A", "upper");          // keys are case-sensitive
    m.SetAt("\xE9t\xE9", "summer"); // bytes above 0x7F are plain key bytes
    // Five insertions make four entries, because the second SetAt on "a" replaced the value of the
    // first.
    EXPECT_EQ(m.GetCount(), 4);
    ASSERT_TRUE(m.Lookup("a", value));
    EXPECT_EQ(value, "one");
    ASSERT_TRUE(m.Lookup(CString("A"), value));
    EXPECT_EQ(value, "upper");
    ASSERT_TRUE(m.Lookup("\xE9t\xE9", value));
    EXPECT_EQ(value, "summer");
    EXPECT_TRUE(m["new"].IsEmpty()); // operator[] adds an empty value
    EXPECT_EQ(m.GetCount(), 5);

    const CMapStringToString::CPair* pPair = m.PLookup("B");
    ASSERT_NE(pPair, nullptr);
    EXPECT_EQ(pPair->value, "2");
    EXPECT_EQ(m.PLookup("b"), nullptr);

    EXPECT_TRUE(m.RemoveKey("a"));
    EXPECT_FALSE(m.RemoveKey("a"));
    EXPECT_FALSE(m.Lookup("a", value));
    EXPECT_TRUE(m.Lookup("A", value));
    m.RemoveAll();
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(m.GetStartPosition(), nullptr);
    // Removing from an emptied map reports false, and the map can be filled again afterwards.
    EXPECT_FALSE(m.RemoveKey("A"));
    m.SetAt("again", "x");
    EXPECT_EQ(m.GetCount(), 1);
}

TEST(CMapStringToString, IterationOrderIsStableAndSurvivesRemoval)
{
    CMapStringToString m;
    for (const char* k : {"delta", "alpha", "charlie", "bravo", "echo"})
        m.SetAt(k, "v");
    const std::vector<std::string> order = Keys(m);
    EXPECT_EQ(order, (std::vector<std::string>{"delta", "alpha", "charlie", "bravo", "echo"}));
    m.SetAt("alpha", "changed"); // changing a value keeps the order
    EXPECT_EQ(Keys(m), order);

    // Removing the entry just returned keeps the position valid.
    std::vector<std::string> visited;
    CString key, value;
    for (POSITION pos = m.GetStartPosition(); pos;)
    {
        // pos has already moved to the next entry when this returns, so the removal below never
        // takes away the entry pos stands for.
        m.GetNextAssoc(pos, key, value);
        visited.push_back(key.str());
        m.RemoveKey(key);
    }
    EXPECT_EQ(visited, order);
    EXPECT_TRUE(m.IsEmpty());

    // Removing the first entry after taking the start position.
    m.SetAt("x", "1");
    m.SetAt("y", "2");
    // Here pos stands for "x" itself, the entry about to go. The next step has to yield "y" and,
    // as that is the last entry, leave pos null.
    POSITION pos = m.GetStartPosition();
    m.RemoveKey("x");
    m.GetNextAssoc(pos, key, value);
    EXPECT_EQ(key, "y");
    EXPECT_EQ(pos, nullptr);
    POSITION bad = nullptr;
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { m.GetNextAssoc(bad, key, value); }));
}

TEST(CMap, ManyKeysGrowTheTableAndStayReachable)
{
    CMap<int, int, int, int> m;
    EXPECT_EQ(m.GetHashTableSize(), 17u);
    // Keys run from -5000 to 134993 in steps of 7, so negative keys are hashed as well.
    for (int i = 0; i < 20000; ++i)
        m[i * 7 - 5000] = i;
    EXPECT_EQ(m.GetCount(), 20000);
    // More than 5000 buckets for 20000 entries means fewer than four entries a bucket on average.
    EXPECT_GT(m.GetHashTableSize(), 5000u);
    for (int i = 0; i < 20000; i += 3)
    {
        int v = -1;
        ASSERT_TRUE(m.Lookup(i * 7 - 5000, v)) << i;
        EXPECT_EQ(v, i);
    }
    int v;
    EXPECT_FALSE(m.Lookup(1, v));
    for (int i = 0; i < 20000; i += 2)
        EXPECT_TRUE(m.RemoveKey(i * 7 - 5000));
    EXPECT_EQ(m.GetCount(), 10000);
    int n = 0, prev = -1;
    // The entries left have the odd values 1, 3, 5 and so on. They must still come in rising order
    // after half the map was removed from between them.
    for (const CMap<int, int, int, int>::CPair* p = m.PGetFirstAssoc(); p; p = m.PGetNextAssoc(p))
    {
        EXPECT_GT(p->value, prev); // insertion order
        prev = p->value;
        ++n;
    }
    EXPECT_EQ(n, 10000);

    CMap<long, long, CObject*, CObject*> byLong;
    byLong.InitHashTable(101);
    EXPECT_EQ(byLong.GetHashTableSize(), 101u);
    Thing t(1);
    // The low 32 bits of 1L << 40 are all zero, so a map that cut keys to 32 bits would wrongly
    // find key 0 below.
    byLong.SetAt(1L << 40, &t);
    byLong.InitHashTable(7); // a non-empty map keeps its entries when resized
    CObject* p = nullptr;
    EXPECT_TRUE(byLong.Lookup(1L << 40, p));
    EXPECT_EQ(p, &t);
    EXPECT_FALSE(byLong.Lookup(0, p));
}

TEST(CMap, KeyFormsAndOwnKeyTypes)
{
    CMap<CString, const CString&, int, int> byText;
    byText[CString("k")] = 3;
    int v = 0;
    EXPECT_TRUE(byText.Lookup(CString("k"), v));
    EXPECT_FALSE(byText.Lookup(CString("K"), v));

    CMap<CString, LPCTSTR, double, double> byPtr;
    // The key is passed as a pointer but must be hashed by its text: the literal here and the
    // CString looked up below lie at different addresses.
    byPtr.SetAt("rate", 1.25);
    double d = 0;
    EXPECT_TRUE(byPtr.Lookup(CString("rate"), d));
    EXPECT_EQ(d, 1.25);

    CMap<NameKey, const NameKey&, int, int> own;
    own[NameKey{"VAR1"}] = 1;
    own[NameKey{"VAR1"}] = 2; // entered twice: keeps the last
    own[NameKey{"var1"}] = 3;
    EXPECT_EQ(own.GetCount(), 2);
    EXPECT_TRUE(own.Lookup(NameKey{"VAR1"}, v));
    EXPECT_EQ(v, 2);

    CMap<double, double, int, int> byDouble;
    byDouble[0.0] = 1;
    // 0.0 and -0.0 compare equal but differ in their sign bit, so a hash over the raw bytes would
    // separate them.
    EXPECT_TRUE(byDouble.Lookup(-0.0, v));
}

TEST(CTypedPtrMap, TypedValuesOverPointerMaps)
{
    Thing t1(1), t2(2);
    CTypedPtrMap<CMapStringToOb, CString, Thing*> m;
    m.SetAt("one", &t1);
    m["two"] = &t2;
    Thing* p = nullptr;
    ASSERT_TRUE(m.Lookup("one", p));
    EXPECT_EQ(p->id, 1);
    EXPECT_FALSE(m.Lookup("three", p));
    EXPECT_EQ(p->id, 1); // untouched on a miss
    // Collecting into a sorted std::map keeps the check independent of the walking order.
    std::map<std::string, int> seen;
    CString key;
    for (POSITION pos = m.GetStartPosition(); pos;)
    {
        m.GetNextAssoc(pos, key, p);
        seen[key.str()] = p->id;
    }
    EXPECT_EQ(seen, (std::map<std::string, int>{{"one", 1}, {"two", 2}}));
    EXPECT_TRUE(m.RemoveKey("one"));

    CTypedPtrMap<CMapWordToPtr, WORD, Thing*> w;
    w[7] = &t2;
    EXPECT_TRUE(w.Lookup(7, p));
    EXPECT_EQ(p, &t2);

    CMapPtrToWord pw;
    // The address is the key here, so another Thing is another key whatever it holds.
    pw[&t1] = 9;
    WORD word = 0;
    EXPECT_TRUE(pw.Lookup(&t1, word));
    EXPECT_EQ(word, 9);
    EXPECT_FALSE(pw.Lookup(&t2, word));

    CMapStringToPtr sp;
    sp["a"] = &t1;
    void* pv = nullptr;
    EXPECT_TRUE(sp.Lookup("a", pv));
    EXPECT_EQ(pv, &t1);
}
