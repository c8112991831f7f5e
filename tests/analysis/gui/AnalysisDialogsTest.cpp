// The basket reduction and goal programming dialogs acting as a user on a
// copy of the example refinery: candidates moved between the lists, a bound
// edited, a field that is no number refused with nothing stored, OK storing
// the settings, Cancel storing nothing.
#include "analysis/basket/BasketColumns.h"
#include "analysis/gui/BasketReductionDlg.h"
#include "analysis/gui/GoalProgrammingDlg.h"
#include "analysis/gui/ParametricAnalysisDlg.h"
#include "app/core/QUOR32App.h"
#include "model/ModelSummary.h"
#include "model/QuorModelFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

namespace
{

class AnalysisDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = SetMessagePresenter(&m_presenter);
        ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", m_home.path() / "Refinery"));
        CString error;
        ASSERT_TRUE(OpenApplicationModel(CString((m_home.path() / "Refinery").string().c_str()), error)) << error.str();
        ASSERT_NE(theApp.m_model, nullptr);
    }
    void TearDown() override { SetMessagePresenter(m_previous); }
    CQuorModelFile& Model() { return *theApp.m_model; }
    static QStringList Names(QTableWidget* list)
    {
        QStringList names;
        for (int r = 0; r < list->rowCount(); ++r)
            names << list->item(r, 0)->text();
        return names;
    }

    testsupport::AppStateGuard m_state;
    testsupport::TempFolder m_home{"analysis-dialogs"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
};

TEST_F(AnalysisDialogs, BasketCandidatesMoveAndOkStoresTheChoiceAfterABadBoundIsRefused)
{
    Model().m_settings.m_SelectedFeedstocks.SetValue(EncodeQuotedNames({"HCR"}));
    CBasketReductionDlg dialog(Model());
    auto* available = dialog.findChild<QTableWidget*>("id16043");
    auto* selected = dialog.findChild<QTableWidget*>("id1414");
    ASSERT_NE(available, nullptr);
    EXPECT_EQ(Names(available), QStringList{"LCR"});
    EXPECT_EQ(Names(selected), QStringList{"HCR"});
    EXPECT_EQ(selected->item(0, 3)->text(), QStringLiteral("20.00")); // BUY's MIN
    EXPECT_EQ(selected->item(0, 4)->text(), QStringLiteral("100.00"));

    bool refused = false;
    QTimer::singleShot(0,
                       [&]
                       {
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id1392"), Qt::LeftButton); // >>
                           selected->item(selected->rowCount() - 1, 4)->setText("abc");                 // LCR's Max
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id130"), Qt::LeftButton);
                           refused = dialog.isVisible();
                           selected->item(1, 4)->setText("75");
                           auto* percentage = dialog.findChild<QLineEdit*>("id1316");
                           percentage->setText("5");
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id130"), Qt::LeftButton);
                       });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(refused);
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("Max of LCR"), -1) << m_presenter.GetMessages()[0].text.str();
    EXPECT_EQ(Names(available), QStringList{});
    const CModelSettingValues& s = Model().m_settings;
    EXPECT_EQ(DecodeQuotedNames(s.m_SelectedFeedstocks.GetValue()), (std::vector<CString>{"HCR", "LCR"}));
    EXPECT_DOUBLE_EQ(s.m_PercentageReduction.GetValue(), 5);
    EXPECT_DOUBLE_EQ(theApp.m_FeedstockMaxMap["LCR"], 75);
    EXPECT_DOUBLE_EQ(theApp.m_FeedstockMinMap["HCR"], 20);
    EXPECT_EQ(dialog.m_selection.listedFeeds, (std::vector<CString>{"HCR", "LCR"}));
}

