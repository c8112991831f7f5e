// The non-default settings of a model without a window: the rows, the
// Default button's rule, resetting rows at once, and the run-log box.
#include "appcore/NonlinearRuns.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "tests/support/AppStateGuard.h"
#include "tests/ui/settings/SettingsTestSupport.h"
#include "ui/settings/NonDefaultSettings.h"

#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"

#include <gtest/gtest.h>

namespace
{
// Each test gets a fresh model and changes its settings through m_model. The guard is declared
// first, so it is constructed before the model and destroyed after it.
class NonDefaultSettingsTest : public ::testing::Test
{
protected:
    testsupport::AppStateGuard m_guard;
    CQuorModelFile m_model;
};

// Finds the first row for a setting by linear search and gives -1 when there is none, so callers
// must check the result before they index Rows() with it.
int RowOf(const CNonDefaultSettings& s, const char* variable)
{
    for (size_t i = 0; i < s.Rows().size(); ++i)
        if (s.Rows()[i].variable == variable)
            return static_cast<int>(i);
    return -1;
}
} // namespace

TEST_F(NonDefaultSettingsTest, ResetPutsSelectedRowsBackAtOnce)
{
    m_model.m_settings.m_MAXPASS.SetValue(77);
    m_model.m_settings.m_GALS.SetValue(50);
    CNonDefaultSettings all(m_model, "");
    all.CollectNonDefaultSettings();
    EXPECT_EQ(all.Caption().str(), " Non-Default Model Settings");
    // Asserted rather than expected because the next line indexes column 0. The view of all tabs
    // has five columns, while the view of one tab, checked at the end, has four.
    ASSERT_EQ(all.Columns(400).size(), 5u);
    EXPECT_EQ(all.Columns(400)[0].width, 60); // 6u with u = 400 / 40
    const int maxpass = RowOf(all, "MAXPASS");
    const int gals = RowOf(all, "GALS");
    ASSERT_GE(maxpass, 0);
    ASSERT_GE(gals, 0);
    EXPECT_FALSE(all.CanReset({}));
    EXPECT_TRUE(all.CanReset({maxpass}));
    // Resetting writes the defaults into the model at once but keeps both rows in the list, so the
    // indices found above still hold. The rows then show value and default as equal, which turns
    // CanReset off.
    all.ResetToDefault({maxpass, gals});
    EXPECT_FALSE(all.CanReset({maxpass, gals})) << "both rows now show their defaults";
    EXPECT_EQ(all.Rows()[maxpass].value, all.Rows()[maxpass].defaultValue);
    EXPECT_EQ(m_model.m_settings.m_MAXPASS.GetValue(), GetDefaultModelSettings().m_MAXPASS.GetValue());
    EXPECT_EQ(m_model.m_settings.m_GALS.GetValue(), GetDefaultModelSettings().m_GALS.GetValue());

    CNonDefaultSettings general(m_model, "General");
    EXPECT_EQ(general.Caption().str(), "General Non-Default Model Settings");
    EXPECT_EQ(general.Columns(320).size(), 4u);
}

