// The one check of a setting's value, and the model file's reader going
// through it: every range at its least and largest value and just outside
// each; a whole number, a number or a text that the setting cannot take is
// named with the value as written: the setting shows its default, and a run
// does not start until the setting takes a value or the file is saved.
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "model/settings/SettingLimits.h"
#include "tests/model/settings/SettingEdges.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using settingedges::Edges;
using settingedges::Shown;

namespace
{
const CSettingItem& DefaultItem(const char* name)
{
    const CSettingItem* item = GetDefaultModelSettings().m_list.FindByName(name);
    if (!item)
        throw std::runtime_error(std::string("no setting ") + name);
    return *item;
}
} // namespace

TEST(SettingRanges, TheOneCheckTakesEachRangesEndsAndRefusesJustBeyond)
{
    for (const settingedges::Edge& edge : Edges())
    {
        const CSettingItem& item = DefaultItem(edge.name);
        for (const std::string& value : edge.taken)
            EXPECT_EQ(SettingValueProblem(item, value.c_str()), "") << edge.name << " " << Shown(value);
        for (const std::string& value : edge.refused)
        {
            const CString why = SettingValueProblem(item, value.c_str());
            EXPECT_EQ(why.Find(edge.name), 0) << edge.name << " " << Shown(value) << ": " << why.GetString();
        }
    }
    // A size above ten times the usual largest stands once the planner has
    // been asked (the sheet, a model file the sheet wrote), never beyond what
    // a table may hold.
    const CSettingItem& columns = DefaultItem("TableColumns");
    EXPECT_NE(SettingValueProblem(columns, "15001"), "");
    EXPECT_EQ(SettingValueProblem(columns, "100000", true), "");
    EXPECT_NE(SettingValueProblem(columns, "100001", true), "");
    EXPECT_NE(SettingValueProblem(columns, "199", true), "");
    EXPECT_EQ(SettingValueProblem(DefaultItem("MAXPASS"), "2147483647"), "MAXPASS may be 1 to 1000000");
    EXPECT_EQ(SettingValueProblem(DefaultItem("DAMP"), "10"), "DAMP may be above 0 and at most 1");
    EXPECT_EQ(SettingValueProblem(DefaultItem("ARANGE"), "1e308"),
              "ARANGE takes a whole number (ARANGE may be 1 to 600)");
}

class SettingRangesModelFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnableMessageBoxes(FALSE);
        fs::create_directories(m_home.path() / "Demo");
    }

    // The model file holding the one setting, loaded unattended.
    std::unique_ptr<CQuorModelFile> Load(const char* name, const std::string& value)
    {
        std::ofstream(m_home.path() / "Demo" / "QuorModel.qorx", std::ios::binary | std::ios::trunc)
            << "<?xml version=\"1.0\"?>\n<QuorConfiguration>\n  <Version>18.2.0</Version>\n  <Tables>\n"
               "  </Tables>\n  <Settings>\n    <Setting><Name>"
            << name << "</Name><Value>" << value << "</Value></Setting>\n  </Settings>\n</QuorConfiguration>\n";
        auto model = std::make_unique<CQuorModelFile>();
        model->m_bUnattended = true;
        model->m_bConversionAccepted = false;
        model->m_bArchiveBeforeConversion = true;
        EXPECT_TRUE(model->Load("Demo", CString(m_home.path().string().c_str()), "Xls", TRUE, FALSE));
        return model;
    }

    testsupport::AppStateGuard m_guard;
    testsupport::TempFolder m_home{"setting-ranges"};
};

