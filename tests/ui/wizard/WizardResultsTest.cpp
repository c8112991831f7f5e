#include "tests/ui/wizard/WizardTestModel.h"
#include "model/QuorWinGlobalOptions.h"
#include "ui/wizard/SDWizard.h"
#include "ui/wizard/TaskWizards.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
using namespace wizardtest;

// The model folder holds the results file; the home folder the run log.
struct ResultsModel : WizardModel
{
    ResultsModel()
    {
        std::filesystem::copy_file(testsupport::TestDataDir() / "wizard" / "Results.Mdb", folder / "Results.Mdb");
        std::filesystem::copy_file(testsupport::TestDataDir() / "wizard" / "QRLOG11.Mdb", folder / "QRLOG11.Mdb");
        wizard->m_programOptions.HomeDirectory = folder.str().c_str();
    }
};

std::vector<std::string> Primals(const CPrimalArray& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const CPrimal* p = list.GetAt(i);
        out.push_back(std::to_string(p->m_nCase) + "|" + p->m_period.GetString() + "|" + p->m_name.GetString() + "|" +
                      Number(p->m_dActivity) + "|" + (p->m_lower.IsNull() ? "-" : Number(p->m_lower.GetValue())) + "|" +
                      (p->m_upper.IsNull() ? "-" : Number(p->m_upper.GetValue())) + "|" + Number(p->m_dMarginal));
    }
    return out;
}

TEST(WizardResults, OlderRunTables)
{
    ResultsModel m;
    CQuorWizard& w = *m.wizard;
    ASSERT_TRUE(w.OpenResultsDatabase());
    ASSERT_TRUE(w.ReadRunId());
    EXPECT_EQ(w.m_strRunId, "R2"); // the last row, whatever the ids' order
    ASSERT_TRUE(w.ReadRunCases());
    ASSERT_EQ(w.m_cases.GetSize(), 3);
    EXPECT_EQ(w.m_cases.GetAt(1)->m_name.GetText(), "High crude");
    EXPECT_EQ(w.m_cases.GetAt(1)->m_value.GetValue(), 2.0);

    // Cases 1, 1, 2, 1 in the log: the second row of case 1, case 2, the last of case 1.
    ASSERT_TRUE(w.ReadRunLog()) << ::testing::PrintToString(m.Messages());
    ASSERT_EQ(w.m_caseResults.GetSize(), 3);
    const double objectives[] = {101, 202, 103};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w.m_caseResults.GetAt(i)->m_dObjective, objectives[i]) << i;
    EXPECT_EQ(w.m_caseResults.GetAt(1)->m_status, "INFEASIBLE");

    ASSERT_TRUE(w.ReadRunMessages());
    EXPECT_EQ(w.m_messages.GetSize(), 3); // the duplicate once; an empty case is 0

    ASSERT_TRUE(w.ReadRunRows());
    EXPECT_EQ(w.m_primalRows.GetSize(), 6);
    ASSERT_TRUE(w.ReadRunInfeasibleRows());
    EXPECT_EQ(Primals(w.m_infeasibleRows), (std::vector<std::string>{
                                               "1|1|WBALHCR|0.5|0|0|1.5",
                                               "1|1|WBALLCR|0.5|-|0|2",
                                               "1|1|WBALLOS1|0.5|-|0|0",
                                               "1|1|CCAPREF|9.99989|10|-|0",
                                           }));
    EXPECT_EQ(Primals(w.m_unbalancedRows), (std::vector<std::string>{"1|1|WBALLCR|0.5|-|0|2"}));
    ASSERT_TRUE(w.ReadRunInfeasibleColumns());
    EXPECT_EQ(Primals(w.m_infeasibleColumns), (std::vector<std::string>{"1|1|PURCHCR|12|0|11.5|-3"}));

    ASSERT_TRUE(w.ReadActivities("QRBUY", w.m_buyActivities));
    ASSERT_EQ(w.m_buyActivities.GetSize(), 2);
    EXPECT_EQ(w.m_buyActivities.GetAt(1)->m_tag, "LCR");
    EXPECT_EQ(w.m_buyActivities.GetAt(1)->m_nCase, 2);
    // A table the store lacks: FALSE without a message.
    m.presenter.Clear();
    EXPECT_FALSE(w.ReadActivities("QRUTLSEL", w.m_utilSellActivities));
    EXPECT_TRUE(m.Messages().empty());
    EXPECT_TRUE(w.CloseResultsConnection());
}

TEST(WizardResults, NewerSolutionTables)
{
    ResultsModel m;
    CQuorWizard& w = *m.wizard;
    ASSERT_TRUE(w.OpenResultsDatabase());
    ASSERT_TRUE(w.ReadSolutionId());
    EXPECT_EQ(w.m_strSolutionId, "3");
    ASSERT_TRUE(w.ReadSolutionStatuses());
    ASSERT_TRUE(w.ReadSolutionCases()) << ::testing::PrintToString(m.Messages());
    ASSERT_EQ(w.m_caseResults.GetSize(), 2);
    EXPECT_EQ(w.m_caseResults.GetAt(0)->m_status, "Infeasible");
    EXPECT_EQ(w.m_caseResults.GetAt(1)->m_nPasses, 5);

    // The last row read belongs to case 2: the period list is case 2's, by period id.
    ASSERT_TRUE(w.ReadSolutionPeriods());
    ASSERT_EQ(w.m_periods.GetSize(), 2);
    EXPECT_EQ(w.m_periods.GetAt(0)->m_text.GetText(), "January two");
    EXPECT_EQ(w.m_periods.GetAt(1)->m_code.GetText(), "F");

    ASSERT_TRUE(w.ReadSolutionColumns());
    EXPECT_EQ(Primals(w.m_primalColumns), (std::vector<std::string>{"2|F|PURCHCR|1|0|5|0.25", "2||PURCLCR|2|-|-|0"}));
    EXPECT_FALSE(w.ReadSolutionRows()); // no PrPrimalRow in this store
}

