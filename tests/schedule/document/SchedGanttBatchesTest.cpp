// The Gantt batches of a unit and of a transfer line with a shipment,
// against times worked by hand.
#include "tests/schedule/document/SchedDocTestSupport.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

using namespace schedtest;

namespace
{
struct Bar
{
    int entry;
    double start, end;
    int kind;
    double amount;
    bool operator==(const Bar& o) const = default;
};

std::ostream& operator<<(std::ostream& os, const Bar& b)
{
    return os << "{" << b.entry << ", " << b.start << "-" << b.end << " kind " << b.kind << " amount " << b.amount
              << "}";
}

std::vector<Bar> Bars(const CVRKBatchList& list)
{
    std::vector<Bar> bars;
    for (int i = 0; i < list.GetSize(); ++i)
        bars.push_back({list[i]->m_nModeIndex, list[i]->m_dStartTime, list[i]->m_dEndTime, list[i]->m_nBatchType,
                        list[i]->m_dAmount});
    return bars;
}

CVRKModeObject* Entry(CVRKUnitObject& unit, const char* submode, std::vector<double> throughput,
                      std::vector<double> slice)
{
    auto* e = new CVRKModeObject(4);
    e->m_strMode = "M";
    e->m_strSubMode = submode;
    e->m_nMode = 0;
    e->m_nSubmode = unit.m_aModes.GetSize();
    for (int p = 1; p <= 3; ++p)
    {
        e->m_adThroughput[p] = throughput[static_cast<size_t>(p - 1)];
        e->m_adTimeSlice[p] = slice[static_cast<size_t>(p - 1)];
        unit.m_adThroughput[p] += e->m_adThroughput[p];
    }
    unit.m_aModes.Add(e);
    return e;
}

// Periods of 1, 2 and 4 days; the third is a rest period and not scheduled.
TEST(SchedGanttBatches, EntriesFollowEachOtherInTheirPeriods)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("gantt");
    CSchedDoc doc(Settings(folder.str(), {1.0, 2.0, 4.0}));
    ASSERT_TRUE(doc.OnNewDocument());
    auto* crd = new CVRKMaterialObject;
    crd->m_strName = "WBALCRD";
    // One interval per period, as the schedule build gives every material.
    for (auto [start, end] : {std::pair{0.0, 1.0}, {1.0, 3.0}, {3.0, 7.0}})
    {
        auto* interval = new CVRKIntervalObject;
        interval->m_dStart = start;
        interval->m_dEnd = end;
        crd->m_arrIntervals.Add(interval);
    }
    doc.m_mapMaterials["WBALCRD"] = crd;

    auto* screen = new CVRKScreenObject;
    auto* unit = new CVRKUnitObject(4);
    unit->m_strTag = "P101";
    unit->m_nInitialMode = 0;
    CVRKModeObject* a = Entry(*unit, "SUBA", {10, 20, 40}, {0.4, 0, 0});
    Entry(*unit, "SUBB", {5, 0, 40}, {0, 0, 0});
    auto* feed = new CVRKScaleObject;
    feed->m_strTag = "WBALCRD SCRDCA1";
    feed->m_dFactor = -1.0;
    a->m_lstScales.AddTail(feed);
    auto* share = new CVRKScaleObject;
    share->m_dFactor = 0.5;
    doc.m_mapScales2[doc.FormatScaleLine(*unit, *feed, 0, 1)] = share;
    screen->m_lstUnits.AddTail(unit);
    doc.m_listScreens.AddTail(screen);

