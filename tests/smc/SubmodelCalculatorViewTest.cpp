#include "smc/view/SubmodelCalculatorView.h"

#include "appcore/QUOR32App.h"
#include "platform/db/AdoConnection.h"
#include "smc/view/SubmodCalcResultSelect.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{

constexpr double NO = kSmcNoValue;

class FakeHost : public ISubmodelCalculatorHost
{
public:
    int GetScreenWidth() override { return width; }
    void PostClose() override { closed = true; }
    void SetFrameTitle(const CString& text) override { title = text; }
    CString ChooseFileToOpen(const CString&) override { return openPath; }
    CString ChooseFileToSave(const CString&) override { return savePath; }
    void SetClipboardText(const CString& text) override { clipboard = text; }
    void ShowHelpTopic(const CString& topic) override { help = topic; }
    BOOL RunResultSelect(CSubmodCalcResultSelect& dialog) override { return chooser ? chooser(dialog) : FALSE; }
    void Invalidate() override {}

    int width = 1024;
    bool closed = false;
    CString title, openPath, savePath, clipboard, help;
    std::function<BOOL(CSubmodCalcResultSelect&)> chooser;
};

struct Cell
{
    const char* column;
    double value;
    int state = SMC_STATE_TABLE;
};

class SubmodelCalculatorViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
        m_presenter.SetLogSink(nullptr);
        SetMessagePresenter(&m_presenter);
        theApp.m_lstCalcSubmodels.RemoveAll();
        theApp.m_lstCalcSubmodels.AddTail("SCDU");
        theApp.m_strPendingSmcPath.Empty();
        theApp.m_calcInputs.clear();
    }
    void TearDown() override
    {
        SetMessagePresenter(nullptr);
        theApp.m_strPendingSmcPath.Empty();
        theApp.m_lstCalcSubmodels.RemoveAll();
    }

    void Columns(std::initializer_list<std::pair<const char*, double>> columns)
    {
        for (const auto& [name, activity] : columns)
        {
            auto column = std::make_unique<CSubmodCalcCol>(name);
            column->m_dValue = activity;
            column->m_nState = activity == NO ? SMC_STATE_UNSET : SMC_STATE_ENTERED;
            m_data.m_columns.push_back(std::move(column));
            m_data.m_columnNames.AddTail(name);
        }
    }
    void Row(const char* name, bool use, std::initializer_list<Cell> cells, const char* text = "")
    {
        auto row = std::make_unique<CSubmodCalcRow>(name);
        row->m_bUse = use;
        row->m_strText = text;
        for (const Cell& cell : cells)
        {
            auto entry = std::make_unique<CSubmodCalcCol>(cell.column);
            entry->m_dValue = cell.value;
            entry->m_dTableValue = cell.value;
            entry->m_nState = cell.state;
            row->AddEntry(std::move(entry));
        }
        m_data.m_rows.push_back(std::move(row));
    }
    void Blend(const char* pool, const char* quality, double value)
    {
        auto v = std::make_unique<CRowColValue>(pool, quality);
        v->m_dValue = value;
        m_data.m_blendValues.push_back(std::move(v));
        SortOwned(m_data.m_blendValues, CompareRowColValue);
    }
    // Saves the data and opens it in a new view, as opening a .smc file does.
    CSubmodelCalculatorView& Open()
    {
        m_data.m_submodelNames.RemoveAll();
        m_data.m_submodelNames.AddTail("SCDU");
        const CString path = (m_folder.path() / "block.smc").string().c_str();
        CString error;
        EXPECT_TRUE(m_data.Save(path, error)) << error.str();
        theApp.m_strPendingSmcPath = path;
        m_view = std::make_unique<CSubmodelCalculatorView>(m_host);
        EXPECT_TRUE(m_view->OnInitialUpdate(CString()));
        theApp.m_strPendingSmcPath.Empty();
        return *m_view;
    }
    static int ValueColumn(int index) { return CSubmodelCalculatorGrid::kFixedColumns + index; }

    testsupport::AppStateGuard m_guard;
    testsupport::TempFolder m_folder{"smcview"};
    CHeadlessMessagePresenter m_presenter;
    FakeHost m_host;
    CSmcFile m_data;
    std::unique_ptr<CSubmodelCalculatorView> m_view;
};