TEST(WizardResults, SupplyDemandWizardReadsTheLastRun)
{
    ResultsModel m;
    m.model.RemoveAllTableSources("UTILBUY");
    CSDWizard wizard(&m.model, &m.options, FALSE);
    ASSERT_FALSE(wizard.m_bFailed) << m.LastMessage();
    EXPECT_EQ(wizard.m_strRunId, "R2");
    EXPECT_EQ(wizard.m_buyActivities.GetSize(), 2);
    EXPECT_EQ(wizard.m_sellActivities.GetSize(), 1);
    EXPECT_EQ(wizard.m_utilBuyActivities.GetSize(), 1);
    EXPECT_EQ(wizard.m_utilSellActivities.GetSize(), 0);

    // Without a results file the assistant opens without a solution.
    std::filesystem::remove(m.folder / "Results.Mdb");
    CSDWizard without(&m.model, &m.options, FALSE);
    EXPECT_FALSE(without.m_bFailed);
    EXPECT_EQ(without.m_buyActivities.GetSize(), 0);
}

} // namespace

namespace
{
// The solution assistants' wizards read their whole sequence when made; a
// store that cannot be opened, or a table it lacks, is named and fails them.
TEST(WizardResults, SolutionAssistantsNameWhatTheyCannotRead)
{
    ResultsModel m;
    CQuorWinGlobalOptions program;
    program.HomeDirectory = m.folder.str().c_str();
    program.DatabaseOutputFormat = "Access 2000/2003 (9.0/11.0)";

    // The older run tables: every reader succeeds, the log's three case
    // results match the three cases.
    m.model.m_settings.m_UseOldOutputDatabaseFormatOn.SetValue(1);
    CSolutionStatusWizard status(&m.model, &program, &m.options, TRUE);
    EXPECT_FALSE(status.m_bFailed) << m.LastMessage();
    EXPECT_EQ(status.m_caseResults.GetSize(), 3);
    EXPECT_EQ(status.m_primalColumns.GetSize(), 2);
    CInfeasibilityWizard infeasible(&m.model, &program, &m.options, TRUE);
    EXPECT_FALSE(infeasible.m_bFailed) << m.LastMessage();

    // The newer tables: the store has no PrQuorMsg.
    m.model.m_settings.m_UseOldOutputDatabaseFormatOn.SetValue(0);
    m.presenter.Clear();
    CSolutionStatusWizard newer(&m.model, &program, &m.options, TRUE);
    EXPECT_TRUE(newer.m_bFailed);
    EXPECT_EQ(m.LastMessage(), "Unable to open required result database table PrQuorMsg\n\nPlease rerun your model "
                               "with the Output Database option set to \"Model\"");

    // A results file cut short, and none at all.
    std::filesystem::resize_file(m.folder / "Results.Mdb", 100);
    CInfeasibilityWizard truncated(&m.model, &program, &m.options, TRUE);
    EXPECT_TRUE(truncated.m_bFailed);
    EXPECT_EQ(m.LastMessage().find("Unable to open the Output Database with the specified format:  Access 2000/2003"),
              0u)
        << m.LastMessage();
    m.presenter.Clear();
    std::filesystem::remove(m.folder / "Results.Mdb");
    CInfeasibilityWizard none(&m.model, &program, &m.options, TRUE);
    EXPECT_TRUE(none.m_bFailed);
    EXPECT_EQ(m.LastMessage().find("Unable to open the Output Database with the specified format:  Access 2000/2003"),
              0u)
        << m.LastMessage();
}

// A run log that lost one of the run's case results: its count differs from
// the run's cases and the assistant does not open.
TEST(WizardResults, ARunLogShortOfTheRunsCasesIsRefused)
{
    ResultsModel m;
    ASSERT_EQ(std::system(("sqlite3 '" + (m.folder / "QRLOG11.Mdb") +
                           "' \"DELETE FROM QRLOG11 WHERE RUNID = 'R2' AND \\\"CASE\\\" = 2\"")
                              .c_str()),
              0);
    CQuorWinGlobalOptions program;
    program.HomeDirectory = m.folder.str().c_str();
    program.DatabaseOutputFormat = "Access 2000/2003 (9.0/11.0)";
    m.model.m_settings.m_UseOldOutputDatabaseFormatOn.SetValue(1);
    CSolutionStatusWizard refused(&m.model, &program, &m.options, TRUE);
    EXPECT_TRUE(refused.m_bFailed);
    EXPECT_EQ(m.LastMessage().find("A discrepency was found between the number of RUNID R2 records"), 0u)
        << m.LastMessage();
}
} // namespace
