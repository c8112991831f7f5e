// The models of the stream qualities and batch information dialogs: the
// quality rows per period, the batch texts and switch boxes, the feeds and
// yields of a unit operation with the mismatch line, the blend recipe.
#include "tests/schedule/document/SchedTableFixture.h"

#include "schedule/document/SchedInfoDialogs.h"

#include <gtest/gtest.h>

using namespace schedtest;
using Row = std::vector<CString>;

namespace
{
// Builds small schedules in memory and compares the texts, boxes and rows that the quality and
// batch models derive from them. Each test calls Doc first, because the helpers and the models
// work on the document held in m_doc. Streams, primals, recipes or a unit with its mode are then
// filled in, and a model is constructed over them. After changing the document or a setting, a
// test constructs a new model rather than reading the earlier one again.
class SchedInfoDialogs : public SchedTableFixture
{
protected:
    // Streams keep the order of these calls, and that position is what Selected reports: GAS,
    // added first, is 0 and LSR is 1.
    CVRKStreamObject& AddStream(const char* tag, const char* description)
    {
        auto* s = new CVRKStreamObject(tag);
        s->m_strDescription = description;
        m_doc->m_aStreams.Add(s);
        return *s;
    }
    // Works on a reference to the map's slot, so a new object lands in the map and a repeated name
    // changes the same object. The second call for SCDUPRD thus replaces 100 with 95 in period 1
    // and leaves the other periods alone.
    void SetPrimal(const char* name, int period, double value)
    {
        CVRKPrimalObject*& p = m_doc->m_mapPrimals[name];
        if (!p)
            p = new CVRKPrimalObject(m_doc->m_nPeriodSlots);
        p->m_arrActivity[period] = value;
    }
};

// The sign of the factor decides the row's kind in the batch rows: -1 gives Feed, 1 gives Yield.
void AddScale(CVRKModeObject& mode, const char* tag, double factor)
{
    auto* s = new CVRKScaleObject;
    s->m_strTag = tag;
    s->m_dFactor = factor;
    mode.m_lstScales.AddTail(s);
}
} // namespace

TEST_F(SchedInfoDialogs, QualitiesShowEachPeriodsValue)
{
    Doc({1.0, 2.0, 3.0});
    CVRKStreamObject& gas = AddStream("GAS", "Gasoline");
    auto* octane = new CVRKQrQualityObject("RON");
    // Four slots for three periods, because values are indexed by period number from 1.
    octane->m_arrValues.SetSize(4);
    octane->m_arrValues[1] = 95.5;
    // A value of 1e30 shows as an empty cell, while the plain zero of period 3 shows as 0.
    octane->m_arrValues[2] = 1e30;
    octane->m_arrValues[3] = 0.0;
    gas.m_arrQualities.Add(octane);
    AddStream("LSR", "Light naphtha");

    CSxQualityInfoModel first(*m_doc);
    EXPECT_EQ(first.Selected(), 0);
    EXPECT_EQ(first.QualityColumns(), (Row{"Quality", "1", "2", "3"}));
    EXPECT_EQ(first.QualityRows(), (std::vector<Row>{{"RON", "95.5", "", "0"}}));
    CSxQualityInfoModel naphtha(*m_doc, "LSR");
    EXPECT_EQ(naphtha.Selected(), 1);
    EXPECT_TRUE(naphtha.QualityRows().empty()) << "a stream without qualities";
    // An unknown name selects nothing; it does not fall back to the first stream.
    CSxQualityInfoModel unknown(*m_doc, "XXX");
    EXPECT_EQ(unknown.Selected(), -1);
    EXPECT_TRUE(unknown.QualityRows().empty());
}

