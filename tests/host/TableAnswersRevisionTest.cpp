// The revision of the table answers, which the engine's kept-model checks
// take to skip their requests: it stands while nothing an answer reads has
// changed, moves with each thing that has, and vouches for nothing where a
// request does more than answer.
#include "ModelTableFixture.h"

#include "appcore/AppSession.h"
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
