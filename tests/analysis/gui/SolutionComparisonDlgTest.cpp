// The Solution Comparison dialog acting as a user over 300 stored cases:
// Select All, Deselect All and OK's enabling, the tolerance and Open Report
// enabling rules, browsing, and OK handing the choices to the comparison.
#include "analysis/gui/SolutionComparisonDlg.h"

#include "tests/support/AppStateGuard.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

// The dialog is driven by a function queued before exec. It notes how the dialog opens, then
// clears the list, switches the options, browses and presses OK twice. The order matters, since
// each step relies on the state the one before it has left.
TEST(SolutionComparisonDlg, ThreeHundredStoredCases)
{
    testsupport::AppStateGuard guard;
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    CSolutionComparisonChoices choices;
    std::vector<CStoredSolution> cases;
    for (int i = 0; i < 300; ++i)
        cases.push_back(CStoredSolution{CString("12"), i + 1, CString("Case")});
    choices.SetStoredSolutions(cases);
    choices.outputFileName = "SolutionComparison";
    choices.nameMask = "*";
    choices.toleranceText = "0.001";
    // Off at the start, so the tolerance field opens disabled and ticking the box can be seen to
    // enable it.
    choices.onlyDifferences = 0;
    choices.createReport = 1;
    choices.openReport = 1;
    CSolutionComparisonDlg::SetFileChooser([](QWidget*, const CString&) { return CString("/x/y/Run1.lst"); });
    int accepted = 0;
    // The callback stands for the comparison and counts its calls. It returns FALSE the first time
    // and TRUE the second, so the first OK leaves the dialog open and the second closes it.
    CSolutionComparisonDlg dialog(choices, [&]() { return ++accepted == 2 ? TRUE : FALSE; });

    int ticked = 0;
    bool okAfterSelectAll = false, okAfterDeselect = true, toleranceOff = false, toleranceOn = false;
    bool openOffAndUnticked = false;
    QString output;
    QTimer::singleShot(0,
                       [&]()
                       {
                           auto* list = dialog.findChild<QListWidget*>("id1148");
                           auto* ok = dialog.findChild<QPushButton*>("id1");
                           // Counted as the dialog opens, before a button is pressed: the cases
                           // start out ticked, but no more than 254 of the 300.
                           for (int i = 0; i < list->count(); ++i)
                               ticked += list->item(i)->checkState() == Qt::Checked ? 1 : 0;
                           okAfterSelectAll = ok->isEnabled();
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id1151"), Qt::LeftButton);
                           okAfterDeselect = ok->isEnabled();
                           auto* tolerance = dialog.findChild<QLineEdit*>("id1149");
                           toleranceOff = !tolerance->isEnabled();
                           dialog.findChild<QCheckBox*>("id1269")->setChecked(true);
                           toleranceOn = tolerance->isEnabled();
                           auto* open = dialog.findChild<QCheckBox*>("id1011");
                           // Clearing Create Report must both disable Open Report and untick it,
                           // although openReport was 1 when the dialog opened.
                           dialog.findChild<QCheckBox*>("id1270")->setChecked(false);
                           openOffAndUnticked = !open->isEnabled() && !open->isChecked();
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id1147"), Qt::LeftButton);
                           output = dialog.findChild<QLineEdit*>("id1145")->text();
                           // The list was cleared above, so these two ticks, the first and the
                           // last case, are the whole selection. They also enable OK again; a
                           // click on a disabled button would do nothing.
                           list->item(0)->setCheckState(Qt::Checked);
                           list->item(299)->setCheckState(Qt::Checked);
                           QTest::mouseClick(ok, Qt::LeftButton); // the comparison fails: stays open
                           QTest::mouseClick(ok, Qt::LeftButton);
                       });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(ticked, 254);
    EXPECT_TRUE(okAfterSelectAll);
    EXPECT_FALSE(okAfterDeselect);
    EXPECT_TRUE(toleranceOff);
    EXPECT_TRUE(toleranceOn);
    EXPECT_TRUE(openOffAndUnticked);
    // The chooser returned /x/y/Run1.lst: the field keeps the name without folder and extension.
    EXPECT_EQ(output, QStringLiteral("Run1"));
    EXPECT_EQ(accepted, 2);
    EXPECT_EQ(choices.outputFileName, "Run1");
    EXPECT_EQ(choices.onlyDifferences, 1);
    EXPECT_EQ(choices.createReport, 0);
    // The last case lies beyond the 254 ticked at the start and can still be ticked by hand.
    EXPECT_EQ(std::count(choices.checked.begin(), choices.checked.end(), true), 2);
    CSolutionComparisonDlg::SetFileChooser(nullptr);
    SetMessagePresenter(previous);
}

} // namespace
