// The output database page against a PostgreSQL server the test starts: the
// connection dialog's Test fails on a wrong password or port, naming host,
// port and user but never the password, and succeeds on the right ones; a
// run of the model then stores its results on that server (psql counts
// them) and the saved model file holds no password.
#include "appcore/QUOR32App.h"
#include "app/gui/MainFrame.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "tests/platform/db/PostgresServer.h"
#include "tests/ui/settings/gui/SettingsGuiSupport.h"
#include "ui/settings/ModelSettingsSheet.h"
#include "ui/settings/gui/SettingsWindows.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>

using namespace settingsgui;

namespace
{
// The empty class adds nothing to the window fixture but gives this test a suite name of its own,
// which can be filtered separately.
class ConnectionTestOnServer : public RefineryGuiTest
{
};
} // namespace

TEST_F(ConnectionTestOnServer, TestNamesTheServerAndTheRunStoresItsResultsThere)
{
    // The server is a local of the test body, so it is still there for the console run and the
    // psql query after the window has closed.
    CPostgresServer server;
    if (!server.IsRunning())
        GTEST_SKIP() << "PostgreSQL or its ODBC driver is not available";
    const QString port = QString::number(server.GetPort());
    const QString password = QString::fromLatin1(CPostgresServer::kPassword);
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    ASSERT_TRUE(frame);
    GetProgramOptions().ModelSettingsStartPage = 0;

    struct Attempt
    {
        QString port;
        QString password;
        bool ok;
    };
    // Port 1 on loopback has nothing listening.
    const Attempt attempts[] = {
        {port, QStringLiteral("not-the-pw-42"), false}, {QStringLiteral("1"), password, false}, {port, password, true}};
    // The callback only collects the texts; they are judged after the dialogs have closed.
    QStringList results;
    // Two dialogs are nested here. The settings sheet's callback clicks button 1069, which opens
    // the connection dialog, and this callback runs before that click returns. Both drivers must
    // therefore be in place before the sheet is opened.
    ModalDriver connection(
        "connectionDialog",
        [&](QDialog& dialog)
        {
            Type(dialog.findChild<QLineEdit*>(QStringLiteral("host")), QStringLiteral("127.0.0.1"));
            Type(dialog.findChild<QLineEdit*>(QStringLiteral("database")), QStringLiteral("postgres"));
            Type(dialog.findChild<QLineEdit*>(QStringLiteral("user")), QStringLiteral("postgres"));
            // The order of the attempts matters: the working port and password come last, so they
            // are what the fields hold when OK is clicked and what the later run connects with.
            for (const Attempt& a : attempts)
            {
                Type(dialog.findChild<QLineEdit*>(QStringLiteral("port")), a.port);
                Type(dialog.findChild<QLineEdit*>(QStringLiteral("password")), a.password);
                QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("test")), Qt::LeftButton);
                // The label is read straight after the click, which relies on the connection test
                // finishing within the click handler.
                results << dialog.findChild<QLabel*>(QStringLiteral("testResult"))->text();
            }
            ClickOk(dialog);
        });
    ModalDriver driver("id15207",
                       [&](QDialog& dialog)
                       {
                           CPropertySheet& sheet = Sheet(dialog);
                           On<QComboBox>(sheet, "Output Database", 1169)->setCurrentText(QStringLiteral("SQL Server"));
                           On<QLineEdit>(sheet, "Output Database", 1846)->clear();
                           QTest::mouseClick(On<QPushButton>(sheet, "Output Database", 1069), Qt::LeftButton);
                           ClickOk(dialog);
                       });
    EXPECT_TRUE(RunOpenModelSettingsSheet());
    ASSERT_TRUE(connection.Done());
    // The size is asserted first because the loop below indexes results and attempts together.
    ASSERT_EQ(results.size(), 3);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(results[i].toStdString());
        EXPECT_EQ(results[i].contains(QStringLiteral("succeeded")), attempts[i].ok);
        if (!attempts[i].ok)
        {
            EXPECT_TRUE(results[i].contains(QStringLiteral("host 127.0.0.1, port ") + attempts[i].port +
                                            QStringLiteral(", user postgres")));
            // Each failed attempt is checked against the password it used. For the wrong port that
            // is the server's real password, so a leak of either one is caught.
            EXPECT_FALSE(results[i].contains(attempts[i].password));
        }
    }
    EXPECT_EQ(FileText(Folder() / "QuorModel.qorx").find(CPostgresServer::kPassword), std::string::npos);
    // The window is closed before the model is run by a separate process on the same folder.
    frame.reset();
    ShutDownWindow();

    // The run's output is kept for the failure message; whether the run worked is judged by the
    // rows it left on the server.
    const std::string run = Output(std::string("'") + QUOR_PROGRAM + "' run '" + Folder().string() + "' 2>&1");
    // The options -At make psql print the bare number without heading or padding, and PGPASSWORD
    // spares it a prompt that would block the test.
    const std::string count =
        Output("PGPASSWORD='" + std::string(CPostgresServer::kPassword) + "' '" + CPostgresServer::BinDir() +
               "/psql' -h 127.0.0.1 -p " + std::to_string(server.GetPort()) +
               " -U postgres -d postgres -At -c 'SELECT count(*) FROM \"PrSolution\"' 2>&1");
    // If psql fails, its error text begins with no number, atoi gives 0 and the check fails with
    // both outputs shown.
    EXPECT_GT(std::atoi(count.c_str()), 0) << count << "\n" << run;
}
