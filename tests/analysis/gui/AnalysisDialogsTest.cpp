// The basket reduction and goal programming dialogs acting as a user on a
// copy of the example refinery: candidates moved between the lists, a bound
// edited, a field that is no number refused with nothing stored, OK storing
// the settings, Cancel storing nothing.
#include "analysis/basket/BasketCandidates.h"
#include "analysis/basket/BasketColumns.h"
#include "analysis/goal/ParametricCommand.h"
#include "analysis/goal/ParametricDialogModel.h"
#include "analysis/gui/BasketReductionDlg.h"
#include "analysis/gui/GoalProgrammingDlg.h"
#include "analysis/gui/ParametricAnalysisDlg.h"
#include "analysis/gui/RangingDlg.h"
#include "appcore/QUOR32App.h"
#include "gui/framework/QtText.h"
#include "model/ModelSummary.h"
#include "model/QuorModelFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace
{

// Gives each test its own opened copy of the Refinery model, so a test may change settings and
// bounds freely. Messages go to m_presenter, and the tests count them: a message nobody expected
// makes a size check fail just as a missing one does.
class AnalysisDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The presenter is swapped before the model is opened, so a message raised during opening
        // is recorded instead of waiting on the screen for a click. It also sets m_previous before
        // the first ASSERT can leave SetUp, and TearDown relies on that.
        m_previous = SetMessagePresenter(&m_presenter);
        ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", m_home.path() / "Refinery"));
        CString error;
        ASSERT_TRUE(OpenApplicationModel(CString((m_home.path() / "Refinery").string().c_str()), error)) << error.str();
        ASSERT_NE(theApp.m_model, nullptr);
    }
    // The application holds a pointer into this fixture, so the earlier presenter has to be back
    // before m_presenter is destroyed with the fixture's members.
    void TearDown() override { SetMessagePresenter(m_previous); }
    // Dereferences without a check. SetUp has asserted that the model is there, and googletest
    // skips the test body after a fatal failure in SetUp.
    CQuorModelFile& Model() { return *theApp.m_model; }
    // Reads the first column from top to bottom, so comparing the result checks the order of the
    // rows as well as their names. A row without an item in column 0 would be a null dereference.
    static QStringList Names(QTableWidget* list)
    {
        QStringList names;
        for (int r = 0; r < list->rowCount(); ++r)
            names << list->item(r, 0)->text();
        return names;
    }

    // Declared first and so destroyed last, after the presenter and the temporary folder.
    testsupport::AppStateGuard m_state;
    testsupport::TempFolder m_home{"analysis-dialogs"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
};

// The constructor already fills both tables, so the starting lists are checked before the dialog
// is run. The clicks then go through one refused OK and one accepted OK in the same run of the
// dialog.
TEST_F(AnalysisDialogs, BasketCandidatesMoveAndOkStoresTheChoiceAfterABadBoundIsRefused)
{
    Model().m_settings.m_SelectedFeedstocks.SetValue(EncodeQuotedNames({"HCR"}));
    CBasketReductionDlg dialog(Model());
    // Controls are found by object name, which carries the control's number. The OK button differs
    // between dialogs: id130 here and in the ranging dialog, id1 in the goal programming and
    // parametric ones. Cancel is id2 wherever these tests use it.
    auto* available = dialog.findChild<QTableWidget*>("id16043");
    auto* selected = dialog.findChild<QTableWidget*>("id1414");
    ASSERT_NE(available, nullptr);
    EXPECT_EQ(Names(available), QStringList{"LCR"});
    EXPECT_EQ(Names(selected), QStringList{"HCR"});
    EXPECT_EQ(selected->item(0, 3)->text(), QStringLiteral("20.00")); // BUY's MIN
    EXPECT_EQ(selected->item(0, 4)->text(), QStringLiteral("100.00"));

    // Set inside the timer's function and read after exec(), so it starts as false: if the clicks
    // did not run, the check below fails.
    bool refused = false;
    // exec() blocks in its own event loop, so the user's actions are queued beforehand and run
    // once that loop starts. The last click must close the dialog, or exec() would not return and
    // the test would hang.
    QTimer::singleShot(0,
                       [&]
                       {
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id1392"), Qt::LeftButton); // >>
                           // The moved feedstock is the last row, after HCR. The cell takes the
                           // text as it is; the refusal comes with the click on OK.
                           selected->item(selected->rowCount() - 1, 4)->setText("abc");                 // LCR's Max
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id130"), Qt::LeftButton);
                           // Still visible after OK means that the click was refused and the
                           // dialog left open for a correction.
                           refused = dialog.isVisible();
                           // Row 1 is the same LCR row as above: with two rows, rowCount() - 1 is
                           // 1.
                           selected->item(1, 4)->setText("75");
                           auto* percentage = dialog.findChild<QLineEdit*>("id1316");
                           percentage->setText("5");
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id130"), Qt::LeftButton);
                       });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(refused);
    // One message for two clicks on OK: the corrected values passed without a word.
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("Max of LCR"), -1) << m_presenter.GetMessages()[0].text.str();
    EXPECT_EQ(Names(available), QStringList{});
    const CModelSettingValues& s = Model().m_settings;
    // The setting holds the names as one encoded text, so it is decoded before comparing. Both the
    // feedstock chosen at the start and the one moved in the dialog must be there.
    EXPECT_EQ(DecodeQuotedNames(s.m_SelectedFeedstocks.GetValue()), (std::vector<CString>{"HCR", "LCR"}));
    EXPECT_DOUBLE_EQ(s.m_PercentageReduction.GetValue(), 5);
    // Bounds are kept in the application's maps, not in the model's settings. The edited maximum
    // arrives as 75, and HCR's minimum, which was not touched, is there as the 20 the table
    // showed.
    EXPECT_DOUBLE_EQ(theApp.m_FeedstockMaxMap["LCR"], 75);
    EXPECT_DOUBLE_EQ(theApp.m_FeedstockMinMap["HCR"], 20);
    EXPECT_EQ(dialog.m_selection.listedFeeds, (std::vector<CString>{"HCR", "LCR"}));
}

