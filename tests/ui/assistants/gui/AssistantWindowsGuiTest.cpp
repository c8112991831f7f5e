// The data assistants in the real window, acting as a user: the menu's
// rules, the Supply & Demand and Periods windows typed into and saved, the
// saved workbooks read back by openpyxl, the read-only and locked roads, and
// printing.
#include "appcore/QUOR32App.h"
#include "app/gui/MainFrame.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "gui/framework/CommandActions.h"
#include "gui/framework/QtText.h"
#include "resources/CommandIds.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "tests/ui/assistants/gui/AssistantGuiSupport.h"
#include "ui/assistants/AssistantDocuments.h"
#include "ui/assistants/gui/BlendDialogs.h"
#include "ui/assistants/gui/BlendView.h"
#include "ui/assistants/gui/PeriodsView.h"
#include "ui/assistants/gui/RecursionNewFormView.h"
#include "ui/assistants/gui/RecursionView.h"
#include "ui/assistants/gui/SDView.h"
#include "ui/assistants/gui/SolutionStatusView.h"
#include "ui/assistants/gui/SubModsView.h"
#include "ui/wizard/WizardOptions.h"
#include "ui/wizard/gui/WizardDialogs.h"
#include "gui/views/WizGridView.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

using namespace assistgui;

namespace
{
// The run of the folder's first case reaches the objective a twin script of
// tests/data/refinery prints (`script` with its arguments; glpsol).
void ExpectTwinObjective(const std::filesystem::path& folder, const std::string& script)
{
    // The script is named by a bare file name, so the command changes to the data folder first.
    // Standard error is joined to the output so that a failing script's text shows up in the
    // assertion below.
    const std::string twin =
        Output("cd '" + testsupport::TestDataFile("refinery").string() + "' && /usr/bin/python3 " + script + " 2>&1");
    // atof reads a leading number and gives 0 for text that does not start with one. A script that
    // prints an error instead of an objective therefore stops at the next assertion.
    const double expected = std::atof(twin.c_str());
    // A positive value is required here, which also keeps the tolerance below positive. A fatal
    // assertion leaves this helper alone, not the calling test, so the callers make it their last
    // step.
    ASSERT_GT(expected, 0) << twin;
    // The tolerance is relative: for an objective of 800 the two may differ by 0.0008.
    EXPECT_NEAR(RunCaseOneObjective(folder), expected, 1e-6 * expected);
}

// The objective the MathProg twin reaches for a case of tests/data/refinery/expected.txt.
double ExpectedObjective(int nCase)
{
    // If the file can't be opened, the first getline fails and the function falls through to NaN.
    std::ifstream in(testsupport::TestDataFile("refinery/expected.txt"));
    std::string line;
    bool inCase = false;
    while (std::getline(in, line))
    {
        // rfind with position 0 is a test for a prefix. "case " has five characters, so the number
        // is read from index 5: for nCase 4, "case 4" turns inCase on and the next "case 5" turns
        // it off again, which keeps another case's objective from being returned.
        if (line.rfind("case ", 0) == 0)
            inCase = std::atoi(line.c_str() + 5) == nCase;
        else if (inCase && line.rfind("objective ", 0) == 0)
            return std::atof(line.c_str() + 10);
    }
    // NaN can't pass as a match: no comparison with NaN holds, so EXPECT_NEAR in the callers fails
    // when the case is not in the file.
    return std::nan("");
}

// Empties a cell with the Delete key sent to the grid itself. Unlike TypeIntoCell it neither
// expects nor looks for an open editor.
void ClearCell(CWizGridView& view, int row, int column)
{
    view.Grid().SelectCell(row, column);
    // The cell was chosen on the Grid() object, not on the widget, so the view is synced before it
    // gets the key. TypeIntoCell keeps the same order.
    view.Sync();
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Delete);
}

// Checks the command states three times: before an assistant is open, while one is, and after it
// has closed. The last check shows that the block goes away with the document.
TEST_F(AssistantWindowTest, MenuRulesFollowTheOpenAssistantAndTheModelKind)
{
    Start("Refinery");
    EXPECT_TRUE(Enabled(ID_DATA_ASSISTANT_SUPPLY_DEMAND));
    EXPECT_FALSE(Enabled(ID_DATA_ASSISTANT_PERIODS)) << "a standard model has no periods";
    EXPECT_FALSE(Enabled(ID_DATA_ASSISTANT_GLOBAL_SUPPLY));
    // Run goes through the frame's command router, not through a menu click. The frames are
    // counted right after it without a wait, so the command must have opened them by the time it
    // returns.
    Run(ID_DATA_ASSISTANT_SUPPLY_DEMAND);
    // The utility window and the purchases and sales window, titled from the document.
    ASSERT_EQ(Frames().size(), 2);
    for (CAssistantFrame* frame : Frames())
        EXPECT_EQ(frame->windowTitle(), QStringLiteral("Supply & Demand Data Assistant"));
    // The counter counts documents, not windows: two frames are open here, yet it stands at 1.
    EXPECT_EQ(theApp.m_nOpenAssistantDocuments, 1);
    // The loop includes the Supply & Demand command itself, so a second copy of the open assistant
    // is refused too.
    for (const CDataAssistantInfo& info : DataAssistants())
        EXPECT_FALSE(Enabled(info.nCommand)) << info.nCommand << " with an assistant open";
    EXPECT_FALSE(Enabled(ID_DATA_ASSISTANT_MENU));
    // Closing either window closes both and the document.
    Frames().front()->close();
    // The wait lasts up to five seconds and needs both no visible frame and a document count of 0.
    // One window left open, or a document still counted, fails it.
    ASSERT_TRUE(WaitAllClosed());
    EXPECT_TRUE(Enabled(ID_DATA_ASSISTANT_SUPPLY_DEMAND));
}

TEST_F(AssistantWindowTest, PeriodsOpensOnlyOnAPeriodicModel)
{
    Start("Periodic");
    ASSERT_TRUE(Enabled(ID_DATA_ASSISTANT_PERIODS));
    Run(ID_DATA_ASSISTANT_PERIODS);
    // A single frame, where Supply & Demand opens two.
    ASSERT_EQ(Frames().size(), 1);
    EXPECT_EQ(Frames().front()->windowTitle(), QStringLiteral("Table PERIODS - Periodic"));
    CPeriodsView* view = Find<CPeriodsView>();
    ASSERT_NE(view, nullptr);
    // Rows count from 0, so row 2 is the third period.
    EXPECT_EQ(view->Grid().GetCellText(2, PGC_DESCRIPTION), "March");
    // Every text of the grid, the start dates too, fits its column.
    auto* grid = view->findChild<CWizGridView*>();
    ASSERT_NE(grid, nullptr);
    // An empty text has no width and would pass the check below unnoticed, so the first start date
    // must be there to be measured.
    ASSERT_FALSE(view->Grid().GetCellText(0, PGC_START).IsEmpty());
    for (int r = 0; r < view->Grid().GetRowCount(); ++r)
        for (int c = 0; c < view->Grid().GetColumnCount(); ++c)
        {
            const QString text = ToQString(view->Grid().GetCellText(r, c));
            // The 6 pixels are room around the text: a text 60 pixels wide needs a column of at
            // least 66.
            EXPECT_LE(grid->fontMetrics().horizontalAdvance(text) + 6, grid->columnWidth(c))
                << "row " << r << " column " << c << ": " << text.toStdString();
        }
    // Every line of every heading fits its column in the header's own font
    // with the style's margin on either side.
    const QFontMetrics heading(grid->horizontalHeader()->font());
    // The header is passed along so that the style answers for this very widget, not with a
    // general default.
    const int margin = grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->horizontalHeader());
    // Heading lines are measured one at a time, so the widest line of a heading decides whether
    // the column is wide enough, not the sum of its lines.
    for (int c = 0; c < view->Grid().GetColumnCount(); ++c)
        for (const CString& line : view->Grid().GetColumn(c).m_headerLines)
        {
            EXPECT_LE(heading.horizontalAdvance(ToQString(line)) + 2 * margin, grid->columnWidth(c))
                << "heading of column " << c << ": " << line.GetString();
        }
    // Cancel closes without writing.
    Press(view, 2);
    // No answerer is running in this test. Nothing was changed, so Cancel has to close without a
    // question; a message box would find nobody to answer it.
    EXPECT_TRUE(WaitAllClosed());
}

// The two sibling models are copied next to the global one in the same temporary folder before the
// window opens.
TEST_F(AssistantWindowTest, AGlobalModelEnablesNoLocalAssistant)
{
    Start("Global", {"NorthPlant", "SouthPlant"});
    // Without this check the disabled commands below could have another cause, such as a model of
    // a different kind.
    ASSERT_TRUE(IsGlobalModelType(theApp.m_model->m_settings.m_ModelType.GetValue()));
    for (UINT id : {ID_DATA_ASSISTANT_SUPPLY_DEMAND, ID_DATA_ASSISTANT_PERIODS, ID_DATA_ASSISTANT_BLENDING})
        EXPECT_FALSE(Enabled(id)) << id;
}

// Follows one price from the keyboard to the workbook and on to the optimum: type, save, compare
// the sheets, then run the model again.
TEST_F(AssistantWindowTest, SupplyDemandSaveWritesTheTypedCostAlone)
{
    Start("Refinery");
    // The save overwrites the workbook in place, so the copy has to be taken first. Keep puts it
    // in the parent folder as "before-Refinery.xlsx", outside the model.
    const std::filesystem::path before = Keep("Refinery.xlsx");
    Run(ID_DATA_ASSISTANT_SUPPLY_DEMAND);
    CSDView* view = FindSD(false);
    ASSERT_NE(view, nullptr);
    // This ties the grid row to the sheet row. Row 0 is the sheet's row 2, below the headings, so
    // HCR in row 1 sits in sheet row 3, and the typed price must turn up as C3.
    ASSERT_EQ(view->Grid(0).GetCellText(1, SDC_CODE), "HCR");
    TypeIntoCell(*view->GridView(0), 1, SDC_VALUE, QStringLiteral("76"));
    // Without a run there are no cases: the case box is hidden.
    EXPECT_TRUE(view->findChild<QComboBox*>(QStringLiteral("id15138"))->isHidden());
    // The answerer must exist before the button is pressed. A box that opens during the click
    // holds up the lines below, and then only a timer that is already ticking can answer it.
    BoxAnswerer yes;
    Press(view, 15111);
    ASSERT_TRUE(WaitAllClosed()) << yes.All().toStdString();
    EXPECT_TRUE(yes.All().contains(QStringLiteral("Update Table(s)?"))) << yes.All().toStdString();
    // The newline comes from python's print. Any second changed cell would appear in the same line
    // and fail the comparison.
    EXPECT_EQ(ChangedCells(before, m_folder / "Refinery.xlsx", "BUY"), "C3=76\n");
    // Equal sheets give an empty line, "\n", not an empty string. Python's error text is captured
    // as well, so a failed comparison can't pass for "no change".
    EXPECT_EQ(ChangedCells(before, m_folder / "Refinery.xlsx", "SELL"), "\n");
    // The run reaches the optimum glpsol gives the twin with the same price (case 2).
    const double expected = ExpectedObjective(2);
    // fabs keeps the tolerance positive for a negative optimum as well. If the case were not in
    // the expected file, `expected` would be NaN and this check would fail.
    EXPECT_NEAR(RunCaseOneObjective(m_folder), expected, 1e-6 * std::fabs(expected));
}

