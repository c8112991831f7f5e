// The orderings of the scheduling objects' containers and the code
// operations of a sequence entry.
#include "schedule/SX_Table.h"
#include "schedule/Sequence.h"
#include "schedule/VRKIntervalObject.h"
#include "schedule/VRKLevelObject.h"
#include "schedule/VRKStreamObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Orderings are checked first on pairs and then through the containers. ElementCompare expects
// pointers to element pointers, as a qsort callback does, so two local pointers are made and their
// addresses passed; CompareCells and CompareLevels build the objects for it. The container tests
// sort with the array's own m_pfnCompare and only then use BinarySearch, which depends on that
// order. The remaining tests cover the ownership flag of a container and the code parts and limits
// of a sequence.
template <class T>
int CompareOf(const T& a, const T& b)
{
    const T* pa = &a;
    const T* pb = &b;
    return ElementCompare<T>(&pa, &pb);
}

int CompareCells(int nRow1, const char* pszColumn1, int nRow2, const char* pszColumn2)
{
    const CSxTextValue a(nRow1, pszColumn1, "x");
    const CSxTextValue b(nRow2, pszColumn2, "y");
    return CompareOf(a, b);
}

int CompareLevels(double d1, double d2)
{
    CVRKLevelObject a;
    CVRKLevelObject b;
    a.m_dTime = d1;
    b.m_dTime = d2;
    return CompareOf(a, b);
}

// Results are compared with exactly -1, 0 or 1, so a comparison that returned some other negative
// or positive number would fail.
TEST(Orderings, CompareFunctionsOfEachKey)
{
    // Text keys: byte order, upper case before lower case, the empty text first.
    struct TextCase
    {
        const char* a;
        const char* b;
        int expected;
    } texts[] = {{"A", "B", -1}, {"B", "a", -1}, {"a", "B", 1}, {"", "A", -1}, {"ABC", "ABC", 0}, {"ABC", "abc", -1}};
    // In byte order "B" (66) comes before "a" (97), so case decides ahead of the alphabet. Both
    // classes must give the same answer for each pair.
    for (const TextCase& c : texts)
    {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const CVRKQrQualityObject qa(c.a), qb(c.b);
        const CSequence sa(c.a), sb(c.b);
        EXPECT_EQ(CompareOf(qa, qb), c.expected);
        EXPECT_EQ(CompareOf(sa, sb), c.expected);
    }

    // Double keys, compared without tolerance; a NaN compares as greater.
    struct DoubleCase
    {
        double a;
        double b;
        int expected;
    } doubles[] = {{1.5, 2.0, -1}, {2.0, 1.5, 1}, {2.0, 2.0, 0}, {1.0, 1.0 + 1e-15, -1}, {NAN, 1.0, 1}, {1.0, NAN, 1}};
    // Doubles just above 1.0 are about 2.2e-16 apart, so 1.0 + 1e-15 is a different number and
    // must compare as greater. With a NaN the result is 1 on either side, so swapping the operands
    // doesn't flip the sign.
    for (const DoubleCase& c : doubles)
    {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
        EXPECT_EQ(CompareLevels(c.a, c.b), c.expected);
    }

    // Cells: row first, then column; the stored value takes no part.
    EXPECT_EQ(CompareCells(2, "Z", 3, "A"), -1);
    EXPECT_EQ(CompareCells(2, "A", 2, "B"), -1);
    EXPECT_EQ(CompareCells(2, "A", 2, "A"), 0);
    EXPECT_EQ(CompareCells(-1, "A", 1, "A"), -1);
    const CSxNumericValue lower(1, "b", 9.0);
    const CSxNumericValue upper(1, "B", 1.0);
    EXPECT_EQ(CompareOf(lower, upper), 1);
}