// Calls the loader directly, without a dialog. LCR has a maximum of 90 in the base model and 50
// under case 5, while HCR stays at 100 under the same case, so a case changes what it names and
// leaves the rest.
TEST_F(AnalysisDialogs, CandidatesFollowTheCaseModifications)
{
    // Case 3 sets the reformer's MAX to 22, case 5 the light crude's to 50.
    struct Case
    {
        // Type 0 lists feedstocks and type 2 capacities; case number 0 stands for the base model.
        int type, caseNumber;
        const char* name;
        double maximum;
    } cases[] = {{0, 0, "LCR", 90}, {0, 5, "LCR", 50}, {0, 5, "HCR", 100}, {2, 3, "CRFM", 22}};
    for (const Case& c : cases)
    {
        AnalysisCandidateChoice choice;
        choice.type = c.type;
        choice.caseNumber = c.caseNumber;
        choice.plant = Model().m_strModelName;
        std::vector<BasketCandidate> candidates;
        CString error;
        ASSERT_TRUE(LoadAnalysisCandidates(Model(), choice, candidates, error)) << error.str();
        // Searched by tag, so the test does not depend on the order of the candidates. The
        // ASSERT_NE that follows has to come before the dereference, since find_if returns end()
        // when the name is absent.
        const auto at = std::find_if(candidates.begin(), candidates.end(),
                                     [&](const BasketCandidate& b) { return b.tag == c.name; });
        ASSERT_NE(at, candidates.end()) << c.name << " case " << c.caseNumber;
        EXPECT_DOUBLE_EQ(at->maximum, c.maximum) << c.name << " case " << c.caseNumber;
    }
    // The counterpart of the case 3 row above: without a case the reformer's maximum must not be
    // 22, or that row would pass even if the case were ignored.
    AnalysisCandidateChoice base;
    base.type = 2;
    std::vector<BasketCandidate> capacities;
    CString error;
    ASSERT_TRUE(LoadAnalysisCandidates(Model(), base, capacities, error));
    const auto reformer =
        std::find_if(capacities.begin(), capacities.end(), [](const BasketCandidate& b) { return b.tag == "CRFM"; });
    ASSERT_NE(reformer, capacities.end());
    EXPECT_NE(reformer->maximum, 22.0);
}

