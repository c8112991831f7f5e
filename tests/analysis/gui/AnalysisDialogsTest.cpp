// The basket reduction and goal programming dialogs acting as a user on a
// copy of the example refinery: candidates moved between the lists, a bound
// edited, a field that is no number refused with nothing stored, OK storing
// the settings, Cancel storing nothing.
#include "analysis/basket/BasketColumns.h"
#include "analysis/gui/BasketReductionDlg.h"
#include "analysis/gui/GoalProgrammingDlg.h"
#include "app/core/QUOR32App.h"
#include "model/ModelSummary.h"
#include "model/QuorModelFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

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

} // namespace
