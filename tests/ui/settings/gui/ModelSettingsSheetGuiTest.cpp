// The model settings sheet in the window, acting as a planner: edits from
// the pages' rules, the whole-sheet check, a question answered, OK, the
// model file saved and read again; Cancel after Defaults; the sheet from an
// execution dialog; the output database page with the connection dialog.
#include "appcore/QUOR32App.h"
#include "app/gui/MainFrame.h"
#include "run/gui/ExecutionDialog.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/db/DbConnectString.h"
#include "gui/framework/PropertyPage.h"
#include "gui/framework/QtText.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "tests/ui/settings/gui/SettingsGuiSupport.h"
#include "ui/settings/ModelSettingsSheet.h"
#include "ui/settings/OutputDatabasePage.h"
#include "ui/settings/gui/SettingsWindows.h"
#include "util/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

using namespace settingsgui;

namespace
{
class ModelSettingsGuiTest : public RefineryGuiTest
{
protected:
    void SetUp() override
    {
        RefineryGuiTest::SetUp();
        m_frame = StartWindow(TestCommandLine({FolderText()}));
        ASSERT_TRUE(m_frame);
        ASSERT_TRUE(theApp.m_model);
        GetProgramOptions().ModelSettingsStartPage = 0;
    }
    void TearDown() override
    {
        m_frame.reset();
        ShutDownWindow();
        RefineryGuiTest::TearDown();
    }
    CModelSettingValues& S() { return theApp.m_model->m_settings; }
    std::unique_ptr<CQuorModelFile> Reload() const
    {
        auto model = std::make_unique<CQuorModelFile>();
        model->m_bUnattended = true;
        if (!model->LoadFromDirectory("Refinery", Folder().string().c_str()))
            return nullptr;
        return model;
    }
    std::filesystem::path ModelFile() const { return Folder() / "QuorModel.qorx"; }

    std::unique_ptr<CMainFrame> m_frame;
};
} // namespace