TEST_F(AnalysisDialogs, BasketCancelAndARefusedToleranceStoreNothing)
{
    const CString before = Model().m_settings.m_SelectedFeedstocks.GetValue();
    CBasketReductionDlg dialog(Model());
    QTimer::singleShot(0,
                       [&]
                       {
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id1392"), Qt::LeftButton);
                           dialog.findChild<QLineEdit*>("id1316")->setText("five");
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id130"), Qt::LeftButton);
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id2"), Qt::LeftButton);
                       });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("Acceptable Percentage Reduction"), -1);
    EXPECT_EQ(Model().m_settings.m_SelectedFeedstocks.GetValue(), before);
    EXPECT_DOUBLE_EQ(Model().m_settings.m_PercentageReduction.GetValue(), 1.0);
}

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
                               dialog.findChild<QLineEdit*>("id1385")->setText("100.01");
                               QTest::mouseClick(dialog.findChild<QPushButton*>("id1"), Qt::LeftButton);
                               refused = dialog.isVisible();
                               dialog.findChild<QLineEdit*>("id1385")->setText("100");
                               QTest::mouseClick(dialog.findChild<QPushButton*>("id1"), Qt::LeftButton);
                           });
        ASSERT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_TRUE(refused);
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
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id1237"), Qt::LeftButton);
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id2"), Qt::LeftButton);
                       });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(Model().m_settings.m_GP_SecondaryCol.GetValue(), "SELLPGS");
}

TEST_F(AnalysisDialogs, ParametricOkStoresTheCaseSolutionAndSwitchesAndCancelStoresNothing)
{
    // Solution files: only whole extensions of 1 or more are offered.
    for (const char* name : {"VENK_Solution.007", "VENK_Solution.dat", "VENK_Solution.000", "VENK_Solution.12"})
        std::ofstream(m_home.path() / "Refinery" / name) << "* solution\n";
    CModelSettingValues& s = Model().m_settings;
    s.m_Parametric_VENK_Solution.SetValue(7);
    s.m_WriteDatabase.SetValue(1);
    {
        CParametricAnalysisDlg dialog(Model());
        auto* solutions = dialog.findChild<QComboBox*>("id1149");
        ASSERT_NE(solutions, nullptr);
        QStringList offered;
        for (int i = 0; i < solutions->count(); ++i)
            offered << solutions->itemText(i);
        EXPECT_EQ(offered, (QStringList{"<None>", "7", "12"}));
        EXPECT_EQ(solutions->currentText(), QStringLiteral("7"));
        EXPECT_EQ(dialog.findChild<QComboBox*>("id1148")->itemText(0), QStringLiteral("000  Base Model (No Case)"));
        QTimer::singleShot(0,
                           [&]
                           {
                               dialog.findChild<QCheckBox*>("id1878")->setChecked(true);
                               QTest::mouseClick(dialog.findChild<QPushButton*>("id2"), Qt::LeftButton);
                           });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(s.m_WriteParametricsXLR.GetValue(), 0);
        EXPECT_EQ(s.m_WriteDatabase.GetValue(), 1);
        EXPECT_EQ(s.m_Parametric_VENK_Solution.GetValue(), 7);
    }
    CParametricAnalysisDlg dialog(Model());
    bool writeEach = true;
    QTimer::singleShot(0,
                       [&]
                       {
                           dialog.findChild<QComboBox*>("id1148")->setCurrentText("012  Typed case");
                           dialog.findChild<QComboBox*>("id1149")->setCurrentIndex(2);
                           // Each solve written is asked again; the unattended answer decides.
                           QTest::mouseClick(dialog.findChild<QCheckBox*>("id1422"), Qt::LeftButton);
                           writeEach = dialog.findChild<QCheckBox*>("id1422")->isChecked();
                           dialog.findChild<QCheckBox*>("id1878")->setChecked(true);
                           dialog.findChild<QLineEdit*>("id16049")->setText("price steps");
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id1"), Qt::LeftButton);
                       });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_EQ(writeEach, CHeadlessMessagePresenter::UnattendedAnswer(MB_YESNO) == IDYES);
    EXPECT_EQ(s.m_ParametricCaseToAnalyze.GetValue(), 12);
    EXPECT_EQ(s.m_CaseToAnalyze.GetValue(), 12);
    EXPECT_EQ(s.m_Parametric_VENK_Solution.GetValue(), 12);
    EXPECT_EQ(s.m_WriteParametricsXLR.GetValue(), 1);
    EXPECT_EQ(s.m_WriteDatabase.GetValue(), writeEach ? 1 : 0);
    EXPECT_EQ(dialog.m_strCaseTitle, "Typed case");
    EXPECT_EQ(dialog.m_strComment, "price steps");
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
        int number = -1;
        CString title;
        CParametricDialogModel::ParseCase(c.text, number, title);
        EXPECT_EQ(number, c.number) << c.text;
        EXPECT_EQ(title, c.title) << c.text;
    }
}

} // namespace