TEST_F(SubmodelCalculatorViewTest, ShowsTheBlockSizedToTheScreenWithStateColours)
{
    Columns({{"SCD1AAA", 10}, {"SCD1BBB", NO}, {"RHS", NO}});
    Row("ECD1AAA", true, {{"SCD1AAA", 1}, {"SCD1BBB", -1, SMC_STATE_CALCULATED}}, "balance");
    Row("PSULPOL", true, {{"SCD1AAA", -999}});
    Row("FIX", false, {{"SCD1AAA", 10, SMC_STATE_ENTERED}});
    CSubmodelCalculatorView& view = Open();
    EXPECT_FALSE(m_host.closed);
    EXPECT_EQ(m_host.title, "Submodel Calculator for: SCDU");
    // 1024 pixels: 30 lines (29 rows), 11 columns (7 value columns).
    EXPECT_EQ(view.GetLinesShown(), 30);
    EXPECT_EQ(view.GetColumnsShown(), 11);
    EXPECT_EQ(view.Data()->m_nVisibleRows, 29);
    EXPECT_EQ(view.Data()->m_nVisibleColumns, 7);

    CSubmodelCalculatorGrid& grid = view.Grid();
    EXPECT_EQ(grid.GetColumn(ValueColumn(0)).m_headerLines.front(), "SCD1AAA");
    EXPECT_EQ(grid.GetCellValue(0, ValueColumn(0)), 10);
    EXPECT_TRUE(grid.IsCellEmpty(0, ValueColumn(1)));
    EXPECT_TRUE(grid.IsCellModified(0, ValueColumn(1)));
    EXPECT_TRUE(grid.IsCellEmpty(0, ValueColumn(2))) << "the RHS column has no activity";
    EXPECT_EQ(grid.GetCell(0, ValueColumn(1)).backColor, GetSmcStateColors(SMC_STATE_UNSET).back);
    EXPECT_EQ(grid.GetCellText(1, 0), "Yes");
    EXPECT_EQ(grid.GetCellText(1, 2), "ECD1AAA");
    EXPECT_EQ(grid.GetCellText(1, 3), "balance");
    EXPECT_EQ(grid.GetCell(1, ValueColumn(1)).textColor, GetSmcStateColors(SMC_STATE_CALCULATED).text);
    // P rows and FIX keep their Use flag; the placeholder row's name is red.
    EXPECT_FALSE(grid.IsCellReadOnly(1, 0));
    EXPECT_TRUE(grid.IsCellReadOnly(2, 0));
    EXPECT_TRUE(grid.IsCellReadOnly(3, 0));
    EXPECT_EQ(grid.GetCell(2, 2).textColor, GetSmcStateColors(SMC_STATE_CALCULATED).text);
    // Counts: one unknown, the P row uses no column of its own... and a placeholder blocks Calc.
    EXPECT_EQ(view.GetLabel(2), " 1 -999");
    EXPECT_FALSE(view.Buttons()[SMC_BUTTON_CALC].enabled);
    EXPECT_FALSE(view.Buttons()[SMC_BUTTON_IMPORT].enabled) << "no results database";

    // 1280 pixels: 37 lines and 14 columns.
    m_host.width = 1280;
    view.SizeVisibleBlock();
    EXPECT_EQ(view.Data()->m_nVisibleRows, 36);
    EXPECT_EQ(view.Data()->m_nVisibleColumns, 10);
}

// Each button's caption is its own text: the program's table keeps the first
// text of a number, so a caption sharing a number with another message would
// show that message.
TEST_F(SubmodelCalculatorViewTest, ButtonsShowTheirOwnCaptions)
{
    Columns({{"SCD1AAA", 10}});
    Row("ECD1AAA", true, {{"SCD1AAA", 1}});
    CSubmodelCalculatorView& view = Open();
    const char* const captions[SMC_BUTTON_COUNT] = {
        "Resolve", "Import Solution", "Calc",   "Reset", "Reset Placeholder",
        "Refresh", ">> Clipboard",    "Legend", "Help"};
    for (int b = 0; b < SMC_BUTTON_COUNT; ++b)
    {
        EXPECT_EQ(LoadResourceString(view.Buttons()[b].captionId), captions[b]) << "button " << b;
    }
}