TEST_F(SettingRangesModelFile, AValueTheSettingCannotTakeIsNamedAsWrittenAndKeepsTheDefault)
{
    for (const settingedges::Edge& edge : Edges())
    {
        const CString fallback = DefaultItem(edge.name).GetValueText();
        for (const std::string& value : edge.taken)
        {
            SCOPED_TRACE(std::string(edge.name) + " " + Shown(value));
            const auto model = Load(edge.name, value);
            EXPECT_TRUE(model->GetRefusedSettings().empty());
            // The value as the setting reads it.
            const CSettingItem& stored = *model->m_settings.m_list.FindByName(edge.name);
            CString expected = value.c_str();
            if (stored.GetValueType() == SETTING_TYPE_INT)
                expected = FormatSettingInt(ParseSettingInt(value.c_str()));
            else if (stored.GetValueType() == SETTING_TYPE_DOUBLE)
                expected = FormatSettingDouble(ParseSettingDouble(value.c_str()));
            EXPECT_EQ(stored.GetValueText(), expected);
        }
        for (const std::string& value : edge.refused)
        {
            SCOPED_TRACE(std::string(edge.name) + " " + Shown(value));
            const auto model = Load(edge.name, value);
            const std::vector<CString> refused = model->GetRefusedSettings();
            ASSERT_EQ(refused.size(), 1u);
            const std::string text = refused[0].str();
            EXPECT_EQ(text.rfind("The setting " + std::string(edge.name) + " of the model file has the value \"" +
                                     value.substr(0, 100),
                                 0),
                      0u)
                << text.substr(0, 300);
            // The run's message says what the run does; the model as opened
            // shows the default.
            EXPECT_TRUE(text.ends_with("; the run does not start until a value is stored in the setting or the "
                                       "model file is saved."))
                << text.substr(0, 300);
            ASSERT_EQ(model->GetLoadWarnings().GetSize(), 1);
            EXPECT_TRUE(model->GetLoadWarnings()[0].str().ends_with("; the setting keeps its default."));
            EXPECT_EQ(model->m_settings.m_list.FindByName(edge.name)->GetValueText(), fallback);
        }
    }
}

// A size the planner confirmed on the sheet stands in the model file up to
// what a table may hold; below the sheet's least it is refused.
TEST_F(SettingRangesModelFile, SizesStandUpToWhatATableMayHold)
{
    const struct
    {
        const char* name;
        const char* value;
        bool taken;
    } cases[] = {
        {"TableColumns", "200", true},         {"TableColumns", "100000", true},
        {"TableColumns", "199", false},        {"TableColumns", "100001", false},
        {"TableRows", "1000000", true},        {"TableRows", "1000001", false},
        {"TableRowColumns", "50000000", true}, {"TableRowColumns", "50000001", false},
        {"LPMatrixRows", "2147483647", true},  {"LPMatrixRows", "999", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Load(c.name, c.value)->GetRefusedSettings().empty(), c.taken) << c.name << " " << c.value;
}

TEST_F(SettingRangesModelFile, ARefusalStandsUntilTheSettingIsStoredOrTheFileSaved)
{
    auto model = Load("MAXPASS", "2147483647");
    ASSERT_EQ(model->GetRefusedSettings().size(), 1u);
    model->m_settings.m_MAXPASS.SetValue(12);
    EXPECT_TRUE(model->GetRefusedSettings().empty());

    // A save that finds nothing changed keeps the file, the value with it;
    // one that writes the file writes the default in its place.
    model = Load("ARANGE", "abc");
    ASSERT_TRUE(model->Save(model->m_strVersion, "", FALSE)) << model->GetLastError().GetString();
    ASSERT_EQ(model->GetRefusedSettings().size(), 1u);
    model->m_settings.m_MAXPASS.SetValue(12);
    ASSERT_TRUE(model->Save(model->m_strVersion, "", FALSE)) << model->GetLastError().GetString();
    EXPECT_TRUE(model->GetRefusedSettings().empty());
    auto again = std::make_unique<CQuorModelFile>();
    again->m_bUnattended = true;
    ASSERT_TRUE(again->Load("Demo", CString(m_home.path().string().c_str()), "Xls", TRUE, FALSE));
    EXPECT_TRUE(again->GetRefusedSettings().empty());
    EXPECT_EQ(again->m_settings.m_ARANGE.GetValue(), 30);
    EXPECT_EQ(again->m_settings.m_MAXPASS.GetValue(), 12);
}
