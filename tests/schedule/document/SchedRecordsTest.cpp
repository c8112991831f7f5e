// The working records: the batches of a unit and period grouped by mode in
// sequencing order, and the orders of material events and synchronized units.
#include "schedule/document/SchedRecords.h"
#include "schedule/VRKUnitObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// A unit of four slots (three periods) with modes 0 to 3, each its own entry.
struct Unit
{
    CVRKUnitObject unit{4};
    Unit()
    {
        for (int k = 0; k < 4; ++k)
        {
            // Modes are added in number order, so a mode's place in m_aModes equals its m_nMode;
            // Add below relies on this when it gives a batch the same value for both.
            auto* mode = new CVRKModeObject(4);
            mode->m_nMode = k;
            unit.m_aModes.Add(mode);
        }
    }
    // Batches are numbered from 100 unless given a number.
    CVRKBatchObject* Add(int p, int mode, double start, double amount, int number = 0, const char* label = "RUN")
    {
        // 0 stands for no number given. Other values pass unchanged, such as the 7 of the initial
        // batch and the -1 of a shutdown batch, and leave m_nNext as it is.
        if (number == 0)
            number = m_nNext++;
        auto* b = new CVRKBatchObject;
        b->m_nPeriod = p;
        b->m_nMode = b->m_nModeIndex = mode;
        b->m_dStartTime = start;
        b->m_dEndTime = start + 0.1;
        b->m_dAmount = amount;
        b->m_nBatchNumber = number;
        b->m_strSubMode = label;
        unit.m_paBatches[static_cast<size_t>(p)]->Add(b);
        return b;
    }
    // The mode numbers of the groups in order.
    std::vector<int> Order(int p, int last)
    {
        // The entry ends with the call, so only mode numbers are handed back; a test that needs
        // the groups themselves builds its own entry.
        CSortedUnitObjectPtr entry(&unit, p);
        entry.BuildModeBatches(p, last);
        std::vector<int> modes;
        for (int g = 0; g < entry.m_aModeBatches.GetSize(); ++g)
            modes.push_back(entry.m_aModeBatches[g]->m_nMode);
        return modes;
    }
    int m_nNext = 100;
};

TEST(SchedRecords, BatchesOfAModeMakeOneGroupInStartOrder)
{
    Unit u;
    // The later batch is added first, so start order differs from the order of adding.
    CVRKBatchObject* late = u.Add(2, 1, 1.8, 5);
    CVRKBatchObject* early = u.Add(2, 1, 1.2, 7);
    u.Add(2, 0, 1.0, 20);
    u.Add(2, 2, 1.5, 3, 0, "ShutDown");
    CSortedUnitObjectPtr entry(&u.unit, 2);
    entry.BuildModeBatches(2, 3);
    ASSERT_EQ(entry.m_aModeBatches.GetSize(), 3);
    // By falling throughput: mode 0 (20), mode 1 (12), the shutdown (3), counted like any other.
    const CModeBatch& one = *entry.m_aModeBatches[1];
    EXPECT_EQ(one.m_nMode, 1);
    // The group's throughput is the sum of its amounts, 5 + 7.
    EXPECT_EQ(one.m_dThroughput, 12.0);
    ASSERT_EQ(one.m_aBatches.GetSize(), 2);
    EXPECT_EQ(one.m_aBatches[0], early);
    EXPECT_EQ(one.m_aBatches[1], late);
    EXPECT_FALSE(entry.m_aModeBatches[2]->m_bAtFront || entry.m_aModeBatches[2]->m_bAtBack);
    // A period without batches has no groups.
    EXPECT_TRUE(u.Order(3, 3).empty());
}

// The shutdown table's batches carry no mode entry (index -1): they are
// grouped like the others but never looked up for a flag.
TEST(SchedRecords, ShutdownBatchesWithoutAModeEntryArePassedOver)
{
    for (const char* label : {"Shut-Down", "ShutDown", "$ Shutdown 2"})
    {
        SCOPED_TRACE(label);
        Unit u;
        u.Add(2, 1, 1.0, 5);
        // The number -1 differs from 0, so Add uses it as given. With an amount of 0 this group
        // ranks behind mode 1 and its 5, which gives the order 1, -1.
        CVRKBatchObject* shutdown = u.Add(2, -1, 1.5, 0, -1, label);
        shutdown->m_nModeIndex = -1;
        std::vector<int> order;
        EXPECT_NO_THROW(order = u.Order(2, 3));
        EXPECT_EQ(order, (std::vector<int>{1, -1}));
    }
}

