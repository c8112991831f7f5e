// The execution dialog's run controls acting as a user: solution evaluation,
// global optimization and the penalties with the caption that names them;
// the Settings... and Reporting... buttons; the periods and dates of a
// periodic model; the local models of the example global model, with the
// local report selection written to every local model; and the table cache
// found in a model folder written the program's way ("home\model").
#include "run/gui/ExecutionDialog.h"

#include "appcore/QUOR32App.h"
#include "cases/AssembledCase.h"
#include "run/ReportSelection.h"
#include "run/StandardModelRun.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/os/Path.h"
#include "tests/support/TestData.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// Failures show texts rather than their bytes.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace
{
template <class W>
W* Find(QWidget& dialog, int id)
{
    W* widget = dialog.findChild<W*>(QStringLiteral("id%1").arg(id));
    EXPECT_NE(widget, nullptr) << "control " << id;
    return widget;
}

void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

std::vector<std::string> Texts(const CHeadlessMessagePresenter& presenter)
{
    std::vector<std::string> texts;
    for (const MessageBoxRequest& m : presenter.GetMessages())
        texts.push_back(m.text.str());
    return texts;
}

// Records the questions OK asks and answers each with Cancel or No, so a
// question nobody expected shows as a dialog left open, never as a hang.
class QuestionRecorder
{
public:
    QuestionRecorder()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this]()
                         {
                             if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                             {
                                 questions << box->text();
                                 box->reject();
                             }
                         });
        m_timer.start();
    }
    QStringList questions;

private:
    QTimer m_timer;
};

class ExecutionDialogControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = SetMessagePresenter(&m_presenter);
        m_presenter.SetLogSink(nullptr);
        EnableMessageBoxes(TRUE);
        for (int n : {1, 2, 3})
            m_cases.Add(new CAssembledCase(n, n, "Model", "Case"));
        // The model folder as the program writes it, with its table cache.
        std::filesystem::create_directory(m_home.path() / "Model");
        for (const char* name : {"tables.map", "tables.fil"})
            std::ofstream(m_home.path() / "Model" / name) << "x";
    }
    void TearDown() override { SetMessagePresenter(m_previous); }
    CString ModelFolder() const { return JoinPath(CString(m_home.str().c_str()), "Model"); }

    testsupport::AppStateGuard m_guard;
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    testsupport::TempFolder m_home{"exec-controls"};
    CAutoDestructArray<CPtrArray, CAssembledCase*> m_cases;
};
} // namespace

