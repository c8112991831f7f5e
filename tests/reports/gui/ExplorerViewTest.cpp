// The report explorer on the reports of a run of the example refinery, as a
// user would use it; pdfinfo counts the printed pages, cmp compares Save As.
// The case comparison dialog on the same run, through its command.
#include "reports/gui/CaseComparisonDialog.h"
#include "reports/gui/ExplorerView.h"

#include "run/CaseComparisonRun.h"
#include "model/QuorModelFile.h"
#include "reports/generator/RunReportGenerator.h"

#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

// The suite makes one run of the example model and shares its report folder among the tests, since
// a run is costly to repeat. A test that writes into the folder must therefore use names that the
// other tests don't read.
class ExplorerViewTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The folder is made before the run because the run writes into it. It is a static
        // pointer, so it outlives the single tests, and TearDownTestSuite deletes it and resets
        // the pointer to null.
        s_home = new testsupport::TempFolder("explorer");
        ASSERT_TRUE(
            testsupport::RunExampleModel("Refinery", s_home->path(), QUOR_PROGRAM_PATH, QUOR_ENGINE_LIBRARY_PATH));
    }
    static void TearDownTestSuite()
    {
        delete s_home;
        s_home = nullptr;
    }
    // The reports lie in the model's own subfolder: Report("a.htm") gives <home>/Refinery/a.htm.
    // It reads s_home, so it works only between the suite's set-up and tear-down.
    static CString Report(const char* name) { return CString((s_home->path() / "Refinery" / name).string().c_str()); }

    testsupport::AppStateGuard m_guard;
    static testsupport::TempFolder* s_home;
};
testsupport::TempFolder* ExplorerViewTest::s_home = nullptr;

// A page is read in the charset its meta tag names: a report of a UTF-8
// locale and one in the program's code page show the same text.
TEST(ExplorerViewCharset, APageIsReadInTheCharsetItNames)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("explorer-charset");
    // The accented letter takes two bytes (C3 A9) in UTF-8 and one (E9) in windows-1252, so
    // reading either page in the other's charset would give a different text.
    const std::pair<const char*, const char*> pages[] = {{"UTF-8", "Caf\xC3\xA9"}, {"windows-1252", "Caf\xE9"}};
    for (const auto& [charset, text] : pages)
    {
        SCOPED_TRACE(charset);
        const std::filesystem::path file = folder.path() / (std::string(charset) + ".htm");
        // Binary mode writes the bytes as they stand. The stream is a temporary, so the file is
        // flushed and closed at the end of this statement, before the view reads it.
        std::ofstream(file, std::ios::binary)
            << "<html><head><META http-equiv=Content-Type content=\"text/html; charset=" << charset
            << "\"></head><body><p>" << text << "</p></body></html>";
        CExplorerDoc document;
        // The path is set before the view is made: the view shows the page right after
        // construction, and nothing here asks it to load later.
        document.SetPathName(CString(file.string().c_str()), FALSE);
        CExplorerView view(document);
        EXPECT_EQ(view.Browser()->toPlainText(), QString::fromUtf8("Caf\xC3\xA9"));
    }
}

TEST_F(ExplorerViewTest, FramePageShowsTheReportWithItsContentsAndGoesToPagesAndSections)
{
    CExplorerDoc document;
    document.SetPathName(Report("FullSolution000001_frame.html"), FALSE);
    CExplorerView view(document);
    // The window is kept low so that the report is far taller than what is visible. The scroll bar
    // then has room to move, and the jumps below can be told apart by its value.
    view.resize(800, 300);
    view.show();
    // Scroll positions mean something only once the page is laid out in its final size, hence the
    // wait until the window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The document names the frame page, but the view shows the report page belonging to it,
    // FullSolution000001.htm.
    EXPECT_EQ(view.ShownFile(), Report("FullSolution000001.htm"));
    const CReportAnchors& anchors = view.Anchors();
    ASSERT_GE(anchors.pages.size(), 3u);
    // The contents list: one entry per section, the contents anchor first.
    ASSERT_GT(view.SideList()->count(), 10);
    EXPECT_EQ(view.SideList()->item(0)->text(), QString("Table of Contents"));
    EXPECT_EQ(view.SideList()->item(1)->text(), QString("Economic Summary"));

    QScrollBar* bar = view.Browser()->verticalScrollBar();
    // Page anchors count from 1, so the number of pages is also the number of the last one: with
    // 12 pages, page_12 exists and page_13 does not.
    const int last = static_cast<int>(anchors.pages.size());
    CString target;
    target.Format("page_%d", last);
    ASSERT_TRUE(view.GoTo(target, false));
    const int atLast = bar->value();
    EXPECT_GT(atLast, 0);
    target.Format("page_%d", last + 1);
    EXPECT_FALSE(view.GoTo(target, false));
    // A refused jump must leave the reader where they were, so the position is compared with the
    // one taken after the last good jump.
    EXPECT_EQ(bar->value(), atLast);
    // Section anchors go through the same GoTo as page anchors. This section stands before the
    // last page, so the bar must move back up.
    ASSERT_TRUE(view.GoTo("Material_Sales", false));
    EXPECT_LT(bar->value(), atLast);
    EXPECT_FALSE(view.GoTo("NoSuchSection", false));
}