// After a run that wrote only the newer result tables (the example's output
// format), the Activity column shows each purchase's, sale's and utility's
// activity of the chosen case as the run stored it.
TEST_F(AssistantWindowTest, SupplyDemandShowsTheLastRunsActivities)
{
    // The model is run in the `prepare` step, so the results database already exists when the
    // window opens the model.
    Start("Refinery", {},
          [](const std::filesystem::path& folder) {
              // A fatal failure in here leaves just the lambda. Start asks HasFatalFailure after
              // the call and then opens no window.
              ASSERT_EQ(
                  std::system((std::string(QUOR_PROGRAM) + " run '" + folder.string() + "' >/dev/null 2>&1").c_str()),
                  0);
          });
    const std::filesystem::path results = m_folder / "Results.Mdb";
    // sqlite3's error messages come back as lines too, so an empty answer means that the query ran
    // and found no such table.
    ASSERT_TRUE(Sqlite(results, "SELECT name FROM sqlite_master WHERE name = 'QRBUY'").empty())
        << "the older tables are not written in this format";
    // The stored activities by tag: "tag|activity" lines of a case.
    const auto stored = [&](const char* table, const char* items, const char* id, int nCase)
    {
        std::map<std::string, double> activities;
        // Items are matched on solution, case and id together. Matching on the id alone would pair
        // a row with the same item of other cases and could give a tag several times.
        const std::string query = std::string("SELECT i.Tag, t.Activity FROM ") + table + " t JOIN " + items +
                                  " i ON i.SolutionID = t.SolutionID AND i.CaseID = t.CaseID AND i." + id + " = t." +
                                  id + " WHERE t.CaseID = " + std::to_string(nCase);
        // A line such as "HCR|40.5" is split at the bar: the tag is the text before it, and atof
        // reads 40.5 from the character after it.
        for (const std::string& line : Sqlite(results, query))
            activities[line.substr(0, line.find('|'))] = std::atof(line.c_str() + line.find('|') + 1);
        return activities;
    };
    Run(ID_DATA_ASSISTANT_SUPPLY_DEMAND);
    // Ties one grid on the screen to the tables that hold its activities: `utilities` picks the
    // window, `which` the grid in it, and the three names go into the query above.
    struct Pane
    {
        bool utilities;
        int which;
        const char* table;
        const char* items;
        const char* id;
    };
    const Pane panes[] = {{false, 0, "PrPurchase", "PrStream", "StreamID"},
                          {false, 1, "PrSale", "PrStream", "StreamID"},
                          {true, 0, "PrUtilityPurchase", "PrUtility", "UtilityID"},
                          {true, 1, "PrUtilitySale", "PrUtility", "UtilityID"}};
    // The second case repeats the check after the box has changed, so the cells are compared again
    // with that case's own rows.
    for (int nCase : {1, 2})
        for (const Pane& pane : panes)
        {
            CSDView* view = FindSD(pane.utilities);
            ASSERT_NE(view, nullptr);
            auto* cases = view->findChild<QComboBox*>(QStringLiteral("id15138"));
            ASSERT_FALSE(cases->isHidden());
            // The box has no default entry: index 0 is case 1. That is why nCase - 1 is used as
            // the index below.
            ASSERT_EQ(cases->count(), 6);
            cases->setCurrentIndex(nCase - 1);
            // QComboBox sends `activated` for a user's choice, not for setCurrentIndex, so the
            // signal is emitted by hand. Without it the view would not hear of the change in this
            // way.
            Q_EMIT cases->activated(nCase - 1);
            ASSERT_EQ(view->Selection().nCase, nCase);
            const std::map<std::string, double> expected = stored(pane.table, pane.items, pane.id, nCase);
            // With no stored rows the loop below would compare nothing, so an empty answer is a
            // failure here.
            ASSERT_FALSE(expected.empty()) << pane.table;
            int shown = 0;
            CSDWizGrid& grid = view->Grid(pane.which);
            // The loop walks the grid's rows and looks each code up in the stored ones. A stored
            // tag that has no row in the grid is not reported.
            for (int r = 0; r < grid.GetRowCount(); ++r)
            {
                const std::string code = grid.GetCellText(r, SDC_CODE).GetString();
                const auto found = expected.find(code);
                // Blank rows and items for which the run stored nothing are passed over; `shown`
                // counts the rows that were really compared.
                if (code.empty() || found == expected.end())
                    continue;
                const CString cell = grid.GetCellText(r, SDC_ACTIVITY);
                // The emptiness check comes first because atof turns an empty text into 0, which
                // would look right for a stored activity of 0.
                ASSERT_FALSE(cell.IsEmpty()) << pane.table << " case " << nCase << " " << code;
                // The value is read back from the cell's displayed text, so the tolerance is an
                // absolute 0.001.
                EXPECT_NEAR(std::atof(cell.GetString()), found->second, 1e-3)
                    << pane.table << " case " << nCase << " " << code;
                ++shown;
            }
            // Guards against a grid in which every row was skipped, for example because its codes
            // did not match the tags.
            EXPECT_GT(shown, 0) << pane.table << " case " << nCase;
        }
}

// The edit is made in one window and saved from the other, which works only if both hand their
// changes to the same save. The row added and removed in between must leave no trace in the
// workbook.
TEST_F(AssistantWindowTest, UtilityEditsSavedFromThePurchasesWindowAndAddedRowsScroll)
{
    Start("Refinery");
    const std::filesystem::path before = Keep("Refinery.xlsx");
    Run(ID_DATA_ASSISTANT_SUPPLY_DEMAND);
    CSDView* utilities = FindSD(true);
    CSDView* purchases = FindSD(false);
    ASSERT_NE(utilities, nullptr);
    ASSERT_NE(purchases, nullptr);
    // Row 0 is typed into next, so the utilities list needs at least one record.
    ASSERT_GT(utilities->Binding(0).RecordCount(), 0);
    TypeIntoCell(*utilities->GridView(0), 0, SDC_VALUE, QStringLiteral("12.5"));
    // An added sales row is the last one shown; the grid scrolled when the
    // list outgrew its seven rows.
    CSDGridBinding& sales = purchases->Binding(1);
    const int loaded = sales.RecordCount();
    Press(purchases, 15135);
    ASSERT_EQ(sales.RecordCount(), loaded + 1);
    // With 3 rows loaded, shown is 4 and the first row stays 0. With 7 loaded and a grid of seven
    // rows, shown stays 7 and the first row becomes 8 - 7 = 1.
    const int shown = std::min(loaded + 1, kSDGridRows);
    EXPECT_EQ(sales.m_nFirstRow, loaded + 1 - shown);
    // The scroll bar's range is the number of rows that do not fit. It equals the first row shown,
    // so the list stands at its end.
    EXPECT_EQ(purchases->ScrollBar(1)->maximum(), loaded + 1 - shown);
    EXPECT_EQ(purchases->Grid(1).GetCellText(shown - 1, SDC_CODE), "NEW");
    // Removing it again leaves the table as it was.
    ASSERT_EQ(purchases->Grid(1).GetCurrentRow(), shown - 1);
    // The current row was just checked to be the added one, so this press takes that row out and
    // not one that came from the workbook.
    Press(purchases, 15136);
    EXPECT_EQ(sales.RecordCount(), loaded);
    BoxAnswerer yes;
    Press(purchases, 15111);
    ASSERT_TRUE(WaitAllClosed()) << yes.All().toStdString();
    // Row 0 of the grid is sheet row 2. The edit reaches the sheet although the save button
    // pressed was in the purchases window.
    EXPECT_EQ(ChangedCells(before, m_folder / "Refinery.xlsx", "UTILBUY"), "C2=12.5\n");
    EXPECT_EQ(ChangedCells(before, m_folder / "Refinery.xlsx", "SELL"), "\n");
}

// Types a maximum while a single period is chosen, then looks in two places: the default must keep
// its value in the window, and the sheet must hold the number in that period's own column.
TEST_F(AssistantWindowTest, APerPeriodMaximumLandsInItsPeriodColumn)
{
    Start("Periodic");
    const std::filesystem::path before = Keep("Periodic.xlsx");
    Run(ID_DATA_ASSISTANT_SUPPLY_DEMAND);
    CSDView* view = FindSD(false);
    ASSERT_NE(view, nullptr);
    auto* periods = view->findChild<QComboBox*>(QStringLiteral("id17940"));
    ASSERT_NE(periods, nullptr);
    ASSERT_FALSE(periods->isHidden());
    // Four entries: the default and the model's three periods.
    ASSERT_EQ(periods->count(), 4);
    EXPECT_EQ(periods->itemText(0), QStringLiteral("< Default >"));
    periods->setCurrentIndex(2);
    // As with the case box, the user's signal has to be sent by hand after the index is set.
    Q_EMIT periods->activated(2);
    // The default takes index 0, so a period's number, counted from 0, is the index less one:
    // index 2 gives nPeriod 1, the second period. Checked before typing, as otherwise the 95 might
    // go into another column.
    ASSERT_EQ(view->Selection().nPeriod, 1);
    TypeIntoCell(*view->GridView(0), 0, SDC_MAX, QStringLiteral("95"));
    // Back to the defaults: the default maximum is untouched.
    periods->setCurrentIndex(0);
    Q_EMIT periods->activated(0);
    // The same cell shows the default again, still 100, while the 95 waits unsaved under the
    // second period.
    EXPECT_EQ(view->Grid(0).GetCellValue(0, SDC_MAX), 100.0);
    BoxAnswerer yes;
    Press(view, 15111);
    ASSERT_TRUE(WaitAllClosed()) << yes.All().toStdString();
    // The column is found by its heading. The list index counts from 0 and openpyxl's columns from
    // 1, hence the + 1; row 2 is the first row under the headings.
    EXPECT_EQ(Output("/usr/bin/python3 -W ignore -c \"import openpyxl; s = openpyxl.load_workbook('" +
                     (m_folder / "Periodic.xlsx").string() +
                     "')['BUY']; h = [c.value for c in s[1]]; print(s.cell(2, h.index('MAX2') + 1).value)\""),
              "95\n");
    // Choosing a period in the box must not write anything to the PERIODS sheet.
    EXPECT_EQ(ChangedCells(before, m_folder / "Periodic.xlsx", "PERIODS"), "\n");
}