TEST_F(SubmodelCalculatorViewTest, TypedValuesMoveStatesByTheChangeRule)
{
    Columns({{"A", 5}, {"B", 7}, {"C", NO}, {"RHS", NO}});
    Row("R1", true, {{"A", 2.5}, {"B", 999}, {"C", 4, SMC_STATE_ENTERED}});
    Row("R2", true, {{"A", 3, SMC_STATE_CHANGED}, {"B", 1.5}});
    m_data.m_rows[1]->FindEntry("A")->m_dTableValue = 1;
    CSubmodelCalculatorView& view = Open();
    CSubmodelCalculatorGrid& grid = view.Grid();

    struct Edit
    {
        int line;
        int column;
        const char* text;
        const char* row;
        const char* entry;
        int state; // -1: the coefficient is gone
        double value;
    };
    const Edit edits[] = {
        {1, 0, "999", "R1", "A", SMC_STATE_CHANGED, 999}, // 999 over a Table value
        {1, 1, "2", "R1", "B", SMC_STATE_CALCULATED, 2},  // over a Table 999
        {2, 0, "1", "R2", "A", SMC_STATE_TABLE, 1},       // the table value back
        {1, 2, "-999", "R1", "C", SMC_STATE_UNSET, -999}, // -999 into an Entered one
        {2, 2, "6", "R2", "C", SMC_STATE_ENTERED, 6},     // a new coefficient
        {2, 1, "", "R2", "B", -1, 0},                     // emptied: removed
    };
    for (const Edit& edit : edits)
    {
        ASSERT_TRUE(grid.CommitText(edit.line, ValueColumn(edit.column), edit.text));
        view.StoreGridEdits();
        const CSubmodCalcCol* entry = view.Data()->FindRow(edit.row)->FindEntry(edit.entry);
        if (edit.state < 0)
        {
            EXPECT_EQ(entry, nullptr) << edit.row << "/" << edit.entry;
            continue;
        }
        ASSERT_NE(entry, nullptr) << edit.row << "/" << edit.entry;
        EXPECT_EQ(entry->m_nState, edit.state) << edit.row << "/" << edit.entry << " typed " << edit.text;
        EXPECT_EQ(entry->m_dValue, edit.value);
    }
    EXPECT_EQ(view.Data()->FindRow("R1")->FindEntry("A")->m_dTableValue, 2.5);

    // Activities: emptied gives no value, typed gives Entered.
    ASSERT_TRUE(grid.CommitText(0, ValueColumn(0), ""));
    ASSERT_TRUE(grid.CommitText(0, ValueColumn(2), "3"));
    view.StoreGridEdits();
    EXPECT_EQ(view.Data()->FindColumn("A")->m_dValue, NO);
    EXPECT_EQ(view.Data()->FindColumn("A")->m_nState, SMC_STATE_UNSET);
    EXPECT_EQ(view.Data()->FindColumn("C")->m_dValue, 3);
    EXPECT_EQ(view.Data()->FindColumn("C")->m_nState, SMC_STATE_ENTERED);

    // The Use flag follows its cell.
    ASSERT_TRUE(grid.CommitText(1, 0, "No"));
    view.StoreGridEdits();
    EXPECT_FALSE(view.Data()->FindRow("R1")->m_bUse);
}