TEST_F(AnalysisDialogs, BasketCaseChangeReloadsTheCandidatesAndKeepsTheShownBoundsOnNo)
{
    // Shows the input: CaseToAnalyze
    Model().m_settings.m_SelectedFeedstocks.SetValue(EncodeQuotedNames({"LCR"}));
    // The dialog has to open on the base model, so that choosing case 5 later is a change: a combo
    // box sends no change signal when its current index is set again.
    Model().m_settings.m_CaseToAnalyze.SetValue(0);
    CBasketReductionDlg dialog(Model());
    auto* selected = dialog.findChild<QTableWidget*>("id1414");
    ASSERT_EQ(selected->item(0, 4)->text(), QStringLiteral("90.00"));
    // The headless presenter answers No: the selected feedstock keeps the
    // bound shown, the map the case's.
    // The case is chosen from the model's cases, the base model first.
    auto* cases = dialog.findChild<QComboBox*>("id1148");
    ASSERT_NE(cases, nullptr);
    EXPECT_EQ(cases->itemText(0), QStringLiteral("000  Base Model (No Case)"));
    // findData gives -1 for a case that is not listed, and index 0 is the base model, so a result
    // above 0 rules out both.
    ASSERT_GT(cases->findData(5), 0);
    EXPECT_TRUE(cases->itemText(cases->findData(5)).startsWith(QStringLiteral("005  ")));
    // The question is raised within this call, without an event loop, which is why the message can
    // be counted on the next line.
    cases->setCurrentIndex(cases->findData(5));
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("Case 5"), -1);
    EXPECT_EQ(selected->item(0, 4)->text(), QStringLiteral("90.00"));
    // After No the cell and the map agree on 90, the base model's maximum, and not on the 50 of
    // case 5.
    EXPECT_DOUBLE_EQ(theApp.m_FeedstockMaxMap["LCR"], 90);
    // Taking the new case's bounds: the model read again with Yes.
    CBasketDialogModel& model = dialog.Model();
    // The combo box already stands at case 5, so the model goes to case 3 first and then back to
    // 5. That makes the second reload a change of case, this time with true for taking the new
    // bounds.
    model.m_nCase = 3;
    CString error;
    ASSERT_TRUE(model.Reload(Model(), true, error));
    model.m_nCase = 5;
    ASSERT_TRUE(model.Reload(Model(), true, error));
    // The second argument picks the maximum. The text has two decimals, as in the table, while the
    // map below holds the plain number.
    EXPECT_EQ(model.BoundText("LCR", true), "50.00");
    EXPECT_DOUBLE_EQ(theApp.m_FeedstockMaxMap["LCR"], 50);
    // Reloading the candidates for another case must not empty the planner's selection.
    EXPECT_EQ(model.Selected(), std::vector<CString>{"LCR"});
}

// A presenter whose planner answers Yes to every question.
class YesPresenter : public CHeadlessMessagePresenter
{
public:
    // The base class is called first so that the request is still recorded and GetMessages()
    // works. Its own answer is dropped and IDYES returned, whatever buttons the box has.
    int ShowMessageBox(const MessageBoxRequest& request) override
    {
        CHeadlessMessagePresenter::ShowMessageBox(request);
        return IDYES;
    }
};

// Yes to taking the chosen case's bounds shows that case's Min and Max in
// the dialog, for each case chosen in turn.
TEST_F(AnalysisDialogs, BasketCaseChangeShowsTheCasesBoundsOnYes)
{
    YesPresenter yes;
    // Keeps the fixture's presenter, which is installed at this point, to be put back at the end
    // of the test.
    IMessagePresenter* before = SetMessagePresenter(&yes);
    Model().m_settings.m_SelectedFeedstocks.SetValue(EncodeQuotedNames({"LCR", "HCR"}));
    Model().m_settings.m_CaseToAnalyze.SetValue(0);
    {
        // The inner block destroys the dialog while this test's presenter is still installed, so a
        // message raised on closing would go to a living object.
        CBasketReductionDlg dialog(Model());
        auto* selected = dialog.findChild<QTableWidget*>("id1414");
        auto* cases = dialog.findChild<QComboBox*>("id1148");
        ASSERT_NE(cases, nullptr);
        // Finds the row by name, because the order of the rows may change on a reload, and joins
        // Min and Max with a slash. A feedstock without a minimum gives an empty first half, as in
        // "/50.00"; "missing" matches none of the expected texts.
        const auto bounds = [&](const QString& name)
        {
            for (int r = 0; r < selected->rowCount(); ++r)
                if (selected->item(r, 0)->text() == name)
                    return selected->item(r, 3)->text() + QStringLiteral("/") + selected->item(r, 4)->text();
            return QStringLiteral("missing");
        };
        const struct
        {
            // Case 5 lowers LCR to 50, and cases 1 and 2 must bring back 90: a bound taken from
            // one case is not carried into the next. HCR keeps 20 and 100 through the three steps.
            int caseNumber;
            const char* lcr;
            const char* hcr;
        } steps[] = {{5, "/50.00", "20.00/100.00"}, {1, "/90.00", "20.00/100.00"}, {2, "/90.00", "20.00/100.00"}};
        for (const auto& step : steps)
        {
            SCOPED_TRACE(step.caseNumber);
            ASSERT_GT(cases->findData(step.caseNumber), 0);
            cases->setCurrentIndex(cases->findData(step.caseNumber));
            // Lets work the dialog may have queued finish before the cells are read.
            QCoreApplication::processEvents();
            EXPECT_EQ(bounds(QStringLiteral("LCR")), QString::fromLatin1(step.lcr));
            EXPECT_EQ(bounds(QStringLiteral("HCR")), QString::fromLatin1(step.hcr));
        }
        // Shows that the new bounds were asked about and not taken silently.
        EXPECT_FALSE(yes.GetMessages().empty());
    }
    // Comes after the dialog's block and before the local presenter goes out of scope, so the
    // application is not left with a pointer to a destroyed object.
    SetMessagePresenter(before);
}

