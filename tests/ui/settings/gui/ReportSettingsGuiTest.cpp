// The report settings sheet reached from the execution dialog's
// "Reporting...", acting as a planner on the selection tree: a group's check,
// unchecking upwards, Move Down; the run that follows writes exactly the
// reports checked, with the sections in their new order, and opens them.
#include "appcore/QUOR32App.h"
#include "app/gui/MainFrame.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "gui/framework/CommandActions.h"
#include "gui/framework/QtText.h"
#include "platform/xml/XmlDocument.h"
#include "resources/CommandIds.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "tests/ui/settings/gui/SettingsGuiSupport.h"
#include "ui/settings/ReportSettingsSheet.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <regex>
#include <set>

using namespace settingsgui;

namespace
{
QTreeWidgetItem* Child(QTreeWidgetItem* parent, const char* text)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == QString::fromLatin1(text))
            return parent->child(i);
    return nullptr;
}

void Check(QTreeWidgetItem* item, bool on)
{
    ASSERT_NE(item, nullptr);
    item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

// The report files of the model folder (name with the case number).
std::set<std::string> ReportFiles(const std::filesystem::path& folder)
{
    std::set<std::string> files;
    const std::regex report(R"(.*\d{6}(\.htm|\.txt|\.xlsx)$)");
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (std::regex_match(entry.path().filename().string(), report))
            files.insert(entry.path().filename().string());
    return files;
}
} // namespace

TEST_F(RefineryGuiTest, ReportingFromTheExecutionDialogDecidesTheNextRunsReports)
{
    // Shows the input: OpenReportOn
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    ASSERT_TRUE(frame);
    ASSERT_TRUE(theApp.m_model);
    theApp.m_model->m_settings.m_OpenReportOn.SetValue(1);
    GetProgramOptions().ReportSettingsStartPage = 0;

    bool sheetShown = false;
    ModalDriver sheet(QStringLiteral("id%1").arg(IDD_REPORT_SETTINGS_SHEET),
                      [&](QDialog& dialog)
                      {
                          sheetShown = true;
                          auto* tree = On<QTreeWidget>(Sheet(dialog), "Selection", 1419);
                          ASSERT_NE(tree, nullptr);
                          QTreeWidgetItem* plant = tree->topLevelItem(0);
                          ASSERT_EQ(plant->text(0), QStringLiteral("Current Plant"));
                          QTreeWidgetItem* html = Child(plant, "HTM");
                          // The group's check reaches every report and section but Range and Trancol.
                          Check(html, false);
                          Check(html, true);
                          for (int i = 0; i < html->childCount(); ++i)
                          {
                              QTreeWidgetItem* report = html->child(i);
                              const bool expected = report->text(0) != "Range" && report->text(0) != "Trancol";
                              EXPECT_EQ(report->checkState(0) == Qt::Checked, expected)
                                  << report->text(0).toStdString();
                              for (int s = 0; s < report->childCount(); ++s)
                                  EXPECT_EQ(report->child(s)->checkState(0) == Qt::Checked, expected);
                          }
                          // Unchecking a report's last section unchecks the report.
                          QTreeWidgetItem* across = Child(html, "Across the Page");
                          for (int s = 0; s < across->childCount(); ++s)
                              Check(across->child(s), false);
                          EXPECT_EQ(across->checkState(0), Qt::Unchecked);
                          EXPECT_EQ(html->checkState(0), Qt::Checked);
                          // The whole text group off, then one text report on.
                          QTreeWidgetItem* text = Child(plant, "TXT");
                          Check(text, false);
                          Check(Child(text, "Summary Solution"), true);
                          // Move Down: Material Purchases after Material Sales in the full solution.
                          QTreeWidgetItem* full = Child(html, "Full Solution");
                          tree->setCurrentItem(Child(full, "Purchases"));
                          auto* down = dialog.findChild<QPushButton*>(QStringLiteral("id1390"));
                          ASSERT_TRUE(down && down->isEnabled());
                          QTest::mouseClick(down, Qt::LeftButton);
                          EXPECT_EQ(full->child(1)->text(0), QStringLiteral("Sales"));
                          EXPECT_EQ(full->child(2)->text(0), QStringLiteral("Purchases"));
                          ClickOk(dialog);
                      });
    ExecutionDialogAnswerer confirm(
        [](QDialog& dialog)
        {
            // No case ticked: the base case runs.
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("id1148"));
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(Qt::Unchecked);
            auto* reporting = dialog.findChild<QPushButton*>(QStringLiteral("id1431"));
            ASSERT_NE(reporting, nullptr);
            QTest::mouseClick(reporting, Qt::LeftButton);
        });
    frame->Actions().Execute(ID_RUN_START);
    EXPECT_EQ(confirm.shown, 1);
    EXPECT_TRUE(sheetShown);

    // The model's selection holds the new order.
    CXmlDocument selection;
    ASSERT_TRUE(selection.LoadFromString(theApp.m_model->m_reportSelectionXml));
    const CXmlElement fullSolution = selection.GetRoot().GetChild("HtmlReports").GetChild("QuorReporting.DownReport");
    ASSERT_FALSE(fullSolution.IsNull());
    const std::vector<CXmlElement> sections = fullSolution.GetChildren();
    ASSERT_GE(sections.size(), 3u);
    EXPECT_EQ(sections[1].GetName(), CString("Sales"));
    EXPECT_EQ(sections[2].GetName(), CString("Purchases"));

    // Exactly the reports checked (the base case ran): HTML Primal/Dual, Full
    // Solution, Summary Solution; the text Summary Solution; the default workbooks.
    std::set<std::string> expected;
    for (const int caseNumber : {0})
    {
        char number[8];
        std::snprintf(number, sizeof number, "%06d", caseNumber);
        for (const char* name : {"PrimalDual%s.htm", "FullSolution%s.htm", "SummarySolution%s.htm",
                                 "SummarySolution%s.txt", "PrimalDual%s.xlsx", "SummarySolution%s.xlsx"})
        {
            char file[64];
            std::snprintf(file, sizeof file, name, number);
            expected.insert(file);
        }
    }
    EXPECT_EQ(ReportFiles(Folder()), expected);
    const std::string full = FileText(Folder() / "FullSolution000000.htm");
    ASSERT_NE(full.find("<p class=ml>Material Sales"), std::string::npos);
    EXPECT_LT(full.find("<p class=ml>Material Sales"), full.find("<p class=ml>Material Purchases"));

    // OpenReportOn: the case reports open in the window.
    int opened = 0;
    for (QMdiSubWindow* window : frame->findChild<QMdiArea*>()->subWindowList())
        opened += window->windowTitle().contains(QStringLiteral("000000"));
    EXPECT_GT(opened, 0);
    frame.reset();
    ShutDownWindow();
}