TEST_F(ExecutionDialogControls, NonlinearChoicesShowInTheCaptionAndReachTheSettings)
{
    CModelSettingValues settings;
    settings.m_UseQlavOn.SetValue(1);
    settings.m_UseVenkMGOn.SetValue(1);
    settings.m_VENK_MS_On.SetValue(0);
    settings.m_SolveOn.SetValue(1);
    settings.m_GenerateOn.SetValue(0);
    CExecutionDialog dialog(settings, 0);
    dialog.SetFolders(ModelFolder(), m_home.str().c_str());
    dialog.LoadCases(m_cases, "Model");
    EXPECT_TRUE(Find<QCheckBox>(dialog, 1012)->isHidden()) << "the nonlinear generator keeps its own basis";

    Click(Find<QCheckBox>(dialog, 1423));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Standard Model Execution   (*** Prove Global Optimality ***)"));
    auto* scopeInitially = Find<QRadioButton>(dialog, 63515);
    auto* scopeRerun = Find<QRadioButton>(dialog, 63516);
    EXPECT_FALSE(scopeRerun->isEnabled()) << "no scope without automatic penalties";
    Click(Find<QCheckBox>(dialog, 63513));
    EXPECT_EQ(dialog.windowTitle(),
              QStringLiteral("Standard Model Execution   (*** Prove Global Optimality, Apply Penalties ***)"));
    EXPECT_TRUE(scopeInitially->isChecked());
    Click(scopeRerun);
    EXPECT_FALSE(scopeInitially->isChecked());

    // Solve off: neither global optimization nor penalties, and the caption says so.
    auto* solve = Find<QCheckBox>(dialog, 1429);
    Click(solve);
    EXPECT_FALSE(Find<QCheckBox>(dialog, 1423)->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>(dialog, 63513)->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Standard Model Execution   (*** Apply Penalties ***)"));
    Click(solve);

    // Solution evaluation of one case; with two the generator cannot, and says so.
    auto* evaluation = Find<QCheckBox>(dialog, 1422);
    auto* cases = Find<QListWidget>(dialog, 1148);
    for (int row = 0; row < cases->count(); ++row)
        cases->item(row)->setCheckState(Qt::Unchecked); // every case is selected at first
    cases->item(0)->setCheckState(Qt::Checked);
    Click(evaluation);
    EXPECT_TRUE(evaluation->isChecked());
    cases->item(2)->setCheckState(Qt::Checked);
    EXPECT_FALSE(evaluation->isChecked()) << "a second case clears it";
    evaluation->setEnabled(true); // reached anyway
    Click(evaluation);
    EXPECT_FALSE(evaluation->isChecked());
    EXPECT_EQ(Texts(m_presenter), (std::vector<std::string>{"Solution Evaluation is currently unavailable with the "
                                                            "QVT MG when running more than one case."}));
    cases->item(2)->setCheckState(Qt::Unchecked);
    Click(evaluation);

    // OK finds the table cache in the model folder, so asks nothing.
    QuestionRecorder recorder;
    dialog.accept();
    EXPECT_EQ(recorder.questions, QStringList());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(settings.m_VENK_GO_ProveGlobalOptimalityOn.GetValue(), 1);
    EXPECT_EQ(settings.m_AutomaticPenaltiesMode.GetValue(), 1);
    EXPECT_EQ(settings.m_ApplyPenaltiesInitially.GetValue(), 0);
    EXPECT_EQ(settings.m_ApplyPenalties.GetValue(), 0);
    EXPECT_EQ(settings.m_RunQuorDoctorOn.GetValue(), 1);
    EXPECT_EQ(dialog.Request().caseNumbers, (std::vector<int>{1}));
}

TEST_F(ExecutionDialogControls, SettingsAndReportingOpenTheirSheetsOrSaySoWithoutThem)
{
    CModelSettingValues settings;
    settings.m_UseQlavOn.SetValue(1);
    settings.m_SolveOn.SetValue(1);
    settings.m_UseLstReportsOn.SetValue(0);
    settings.m_VENK_GO_ProveGlobalOptimalityOn.SetValue(1);
    settings.m_VENK_MS_On.SetValue(0);
    CExecutionDialog dialog(settings, 0);
    const std::string xml = "<ReportConfiguration><HtmlReports><QuorReporting.PrimalReport ReportOn=\"1\"/>"
                            "</HtmlReports></ReportConfiguration>";
    dialog.SetReportSelectionXml(xml, "");
    Click(Find<QPushButton>(dialog, 3));
    Click(Find<QPushButton>(dialog, 1431));
    EXPECT_EQ(Texts(m_presenter),
              (std::vector<std::string>{"Model Settings: not available without the window's settings sheets.",
                                        "Report Settings: not available without the window's settings sheets."}));

    // With the sheets: Reporting... hands the rows as checked to the sheet
    // and shows what it stored; Settings... shows the caption it implies.
    bool primalWhenSheetRan = true;
    dialog.SetSheets([&settings]() { settings.m_VENK_MS_On.SetValue(1); },
                     [&]()
                     {
                         primalWhenSheetRan = settings.m_UseHtmlReportsOn.GetValue() != 0;
                         settings.m_UseLstReportsOn.SetValue(1);
                     });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Standard Model Execution   (*** Prove Global Optimality ***)"));
    Click(Find<QPushButton>(dialog, 3));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Standard Model Execution   (*** Test Global Optimality ***)"));
    settings.m_UseHtmlReportsOn.SetValue(0);
    Click(Find<QPushButton>(dialog, 1431));
    EXPECT_TRUE(primalWhenSheetRan) << "the selection is stored before the sheet runs";
    EXPECT_EQ(Find<QGroupBox>(dialog, 1450)->title(), QStringLiteral("Reports(HTML,LST)"));
    EXPECT_EQ(m_presenter.GetMessages().size(), 2u);
}

TEST_F(ExecutionDialogControls, PeriodicDatesAndTheDownReportPeriod)
{
    CModelSettingValues settings;
    settings.m_ModelType.SetValue(MODELTYPE_PERIODIC);
    settings.m_SolveOn.SetValue(1);
    settings.m_UseLstReportsOn.SetValue(1);
    settings.m_DownReportOn.SetValue(0);
    settings.m_PERIODTIME.SetValue(1.0);
    settings.m_CommonStartDate.SetValue(COleDateTime(2026, 3, 1, 6, 0, 0));
    CExecutionDialog dialog(settings, 1);
    dialog.SetFolders(ModelFolder(), m_home.str().c_str());
    dialog.SetPeriods({"1", "2"}, {"March", "April"}, {31, 30});
    auto* periods = Find<QComboBox>(dialog, 1150);
    ASSERT_EQ(periods->count(), 3);
    EXPECT_EQ(periods->itemText(0), QStringLiteral("ALL"));
    EXPECT_EQ(periods->itemText(2), QStringLiteral("2 - April"));
    EXPECT_FALSE(periods->isEnabled()) << "the period belongs to the down-the-page report";
    EXPECT_FALSE(Find<QLineEdit>(dialog, 16249)->isEnabled());
    EXPECT_EQ(Find<QLineEdit>(dialog, 16249)->text(), QStringLiteral("03/01/26 06:00"));
    EXPECT_EQ(Find<QLineEdit>(dialog, 16250)->text(), QStringLiteral("05/01/26 06:00"));

    Click(Find<QCheckBox>(dialog, 1456));
    ASSERT_TRUE(periods->isEnabled());
    periods->setCurrentIndex(2);
    QuestionRecorder recorder;
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Request().downReportPeriod, 2);
    EXPECT_EQ(settings.m_DownReportOn.GetValue(), 1);
    EXPECT_EQ(settings.m_CommonStartDate.GetValue(), COleDateTime(2026, 3, 1, 6, 0, 0));
}

