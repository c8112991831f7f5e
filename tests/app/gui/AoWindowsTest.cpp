// The advanced optimisation commands in the window, acting as a user: the
// toolbar toggle, the RVQ viewer and the text report opened as a document.
#include "ui/commands/FileCommands.h"
#include "appcore/QUOR32App.h"
#include "app/gui/GuiStartup.h"
#include "app/gui/MainFrame.h"
#include "model/QuorModelFile.h"
#include "gui/framework/CommandActions.h"
#include "lib/slp/RvqFile.h"
#include "resources/CommandIds.h"
#include "tests/app/gui/GuiTestSupport.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace
{

// Updates the action before reading it, so the check mark reflects the present settings and not an
// earlier refresh. The id must belong to a known action, as the result of FindAction is used
// without a null check.
bool Checked(CMainFrame& frame, UINT id)
{
    frame.Actions().UpdateAction(id);
    return frame.Actions().FindAction(id)->isChecked();
}

// Writes twelve iterations, ROW1 to ROW12 with values 10 to 120, more than the viewer shows by
// default. A failed ASSERT here leaves only this helper; the calling test goes on.
void WriteSampleRvq(const std::string& path)
{
    CRvqData d;
    d.caseName = "000001";
    d.status = 1;
    d.statusText = "converged";
    for (int i = 1; i <= 12; ++i)
        d.iterations.push_back({i, 10.0 * i, 0, 0, "ROW" + std::to_string(i)});
    std::string error;
    ASSERT_TRUE(WriteRvqFile(path, d, error)) << error;
}

} // namespace

TEST_F(RefineryGuiTest, TheAoToggleFollowsItsMemory)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    ASSERT_TRUE(theApp.m_model);
    CModelSettingValues& s = theApp.m_model->m_settings;
    // From each starting pair, the pairs three toggles in a row give.
    const struct
    {
        int on, mg;
        int after[3][2];
    } rows[] = {
        {0, 0, {{1, 1}, {0, 0}, {1, 1}}},
        {1, 0, {{0, 0}, {1, 0}, {0, 0}}}, // the memory says only the solver was on
        {0, 1, {{1, 0}, {0, 0}, {1, 0}}},
    };
    // The rows share one window and one model, and nothing here clears the toggle's memory between
    // them, so what one row leaves behind is still there when the next begins.
    for (const auto& row : rows)
    {
        s.m_UseQlavOn.SetValue(row.on);
        s.m_UseVenkMGOn.SetValue(row.mg);
        for (const auto& want : row.after)
        {
            frame->Actions().Execute(ID_TOGGLE_AO);
            EXPECT_EQ(s.m_UseQlavOn.GetValue(), want[0]) << "from " << row.on << row.mg;
            EXPECT_EQ(s.m_UseVenkMGOn.GetValue(), want[1]) << "from " << row.on << row.mg;
            // The check mark follows m_UseQlavOn alone: the pair 1, 0 shows as checked just like
            // 1, 1.
            EXPECT_EQ(Checked(*frame, ID_TOGGLE_AO), want[0] == 1);
        }
    }
    frame.reset();
    ShutDownWindow();
}

TEST_F(RefineryGuiTest, TheRvqViewerAndTheTextReportOpenTheChosenFile)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    frame->show();
    WriteSampleRvq((Folder() / "Refinery_case1.rvq").string());
    // Answers the file choice in the user's place, so no dialog waits for input. It stays set for
    // both commands below.
    SetChooseFilesHook(
        [this](const FileDialogRequest&, int& index)
        {
            index = 1;
            return std::vector<CString>{CString((Folder() / "Refinery_case1.rvq").string().c_str())};
        });

    frame->Actions().Execute(ID_LAUNCH_RVQ_VIEWER);
    QWidget* viewer = nullptr;
    // The viewer is a window of its own, so it is looked for among the application's top-level
    // widgets and not below the frame.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("idAoViewer") && w->isVisible())
            viewer = w;
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("RVQ Viewer - Refinery_case1.rvq"));
    auto* iterations = viewer->findChild<QTableView*>(QStringLiteral("Iterations"));
    ASSERT_NE(iterations, nullptr);
    // The model's count of diagnostics (10 by default) of the twelve.
    EXPECT_EQ(iterations->model()->rowCount(), 10);
    // Rows count from 0, so row 2 is the third one. Finding ROW3 there shows that the ten rows
    // start at the first iteration and not at the third of the twelve.
    EXPECT_EQ(iterations->model()->index(2, 4).data().toString(), QStringLiteral("ROW3"));
    viewer->close();

    frame->Actions().Execute(ID_GENERATE_TEXT_REPORT);
    // The "_case1" ending matches that of the chosen Refinery_case1.rvq.
    EXPECT_TRUE(std::filesystem::exists(Folder() / "AO Execution Report_case1.log"));
    auto* area = frame->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    QMdiSubWindow* report = area->currentSubWindow();
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->windowTitle().contains(QStringLiteral("AO Execution Report_case1.log")))
        << report->windowTitle().toStdString();
    // The hook's lambda holds this test object's pointer, so it must not outlive the test.
    SetChooseFilesHook(nullptr);
    frame.reset();
    ShutDownWindow();
}
