// The sheet "General Program Options" in the window, acting as a user: the
// start page, the page rules, OK writing the options and their effects, a
// value the sheet cannot take refused with its message, Cancel changing
// nothing.
#include "ui/commands/ProgramOptionsFields.h"
#include "appcore/QUOR32App.h"
#include "app/gui/MainFrame.h"
#include "app/gui/OptionsSheet.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "gui/framework/CommandActions.h"
#include "gui/framework/PropertyPage.h"
#include "gui/framework/QtText.h"
#include "resources/CommandIds.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "tests/support/AppStateGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace
{
// Acts on the sheet once it is the modal window, then leaves it to `act`'s
// last step (OK or Cancel). Message boxes that come up are kept and closed.
class SheetDriver
{
public:
    explicit SheetDriver(std::function<void(CPropertySheet&)> act) : m_act(std::move(act))
    {
        // Two timers: a timer's slot is not entered again while it runs, and
        // the sheet's own boxes come up while `act` runs.
        m_sheetTimer.setInterval(20);
        QObject::connect(&m_sheetTimer, &QTimer::timeout,
                         [this]()
                         {
                             auto* sheet = qobject_cast<CPropertySheet*>(QApplication::activeModalWidget());
                             if (!sheet || m_done)
                                 return;
                             m_done = true;
                             startTab = sheet->CurrentPage();
                             m_act(*sheet);
                         });
        m_boxTimer.setInterval(20);
        QObject::connect(&m_boxTimer, &QTimer::timeout,
                         [this]()
                         {
                             if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                             {
                                 messages << box->text();
                                 box->done(QMessageBox::Ok);
                             }
                         });
        m_sheetTimer.start();
        m_boxTimer.start();
    }
    int startTab = -1;
    QStringList messages;

private:
    std::function<void(CPropertySheet&)> m_act;
    QTimer m_sheetTimer;
    QTimer m_boxTimer;
    bool m_done = false;
};

// A control of the page shown (pages share some control ids, as 1422).
template <class T>
T* Control(CPropertySheet& sheet, UINT id)
{
    return sheet.Page(sheet.CurrentPage())->findChild<T*>(QStringLiteral("id%1").arg(id));
}

void ShowTab(CPropertySheet& sheet, int index)
{
    sheet.findChild<QTabWidget*>(QStringLiteral("tabs"))->setCurrentIndex(index);
}
} // namespace

TEST_F(RefineryGuiTest, ProgramOptionsOkWritesTheOptionsAndTheirEffects)
{
    // Shows the input: ProgramOptionsStartPage
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    ASSERT_TRUE(frame);
    CQuorWinGlobalOptions& options = GetProgramOptions();
    options.ProgramOptionsStartPage = 2;
    options.RestartExcelBetweenCases = 0;
    options.LeaveServersOpen = 1;
    options.LauchFrameHtmlReports = 1;
    options.DatabaseOutputFormat = "Access 2000/2003 (9.0/11.0)";
    options.DatabaseLogDir = "";

    bool leaveEnabledAfterRestart = true;
    bool leaveCheckedAfterRestart = true;
    SheetDriver driver(
        [&](CPropertySheet& sheet)
        {
            // Restart Excel clears and disables Leave Servers Open.
            ShowTab(sheet, OPTIONS_PAGE_SPREADSHEET);
            Control<QCheckBox>(sheet, IDC_OPT_RESTART_EXCEL)->click();
            auto* leave = Control<QCheckBox>(sheet, IDC_OPT_LEAVE_SERVERS_OPEN);
            leaveEnabledAfterRestart = leave->isEnabled();
            leaveCheckedAfterRestart = leave->isChecked();
            ShowTab(sheet, OPTIONS_PAGE_DATABASE);
            Control<QComboBox>(sheet, IDC_OPT_ACCESS_VERSION)->setCurrentText(QStringLiteral("Access 2007 (12.0)"));
            ShowTab(sheet, OPTIONS_PAGE_REPORT);
            Control<QCheckBox>(sheet, 1422)->click(); // Launch HTML Reports with Frames off
            auto* header = Control<QLineEdit>(sheet, 1316);
            QTest::keyClicks(header, QStringLiteral("North plant"));
            QTest::mouseClick(sheet.findChild<QPushButton*>(QStringLiteral("id1")), Qt::LeftButton);
        });
    EXPECT_EQ(frame->Actions().Execute(ID_PROGRAM_OPTIONS), RouteResult::Executed);

    EXPECT_EQ(driver.startTab, OPTIONS_PAGE_EXECUTION) << "opens on the remembered page";
    EXPECT_FALSE(leaveEnabledAfterRestart);
    EXPECT_FALSE(leaveCheckedAfterRestart);
    EXPECT_EQ(options.RestartExcelBetweenCases, 1);
    EXPECT_EQ(options.LeaveServersOpen, 0);
    EXPECT_EQ(options.LauchFrameHtmlReports, 0);
    EXPECT_EQ(options.AdditionalReportHeader.str(), "North plant");
    EXPECT_EQ(options.DatabaseOutputFormat.str(), "Access 2007 (12.0)");
    EXPECT_EQ(options.ProgramOptionsStartPage, OPTIONS_PAGE_REPORT) << "the page active at OK";
    // The effects of OK: the model's Access version, the Open dialog's
    // filter, the notice naming the log database in the home folder.
    ASSERT_TRUE(theApp.m_model);
    EXPECT_EQ(theApp.m_model->m_settings.m_AccessVersion.GetValue().str(), "Access 2007 (12.0)");
    EXPECT_EQ(theApp.m_strOpenFileFilter.Left(39).str(), "Reports (*.lst;*.txt;*.htm;*.log;*.mps)");
    ASSERT_EQ(driver.messages.size(), 1);
    EXPECT_TRUE(driver.messages[0].contains(QStringLiteral("QRLOG11.mdb log database file")))
        << driver.messages[0].toStdString();
    EXPECT_TRUE(driver.messages[0].contains(ToQString(options.HomeDirectory))) << driver.messages[0].toStdString();

    // Saved: a new options object reads the same values.
    CQuorWinGlobalOptions reread;
    reread.Load();
    EXPECT_EQ(reread.AdditionalReportHeader.str(), "North plant");
    EXPECT_EQ(reread.LauchFrameHtmlReports, 0);

    // Report Settings opens on the Report page.
    SheetDriver report([](CPropertySheet& sheet) { sheet.reject(); });
    EXPECT_EQ(frame->Actions().Execute(ID_REPORT_SETTINGS), RouteResult::Executed);
    EXPECT_EQ(report.startTab, OPTIONS_PAGE_REPORT);
    frame.reset();
    ShutDownWindow();
}