TEST_F(NonDefaultSettingsTest, RunLogBoxLinesAreEightyFourColumns)
{
    m_model.m_settings.m_EPSOPT.SetValue(1e-3);   // CPLEX L.P.
    m_model.m_settings.m_ZTOLPV.SetValue(1e-2);   // Xpress L.P.
    m_model.m_settings.m_VENK_Solver.SetValue(2); // VENK
    m_model.m_settings.m_MAXPASS.SetValue(77);    // Recursion: left out
    CNonDefaultSettings s(m_model, "");
    s.CollectNonDefaultSettings();
    const std::vector<CString> lines = s.LogLines(true, true);
    ASSERT_GE(lines.size(), 8u);
    for (const CString& line : lines)
        EXPECT_EQ(line.GetLength(), 84) << line.str();
    EXPECT_EQ(lines[0].str(), std::string(84, '*'));
    // The text is padded to the box width: 3 characters of left edge, 26 of title, 54 spaces and
    // the closing star make 84.
    EXPECT_EQ(lines[1].str(), "*  " + std::string("Non-Default Model Settings") + std::string(54, ' ') + "*");
    EXPECT_EQ(lines[3].Mid(3, 13).str(), "Modifications");
    EXPECT_EQ(lines[5].str(), "*  Setting Name                      Tab          Default Value    Actual Value    *");
    std::string body;
    // Joining the lines lets one search cover the whole box, whichever line a setting lands on.
    for (const CString& line : lines)
        body += line.str() + "\n";
    EXPECT_NE(body.find("EPSOPT"), std::string::npos);
    EXPECT_EQ(body.find("ZTOLPV"), std::string::npos) << "CPLEX chosen: no Xpress rows";
    EXPECT_NE(body.find("VENK_Solver"), std::string::npos);
    EXPECT_EQ(body.find("MAXPASS"), std::string::npos);
    EXPECT_NE(s.LogLines(false, false).size(), lines.size());
}

TEST_F(NonDefaultSettingsTest, ModelWithoutChangesHasOnlyTheFrame)
{
    CNonDefaultSettings s(m_model, "");
    s.CollectNonDefaultSettings();
    EXPECT_TRUE(s.Rows().empty());
    // Without rows the box shrinks to six lines of frame and headings.
    EXPECT_EQ(s.LogLines(false, true).size(), 6u);
}

TEST_F(NonDefaultSettingsTest, TheRunWithTheTableLoadLogsTheBoxFirst)
{
    m_model.m_settings.m_VENK_Solver.SetValue(2);
    std::vector<CString> kept;
    // The log fills the local vector kept, so it must be replaced before kept goes out of scope.
    Services::Get().SetRunLog(std::make_unique<settingstest::KeptLines>(kept));
    WriteNonDefaultSettingsBeforeRun(m_model); // nothing installed: nothing written
    EXPECT_TRUE(kept.empty());
    InstallNonDefaultSettingsLog();
    WriteNonDefaultSettingsBeforeRun(m_model);
    // Passing null takes the writer out again, so it does not stay installed after this test.
    SetNonDefaultSettingsLogWriter(nullptr);
    Services::Get().SetRunLog(std::make_unique<CHeadlessRunLog>());
    CNonDefaultSettings s(m_model, "");
    s.CollectNonDefaultSettings();
    // Comparing whole vectors checks count, order and text together: the run must write exactly
    // the lines LogLines gives for this model with both flags false.
    EXPECT_EQ(kept, s.LogLines(false, false));
}

// The box is run output, not a list of warnings: the console would echo each
// of its lines as a warning and count them in the run's warnings.
TEST_F(NonDefaultSettingsTest, TheBoxIsWrittenAsPlainRunOutput)
{
    // Records the severity of each line next to its text. The base class and this override each
    // add one entry per call, so index i means the same line in both vectors, which the failure
    // message below relies on.
    class Severities : public settingstest::KeptLines
    {
    public:
        Severities(std::vector<CString>& lines, std::vector<int>& severities)
            : KeptLines(lines), m_severities(severities)
        {
        }
        void AppendLine(const CString& text, int severity) override
        {
            KeptLines::AppendLine(text, severity);
            m_severities.push_back(severity);
        }

    private:
        std::vector<int>& m_severities;
    };
    m_model.m_settings.m_VENK_Solver.SetValue(2);
    std::vector<CString> kept;
    std::vector<int> severities;
    Services::Get().SetRunLog(std::make_unique<Severities>(kept, severities));
    InstallNonDefaultSettingsLog();
    WriteNonDefaultSettingsBeforeRun(m_model);
    SetNonDefaultSettingsLogWriter(nullptr);
    Services::Get().SetRunLog(std::make_unique<CHeadlessRunLog>());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(severities.empty());
    for (size_t i = 0; i < severities.size(); ++i)
    {
        EXPECT_EQ(severities[i], RUNMSG_INFO) << kept[i].str();
    }
}
