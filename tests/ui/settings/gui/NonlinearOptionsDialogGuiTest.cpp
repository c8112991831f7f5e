// The two option dialogs of the Global Optimization page in the window: the
// rows with their settings, values and defaults, an edit stored by OK, a
// value that is no number refused naming its setting, Cancel and Escape
// leaving the settings as they were, a repeated slot following its setting.
#include "model/settings/ModelSettingValues.h"
#include "ui/settings/gui/NonlinearOptionsDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

int RowOf(QTableWidget* table, const char* setting)
{
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0)->text() == QLatin1String(setting))
            return r;
    return -1;
}

} // namespace

TEST(NonlinearOptionsDialog, MultiStartValuesAreEditedAndStoredByOkOnly)
{
    CModelSettingValues settings;
    settings.m_VENK_MS_MaxSolve.SetValue(30);
    for (const char* close : {"ok", "cancel", "escape"})
    {
        SCOPED_TRACE(close);
        CNonlinearOptionsDialog dialog(CNonlinearOptionTable::Block::MultiStart, settings);
        dialog.show();
        QTableWidget* table = dialog.Table();
        ASSERT_EQ(table->rowCount(), 18 + 7);
        const int seed = RowOf(table, "VENK_MS_RandomSeed");
        ASSERT_GE(seed, 0);
        EXPECT_EQ(table->item(seed, 2)->text(), "0");
        EXPECT_EQ(table->item(RowOf(table, "VENK_MS_CompareTol"), 2)->text(), "0.001");
        // The second copy of the solve count follows the first.
        const int first = RowOf(table, "VENK_MS_MaxSolve");
        EXPECT_FALSE(table->item(first + 1, 1)->flags() & Qt::ItemIsEditable);
        table->item(first, 1)->setText("40");
        EXPECT_EQ(table->item(first + 1, 1)->text(), "40");
        table->item(seed, 1)->setText("12345");
        table->item(RowOf(table, "VENK_MS_DistFactor"), 1)->setText("many");
        EXPECT_TRUE(dialog.LastError().contains("VENK_MS_DistFactor")) << dialog.LastError().toStdString();
        EXPECT_EQ(table->item(RowOf(table, "VENK_MS_DistFactor"), 1)->text(), "1");
        if (std::string(close) == "ok")
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        else if (std::string(close) == "cancel")
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        const bool ok = std::string(close) == "ok";
        EXPECT_EQ(dialog.result(), ok ? QDialog::Accepted : QDialog::Rejected);
        // OK (the first pass) stores the edits; Cancel and Escape leave the
        // values the first pass put back.
        EXPECT_EQ(settings.m_VENK_MS_RandomSeed.GetValue(), ok ? 12345 : 7);
        EXPECT_EQ(settings.m_VENK_MS_MaxSolve.GetValue(), ok ? 40 : 30);
        if (ok)
        {
            settings.m_VENK_MS_RandomSeed.SetValue(7);
            settings.m_VENK_MS_MaxSolve.SetValue(30);
        }
    }
}

TEST(NonlinearOptionsDialog, CancelLeavesTheGlobalOptimalitySettingsAsTheyWere)
{
    CModelSettingValues settings;
    CNonlinearOptionsDialog dialog(CNonlinearOptionTable::Block::GlobalOptimality, settings);
    dialog.show();
    QTableWidget* table = dialog.Table();
    ASSERT_EQ(table->rowCount(), 65 + 16);
    const int passes = RowOf(table, "VENK_GO_NumBoundUpdatePasses");
    EXPECT_EQ(table->item(passes, 1)->text(), "20");
    EXPECT_EQ(table->item(passes, 2)->text(), "20");
    table->item(passes, 1)->setText("3");
    table->scrollToItem(table->item(table->rowCount() - 1, 0));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(settings.m_VENK_GO_NumBoundUpdatePasses.GetValue(), 20);

    CNonlinearOptionsDialog again(CNonlinearOptionTable::Block::GlobalOptimality, settings);
    again.show();
    again.Table()->item(passes, 1)->setText("3");
    again.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(settings.m_VENK_GO_NumBoundUpdatePasses.GetValue(), 3);
}
