// The shortcut distillation windows on the offscreen platform: the SCD file
// dialog by its control ids, and the calibration tables' read-only view.
#include "app/gui/ScdWindows.h"
#include "tests/app/gui/GuiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <fstream>

TEST_F(GuiTest, ScdFileDialogOffersThePlanFilesAndReturnsTheTypedName)
{
    testsupport::TempFolder folder("scdgui");
    for (const char* name : {"SCDConfigPlanFinal000002.scd", "SCDConfigPlanFinal.scd"})
        std::ofstream(folder / name) << "x\n";
    QStringList offered;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout,
                     [&]()
                     {
                         auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                         if (!dialog || dialog->objectName() != QStringLiteral("id1809"))
                             return;
                         auto* files = dialog->findChild<QComboBox*>(QStringLiteral("id1372"));
                         for (int i = 0; files && i < files->count(); ++i)
                             offered << files->itemText(i);
                         if (files)
                             files->setEditText(QStringLiteral("typed.scd"));
                         if (auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("id1")))
                             ok->click();
                     });
    timer.start();
    CSCDFileDlg dlg;
    ASSERT_TRUE(RunScdFileDialog(dlg, folder.str().c_str()));
    EXPECT_EQ(offered,
              (QStringList{QStringLiteral("SCDConfigPlanFinal.scd"), QStringLiteral("SCDConfigPlanFinal000002.scd")}));
    EXPECT_EQ(dlg.m_strFile, "typed.scd");
}

TEST_F(GuiTest, CalibrationViewShowsEveryTableReadOnly)
{
    std::vector<CScdCalibrationTable> tables(2);
    tables[0].name = "PrScd";
    tables[0].fields = {"SolutionID", "Description"};
    tables[0].rows = {{"7", "SCD TESTRUN"}};
    tables[1].name = "PrScdCut";
    tables[1].fields = {"Tag"};
    tables[1].rows = {{"SAT1HN1"}, {"SAT1KE1"}};
    QWidget* window = ShowScdCalibrationTables("Results.Mdb", tables);
    ASSERT_NE(window, nullptr);
    auto* tabs = window->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 2);
    auto* cuts = window->findChild<QTableWidget*>(QStringLiteral("PrScdCut"));
    ASSERT_NE(cuts, nullptr);
    EXPECT_EQ(cuts->rowCount(), 2);
    EXPECT_EQ(cuts->item(1, 0)->text(), QStringLiteral("SAT1KE1"));
    EXPECT_EQ(cuts->editTriggers(), QAbstractItemView::NoEditTriggers);
    window->close();
}