namespace
{
// Copies examples/Periodic into a temporary home folder; the window starts
// with the LST report switch on, as LST_REPORT=1 asks.
class PeriodicListingGuiTest : public GuiTest
{
protected:
    void SetUp() override
    {
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
        ::setenv("LST_REPORT", "1", 1);
        ASSERT_TRUE(testsupport::CopyExampleModel("Periodic", Folder()));
    }
    void TearDown() override
    {
        ::unsetenv("LST_REPORT");
        GuiTest::TearDown();
    }
    std::filesystem::path Folder() const { return m_home.path() / "Periodic"; }

    testsupport::TempFolder m_home{"gui-periodic"};
};
} // namespace

// The engine's listings in the sheet: a section unchecked under "Down the
// Page" is unchecked under "Across the Page" too (and checked back with it),
// leaving the report items as they were; OK stores the section's setting.
TEST_F(PeriodicListingGuiTest, ListingSectionsFollowEachOtherInTheWindow)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({QString::fromStdString(Folder().string())}));
    ASSERT_TRUE(frame);
    ASSERT_TRUE(theApp.m_model);
    ASSERT_TRUE(theApp.m_bListReport);
    GetProgramOptions().ReportSettingsStartPage = 0;
    CModelSettingValues& s = theApp.m_model->m_settings;
    s.m_UseLstReportsOn.SetValue(1);
    ASSERT_EQ(SettingTexts(s)["BlendsSectionOn"], CString("1"));

    bool shown = false;
    ModalDriver sheet(QStringLiteral("id%1").arg(IDD_REPORT_SETTINGS_SHEET),
                      [&](QDialog& dialog)
                      {
                          shown = true;
                          EXPECT_EQ(TabOf(Sheet(dialog), "LST Report Format"), 4);
                          auto* tree = On<QTreeWidget>(Sheet(dialog), "Selection", 1419);
                          ASSERT_NE(tree, nullptr);
                          QTreeWidgetItem* listing = Child(tree->topLevelItem(0), "LST");
                          QTreeWidgetItem* down = Child(listing, "Down the Page");
                          QTreeWidgetItem* across = Child(listing, "Across the Page");
                          ASSERT_TRUE(down && across);
                          const Qt::CheckState downReport = down->checkState(0);
                          const Qt::CheckState acrossReport = across->checkState(0);
                          ASSERT_EQ(Child(across, "Blending")->checkState(0), Qt::Checked);
                          Check(Child(down, "Blending"), false);
                          EXPECT_EQ(Child(across, "Blending")->checkState(0), Qt::Unchecked);
                          EXPECT_EQ(Child(across, "Penalty")->checkState(0), Qt::Checked);
                          Check(Child(across, "Penalty"), false);
                          EXPECT_EQ(Child(down, "Penalty")->checkState(0), Qt::Unchecked);
                          Check(Child(across, "Penalty"), true);
                          EXPECT_EQ(Child(down, "Penalty")->checkState(0), Qt::Checked);
                          // A section only one listing has changes nothing else.
                          Check(Child(down, "UtilityDisposition"), false);
                          EXPECT_EQ(Child(down, "StreamDisposition")->checkState(0), Qt::Checked);
                          EXPECT_EQ(down->checkState(0), downReport);
                          EXPECT_EQ(across->checkState(0), acrossReport);
                          ClickOk(dialog);
                      });
    EXPECT_TRUE(RunOpenModelReportSettingsSheet());
    EXPECT_TRUE(shown);
    const std::map<CString, CString> after = SettingTexts(s);
    EXPECT_EQ(after.at("BlendsSectionOn"), CString("0"));
    EXPECT_EQ(after.at("PenaltySectionOn"), CString("1"));
    EXPECT_EQ(after.at("UTMapSectionOn"), CString("0"));
    EXPECT_EQ(after.at("SDMapSectionOn"), CString("1"));
    frame.reset();
    ShutDownWindow();
}
