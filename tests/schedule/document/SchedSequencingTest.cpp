// Batch sequencing on a unit with four movable batches feeding one tank
// that a sale empties over the period: the exhaustive search keeps the order
// that tests/data/scheduling/best_batch_order.py finds best over every
// order, and the default sequencing leaves the batches as they are; the
// model's settings choose the sequencing, bound its search and hold the
// batches of the period's ends in place.
#include "tests/schedule/document/SchedTableFixture.h"

#include <algorithm>
#include <iterator>
#include <string>

using schedtest::SchedTableFixture;

namespace
{
struct Batch
{
    const char* name;
    double days;
    double amount;
};
// Kept equal to BATCHES, OPEN, MIN, MAX and SALE of best_batch_order.py.
const Batch kBatches[] = {{"A", 1.5, 90.0}, {"B", 2.0, 30.0}, {"C", 0.5, 0.0}, {"D", 2.0, 90.0}};

class SchedSequencing : public SchedTableFixture
{
protected:
    // The batches in the order given; the last one of kind kind.
    CVRKUnitObject& MakeUnit(const std::string& order = "ABCD", int lastKind = 0)
    {
        Model().m_settings.m_RestPeriods.SetValue(0);
        CSchedDoc& doc = DocOfModel({6});
        CVRKMaterialObject& tank = AddMaterial("WBALDSL", 30.0);
        tank.m_dMin = 20.0;
        tank.m_dMax = 80.0;
        doc.AddMaterialMovement("WBALDSL", "SELLDSL", 0.0, 6.0, -200.0);
        auto* screen = new CVRKScreenObject;
        auto* unit = new CVRKUnitObject(doc.m_nPeriodSlots);
        unit->m_strTag = "SCR1";
        screen->m_lstUnits.AddTail(unit);
        doc.m_listScreens.AddTail(screen);
        double t = 0.0;
        int mode = 0;
        for (const char name : order)
        {
            const Batch& b = *std::find_if(std::begin(kBatches), std::end(kBatches),
                                           [name](const Batch& k) { return k.name[0] == name; });
            auto* entry = new CVRKModeObject(doc.m_nPeriodSlots);
            entry->m_strMode = b.name;
            entry->m_strSubMode = b.name;
            entry->m_nMode = mode + 1;
            entry->m_nSubmode = 1;
            unit->m_aModes.Add(entry);
            auto* batch = new CVRKBatchObject;
            batch->m_strUnit = "SCR1";
            batch->m_strSubMode = b.name;
            batch->m_nBatchNumber = ++mode;
            batch->m_nMode = mode;
            batch->m_nSubmode = 1;
            batch->m_nModeIndex = mode - 1;
            batch->m_nPeriod = 1;
            batch->m_dStartTime = t;
            batch->m_dEndTime = t + b.days;
            batch->m_dAmount = b.amount;
            if (mode == static_cast<int>(order.size()))
                batch->m_nBatchType = lastKind;
            if (b.amount != 0.0)
            {
                auto* e = new CVRKBatchEvent("WBALDSL", CString("SCR1") + b.name, t, t + b.days, b.amount);
                batch->m_aEvents.Add(e);
                doc.AddBatchEventMovement(*e);
            }
            unit->m_paBatches[1]->Add(batch);
            unit->m_adThroughput[1] += b.amount;
            t += b.days;
        }
        return *unit;
    }

    static std::string Order(const CVRKUnitObject& unit)
    {
        std::string out;
        const CVRKBatchList& list = *unit.m_paBatches[1];
        for (int i = 0; i < list.GetSize(); ++i)
            out += list[i]->m_strSubMode.GetString();
        return out;
    }
};
} // namespace

