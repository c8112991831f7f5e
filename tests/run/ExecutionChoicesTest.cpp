// The execution dialog's logic: the case list and its compressed text, the
// matrix steps, report names, maintenance and what OK stores.
#include "cases/AssembledCase.h"
#include "run/ExecutionChoices.h"
#include "formats/ModelType.h"
#include "model/settings/ModelSettingValues.h"

#include <gtest/gtest.h>

namespace
{

// Drives the choices of the execution dialog without a window, checking both what they hold and
// what they write back. Each test starts from the same eight listed cases and one settings object.
// Settings are filled first, LoadFromSettings copies them into the choices, the test changes the
// choices as a user would, and StoreAndMakeRequest writes them back to the settings and returns
// the run request. The expected values therefore cover both outputs, and a test that changes a
// setting itself has to load again before the choices follow it.
class ExecutionChoicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Number 8 is left out here, so list indexes and case numbers part ways at the end: index
        // 6 is case 7, but index 7 is case 9.
        for (int n : {1, 2, 3, 4, 5, 6, 7, 9})
            m_assembled.Add(new CAssembledCase(n, n, "Refinery", "Case text"));
        m_assembled.Add(new CAssembledCase(8, 8, "Other", "another model's case"));
        m_choices.LoadFromSettings(false);
        // Only cases whose model is Refinery enter the list, which drops case 8. The 3 is a case
        // number, not an index, and gives case 3 the star in its list text.
        m_choices.LoadCaseList(m_assembled, "Refinery", {3});
    }

    // Must stay declared before m_choices, which is constructed from it and stores into it;
    // members are constructed in declaration order and destroyed in reverse.
    CModelSettingValues m_settings;
    CAutoDestructArray<CPtrArray, CAssembledCase*> m_assembled;
    CExecutionChoices m_choices{m_settings};
};

TEST_F(ExecutionChoicesTest, CheckedCasesGiveTheCompressedTextAndTheNumbers)
{
    ASSERT_EQ(m_choices.Cases().size(), 8u);
    // Without a case text every case of the model is selected, as a console run runs them.
    EXPECT_EQ(m_choices.CheckedCount(), 8);
    // Case 8 is not in the list, so the range has to stop at 007 and 009 stands alone.
    EXPECT_EQ(m_choices.m_caseText, CString("001-007,009"));
    for (int index = 0; index < 8; ++index)
        m_choices.SetChecked(index, false);
    // An unmarked case has a space where a marked one has the star, which keeps the colons of the
    // list in one column.
    EXPECT_EQ(m_choices.Cases()[2].ListText(), CString("003* : Case text"));
    EXPECT_EQ(m_choices.Cases()[3].ListText(), CString("004  : Case text"));
    for (int index : {0, 1, 2, 4, 5, 7})
        m_choices.SetChecked(index, true);
    // The checked indexes 0, 1, 2, 4, 5 and 7 are cases 1, 2, 3, 5, 6 and 9. Neighbouring numbers
    // join into ranges padded to three digits, while GetSelectedCaseNumbers gives the same
    // selection unpadded and without ranges.
    EXPECT_EQ(m_choices.m_caseText, CString("001-003,005-006,009"));
    EXPECT_EQ(m_choices.GetSelectedCaseNumbers(), CString("1,2,3,5,6,9"));
    EXPECT_EQ(m_choices.CheckedCount(), 6);
    EXPECT_FALSE(m_choices.IsStackAllCasesChecked());
    m_choices.SetStackAllCases(true);
    EXPECT_TRUE(m_choices.IsStackAllCasesChecked());
    EXPECT_EQ(m_choices.m_caseText, CString("001-007,009"));
}