TEST_F(ExecutionDialogControls, GlobalStartDateRefusesTextThatIsNoDate)
{
    CModelSettingValues settings;
    settings.m_ModelType.SetValue(MODELTYPE_GLOBAL);
    settings.m_SolveOn.SetValue(1);
    CExecutionDialog dialog(settings, 2);
    auto* start = Find<QLineEdit>(dialog, 16249);
    ASSERT_TRUE(start->isEnabled());
    start->clear();
    QTest::keyClicks(start, "31.02.x");
    QTest::keyClick(start, Qt::Key_Return);
    EXPECT_EQ(Texts(m_presenter), (std::vector<std::string>{"An invalid Schedule Start Date has been specified."}));
}

namespace
{
std::string LocalSelection(const char* primalOn)
{
    return std::string("<ReportConfiguration><HtmlReports><QuorReporting.PrimalReport ReportOn=\"") + primalOn +
           "\"/><QuorReporting.SummarySolutionReport ReportOn=\"1\"/></HtmlReports></ReportConfiguration>";
}
} // namespace

TEST_F(ExecutionDialogControls, GlobalModelLocalModelsAndTheirReportSelection)
{
    namespace fs = std::filesystem;
    for (const char* name : {"Global", "NorthPlant", "SouthPlant"})
        ASSERT_TRUE(testsupport::CopyExampleModel(name, m_home.path() / name));
    theApp.m_bUnattended = true;
    GetProgramOptions().HomeDirectory = m_home.str().c_str();
    GetProgramOptions().Model = "Global";
    ASSERT_TRUE(theApp.LoadModel()) << (Texts(m_presenter).empty() ? "" : Texts(m_presenter).front());
    CQuorModelFile& model = *theApp.m_model;
    CLocalModelLists& locals = GetLocalModelLists(theApp);
    ASSERT_EQ(locals.m_localModelFiles.GetSize(), 2);
    // The local group shows the first local model's selection; the second's differs.
    locals.m_localModelFiles[0]->SetReportConfigurationXml(LocalSelection("1"));
    locals.m_localModelFiles[1]->SetReportConfigurationXml(LocalSelection("0"));
    model.m_settings.m_SolveOn.SetValue(1);
    model.m_settings.m_GenerateOn.SetValue(1);
    model.m_settings.m_UseLstReportsOn.SetValue(0);
    model.m_settings.m_DatabaseDeleteOn.SetValue(1);
    for (int i = 0; i < 2; ++i)
        locals.m_localModelFiles[i]->m_settings.m_GenerateOn.SetValue(1);

    CExecutionDialog dialog(model.m_settings, 2);
    PrepareExecutionDialog(dialog);
    auto* list = Find<QListWidget>(dialog, 1475);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("NorthPlant"));
    EXPECT_TRUE(Find<QCheckBox>(dialog, 1474)->isChecked()) << "both local models set to generate";
    Click(Find<QCheckBox>(dialog, 1474));
    EXPECT_FALSE(list->item(1)->isSelected());
    list->item(1)->setSelected(true);
    EXPECT_FALSE(Find<QCheckBox>(dialog, 1474)->isChecked());
    auto* localPrimal = Find<QCheckBox>(dialog, 1464);
    ASSERT_TRUE(localPrimal->isChecked());
    Click(localPrimal);

    QuestionRecorder recorder;
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << recorder.questions.join(QLatin1Char('\n')).toStdString();
    CRunRequest request;
    TakeExecutionDialogChoices(dialog, request);
    EXPECT_EQ(dialog.Request().localModelsToGenerate, (std::vector<CString>{"SouthPlant"}));
    for (int i = 0; i < 2; ++i)
    {
        const CQuorModelFile& local = *locals.m_localModelFiles[i];
        CReportSelection written;
        ASSERT_TRUE(written.Load(local.m_reportSelectionXml)) << i;
        EXPECT_FALSE(written.IsReportSelected("HtmlReports", "QuorReporting.PrimalReport")) << "local model " << i;
        EXPECT_TRUE(written.IsReportSelected("HtmlReports", "QuorReporting.SummarySolutionReport")) << i;
        EXPECT_EQ(local.m_settings.m_GenerateOn.GetValue(), 0) << "the run generates the models chosen";
        EXPECT_EQ(local.m_settings.m_DatabaseDeleteOn.GetValue(), 1) << "the main model's maintenance";
    }

    // A local model whose folder is gone is named and left out.
    fs::remove_all(m_home.path() / "NorthPlant");
    m_presenter.Clear();
    CExecutionDialog again(model.m_settings, 2);
    PrepareExecutionDialog(again);
    ASSERT_EQ(Find<QListWidget>(again, 1475)->count(), 1);
    EXPECT_EQ(Find<QListWidget>(again, 1475)->item(0)->text(), QStringLiteral("SouthPlant"));
    EXPECT_EQ(Texts(m_presenter), (std::vector<std::string>{"Local Model: NorthPlant directory not found!"}));
}