TEST_F(AnalysisDialogs, BasketCancelAndARefusedToleranceStoreNothing)
{
    // Taken before the dialog is built, so a change made while opening would be noticed as well as
    // one made by the clicks.
    const CString before = Model().m_settings.m_SelectedFeedstocks.GetValue();
    CBasketReductionDlg dialog(Model());
    QTimer::singleShot(0,
                       [&]
                       {
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id1392"), Qt::LeftButton);
                           dialog.findChild<QLineEdit*>("id1316")->setText("five");
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id130"), Qt::LeftButton);
                           // OK was refused because of "five", so the dialog is still open, and
                           // this click is what ends exec(). The candidates moved above are
                           // dropped with it.
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id2"), Qt::LeftButton);
                       });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("Acceptable Percentage Reduction"), -1);
    EXPECT_EQ(Model().m_settings.m_SelectedFeedstocks.GetValue(), before);
    EXPECT_DOUBLE_EQ(Model().m_settings.m_PercentageReduction.GetValue(), 1.0);
}

// The first dialog sits in its own block so that the second one is built from the settings the
// first has stored. SELLPGS therefore has something to lose if Cancel were to store.
TEST_F(AnalysisDialogs, GoalOkStoresTheGoalsAndCancelAfterDefaultsStoresNothing)
{
    {
        CGoalProgrammingDlg dialog(Model());
        bool refused = false;
        QTimer::singleShot(0,
                           [&]
                           {
                               QTest::mouseClick(dialog.findChild<QPushButton*>("id1"), Qt::LeftButton); // no column
                               dialog.findChild<QLineEdit*>("id1316")->setText("SELLPGS");
                               // Just over the limit of 100, which itself is allowed: the same
                               // field passes with "100" further down.
                               dialog.findChild<QLineEdit*>("id1385")->setText("100.01");
                               QTest::mouseClick(dialog.findChild<QPushButton*>("id1"), Qt::LeftButton);
                               refused = dialog.isVisible();
                               dialog.findChild<QLineEdit*>("id1385")->setText("100");
                               QTest::mouseClick(dialog.findChild<QPushButton*>("id1"), Qt::LeftButton);
                           });
        ASSERT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_TRUE(refused);
        // Two refusals for three clicks on OK, in the order of the clicks: the missing column
        // first, then the percentage.
        ASSERT_EQ(m_presenter.GetMessages().size(), 2u);
        EXPECT_EQ(m_presenter.GetMessages()[0].text, "A Column value must be specified for the Secondary Goal.");
        EXPECT_EQ(m_presenter.GetMessages()[1].text,
                  "Invalid 'Maximum % Change in Secondary Goal'.  Must be between 0 and 100.");
        EXPECT_EQ(Model().m_settings.m_GP_SecondaryCol.GetValue(), "SELLPGS");
        EXPECT_DOUBLE_EQ(Model().m_settings.m_GP_MaxChangeSecondaryGoal.GetValue(), 100);
    }
    CGoalProgrammingDlg dialog(Model());
    QTimer::singleShot(0,
                       [&]
                       {
                           // Puts the defaults into the fields. That changes what the dialog
                           // shows, and the Cancel after it must leave the stored column alone.
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id1237"), Qt::LeftButton);
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id2"), Qt::LeftButton);
                       });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(Model().m_settings.m_GP_SecondaryCol.GetValue(), "SELLPGS");
}

