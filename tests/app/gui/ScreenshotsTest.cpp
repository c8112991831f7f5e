// Pictures of the window for people (scripts/screenshot runs these on a
// virtual X display; the ordinary test runs leave them out).
#include "app/gui/GuiStartup.h"
#include "app/gui/MainFrame.h"
#include "tests/app/gui/GuiTestSupport.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

using Screenshots = RefineryGuiTest;

TEST_F(Screenshots, DISABLED_MainWindowWithRefinery)
{
    const QByteArray folder = qgetenv("QUOR_SCREENSHOT_DIR");
    ASSERT_FALSE(folder.isEmpty()) << "QUOR_SCREENSHOT_DIR names the folder for the pictures";
    std::unique_ptr<CMainFrame> frame = StartWindow(ParseGuiCommandLine({FolderText()}));
    frame->resize(1200, 760);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    QTest::qWait(300);
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(frame->winId());
    EXPECT_TRUE(picture.save(QString::fromLocal8Bit(folder) + QStringLiteral("/main-window-refinery.png")));
    frame.reset();
    ShutDownWindow();
}
