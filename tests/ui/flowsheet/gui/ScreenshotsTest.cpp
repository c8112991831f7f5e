// Pictures of the flowsheet windows for people (scripts/screenshot runs these
// on a virtual X display; the ordinary test runs leave them out).
#include "app/gui/GuiStartup.h"
#include "app/gui/MainFrame.h"
#include "run/FileOpening.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "ui/flowsheet/FlowsheetOptions.h"
#include "ui/flowsheet/QuorflowDoc.h"
#include "ui/flowsheet/gui/NodeView.h"
#include "ui/flowsheet/gui/QuorflowView.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

using Screenshots = RefineryGuiTest;

// GoogleTest skips names starting with DISABLED_ unless it is run with
// --gtest_also_run_disabled_tests.
TEST_F(Screenshots, DISABLED_FlowsheetAndNodeView)
{
    const QByteArray folder = qgetenv("QUOR_SCREENSHOT_DIR");
    ASSERT_FALSE(folder.isEmpty()) << "QUOR_SCREENSHOT_DIR names the folder for the pictures";
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    frame->resize(1200, 760);
    frame->show();
    const std::filesystem::path flo = Folder() / "Result.flo";
    // The window opens a copy in the test's own folder, so the shared test data stays as it is; a
    // copy left there earlier is replaced.
    std::filesystem::copy_file(testsupport::TestDataFile("flowsheet/refinery.flo"), flo,
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(OpenFileByType(CString(flo.c_str())));
    auto* view = frame->findChild<CQuorflowView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    QTest::qWait(300);
    // Reads the window's pixels off the screen, so it must be exposed and painted first. A failed
    // save fails the test but lets the later pictures be taken.
    const auto grab = [&](const char* name)
    {
        const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(frame->winId());
        EXPECT_TRUE(picture.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name)));
    };
    grab("flowsheet-refinery.png");
    CQuorflowDoc& doc = view->Document();
    // The tag gives an id, and the id gives the index that the selection holds.
    doc.m_nSelectedNode = doc.FindNodeById(doc.FindNodeByTag("SCDU"));
    ASSERT_TRUE(OpenNodeView(doc));
    QTest::qWait(300);
    grab("flowsheet-node-view.png");
    // The same node with its rates.
    doc.Options()->m_bShowPathRates = TRUE;
    // Setting the option's field repaints nothing by itself; nullptr leaves no view out of the
    // update.
    doc.UpdateAllViews(nullptr);
    QTest::qWait(300);
    grab("flowsheet-node-view-rates.png");
    // Destroys view too, as a child of the frame.
    frame.reset();
    ShutDownWindow();
}