TEST_F(AssistantWindowTest, PeriodsSaveChangesALengthAndAddsAPeriod)
{
    Start("Periodic");
    Run(ID_DATA_ASSISTANT_PERIODS);
    CPeriodsView* view = Find<CPeriodsView>();
    ASSERT_NE(view, nullptr);
    CWizGridView& grid = *view->GridView();
    // Row 1 is the second period, so the saved sheet must show "2 29".
    TypeIntoCell(grid, 1, PGC_LENGTH, QStringLiteral("29"));
    // The model has three periods in rows 0 to 2. Typing an identifier into the blank row 3 makes
    // the fourth, and its length follows in the next step.
    TypeIntoCell(grid, 3, PGC_IDENTIFIER, QStringLiteral("4"));
    TypeIntoCell(grid, 3, PGC_LENGTH, QStringLiteral("30"));

    // Start dates follow the first one by the lengths, as python's date
    // arithmetic has them (a first date other than the model's own, which
    // is the first period's StartDate, 2025-01-01).
    view->Grid().SetCellDateTime(0, PGC_START, COleDateTime(2025, 2, 1, 0, 0, 0));
    // The date was put straight into the grid, past the editor, so the recalculation is called
    // here directly.
    ASSERT_TRUE(view->Binding().RecalcStartDates());
    std::string dates;
    for (int row = 0; row < 4; ++row)
    {
        const COleDateTime& d = view->Grid().GetCellDateTime(row, PGC_START);
        // A date such as "2025-02-01 " takes 11 characters and the closing zero, so it fits into
        // 16; snprintf cuts off anything longer.
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d ", d.GetYear(), d.GetMonth(), d.GetDay());
        dates += text;
    }
    // From 2025-02-01 the lengths 31, 29 and 31 lead to 2025-03-04, 2025-04-02 and 2025-05-03. The
    // last length, 30, moves no date that is printed. The grid's text ends in a space after the
    // last date, so python adds one too.
    EXPECT_EQ(dates + "\n", Output("/usr/bin/python3 -c \"import datetime as t; d = t.date(2025, 2, 1); "
                                   "out = []\nfor n in (31, 29, 31, 30): out.append(d.isoformat()); "
                                   "d += t.timedelta(days=n)\nprint(' '.join(out) + ' ')\""));

    BoxAnswerer yes;
    Press(view, 15111);
    ASSERT_TRUE(WaitAllClosed()) << yes.All().toStdString();
    // The heading row gives the positions of ROWNAMES and LEN. The comparison covers all rows
    // below it, so a lost, doubled or reordered period would show up.
    EXPECT_EQ(Output("/usr/bin/python3 -W ignore -c \"import openpyxl; s = openpyxl.load_workbook('" +
                     (m_folder / "Periodic.xlsx").string() +
                     "')['PERIODS']; h = [c.value for c in s[1]]\nfor r in s.iter_rows(min_row=2, values_only=True): "
                     "print(r[h.index('ROWNAMES')], r[h.index('LEN')])\""),
              "1 31\n2 29\n3 31\n4 30\n");
}

TEST_F(AssistantWindowTest, AClearedIdentifierRemovesItsPeriod)
{
    Start("Periodic");
    Run(ID_DATA_ASSISTANT_PERIODS);
    CPeriodsView* view = Find<CPeriodsView>();
    ASSERT_NE(view, nullptr);
    // The second period is cleared, a row in the middle, so the third one has to survive with its
    // own identifier.
    ClearCell(*view->GridView(), 1, PGC_IDENTIFIER);
    ASSERT_TRUE(view->Grid().IsCellEmpty(1, PGC_IDENTIFIER));
    BoxAnswerer yes;
    Press(view, 15111);
    ASSERT_TRUE(WaitAllClosed()) << yes.All().toStdString();
    // The period is gone from the rows the model reads (commented or removed).
    EXPECT_EQ(Output("/usr/bin/python3 -W ignore -c \"import openpyxl; s = openpyxl.load_workbook('" +
                     (m_folder / "Periodic.xlsx").string() +
                     "')['PERIODS']\nfor r in s.iter_rows(min_row=2, values_only=True):\n"
                     "  if r[0] is not None and not str(r[0]).startswith('*'): print(r[0])\""),
              "1\n3\n");
}

// Three ways to make the workbook read-only go through the same steps: open, type, try to save,
// compare the bytes, cancel. The window title and the refusal's text tell which road was taken.
TEST_F(AssistantWindowTest, ReadOnlyAndLockedWorkbooksRefuseTheSaveAndKeepTheirBytes)
{
    // Each row of the table sets one of the three switches; the two texts are what the title and
    // the refusal must show for it.
    struct Case
    {
        const char* name;
        bool readOnlyMethod;
        bool lockFile;
        bool readOnlyFile;
        const char* title;
        const char* saveText;
    };
    const Case cases[] = {
        {"update method 3", true, false, false, "Supply & Demand Data Assistant - Read Only", "CAN NOT be saved"},
        {"lock file", false, true, false, "Supply & Demand Data Assistant - Read Only", "CAN NOT"},
        // No write permission bit: read-only also for root, who may write anyway.
        {"read-only file", false, false, true, "Supply & Demand Data Assistant - Read Only", "Read Only or Combined"},
    };
    // One model and one main window serve all three cases, so every pass has to undo its lock file
    // and its permissions before the next begins.
    Start("Refinery");
    for (const Case& c : cases)
    {
        CWizardOptions options;
        InitWizardOptions(options);
        // The stored options are loaded over the defaults and a single field is changed, so the
        // others are written back as they were.
        LoadWizardOptions(options);
        // Set in every pass, not just the first: the options are stored, and the read-only method
        // would otherwise still be in force for the next two cases.
        options.UpdateMethod = c.readOnlyMethod ? WIZ_UPDATE_READ_ONLY : 1;
        SaveWizardOptions(options);
        const std::filesystem::path lock = m_folder / ".~lock.Refinery.xlsx#";
        // The stream is a temporary and closes at the end of the statement, so the lock text is on
        // disk before the assistant opens.
        if (c.lockFile)
            std::ofstream(lock) << ",someone,host,01.01.2026 10:00,file:///home/someone/.config/libreoffice/4;";
        const std::filesystem::path book = m_folder / "Refinery.xlsx";
        // Kept so that the end of the pass can restore exactly these permissions.
        const std::filesystem::perms permissions = std::filesystem::status(book).permissions();
        if (c.readOnlyFile)
            std::filesystem::permissions(book,
                                         std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                             std::filesystem::perms::others_write,
                                         std::filesystem::perm_options::remove);
        // Taken after the lock and the permissions are set and before the assistant opens, so it
        // is the state that both opening and the refused save must preserve.
        const std::string bytes = Bytes(m_folder / "Refinery.xlsx");
        // Started before the assistant opens, since opening a read-only workbook may itself bring
        // up a box.
        BoxAnswerer yes;
        Run(ID_DATA_ASSISTANT_SUPPLY_DEMAND);
        CSDView* view = FindSD(false);
        ASSERT_NE(view, nullptr) << c.name;
        EXPECT_EQ(Frames().front()->windowTitle(), QString::fromLatin1(c.title)) << c.name;
        TypeIntoCell(*view->GridView(0), 1, SDC_VALUE, QStringLiteral("76"));
        // Texts gathered while opening and typing are dropped, so the check below sees just what
        // the save button brought up.
        yes.texts.clear();
        Press(view, 15111);
        // Gives a window that is about to close the time to do so; counted at once, it might still
        // look open.
        QTest::qWait(100);
        EXPECT_EQ(Frames().size(), 2) << c.name << ": the windows stay open";
        EXPECT_TRUE(yes.All().contains(QString::fromLatin1(c.saveText))) << c.name << ": " << yes.All().toStdString();
        EXPECT_EQ(view->Grid(0).GetCellText(1, SDC_VALUE).IsEmpty(), FALSE) << c.name << ": the typed value stays";
        // Compared inside EXPECT_TRUE so that a failure prints the case's name and not two whole
        // workbooks.
        EXPECT_TRUE(Bytes(m_folder / "Refinery.xlsx") == bytes) << c.name;
        // The typed price is still unsaved at this point. `yes` lives until the end of the pass
        // and answers if the close asks anything.
        Press(view, 2);
        ASSERT_TRUE(WaitAllClosed()) << c.name;
        // Removing a file that isn't there is no error, so the cases without a lock file pass
        // through here as well.
        std::filesystem::remove(lock);
        std::filesystem::permissions(book, permissions);
    }
}

TEST_F(AssistantWindowTest, ADamagedWorkbookOpensNoWindow)
{
    // The window may say so already when it opens the model.
    BoxAnswerer ok(QMessageBox::Ok);
    // The workbook is overwritten in the `prepare` step, after the copy and before the window
    // opens, so the program never sees the good one.
    Start("Refinery", {},
          [](const std::filesystem::path& folder) {
              // The text starts with the signature of a zip file, which an .xlsx is, but no
              // archive follows. The space after \x04 also ends the hex escape.
              std::ofstream(folder / "Refinery.xlsx", std::ios::binary | std::ios::trunc)
                  << "PK\x03\x04 not a workbook";
          });
    Run(ID_DATA_ASSISTANT_SUPPLY_DEMAND);
    QTest::qWait(100);
    EXPECT_TRUE(Frames().isEmpty());
    // A document that failed to load must not stay counted: while the counter shows one open, the
    // assistant commands are disabled.
    EXPECT_EQ(theApp.m_nOpenAssistantDocuments, 0);
    EXPECT_TRUE(ok.All().contains(QStringLiteral("refinery.xlsx"), Qt::CaseInsensitive) &&
                ok.All().contains(QStringLiteral("BUY"), Qt::CaseInsensitive))
        << ok.All().toStdString();
}