TEST_F(ModelSettingsGuiTest, OkWritesTheEditsAndTheModelFileKeepsThem)
{
    S().m_GALS.SetValue(42.123456789);
    S().m_LOCCASE.SetValue(2);
    ASSERT_TRUE(theApp.m_model->Save(theApp.m_strVersion, "", FALSE));
    const std::map<CString, CString> before = SettingTexts(Reload()->m_settings);
    bool refusedStayedOpen = false;
    ModalDriver driver(
        "id15207",
        [&](QDialog& dialog)
        {
            CPropertySheet& sheet = Sheet(dialog);
            Type(On<QLineEdit>(sheet, "General", 16044), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX123456"));
            Type(On<QLineEdit>(sheet, "Currency", 16067), QStringLiteral("abc"));
            Type(On<QLineEdit>(sheet, "Size Limits", 16248), QStringLiteral("24001")); // asked, answered Yes
            Type(On<QLineEdit>(sheet, "Miscellaneous", 1552), QString());
            ClickOk(dialog); // 2678: the sheet stays as left
            refusedStayedOpen = dialog.isVisible();
            Type(On<QLineEdit>(sheet, "Miscellaneous", 1552), QStringLiteral("5"));
            ClickOk(dialog);
        },
        QMessageBox::Yes);
    EXPECT_TRUE(RunOpenModelSettingsSheet());
    ASSERT_TRUE(driver.Done());
    EXPECT_TRUE(refusedStayedOpen);
    ASSERT_EQ(driver.messages.size(), 4) << driver.messages.join("|").toStdString();
    // Each OK asks about the size limit before the whole sheet is checked.
    EXPECT_TRUE(driver.messages[0].startsWith(QStringLiteral("Rows in a Table is above")));
    EXPECT_EQ(driver.messages[1], ToQString(LoadResourceString(2678)));
    EXPECT_TRUE(driver.messages[2].startsWith(QStringLiteral("Rows in a Table is above")));
    EXPECT_EQ(driver.messages[3], ToQString(LoadResourceString(1819)));

    // What the file holds: the edits, the rules' values, everything else as before.
    std::unique_ptr<CQuorModelFile> reread = Reload();
    ASSERT_TRUE(reread);
    const std::map<CString, CString> expected = {{"TITLE1", "ABCDEFGHIJKLMNOPQRSTUVWX"},
                                                 {"TITLE2", "123456"},
                                                 {"TITLE3", ""},
                                                 {"MSCALE", "1"},
                                                 {"RESTARTEXCEL", "5"},
                                                 {"TableRows", "24001"},
                                                 {"LOCCASE", "0"}};
    const std::map<CString, CString> after = SettingTexts(reread->m_settings);
    ASSERT_EQ(after.size(), 757u);
    for (const auto& [name, text] : after)
    {
        auto it = expected.find(name);
        EXPECT_EQ(text.str(), (it == expected.end() ? before.at(name) : it->second).str()) << name.str();
    }
    EXPECT_EQ(reread->m_settings.m_GALS.GetValue(), 42.123456789);
    std::string xml;
    CString error;
    ASSERT_TRUE(CQuorModelFile::ReadModelFileText(ModelFile().string().c_str(), xml, error)) << error.str();
    const std::filesystem::path plain = Folder() / "xmllint-check.xml";
    std::ofstream(plain, std::ios::binary) << xml;
    EXPECT_EQ(Output("xmllint --noout '" + plain.string() + "' 2>&1"), "");
    const std::string info = Output("'" QUOR_PROGRAM "' info '" + Folder().string() + "' 2>&1");
    EXPECT_NE(info.find("RESTARTEXCEL"), std::string::npos) << info;
    EXPECT_NE(info.find("ABCDEFGHIJKLMNOPQRSTUVWX"), std::string::npos) << info;
}

TEST_F(ModelSettingsGuiTest, CancelAfterDefaultsChangesNothing)
{
    S().m_GALS.SetValue(7.25);
    S().m_VOL.SetValue("M3");
    const std::map<CString, CString> before = SettingTexts(S());
    const std::string fileBefore = FileText(ModelFile());
    QString galsAfterDefaults;
    ModalDriver driver("id15207",
                       [&](QDialog& dialog)
                       {
                           CPropertySheet& sheet = Sheet(dialog);
                           auto* tabs = sheet.findChild<QTabWidget*>(QStringLiteral("tabs"));
                           for (int i = 0; i < tabs->count(); ++i)
                           {
                               tabs->setCurrentIndex(i);
                               if (auto* defaults = sheet.Page(i)->findChild<QPushButton*>(QStringLiteral("id15003")))
                                   QTest::mouseClick(defaults, Qt::LeftButton);
                           }
                           galsAfterDefaults = On<QLineEdit>(sheet, "General", 16062)->text();
                           QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("id2")), Qt::LeftButton);
                       });
    EXPECT_TRUE(RunOpenModelSettingsSheet());
    EXPECT_EQ(galsAfterDefaults, QStringLiteral("42.0"));
    EXPECT_EQ(SettingTexts(S()), before);
    EXPECT_EQ(FileText(ModelFile()), fileBefore) << "Cancel saves nothing";
}

TEST_F(ModelSettingsGuiTest, FromTheExecutionDialogTheModeAndOutputAreReadOnly)
{
    bool advancedEnabled = true, typeEnabled = true, optionsEnabled = true;
    ModalDriver driver("id15207",
                       [&](QDialog& dialog)
                       {
                           CPropertySheet& sheet = Sheet(dialog);
                           advancedEnabled = On<QCheckBox>(sheet, "General", 1422)->isEnabled();
                           typeEnabled = On<QComboBox>(sheet, "Output Database", 1169)->isEnabled();
                           optionsEnabled = On<QPushButton>(sheet, "Output Database", 15004)->isEnabled();
                           ClickOk(dialog);
                       });
    CExecutionDialog execution(S(), S().m_ModelType.GetValue(), m_frame.get());
    execution.SetSheets([]() { RunModelSettingsSheetFromExecutionDialog(); }, {});
    QTimer::singleShot(0,
                       [&execution]() {
                           QTest::mouseClick(execution.findChild<QPushButton*>(QStringLiteral("id3")), Qt::LeftButton);
                       });
    QTimer::singleShot(0, [&execution]() { QTimer::singleShot(200, &execution, &QDialog::reject); });
    execution.exec();
    ASSERT_TRUE(driver.Done());
    EXPECT_FALSE(advancedEnabled);
    EXPECT_FALSE(typeEnabled);
    EXPECT_FALSE(optionsEnabled);
    EXPECT_FALSE(theApp.m_bSettingsFromExecutionDialog);
}