TEST_F(SubmodelCalculatorViewTest, CalcSolvesTheUsedRowsAndTheClipboardHoldsTheBlock)
{
    // x + y = 3, x - y = 1 with the RHS column: x = 2, y = 1.
    Columns({{"X", NO}, {"Y", NO}, {"RHS", NO}});
    Row("E1", true, {{"X", 1}, {"Y", 1}, {"RHS", 3}});
    Row("E2", true, {{"X", 1}, {"Y", -1}, {"RHS", 1}});
    CSubmodelCalculatorView& view = Open();
    EXPECT_TRUE(view.Buttons()[SMC_BUTTON_CALC].enabled);
    EXPECT_EQ(view.GetLabel(0), " 2 Cols");
    EXPECT_EQ(view.GetLabel(1), " 2 Rows");
    ASSERT_TRUE(view.OnCommand(SMC_CMD_CALC));
    EXPECT_NEAR(view.Data()->FindColumn("X")->m_dValue, 2, 1e-12);
    EXPECT_NEAR(view.Data()->FindColumn("Y")->m_dValue, 1, 1e-12);
    EXPECT_EQ(view.Data()->FindColumn("X")->m_nState, SMC_STATE_CALCULATED);
    EXPECT_NEAR(view.Grid().GetCellValue(0, ValueColumn(0)), 2, 1e-12);

    ASSERT_TRUE(view.OnCommand(SMC_CMD_CLIPBOARD));
    EXPECT_EQ(m_host.clipboard, "Use\tBalance\tRow\tText\tX\tY\tRHS\n"
                                "\t\t\t\t2.000000\t1.000000\t\n"
                                "Yes\t3.000000\tE1\t\t1.000000\t1.000000\t3.000000\n"
                                "Yes\t1.000000\tE2\t\t1.000000\t-1.000000\t1.000000");
}

TEST_F(SubmodelCalculatorViewTest, ClipboardGivesTheThreeLineExample)
{
    Columns({{"A", 1}, {"B", NO}});
    Row("R1", true, {{"B", 2}}, "x");
    CSubmodelCalculatorView& view = Open();
    view.OnCopyToClipboard();
    EXPECT_EQ(m_host.clipboard, "Use\tBalance\tRow\tText\tA\tB\n\t\t\t\t1.000000\t\nYes\t\tR1\tx\t\t2.000000");
}

TEST_F(SubmodelCalculatorViewTest, ResolveFillsPlaceholdersFromStoredValuesAndResolvers)
{
    Columns({{"SCD1POL", NO}, {"SCD1XYZ", NO}, {"SCD1CYA", NO}, {"RHS", NO}});
    Row("RSULABC", true, {{"SCD1POL", -999}, {"SCD1XYZ", -999}, {"SCD1CYA", -999}});
    Row("FIX", false, {{"SCD1POL", 12.5}});
    Blend("POL", "SUL", 0.5);
    Blend("ABC", "SUL", 0.25);
    // XYZ takes its sulphur from ABC; CYA from CYB and CYB from CYA: a cycle.
    const auto resolver = [this](const char* column, const char* first, const char* second)
    {
        m_data.m_resolvers.push_back(std::make_unique<CPCalcResolver>(column, first, second));
        m_data.m_resolvers.back()->m_dSlope = 10;
        m_data.m_resolvers.back()->m_dIntercept = 10;
        SortOwned(m_data.m_resolvers, ComparePCalcResolver);
    };
    resolver("SUL", "XYZ", "ABC");
    resolver("SUL", "CYA", "CYB");
    resolver("SUL", "CYB", "CYA");
    CSubmodelCalculatorView& view = Open();
    view.OnCommand(SMC_CMD_RESOLVE);
    const CSubmodCalcRow& row = *view.Data()->FindRow("RSULABC");
    EXPECT_EQ(row.FindEntry("SCD1POL")->m_dValue, -0.5);
    EXPECT_EQ(row.FindEntry("SCD1POL")->m_nState, SMC_STATE_IMPORTED);
    EXPECT_EQ(row.FindEntry("SCD1XYZ")->m_dValue, -0.25) << "the resolver's slope and intercept play no part";
    EXPECT_EQ(row.FindEntry("SCD1CYA")->m_dValue, -999) << "a cycle of resolvers ends without a value";
    EXPECT_EQ(view.Data()->FindColumn("SCD1POL")->m_dValue, 12.5) << "the FIX row gives the activity";
    EXPECT_EQ(view.Data()->FindColumn("SCD1POL")->m_nState, SMC_STATE_ENTERED);

    // Reset Placeholder: a pair with a BLNXXX value becomes -999 again, the other keeps its value.
    view.Data()->FindRow("RSULABC")->FindEntry("SCD1POL")->m_dTableValue = -999;
    view.Data()->FindRow("RSULABC")->FindEntry("SCD1XYZ")->m_dTableValue = -999;
    view.OnCommand(SMC_CMD_RESET_PLACEHOLDER);
    EXPECT_EQ(row.FindEntry("SCD1POL")->m_dValue, -999);
    EXPECT_EQ(row.FindEntry("SCD1POL")->m_nState, SMC_STATE_UNSET);
    EXPECT_EQ(row.FindEntry("SCD1XYZ")->m_dValue, -0.25);
}