// The goal programming dialog offers the model's cases by number and name,
// and the stored solutions to start from, as the other analyses do.
TEST_F(AnalysisDialogs, GoalOffersTheModelsCasesAndSolutionsAndStoresTheChosen)
{
    // Written before a dialog is built, since the solutions offered come from the files in the
    // model folder, the extension giving the number: .005 is offered as 5. The temporary stream is
    // closed at the end of the statement.
    std::ofstream(m_home.path() / "Refinery" / "VENK_Solution.005") << "* solution\n";
    // Shows the input: GoalProg_VENK_Solution
    CModelSettingValues& s = Model().m_settings;
    s.m_CaseToAnalyze.SetValue(2);
    {
        // The stored solution is the one offered first.
        s.m_GoalProg_VENK_Solution.SetValue(5);
        CGoalProgrammingDlg named(Model());
        EXPECT_EQ(named.findChild<QComboBox*>("id1149")->currentText(), QStringLiteral("5"));
        // Back to no stored solution, so the second dialog does not start on 5 and the 5 stored at
        // the end comes from the choice made there.
        s.m_GoalProg_VENK_Solution.SetValue(0);
    }
    CGoalProgrammingDlg dialog(Model());
    auto* cases = dialog.findChild<QComboBox*>("id1148");
    auto* solutions = dialog.findChild<QComboBox*>("id1149");
    ASSERT_NE(cases, nullptr);
    ASSERT_NE(solutions, nullptr);
    QStringList offered;
    for (int i = 0; i < cases->count(); ++i)
        offered << cases->itemText(i);
    // The expected list is built from the model's own case titles: the base model, then a line per
    // case with three digits, two spaces and the title, so case 2 begins with "002  ". The test
    // needs no fixed list of names.
    QStringList wanted{"000  Base Model (No Case)"};
    for (const auto& [number, title] : ModelCaseTitles(Model()))
        wanted << QString::asprintf("%03d  %s", number, title.GetString());
    ASSERT_GT(wanted.size(), 2);
    EXPECT_EQ(offered, wanted);
    EXPECT_EQ(cases->currentText().left(3), QStringLiteral("002"));
    // "<None>" and the one solution file written above.
    EXPECT_EQ(solutions->count(), 2);
    QTimer::singleShot(0,
                       [&]
                       {
                           // Index 0 is the base model, so index 1 is the model's first case, the
                           // text in wanted[1].
                           cases->setCurrentIndex(1);
                           solutions->setCurrentIndex(1);
                           dialog.findChild<QLineEdit*>("id1316")->setText("SELLPGS");
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id1"), Qt::LeftButton);
                       });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    // The number is read back from the label: the first three characters, "001" for instance, give
    // 1. The title starts at position 5, after three digits and two spaces, which is what mid(5)
    // takes below.
    EXPECT_EQ(s.m_CaseToAnalyze.GetValue(), std::atoi(wanted[1].left(3).toUtf8().constData()));
    EXPECT_EQ(s.m_GoalProg_VENK_Solution.GetValue(), 5);
    EXPECT_EQ(ToQString(dialog.CaseTitle()), wanted[1].mid(5));
}

TEST_F(AnalysisDialogs, ParametricOkStoresTheCaseSolutionAndSwitchesAndCancelStoresNothing)
{
    // Shows the input: Parametric_VENK_Solution, ParametricCaseToAnalyze, WriteParametricsXLR
    // Solution files: only whole extensions of 1 or more are offered.
    for (const char* name : {"VENK_Solution.007", "VENK_Solution.dat", "VENK_Solution.000", "VENK_Solution.12"})
        std::ofstream(m_home.path() / "Refinery" / name) << "* solution\n";
    CModelSettingValues& s = Model().m_settings;
    s.m_Parametric_VENK_Solution.SetValue(7);
    s.m_WriteDatabase.SetValue(1);
    // The case and the write switch offered first are the stored ones, not
    // the other analyses' case.
    const auto cases = ModelCaseTitles(Model());
    // Two cases are needed so that the first and the last differ. The parametric setting gets the
    // last and the shared CaseToAnalyze the first, so a dialog reading the wrong setting would
    // show the wrong number.
    ASSERT_GT(cases.size(), 1u);
    const int stored = cases.back().first;
    s.m_ParametricCaseToAnalyze.SetValue(stored);
    s.m_CaseToAnalyze.SetValue(cases.front().first);
    s.m_WriteParametricsXLR.SetValue(1);
    {
        CParametricAnalysisDlg dialog(Model());
        EXPECT_EQ(dialog.findChild<QComboBox*>("id1148")->currentText().left(3), QString::asprintf("%03d", stored));
        EXPECT_TRUE(dialog.findChild<QCheckBox*>("id1878")->isChecked());
        auto* solutions = dialog.findChild<QComboBox*>("id1149");
        ASSERT_NE(solutions, nullptr);
        QStringList offered;
        for (int i = 0; i < solutions->count(); ++i)
            offered << solutions->itemText(i);
        // The extensions "dat" and "000" are left out, while "12" counts without leading zeros.
        // The order is by number: sorted as text, "12" would come before "7".
        EXPECT_EQ(offered, (QStringList{"<None>", "7", "12"}));
        EXPECT_EQ(solutions->currentText(), QStringLiteral("7"));
        EXPECT_EQ(dialog.findChild<QComboBox*>("id1148")->itemText(0), QStringLiteral("000  Base Model (No Case)"));
        QTimer::singleShot(0,
                           [&]
                           {
                               // Clears the box that was stored as 1, so a Cancel that stored
                               // something would show up as 0.
                               dialog.findChild<QCheckBox*>("id1878")->setChecked(false);
                               QTest::mouseClick(dialog.findChild<QPushButton*>("id2"), Qt::LeftButton);
                           });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(s.m_WriteParametricsXLR.GetValue(), 1);
        EXPECT_EQ(s.m_ParametricCaseToAnalyze.GetValue(), stored);
        // Set to 0 so that the 1 expected after OK can come only from ticking the box in the
        // second dialog.
        s.m_WriteParametricsXLR.SetValue(0);
        EXPECT_EQ(s.m_WriteDatabase.GetValue(), 1);
        EXPECT_EQ(s.m_Parametric_VENK_Solution.GetValue(), 7);
    }
    CParametricAnalysisDlg dialog(Model());
    bool writeEach = true;
    QTimer::singleShot(0,
                       [&]
                       {
                           // The case may be typed: the text does not have to be in the list. It
                           // is split like a listed one, into the number 12 and the title "Typed
                           // case".
                           dialog.findChild<QComboBox*>("id1148")->setCurrentText("012  Typed case");
                           dialog.findChild<QComboBox*>("id1149")->setCurrentIndex(2);
                           // Each solve written is asked again; the unattended answer decides.
                           QTest::mouseClick(dialog.findChild<QCheckBox*>("id1422"), Qt::LeftButton);
                           // Read straight after the click, because the answer to the question
                           // decides whether the tick stays.
                           writeEach = dialog.findChild<QCheckBox*>("id1422")->isChecked();
                           dialog.findChild<QCheckBox*>("id1878")->setChecked(true);
                           dialog.findChild<QLineEdit*>("id16049")->setText("price steps");
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id1"), Qt::LeftButton);
                       });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    // The expected state is taken from the presenter's own unattended answer to a yes/no box, so
    // the test holds whichever answer that is.
    EXPECT_EQ(writeEach, CHeadlessMessagePresenter::UnattendedAnswer(MB_YESNO) == IDYES);
    EXPECT_EQ(s.m_ParametricCaseToAnalyze.GetValue(), 12);
    // OK writes the case to both settings, the parametric one and the one shared with the other
    // analyses.
    EXPECT_EQ(s.m_CaseToAnalyze.GetValue(), 12);
    EXPECT_EQ(s.m_Parametric_VENK_Solution.GetValue(), 12);
    EXPECT_EQ(s.m_WriteParametricsXLR.GetValue(), 1);
    EXPECT_EQ(s.m_WriteDatabase.GetValue(), writeEach ? 1 : 0);
    EXPECT_EQ(dialog.m_strCaseTitle, "Typed case");
    EXPECT_EQ(dialog.m_strComment, "price steps");
}