// An applied text replaces the whole selection. The rows share one object, so "7-" must also clear
// the 2,3,4,7 checked by the row before it. A text fails when it is malformed, runs backwards or
// names no listed case, such as 8 of the other model. An empty text counts as matched but selects
// nothing, unlike the first load of the list, and "9,1" comes back in list order.
TEST_F(ExecutionChoicesTest, CaseTextChecksTheListedCases)
{
    struct Row
    {
        const char* text;
        BOOL matched;
        const char* selected;
    };
    const Row rows[] = {
        {"2-4,7", TRUE, "2,3,4,7"}, {"7-", FALSE, ""},    {"4-2", FALSE, ""},  {"abc", FALSE, ""}, {"", TRUE, ""},
        {"8", FALSE, ""},           {"9,1", TRUE, "1,9"}, {"005-", FALSE, ""},
    };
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
    // The text is put in again after applying it, so that the check meets an unmatched text with
    // no case checked, whatever ApplyCaseText left in the field.
    m_choices.m_caseText = "abc";
    EXPECT_EQ(m_choices.CheckBeforeOk(false, false, false, false), CExecutionChoices::RunBaseCaseQuestion);

    m_choices.m_caseText = "2-3";
    m_choices.ApplyCaseText();
    m_choices.m_generate = false;
    m_choices.m_solve = true;
    // The questions come one at a time. With the third argument false the check stops at the cache
    // question; with it true, as in the next call, that question counts as answered and the check
    // goes on to the report names.
    EXPECT_EQ(m_choices.CheckBeforeOk(true, false, false, false), CExecutionChoices::GenerateForCacheQuestion);
    m_choices.m_summarySolutionReport = "executionlog"; // same as the run log, ignoring case
    EXPECT_EQ(m_choices.CheckBeforeOk(true, false, true, false), CExecutionChoices::NamesNotUniqueQuestion);
    EXPECT_TRUE(m_choices.m_generate); // the answer to the cache question generates
    m_choices.m_summarySolutionReport = "SummarySolution";
    EXPECT_EQ(m_choices.CheckBeforeOk(true, false, true, false), CExecutionChoices::NoQuestion);

    m_choices.m_primalDualTable = "Primal:Dual?";
    m_choices.m_primalDualRow = true;
    m_choices.m_directoryIndex = 1;
    m_choices.MaintenanceToFlags(CExecutionChoices::OnlyUniqueCases);
    // The name typed as "Primal:Dual?" loses the characters a Windows file name cannot hold, and
    // the cleaned form goes to the request and the settings alike.
    const CExecutionRunRequest r = m_choices.StoreAndMakeRequest("/models/Refinery", "/models");
    EXPECT_EQ(r.caseNumbers, (std::vector<int>{2, 3}));
    // The case code is the case text behind "L000,", while the stored case stack below is the text
    // alone.
    EXPECT_EQ(r.caseCode, CString("L000,002-003"));
    EXPECT_TRUE(r.cases);
    EXPECT_FALSE(r.validateOnly);
    EXPECT_EQ(r.resultsDbDirectory, CString("/models"));
    EXPECT_EQ(r.runDescription, CString("_"));
    EXPECT_EQ(r.primalDualReportName, CString("PrimalDual"));
    // Having a name is not enough to reach the request: the summary report was named
    // SummarySolution above and still arrives empty.
    EXPECT_TRUE(r.summarySolutionReportName.IsEmpty());
    EXPECT_EQ(m_settings.m_CaseStack.GetValue(), CString("002-003"));
    EXPECT_EQ(m_settings.m_CaseStackOn.GetValue(), 1);
    EXPECT_EQ(m_settings.m_PrimalDualTable.GetValue(), CString("PrimalDual"));
    // Generation was switched off by this test and came back on through the cache question, and
    // that later state is the one stored.
    EXPECT_EQ(m_settings.m_GenerateOn.GetValue(), 1);
    // The setting counts directories from 1 and the dialog's index from 0, so index 1 is stored as
    // 2. The request resolves the same choice to the second directory passed in.
    EXPECT_EQ(m_settings.m_DatabaseDirectory.GetValue(), 2);
    EXPECT_EQ(m_settings.m_OnlyUniqueCasesInTablesOn.GetValue(), 1);
    EXPECT_EQ(m_settings.m_DatabasePurgeOn.GetValue(), 0);

    // Validate alone is a validation run without cases.
    m_choices.m_nonlinearGenerator = true;
    m_choices.SetSolve(false);
    m_choices.SetGenerate(false);
    m_choices.m_validate = true;
    EXPECT_TRUE(m_choices.IsValidateEnabled());
    // Cases 2 and 3 are still checked at this point; it is solve and generate being off with
    // validate on that makes the request a pure validation.
    EXPECT_TRUE(m_choices.StoreAndMakeRequest("/m", "/h").validateOnly);
}

