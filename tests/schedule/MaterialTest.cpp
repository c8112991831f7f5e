// The scheduling material: its constructors, copies, dump and the small
// operations the scheduler and the tank graph ask.
#include "schedule/VRKLevelObject.h"
#include "schedule/VRKMaterialObject.h"
#include "platform/afx/Exception.h"
#include "tests/schedule/ScheduleTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace scheduletest;

namespace
{
// Materials are compared by what they write: a record is loaded, and its stored bytes or dumped
// text is held against another material's bytes or a golden file. Each call here builds a new
// object, so a test may change its material freely. DumpText and Golden supply the two sides of a
// text comparison. Tests of wrong sizes and indices instead expect the framework's
// invalid-argument exception, caught by pointer.
std::unique_ptr<CVRKMaterialObject> LoadFixture()
{
    auto material = std::make_unique<CVRKMaterialObject>();
    Load(*material, ReadBytes(testsupport::TestDataFile("schedule/records/CVRKMaterialObject.bin")));
    return material;
}

// The period passed is 3, so the name list needs four entries, index 0 to 3; the entry for index 0
// is empty.
std::string DumpText(CVRKMaterialObject& material, const char* pszIndent, bool bRegions)
{
    testsupport::TempFolder folder;
    const std::filesystem::path path = folder.path() / "dump.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    CStringArray periods;
    for (const char* name : {"", "P1", "P2", "P3"})
        periods.Add(name);
    material.DumpToFile(f, pszIndent, 3, periods, bRegions, 11.5, 12.25, 13.125);
    // Closing writes out what is still buffered. Reading the file before this could return a cut
    // text.
    std::fclose(f);
    const Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

std::string Golden(const char* name)
{
    const Bytes bytes = ReadBytes(testsupport::TestDataFile(std::string("schedule/dumps/") + name));
    return std::string(bytes.begin(), bytes.end());
}

TEST(Material, DumpsAsTheGoldenFilesWithAndWithoutRegions)
{
    auto material = LoadFixture();
    // Set after the load and before both dumps, so that both run with the same known id.
    material->m_nObjectId = 0x5A;
    EXPECT_EQ(DumpText(*material, "  ", false), Golden("CVRKMaterialObject.txt"));
    EXPECT_EQ(DumpText(*material, "   ", true), Golden("CVRKMaterialObject.regions.txt"));
}

TEST(Material, ADumpOfTooFewSlotsStopsWithInvalidArgument)
{
    CVRKMaterialObject material(2, 0.1, 0, 1.0);
    CStringArray periods;
    // Four empty names cover period 3, so the shortage lies in the material, which was built with
    // only two slots.
    periods.SetSize(4);
    testsupport::TempFolder folder;
    FILE* f = std::fopen((folder.path() / "dump.txt").c_str(), "w");
    bool bThrown = false;
    try
    {
        material.DumpToFile(f, "", 3, periods, false, 0, 0, 0);
    }
    catch (CInvalidArgException* e)
    {
        bThrown = true;
        // MFC exceptions are thrown as pointers, and whoever catches one without rethrowing has to
        // release it with Delete. The flag is checked only after the file is closed, so the close
        // happens in either case.
        e->Delete();
    }
    std::fclose(f);
    EXPECT_TRUE(bThrown);
}

TEST(Material, PeriodConstructorSizesAndFillsEverySlotArray)
{
    CVRKMaterialObject m(4, 0.05, 1, 0.75);
    EXPECT_EQ(m.GetSXMult2(), 1.0);
    for (const CVRKDoubleArray* a : {&m.m_arrTarget, &m.m_arrPCost})
    {
        // An assertion rather than an expectation: with a wrong size the test ends here instead of
        // indexing past the array.
        ASSERT_EQ(a->GetSize(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ((*a)[i], -9999.0);
    }
    for (const CVRKDoubleArray* a : {&m.m_arrAvailableInFlow, &m.m_arrAvailableOutFlow})
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ((*a)[i], 1e30);
    EXPECT_EQ(m.m_arrClose.GetSize(), 4);
    EXPECT_EQ(m.m_arrExtra14.GetSize(), 4);
    EXPECT_EQ(m.m_arrRelaxOther.GetSize(), 4);
    EXPECT_EQ(m.m_arrExtraCount3.GetSize(), 4);
    // The constructor's last three arguments, 0.05, 1 and 0.75, come back unchanged, so exact
    // comparison of the doubles is right.
    EXPECT_EQ(m.m_dSXRunningConvergenceTolerance, 0.05);
    EXPECT_EQ(m.m_dSXFlowReductionFactor, 0.75);
    EXPECT_EQ(m.m_nSXRelax, 1);
    EXPECT_EQ(m.m_dMaximumHoldingDays, 42.0);
    EXPECT_EQ(m.m_dExtra, 10000.0);
}

TEST(Material, SXMult2LivesInTheFirstVariant)
{
    CVRKMaterialObject m;
    m.SetSXMult2(2.5);
    EXPECT_EQ(m.GetSXMult2(), 2.5);
    // With no variant to hold it, the setter drops the value instead of adding an element: 3.5 is
    // lost, the getter falls back to 1.0 and the array stays empty.
    m.m_arrVariants.RemoveAll();
    m.SetSXMult2(3.5);
    EXPECT_EQ(m.GetSXMult2(), 1.0);
    EXPECT_EQ(m.m_arrVariants.GetSize(), 0);
}

TEST(Material, CopiesAreDeepAndEqualInTheirRecords)
{
    auto source = LoadFixture();
    // Taken before anything changes, this is the yardstick for every later comparison in the test.
    const Bytes record = Store(*source);

    CVRKMaterialObject copy(*source);
    EXPECT_EQ(Store(copy), record);
    // Nothing is shared: changing the source's children leaves the copy.
    source->m_arrIntervals[0]->m_arrMembers[0]->m_dAmount = -1.0;
    source->m_lstQualityConstraints.GetHead()->m_dValue = -2.0;
    EXPECT_EQ(Store(copy), record);

    // Assign over a material with curves and constraints of its own.
    CVRKMaterialObject target(2, 0.1, 0, 1.0);
    // These children must be gone after Assign. If the lists were appended to instead of replaced,
    // the stored bytes would differ from the record.
    target.m_lstMinimum.AddTail(new CVRKLevelObject);
    target.m_lstQualityConstraints.AddTail(new CVRKTextValueObject);
    target.Assign(copy);
    EXPECT_EQ(Store(target), record);

    CVRKMaterialObject empty;
    // Assigning an empty material clears the two lists but only merges the contents map, so the
    // two entries from the previous Assign remain.
    target.Assign(empty);
    EXPECT_EQ(target.m_lstMinimum.GetCount(), 0);
    EXPECT_EQ(target.m_lstQualityConstraints.GetCount(), 0);
    // The contents of other names stay with Assign.
    EXPECT_EQ(target.m_mapContents.GetCount(), 2);
}

TEST(Material, CopyWithoutContentsKeepsTheRunningStatisticsAndCutPropertyNames)
{
    auto source = LoadFixture();
    CVRKMaterialObject target(2, 0.1, 0, 1.0);
    // The target starts with two slots and the source has four. The running arrays must grow to
    // four while slot 1 keeps 7.0 and the new slot 3 reads 0.0.
    target.m_arrTimeRunning[1] = 7.0;
    target.m_arrCutPropertyNames.Add("KEEP");
    // The holding-conflict arrays are copied in place, so they need the slots.
    for (CVRKDoubleArray* a :
         {&target.m_arrHoldingConflict, &target.m_arrSumHoldingConflict, &target.m_arrExtra9, &target.m_arrExtra10,
          &target.m_arrExtra11, &target.m_arrExtra12, &target.m_arrExtra13, &target.m_arrExtra14})
        a->SetSize(4);
    target.CopyWithoutContents(*source);

    ASSERT_EQ(target.m_arrTimeRunning.GetSize(), 4);
    EXPECT_EQ(target.m_arrTimeRunning[1], 7.0);
    EXPECT_EQ(target.m_arrTimeRunning[3], 0.0);
    EXPECT_EQ(target.m_arrMaxRunning[3], 0.0);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(target.m_arrClose[i], source->m_arrClose[i]);
        EXPECT_EQ(target.m_arrAvailableInFlow[i], source->m_arrAvailableInFlow[i]);
        EXPECT_EQ(target.m_arrHoldingConflict[i], source->m_arrHoldingConflict[i]);
        EXPECT_EQ(target.m_arrEpinCounter[i], source->m_arrEpinCounter[i]);
        // Expected to be zero in each slot, unlike its neighbours, which are compared with the
        // source.
        EXPECT_EQ(target.m_arrExtra1[i], 0.0);
    }
    EXPECT_EQ(target.m_arrRecursedNames.GetSize(), 0);
    EXPECT_EQ(target.m_arrCutNames.GetSize(), 0);
    ASSERT_EQ(target.m_arrCutPropertyNames.GetSize(), 1);
    EXPECT_EQ(target.m_arrCutPropertyNames[0], "KEEP");
    EXPECT_EQ(target.m_mapContents.GetCount(), 0);
    EXPECT_EQ(target.m_arrIntervals.GetSize(), source->m_arrIntervals.GetSize());

    // A destination too short for the in-place copy stops with invalid argument.
    CVRKMaterialObject shortTarget;
    bool bThrown = false;
    try
    {
        shortTarget.CopyWithoutContents(*source);
    }
    catch (CInvalidArgException* e)
    {
        bThrown = true;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
}

// SRC1 counts once for its two intervals, SRC2 not at all because its amount is 0, and SRC3 once,
// which makes 2.
TEST(Material, CountsMovementSourcesOnceAndOnlyWithAnAmount)
{
    // The fixture's intervals: SRC1 twice with amounts, SRC2 with 0, SRC3.
    EXPECT_EQ(LoadFixture()->CountMovementSources(), 2);
}

TEST(Material, ToleranceBandAndEmptyingQuestions)
{
    CVRKMaterialObject m(2, 0.1, 0, 1.0);
    m.m_dMin = 10.0;
    m.m_dMax = 20.0;
    m.m_dTolerance = 0.1;
    EXPECT_FALSE(m.HasNegativeToleranceBand(1, -1.0, -1.0));
    // With limits 10 and 20, only the sign of the tolerance changes the first answer. Both
    // trailing arguments must be negative too: 0.0 in either place gives false although the
    // tolerance is still -0.1.
    m.m_dTolerance = -0.1;
    EXPECT_TRUE(m.HasNegativeToleranceBand(1, -1.0, -1.0));
    EXPECT_FALSE(m.HasNegativeToleranceBand(1, 0.0, -1.0));
    EXPECT_FALSE(m.HasNegativeToleranceBand(1, -1.0, 0.0));
    // Period 3 lies past the two slots, yet both questions must answer without throwing: true for
    // the constraint and 0.0 for the shortfall.
    EXPECT_TRUE(m.HasEmptyingConstraint(3, 0.0, 0.0));
    EXPECT_EQ(m.GetEmptyingShortfall(3), 0.0);
}

TEST(Material, ASchemaZeroRecordReadsWithoutQualityConstraints)
{
    auto material = LoadFixture();
    ASSERT_EQ(material->m_lstQualityConstraints.GetCount(), 2);
    // Loaded over a material that already has two constraints. A count of 0 therefore shows that
    // the old list is emptied, not merely left unfilled.
    Load(*material, ReadBytes(testsupport::TestDataFile("schedule/records/CVRKMaterialObject.schema0.bin")));
    EXPECT_EQ(material->m_lstQualityConstraints.GetCount(), 0);
}
} // namespace

// A level point's number lists hold a few numbers in the point and more in
// storage of their own: the values survive the move from one to the other,
// and a point read from a record with a long list stores it again the same.
TEST(Material, ALevelPointsNumberListsKeepTheirValuesPastWhatThePointHolds)
{
    CVRKLevelObject point;
    // Multiples of 0.5 are exact in binary, so the values can be compared without tolerance; the
    // last, at index 10, is 5.0.
    for (int i = 0; i < 11; ++i)
        point.m_arrRecursed.Add(i * 0.5);
    ASSERT_EQ(point.m_arrRecursed.GetSize(), 11);
    for (int i = 0; i < 11; ++i)
    {
        EXPECT_EQ(point.m_arrRecursed[i], i * 0.5);
    }
    point.m_arrInIds.SetSize(2);
    point.m_arrInIds[1] = 7;
    // Growing from 2 to 6 keeps the 7 at index 1 and sets the new elements to 0.
    point.m_arrInIds.SetSize(6);
    EXPECT_EQ(point.m_arrInIds[0], 0);
    EXPECT_EQ(point.m_arrInIds[1], 7);
    EXPECT_EQ(point.m_arrInIds[5], 0);

    // With six elements the valid indices are 0 to 5, so these are one before the first, one past
    // the last and one far beyond.
    for (const int index : {-1, 6, 100})
    {
        bool refused = false;
        try
        {
            point.m_arrInIds.GetAt(index);
        }
        catch (CInvalidArgException* e)
        {
            refused = true;
            e->Delete();
        }
        EXPECT_TRUE(refused) << index;
    }

    const Bytes stored = Store(point);
    CVRKLevelObject again;
    EXPECT_EQ(Load(again, stored), 0u);
    EXPECT_EQ(Store(again), stored);
    ASSERT_EQ(again.m_arrRecursed.GetSize(), 11);
    EXPECT_EQ(again.m_arrRecursed[10], 5.0);
    EXPECT_EQ(again.m_arrInIds.GetSize(), 6);
    again.m_arrRecursed.RemoveAll();
    EXPECT_TRUE(again.m_arrRecursed.IsEmpty());
}