// Perform on a model without PARAOBJ says what is missing, in a box, before
// any dialog; the run log has the line as well.
TEST_F(AnalysisDialogs, ParametricPerformWithoutItsTableSaysWhatIsMissingAndLeavesNoAnalysisMode)
{
    bool dialogShown = false;
    // The callback notes that it was reached and returns false, which gives the command no choice
    // to run with.
    CParametricCommand::Get().SetDialog(
        [&](CQuorModelFile&, ParametricChoice&)
        {
            dialogShown = true;
            return false;
        });
    // Not automated and with the run dialogs on, so these switches do not account for the dialog
    // staying away; the missing table has to.
    theApp.m_bAutomated = false;
    theApp.m_bShowRunDialogs = true;
    EXPECT_FALSE(CParametricCommand::Get().Perform());
    // The command object outlives this test, and the callback refers to a local variable, so it is
    // taken out before the function ends.
    CParametricCommand::Get().SetDialog(nullptr);
    EXPECT_FALSE(dialogShown);
    // The analysis mode is the analysis's while it runs only: the next run
    // of the session is a run (an infeasible case of it ends only itself).
    EXPECT_EQ(theApp.m_nAnalysisMode, 0);
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    const CString text = m_presenter.GetMessages()[0].text;
    // Find returns the position of the text, so 0 asks for a message that begins with these words;
    // -1 below means not found.
    EXPECT_EQ(text.Find("Missing PARAOBJ table"), 0) << text.str();
    EXPECT_NE(text.Find("help page of the table PARAOBJ"), -1) << text.str();
}