TEST(SchedRecords, FrontAndBackGroupsFrameTheOthers)
{
    struct Case
    {
        const char* what;
        std::function<void(Unit&)> setUp;
        int period, last;
        std::vector<int> order;
    };
    // Without flags the amounts 30 and 10 put mode 1 before mode 0. The last-batch and locked
    // cases expect the opposite, 0 before 1.
    const Case cases[] = {
        {"the initial batch's group goes first, the batch at its head",
         [](Unit& u)
         {
             // The amounts sum to 30, 10 and 2 for modes 1, 0 and 2, so mode 2 would come last if
             // its batch 7 were not the initial batch.
             u.unit.m_nInitialBatch = 7;
             u.Add(1, 2, 0.5, 1, 7);
             u.Add(1, 2, 0.1, 1);
         },
         1,
         3,
         {2, 1, 0}},
        {"overlapping groups go first in their order, groups before an overlap last in reverse",
         [](Unit& u)
         {
             // The modes appear in the order 0, 1, 3, 2. Flags for period 2 put 3 and 2 in front
             // as they appear, although mode 2 runs more; flags for period 3 put 0 and 1 at the
             // back, reversed to 1, 0.
             u.unit.m_aModes[3]->m_abOverlapping[2] = TRUE;
             u.unit.m_aModes[2]->m_abOverlapping[2] = TRUE;
             u.unit.m_aModes[0]->m_abOverlapping[3] = TRUE;
             u.unit.m_aModes[1]->m_abOverlapping[3] = TRUE;
         },
         2,
         3,
         {3, 2, 1, 0}},
        {"in period 1 an overlap of period 2 does not send a group back",
         [](Unit& u) { u.unit.m_aModes[0]->m_abOverlapping[2] = TRUE; },
         1,
         3,
         {1, 0}},
        {"the last batch goes last in the last period",
         [](Unit& u) { u.unit.m_aModes[1]->m_abLastBatch[1] = TRUE; },
         1,
         1,
         {0, 1}},
        {"a locked unit keeps the order its modes appear in", [](Unit& u) { u.unit.m_bLocked = true; }, 1, 3, {0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new unit per case, since setUp leaves flags on the modes.
        Unit u;
        // Mode 0 appears first, mode 1 runs more.
        u.Add(c.period, 0, 0.0, 10);
        u.Add(c.period, 1, 0.2, 30);
        if (c.period == 2)
        {
            u.Add(2, 3, 1.5, 1);
            u.Add(2, 2, 1.6, 2);
        }
        c.setUp(u);
        EXPECT_EQ(u.Order(c.period, c.last), c.order);
        // Only the initial-batch case gets here. Batch 7 starts at 0.5, after its neighbour at
        // 0.1, and still leads the group.
        if (c.period == 1 && u.unit.m_nInitialBatch == 7)
        {
            CSortedUnitObjectPtr entry(&u.unit, 1);
            entry.BuildModeBatches(1, 3);
            EXPECT_EQ(entry.m_aModeBatches[0]->m_aBatches[0]->m_nBatchNumber, 7);
        }
    }
}

TEST(SchedRecords, EventsOrderByTagHeadThenSuffixAndUnitsByTagDescending)
{
    CAutoDestructArray<CPtrArray, CMaterialEvent*> events;
    events.Add(new CMaterialEvent("WBALGAS", "SCRDCA1", 0, 0, 1, 5, nullptr));
    events.Add(new CMaterialEvent("WBALCRD", "SCRDCB1", 0, 0, 1, 5, nullptr));
    events.Add(new CMaterialEvent("WBALCRD", "SCRDCA1", 1, 2, 3, -4, nullptr));
    // Heads are compared first: both WBALCRD events come before WBALGAS, and among them SCRDCA1
    // before SCRDCB1. BinarySearch below needs this order.
    events.Sort(events.m_pfnCompare);
    EXPECT_EQ(events[0]->m_strTagSuffix, "SCRDCA1");
    EXPECT_EQ(events[0]->m_strTagHead, "WBALCRD");
    EXPECT_EQ(events[2]->m_strTagHead, "WBALGAS");
    // Equal texts are equal whatever the times and amounts.
    CMaterialEvent probe("WBALCRD", "SCRDCB1", 9, 9, 9, 9, nullptr);
    EXPECT_EQ(events.BinarySearch(&probe), events[1]);

    // key is a separate object with the tag of a, so finding a through it shows that units match
    // by tag and not by address.
    CVRKUnitObject a(2), b(2), c(2), key(2);
    a.m_strTag = "P101";
    b.m_strTag = "R200";
    c.m_strTag = "C300";
    key.m_strTag = "P101";
    CSortedUnitObjectPtr entry(&a, 1);
    for (CVRKUnitObject* u : {&a, &b, &c})
        entry.m_aSynchronizedUnits.Add(u);
    entry.m_aSynchronizedUnits.Sort(entry.m_aSynchronizedUnits.m_pfnCompare);
    EXPECT_EQ(entry.m_aSynchronizedUnits[0], &b);
    EXPECT_EQ(entry.m_aSynchronizedUnits[2], &c);
    EXPECT_EQ(entry.m_aSynchronizedUnits.Find(&key), &a);
}
} // namespace
