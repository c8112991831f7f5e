// The report explorer on the reports of a run of the example refinery, as a
// user would use it; pdfinfo counts the printed pages, cmp compares Save As.
#include "reports/gui/ExplorerView.h"

#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <QListWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace
{

std::string Output(const std::string& command, int* status)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        const int raw = ::pclose(pipe);
        *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    return out;
}

class ExplorerViewTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_home = new testsupport::TempFolder("explorer");
        const std::filesystem::path folder = s_home->path() / "Refinery";
        ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", folder));
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
        int status = 0;
        const std::string log = Output("QUOR_SETTINGS_DIR='" + (s_home->path() / "settings").string() +
                                           "' '" QUOR_PROGRAM_PATH "' run '" + folder.string() + "' 2>&1",
                                       &status);
        ASSERT_EQ(status, 0) << log;
    }
    static void TearDownTestSuite()
    {
        delete s_home;
        s_home = nullptr;
    }
    static CString Report(const char* name) { return CString((s_home->path() / "Refinery" / name).string().c_str()); }

    testsupport::AppStateGuard m_guard;
    static testsupport::TempFolder* s_home;
};
testsupport::TempFolder* ExplorerViewTest::s_home = nullptr;

TEST_F(ExplorerViewTest, FramePageShowsTheReportWithItsContentsAndGoesToPagesAndSections)
{
    CExplorerDoc document;
    document.SetPathName(Report("FullSolution000001_frame.html"), FALSE);
    CExplorerView view(document);
    view.resize(800, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.ShownFile(), Report("FullSolution000001.htm"));
    const CReportAnchors& anchors = view.Anchors();
    ASSERT_GE(anchors.pages.size(), 3u);
    // The contents list: one entry per section, the contents anchor first.
    ASSERT_GT(view.SideList()->count(), 10);
    EXPECT_EQ(view.SideList()->item(0)->text(), QString("Table of Contents"));
    EXPECT_EQ(view.SideList()->item(1)->text(), QString("Economic Summary"));

    QScrollBar* bar = view.Browser()->verticalScrollBar();
    const int last = static_cast<int>(anchors.pages.size());
    CString target;
    target.Format("page_%d", last);
    ASSERT_TRUE(view.GoTo(target, false));
    const int atLast = bar->value();
    EXPECT_GT(atLast, 0);
    target.Format("page_%d", last + 1);
    EXPECT_FALSE(view.GoTo(target, false));
    EXPECT_EQ(bar->value(), atLast);
    ASSERT_TRUE(view.GoTo("Material_Sales", false));
    EXPECT_LT(bar->value(), atLast);
    EXPECT_FALSE(view.GoTo("NoSuchSection", false));
}

TEST_F(ExplorerViewTest, FindNextPreviousAndNotFound)
{
    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink(nullptr);
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    CExplorerDoc document;
    document.SetPathName(Report("SummarySolution000001.htm"), FALSE);
    CExplorerView view(document);
    ASSERT_TRUE(view.Find("naphtha", true));
    const int first = view.Browser()->textCursor().position();
    ASSERT_TRUE(view.FindNext());
    const int second = view.Browser()->textCursor().position();
    EXPECT_GT(second, first);
    ASSERT_TRUE(view.FindPrevious());
    EXPECT_LT(view.Browser()->textCursor().position(), second);
    EXPECT_FALSE(view.Find("no such words here", true));
    SetMessagePresenter(previous);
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
    const std::string info = Output("pdfinfo '" + pdf + "' | sed -n 's/^Pages: *//p'", &status);
    ASSERT_EQ(status, 0) << info;
    // Every report page begins a printed page (the banner is the first).
    EXPECT_GE(std::atoi(info.c_str()), static_cast<int>(view.Anchors().pages.size())) << info;

    const CString copy = CString(s_home->File("copy.htm").c_str());
    ASSERT_TRUE(document.OnSaveDocument(copy));
    EXPECT_EQ(std::system(("cmp -s '" + copy.str() + "' '" + Report("FullSolution000002.htm").str() + "'").c_str()), 0);
}

} // namespace