TEST_F(RefineryGuiTest, ProgramOptionsRefusesAnUnreadableFontAndCancelChangesNothing)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    ASSERT_TRUE(frame);
    CQuorWinGlobalOptions& options = GetProgramOptions();
    options.ProgramOptionsStartPage = 9; // out of range: the first page
    options.DatabaseOutputFormat = "Paradox";
    const CString font = options.ReportFont;
    const CString filter = theApp.m_strOpenFileFilter;

    bool stillOpen = false;
    QString shownVersion;
    SheetDriver driver(
        [&](CPropertySheet& sheet)
        {
            ShowTab(sheet, OPTIONS_PAGE_DATABASE);
            shownVersion = Control<QComboBox>(sheet, IDC_OPT_ACCESS_VERSION)->currentText();
            ShowTab(sheet, OPTIONS_PAGE_REPORT);
            auto* edit = sheet.findChild<QLineEdit*>(QStringLiteral("id%1_text").arg(IDC_OPT_SCREEN_FONT));
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("not a font"));
            sheet.accept(); // refused: the box is answered by the driver's timer
            stillOpen = sheet.isVisible();
            sheet.reject();
        });
    EXPECT_EQ(frame->Actions().Execute(ID_PROGRAM_OPTIONS), RouteResult::Executed);
    EXPECT_EQ(driver.startTab, OPTIONS_PAGE_SPREADSHEET);
    EXPECT_EQ(shownVersion, QStringLiteral("Access 97 (8.0)")) << "an unknown format shows Access 97";
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(driver.messages.size(), 1);
    EXPECT_EQ(driver.messages[0], QStringLiteral("The font description \"not a font\" cannot be read."));
    EXPECT_EQ(options.ReportFont, font);
    EXPECT_EQ(options.DatabaseOutputFormat.str(), "Paradox");
    EXPECT_EQ(theApp.m_strOpenFileFilter, filter);
    EXPECT_EQ(options.ProgramOptionsStartPage, OPTIONS_PAGE_REPORT) << "the page active at Cancel";
    frame.reset();
    ShutDownWindow();
}

TEST_F(GuiTest, UntouchedAccessFormatIsWrittenBackAsStored)
{
    // A stored format that is none of the four names shows Access 97 but is
    // kept unless the planner changes the list, and no notice is due.
    CQuorWinGlobalOptions& options = GetProgramOptions();
    options.DatabaseOutputFormat = "Paradox";
    SheetDriver driver([](CPropertySheet& sheet) { sheet.accept(); });
    const BOOL ok = ShowProgramOptions(OPTIONS_PAGE_DATABASE, [](ProgramOptionsSheetRun& run)
                                       { return RunProgramOptionsSheet(run, nullptr); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(driver.startTab, OPTIONS_PAGE_DATABASE);
    EXPECT_EQ(options.DatabaseOutputFormat.str(), "Paradox");
    EXPECT_TRUE(driver.messages.isEmpty()) << driver.messages.join(QLatin1Char('|')).toStdString();
}
