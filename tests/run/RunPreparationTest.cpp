// What a run prepares before the engine's first call: the engine parameter
// block filled from the model's settings and the program options, and the
// numbered run messages formatted through the string table, with their
// warning suppressions and the record a shown warning leaves.
#include "appcore/QUOR32App.h"
#include "appcore/RunRecords.h"
#include "host/EngineMessages.h"
#include "host/HostCallbackTable.h"
#include "run/RunMessages.h"
#include "run/StandardModelRun.h"
#include "model/ApplicationModel.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "tests/support/AppStateGuard.h"
#include "util/OwningContainers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
class RunPreparationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_model = &CreateApplicationModel(theApp);
        m_model->m_strModelName = "Refinery";
    }
    void TearDown() override
    {
        theApp.m_aSuppressedWarnings.DeleteAll();
        theApp.m_aSuppressedWarnings2.DeleteAll();
        GetEngineMessages().RemoveAll();
    }

    testsupport::AppStateGuard m_guard;
    CQuorModelFile* m_model = nullptr;
};

std::string Text(const char* field, std::size_t width)
{
    return std::string(field, width);
}
} // namespace

TEST_F(RunPreparationTest, ParameterBlockCarriesTheSettingsAndOptions)
{
    CModelSettingValues& s = m_model->m_settings;
    s.m_TextLinesPerPage.SetValue(58);
    s.m_ModelTables.SetValue(640);
    s.m_TableRows.SetValue(3100);
    s.m_LPNonZeros.SetValue(480000);
    s.m_SkedConversionFactor.SetValue(0.5);
    s.m_SkedOutputVolOn.SetValue(1);
    s.m_BlendOn.SetValue(1);
    s.m_PenaltySectionOn.SetValue(0);
    s.m_SignReverseSectionOn.SetValue(1);
    s.m_UseCplex.SetValue(1);
    s.m_EPSRHS.SetValue(2e-7);
    s.m_ZTOLZE.SetValue(3e-6);
    s.m_plex_LBDPRICE.SetValue(0.25);
    s.m_CaseBound.SetValue(4);
    s.m_MinBatchThreshold.SetValue(0.125);
    s.m_MinTFCBoundUpdate.SetValue(0.375);
    s.m_BLDSLACK.SetValue(1);
    s.m_SOURCE.SetValue(75.0);
    s.m_RestPeriods.SetValue(3);
    s.m_MaxCuts.SetValue(17);
    // The penalty escalation of the recursion passes (the engine's
    // PoolingRecursion tests show what the block's values do).
    s.m_PENESC.SetValue(1.5);
    s.m_MAXESC.SetValue(4);
    s.m_NPENESC.SetValue(3);
    s.m_AutomateMixedWeightVolOn.SetValue(5);
    GetProgramOptions().HomeDirectory = "C:";
    theApp.m_runIdText = "B7Q2\n";
    theApp.m_bMipModel = 1;
    QuorEngineParameterBlock& p = GetHostArea().parameters;
    p.dataValidationRunning = 1;

    PrepareEngineParameterBlock(*m_model);
    EXPECT_EQ(p.textLinesPerPage, 58);
    EXPECT_EQ(p.modelTables, 640);
    EXPECT_EQ(p.tableRows, 3100);
    EXPECT_EQ(p.lpNonZeros, 0); // the engine's matrix grows as it needs
    // No link to the outside scheduler is written: its fields stay 0.
    EXPECT_EQ(p.skedConversionFactor, 0);
    EXPECT_EQ(p.skedOutputVolOn, 0);
    EXPECT_EQ(p.sectionFlags[kSectionBlendOn], 0);
    EXPECT_EQ(p.sectionFlags[kSectionBlendsSectionOn], 1); // its default
    EXPECT_EQ(p.sectionFlags[kSectionPenaltySectionOn], 0);
    EXPECT_EQ(p.sectionFlags[kSectionSignReverseSectionOn], 1);
    EXPECT_EQ(p.useCplex, 1);
    EXPECT_EQ(p.zeroTolerance, 2e-7); // EPSRHS with UseCplex, else ZTOLZE
    EXPECT_EQ(p.lbdPrice, 0);         // no branching price
    EXPECT_EQ(p.caseBound, 4);
    EXPECT_EQ(p.minBatchThreshold, 0); // no scheduling search
    EXPECT_EQ(p.minTfcBoundUpdate, 0);
    EXPECT_EQ(p.bldSlack, 1);
    EXPECT_EQ(p.source, 75.0);
    EXPECT_EQ(p.restPeriods, 3);
    EXPECT_EQ(p.maxCuts, 0);
    EXPECT_EQ(p.penesc, 1.5);
    EXPECT_EQ(p.maxesc, 4);
    EXPECT_EQ(p.npenesc, 3);
    EXPECT_EQ(p.automateMixedWeightVolOn, 1);
    EXPECT_EQ(p.mipOn, 1);
    EXPECT_EQ(p.dataValidationRunning, 1); // kept: the validation run sets it
    EXPECT_EQ(p.one640, 1);
    EXPECT_EQ(p.two1492, 2);
    EXPECT_EQ(p.one1592, 1);
    EXPECT_EQ(p.one1604, 1);
    EXPECT_STREQ(p.homeDirectory, "C:\\"); // a drive gets its backslash
    EXPECT_STREQ(p.dbfText, "DBF");
    EXPECT_EQ(Text(p.blankWord, 8), std::string(8, ' '));
    EXPECT_EQ(Text(p.runIdPrefix, 4), "B7Q2");
    EXPECT_EQ(Text(p.blankBlock, 256), std::string(255, ' ') + '\0');
    EXPECT_STREQ(p.periodCharacter, " ");

    s.m_UseCplex.SetValue(0);
    s.m_Xpress_LBDPRICE.SetValue(0.5);
    PrepareEngineParameterBlock(*m_model);
    EXPECT_EQ(p.zeroTolerance, 3e-6);
    EXPECT_EQ(p.lbdPrice, 0);
    p.dataValidationRunning = 0;
}