TEST_F(AssistantWindowTest, AWorkbookGoneBeforeTheSaveKeepsTheWindowAndItsValues)
{
    Start("Refinery");
    Run(ID_DATA_ASSISTANT_SUPPLY_DEMAND);
    CSDView* view = FindSD(false);
    ASSERT_NE(view, nullptr);
    TypeIntoCell(*view->GridView(0), 1, SDC_VALUE, QStringLiteral("76"));
    // The file goes after the window has read it and the price is typed, so the failure can come
    // only from the save.
    std::filesystem::remove(m_folder / "Refinery.xlsx");
    BoxAnswerer yes;
    Press(view, 15111);
    QTest::qWait(100);
    // The writer's 10264, naming the sheet and the file.
    EXPECT_TRUE(yes.All().contains(QStringLiteral("Update Failed.")) &&
                yes.All().contains(QStringLiteral("buy["), Qt::CaseInsensitive) &&
                yes.All().contains(QStringLiteral("refinery.xlsx]"), Qt::CaseInsensitive))
        << yes.All().toStdString();
    // Both windows stay open after the failed save, and the next check finds the typed price still
    // in its cell.
    EXPECT_EQ(Frames().size(), 2);
    EXPECT_EQ(view->Grid(0).GetCellValue(1, SDC_VALUE), 76.0);
    // A failed save must not leave a new or half-written workbook behind in place of the missing
    // one.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "Refinery.xlsx"));
}

TEST_F(AssistantWindowTest, PrintGivesOnePage)
{
    Start("Refinery");
    Run(ID_DATA_ASSISTANT_SUPPLY_DEMAND);
    CSDView* view = FindSD(false);
    ASSERT_NE(view, nullptr);
    const std::string pdf = (m_home.path() / "assistant.pdf").string();
    QPrinter printer(QPrinter::ScreenResolution);
    // Printing into a PDF file needs no printer on the machine and leaves something that pdfinfo
    // can examine.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    view->Print(printer);
    const std::string info = Output("pdfinfo '" + pdf + "' 2>&1");
    // The newline belongs to the searched text: without it, a document of 10 or 12 pages would
    // match as well.
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
}
} // namespace

namespace
{
// Looks at the edit commands with and without an open cell editor, then at what the Help button
// says when the help is not there.
TEST_F(AssistantWindowTest, ClipboardServesTheCellEditorAndHelpSaysWhenItIsMissing)
{
    Start("Refinery");
    Run(ID_DATA_ASSISTANT_SUPPLY_DEMAND);
    CSDView* view = FindSD(false);
    ASSERT_NE(view, nullptr);
    m_frame->activateWindow();
    // Keyboard focus needs an active window. Without this wait the focus set below might not have
    // taken effect when the commands are asked for their state.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    view->GridView(0)->setFocus();
    // Asks the view's own command entry for its state, where the fixture's Enabled goes through
    // the main frame's actions. FindCommandEntry's result is used without a null check, so the id
    // must be one the view handles.
    auto enabled = [view](UINT id)
    {
        CCmdUI ui(id);
        view->CommandTarget()->FindCommandEntry(id)->update(ui);
        return ui.m_bEnabled != FALSE;
    };
    // The grid has the focus but no editor is open, so there is nothing to paste into.
    EXPECT_FALSE(enabled(ID_EDIT_PASTE));
    CWizGridView& grid = *view->GridView(0);
    // visualRect is given in the viewport's coordinates, so the double click goes to the viewport
    // and not to the grid widget around it.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(1, SDC_TEXT)).center());
    auto* editor = qobject_cast<QLineEdit*>(grid.Editor());
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    // Copy and Cut need selected text; selecting all of it also makes the clipboard text below the
    // whole cell.
    editor->selectAll();
    for (UINT id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE})
        EXPECT_TRUE(enabled(id)) << id;
    // The handler is called directly, without a key or a menu, so the clipboard's content comes
    // from this one call.
    view->CommandTarget()->FindCommandEntry(ID_EDIT_COPY)->handler(ID_EDIT_COPY);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Heavy sour crude"));
    QTest::keyClick(editor, Qt::Key_Escape);

    // Help and F1 show the assistant's topic: here help is not installed.
    BoxAnswerer ok(QMessageBox::Ok);
    // Nothing in the test sets up a help file, so the box must name both the topic and the fact
    // that help is missing.
    Press(view, 57670);
    QTest::qWait(100);
    EXPECT_TRUE(ok.All().contains(QStringLiteral("SupplyandDemandDataAssistant"))) << ok.All().toStdString();
    EXPECT_TRUE(ok.All().contains(QStringLiteral("not installed"))) << ok.All().toStdString();
}
} // namespace

namespace
{
// Adds a sheet to a workbook from outside, registers it through the dialog, then checks three
// places: the SUBMODS sheet, the model file, and the command-line program's own validation.
TEST_F(AssistantWindowTest, TableSubmodsAddsANewSheetAndRegistersItsSource)
{
    ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
    m_folder = m_home.path() / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", m_folder));
    // A new submodel's sheet, made by another program.
    const std::string book = (m_folder / "Submodels.xlsx").string();
    // The new sheet gets a heading row and two rows, enough to be a table. An exit status of 0
    // shows that python loaded, changed and saved the workbook.
    ASSERT_EQ(std::system(("/usr/bin/python3 -W ignore -c \"import openpyxl; b = openpyxl.load_workbook('" + book +
                           "'); s = b.create_sheet('SNEW'); s.append(['ROWNAMES', 'TEXT', 'A']); "
                           "s.append(['VBALVGO', 'Vacuum gasoil feed', 1]); s.append(['VBALBUT', 'Butanes', -1]); "
                           "b.save('" +
                           book + "')\"")
                              .c_str()),
              0);
    OpenWindow();
    ASSERT_TRUE(m_frame);
    ASSERT_TRUE(Enabled(ID_DATA_ASSISTANT_TABLE_SUBMODS));
    Run(ID_DATA_ASSISTANT_TABLE_SUBMODS);
    CSubModsView* view = Find<CSubModsView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Frames().front()->windowTitle(), QStringLiteral("Table SUBMODS"));
    // Three submodels are listed at the start, so the one added below must become row 3.
    ASSERT_EQ(view->Binding().RecordCount(), 3);

    // The timer's lambda fills this list by reference. It stays alive because Press, further down,
    // returns only when the dialog has closed.
    QStringList offered;
    // Scheduled before the button is pressed, because the modal dialog holds the test inside
    // Press. The lambda runs once, 50 ms later, and fails if no dialog is up by then.
    QTimer::singleShot(50,
                       [&offered]()
                       {
                           QWidget* dialog = QApplication::activeModalWidget();
                           ASSERT_NE(dialog, nullptr);
                           auto* codes = dialog->findChild<QComboBox*>(QStringLiteral("id16047"));
                           // The offers are read before one is chosen, so the list is as the
                           // dialog first showed it.
                           for (int i = 0; i < codes->count(); ++i)
                               offered << codes->itemText(i);
                           codes->setCurrentText(QStringLiteral("SNEW"));
                           QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("id1")), Qt::LeftButton);
                       });
    Press(view, 15107);
    // Exactly one offer: the sheets that SUBMODS already lists must not be offered again.
    EXPECT_EQ(offered, QStringList{QStringLiteral("SNEW")});
    ASSERT_EQ(view->Binding().RecordCount(), 4);
    // The new submodel is appended after the three loaded ones and leaves their order alone.
    EXPECT_EQ(view->Grid().GetCellText(3, SMC_CODE), "SNEW");
    BoxAnswerer yes;
    Press(view, 15111);
    ASSERT_TRUE(WaitAllClosed()) << yes.All().toStdString();

    // SUBMODS lists the submodel; the model file names its sheet as its source.
    EXPECT_EQ(Output("/usr/bin/python3 -W ignore -c \"import openpyxl; s = openpyxl.load_workbook('" +
                     (m_folder / "Refinery.xlsx").string() +
                     "')['SUBMODS']\nfor r in s.iter_rows(min_row=2, values_only=True): print(r[0])\""),
              "SCDU\nSRFM\nSFCC\nSNEW\n");
    std::string text;
    CString error;
    // The model file is read through the program's own reader, which hands back its text; that
    // text is then written out as a plain file for xmllint.
    ASSERT_TRUE(CQuorModelFile::ReadModelFileText((m_folder / "QuorModel.qorx").string().c_str(), text, error))
        << error.GetString();
    const std::filesystem::path plain = m_home.path() / "model-text.xml";
    std::ofstream(plain, std::ios::binary) << text;
    // The source as the assistant spelled it, as the planner's own sources stay.
    EXPECT_EQ(Output("xmllint --xpath \"//Table[Name='SNEW']/File/text()\" '" + plain.string() + "' 2>&1"),
              "Submodels.xlsx[SNEW]\n");
    // The window is shut before the separate program looks at the folder. m_frame is null from
    // here on, so TearDown skips its own closing steps.
    m_frame.reset();
    ShutDownWindow();
    EXPECT_EQ(
        std::system((std::string(QUOR_PROGRAM) + " validate '" + m_folder.string() + "' >/dev/null 2>&1").c_str()), 0);
}
} // namespace