// With the automatic penalties on, the model's choice of applying them from
// the first solve (or only on a rerun of an infeasible case) decides whether
// the run applies them.
TEST_F(ExecutionChoicesTest, PenaltiesApplyFromTheFirstSolveOnlyWhenTheModelSaysSo)
{
    // Shows the input: ApplyPenaltiesInitially
    m_settings.m_AutomaticPenaltiesMode.SetValue(1);
    for (const int initially : {0, 1})
    {
        m_settings.m_ApplyPenaltiesInitially.SetValue(initially);
        // Starts at the opposite of the expected value, so a store that leaves the setting alone
        // fails: with initially 0 it begins at 1 and must end at 0.
        m_settings.m_ApplyPenalties.SetValue(1 - initially);
        CExecutionChoices choices{m_settings};
        choices.LoadFromSettings(false);
        choices.StoreAndMakeRequest("/models/Refinery", "/models");
        EXPECT_EQ(m_settings.m_ApplyPenalties.GetValue(), initially);
    }
}

TEST_F(ExecutionChoicesTest, MaintenanceEntryFollowsTheFlags)
{
    struct Row
    {
        bool purge, del, unique, sqlServer;
        int entry;
    };
    // The first two rows have the same flags and differ only in sqlServer, which turns delete into
    // purge. The flags alone therefore do not determine the entry.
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
    // The last row left all three flags false, so the purge and delete seen below come from this
    // call.
    m_choices.MaintenanceToFlags(CExecutionChoices::DeleteExisting);
    EXPECT_TRUE(m_choices.m_delete && m_choices.m_purge && !m_choices.m_onlyUnique);
    // Two empty names are not a conflict.
    m_choices.m_primalDualReport.Empty();
    m_choices.m_fullSolutionReport.Empty();
    EXPECT_TRUE(m_choices.ReportNamesUnique());
}

} // namespace