TEST_F(ExplorerViewTest, FindNextPreviousAndNotFound)
{
    // The not-found message goes to this presenter, which collects it instead of opening a box
    // that would wait for a user.
    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink(nullptr);
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    CExplorerDoc document;
    document.SetPathName(Report("SummarySolution000001.htm"), FALSE);
    CExplorerView view(document);
    ASSERT_TRUE(view.Find("naphtha", true));
    // A hit moves the text cursor, so comparing cursor positions is enough to tell whether a
    // search went forwards or backwards.
    const int first = view.Browser()->textCursor().position();
    ASSERT_TRUE(view.FindNext());
    const int second = view.Browser()->textCursor().position();
    EXPECT_GT(second, first);
    ASSERT_TRUE(view.FindPrevious());
    EXPECT_LT(view.Browser()->textCursor().position(), second);
    EXPECT_FALSE(view.Find("no such words here", true));
    // The presenter is a local object, so the previous one is put back before it goes out of
    // scope.
    SetMessagePresenter(previous);
    // Exactly one message: the three searches that succeed above must not report anything, only
    // the failed one does.
    ASSERT_EQ(presenter.GetMessages().size(), 1u);
    EXPECT_EQ(presenter.GetMessages()[0].text, CString("The string 'no such words here' was not found."));
}

TEST_F(ExplorerViewTest, PrintsEveryPageAndSavesACopy)
{
    CExplorerDoc document;
    document.SetPathName(Report("FullSolution000002.htm"), FALSE);
    CExplorerView view(document);
    const std::string pdf = s_home->File("report.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    ASSERT_TRUE(view.PrintTo(printer));
    int status = 0;
    // pdfinfo prints a line such as "Pages:  12"; sed drops the label and the blanks and
    // suppresses the other lines, which leaves "12" for atoi.
    const std::string info = testsupport::CommandOutput("pdfinfo '" + pdf + "' | sed -n 's/^Pages: *//p'", &status);
    ASSERT_EQ(status, 0) << info;
    // Every report page begins a printed page (the banner is the first).
    EXPECT_GE(std::atoi(info.c_str()), static_cast<int>(view.Anchors().pages.size())) << info;

    const CString copy = CString(s_home->File("copy.htm").c_str());
    ASSERT_TRUE(document.OnSaveDocument(copy));
    // cmp -s prints nothing and exits with 0 only when the two files are the same byte for byte,
    // so a copy re-encoded or rewritten from the view would fail.
    EXPECT_EQ(std::system(("cmp -s '" + copy.str() + "' '" + Report("FullSolution000002.htm").str() + "'").c_str()), 0);
}

} // namespace

