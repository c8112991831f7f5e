// The bound wizard's two windows on a small results database: the solution
// choice (its lists, OK and Cancel), the default bounds typed and applied,
// OK, Cancel's three answers, Escape and the close box, and the outliers
// scrolled past their seven rows with the used bounds kept.
#include "tests/support/TempFolder.h"
#include "tests/ui/settings/BoundWizardStore.h"
#include "tests/ui/settings/SettingsTestSupport.h"
#include "tests/ui/settings/gui/SettingsGuiSupport.h"
#include "ui/settings/gui/BoundWizardDialogs.h"
#include "util/MessageBoxes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{

class BoundWizardGui : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnableMessageBoxes(TRUE);
        path = (folder / "Results.Mdb").c_str();
        MakeBoundWizardStore(path);
        settings.m_VENK_GO_UpperBound.SetValue(100);
        settings.m_VENK_GO_LowerBound.SetValue(0);
    }

    // The wizard opened through its solution choice, answered with `button`.
    std::unique_ptr<CVenkBoundWizardDlgModel> Open(int button, int* solutions = nullptr)
    {
        CVenkBoundWizardDlgModel::Services services;
        services.openDatabase = [this](CString& error) { return OpenBoundWizardResults(settings, path, error); };
        services.chooseSolution = [solutions, button](CVenkBoundWizImportDlgModel& choice)
        {
            CBoundWizImportDialog dialog(choice);
            settingsgui::ModalDriver driver("BoundWizImport",
                                            [solutions, button](QDialog& d)
                                            {
                                                if (solutions)
                                                {
                                                    *solutions =
                                                        d.findChild<QTreeWidget*>("id1404")->topLevelItemCount();
                                                }
                                                d.findChild<QPushButton*>(QStringLiteral("id%1").arg(button))->click();
                                            });
            return dialog.exec() == QDialog::Accepted ? TRUE : FALSE;
        };
        auto model = std::make_unique<CVenkBoundWizardDlgModel>(settings, std::move(services));
        model->m_strModelFolder = folder.str().c_str();
        opened = model->OnInitDialog() != FALSE;
        return model;
    }

    testsupport::TempFolder folder{"bound-wizard-gui"};
    CString path;
    CModelSettingValues settings;
    bool opened = false;
};

QLineEdit* Field(QDialog& dialog, int id)
{
    return dialog.findChild<QLineEdit*>(QStringLiteral("id%1").arg(id));
}

} // namespace

TEST_F(BoundWizardGui, SolutionChoiceOkOpensAndCancelEnds)
{
    int solutions = -1;
    auto model = Open(1, &solutions);
    EXPECT_TRUE(opened);
    EXPECT_EQ(solutions, 1);
    EXPECT_EQ(model->SolutionId(), 1);
    EXPECT_EQ(model->CaseId(), 1);

    Open(2);
    EXPECT_FALSE(opened);
}

TEST_F(BoundWizardGui, TypedUpperDefaultIsAppliedAndOkKeepsIt)
{
    auto model = Open(1);
    ASSERT_TRUE(opened);
    CBoundWizardDialog dialog(*model);
    dialog.show();
    EXPECT_EQ(Field(dialog, 1316)->text(), "100.00");
    EXPECT_EQ(dialog.OutliersGrid()->rowCount(), 7);
    settingsgui::Type(Field(dialog, 1316), "500");
    QTest::keyClick(Field(dialog, 1316), Qt::Key_Return);
    EXPECT_EQ(settings.m_VENK_GO_UpperBound.GetValue(), 500);
    EXPECT_EQ(Field(dialog, 1316)->text(), "500.00");
    EXPECT_TRUE(Field(dialog, 1316)->property("changed").toBool());
    EXPECT_FALSE(Field(dialog, 1384)->property("changed").toBool());
    EXPECT_EQ(dialog.OutliersGrid()->rowCount(), 6);
    EXPECT_TRUE(dialog.isVisible()); // Enter does not close the wizard
    dialog.findChild<QPushButton*>("id1")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(settings.m_VENK_GO_UpperBound.GetValue(), 500);
}

TEST_F(BoundWizardGui, CancelAnswersEscapeAndTheCloseBox)
{
    struct Case
    {
        int answer;
        bool closes;
        double upper;
    } cases[] = {{IDYES, true, 500}, {IDNO, true, 100}, {IDCANCEL, false, 500}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        settings.m_VENK_GO_UpperBound.SetValue(100);
        auto model = Open(1);
        ASSERT_TRUE(opened);
        CBoundWizardDialog dialog(*model);
        dialog.show();
        settingsgui::Type(Field(dialog, 1316), "500");
        QTest::keyClick(Field(dialog, 1316), Qt::Key_Return);
        settingstest::RecordingPresenter presenter(c.answer);
        // Escape neither closes nor asks.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(presenter.texts.empty());
        dialog.findChild<QPushButton*>("id2")->click();
        ASSERT_EQ(presenter.texts.size(), 1u);
        EXPECT_EQ(presenter.texts[0], "Do You Want to Save Changes?");
        EXPECT_EQ(dialog.isVisible(), !c.closes);
        EXPECT_EQ(settings.m_VENK_GO_UpperBound.GetValue(), c.upper);
        if (!c.closes)
        {
            // The close box asks nothing and keeps the last applied bound.
            dialog.close();
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            EXPECT_EQ(presenter.texts.size(), 1u);
            EXPECT_EQ(settings.m_VENK_GO_UpperBound.GetValue(), 500);
        }
    }
}

TEST_F(BoundWizardGui, UsedBoundsSurviveScrollingAndColourBack)
{
    auto model = Open(1);
    ASSERT_TRUE(opened);
    CBoundWizardDialog dialog(*model);
    dialog.show();
    QTableWidget* grid = dialog.OutliersGrid();
    ASSERT_EQ(grid->rowCount(), 7);
    const QString proposed = grid->item(0, 2)->text();
    EXPECT_EQ(grid->item(0, 3)->background().color(), QColor(0, 0, 255));
    grid->item(0, 3)->setText("12345");
    EXPECT_EQ(grid->item(0, 3)->background().color(), QColor(255, 0, 0));
    auto* scroll = dialog.findChild<QScrollBar*>("OutliersScroll");
    EXPECT_EQ(scroll->maximum(), 3);
    scroll->setValue(3);
    EXPECT_EQ(grid->item(6, 0)->text(), "X10");
    EXPECT_EQ(grid->item(0, 0)->text(), "X04");
    scroll->setValue(0);
    EXPECT_EQ(grid->item(0, 3)->text(), "12345.000");
    grid->item(0, 3)->setText("words");
    EXPECT_EQ(grid->item(0, 3)->text(), "12345.000");
    grid->item(0, 3)->setText(proposed);
    EXPECT_EQ(grid->item(0, 3)->background().color(), QColor(0, 0, 255));
    // The statistics switch leaves the outliers alone.
    dialog.findChild<QCheckBox*>("id1422")->click();
    EXPECT_EQ(dialog.StatsGrid()->item(0, 0)->text(), "Total Number of All Variables");
    EXPECT_EQ(dialog.StatsGrid()->item(0, 1)->text(), "11");
    EXPECT_EQ(grid->rowCount(), 7);
}