namespace
{
// Types three texts into the first row: one too long, one with a character that has no single-byte
// form, and a code with the same character. The first two are stored in a changed form, the third
// is refused.
TEST_F(AssistantWindowTest, TypedTextKeepsToTwentyCharactersAndWindows1252)
{
    Start("Refinery");
    Run(ID_DATA_ASSISTANT_SUPPLY_DEMAND);
    CSDView* view = FindSD(false);
    ASSERT_NE(view, nullptr);
    CWizGridView& grid = *view->GridView(0);
    BoxAnswerer ok(QMessageBox::Ok);
    // A description stops at its twentieth character.
    TypeIntoCell(grid, 0, SDC_TEXT, QStringLiteral("Light sweet crude oil from the north"));
    // "Light sweet crude " has 18 characters, so two of "oil" fit and the rest is dropped.
    EXPECT_EQ(view->Grid(0).GetCellText(0, SDC_TEXT), "Light sweet crude oi");
    // A character without a single-byte form is replaced in a description, with a warning ...
    TypeIntoCell(grid, 0, SDC_TEXT, QString::fromUtf8("Crude \xc3\xa9 \xd0\x96"));
    QTest::qWait(100);
    // The first special character has the single byte E9 and is stored as that; the Cyrillic one
    // has none and becomes a question mark.
    EXPECT_EQ(view->Grid(0).GetCellText(0, SDC_TEXT), "Crude \xe9 ?");
    EXPECT_TRUE(ok.All().contains(QStringLiteral("replaced"))) << ok.All().toStdString();
    // ... and refused in a code: the editor stays open and the code is kept.
    ok.texts.clear();
    // TypeIntoCell sends the first character as a key press, so the text starts with a plain
    // letter. The rest is not ASCII and is inserted into the editor as a whole.
    TypeIntoCell(grid, 0, SDC_CODE, QString::fromUtf8("L\xd0\x96R"));
    QTest::qWait(100);
    EXPECT_TRUE(ok.All().contains(QStringLiteral("Windows-1252"))) << ok.All().toStdString();
    EXPECT_NE(grid.Editor(), nullptr);
    // The cell still holds the old code, so the refused text has not been stored halfway.
    EXPECT_EQ(view->Grid(0).GetCellText(0, SDC_CODE), "LCR");
}
} // namespace

namespace
{
TEST_F(AssistantWindowTest, RecursionShowsThePoolAndSavesAChangedEstimate)
{
    Start("Pooling");
    const std::filesystem::path before = Keep("Pooling.xlsx");
    ASSERT_TRUE(Enabled(ID_DATA_ASSISTANT_RECURSION));
    Run(ID_DATA_ASSISTANT_RECURSION);
    CRecursionView* view = Find<CRecursionView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Frames().front()->windowTitle(), QStringLiteral("Recursion Data Assistant"));
    ASSERT_EQ(view->RecursedStreams()->count(), 1);
    // The list entry is the stream's code padded with blanks, followed by more text, so its start
    // is compared here and the submodel's name is searched for below.
    EXPECT_TRUE(view->RecursedStreams()->item(0)->text().startsWith(QStringLiteral("POL  ")))
        << view->RecursedStreams()->item(0)->text().toStdString();
    EXPECT_TRUE(view->RecursedStreams()->item(0)->text().contains(QStringLiteral("SPOL")));
    EXPECT_GT(view->PooledStreams()->count(), 0);
    // The estimates sorted by property (PGUESS's TEXT column counts as one);
    // only the estimate may be typed.
    EXPECT_EQ(view->Grid().GetCellText(0, EGC_PROPERTY), "SUL");
    // SUL is in row 0 and VIS in row 2; the TEXT entry sorts between them.
    EXPECT_EQ(view->Grid().GetCellText(2, EGC_PROPERTY), "VIS");
    EXPECT_TRUE(view->Grid().IsCellReadOnly(0, EGC_PROPERTY));
    TypeIntoCell(*view->GridView(), 0, EGC_ESTIMATE, QStringLiteral("1.75"));
    BoxAnswerer yes;
    Press(view, 15111);
    ASSERT_TRUE(WaitAllClosed()) << yes.All().toStdString();
    // The pool's row is sheet row 2 and its sulphur is in column C. Neither the viscosity estimate
    // nor the TEXT column may have been written.
    EXPECT_EQ(ChangedCells(before, m_folder / "Pooling.xlsx", "PGUESS"), "C2=1.75\n");
}

// The classic pooling fixture's sulphur estimate typed as 1.75 and saved:
// the run converges to the objective the pooling oracle (glpsol) gives with
// the pool's sulphur fixed where the run converged.
TEST_F(AssistantWindowTest, RecursionEstimateConvergesToTheOraclesObjective)
{
    // Asked first, so a machine without the solver fails here with a plain reason and not later
    // with an odd oracle text.
    ASSERT_TRUE(testsupport::HasProgram("glpsol", "glpk-utils"));
    ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
    m_folder = m_home.path() / "pool-classic";
    // This model comes from the engine's test data and not from the examples, so Start can't copy
    // it and the opening steps are written out here.
    std::filesystem::copy(testsupport::TestDataDir() / "engine" / "models" / "pool-classic", m_folder,
                          std::filesystem::copy_options::recursive);
    OpenWindow();
    ASSERT_TRUE(m_frame);
    Run(ID_DATA_ASSISTANT_RECURSION);
    CRecursionView* view = Find<CRecursionView>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Grid().GetCellText(0, EGC_PROPERTY), "SUL");
    TypeIntoCell(*view->GridView(), 0, EGC_ESTIMATE, QStringLiteral("1.75"));
    {
        // The inner block ends this answerer as soon as the save is through.
        BoxAnswerer yes;
        Press(view, 15111);
        ASSERT_TRUE(WaitAllClosed()) << yes.All().toStdString();
    }
    // The empty second argument replaces the default "--cases 1", so the model is run without a
    // case option.
    const double objective = RunCaseOneObjective(m_folder, "");
    // NaN means that the output had no "Optimal" followed by an objective; without a solved run
    // there is nothing to compare.
    ASSERT_FALSE(std::isnan(objective));
    // Asks for the value of one quality, SUL, of one stream, POL. Streams and qualities are stored
    // by id, so both tags have to be looked up through joins within the same solution.
    const std::vector<std::string> quality =
        Sqlite(m_folder / "Results.Mdb",
               "SELECT q.Value FROM PrStreamQuality q JOIN PrStream s ON s.SolutionID = q.SolutionID AND "
               "s.StreamID = q.StreamID JOIN PrQuality k ON k.SolutionID = q.SolutionID AND k.QualityID = "
               "q.QualityID WHERE s.Tag = 'POL' AND k.Tag = 'SUL'");
    ASSERT_EQ(quality.size(), 1u);
    // The sulphur value goes into the command as the very text sqlite3 printed, so no digits are
    // lost by turning it into a number and back.
    const std::string oracle = Output("python3 '" + testsupport::TestDataFile("engine/pooling_oracle.py").string() +
                                      "' pool-classic --at POL=" + quality.front() + " 2>&1");
    // The answer must start with "value ", six characters, and the number is read from index 6.
    // Any other output, such as an error, stops the test with its text.
    ASSERT_EQ(oracle.rfind("value ", 0), 0u) << oracle;
    const double expected = std::atof(oracle.c_str() + 6);
    // The max keeps the tolerance at 0.000001 or more, so an optimum near zero does not ask for an
    // impossible match.
    EXPECT_NEAR(objective, expected, 1e-6 * std::max(1.0, std::fabs(expected))) << "sulphur " << quality.front();
}
} // namespace

namespace
{
double AbsoluteValue(const QString& text)
{
    return std::abs(text.toDouble());
}

TEST_F(AssistantWindowTest, SolutionStatusShowsEachCaseOfTheLastRun)
{
    ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
    m_folder = m_home.path() / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", m_folder));
    // Run without a case option and before the window opens, so the results of all six cases are
    // there to be shown.
    ASSERT_EQ(std::system((std::string(QUOR_PROGRAM) + " run '" + m_folder.string() + "' >/dev/null 2>&1").c_str()), 0);
    OpenWindow();
    ASSERT_TRUE(m_frame);
    ASSERT_TRUE(Enabled(ID_DATA_ASSISTANT_SOLUTION_STATUS));
    // Lives until the test ends, so it also answers a box that comes up when the window opens; its
    // texts explain a missing view below.
    BoxAnswerer ok(QMessageBox::Ok);
    Run(ID_DATA_ASSISTANT_SOLUTION_STATUS);
    auto* view = Find<CSolutionStatusView>();
    ASSERT_NE(view, nullptr) << ok.All().toStdString();
    auto* cases = view->findChild<QComboBox*>(QStringLiteral("id15138"));
    ASSERT_EQ(cases->count(), 6);
    EXPECT_EQ(view->ShownCase(), 1);
    // Every label shows its whole text.
    for (const QLabel* label : view->findChildren<QLabel*>())
    {
        // The size hint is the room the label's text needs, so a label smaller than that would cut
        // its text off.
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString();
    }
    // Case 1's objective of the reference solution.
    EXPECT_NEAR(view->findChild<QLabel*>(QStringLiteral("id16120"))->text().toDouble(), 816.3773379, 1e-3);
    // The value lists come sorted by absolute marginal value, then by name.
    QTreeWidget* columns = view->ColumnsList();
    // With fewer than two rows the loops below would compare nothing and pass.
    ASSERT_GT(columns->topLevelItemCount(), 1);
    // Neighbours are compared in pairs, which is enough for the order of the whole list. Equal
    // values pass, and their order by name is not checked here.
    for (int i = 1; i < columns->topLevelItemCount(); ++i)
        EXPECT_GE(AbsoluteValue(columns->topLevelItem(i - 1)->text(1)),
                  AbsoluteValue(columns->topLevelItem(i)->text(1)));
    // This press changes the sort order: the loop after it expects the names in column 0 to rise,
    // whatever their marginal values.
    Press(view, 16163);
    for (int i = 1; i < columns->topLevelItemCount(); ++i)
        EXPECT_LE(columns->topLevelItem(i - 1)->text(0).compare(columns->topLevelItem(i)->text(0)), 0);
    // Another case shows its own objective.
    cases->setCurrentIndex(1);
    Q_EMIT cases->activated(1);
    EXPECT_EQ(view->ShownCase(), 2);
    // It is enough that the figure differs from case 1's by more than the tolerance used above.
    EXPECT_GT(std::abs(view->findChild<QLabel*>(QStringLiteral("id16120"))->text().toDouble() - 816.3773379), 1e-3);
    Press(view, 1);
    EXPECT_TRUE(WaitAllClosed());
}
} // namespace

// ---- Blending ---------------------------------------------------------------------