TEST_F(ExecutionChoicesTest, NonlinearChoicesGiveTheCaptionPenaltyStatesAndSettings)
{
    // Shows the input: VENK_MS_On, PenaltiesOnLargeMarginals
    // The caption's suffix and the penalty buttons by solver, generator and choices.
    struct Row
    {
        // The first seven fields are inputs, the title and the four flags after it are expected.
        // The first two rows differ only in multiStart, which changes "Prove" to "Test". The last
        // row shows that the caption follows the penalty choice even without Solve, while the
        // penalty buttons are disabled.
        bool qlav, generator, solve, global, penalties, multiStart, largeMarginals;
        const char* title;
        bool autoEnabled, initiallyEnabled, rerunChecked, rerunEnabled;
    };
    const Row rows[] = {
        {true, false, true, true, false, true, false, "Standard Model Execution   (*** Test Global Optimality ***)",
         false, false, false, false},
        {true, false, true, true, false, false, false, "Standard Model Execution   (*** Prove Global Optimality ***)",
         false, false, false, false},
        // No global optimization without Solve, and none without the QLAV solver.
        {true, false, false, true, false, true, false, "Standard Model Execution", false, false, false, false},
        {false, true, true, true, true, true, false, "Standard Model Execution   (*** Apply Penalties ***)", true, true,
         false, true},
        {true, true, true, true, true, false, false,
         "Standard Model Execution   (*** Prove Global Optimality, Apply Penalties ***)", true, true, false, true},
        // Penalties on large marginals only re-run the infeasible cases.
        {false, true, true, false, true, true, true, "Standard Model Execution   (*** Apply Penalties ***)", true,
         false, true, true},
        {false, true, false, false, true, true, false, "Standard Model Execution   (*** Apply Penalties ***)", false,
         false, false, false},
    };
    for (const Row& r : rows)
    {
        CModelSettingValues settings;
        settings.m_UseQlavOn.SetValue(r.qlav);
        settings.m_UseVenkMGOn.SetValue(r.generator);
        settings.m_SolveOn.SetValue(r.solve);
        settings.m_VENK_MS_On.SetValue(r.multiStart);
        settings.m_PenaltiesOnLargeMarginals.SetValue(r.largeMarginals);
        CExecutionChoices choices(settings);
        // Loading comes after the settings above and before the two choices below, which are made
        // on the loaded object as a user would make them.
        choices.LoadFromSettings(false);
        choices.SetGlobalOptimization(r.global);
        choices.m_autoPenalties = r.penalties;
        // An earlier suffix is replaced, not added to.
        EXPECT_EQ(choices.WithTitleSuffix("Standard Model Execution   (*** Apply Penalties ***)"), CString(r.title))
            << r.title;
        const CExecutionPenaltyControls p = choices.PenaltyControls();
        EXPECT_EQ(p.autoEnabled, r.autoEnabled) << r.title;
        EXPECT_EQ(p.initiallyEnabled, r.initiallyEnabled) << r.title;
        EXPECT_EQ(p.rerunChecked, r.rerunChecked) << r.title;
        EXPECT_EQ(p.rerunEnabled, r.rerunEnabled) << r.title;
        // The two buttons act as a pair: exactly one is checked, even when both are disabled.
        EXPECT_NE(p.initiallyChecked, p.rerunChecked) << r.title;

        choices.StoreAndMakeRequest("/m", "/h");
        // The stored value depends on the solver and the choice but not on Solve. The third row
        // stores 1 although its caption shows no suffix.
        EXPECT_EQ(settings.m_VENK_GO_ProveGlobalOptimalityOn.GetValue(), r.qlav && r.global ? 1 : 0) << r.title;
        EXPECT_EQ(settings.m_AutomaticPenaltiesMode.GetValue(), r.penalties ? 1 : 0) << r.title;
        EXPECT_EQ(settings.m_ApplyPenalties.GetValue(), r.penalties ? 1 : 0) << r.title << ": applied initially";
    }

    // Solution evaluation with the nonlinear generator: one case only.
    m_settings.m_UseVenkMGOn.SetValue(1);
    m_choices.LoadFromSettings(false);
    for (int index = 0; index < static_cast<int>(m_choices.Cases().size()); ++index)
        m_choices.SetChecked(index, index == 0); // every case is selected at first
    EXPECT_TRUE(m_choices.SetSolutionEvaluation(true));
    m_choices.SetChecked(1, true);
    EXPECT_FALSE(m_choices.m_solutionEvaluation) << "a second case clears it";
    // With cases 1 and 2 checked the request is refused and the choice stays off, whereas it was
    // accepted with one case.
    EXPECT_FALSE(m_choices.SetSolutionEvaluation(true));
    EXPECT_FALSE(m_choices.m_solutionEvaluation);
    m_choices.StoreAndMakeRequest("/m", "/h");
    EXPECT_EQ(m_settings.m_RunQuorDoctorOn.GetValue(), 0);
}

TEST_F(ExecutionChoicesTest, QlavBasisAndLoadPreviousBasisUseTheirOwnSettings)
{
    // Shows the input: QLAV_BasisIn, QLAV_LoadPreviousCaseBasisOn
    m_settings.m_UseQlavOn.SetValue(1);
    // The two solvers' settings get different values, 4 against 7 and 1 against 0, so loading from
    // the wrong pair shows.
    m_settings.m_BasisIn.SetValue(4);
    m_settings.m_QLAV_BasisIn.SetValue(7);
    m_settings.m_QLAV_LoadPreviousCaseBasisOn.SetValue(0);
    m_settings.m_LoadPreviousCaseBasisOn.SetValue(1);
    m_choices.LoadFromSettings(false);
    EXPECT_EQ(m_choices.m_basisIn, 7);
    EXPECT_FALSE(m_choices.m_loadPreviousBasis);
    m_choices.m_basisIn = 2;
    m_choices.m_loadPreviousBasis = true;
    m_choices.StoreAndMakeRequest("/m", "/h");
    EXPECT_EQ(m_settings.m_QLAV_BasisIn.GetValue(), 2);
    EXPECT_EQ(m_settings.m_QLAV_LoadPreviousCaseBasisOn.GetValue(), 1);
    EXPECT_EQ(m_settings.m_BasisIn.GetValue(), 4) << "the LP basis is left as it was";
    EXPECT_EQ(m_settings.m_LoadPreviousCaseBasisOn.GetValue(), 1);
}

