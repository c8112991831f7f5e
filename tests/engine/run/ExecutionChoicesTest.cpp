// The execution dialog's logic: the case list and its compressed text, the
// matrix steps, report names, maintenance and what OK stores.
#include "cases/AssembledCase.h"
#include "engine/run/ExecutionChoices.h"
#include "model/settings/ModelSettingValues.h"

#include <gtest/gtest.h>

namespace
{

// Offers the dialog logic a list in which position and case number drift apart: case 8 belongs to
// another model and is left out, so position 7 is case 9.
class ExecutionChoicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int n : {1, 2, 3, 4, 5, 6, 7, 9})
            m_assembled.Add(new CAssembledCase(n, n, "Refinery", "Case text"));
        m_assembled.Add(new CAssembledCase(8, 8, "Other", "another model's case"));
        m_choices.LoadFromSettings(false);
        // The 3 passed last puts the star in the list text of case 003.
        m_choices.LoadCaseList(m_assembled, "Refinery", {3});
    }

    CModelSettingValues m_settings;
    CAutoDestructArray<CPtrArray, CAssembledCase*> m_assembled;
    // Must stay below m_settings, since members are built in declaration order and the choices
    // write their results back into that object.
    CExecutionChoices m_choices{m_settings};
};

TEST_F(ExecutionChoicesTest, CheckedCasesGiveTheCompressedTextAndTheNumbers)
{
    ASSERT_EQ(m_choices.Cases().size(), 8u);
    EXPECT_EQ(m_choices.Cases()[2].ListText(), CString("003* : Case text"));
    EXPECT_EQ(m_choices.Cases()[3].ListText(), CString("004  : Case text"));
    // These are list positions, so they tick cases 1, 2, 3, 5, 6 and 9. Neighbouring numbers join
    // into a range, even just two as in 005-006, and a lone number stands by itself.
    for (int index : {0, 1, 2, 4, 5, 7})
        m_choices.SetChecked(index, true);
    EXPECT_EQ(m_choices.m_caseText, CString("001-003,005-006,009"));
    EXPECT_EQ(m_choices.GetSelectedCaseNumbers(), CString("1,2,3,5,6,9"));
    EXPECT_EQ(m_choices.CheckedCount(), 6);
    EXPECT_FALSE(m_choices.IsStackAllCasesChecked());
    // Ticks the two cases left out, 4 and 7; the range still breaks before 009 because 8 is not in
    // the list.
    m_choices.SetStackAllCases(true);
    EXPECT_TRUE(m_choices.IsStackAllCasesChecked());
    EXPECT_EQ(m_choices.m_caseText, CString("001-007,009"));
}

TEST_F(ExecutionChoicesTest, CaseTextChecksTheListedCases)
{
    struct Row
    {
        const char* text;
        BOOL matched;
        const char* selected;
    };
    const Row rows[] = {
        {"2-4,7", TRUE, "2,3,4,7"}, {"7-", FALSE, ""},  {"4-2", FALSE, ""},  {"abc", FALSE, ""},
        {"", TRUE, ""},             {"8", FALSE, ""},   {"9,1", TRUE, "1,9"}, {"005-", FALSE, ""},
    };
    // The rows share one object, so a refused text must also clear the ticks of the row before: 7-
    // leaves nothing of 2,3,4,7. Empty text is accepted as no cases, and 9,1 comes back in list
    // order.
    for (const Row& r : rows)
    {
        m_choices.m_caseText = r.text;
        EXPECT_EQ(m_choices.ApplyCaseText(), r.matched) << r.text;
        EXPECT_EQ(m_choices.GetSelectedCaseNumbers(), CString(r.selected)) << r.text;
    }
}