namespace
{
// Works the next modal dialog of the class with `answer` once it shows.
template <class Dialog>
void AnswerDialog(std::function<void(Dialog*)> answer)
{
    // Created on the heap because it has to go on after this function returns; the caller opens
    // the dialog afterwards. If no such dialog ever shows, it keeps on ticking.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout,
                     [timer, answer]()
                     {
                         // Another modal window, such as a message box, gives a null cast and is
                         // left alone until the next tick.
                         if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget()))
                         {
                             // Stopped before the answer runs: the answer may open a message box
                             // with its own event loop, and a timer still ticking there could
                             // start a second answer for the same dialog.
                             timer->stop();
                             // deleteLater and not delete, since this code runs from the timer's
                             // own signal and still needs the captured `answer`.
                             timer->deleteLater();
                             answer(dialog);
                         }
                     });
    timer->start();
}

// Clicks the middle of a cell with the mouse, so the choice reaches the view as a user's click
// would. ClearCell and TypeIntoCell set the cell on the grid object instead.
void ClickCell(CWizGridView& view, int row, int column)
{
    const QRect rect = view.visualRect(view.model()->index(row, column));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center());
}
} // namespace

TEST_F(AssistantWindowTest, BlendingSulfurLimitReachesCaseFour)
{
    Start("Refinery");
    const std::filesystem::path before = Keep("Blending.xlsx");
    ASSERT_TRUE(Enabled(ID_DATA_ASSISTANT_BLENDING));
    Run(ID_DATA_ASSISTANT_BLENDING);
    CBlendView* view = Find<CBlendView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Frames().front()->windowTitle(), QStringLiteral("Blending Data Assistant"));
    CWizGridView& blends = *view->GridView(BLEND_GRID_BLENDS);
    ASSERT_EQ(blends.Grid().GetCellText(2, 0), "DSL");
    ClickCell(blends, 2, 0);
    // The limits grid shows the chosen blend's rows, so the choice is confirmed before its cells
    // are read.
    ASSERT_EQ(view->Binding().m_nSelBlend, 2);
    CWizGrid& specs = view->GridView(BLEND_GRID_SPECS)->Grid();
    ASSERT_EQ(specs.GetCellText(2, 0), "XSUL");
    // The starting value shows that the right cell is about to be changed, and that 3000 is indeed
    // a change.
    EXPECT_EQ(specs.GetCellValue(2, 2), 3500.0);
    TypeIntoCell(*view->GridView(BLEND_GRID_SPECS), 2, 2, QStringLiteral("3000"));
    BoxAnswerer yes;
    Press(view, 15111);
    ASSERT_TRUE(WaitAllClosed()) << yes.All().toStdString();
    EXPECT_EQ(ChangedCells(before, m_folder / "Blending.xlsx", "BLNSPEC"), "E4=3000\n");
    // Choosing a blend and editing its limit must leave the BLENDS sheet alone.
    EXPECT_EQ(ChangedCells(before, m_folder / "Blending.xlsx", "BLENDS"), "\n");
    const double expected = ExpectedObjective(4);
    // The edited model's first case is compared with case 4 of the expected file.
    EXPECT_NEAR(RunCaseOneObjective(m_folder), expected, 1e-6 * std::fabs(expected));
}

// Premium gasoline copied through the New Blend dialog, its price and octane
// minimum set in the sales grid and the quality-limit window: the run
// reaches the optimum glpsol gives the twin with the same blend
// (tests/data/refinery/new_blend_twin.py).
TEST_F(AssistantWindowTest, BlendingCopiedBlendReachesItsTwinsOptimum)
{
    Start("Refinery");
    Run(ID_DATA_ASSISTANT_BLENDING);
    CBlendView* view = Find<CBlendView>();
    ASSERT_NE(view, nullptr);
    ClickCell(*view->GridView(BLEND_GRID_BLENDS), 1, 0);
    ASSERT_EQ(view->Binding().m_nSelBlend, 1);
    // Set inside the dialog's lambda and checked after the dialog has closed; it outlives the
    // dialog as a local of the test.
    bool fixedType = false;
    // Arranged before the button that opens the dialog is pressed, because that press returns only
    // when the dialog is done.
    AnswerDialog<CNewBlendDlg>(
        [&fixedType](CNewBlendDlg* dialog)
        {
            auto* code = dialog->findChild<QLineEdit*>(QStringLiteral("id16166"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("id16167"));
            fixedType = !dialog->findChild<QComboBox*>(QStringLiteral("id16168"))->isEnabled();
            // The source's code is refused, then the new one taken.
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("id1")), Qt::LeftButton);
            // This line is reached once the refusal's box has been answered. The box comes up
            // inside the click above, and the dialog stays open with its fields for a second try.
            code->setText(QStringLiteral("PGN"));
            name->setText(QStringLiteral("Super premium gasoline"));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("id1")), Qt::LeftButton);
        });
    {
        // Two timers work together here: this one answers the message box, the one from
        // AnswerDialog the dialog. Each ignores the other's window.
        BoxAnswerer ok(QMessageBox::Ok);
        Press(view, 15115);
        EXPECT_TRUE(ok.All().contains(QStringLiteral("already exists"))) << ok.All().toStdString();
    }
    EXPECT_TRUE(fixedType);
    // The model has four blends, rows 0 to 3, so the copy is row 4 and is chosen at once. The
    // price typed next therefore belongs to it.
    ASSERT_EQ(view->Binding().m_nSelBlend, 4);
    EXPECT_EQ(view->GridView(BLEND_GRID_BLENDS)->Grid().GetCellText(4, 0), "PGN");
    TypeIntoCell(*view->GridView(BLEND_GRID_SALES), 0, 1, QStringLiteral("130"));

    CWizGridView& specs = *view->GridView(BLEND_GRID_SPECS);
    ASSERT_EQ(specs.Grid().GetCellText(0, 0), "NRON");
    // The limit window is opened for the row chosen here, and the row's code NRON appears there as
    // the property RON.
    ClickCell(specs, 0, 0);
    Press(view, 15131);
    CBlendSpecView* spec = Find<CBlendSpecView>();
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->PropertyBox()->text(), QStringLiteral("RON"));
    {
        // One sub-window at a time.
        BoxAnswerer ok(QMessageBox::Ok);
        Press(view, 15120);
        EXPECT_EQ(ok.All(), QStringLiteral("The Blend Spec window must first be closed."));
    }
    // The copied blend has taken over its source's minimum of 95, so the 97 typed next is a
    // change.
    EXPECT_EQ(spec->GridView()->Grid().GetCellValue(0, 2), 95.0);
    TypeIntoCell(*spec->GridView(), 0, 2, QStringLiteral("97"));
    Press(spec, 1);
    // The window may close a little after the press, so the test waits until Find sees no visible
    // frame with this view.
    ASSERT_TRUE(QTest::qWaitFor([this]() { return Find<CBlendSpecView>() == nullptr; }, 5000));
    ASSERT_EQ(Frames().size(), 1);
    // The limit has come back to the blend window's own grid before anything is written to the
    // workbook.
    EXPECT_EQ(view->GridView(BLEND_GRID_SPECS)->Grid().GetCellValue(0, 2), 97.0);

    BoxAnswerer yes;
    Press(view, 15111);
    ASSERT_TRUE(WaitAllClosed()) << yes.All().toStdString();
    // The arguments repeat the steps above: source PGS, new blend PGN, price 130, and 97 as the
    // limit for RON.
    ExpectTwinObjective(m_folder, "new_blend_twin.py PGS PGN 130 RON 97");
}

// Edits a recipe in the stock window and a quality in the property window, then saves both with
// one press. Two blends are visited, so the edits of the first must survive the change to the
// second.
TEST_F(AssistantWindowTest, BlendingStockAndPropertyWindowsSaveTheirCells)
{
    Start("Refinery");
    const std::filesystem::path before = Keep("Blending.xlsx");
    Run(ID_DATA_ASSISTANT_BLENDING);
    CBlendView* view = Find<CBlendView>();
    ASSERT_NE(view, nullptr);
    // Fuel oil, a formula blend: light gasoil moved in with a share, cycle oil's lowered.
    ClickCell(*view->GridView(BLEND_GRID_BLENDS), 3, 0);
    ASSERT_EQ(view->Binding().m_nSelBlend, 3);
    EXPECT_EQ(view->GridView(BLEND_GRID_STOCKS)->Grid().GetColumnTotalText(2), "1.000");
    Press(view, 15120);
    CBlendStockView* stocks = Find<CBlendStockView>();
    ASSERT_NE(stocks, nullptr);
    CWizGridView& available = *stocks->GridView(0);
    // The row of a stock in the list is looked up rather than assumed; -1 stands for "not found"
    // and fails the assertion after the loop.
    int lgo = -1;
    for (int r = 0; r < kBlendStockGridRows; ++r)
        if (available.Grid().GetCellText(r, 0) == "LGO")
            lgo = r;
    ASSERT_GE(lgo, 0);
    ClickCell(available, lgo, 0);
    // Moves the chosen stock into the blend's own list, where the checks below find it behind the
    // cycle oil.
    Press(stocks, 15127);
    CWizGridView& current = *stocks->GridView(1);
    ASSERT_EQ(current.Grid().GetCellText(0, 0), "LCO");
    ASSERT_EQ(current.Grid().GetCellText(1, 0), "LGO");
    TypeIntoCell(current, 1, 2, QStringLiteral("0.05"));
    TypeIntoCell(current, 0, 2, QStringLiteral("0.1"));
    // With the residue's 0.85 the shares come to 0.85 + 0.1 + 0.05 = 1.000. Lowering the one share
    // without adding the other would show a different total.
    EXPECT_EQ(current.Grid().GetColumnTotalText(2), "1.000");
    Press(stocks, 1);
    ASSERT_TRUE(QTest::qWaitFor([this]() { return Find<CBlendStockView>() == nullptr; }, 5000));
    // Leaving the window by its first button has carried the new stock over to the blend window's
    // list.
    EXPECT_EQ(view->GridView(BLEND_GRID_STOCKS)->Grid().GetCellText(1, 0), "LGO");

    // Regular gasoline's light naphtha: its octane in the property window.
    ClickCell(*view->GridView(BLEND_GRID_BLENDS), 0, 0);
    CWizGridView& blendStocks = *view->GridView(BLEND_GRID_STOCKS);
    int lna = -1;
    for (int r = 0; r < kBlendGridRows; ++r)
        if (blendStocks.Grid().GetCellText(r, 0) == "LNA")
            lna = r;
    ASSERT_GE(lna, 0);
    ClickCell(blendStocks, lna, 0);
    Press(view, 15122);
    CBlendPropView* properties = Find<CBlendPropView>();
    ASSERT_NE(properties, nullptr);
    ASSERT_EQ(properties->GridView()->Grid().GetCellText(0, 0), "RON");
    TypeIntoCell(*properties->GridView(), 0, 1, QStringLiteral("70"));
    Press(properties, 1);
    ASSERT_TRUE(QTest::qWaitFor([this]() { return Find<CBlendPropView>() == nullptr; }, 5000));

    BoxAnswerer yes;
    Press(view, 15111);
    ASSERT_TRUE(WaitAllClosed()) << yes.All().toStdString();
    // ChangedCells sorts the coordinates as text, which puts F8 before F9; a cell F10 would come
    // before both.
    EXPECT_EQ(ChangedCells(before, m_folder / "Blending.xlsx", "BLNMIX"), "F8=0.05 F9=0.1\n");
    EXPECT_EQ(ChangedCells(before, m_folder / "Blending.xlsx", "BLNPROP"), "C3=70\n");
    // glpsol's optimum of the twin with the same two changes.
    ExpectTwinObjective(m_folder, "blend_edit_twin.py --recipe FOL RES=0.85 LCO=0.1 LGO=0.05 --quality LNA RON 70");
}