TEST_F(ExecutionChoicesTest, PeriodsDatesAndLocalModelsReachTheRequest)
{
    m_settings.m_ModelType.SetValue(MODELTYPE_PERIODIC);
    m_settings.m_PERIODTIME.SetValue(7.0);
    m_settings.m_DownReportOn.SetValue(1);
    m_settings.m_CommonStartDate.SetValue(COleDateTime(2026, 3, 1, 6, 0, 0));
    m_choices.LoadFromSettings(false);
    m_choices.LoadPeriods({"1", "2", "3"}, {"March", "April", ""}, {1.0, 2.0, 0.5});
    // The entry at index 0 stands for all periods, so period n is at index n. A period without a
    // name keeps its separator.
    EXPECT_EQ(m_choices.PeriodEntries(), (std::vector<CString>{"ALL", "1 - March", "2 - April", "3 - "}));
    // The lengths are multiples of PERIODTIME: 7 * (1 + 2 + 0.5) = 24.5 days.
    EXPECT_DOUBLE_EQ(m_choices.PeriodSpanDays(), 24.5);
    const CString start = m_choices.StartDateText();
    // 24.5 days after 1 March 06:00 is 25 March 18:00. The expected text is formatted rather than
    // written out because %x depends on the locale.
    EXPECT_EQ(m_choices.EndDateText(), COleDateTime(2026, 3, 25, 18, 0, 0).Format("%x %H:%M"));
    // Text that is no date keeps the start date; on OK it starts today.
    EXPECT_FALSE(m_choices.SetStartDateText("not a date"));
    EXPECT_EQ(m_choices.StartDateText(), start);
    m_choices.m_periodIndex = 2;
    CExecutionRunRequest r = m_choices.StoreAndMakeRequest("/m", "/h");
    EXPECT_EQ(r.downReportPeriod, 2);
    EXPECT_EQ(r.localDownReportPeriod, -1);
    EXPECT_EQ(m_settings.m_CommonStartDate.GetValue(), COleDateTime(2026, 3, 1, 6, 0, 0));
    m_choices.m_periodIndex = 0;
    EXPECT_EQ(m_choices.StoreAndMakeRequest("/m", "/h").downReportPeriod, 0) << "ALL";
    // With true as second argument the unusable text is accepted, where the earlier call kept the
    // old date. Storing then falls back to the current day at midnight, so only the date part of
    // now is compared.
    m_choices.SetStartDateText("", true);
    const COleDateTime now = COleDateTime::GetCurrentTime();
    m_choices.StoreAndMakeRequest("/m", "/h");
    EXPECT_EQ(m_settings.m_CommonStartDate.GetValue(),
              COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0));

    m_choices.LoadLocalModels({{"NorthPlant", true}, {"SouthPlant", false}, {"EastPlant", true}});
    EXPECT_FALSE(m_choices.IsGenerateAllLocalModelsChecked());
    EXPECT_EQ(m_choices.StoreAndMakeRequest("/m", "/h").localModelsToGenerate,
              (std::vector<CString>{"NorthPlant", "EastPlant"}));
    m_choices.SetGenerateAllLocalModels(true);
    EXPECT_TRUE(m_choices.IsGenerateAllLocalModelsChecked());
    // Selecting all and then clearing NorthPlant leaves the other two, including SouthPlant, which
    // was not selected when the list was loaded.
    m_choices.SetLocalModelSelected(0, false);
    EXPECT_EQ(m_choices.StoreAndMakeRequest("/m", "/h").localModelsToGenerate,
              (std::vector<CString>{"SouthPlant", "EastPlant"}));
}
