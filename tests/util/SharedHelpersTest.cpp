/*
 * Checks map clean-up and the locked safe array holders through counts that can be seen from
 * outside. The map test relies on a live-object counter, the array tests on the lock count,
 * element count and raw pointer of each holder.
 */
#include "util/SharedHelpers.h"

#include "platform/afx/MapStringToOb.h"

#include <gtest/gtest.h>

namespace
{

// Counts its living instances, so a leaked or twice deleted object leaves a total other than 0.
struct Counted : CObject
{
    Counted() { ++live; }
    ~Counted() override { --live; }
    static int live;
};
int Counted::live = 0;

} // namespace

TEST(DeleteAllMapObjects, DeletesNonNullObjectsAndEmptiesTheMap)
{
    CMapStringToOb map;
    DeleteAllMapObjects(map); // empty map: nothing to do
    Counted::live = 0;
    map.SetAt("A", new Counted);
    map.SetAt("B", nullptr);
    map.SetAt("C", new Counted);
    DeleteAllMapObjects(map);
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(Counted::live, 0);
}

TEST(LockedSafeArray, HoldsLockedArraysOfEachElementType)
{
    CLockedLongSafeArray empty;
    ASSERT_NE(empty.m_psa, nullptr);
    EXPECT_EQ(empty.GetCount(), 0u);
    EXPECT_EQ(empty.m_psa->cLocks, 1u);

    CLockedDoubleSafeArray doubles(1, 3);
    ASSERT_NE(doubles.GetData(), nullptr);
    doubles.GetData()[2] = 2.5;
    // Safe array indices start at the lower bound: with bounds 1 to 3, index 3 is the element at
    // data offset 2.
    LONG index = 3;
    double value = 0;
    ASSERT_TRUE(SUCCEEDED(SafeArrayGetElement(doubles.m_psa, &index, &value)));
    EXPECT_EQ(value, 2.5);

    CLockedBstrSafeArray texts(0, 2);
    texts.GetData()[0] = SysAllocStringFromCString("NAP"); // freed with the array
    EXPECT_EQ(CStringFromBstr(texts.GetData()[0]), "NAP");
}

TEST(LockedSafeArray, AttachTakesOverOnlyAMatchingArray)
{
    CLockedLongSafeArray holder;
    EXPECT_TRUE(holder.Attach(SafeArrayCreateVector(VT_I4, 0, 4)));
    EXPECT_EQ(holder.GetCount(), 4u);
    EXPECT_EQ(holder.m_psa->cLocks, 1u);
    // A refused VT_R8 array also costs the holder its earlier four longs: it ends up empty.
    EXPECT_FALSE(holder.Attach(SafeArrayCreateVector(VT_R8, 0, 2)));
    EXPECT_EQ(holder.m_psa, nullptr);

    CMatrixGeneratorListArrays lists;
    EXPECT_NE(lists.m_texts[4].m_psa, nullptr);
    EXPECT_NE(lists.m_doubles.m_psa, nullptr);
}