TEST_F(SubmodelCalculatorViewTest, SaveAsAndReopenShowTheSameGrid)
{
    Columns({{"A", 4}, {"B", NO}, {"RHS", NO}});
    Row("R1", true, {{"A", 1.25}, {"RHS", 5}});
    CSubmodelCalculatorView& view = Open();
    ASSERT_TRUE(view.Grid().CommitText(1, ValueColumn(1), "2"));
    m_host.savePath = (m_folder.path() / "saved").string().c_str();
    view.OnCommand(SMC_CMD_FILE_SAVE_AS);
    const CString saved = (m_folder.path() / "saved.smc").string().c_str();
    ASSERT_TRUE(std::filesystem::exists(saved.str())) << "the extension is added";

    FakeHost other;
    CSubmodelCalculatorView reopened(other);
    theApp.m_strPendingSmcPath = saved;
    ASSERT_TRUE(reopened.OnInitialUpdate(CString()));
    for (int line = 0; line < 3; ++line)
        for (int column = 0; column < view.Grid().GetColumnCount(); ++column)
            EXPECT_EQ(reopened.Grid().GetCellText(line, column), view.Grid().GetCellText(line, column))
                << line << "," << column;

    // A file of another extension is refused; a cut file is refused by name with nothing half-read.
    EXPECT_FALSE(reopened.OpenSmcFile("block.txt"));
    std::ofstream((m_folder.path() / "cut.smc").string(), std::ios::binary) << "\x9a\x99\x99\x99";
    const size_t before = m_presenter.GetMessages().size();
    EXPECT_FALSE(reopened.OpenSmcFile((m_folder.path() / "cut.smc").string().c_str()));
    ASSERT_EQ(m_presenter.GetMessages().size(), before + 1);
    const CString message = m_presenter.GetMessages().back().text;
    EXPECT_NE(message.Find("cut.smc"), -1) << message.str();
    EXPECT_EQ(reopened.Data()->m_rows.size(), 1u) << "the shown block is kept";
}

TEST_F(SubmodelCalculatorViewTest, EvaluateFillsTheApplicationsResultLists)
{
    Columns({{"X", NO}, {"Y", 1}, {"RHS", NO}});
    Row("E1", true, {{"X", 1}, {"Y", 1}, {"RHS", 3}});
    CSubmodelCalculatorView& view = Open();
    auto input = std::make_unique<CRowColValue>("ActivityRow", "Y");
    input->m_dValue = 2;
    theApp.m_calcInputs.push_back(std::move(input));
    EXPECT_EQ(view.Evaluate(CString(), TRUE), SMC_EVALUATE_DONE);
    ASSERT_EQ(theApp.m_calcRowInfo.size(), 1u);
    ASSERT_FALSE(theApp.m_calcValues.empty());
    EXPECT_EQ(theApp.m_calcValues[0]->m_strColumn, "X");
    EXPECT_NEAR(theApp.m_calcValues[0]->m_dValue, 1, 1e-12);

    // An unknown row leaves the previous results.
    auto bad = std::make_unique<CRowColValue>("NOROW", "X");
    bad->m_dValue = 1;
    theApp.m_calcInputs.push_back(std::move(bad));
    EXPECT_EQ(view.Evaluate(CString(), TRUE), SMC_EVALUATE_UNKNOWN_ROW);
    EXPECT_EQ(theApp.m_calcRowInfo.size(), 1u);
    theApp.m_calcInputs.clear();
}