TEST_F(ModelSettingsGuiTest, ServerOutputThroughTheConnectionDialog)
{
    const QString password = QStringLiteral("pw;with}{=");
    QString connectionType, fieldEcho;
    ModalDriver connection("connectionDialog",
                           [&](QDialog& dialog)
                           {
                               Type(dialog.findChild<QLineEdit*>(QStringLiteral("host")), QStringLiteral("db.local"));
                               Type(dialog.findChild<QLineEdit*>(QStringLiteral("port")), QStringLiteral("5433"));
                               Type(dialog.findChild<QLineEdit*>(QStringLiteral("database")),
                                    QStringLiteral("results"));
                               Type(dialog.findChild<QLineEdit*>(QStringLiteral("user")), QStringLiteral("planner"));
                               auto* pw = dialog.findChild<QLineEdit*>(QStringLiteral("password"));
                               EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
                               Type(pw, password);
                               ClickOk(dialog);
                           });
    ModalDriver driver("id15207",
                       [&](QDialog& dialog)
                       {
                           CPropertySheet& sheet = Sheet(dialog);
                           auto* type = On<QComboBox>(sheet, "Output Database", 1169);
                           type->setCurrentText(QStringLiteral("SQL Server"));
                           connectionType = On<QComboBox>(sheet, "Output Database", 1170)->currentText();
                           auto* field = On<QLineEdit>(sheet, "Output Database", 1846);
                           field->clear();
                           fieldEcho = field->echoMode() == QLineEdit::Password ? "masked" : "plain";
                           QTest::mouseClick(On<QPushButton>(sheet, "Output Database", 1069), Qt::LeftButton);
                           ClickOk(dialog);
                       });
    EXPECT_TRUE(RunOpenModelSettingsSheet());
    ASSERT_TRUE(connection.Done());
    EXPECT_EQ(connectionType, QStringLiteral("OLE-DB"));
    EXPECT_EQ(fieldEcho, QStringLiteral("masked"));
    EXPECT_EQ(S().m_DatabaseOutputFormat.GetValue().str(), "SQL Server");
    EXPECT_EQ(S().m_DatabaseOutputConnectionType.GetValue().str(), "OLE-DB");
    const ConnectionFields f = ParseConnectionFields(S().m_DatabaseOutputConnection.GetValue());
    EXPECT_EQ(f.host.str(), "db.local");
    EXPECT_EQ(f.port.str(), "5433");
    EXPECT_EQ(f.user.str(), "planner");
    EXPECT_EQ(ToQString(f.password), password);
    EXPECT_EQ(FileText(ModelFile()).find("pw;with"), std::string::npos) << "the password is sealed in the model file";
    std::unique_ptr<CQuorModelFile> reread = Reload();
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->m_settings.m_DatabaseOutputConnection.GetValue(), S().m_DatabaseOutputConnection.GetValue());
}

// OK after every page was shown and nothing changed stores nothing: the
// model holds no change its file does not, and the file is as it was.
TEST_F(ModelSettingsGuiTest, OkWithNothingChangedChangesNothing)
{
    const std::string fileBefore = FileText(ModelFile());
    ModalDriver driver("id15207",
                       [&](QDialog& dialog)
                       {
                           CPropertySheet& sheet = Sheet(dialog);
                           auto* tabs = sheet.findChild<QTabWidget*>(QStringLiteral("tabs"));
                           for (int i = 0; i < tabs->count(); ++i)
                               tabs->setCurrentIndex(i);
                           QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("id1")), Qt::LeftButton);
                       });
    EXPECT_TRUE(RunOpenModelSettingsSheet());
    EXPECT_TRUE(driver.Done());
    EXPECT_FALSE(theApp.m_model->HasUnsavedChanges());
    EXPECT_EQ(FileText(ModelFile()), fileBefore);
}
