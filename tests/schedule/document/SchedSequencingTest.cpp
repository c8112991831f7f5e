// Batch sequencing on a unit with four movable batches feeding one tank
// that a sale empties over the period: the exhaustive search keeps the order
// that tests/data/scheduling/best_batch_order.py finds best over every
// order, and the default sequencing leaves the batches as they are.
#include "tests/schedule/document/SchedTableFixture.h"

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
    CVRKUnitObject& MakeUnit()
    {
        CSchedDoc& doc = Doc({6}, 0);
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
        for (const Batch& b : kBatches)
        {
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