// A model that has never run holds no report selection: the dialog shows the
// program's default for its type (the reports the run will write), with its
// rows enabled, not "< No report formats active >".
TEST_F(ExecutionDialogControls, AModelsFirstRunShowsTheDefaultReportSelection)
{
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", m_home.path() / "Refinery"));
    theApp.m_bUnattended = true;
    GetProgramOptions().HomeDirectory = m_home.str().c_str();
    GetProgramOptions().Model = "Refinery";
    ASSERT_TRUE(theApp.LoadModel()) << (Texts(m_presenter).empty() ? "" : Texts(m_presenter).front());
    CQuorModelFile& model = *theApp.m_model;
    ASSERT_TRUE(model.m_reportSelectionXml.empty()) << "the example has never run";
    model.m_settings.m_SolveOn.SetValue(1);
    model.m_settings.m_UseLstReportsOn.SetValue(0);

    CExecutionDialog dialog(model.m_settings, 0);
    PrepareExecutionDialog(dialog);
    const QString title = Find<QGroupBox>(dialog, 1450)->title();
    EXPECT_EQ(title, QStringLiteral("Reports(HTML)"));
    for (int row : {1439, 1438, 1437})
    {
        SCOPED_TRACE(row);
        EXPECT_TRUE(Find<QCheckBox>(dialog, row)->isChecked());
        EXPECT_TRUE(Find<QCheckBox>(dialog, row)->isEnabled());
    }
    // OK stores what the dialog showed, so the run and the next dialog agree.
    dialog.accept();
    CReportSelection stored;
    ASSERT_TRUE(stored.Load(model.m_reportSelectionXml));
    EXPECT_TRUE(stored.IsReportSelected("HtmlReports", "QuorReporting.PrimalReport"));
}
