// The report settings sheet reached from the execution dialog's
// "Reporting...", acting as a planner on the selection tree: a group's check,
// unchecking upwards, Move Down; the run that follows writes exactly the
// reports checked, with the sections in their new order, and opens them.
#include "app/core/QUOR32App.h"
#include "app/gui/MainFrame.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/gui/CommandActions.h"
#include "platform/gui/QtText.h"
#include "platform/xml/XmlDocument.h"
#include "resources/CommandIds.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "tests/ui/settings/gui/SettingsGuiSupport.h"
#include "ui/settings/ReportSettingsSheet.h"

#include <QMdiArea>
#include <QMdiSubWindow>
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