// A results file with the stored solution tables the import reads.
CString MakeResultsFile(const std::filesystem::path& path)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
    const char* sql =
        "CREATE TABLE PrSolution (SolutionID INTEGER, ModelID INTEGER, DateTime TEXT, Description TEXT);"
        "INSERT INTO PrSolution VALUES (1, 1, '2026-01-02 03:04:05', 'first'), (2, 1, '2026-02-02 00:00:00', "
        "'second'), (3, 1, NULL, 'no date');"
        "CREATE TABLE PrNode (SolutionID INTEGER, NodeID INTEGER, DummyFlag INTEGER);"
        "INSERT INTO PrNode VALUES (1, 0, 0), (2, 0, 0), (2, 5, 1);"
        "CREATE TABLE PrModel (SolutionID INTEGER, ModelID INTEGER, Tag TEXT, ModelName TEXT);"
        "INSERT INTO PrModel VALUES (1, 0, '.', 'Refinery'), (2, 0, '.', 'Refinery'), (2, 5, 'X', 'Dummy');"
        "CREATE TABLE PrCase (SolutionID INTEGER, CaseID INTEGER, Description TEXT, ObjectiveFunction REAL);"
        "INSERT INTO PrCase VALUES (1, 1, 'base', 10), (2, 1, 'base', 11), (2, 2, 'high', 12);"
        "CREATE TABLE PrPeriod (SolutionID INTEGER, CaseID INTEGER, Description TEXT, Days REAL, ReportFlag "
        "INTEGER, PeriodID INTEGER, Tag TEXT);"
        "INSERT INTO PrPeriod VALUES (1, 1, 'all', 30, 1, 1, 'A'), (2, 2, 'all', 30, 1, 1, 'A'), (2, 2, 'hidden', "
        "30, 0, 2, 'B');"
        "CREATE TABLE PrStream (SolutionID INTEGER, CaseID INTEGER, NodeID INTEGER, StreamID INTEGER, ReportTag "
        "TEXT);"
        "INSERT INTO PrStream VALUES (2, 2, 0, 7, 'POL');"
        "CREATE TABLE PrQuality (SolutionID INTEGER, CaseID INTEGER, ModelID INTEGER, QualityID INTEGER, ReportTag "
        "TEXT);"
        "INSERT INTO PrQuality VALUES (2, 2, 0, 3, 'SUL');"
        "CREATE TABLE PrStreamQuality (SolutionID INTEGER, CaseID INTEGER, PeriodID INTEGER, NodeID INTEGER, "
        "StreamID INTEGER, QualityID INTEGER, Value REAL);"
        "INSERT INTO PrStreamQuality VALUES (2, 2, 1, 0, 7, 3, 0.82);"
        "CREATE TABLE PrPrimalColumn (SolutionID INTEGER, CaseID INTEGER, PeriodID INTEGER, NodeID INTEGER, "
        "ColumnName TEXT, Activity REAL);"
        "INSERT INTO PrPrimalColumn VALUES (2, 2, 1, 0, 'SCD1POL', 42.5), (2, 2, 1, 0, 'SCD1AAA', 9), (2, 2, 1, 0, "
        "NULL, 1);";
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    return path.string().c_str();
}

TEST_F(SubmodelCalculatorViewTest, StoredSolutionChoiceCascadesAndTheLoadsFillTheirKeys)
{
    const CString path = MakeResultsFile(m_folder.path() / "Results.Mdb");
    CAdoConnection* connection = nullptr;
    ASSERT_TRUE(CSubmodelCalculatorView::OpenResultsConnection(connection, path));

    std::vector<std::unique_ptr<CSubmodCalcCol>> columns;
    for (const char* name : {"SCD1POL", "SCD1AAA", "RHS"})
        columns.push_back(std::make_unique<CSubmodCalcCol>(name));
    columns[1]->m_nState = SMC_STATE_ENTERED;
    CSubmodCalcResultSelect dialog(&columns);
    dialog.m_pConnection = connection;
    dialog.m_nSolutionID = 2;
    dialog.m_nCaseID = 99; // not stored: the first case is chosen
    ASSERT_TRUE(dialog.OnInitDialog());
    ASSERT_EQ(dialog.List(CSubmodCalcResultSelect::kSolutions).rows.size(), 2u)
        << "a solution without date is left out";
    EXPECT_EQ(dialog.m_nSolutionID, 2);
    EXPECT_EQ(dialog.List(CSubmodCalcResultSelect::kNodes).rows.size(), 1u) << "dummy nodes are left out";
    EXPECT_EQ(dialog.m_nCaseID, 1);
    EXPECT_TRUE(dialog.List(CSubmodCalcResultSelect::kPeriods).rows.empty()) << "case 1 of solution 2 has no period";
    EXPECT_FALSE(dialog.IsOkEnabled());
    dialog.OnListFocusChanged(CSubmodCalcResultSelect::kCases, 1);
    EXPECT_EQ(dialog.m_nCaseID, 2);
    ASSERT_EQ(dialog.List(CSubmodCalcResultSelect::kPeriods).rows.size(), 1u) << "only reported periods";
    EXPECT_EQ(dialog.m_nPeriodID, 1);
    EXPECT_EQ(dialog.PeriodTag(1), "A");
    EXPECT_EQ(dialog.NodeTag(0), ".");
    EXPECT_TRUE(dialog.IsOkEnabled());
    ASSERT_EQ(dialog.OfferedColumns().size(), 1u) << "neither RHS nor Entered columns are offered";
    dialog.OnSelectAll();
    dialog.OnOK();
    ASSERT_EQ(dialog.m_arrSelectedColumns.size(), 1u);

    std::vector<std::unique_ptr<CBiStringID>> qualities;
    qualities.push_back(std::make_unique<CBiStringID>("POL", "SUL", ""));
    qualities.push_back(std::make_unique<CBiStringID>("XXX", "SUL", ""));
    EXPECT_TRUE(CSubmodelCalculatorView::LoadStreamQualities(connection, 2, 0, 2, 1, qualities));
    EXPECT_EQ(qualities[0]->m_nMissing, 0);
    EXPECT_EQ(qualities[0]->m_dValue, 0.82);
    EXPECT_EQ(qualities[1]->m_nMissing, 1);
    connection->Close();
    connection->Release();
    EXPECT_FALSE(CSubmodelCalculatorView::LoadStreamQualities(nullptr, 2, 0, 2, 1, qualities));
}