TEST_F(SchedSequencing, TheExhaustiveSearchKeepsTheBestOrderOfAll)
{
    CVRKUnitObject& unit = MakeUnit();
    ASSERT_EQ(Order(unit), "ABCD");
    m_doc->m_bDetailedEventLogging = true;
    ASSERT_TRUE(m_doc->CombinatorialSequence());
    EXPECT_EQ(Order(unit), "ABDC");
    // The batches lie back to back in that order, their yields with them.
    const CVRKBatchList& list = *unit.m_paBatches[1];
    EXPECT_DOUBLE_EQ(list[2]->m_dStartTime, 3.5);
    EXPECT_DOUBLE_EQ(list[2]->m_aEvents[0]->m_dStartTime, 3.5);
    double primary = -1.0, secondary = -1.0;
    m_doc->ComputeScheduleLimitViolations(1);
    m_doc->EvaluatePeriod(1, primary, secondary);
    EXPECT_NEAR(primary, 0.0, 1e-9);
    EXPECT_NEAR(secondary, 20.0, 1e-6);
    // The trace is written whole, with the case-less name.
    EXPECT_TRUE(std::filesystem::exists(m_folder.path() / "CombinatorialSequence.lst"));
}

TEST_F(SchedSequencing, TheDefaultSequencingLeavesTheBatchesAlone)
{
    CVRKUnitObject& unit = MakeUnit();
    m_doc->SequenceBatches();
    EXPECT_EQ(Order(unit), "ABCD");
    EXPECT_DOUBLE_EQ((*unit.m_paBatches[1])[3]->m_dStartTime, 4.0);
}

TEST_F(SchedSequencing, TheSettingsChooseTheSequencingBoundItsSearchAndHoldTheLastBatch)
{
    // Shows the input: RelaxJandLVariablesOn, ExhaustiveCombinatorialSearchOn, SequenceBatchesOn, MaxCandidateSequences
    // Shows the input: MaxFeasibleSequences
    // The orders and their scores: tests/data/scheduling/best_batch_order.py.
    // ABDC is the best of all; ACDB the first feasible order from itself;
    // with D held last ACBD is the best of the orders of CAB.
    struct Case
    {
        const char* start;
        int sequenceBatchesOn, exhaustiveCombinatorialSearchOn, maxCandidateSequences, maxFeasibleSequences;
        int relaxJandLVariablesOn, lastKind;
        const char* order;
        int sortedUnits;
    };
    const Case cases[] = {
        {"ABCD", 1, 1, 10000, 100, 0, 0, "ABDC", 1},
        {"ABCD", 1, 0, 10000, 100, 0, 0, "ABCD", 0}, // SequenceBatches only
        {"ABCD", 0, 1, 10000, 100, 0, 0, "ABCD", 1}, // the unit list alone
        {"ABCD", 1, 1, 1, 100, 0, 0, "ABCD", 1},     // one candidate scored: the order as it is
        {"ABCD", 1, 1, 2, 100, 0, 0, "ABDC", 1},
        {"ACDB", 1, 1, 10000, 1, 0, 0, "ACDB", 1}, // the first feasible order ends the search
        {"ACDB", 1, 1, 10000, 100, 0, 0, "ABDC", 1},
        {"CABD", 1, 1, 10000, 100, 0, 2, "ACBD", 1}, // a last batch stays at the end
        {"CABD", 1, 1, 10000, 100, 1, 2, "ABDC", 1}, // relaxed: longer than its minimum, it moves
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.start) + " -> " + c.order);
        CModelSettingValues& s = Model().m_settings;
        s.m_SequenceBatchesOn.SetValue(c.sequenceBatchesOn);
        s.m_ExhaustiveCombinatorialSearchOn.SetValue(c.exhaustiveCombinatorialSearchOn);
        s.m_MaxCandidateSequences.SetValue(c.maxCandidateSequences);
        s.m_MaxFeasibleSequences.SetValue(c.maxFeasibleSequences);
        s.m_RelaxJandLVariablesOn.SetValue(c.relaxJandLVariablesOn);
        CVRKUnitObject& unit = MakeUnit(c.start, c.lastKind);
        m_doc->SequenceBuiltBatches();
        EXPECT_EQ(Order(unit), c.order);
        EXPECT_EQ(m_doc->m_aSortedUnits.GetSize(), c.sortedUnits);
    }
}
