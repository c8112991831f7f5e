// The execution dialog's report rows and basis combos acting as a user: rows
// checked and enabled from the report selection, an unchecked row written
// back as ReportOn off for its HTML report only, a row whose formats disagree
// left disabled and untouched, the local group of a global periodic model,
// and the basis numbers of the model folder's basis files.
#include "run/gui/ExecutionDialog.h"

#include "run/ReportSelection.h"
#include "model/settings/ModelSettingValues.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace
{
std::string Document(const char* primalHtml, const char* primalText, const char* summaryText = "0")
{
    return std::string("<ReportConfiguration><HtmlReports>") + "<QuorReporting.PrimalReport ReportOn=\"" + primalHtml +
           "\"/><QuorReporting.SummarySolutionReport ReportOn=\"1\"/><QuorReporting.DownReport ReportOn=\"0\"/>"
           "</HtmlReports><TextReports><QuorReporting.PrimalTextReport ReportOn=\"" +
           primalText + "\"/><QuorReporting.SummarySolutionTextReport ReportOn=\"" + summaryText +
           "\"/>"
           "<QuorReporting.DownTextReport ReportOn=\"0\"/></TextReports>"
           "<ExcelSpreadSheets><QuorReporting.PrimalExcelSheet ReportOn=\"0\"/></ExcelSpreadSheets>"
           "</ReportConfiguration>";
}

template <class W>
W* Find(QWidget& dialog, int id)
{
    return dialog.findChild<W*>(QStringLiteral("id%1").arg(id));
}
} // namespace

TEST(ExecutionDialogReports, RowsFollowTheReportSelectionAndOkWritesThemBack)
{
    testsupport::AppStateGuard guard;
    CModelSettingValues settings;
    settings.m_SolveOn.SetValue(1);
    settings.m_UseLstReportsOn.SetValue(0);
    CExecutionDialog dialog(settings, 0);
    dialog.SetReportSelectionXml(Document("1", "0"), "");
    auto* reports = Find<QGroupBox>(dialog, 1450);
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->title(), QStringLiteral("Reports(HTML)"));
    // Only HTML active: the primal row checked and enabled.
    QCheckBox* primal = Find<QCheckBox>(dialog, 1439);
    ASSERT_NE(primal, nullptr);
    EXPECT_TRUE(primal->isChecked());
    EXPECT_TRUE(primal->isEnabled());
    EXPECT_EQ(Find<QCheckBox>(dialog, 1456), nullptr) << "no periodic rows in a standard model";

    primal->setChecked(false);
    dialog.accept();
    CReportSelection written;
    ASSERT_TRUE(written.Load(dialog.MainReportSelectionXml()));
    EXPECT_FALSE(written.IsReportSelected("HtmlReports", "QuorReporting.PrimalReport"));
    EXPECT_TRUE(written.IsReportSelected("HtmlReports", "QuorReporting.SummarySolutionReport"));
    EXPECT_FALSE(written.IsReportSelected("TextReports", "QuorReporting.PrimalTextReport"));
    EXPECT_TRUE(dialog.ReportsRequested());

    // HTML and text active, the primal reports disagreeing: checked, disabled, left as they were.
    CExecutionDialog mixed(settings, 0);
    mixed.SetReportSelectionXml(Document("1", "0", "1"), "");
    EXPECT_EQ(Find<QGroupBox>(mixed, 1450)->title(), QStringLiteral("Reports(HTML,TXT)"));
    EXPECT_TRUE(Find<QCheckBox>(mixed, 1439)->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(mixed, 1439)->isEnabled());
    // Generate only is no reporting run: every row disabled.
    QCheckBox* solve = Find<QCheckBox>(mixed, 1429);
    QTest::mouseClick(solve, Qt::LeftButton, {}, QPoint(8, solve->height() / 2));
    EXPECT_FALSE(Find<QCheckBox>(mixed, 1438)->isEnabled());
}

TEST(ExecutionDialogReports, GlobalPeriodicLocalRowsAndBasisCombos)
{
    testsupport::AppStateGuard guard;
    CModelSettingValues settings;
    settings.m_BasisIn.SetValue(3);
    settings.m_BasisOut.SetValue(9);
    CExecutionDialog dialog(settings, 3);
    // The local group: down and across the page, no full solution.
    EXPECT_NE(Find<QGroupBox>(dialog, 1480), nullptr);
    EXPECT_NE(Find<QCheckBox>(dialog, 1476), nullptr);
    EXPECT_NE(Find<QCheckBox>(dialog, 1478), nullptr);
    EXPECT_EQ(Find<QCheckBox>(dialog, 1466), nullptr);
    EXPECT_EQ(Find<QCheckBox>(dialog, 1438), nullptr) << "no main summary row in a global model";

    testsupport::TempFolder folder{"exec-basis"};
    for (const char* name : {"basis.3", "basis.12", "basis.x", "other.4"})
        std::ofstream(folder.File(name)) << "x";
    EXPECT_EQ(BasisFileNumbers(folder.str().c_str(), false), (std::vector<int>{3, 12}));
    dialog.FillBasisCombos(folder.str().c_str());
    auto* in = Find<QComboBox>(dialog, 1447);
    auto* out = Find<QComboBox>(dialog, 1448);
    EXPECT_EQ(in->itemText(0), QStringLiteral("None"));
    EXPECT_EQ(in->currentText(), QStringLiteral("3"));
    EXPECT_EQ(out->currentText(), QStringLiteral("9")) << "the stored output basis is offered though no file holds it";
    out->setCurrentIndex(0);
    dialog.accept();
    EXPECT_EQ(settings.m_BasisOut.GetValue(), 0) << "None";
    EXPECT_EQ(settings.m_BasisIn.GetValue(), 3);
}