// One dialog is taken through a whole session, so the later checks depend on the earlier steps:
// the edited bound of 75 becomes the prior bound once the case changes, and the message counts add
// up.
TEST_F(AnalysisDialogs, RangingTypesMovesBoundEditsPriorBoundsAndOk)
{
    Model().m_settings.m_SelectedFeedstocks.SetValue(EncodeQuotedNames({"LCR"}));
    Model().m_settings.m_CaseToAnalyze.SetValue(0);
    // Stored as on, so that changing to products has a basket reduction to turn off.
    Model().m_settings.m_PerformCrudeReductionAlsoOn.SetValue(1);
    CRangingDlg dialog(Model());
    ASSERT_TRUE(dialog.Loaded());
    auto* available = dialog.findChild<QTableWidget*>("id16043");
    auto* selected = dialog.findChild<QTableWidget*>("id1414");
    EXPECT_EQ(Names(available), QStringList{"HCR"});
    EXPECT_EQ(Names(selected), QStringList{"LCR"});
    // The columns differ from the basket dialog's: here 6 is the maximum, and 5 the prior one that
    // is filled when a case changes it.
    EXPECT_EQ(selected->item(0, 6)->text(), QStringLiteral("90.00"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>("id16049")->text(), QStringLiteral("Includes Feedstock Basket Reduction"));

    // Products: the basket reduction is off at once, the product candidates listed.
    QTest::mouseClick(dialog.findChild<QRadioButton*>("id1212"), Qt::LeftButton);
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("id1525")->isChecked());
    EXPECT_EQ(selected->horizontalHeaderItem(0)->text(), QStringLiteral("Product"));
    EXPECT_FALSE(Names(available).isEmpty());
    EXPECT_TRUE(Names(selected).isEmpty());
    QTest::mouseClick(dialog.findChild<QRadioButton*>("id1211"), Qt::LeftButton);
    EXPECT_EQ(Names(selected), QStringList{"LCR"}); // the feedstock selection is kept

    // In-place Max edits: text that is no bound is refused, 75 is kept.
    selected->item(0, 6)->setText("7.5.1");
    // The events are processed after each edit so that a check the dialog may defer has run before
    // the message and the cell are read.
    QCoreApplication::processEvents();
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_EQ(m_presenter.GetMessages()[0].text, "Not a valid number.");
    EXPECT_EQ(selected->item(0, 6)->text(), QStringLiteral("90.00"));
    selected->item(0, 6)->setText("75");
    QCoreApplication::processEvents();
    // A valid edit reaches the application's map at once, before OK; the settings wait for OK.
    EXPECT_DOUBLE_EQ(theApp.m_FeedstockMaxMap["LCR"], 75);
    EXPECT_EQ(selected->item(0, 6)->text(), QStringLiteral("75.00"));

    // Case 5 sets the light crude's MAX to 50: the bound shown before is the prior one, the row highlighted.
    auto* cases = dialog.findChild<QComboBox*>("id1148");
    const int case5 = cases->findText("005", Qt::MatchStartsWith);
    ASSERT_GT(case5, 0);
    cases->setCurrentIndex(case5);
    // The prior bound is the 75 edited just before, not the base model's 90. Unlike the basket
    // dialog, this one takes the case's 50 without a question, as the message count after OK
    // confirms.
    EXPECT_EQ(selected->item(0, 5)->text(), QStringLiteral("75.00"));
    EXPECT_EQ(selected->item(0, 6)->text(), QStringLiteral("50.00"));
    EXPECT_EQ(selected->item(0, 0)->background().color(), QColor(120, 200, 130));

    // OK: a percentage of 100 is refused and nothing stored; 5 is taken.
    QTimer::singleShot(0,
                       [&]
                       {
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id1392"), Qt::LeftButton); // >>
                           dialog.findChild<QLineEdit*>("id1316")->setText("100");
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id130"), Qt::LeftButton);
                           dialog.findChild<QLineEdit*>("id1316")->setText("5");
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id130"), Qt::LeftButton);
                       });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    // The first message is the refused bound from the edit above and the second the refused
    // percentage, hence index 1 below.
    ASSERT_EQ(m_presenter.GetMessages().size(), 2u);
    EXPECT_NE(m_presenter.GetMessages()[1].text.Find("Acceptable Percentage Reduction"), -1);
    const CModelSettingValues& s = Model().m_settings;
    // HCR comes first although LCR was selected before it, so the stored order is not the order of
    // choosing.
    EXPECT_EQ(DecodeQuotedNames(s.m_SelectedFeedstocks.GetValue()), (std::vector<CString>{"HCR", "LCR"}));
    EXPECT_EQ(s.m_CaseToAnalyze.GetValue(), 5);
    EXPECT_DOUBLE_EQ(s.m_PercentageReduction.GetValue(), 5);
    EXPECT_EQ(dialog.m_choice.kind, 1);
    EXPECT_EQ(DecodeQuotedNames(s.m_AllFeedstocks.GetValue()).size(), 2u);
    // The dialog's own starting choices, taken at OK.
    EXPECT_EQ(s.m_GenerateOn.GetValue(), 0);
    EXPECT_EQ(s.m_WriteDatabase.GetValue(), 0);
    // Stored as 1 at the start. Changing to products cleared the box, and going back to feedstocks
    // did not tick it again.
    EXPECT_EQ(s.m_PerformCrudeReductionAlsoOn.GetValue(), 0);
}

