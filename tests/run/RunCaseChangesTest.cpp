// The periods and per-case rows of a model kept in a model database, read
// during a run: the case being applied lays its PERIODS and PERCASE changes
// over what the database and the table list give; outside a run, and with no
// case current, nothing is laid over.
#include "run/RunCaseChanges.h"
#include "model/ModelOpenLists.h"
#include "model/PerCaseTables.h"
#include "model/QuorPeriod.h"
#include "tests/modeldb/ModelDbFixture.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

namespace
{

class RunCaseChangesTest : public modeldbtest::ModelDbFixture
{
protected:
    void SetUp() override
    {
        ModelDbFixture::SetUp();
        m_presenter.SetLogSink(nullptr);
        SetMessagePresenter(&m_presenter);
        // The global periodic model of the database (periods P1 and P2), with
        // per-case rows from its table list.
        KeepModelIn(MakeDatabase("model.db"), 2, 3);
        AddTable(
            "PERCASE", {{"PERCASE.xlsx", "PERCASE"}},
            {{"PERCASE", {{"ROWNAMES", "TEXT", "CASE", "LEN"}, {"A", "First", "1", "2"}, {"B", "Second", "2", "3"}}}});
    }
    void TearDown() override
    {
        SetMessagePresenter(nullptr);
        ModelDbFixture::TearDown();
    }

    // name:length of every period, in order.
    std::string Periods()
    {
        EXPECT_TRUE(theApp.ReadPeriodsTable());
        std::string out;
        const CQuorPeriodList& periods = GetPeriodList(theApp);
        for (int i = 0; i < periods.m_periods.GetSize(); ++i)
            out += std::string(i ? " " : "") + periods.m_periods.GetAt(i)->name.GetString() + ":" +
                   std::to_string(static_cast<int>(periods.m_periods.GetAt(i)->length));
        return out;
    }
    // key:case:length:text of every per-case row, in order.
    std::string PerCaseRows()
    {
        CPerCaseList rows{TRUE};
        EXPECT_TRUE(ReadPerCaseTables(Model(), nullptr, rows));
        std::string out;
        for (int i = 0; i < rows.GetSize(); ++i)
            out += std::string(i ? " " : "") + rows[i]->m_strRowKey.GetString() + ":" +
                   std::to_string(rows[i]->m_nCase) + ":" + std::to_string(static_cast<int>(rows[i]->m_dLength)) + ":" +
                   rows[i]->m_strDescription.GetString();
        return out;
    }

    CHeadlessMessagePresenter m_presenter;
};

TEST_F(RunCaseChangesTest, TheCaseBeingAppliedChangesPeriodsAndPerCaseRowsDuringARun)
{
    // Shows the input: PERCASE
    const std::string basePeriods = "P1:31 P2:28";
    const std::string baseRows = "A:1:2:First B:2:3:Second";
    CAssembledCase& c = SetCurrentCase(4);
    CCaseTable& periods = AddCaseTable(c, "PERIODS");
    AddCaseValue(periods, "P2", "LEN", 30);
    AddCaseValue(periods, "P3", "LEN", 7); // a period the case adds
    CCaseTable& perCase = AddCaseTable(c, "PERCASE");
    AddCaseValue(perCase, "B", "CASE", 4);
    AddCaseValue(perCase, "B", "LEN", 1e30); // emptied: the model's period time
    AddCaseValue(perCase, "C", "CASE", 1e30);
    AddCaseText(perCase, "A", "Changed");

    // Outside a run no case is being applied.
    EXPECT_EQ(Periods(), basePeriods);
    EXPECT_EQ(PerCaseRows(), baseRows);
    {
        CRunCaseChangeProviders run;
        EXPECT_EQ(Periods(), "P1:31 P2:30 P3:7");
        EXPECT_EQ(PerCaseRows(), "A:1:2:Changed B:4:1:Second C:-1:1:");
        ClearCurrentCase();
        EXPECT_EQ(Periods(), basePeriods);
        EXPECT_EQ(PerCaseRows(), baseRows);
    }
    // The run's providers are gone with it.
    SetCurrentCase(5);
    GetCaseState(theApp).m_pCurrentCase = &c;
    EXPECT_EQ(PerCaseRows(), baseRows);
    EXPECT_TRUE(m_presenter.GetMessages().empty());
}

} // namespace