TEST_F(SchedInfoDialogs, BatchShowsItsFeedsAndYieldsAndTheMismatch)
{
    Doc({2.0, 2.0});
    auto* id = new CStrmIdObject;
    id->m_strName = "FD1";
    id->m_strDescription = "Crude one";
    m_doc->m_mapStreamIds["FD1"] = id;
    CVRKUnitObject unit(m_doc->m_nPeriodSlots);
    unit.m_strTag = "SCDU";
    auto* mode = new CVRKModeObject(m_doc->m_nPeriodSlots);
    mode->m_strMode = "A";
    mode->m_strTimeSlice = "SCDUCA1";
    mode->m_nSynchronize = 3;
    mode->m_lstThroughputTags.AddTail("SCDUTHR");
    mode->m_lstThroughputTags.AddTail("SCDUTH2");
    mode->m_adThroughput[1] = 200;
    // The second word of the tag is the primal's name, and the first without WBAL is the name
    // shown in the row: this one shows FD1 with the activity of SCDUFD1.
    AddScale(*mode, "WBALFD1 SCDUFD1", -1.0);
    AddScale(*mode, "WBALFD2 SCDUFD2", -1.0);
    AddScale(*mode, "WBALPRD SCDUPRD", 1.0);
    unit.m_aModes.Add(mode);
    SetPrimal("SCDUFD1", 1, 60);
    SetPrimal("SCDUFD2", 1, 40);
    SetPrimal("SCDUPRD", 1, 100);
    CVRKBatchObject batch, idle, shutdown;
    // The three batches differ only in the submode set below, so a difference between their models
    // comes from that text.
    for (CVRKBatchObject* b : {&batch, &idle, &shutdown})
    {
        b->m_nPeriod = 1;
        b->m_nModeIndex = 0;
        b->m_dStartTime = 0.0;
        b->m_dEndTime = 2.0;
        b->m_dAmount = 200;
        b->m_nBatchType = 1;
    }
    batch.m_strSubMode = "FD1";
    idle.m_strSubMode = "Idle";
    shutdown.m_strSubMode = "ShutDown";

    CBatchInfoModel info(unit, batch, *m_doc);
    EXPECT_EQ(info.m_type, "FD1  Crude one");
    EXPECT_EQ(info.m_throughput, "SCDUTHR, SCDUTH2");
    EXPECT_EQ(info.m_timeSlice, "SCDUCA1");
    EXPECT_EQ(info.m_synchronization, "3");
    EXPECT_EQ(info.m_days, "2.000");
    EXPECT_EQ(info.m_amount, "200.000 MTONS");
    EXPECT_EQ(info.m_rate, "100.000 MTONS/Day");
    EXPECT_NE(info.m_from.Find("00:00   (0.000)"), -1) << info.m_from.GetString();
    EXPECT_FALSE(info.m_bSwitchesEnabled) << "batch switches off";
    EXPECT_FALSE(info.m_bStartBatch);
    EXPECT_TRUE(info.m_mismatch.IsEmpty());
    // The batch moves 200 in 2 days, 100 a day. Activities of 60 and 40 become feeds of 120 and
    // 80, and their sum equals the yield of 200, which is why the mismatch text above is empty.
    // FD2 has no stream id entry, so its description is blank.
    EXPECT_EQ(info.m_rows, (std::vector<Row>{{"FD1", "Crude one", "Feed", "120.000", "60.000", "60.000"},
                                             {"FD2", "", "Feed", "80.000", "40.000", "40.000"},
                                             {"PRD", "", "Yield", "200.000", "100.000", "100.000"}}));

    m_doc->m_bMipSolution = true; // the document's batch switches on
    // A yield of 95 a day gives 190 over the two days against 200 fed, enough to bring up the
    // mismatch line.
    SetPrimal("SCDUPRD", 1, 95);
    CBatchInfoModel short_(unit, batch, *m_doc);
    EXPECT_TRUE(short_.m_bSwitchesEnabled);
    EXPECT_TRUE(short_.m_bStartBatch);
    EXPECT_EQ(short_.m_mismatch, "Feed: 200.000   Yield: 190.000");

    CBatchInfoModel idleInfo(unit, idle, *m_doc);
    EXPECT_TRUE(idleInfo.m_bIdle);
    idleInfo.m_bIdle = false; // a click on the box
    // Takes the box back to the state that follows from the batch, dropping the click.
    idleInfo.ResetSwitches();
    EXPECT_TRUE(idleInfo.m_bIdle);

    CBatchInfoModel down(unit, shutdown, *m_doc);
    // The mode does have a time slice and a synchronization number, but a shutdown batch shows
    // neither, nor any feeds; only its duration remains.
    EXPECT_TRUE(down.m_timeSlice.IsEmpty());
    EXPECT_TRUE(down.m_synchronization.IsEmpty());
    EXPECT_TRUE(down.m_rows.empty());
    EXPECT_EQ(down.m_days, "2.000");
    EXPECT_FALSE(down.m_bQualities) << "no stream qualities";
}

TEST_F(SchedInfoDialogs, BlendBatchShowsItsRecipe)
{
    // Shows the input: ShowZeroBlendsOn
    Doc({2.0});
    // The mode below carries this row's name as its time slice, which ties the batch to a blending
    // unit and makes the model show a recipe.
    auto* row = new CSequence("BGASCA1");
    row->m_bBlendingUnit = true;
    m_doc->m_aSequences.Add(row);
    CVRKUnitObject unit(m_doc->m_nPeriodSlots);
    unit.m_strTag = "BGAS";
    auto* mode = new CVRKModeObject(m_doc->m_nPeriodSlots);
    mode->m_strMode = "A";
    mode->m_strTimeSlice = "BGASCA1";
    unit.m_aModes.Add(mode);
    for (auto [component, volume, weight] : {std::tuple{"LSR", 0.25, 0.2}, {"REF", 0.75, 0.0}})
    {
        auto* r = new CRecipeStruct;
        r->m_nPeriod = 1;
        r->m_strProduct = "G95";
        r->m_strComponent = component;
        r->m_dVolumeFraction = volume;
        r->m_dWeightFraction = weight;
        m_doc->m_listRecipes.AddTail(r);
    }
    CVRKBatchObject batch;
    batch.m_nPeriod = 1;
    batch.m_nModeIndex = 0;
    batch.m_dEndTime = 1.0;
    // The submode matches the product of the recipes above, and the period matches too.
    batch.m_strSubMode = "G95";
    CBatchInfoModel shown(unit, batch, *m_doc);
    EXPECT_TRUE(shown.m_bRecipe);
    EXPECT_EQ(shown.m_rows, (std::vector<Row>{{"LSR", "", "25.0 % ", "20.0 % "}, {"REF", "", "75.0 % ", " 0.0 % "}}));
    Model().m_settings.m_ShowZeroBlendsOn.SetValue(0);
    CBatchInfoModel without(unit, batch, *m_doc);
    // With the setting at 0 one of the two rows goes. REF is the component with a zero fraction,
    // by weight, although its volume fraction is 0.75.
    EXPECT_EQ(without.m_rows.size(), 1u);
}