TEST_F(SubmodelCalculatorViewTest, StoredColumnNamesSplitByModelType)
{
    struct Case
    {
        const char* stored;
        bool global, periodic, extended;
        const char *column, *period, *node;
    };
    const Case cases[] = {
        {"SCD1POL", false, false, false, "SCD1POL", "", ""},
        {"SCD1POLA", false, true, false, "SCD1POL", "A", ""},
        {"SCD1POLN", true, false, false, "SCD1POL", "", "N"},
        {"SCD1POLAN", true, true, false, "SCD1POL", "A", "N"},
        {"S:CD1:POL:P1", false, true, true, "S:CD1:POL", "P1", ""},
        {"S:CD1:POL:N2", true, false, true, "S:CD1:POL", "", "N2"},
        {"S:CD1:POL:P1:N2", true, true, true, "S:CD1:POL", "P1", "N2"},
        {"A", true, true, false, "", "", ""}, // shorter than its period and node
    };
    for (const Case& c : cases)
    {
        CString column, period, node;
        CSubmodelCalculatorView::SplitStoredColumnName(c.stored, c.global, c.periodic, c.extended, column, period,
                                                       node);
        EXPECT_EQ(column, c.column) << c.stored;
        EXPECT_EQ(period, c.period) << c.stored;
        EXPECT_EQ(node, c.node) << c.stored;
    }
}

TEST_F(SubmodelCalculatorViewTest, ScrollingStaysInsideTheBlock)
{
    Columns({{"A", 1}, {"RHS", NO}});
    for (int r = 0; r < 40; ++r)
    {
        CString name;
        name.Format("R%02d", r);
        Row(static_cast<const char*>(name), true, {{"A", 1}});
    }
    CSubmodelCalculatorView& view = Open();
    view.OnVScroll(SMC_SB_PAGEDOWN, 0);
    EXPECT_EQ(view.Data()->m_nFirstVisibleRow, 11) << "40 rows, 29 shown";
    EXPECT_EQ(view.Grid().GetCellText(1, 2), "R11");
    view.OnVScroll(SMC_SB_LINEUP, 0);
    EXPECT_EQ(view.Data()->m_nFirstVisibleRow, 10);
    view.OnVScroll(SMC_SB_TOP, 0);
    view.OnVScroll(SMC_SB_LINEUP, 0);
    EXPECT_EQ(view.Data()->m_nFirstVisibleRow, 0);
    view.OnHScroll(SMC_SB_LINEDOWN, 0);
    EXPECT_EQ(view.Data()->m_nFirstVisibleColumn, 0) << "fewer columns than shown";
}

} // namespace
