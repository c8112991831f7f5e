// Long batches cut into pieces and touching batches merged, as the model's
// settings ask: a 10-day batch whose time slice splits every 3 days, an idle
// day cut by the move increment, an idle rest period cut into at most so
// many pieces, and two touching batches of one mode merged or kept apart.
#include "tests/schedule/document/SchedTableFixture.h"

#include <string>
#include <vector>

using schedtest::SchedTableFixture;

namespace
{
class SchedBatchSplit : public SchedTableFixture
{
protected:
    // Periods of 10 and 5 days, the second a scheduled rest period.
    CSchedDoc& MakeDoc()
    {
        Model().m_settings.m_RestPeriods.SetValue(1);
        Model().m_settings.m_ScheduledRestPeriods.SetValue(1);
        CSchedDoc& doc = DocOfModel({10, 5});
        auto* split = new CSequence("SCR1CA1");
        split->m_dSplitBatch = 3.0;
        doc.m_aSequences.Add(split);
        doc.m_listScreens.AddTail(new CVRKScreenObject);
        return doc;
    }

    // A unit of the screen with one mode of that time slice.
    CVRKUnitObject& AddUnit(const char* tag, const char* timeSlice)
    {
        auto* unit = new CVRKUnitObject(m_doc->m_nPeriodSlots);
        unit->m_strTag = tag;
        auto* mode = new CVRKModeObject(m_doc->m_nPeriodSlots);
        mode->m_strMode = "A";
        mode->m_strTimeSlice = timeSlice;
        unit->m_aModes.Add(mode);
        m_doc->m_listScreens.GetHead()->m_lstUnits.AddTail(unit);
        return *unit;
    }

    static CVRKBatchObject& AddBatch(CVRKUnitObject& unit, int period, const char* label, double start, double end,
                                     double amount, int number = 1)
    {
        auto* b = new CVRKBatchObject;
        b->m_strUnit = unit.m_strTag;
        b->m_strSubMode = label;
        b->m_nPeriod = period;
        b->m_nBatchNumber = number;
        b->m_nModeIndex = 0;
        b->m_dStartTime = start;
        b->m_dEndTime = end;
        b->m_dAmount = amount;
        unit.m_paBatches[static_cast<size_t>(period)]->Add(b);
        return *b;
    }

    // The batches of the period as "start-end:amount" texts.
    static std::vector<std::string> Pieces(const CVRKUnitObject& unit, int period)
    {
        std::vector<std::string> out;
        const CVRKBatchList& list = *unit.m_paBatches[static_cast<size_t>(period)];
        for (int i = 0; i < list.GetSize(); ++i)
        {
            char text[80];
            std::snprintf(text, sizeof text, "%.4g-%.4g:%.4g", list[i]->m_dStartTime, list[i]->m_dEndTime,
                          list[i]->m_dAmount);
            out.emplace_back(text);
        }
        return out;
    }
};
} // namespace

TEST_F(SchedBatchSplit, TheSettingsCutLongBatchesEquallyOrWholeAndBoundTheIdlePieces)
{
    // Shows the input: SplitBatchesEquallyOn, MaxSplitBatches, ScheduleOperationMoveIncrement
    using Texts = std::vector<std::string>;
    struct Case
    {
        int splitBatchesEquallyOn;
        double scheduleOperationMoveIncrement; // hours
        int maxSplitBatches;
        Texts run, idleDay, idleRest;
    };
    const Case cases[] = {
        {1,
         3.0,
         5,
         {"0-3.333:33.33", "3.333-6.667:33.33", "6.667-10:33.33"},
         {"0-0.125:0", "0.125-0.25:0", "0.25-0.375:0", "0.375-0.5:0", "0.5-0.625:0", "0.625-0.75:0", "0.75-0.875:0",
          "0.875-1:0"},
         {"10-11:0", "11-12:0", "12-13:0", "13-14:0", "14-15:0"}},
        // Whole pieces of 3 days, the last taking the rest.
        {0, 3.0, 5, {"0-3:30", "3-6:30", "6-10:40"}, {}, {}},
        {1, 6.0, 5, {}, {"0-0.25:0", "0.25-0.5:0", "0.5-0.75:0", "0.75-1:0"}, {}},
        {1, 3.0, 2, {}, {}, {"10-12.5:0", "12.5-15:0"}},
        // No pieces at all would lose the batch: it stays whole.
        {1, 3.0, 0, {}, {}, {"10-15:0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.splitBatchesEquallyOn * 1000 + c.scheduleOperationMoveIncrement * 10 + c.maxSplitBatches);
        CModelSettingValues& s = Model().m_settings;
        s.m_SplitBatchesEquallyOn.SetValue(c.splitBatchesEquallyOn);
        s.m_ScheduleOperationMoveIncrement.SetValue(c.scheduleOperationMoveIncrement);
        s.m_MaxSplitBatches.SetValue(c.maxSplitBatches);
        MakeDoc();
        // SCR1 runs A for the whole first period; SCR2 idles its first day
        // (its time slice has no row: the move increment cuts it) and the
        // whole rest period (RestPeriodIdleSplitTime, half a day, would make
        // ten pieces).
        CVRKUnitObject& run = AddUnit("SCR1", "SCR1CA1");
        AddBatch(run, 1, "A", 0.0, 10.0, 100.0);
        CVRKUnitObject& idle = AddUnit("SCR2", "SCR2CI1");
        AddBatch(idle, 1, "Idle", 0.0, 1.0, 0.0);
        AddBatch(idle, 2, "Idle", 10.0, 15.0, 0.0);
        m_doc->SplitBatchesBySize();
        // An empty list: the case does not look at those pieces.
        for (const auto& [want, got] :
             {std::pair{c.run, Pieces(run, 1)}, {c.idleDay, Pieces(idle, 1)}, {c.idleRest, Pieces(idle, 2)}})
            EXPECT_TRUE(want.empty() || got == want) << ::testing::PrintToString(got);
    }
}

TEST_F(SchedBatchSplit, TouchingBatchesOfAModeMergeUnlessOnlyPiecesOfOneBatchMayCombine)
{
    // Shows the input: CombineSplitBatchesOn
    for (const int combineSplitBatchesOn : {1, 0})
    {
        SCOPED_TRACE(combineSplitBatchesOn);
        Model().m_settings.m_CombineSplitBatchesOn.SetValue(combineSplitBatchesOn);
        MakeDoc();
        CVRKUnitObject& unit = AddUnit("SCR1", "SCR1CA1");
        // Two batches of A, then two pieces of batch 3, all touching.
        AddBatch(unit, 1, "A", 0.0, 2.0, 20.0, 1);
        AddBatch(unit, 1, "A", 2.0, 4.0, 20.0, 2);
        AddBatch(unit, 1, "A", 4.0, 6.0, 10.0, 3);
        AddBatch(unit, 1, "A", 6.0, 9.0, 15.0, 3);
        m_doc->SortAndMergeUnitBatches(unit, 1);
        if (combineSplitBatchesOn != 0)
            EXPECT_EQ(Pieces(unit, 1), (std::vector<std::string>{"0-9:65"}));
        else
            EXPECT_EQ(Pieces(unit, 1), (std::vector<std::string>{"0-2:20", "2-4:20", "4-9:25"}));
    }
}