TEST_F(ExecutionChoicesTest, OkAsksWhatItMustAndStoresTheRunRequest)
{
    m_choices.m_caseText = "abc";
    m_choices.ApplyCaseText();
    // Set again so that CheckBeforeOk sees the unusable text whatever ApplyCaseText did to the
    // field.
    m_choices.m_caseText = "abc";
    EXPECT_EQ(m_choices.CheckBeforeOk(false, false, false, false), CExecutionChoices::RunBaseCaseQuestion);

    m_choices.m_caseText = "2-3";
    m_choices.ApplyCaseText();
    m_choices.m_generate = false;
    m_choices.m_solve = true;
    // One question comes back per call. Solving without generating raises this one; the next call,
    // with the third argument true, moves past it to the report names.
    EXPECT_EQ(m_choices.CheckBeforeOk(true, false, false, false), CExecutionChoices::GenerateForCacheQuestion);
    m_choices.m_summarySolutionReport = "executionlog"; // same as the run log, ignoring case
    EXPECT_EQ(m_choices.CheckBeforeOk(true, false, true, false), CExecutionChoices::NamesNotUniqueQuestion);
    EXPECT_TRUE(m_choices.m_generate); // the answer to the cache question generates
    m_choices.m_summarySolutionReport = "SummarySolution";
    EXPECT_EQ(m_choices.CheckBeforeOk(true, false, true, false), CExecutionChoices::NoQuestion);

    // The colon and question mark are dropped from the name, both in the request and in the stored
    // setting.
    m_choices.m_primalDualTable = "Primal:Dual?";
    m_choices.m_primalDualRow = true;
    // Position 1 picks the second folder passed to StoreAndMakeRequest and is stored as 2.
    m_choices.m_directoryIndex = 1;
    m_choices.MaintenanceToFlags(CExecutionChoices::OnlyUniqueCases);
    const CExecutionRunRequest r = m_choices.StoreAndMakeRequest("/models/Refinery", "/models");
    EXPECT_EQ(r.caseNumbers, (std::vector<int>{2, 3}));
    EXPECT_EQ(r.caseCode, CString("L000,002-003"));
    EXPECT_TRUE(r.cases);
    EXPECT_FALSE(r.validateOnly);
    EXPECT_EQ(r.resultsDbDirectory, CString("/models"));
    EXPECT_EQ(r.runDescription, CString("_"));
    EXPECT_EQ(r.primalDualReportName, CString("PrimalDual"));
    EXPECT_TRUE(r.summarySolutionReportName.IsEmpty());
    EXPECT_EQ(m_settings.m_CaseStack.GetValue(), CString("002-003"));
    EXPECT_EQ(m_settings.m_CaseStackOn.GetValue(), 1);
    EXPECT_EQ(m_settings.m_PrimalDualTable.GetValue(), CString("PrimalDual"));
    EXPECT_EQ(m_settings.m_GenerateOn.GetValue(), 1);
    EXPECT_EQ(m_settings.m_DatabaseDirectory.GetValue(), 2);
    EXPECT_EQ(m_settings.m_OnlyUniqueCasesInTablesOn.GetValue(), 1);
    EXPECT_EQ(m_settings.m_DatabasePurgeOn.GetValue(), 0);

    // Validate alone is a validation run without cases.
    m_choices.m_nonlinearGenerator = true;
    m_choices.SetSolve(false);
    m_choices.SetGenerate(false);
    m_choices.m_validate = true;
    EXPECT_TRUE(m_choices.IsValidateEnabled());
    EXPECT_TRUE(m_choices.StoreAndMakeRequest("/m", "/h").validateOnly);
}

TEST_F(ExecutionChoicesTest, MaintenanceEntryFollowsTheFlags)
{
    struct Row
    {
        bool purge, del, unique, sqlServer;
        int entry;
    };
    // The first two rows have the same flags; only the SQL Server argument decides between
    // deleting and purging.
    const Row rows[] = {{true, true, false, false, CExecutionChoices::DeleteExisting},
                        {true, true, false, true, CExecutionChoices::PurgeExisting},
                        {false, false, true, false, CExecutionChoices::OnlyUniqueCases},
                        {false, false, false, false, CExecutionChoices::KeepExisting}};
    for (const Row& r : rows)
    {
        m_choices.m_purge = r.purge;
        m_choices.m_delete = r.del;
        m_choices.m_onlyUnique = r.unique;
        EXPECT_EQ(m_choices.MaintenanceFromFlags(r.sqlServer), r.entry);
    }
    // The loop's last row left the three flags false, so delete and purge are both set by this
    // call.
    m_choices.MaintenanceToFlags(CExecutionChoices::DeleteExisting);
    EXPECT_TRUE(m_choices.m_delete && m_choices.m_purge && !m_choices.m_onlyUnique);
    // Two empty names are not a conflict.
    m_choices.m_primalDualReport.Empty();
    m_choices.m_fullSolutionReport.Empty();
    EXPECT_TRUE(m_choices.ReportNamesUnique());
}

} // namespace