    doc.BuildGanttBatches();
    // Period 1: the initial mode's entries, the time slice first, then the
    // second entry's share 5/15 of the day. Period 2: the whole period for
    // the only entry with throughput. Period 3: every entry over the period.
    EXPECT_EQ(Bars(*unit->m_paBatches[1]), (std::vector<Bar>{{0, 0.0, 0.4, 1, 10}, {1, 0.4, 0.4 + 5.0 / 15.0, 1, 5}}));
    EXPECT_EQ(Bars(*unit->m_paBatches[2]), (std::vector<Bar>{{0, 1.0, 3.0, 0, 20}}));
    EXPECT_EQ(Bars(*unit->m_paBatches[3]), (std::vector<Bar>{{0, 3.0, 7.0, 0, 40}, {1, 3.0, 7.0, 0, 40}}));
    // The feed event of the first batch: 10 x 0.5 x -1 out of the crude tank.
    const CVRKBatchObject& first = *(*unit->m_paBatches[1])[0];
    ASSERT_EQ(first.m_aEvents.GetSize(), 1);
    EXPECT_EQ(first.m_aEvents[0]->m_strMaterial, "WBALCRD");
    EXPECT_EQ(first.m_aEvents[0]->m_strVariable, "SCRDCA1");
    EXPECT_EQ(first.m_aEvents[0]->m_dAmount, -5.0);
    doc.ComputeMaterialLevels();
    // The feed splits the first period's interval at 0.4.
    ASSERT_EQ(crd->m_arrLevels.GetSize(), 5);
    EXPECT_EQ(crd->m_arrLevels[1]->m_dTime, 0.4);
    EXPECT_EQ(crd->m_arrLevels[1]->m_dLevel, -5.0);
    EXPECT_EQ(crd->m_arrLevels[4]->m_dLevel, -5.0);
}

TEST(SchedGanttBatches, AShipmentLineGetsItsBatchesAndIdleTime)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("gantt");
    CSchedDoc doc(Settings(folder.str(), {1.0, 2.0, 4.0}));
    ASSERT_TRUE(doc.OnNewDocument());
    doc.m_dtStart = COleDateTime(46000.0);
    auto* line = new CTransferLine("SAB1", 4);
    auto* ship = new CTankTransfer("GAS", "SHIP", "SHIPt00", 10.0);
    ship->m_dtStart = COleDateTime(46000.5);
    ship->m_dtEnd = COleDateTime(46001.5);
    line->m_aShipTransfers.Add(ship);
    doc.m_aTransferLines.Add(line);
    auto* screen = new CVRKScreenObject;
    auto* unit = new CVRKUnitObject(4);
    unit->m_strTag = "SAB1";
    screen->m_lstUnits.AddTail(unit);
    doc.m_listScreens.AddTail(screen);

    EXPECT_TRUE(doc.HasPeriodTransfers(*unit));
    doc.BuildShipBatches();
    // The shipment touches periods 1 and 2 (5 each); it fills period 1's
    // day, leaves one of period 2's two days idle and all of period 3.
    EXPECT_EQ(Bars(*unit->m_paExtraBatches[1]), (std::vector<Bar>{{0, 0.5, 1.5, 0, 5}}));
    EXPECT_EQ(Bars(*unit->m_paExtraBatches[2]), (std::vector<Bar>{{1, 0.5, 1.5, 0, 5}}));
    EXPECT_TRUE(Bars(*unit->m_paBatches[1]).empty());
    EXPECT_EQ(Bars(*unit->m_paBatches[2]), (std::vector<Bar>{{2, 1.0, 2.0, 0, 0}}));
    EXPECT_EQ(Bars(*unit->m_paBatches[3]), (std::vector<Bar>{{2, 3.0, 7.0, 0, 0}}));
    ASSERT_EQ(unit->m_aModes.GetSize(), 3);
    EXPECT_EQ(unit->m_aModes[0]->m_strMode, "0");
    EXPECT_EQ(unit->m_aModes[2]->m_strMode, "I");
    EXPECT_EQ(unit->m_aModes[2]->m_strSubMode, "Idle");
    EXPECT_EQ((*unit->m_paBatches[2])[0]->m_strSubMode, "Idle");
    EXPECT_EQ((*unit->m_paExtraBatches[1])[0]->m_strSubMode, "GAS");

    // Without a line, or for a mode whose column no transfer carries, the rate is 10000.
    CVRKUnitObject other(4);
    other.m_strTag = "P9";
    other.m_aModes.Add(new CVRKModeObject(4));
    other.m_aModes[0]->m_lstThroughputTags.AddTail("X");
    EXPECT_EQ(doc.GetModeTransferRate(other, 0), 10000.0);
    EXPECT_FALSE(doc.HasPeriodTransfers(other));
}
} // namespace
