// The revision of the table answers, which the engine's kept-model checks
// take to skip their requests: it stands while nothing an answer reads has
// changed, moves with each thing that has, and vouches for nothing where a
// request does more than answer.
#include "ModelTableFixture.h"

#include "appcore/AppSession.h"
#include "formats/ModelType.h"
#include "host/HostRunControl.h"
#include "host/ModelTableReader.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFileTable.h"
#include "model/QuorPeriod.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/TableFile.h"

#include <gtest/gtest.h>

#include <functional>

using tablefixture::Buffers;
using tablefixture::Sheet;

namespace
{

Sheet BuySheet(const char* cost)
{
    return {{"ROWNAMES", "TEXT", "COST", "MAX"}, {"ANS", "Alaska North Slope", cost, "100"}};
}

class TableAnswersRevisionTest : public tablefixture::ModelTableFixture
{
protected:
    // The revision as an engine call asks it.
    static std::uint64_t Revision()
    {
        std::uint64_t revision = 0;
        CallEngineEntry(
            [&]
            {
                revision = TableAnswersRevision();
                return 0;
            });
        return revision;
    }
    static void ReadInCall(const char* table)
    {
        CallEngineEntry(
            [&]
            {
                Buffers b;
                EXPECT_EQ(b.Read(table), TABLE_OK);
                return 0;
            });
    }
};

} // namespace

TEST_F(TableAnswersRevisionTest, StandsUntilSomethingAnAnswerReadsChanges)
{
    AddTable("BUY", {{"tables.xlsx", "BUY"}}, {{"BUY", BuySheet("20")}});
    CAssembledCase& c = SetCurrentCase(2);
    CCaseTable& caseBuy = AddCaseTable(c, "BUY");
    AddCaseValue(caseBuy, "ANS", "MAX", 90);
    const struct
    {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"the workbook written again",
         [&] {
             WriteWorkbook("tables.xlsx", {{"BUY", BuySheet("30")}});
         }},
        {"a setting", [&] { Model().m_settings.m_SMALL.SetValue(0.25); }},
        {"a value of the case", [&] { caseBuy.m_arrValues[0]->m_dValue = 80; }},
        {"another value in the case", [&] { AddCaseValue(caseBuy, "ANS", "MIN", 5); }},
        {"the periods", [&] { AppSession().Periods().m_periods.Add(new CQuorPeriod("1")); }},
        {"another current case", [&] { SetCurrentCase(3); }},
        {"the source switched off", [&] { Model().FindTable("BUY")->GetSource(0)->m_bEnabled = false; }},
    };
    for (const auto& step : changes)
    {
        SCOPED_TRACE(step.name);
        if (Model().FindTable("BUY")->GetSource(0)->m_bEnabled)
            ReadInCall("BUY");
        const std::uint64_t before = Revision();
        EXPECT_NE(before, 0u);
        EXPECT_EQ(Revision(), before) << "nothing changed";
        step.change();
        EXPECT_NE(Revision(), before);
    }
    // A setting given the value it holds changes nothing.
    const std::uint64_t before = Revision();
    Model().m_settings.m_SMALL.SetValue(0.25);
    Model().m_settings.m_SMALL.SetValueText("0.25");
    EXPECT_EQ(Revision(), before);
}