TEST_F(AnalysisDialogs, RangingCancelStoresNothing)
{
    // Nothing the dialog shows or the planner clicks before Cancel reaches
    // the settings: a later save leaves the model file as it was.
    CModelSettingValues& s = Model().m_settings;
    // These three are set to 1, the opposite of what the dialog would store for them, so that a
    // write on opening, on a click or on Cancel would be seen.
    s.m_GenerateOn.SetValue(1);
    s.m_WriteDatabase.SetValue(1);
    s.m_PerformCrudeReductionAlsoOn.SetValue(1);
    const CString before = s.m_SelectedFeedstocks.GetValue();
    CRangingDlg dialog(Model());
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("id1428")->isChecked());
    QTimer::singleShot(0,
                       [&]
                       {
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id1392"), Qt::LeftButton);
                           dialog.findChild<QLineEdit*>("id1316")->setText("7");
                           // Changing to products turns the basket reduction off in the dialog;
                           // the stored 1 must survive that too.
                           QTest::mouseClick(dialog.findChild<QRadioButton*>("id1212"), Qt::LeftButton);
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id2"), Qt::LeftButton);
                       });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(s.m_SelectedFeedstocks.GetValue(), before);
    EXPECT_DOUBLE_EQ(s.m_PercentageReduction.GetValue(), 1.0);
    EXPECT_EQ(s.m_GenerateOn.GetValue(), 1);
    EXPECT_EQ(s.m_WriteDatabase.GetValue(), 1);
    EXPECT_EQ(s.m_PerformCrudeReductionAlsoOn.GetValue(), 1);
}

// Works on the dialog's model without a window, so a refusal comes back as a text and no message
// box is involved.
TEST_F(AnalysisDialogs, RangingBoundEditsAreCheckedAgainstTheOtherBound)
{
    Model().m_settings.m_SelectedFeedstocks.SetValue(EncodeQuotedNames({"HCR"}));
    CRangingDialogModel model;
    CString error;
    ASSERT_TRUE(model.Load(Model(), error)) << error.str();
    // HCR: Min 20, Max 100 in BUY.
    struct Edit
    {
        // The rows build on one another, as the bounds left by one are the start of the next. Once
        // "20" has made the maximum equal to the minimum, "20.000" still passes as a minimum, and
        // the empty text then lifts the maximum to 1e30, which stands for no bound.
        bool maximum;
        const char* text;
        const char* refusal; // empty: accepted
        // Both bounds are checked after each edit, so a refused one must leave the pair as it was
        // and an accepted one must not disturb the other side.
        double minAfter, maxAfter;
    } edits[] = {
        {false, "-5", "Not a valid number.", 20, 100},
        {false, "1.2.3", "Not a valid number.", 20, 100},
        {false, "150", "The MIN value cannot exceed the MAX value.", 20, 100},
        {true, "10", "The MAX value must exceed the MIN value.", 20, 100},
        {true, "20", "", 20, 20}, // equal bounds pass
        {false, "20.000", "", 20, 20},
        {true, "", "", 20, 1e30}, // no text: no bound
        {false, "0", "", 0, 1e30},
    };
    for (const Edit& e : edits)
    {
        CString why;
        const BOOL ok = model.EditBound("HCR", e.maximum, e.text, why);
        EXPECT_EQ(ok != FALSE, *e.refusal == '\0') << e.text;
        // An accepted edit leaves the reason empty.
        EXPECT_EQ(why, *e.refusal == '\0' ? CString() : CString(e.refusal)) << e.text;
        EXPECT_DOUBLE_EQ(theApp.m_FeedstockMinMap["HCR"], e.minAfter) << e.text;
        EXPECT_DOUBLE_EQ(theApp.m_FeedstockMaxMap["HCR"], e.maxAfter) << e.text;
    }
    RangingChoice choice;
    // One of the two tolerances may be zero but not both: Store refuses 0 and 0 and passes once
    // the absolute one is 5.
    model.m_strPercentage = "0";
    model.m_strAbsolute = "0";
    EXPECT_FALSE(model.Store(Model(), choice, error));
    EXPECT_NE(error.Find("both zero"), -1);
    model.m_strAbsolute = "5";
    EXPECT_TRUE(model.Store(Model(), choice, error)) << error.str();
}

TEST(ParametricDialogModel, CaseTextsGiveTheirNumberAndTitle)
{
    const struct
    {
        const char* text;
        int number;
        const char* title;
    } cases[] = {{"000  Base Model (No Case)", 0, "Base Model (No Case)"},
                 {"12", 12, ""},
                 {"abc", 0, ""},
                 {"007  Summer", 7, "Summer"}};
    for (const auto& c : cases)
    {
        // Starts at -1, so that the 0 expected for "abc" shows that ParseCase sets the number even
        // when the text has none.
        int number = -1;
        CString title;
        CParametricDialogModel::ParseCase(c.text, number, title);
        EXPECT_EQ(number, c.number) << c.text;
        EXPECT_EQ(title, c.title) << c.text;
    }
}

} // namespace