// Closes the sub-window alone first, then closes the blend window with a sub-window open. In the
// second case both must go.
TEST_F(AssistantWindowTest, ClosingTheBlendWindowClosesItsSubWindow)
{
    Start("Refinery");
    Run(ID_DATA_ASSISTANT_BLENDING);
    CBlendView* view = Find<CBlendView>();
    ASSERT_NE(view, nullptr);
    Press(view, 15120);
    ASSERT_NE(Find<CBlendStockView>(), nullptr);
    // Cancel closes the stock window alone.
    Press(Find<CBlendStockView>(), 2);
    // Counts frames rather than asking for one view, so it also shows that the blend window itself
    // stayed open.
    ASSERT_TRUE(QTest::qWaitFor([this]() { return Frames().size() == 1; }, 5000));
    Press(view, 15122);
    ASSERT_EQ(Frames().size(), 2);
    // Closing the blend window closes the property window with it.
    for (CAssistantFrame* frame : Frames())
        if (frame->View() == view)
            frame->close();
    EXPECT_TRUE(WaitAllClosed());
}

// ---- New Recursion Pool -------------------------------------------------------------

// The pooling example without its pool submodel (SUBMODS row, SPOL sheet and
// table, PGUESS row), rebuilt with the New Recursion Pool window: the new
// table (made through the format dialog) has the balance and property rows
// back, SUBMODS lists it and PGUESS has the pool's first estimates.
TEST_F(AssistantWindowTest, NewRecursionPoolRebuildsARemovedPoolSubmodel)
{
    ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
    // An untouched copy supplies the objective to reach. It has a folder of its own so that its
    // run writes nothing into the model being rebuilt.
    const std::filesystem::path original = m_home.path() / "Original";
    ASSERT_TRUE(testsupport::CopyExampleModel("Pooling", original));
    const double expected = RunCaseOneObjective(original, "");
    m_folder = m_home.path() / "Pooling";
    ASSERT_TRUE(testsupport::CopyExampleModel("Pooling", m_folder));
    const std::string book = (m_folder / "Pooling.xlsx").string();
    // Deletes the pool's sheet and the first row under the headings of SUBMODS and of PGUESS,
    // which takes the pool out of the workbook.
    ASSERT_EQ(std::system(("/usr/bin/python3 -W ignore -c \"import openpyxl; b = openpyxl.load_workbook('" + book +
                           "'); del b['SPOL']; b['SUBMODS'].delete_rows(2); b['PGUESS'].delete_rows(2); b.save('" +
                           book + "')\"")
                              .c_str()),
              0);
    {
        // The model file names the table too, so it is taken out there as well. The block ends
        // this object before the window opens the same folder.
        CQuorModelFile file;
        ASSERT_TRUE(file.LoadFromDirectory("Pooling", m_folder.string().c_str()));
        // After a deletion the next table moves into the freed place, so the index steps back:
        // with SPOL at 2, i becomes 1 and the loop's ++ brings it to 2 again. Without that the
        // following table would be skipped.
        for (int i = 0; i < file.m_tables.GetSize(); ++i)
            if (file.m_tables.GetAt(i)->m_strName.CompareNoCase("SPOL") == 0)
                file.m_tables.DeleteAt(i--);
        ASSERT_TRUE(file.Save(file.m_strVersion, CQuorModelFile::kDefaultHeader, FALSE));
    }
    OpenWindow();
    ASSERT_TRUE(m_frame);
    Run(ID_DATA_ASSISTANT_RECURSION);
    CRecursionView* recursion = Find<CRecursionView>();
    ASSERT_NE(recursion, nullptr);
    Press(recursion, 15141);
    CRecursionNewFormView* form = Find<CRecursionNewFormView>();
    ASSERT_NE(form, nullptr);
    // A second New Pool... opens no second form.
    Press(recursion, 15141);
    // Two frames, the recursion window and one form, although the button was pressed twice.
    EXPECT_EQ(Frames().size(), 2);

    // Typed in small letters on purpose of the check further down, where SUBMODS must list it as
    // SPOL.
    QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("id16173")), QStringLiteral("spol"));
    QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("id16171")), QStringLiteral("POL"));
    QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("id16172")), QStringLiteral("Pool"));
    QListWidget* available = form->AvailableStreams();
    // setSelected is called for every entry with true or false, so an entry that was selected
    // before does not stay selected by accident.
    for (int i = 0; i < available->count(); ++i)
        available->item(i)->setSelected(available->item(i)->text().startsWith(QStringLiteral("HSA")) ||
                                        available->item(i)->text().startsWith(QStringLiteral("LSB")));
    Press(form, 16177);
    ASSERT_EQ(form->PoolStreams()->count(), 2);
    ASSERT_EQ(form->AvailableProperties()->count(), 2);
    EXPECT_EQ(form->AvailableProperties()->item(0)->text(), QStringLiteral("SUL"));
    form->AvailableProperties()->selectAll();
    Press(form, 16181);
    ASSERT_EQ(form->PoolProperties()->count(), 2);
    form->findChild<QCheckBox*>(QStringLiteral("id16182"))->setChecked(false);

    // Filled in by the dialog's lambda; it shows afterwards that the format was really asked for
    // and not chosen silently.
    bool formatAsked = false;
    AnswerDialog<CSelectWksFormatDlg>(
        [&formatAsked](CSelectWksFormatDlg* dialog)
        {
            formatAsked = true;
            // Accepted as it stands, so the new table gets the format that the dialog proposes.
            dialog->accept();
        });
    // This answerer looks for message boxes only, so the format dialog is left to the timer above.
    BoxAnswerer yes;
    Press(form, 15111);
    ASSERT_TRUE(WaitAllClosed()) << yes.All().toStdString();
    EXPECT_TRUE(formatAsked);
    // All traces of the old submodel were removed before, so a warning about an existing one would
    // mean that something was left behind.
    EXPECT_FALSE(yes.All().contains(QStringLiteral("existing Submodel"))) << yes.All().toStdString();

    // The new table is a workbook of the model's own kind (.Xls here), read back as the run reads it.
    ASSERT_TRUE(std::filesystem::exists(m_folder / "SPOL.Xls"));
    {
        // A fresh object reads the model file from disk, so the check does not rely on anything
        // the window still had in memory.
        CQuorModelFile file;
        ASSERT_TRUE(file.LoadFromDirectory("Pooling", m_folder.string().c_str()));
        CWizardOptions options;
        InitWizardOptions(options);
        CRecursionWizard wizard(&file, nullptr, &options, FALSE);
        ASSERT_TRUE(wizard.ReadNamedTable("SPOL", FALSE));
        std::string rows;
        // Each row becomes one line: its code, then "name=value" for every value. The values are
        // cut to whole numbers, which is enough for the 1, -1 and 999 expected here.
        for (int r = 0; r < wizard.m_namedTableRows.GetSize(); ++r)
        {
            const CRowCol& row = *wizard.m_namedTableRows.GetAt(r);
            rows += row.m_code.GetText().GetString();
            for (int v = 0; v < row.m_values.GetSize(); ++v)
                rows += " " + std::string(row.m_values.GetAt(v)->m_name.GetText().GetString()) + "=" +
                        std::to_string(static_cast<int>(row.m_values.GetAt(v)->m_value.GetValue()));
            rows += "\n";
        }
        // The streams and properties in the order the form moved them (the last selected first).
        EXPECT_EQ(rows, "VBALLSB LSB=1\nVBALHSA HSA=1\nVBALPOL LSB=-1 HSA=-1\nRBALPOL LSB=-1 HSA=-1 POL=1\n"
                        "RVISPOL LSB=-999 HSA=-999 POL=999\nRSULPOL LSB=-999 HSA=-999 POL=999\n");
    }
    // The pool's row has no text, which openpyxl gives as None, and 999 in both property columns
    // as the first estimates.
    EXPECT_EQ(Output("/usr/bin/python3 -W ignore -c \"import openpyxl; b = openpyxl.load_workbook('" + book +
                     "')\nprint([r[0] for r in b['SUBMODS'].iter_rows(min_row=2, values_only=True)])\n"
                     "print([r for r in b['PGUESS'].iter_rows(min_row=2, values_only=True)])\""),
              "['SPOL']\n[('POL', None, 999, 999)]\n");
    // The engine reads the new table as it reads the example's own: with the
    // example's first estimates back in PGUESS, the rebuilt model reaches the
    // example's optimum.
    ASSERT_EQ(std::system(("/usr/bin/python3 -W ignore -c \"import openpyxl; b = openpyxl.load_workbook('" + book +
                           "'); s = b['PGUESS']; s['C2'] = 2.5; s['D2'] = 45; b.save('" + book + "')\"")
                              .c_str()),
              0);
    // The comparison is with the untouched copy's own run, so it needs no fixed number and follows
    // the example if that changes.
    EXPECT_NEAR(RunCaseOneObjective(m_folder, ""), expected, 1e-6 * std::fabs(expected));
}

// Pictures for people (a virtual X display with Qt's xcb platform; the
// ordinary runs leave them out): the Periods grid with its headings, and the
// Supply & Demand window after a run with its Activity column.
using Screenshots = AssistantWindowTest;

