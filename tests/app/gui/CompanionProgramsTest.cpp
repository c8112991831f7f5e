// The programs the window starts beside itself, run in the test's process:
// the database tool starts the database browser on the model's results file
// or says what stops it; the case comparison wizard shows the dialog over a
// run's cases and writes the comparison.
#include "app/gui/CompanionPrograms.h"

#include "tests/app/gui/GuiTestSupport.h"
#include "app/gui/MainFrame.h"
#include "gui/framework/CommandActions.h"
#include "resources/CommandIds.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QTimer>
#include <QMessageBox>
#include <QPushButton>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace
{

// A stand-in sqlitebrowser on PATH that notes the file it was given.
class FakeBrowser
{
public:
    explicit FakeBrowser(const std::filesystem::path& folder) : m_note(folder / "opened.txt")
    {
        std::filesystem::create_directories(folder / "bin");
        const std::filesystem::path script = folder / "bin" / "sqlitebrowser";
        // The note is written under another name and renamed, so the test
        // never reads it half written.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << m_note.string() << ".part' && /bin/mv '"
                              << m_note.string() << ".part' '" << m_note.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        m_path = path ? path : "";
        ::setenv("PATH", (folder / "bin").string().c_str(), 1);
    }
    ~FakeBrowser() { ::setenv("PATH", m_path.c_str(), 1); }
    // The file the browser was started on (waits for it a while: the machine
    // may be loaded).
    std::string Opened() const
    {
        for (int i = 0; i < 600 && !std::filesystem::exists(m_note); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(m_note);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path m_note;
    std::string m_path;
};

} // namespace

TEST_F(RefineryGuiTest, DatabaseToolOpensTheResultsFileOrSaysWhatStopsIt)
{
    const QString folder = FolderText();
    QString message;
    EXPECT_EQ(RunDatabaseToolProgram({}, message), 2);
    EXPECT_TRUE(message.contains(QStringLiteral("QUOR")));
    EXPECT_EQ(RunDatabaseToolProgram({QStringLiteral("QUOR"), QString()}, message), 1);
    EXPECT_TRUE(message.contains(QStringLiteral("open a model"))) << message.toStdString();
    EXPECT_EQ(RunDatabaseToolProgram({QStringLiteral("QUOR"), folder}, message), 1);
    EXPECT_TRUE(message.contains(QStringLiteral("run the model first"))) << message.toStdString();

    const std::filesystem::path results = Folder() / "Results.Mdb";
    std::ofstream(results) << "";
    {
        FakeBrowser browser(m_home.path());
        EXPECT_EQ(RunDatabaseToolProgram({QStringLiteral("QUOR"), folder}, message), 0) << message.toStdString();
        EXPECT_EQ(std::filesystem::path(browser.Opened()), results);
    }
    {
        // No browser on PATH: the message names the package and the file.
        FakeBrowser browser(m_home.path() / "empty");
        std::filesystem::remove(m_home.path() / "empty" / "bin" / "sqlitebrowser");
        EXPECT_EQ(RunDatabaseToolProgram({QStringLiteral("QUOR"), folder}, message), 1);
        EXPECT_TRUE(message.contains(QStringLiteral("package sqlitebrowser"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Results.Mdb"))) << message.toStdString();
    }
}

namespace
{
// The case comparison dialog when it is the window shown; a message box
// shown instead is answered and its text kept in `messages`.
QWidget* CaseComparisonDialogShown(QStringList& messages)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal))
    {
        messages << box->text();
        box->done(QMessageBox::Ok);
        return nullptr;
    }
    return modal != nullptr && modal->objectName() == QStringLiteral("id176") ? modal : nullptr;
}
} // namespace

TEST_F(RefineryGuiTest, CaseComparisonWizardComparesTheCasesOfARun)
{
    ASSERT_TRUE(
        testsupport::RunExampleModel("Refinery", m_home.path() / "run", QUOR_PROGRAM, QUOR_ENGINE_LIBRARY_PATH));
    const std::filesystem::path model = m_home.path() / "run" / "Refinery";
    int listed = -1;
    QString firstCase;
    QStringList messages;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout,
                     [&]
                     {
                         QWidget* modal = CaseComparisonDialogShown(messages);
                         if (modal == nullptr)
                             return;
                         if (listed >= 0)
                         {
                             // Kept open after a message (the messages say why).
                             if (!messages.isEmpty())
                                 modal->findChild<QPushButton*>("id2")->click();
                             return;
                         }
                         auto* cases = modal->findChild<QListWidget*>("id1148");
                         ASSERT_NE(cases, nullptr);
                         listed = cases->count();
                         if (listed > 0)
                             firstCase = cases->item(0)->text();
                         auto* html = modal->findChild<QCheckBox*>("id61449");
                         ASSERT_NE(html, nullptr);
                         html->setChecked(true);
                         modal->findChild<QLineEdit*>("id1145")->setText(QStringLiteral("Compared"));
                         auto* range = modal->findChild<QLineEdit*>("id1316");
                         range->setText(QStringLiteral("1-3,5"));
                         Q_EMIT range->editingFinished();
                         // Written, not opened with the desktop's programs.
                         for (const char* id : {"id1425", "id1426", "id1424"})
                             if (auto* open = modal->findChild<QCheckBox*>(id))
                                 open->setChecked(false);
                         auto* ok = modal->findChild<QPushButton*>("id1");
                         EXPECT_TRUE(ok->isEnabled());
                         ok->click();
                         if (modal->isVisible() && messages.isEmpty())
                             modal->findChild<QPushButton*>("id2")->click();
                     });
    timer.start();
    EXPECT_EQ(RunCaseComparisonProgram({QStringLiteral("QUOR"), QString::fromStdString(model.string()),
                                        QStringLiteral("Refinery"), QStringLiteral("Data Source='x'")}),
              0);
    EXPECT_EQ(listed, 6);
    // Each case with its title beside its number.
    EXPECT_EQ(firstCase, QStringLiteral(" Case 000001  Base"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral("\n")).toStdString();
    for (const char* file : {"QuorCaseComparisonReport.xml", "Compared.htm"})
        EXPECT_TRUE(std::filesystem::exists(model / file)) << file;
}

// Run > Case Comparison Report with "Open Report: HTML" ticked: the report
// is written and opened in the window, or the planner is told why not.
TEST_F(RefineryGuiTest, TheCaseComparisonReportOpensWhenAskedTo)
{
    ASSERT_TRUE(
        testsupport::RunExampleModel("Refinery", m_home.path() / "run", QUOR_PROGRAM, QUOR_ENGINE_LIBRARY_PATH));
    const std::filesystem::path model = m_home.path() / "run" / "Refinery";
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({QString::fromStdString(model.string())}));
    ASSERT_TRUE(frame);
    frame->show();
    auto* area = frame->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    const int before = area->subWindowList().size();
    QStringList messages;
    bool confirmed = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout,
                     [&]
                     {
                         QWidget* modal = CaseComparisonDialogShown(messages);
                         if (modal == nullptr || confirmed)
                             return;
                         confirmed = true;
                         modal->findChild<QCheckBox*>("id61449")->setChecked(true);
                         modal->findChild<QLineEdit*>("id1145")->setText(QStringLiteral("Compared"));
                         auto* range = modal->findChild<QLineEdit*>("id1316");
                         range->setText(QStringLiteral("1-2"));
                         Q_EMIT range->editingFinished();
                         auto* open = modal->findChild<QCheckBox*>("id1425");
                         ASSERT_NE(open, nullptr);
                         open->setChecked(true);
                         modal->findChild<QPushButton*>("id1")->click();
                     });
    timer.start();
    EXPECT_EQ(frame->Actions().Execute(ID_CASE_COMPARISON_REPORT), RouteResult::Executed);
    QApplication::processEvents();
    timer.stop();
    EXPECT_TRUE(confirmed);
    EXPECT_TRUE(std::filesystem::exists(model / "Compared.htm"));
    const bool opened = area->subWindowList().size() > before;
    EXPECT_TRUE(opened || !messages.isEmpty()) << "the report neither opened nor was a reason given";
    EXPECT_TRUE(opened) << messages.join(QStringLiteral("\n")).toStdString();
    frame.reset();
    ShutDownWindow();
}