// RunCaseComparison blocks while its modal dialog is open, so the user's part is queued on a timer
// beforehand and runs inside the dialog's event loop. The checks after the call look at what the
// dialog left in the settings, the configuration file and the reports.
TEST_F(ExplorerViewTest, CaseComparisonDialogWritesTheCasesAndSectionsChecked)
{
    // Shows the input: CaseComparisonReportHtmlFmt, CaseComparisonReportXlsFmt
    InstallRunReportGenerator();
    RegisterCaseComparisonDialog();
    CQuorModelFile model;
    ASSERT_TRUE(model.Load("Refinery", CString(s_home->path().string().c_str()), "Xlsx", TRUE, TRUE));
    // This value becomes the base name of the output: Compared.htm, Compared_menu.htm and
    // Compared.xlsx are looked for below.
    model.m_settings.m_CaseComparison.SetValue("Compared");
    model.m_settings.m_CaseComparisonReportHtmlFmt.SetValue(1);
    // The workbook starts switched off and the case stack holds only case 4. The dialog changes
    // both, so the results can't come from the initial settings.
    model.m_settings.m_CaseComparisonReportXlsFmt.SetValue(0);
    model.m_settings.m_CaseComparisonCaseStack.SetValue("000004");

    std::vector<std::string> seen;
    // A delay of 0 fires as soon as an event loop runs, which is the dialog's. The captured locals
    // are still alive then, as the call that opens the dialog has not returned.
    QTimer::singleShot(0,
                       [&]
                       {
                           QWidget* dialog = QApplication::activeModalWidget();
                           ASSERT_NE(dialog, nullptr);
                           // The controls are found by object name, and all six are checked for
                           // null together before the first one is used.
                           auto* cases = dialog->findChild<QListWidget*>("id1148");
                           auto* range = dialog->findChild<QLineEdit*>("id1316");
                           auto* tree = dialog->findChild<QTreeWidget*>("id61452");
                           auto* ok = dialog->findChild<QPushButton*>("id1");
                           auto* workbook = dialog->findChild<QCheckBox*>("id61448");
                           auto* openWorkbook = dialog->findChild<QCheckBox*>("id1426");
                           ASSERT_TRUE(cases && range && tree && ok && workbook && openWorkbook);
                           for (int i = 0; i < cases->count(); ++i)
                               seen.push_back(cases->item(i)->text().toStdString());
                           EXPECT_EQ(range->text(), QString("000004"));
                           range->setText("1-3,5");
                           // setText changes the field without emitting editingFinished, so the
                           // signal is sent by hand. It makes the dialog expand "1-3,5" to
                           // six-digit case numbers.
                           Q_EMIT range->editingFinished();
                           EXPECT_EQ(range->text(), QString("000001-000003,000005"));
                           // Unchecking every section leaves nothing to confirm.
                           QTreeWidgetItem* root = tree->topLevelItem(0);
                           root->setCheckState(0, Qt::Unchecked);
                           EXPECT_FALSE(ok->isEnabled());
                           // One cost sub-section checks its group and the root.
                           QTreeWidgetItem* costs = nullptr;
                           // The cost group is recognised by having children of its own; if
                           // several groups had them, the last would be taken.
                           for (int i = 0; i < root->childCount(); ++i)
                               if (root->child(i)->childCount() > 0)
                                   costs = root->child(i);
                           ASSERT_NE(costs, nullptr);
                           costs->child(0)->setCheckState(0, Qt::Checked);
                           EXPECT_EQ(costs->checkState(0), Qt::Checked);
                           EXPECT_EQ(root->checkState(0), Qt::Checked);
                           root->child(0)->setCheckState(0, Qt::Checked); // FEEDSTOCK PURCHASES
                           EXPECT_TRUE(ok->isEnabled());
                           // Opening the workbook can be chosen only while the workbook is
                           // written. Switching the workbook on enables this box and also checks
                           // it, which is why it is clicked off again below.
                           EXPECT_FALSE(openWorkbook->isEnabled());
                           workbook->click();
                           EXPECT_TRUE(openWorkbook->isEnabled());
                           EXPECT_TRUE(openWorkbook->isChecked());
                           openWorkbook->click(); // written, not opened
                           ok->click();
                       });
    EXPECT_EQ(RunCaseComparison(model, CString(s_home->path().string().c_str())), 1);

    std::vector<std::string> stored;
    int status = 0;
    // The case list is read straight from the results file with the sqlite3 command, so the
    // dialog's list is compared with a source independent of the program.
    std::istringstream in(testsupport::CommandOutput("sqlite3 '" +
                                                         (s_home->path() / "Refinery" / "Results.Mdb").string() +
                                                         "' 'SELECT DISTINCT CaseID FROM PrCase ORDER BY 1'",
                                                     &status));
    for (std::string line; std::getline(in, line);)
        stored.push_back(" Case " + std::string(6 - std::min<size_t>(6, line.size()), '0') + line);
    // Both lists are compared in order. The stored id 4 is padded to " Case 000004" first; the min
    // keeps the subtraction from wrapping round for an id longer than six digits.
    EXPECT_EQ(seen, stored);
    for (const char* file : {"Compared.htm", "Compared_menu.htm", "Compared.xlsx", "QuorCaseComparisonReport.xml"})
        EXPECT_TRUE(std::filesystem::exists(s_home->path() / "Refinery" / file)) << file;
    // Confirming the dialog writes its choices back into the model's settings, the case range in
    // its expanded form.
    EXPECT_EQ(model.m_settings.m_CaseComparisonCaseStack.GetValue(), CString("000001-000003,000005"));
    EXPECT_EQ(model.m_settings.m_CaseComparisonReportXlsFmt.GetValue(), 1);
    EXPECT_EQ(model.m_settings.m_CaseComparisonReportXlsRptOpen.GetValue(), 0);
    const std::string config = testsupport::CommandOutput(
        "cat '" + (s_home->path() / "Refinery" / "QuorCaseComparisonReport.xml").string() + "'", &status);
    EXPECT_NE(config.find("<FEEDSTOCK_PURCHASES ReportSectionOn=\"1\""), std::string::npos) << config;
    // A sub-section is stored with its group's name in front, which keeps it apart from the
    // top-level section of the same name checked above.
    EXPECT_NE(config.find("COSTS__and__PRICES.FEEDSTOCK_PURCHASES"), std::string::npos) << config;
    // A section left unchecked is absent from the file rather than stored as switched off.
    EXPECT_EQ(config.find("UTILITY_SALES"), std::string::npos) << config;
    const std::string html =
        testsupport::CommandOutput("cat '" + (s_home->path() / "Refinery" / "Compared.htm").string() + "'", &status);
    EXPECT_NE(html.find("Case 000005"), std::string::npos);
    // Case 4 was the range set before the dialog opened; its absence shows that the range typed
    // there replaced it instead of adding to it.
    EXPECT_EQ(html.find("Case 000004"), std::string::npos);
}