namespace
{
void GrabWindowOf(QWidget* widget, const char* name)
{
    // The folder comes from the environment. An unset variable gives an empty array, and the
    // assertion then leaves this helper before any picture is taken.
    const QByteArray folder = qgetenv("QUOR_SCREENSHOT_DIR");
    ASSERT_FALSE(folder.isEmpty()) << "QUOR_SCREENSHOT_DIR names the folder for the pictures";
    widget->window()->resize(1200, 760);
    // Lets the resized window lay itself out and paint, because the next line copies what is on
    // the screen.
    QTest::qWait(300);
    // Takes the whole top-level window that holds the widget, frames and menus included, and not
    // just the view.
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(widget->window()->winId());
    // QPixmap picks the file format from the name's ending, so the names passed in have to end in
    // one such as .png.
    EXPECT_TRUE(picture.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name)));
}
} // namespace

// GoogleTest leaves out tests whose names start with DISABLED_ unless it is told to run them.
TEST_F(Screenshots, DISABLED_PeriodsHeadings)
{
    Start("Periodic");
    Run(ID_DATA_ASSISTANT_PERIODS);
    CPeriodsView* periods = Find<CPeriodsView>();
    ASSERT_NE(periods, nullptr);
    GrabWindowOf(periods, "periods-headings.png");
}

TEST_F(Screenshots, DISABLED_SupplyDemandActivity)
{
    // The Activity column has figures to show only after a run, so the model is run before the
    // window opens it.
    Start("Refinery", {},
          [](const std::filesystem::path& at) {
              ASSERT_EQ(std::system((std::string(QUOR_PROGRAM) + " run '" + at.string() + "' >/dev/null 2>&1").c_str()),
                        0);
          });
    Run(ID_DATA_ASSISTANT_SUPPLY_DEMAND);
    CSDView* supply = FindSD(false);
    ASSERT_NE(supply, nullptr);
    // The assistant opens two windows, so the one for the picture is made the active sub-window;
    // the other might cover it.
    for (CAssistantFrame* frame : Frames())
        if (frame->View() == supply && frame->mdiArea())
            frame->mdiArea()->setActiveSubWindow(frame);
    // The left pane closed and the grids scrolled to their Activity column.
    for (QDockWidget* dock : m_frame->findChildren<QDockWidget*>())
        dock->hide();
    // Row 0 is used as the target, which brings the Activity column into view in both grids
    // without leaving the top of the list.
    for (int which : {0, 1})
        supply->GridView(which)->scrollTo(supply->GridView(which)->model()->index(0, SDC_ACTIVITY));
    GrabWindowOf(supply, "supply-demand-activity.png");
}

// ---- unsaved changes at close and Exit ------------------------------------------

namespace
{
// Every file of the folder with its bytes.
std::map<std::string, std::string> FolderBytes(const std::filesystem::path& folder)
{
    // Files are keyed by their bare names, and folders inside are not entered; comparing two such
    // maps finds added, missing and changed files alike.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = Bytes(entry.path());
    return files;
}
} // namespace

// The RGS price typed from 98 to 99 in the Blending assistant and left
// unsaved: closing the window, Model > Close or Exit asks (and asks nothing
// without a change); Don't Save leaves every file as it was, Cancel keeps
// the window (and Model > Close the model open), Save writes the price with
// the workbook as it was kept under .BAK when the options ask for table
// backups. Model > Close closes the assistant's window with the model.
TEST_F(AssistantWindowTest, AnUnsavedBlendingChangeIsAskedAboutAtCloseAndExit)
{
    enum How
    {
        CloseButton, // the window's Cancel button
        ModelClose,
        Exit,
    };
    // One way to leave the assistant: whether a price is typed, how the window goes, what is
    // answered, and what must be left afterwards on the screen and on disk.
    struct Case
    {
        const char* name;
        bool change;
        How how;
        bool backupOption;
        QStringList answers;
        int questions;
        bool windowStays;
        bool saved; // the price reached the workbook (and a backup when asked)
    };
    // Saving takes two answers: "Save" for the unsaved change, then "Yes" for the question about
    // updating the tables. In the rows without a change the answer list is empty, so a box that
    // came up unasked would be cancelled and counted.
    const Case cases[] = {
        {"close, nothing changed", false, CloseButton, true, {}, 0, false, false},
        {"close, don't save", true, CloseButton, true, {"Don't Save"}, 1, false, false},
        {"close, cancel", true, CloseButton, true, {"Cancel"}, 1, true, false},
        {"model close, nothing changed", false, ModelClose, true, {}, 0, false, false},
        {"model close, don't save", true, ModelClose, true, {"Don't Save"}, 1, false, false},
        {"model close, cancel", true, ModelClose, true, {"Cancel"}, 1, true, false},
        {"model close, save", true, ModelClose, false, {"Save", "Yes"}, 2, false, true},
        {"exit, nothing changed", false, Exit, true, {}, 0, false, false},
        {"exit, don't save", true, Exit, true, {"Don't Save"}, 1, false, false},
        {"exit, save with a backup", true, Exit, true, {"Save", "Yes"}, 2, false, true},
        {"exit, save without a backup", true, Exit, false, {"Save", "Yes"}, 2, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh copy, since an earlier one may have saved the new price
        // or left a backup.
        std::filesystem::remove_all(m_home.path() / "Refinery");
        Start("Refinery");
        CWizardOptions options;
        InitWizardOptions(options);
        LoadWizardOptions(options);
        // Set both ways in every pass, because the options are stored and the previous case's
        // choice would otherwise carry over.
        options.BackupTables = c.backupOption ? TRUE : FALSE;
        SaveWizardOptions(options);
        // Taken after the options are stored and the model is open, so that the comparison at the
        // end covers just what the assistant and the closing did.
        const std::map<std::string, std::string> before = FolderBytes(m_folder);
        Run(ID_DATA_ASSISTANT_BLENDING);
        CBlendView* view = Find<CBlendView>();
        ASSERT_NE(view, nullptr);
        CWizGridView& blends = *view->GridView(BLEND_GRID_BLENDS);
        int rgs = -1;
        for (int r = 0; r < blends.Grid().GetRowCount(); ++r)
            if (blends.Grid().GetCellText(r, 0) == "RGS")
                rgs = r;
        ASSERT_GE(rgs, 0);
        ClickCell(blends, rgs, 0);
        CWizGridView& sales = *view->GridView(BLEND_GRID_SALES);
        // The row's price must be 98 at the start, which shows that the right blend was chosen and
        // that the files are fresh.
        ASSERT_EQ(sales.Grid().GetCellValue(0, 1), 98.0);
        if (c.change)
        {
            TypeIntoCell(sales, 0, 1, QStringLiteral("99"));
            // The grid shows the number with two decimals. Seeing it here means that the editor
            // has handed the value over before the closing begins.
            ASSERT_EQ(sales.Grid().GetCellText(0, 1), "99.00");
        }
        {
            // Made only now and gone after the block, so the count below belongs to the closing
            // alone.
            ButtonTextAnswerer answers(c.answers);
            if (c.how == Exit)
            {
                // Set before the exit command runs, so that leaving the program also closes the
                // model.
                GetProgramOptions().CloseModelonExit = 1;
                m_frame->Actions().Execute(ID_APP_EXIT);
                // The frame is destroyed here, while the answerer still lives. From now on a null
                // m_frame marks this case as finished with its window.
                m_frame.reset();
                ShutDownWindow();
            }
            else if (c.how == ModelClose)
            {
                m_frame->Actions().Execute(ID_MODEL_CLOSE);
                QTest::qWait(100);
            }
            else
            {
                Press(view, 2);
                QTest::qWait(100);
            }
            // Counts the boxes seen, so both a missing question and an extra one fail, with their
            // texts in the message.
            EXPECT_EQ(answers.texts.size(), c.questions) << answers.texts.join('\n').toStdString();
        }
        if (c.how == ModelClose)
        {
            // An empty model name means that no model is open, so it must be empty exactly when
            // the window was not kept.
            EXPECT_EQ(GetProgramOptions().Model.IsEmpty(), !c.windowStays) << "the model is closed unless cancelled";
        }
        if (c.windowStays)
        {
            // The same view object must be found again, not merely one of the same class.
            ASSERT_EQ(Find<CBlendView>(), view);
            // The kept change is marked as saved, so the cleanup below can close the window
            // without a question; the answerer is already gone.
            Frames().front()->Document()->SetModifiedFlag(FALSE);
        }
        else if (m_frame)
        {
            EXPECT_TRUE(WaitAllClosed());
        }
        std::map<std::string, std::string> after = FolderBytes(m_folder);
        if (c.saved)
        {
            // Only the workbook holding the price changed; its backup, when
            // asked for, is the workbook as it was.
            std::vector<std::string> changed;
            // count comes before the [] lookup, as [] on a std::map would add an empty entry for a
            // missing file and hide the loss.
            for (const auto& [name, bytes] : before)
                if (after.count(name) && after[name] != bytes)
                    changed.push_back(name);
            ASSERT_EQ(changed.size(), 1u);
            // replace_extension supplies the dot itself: "Refinery.xlsx" gives "Refinery.BAK".
            const std::string backup = std::filesystem::path(changed[0]).replace_extension("BAK").string();
            // Checked in both directions: one backup with the option on, none with it off.
            EXPECT_EQ(after.count(backup), c.backupOption ? 1u : 0u);
            if (c.backupOption)
            {
                EXPECT_TRUE(after[backup] == before.at(changed[0]));
            }
            // The expected differences are taken out again: the backup is dropped and the old
            // bytes are put back. The single comparison below then covers all other files in saved
            // and unsaved cases alike.
            after.erase(backup);
            after[changed[0]] = before.at(changed[0]);
        }
        EXPECT_TRUE(after == before) << "files changed";
        // An exit has already destroyed the frame and shut the window down, so just the key cache
        // is left to reset before the next case.
        if (!m_frame)
        {
            ResetInstallationKeyCache();
            continue;
        }
        // From here on the steps are those of TearDown, repeated because the next pass opens a new
        // main window within the same test. After the last pass m_frame is null, and TearDown
        // skips its window part.
        for (CAssistantFrame* frame : Frames())
            frame->close();
        QTest::qWait(10);
        m_frame.reset();
        ShutDownWindow();
        ResetInstallationKeyCache();
    }
}