TEST(Orderings, ContainersSortFindAndSearchByTheirKey)
{
    CVRKStreamObject stream("CRD");
    for (const char* name : {"SUL", "API", "sul", "RVP", "API"})
        stream.m_arrQualities.Add(new CVRKQrQualityObject(name));
    // BinarySearch below needs this order. Duplicates are kept side by side, and "sul" ends up
    // behind "SUL".
    stream.m_arrQualities.Sort(stream.m_arrQualities.m_pfnCompare);
    CString order;
    for (int i = 0; i < stream.m_arrQualities.GetSize(); ++i)
        order += stream.m_arrQualities[i]->m_strName + " ";
    EXPECT_EQ(order, "API API RVP SUL sul ");

    CVRKQrQualityObject probe("RVP");
    ASSERT_NE(stream.m_arrQualities.BinarySearch(&probe), nullptr);
    EXPECT_EQ(stream.m_arrQualities.BinarySearch(&probe)->m_strName, "RVP");
    // Differs from a stored name only in case, which is enough for both searches to return null.
    CVRKQrQualityObject missing("rvp");
    EXPECT_EQ(stream.m_arrQualities.BinarySearch(&missing), nullptr);
    EXPECT_EQ(stream.m_arrQualities.Find(&missing), nullptr);

    CSX_Table table;
    table.m_arrTextValues.Add(new CSxTextValue(2, "A", "second"));
    table.m_arrTextValues.Add(new CSxTextValue(1, "Z", "first"));
    table.m_arrTextValues.Sort(table.m_arrTextValues.m_pfnCompare);
    EXPECT_EQ(table.m_arrTextValues[0]->m_strValue, "first");
    // The empty value doesn't matter: row 2 and column "A" alone find the cell that holds
    // "second".
    CSxTextValue key(2, "A", "");
    ASSERT_NE(table.m_arrTextValues.Find(&key), nullptr);
    EXPECT_EQ(table.m_arrTextValues.Find(&key)->m_strValue, "second");
}

TEST(Orderings, AContainerWithoutOwnershipLeavesItsElements)
{
    CVRKIntervalObject interval;
    auto* a = new CVRKIntervalMemberObject;
    auto* b = new CVRKIntervalMemberObject;
    interval.m_arrMembers.Add(a);
    interval.m_arrMembers.Add(b);
    // Without ownership DeleteAll only empties the array, and both members stay allocated. The
    // flag is set back before they are added again, so that the container frees them at the end;
    // otherwise they would leak.
    interval.m_arrMembers.m_bOwnsElements = FALSE;
    interval.m_arrMembers.DeleteAll();
    EXPECT_EQ(interval.m_arrMembers.GetSize(), 0);
    interval.m_arrMembers.m_bOwnsElements = TRUE;
    // Still alive: the owning container deletes them from here on.
    interval.m_arrMembers.Add(a);
    interval.m_arrMembers.Add(b);
}

TEST(Sequence, CodeOperationsAndLimits)
{
    // The code splits by position: four characters for the unit, a "C", the mode letter and a last
    // character. The J code puts a "J" in place of that "C".
    CSequence s("SCRDCA1");
    EXPECT_TRUE(s.IsValidCode());
    EXPECT_EQ(s.GetUnitCode(), "SCRD");
    EXPECT_EQ(s.GetCodePrefix(), "SCRDCA");
    EXPECT_EQ(s.GetJCode(), "SCRDJA1");
    EXPECT_EQ(s.GetModeLetter(), 'A');
    EXPECT_EQ(s.GetLastLetter(), '1');
    // One character too few, a wrong fifth letter, a wrong first letter and one character too
    // many.
    for (const char* bad : {"SCRDCA", "SCRDXA1", "XCRDCA1", "SCRDCA12"})
        EXPECT_FALSE(CSequence(bad).IsValidCode()) << bad;
    // A code shorter than the six-character prefix is returned whole.
    EXPECT_EQ(CSequence("SCR").GetCodePrefix(), "SCR");

    // Negative values and 1e30 fail in each check. Beyond that, a minimum rate may equal the
    // maximum but not exceed it (5 and 5 pass, 6 and 5 fail), and the sub batch may not exceed the
    // mode batch (4 against 3 fails).
    struct Case
    {
        double minRate, maxRate, modeMin, subMin;
        bool maxValid, minValid, modeValid, subValid;
    } cases[] = {
        {0.0, 1e30, 0.0, 0.0, false, true, true, true},       {5.0, 5.0, 3.0, 3.0, true, true, true, true},
        {6.0, 5.0, 3.0, 4.0, true, false, true, false},       {-1.0, -2.0, -1.0, 0.0, false, false, false, false},
        {1e30, 1e30, 1e30, 1e30, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.minRate << " " << c.maxRate << " " << c.modeMin << " " << c.subMin);
        // The same sequence serves all cases, so each one sets all four limits and nothing carries
        // over from the case before.
        s.m_dMinRate = c.minRate;
        s.m_dMaxRate = c.maxRate;
        s.m_dModeMinBatch = c.modeMin;
        s.m_dSubMinBatch = c.subMin;
        EXPECT_EQ(s.IsMaxRateValid(), c.maxValid);
        EXPECT_EQ(s.IsMinRateValid(), c.minValid);
        EXPECT_EQ(s.IsModeMinBatchValid(), c.modeValid);
        EXPECT_EQ(s.IsSubMinBatchValid(), c.subValid);
    }
}
} // namespace
