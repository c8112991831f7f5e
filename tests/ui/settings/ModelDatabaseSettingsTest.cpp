// The model settings sheet on a model kept in an SQLite model database: OK
// saves the planner's edits into that database's EE_SETTINGS, where the
// sqlite3 program reads them.
#include "appcore/QUOR32App.h"
#include "model/QuorWinGlobalOptions.h"
#include "tests/modeldb/ModelDbFixture.h"
#include "tests/ui/settings/SettingsTestSupport.h"
#include "ui/settings/ModelSettingsSheet.h"

#include <gtest/gtest.h>

using namespace settingstest;

namespace
{
class ModelDatabaseSettingsTest : public modeldbtest::ModelDbFixture
{
};
} // namespace

TEST_F(ModelDatabaseSettingsTest, OkSavesTheEditsIntoEeSettings)
{
    theApp.m_bModelFileSavingEnabled = false; // the fixture's model has no file
    RegisterSettingsStrings();
    const std::filesystem::path db = MakeDatabase("model.db");
    KeepModelIn(db, 1);
    ASSERT_NO_FATAL_FAILURE(ReadSettingsOf(1));
    ASSERT_EQ(Sqlite(db, "SELECT LONGVAL FROM EE_SETTINGS WHERE MODELID=1 AND SETTINGNAME='RESTARTEXCEL';"), "500\n");

    RecordingPresenter boxes;
    ScriptedSheets sheets;
    sheets.On(IDD_MODEL_SETTINGS_SHEET,
              [](SheetScreen& s)
              {
                  s.Set("Miscellaneous", 1552, "750");
                  return true;
              });
    CQuorWinGlobalOptions options;
    EXPECT_TRUE(RunModelSettingsSheet(Model(), Model().m_settings, options, FALSE));
    theApp.m_bModelFileSavingEnabled = true;
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front().str();
    EXPECT_EQ(Model().m_settings.m_RESTARTEXCEL.GetValue(), 750);
    EXPECT_FALSE(Db().IsModelDatabaseOpen("TBLMODEL"));
    EXPECT_EQ(Sqlite(db, "SELECT LONGVAL FROM EE_SETTINGS WHERE MODELID=1 AND SETTINGNAME='RESTARTEXCEL';"), "750\n");
    EXPECT_EQ(Sqlite(db, "SELECT TEXTVAL FROM EE_SETTINGS WHERE MODELID=9;"), "NEVER\n") << "another model untouched";
}