// The run's messages come from the string table, as the engine's do: the
// warning's code is blanked in the shown text and shown at its end (kept in the full one), a
// suppressed warning is neither, and a number without a text is no message.
TEST_F(RunPreparationTest, RunMessagesComeFromTheStringTableWithTheirSuppressions)
{
    CString shown = "unchanged", full = "unchanged";
    ASSERT_TRUE(FormatRunMessage(RUNMSG_CASE_TRUNCATED, "Refinery", shown, full, {"7", "CASE(3) > 0"}));
    EXPECT_EQ(full, "W699*** Warning.  Case 7 has been truncated.  SEL formula: CASE(3) > 0");
    EXPECT_EQ(shown, "  *** Warning.  Case 7 has been truncated.  SEL formula: CASE(3) > 0 [W699]");
    ASSERT_TRUE(FormatRunMessage(2646, "Refinery", shown, full, {}));
    EXPECT_EQ(full.Find("The Input Database connection failed"), 0) << full.str();

    shown = full = "unchanged";
    EXPECT_FALSE(FormatRunMessage(999999, "Refinery", shown, full, {"7"}));
    theApp.m_aSuppressedWarnings.Add(new CWarningMsg("Refinery:W699", CString()));
    EXPECT_FALSE(FormatRunMessage(RUNMSG_CASE_TRUNCATED, "Refinery", shown, full, {"7", "X"}));
    EXPECT_EQ(shown, "unchanged");
    EXPECT_EQ(full, "unchanged");
}

// A shown warning is recorded for the error assistant with its code, the
// text after "Warning." and two more characters, and the table name.
TEST_F(RunPreparationTest, AShownWarningIsRecordedWithItsCodeTextAndTable)
{
    GetEngineMessages().RemoveAll();
    ASSERT_TRUE(WriteRunWarning(RUNMSG_CASE_TRUNCATED, "Refinery", "CASE", {"12", "A > B"}));
    RecordRunWarning("no asterisk Warning.  here", "Refinery", "CASE");
    RecordRunWarning("W1*** no warning word", "Refinery", "CASE");
    ASSERT_EQ(GetEngineMessages().GetSize(), 1);
    const CErrorMessage& m = GetEngineMessages().GetAt(0);
    EXPECT_EQ(m.m_strCode, "W699");
    EXPECT_EQ(m.m_strMessage, "Case 12 has been truncated.  SEL formula: A > B");
    EXPECT_EQ(m.m_strModel, "Refinery");
    ASSERT_EQ(m.m_aTables.GetSize(), 1);
    EXPECT_EQ(m.m_aTables[0], "CASE");
}