TEST_F(TableAnswersRevisionTest, VouchesForNothingWhereARequestDoesMoreThanAnswer)
{
    const struct
    {
        const char* name;
        std::function<void()> set, reset;
    } cases[] = {
        {"sources named in the run log", [] { GetProgramOptions().PrintFileNamesToLog = 1; },
         [] { GetProgramOptions().PrintFileNamesToLog = 0; }},
        {"extended tags", [&] { Model().m_settings.m_UseExtendedTagsOn.SetValue(1); },
         [&] { Model().m_settings.m_UseExtendedTagsOn.SetValue(0); }},
        {"receipts",
         [&] {
             AddTable("RECEIVE", {{"receive.xlsx", "RECEIVE"}}, {});
         },
         [&] { Model().m_tables.DeleteAll(); }},
        {"a source renamed to a receipt workbook",
         [&] { Model().FindTable("BUY")->GetSource(0)->m_strSource = "RECEIVE_BUY.xlsx"; },
         [&] { Model().m_tables.DeleteAll(); }},
        {"a VPOOL table",
         [&] {
             AddTable("VPOOL", {{"vpool.xlsx", "VPOOL"}}, {});
         },
         [&] { Model().m_tables.DeleteAll(); }},
    };
    AddTable("BUY", {{"tables.xlsx", "BUY"}}, {{"BUY", BuySheet("20")}});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReadInCall("BUY");
        const std::uint64_t before = Revision();
        ASSERT_NE(before, 0u);
        c.set();
        EXPECT_EQ(Revision(), 0u);
        c.reset();
        if (Model().FindTable("BUY") == nullptr)
            AddTable("BUY", {{"tables.xlsx", "BUY"}}, {});
        EXPECT_NE(Revision(), before) << "what follows is never taken for what came before";
    }
}

// A request skipped under a standing revision leaves the run log as the
// request would: the line of the current case's values merged, for the
// tables the case changes by value and for no pseudo-table.
TEST_F(TableAnswersRevisionTest, ARepeatedRequestSaysWhatTheRequestSays)
{
    AddTable("BUY", {{"tables.xlsx", "BUY"}}, {{"BUY", BuySheet("20")}});
    AddTable("SELL", {{"sell.xlsx", "SELL"}}, {{"SELL", {{"ROWNAMES", "PRICE"}, {"GSL", "300"}}}});
    AddTable("BLNPROP", {{"blend.xlsx", "BLNPROP"}}, {{"BLNPROP", {{"ROWNAMES", "SPG"}, {"GSL", "0.7"}}}});
    CAssembledCase& c = SetCurrentCase(2);
    AddCaseValue(AddCaseTable(c, "BUY"), "ANS", "MAX", 90);
    AddCaseValue(AddCaseTable(c, "BLNPROP"), "GSL", "SPG", 0.72);
    AddCaseText(AddCaseTable(c, "SELL"), "GSL", "gasoline");
    for (const char* table : {"BUY", "SELL", "BLNALL", "SETUP"})
    {
        SCOPED_TRACE(table);
        ClearLog();
        Buffers b(100, 10, 1000);
        ASSERT_EQ(b.Read(table), TABLE_OK);
        const std::vector<std::string> requested = m_log;
        const std::string table8 = tablefixture::Padded(table, 8);
        EXPECT_EQ(requested.empty(), table8 == "SELL    " || table8 == "SETUP   ") << "the case's values merged";
        ClearLog();
        RepeatTableRequest(table8.c_str());
        EXPECT_EQ(m_log, requested);
    }
}

namespace
{

// A global model with one plant, PLANTA, whose BUY is a workbook in its own
// folder, in its global case 2 with the plant's case of that number.
class PlantAnswersRevisionTest : public TableAnswersRevisionTest
{
protected:
    void SetUp() override
    {
        TableAnswersRevisionTest::SetUp();
        Model().m_settings.m_ModelType.SetValue(MODELTYPE_GLOBAL);
        m_plant = new CQuorModelFile;
        GetLocalModelLists(theApp).m_localModelFiles.Add(m_plant);
        m_plant->m_strModelName = "PLANTA";
        m_plant->SetModelDirectory(m_dir.string().c_str());
        auto* buy = new CQuorModelFileTable("BUY", 0);
        buy->AddSourceText("plant.xlsx[BUY]", true, COleDateTime());
        m_plant->m_tables.Add(buy);
        m_plant->SortTables();
        WriteWorkbook("plant.xlsx", {{"BUY", BuySheet("20")}});
        m_global = &SetCurrentCase(2);
        m_own = new CAssembledCase(2, "PLANTA");
        m_own->m_bFlagB = 1;
        GetCaseState(theApp).m_arrAssembledCases.Add(m_own);
        m_ownBuy = &AddCaseTable(*m_own, "BUY");
        AddCaseValue(*m_ownBuy, "ANS", "MAX", 90);
    }
    void TearDown() override
    {
        TableAnswersRevisionTest::TearDown();
        theApp.m_localModels.reset();
    }
    static std::uint64_t PlantRevision()
    {
        std::uint64_t revision = 0;
        CallEngineEntry(
            [&]
            {
                revision = PlantTableAnswersRevision(tablefixture::Padded("PLANTA", 256).c_str());
                return 0;
            });
        return revision;
    }
    void ReadPlantBuy()
    {
        CallEngineEntry(
            [&]
            {
                Buffers b;
                EXPECT_EQ(b.Read("BUY", "PLANTA"), TABLE_OK);
                return 0;
            });
    }

    CQuorModelFile* m_plant = nullptr; // the application's local model lists own it
    CAssembledCase* m_global = nullptr;
    CAssembledCase* m_own = nullptr;
    CCaseTable* m_ownBuy = nullptr;
};

} // namespace

// A plant's revision stands while its own inputs do, whatever the global
// model's own revision does, and moves with its workbook, its own case's
// values, the global case and the plant's entries.
TEST_F(PlantAnswersRevisionTest, StandsUntilSomethingThePlantsAnswersReadChanges)
{
    const struct
    {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"the plant's workbook written again",
         [&] {
             WriteWorkbook("plant.xlsx", {{"BUY", BuySheet("30")}});
         }},
        {"a value of the plant's case", [&] { m_ownBuy->m_arrValues[0]->m_dValue = 80; }},
        {"the global case's tables", [&] { AddCaseValue(AddCaseTable(*m_global, "SELL"), "GSL", "MAX", 5); }},
        {"another global case", [&] { SetCurrentCase(3); }},
        {"the plant's source switched off", [&] { m_plant->FindTable("BUY")->GetSource(0)->m_bEnabled = false; }},
    };
    for (const auto& step : changes)
    {
        SCOPED_TRACE(step.name);
        if (m_plant->FindTable("BUY")->GetSource(0)->m_bEnabled)
            ReadPlantBuy();
        const std::uint64_t before = PlantRevision();
        EXPECT_NE(before, 0u);
        EXPECT_EQ(PlantRevision(), before) << "nothing changed";
        EXPECT_NE(Revision(), before) << "the global model's own revision is another";
        EXPECT_EQ(PlantRevision(), before) << "and does not end the plant's";
        step.change();
        EXPECT_NE(PlantRevision(), before);
    }
    // Without a current case the plant's case comes from the plants' case
    // list, built when first asked for: nothing is vouched for.
    ClearCurrentCase();
    EXPECT_EQ(PlantRevision(), 0u);
}

// The line a plant's request writes for its own case's values, and nothing
// for the global case's changes of a table of the same name.
TEST_F(PlantAnswersRevisionTest, ARepeatedRequestSaysWhatThePlantsRequestSays)
{
    AddCaseValue(AddCaseTable(*m_global, "SELL"), "GSL", "MAX", 5);
    for (const char* table : {"BUY", "SELL"})
    {
        SCOPED_TRACE(table);
        ClearLog();
        Buffers b(100, 10, 1000);
        b.Read(table, "PLANTA");
        const std::vector<std::string> requested = m_log;
        EXPECT_EQ(requested.empty(), std::string(table) == "SELL");
        ClearLog();
        RepeatPlantTableRequest(tablefixture::Padded("PLANTA", 256).c_str(), tablefixture::Padded(table, 8).c_str());
        EXPECT_EQ(m_log, requested);
    }
}
